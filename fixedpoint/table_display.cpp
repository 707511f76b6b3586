// Table::showData: the framed display of a table or of its transpose, with
// the flow norms and weights of its columns below the frame.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/fixedpoint.h"
#include "util/text_columns.h"
#include "util/util.h"

namespace pairwise {

namespace {

// " | label | v1 | v2 ... | " and a newline; values in the default format.
void annotationLine(std::ostream& out, const std::string& label, const std::vector<double>& values,
                    int w) {
  out << " | " << padded(label, static_cast<std::size_t>(std::max(w, 0)));
  for (double v : values) out << " | " << std::setw(w) << v;
  out << " | \n";
}

}  // namespace

void Table::showData(std::ostream& out, std::string kind, bool numeric, int width) {
  if (kind != "col" && kind != "row") refuse(kStatusRefused, "Something wrong in showData()\n");
  const bool byRow = kind == "col";  // subjects as rows, variables as columns
  const std::vector<std::string>& rowLabels = byRow ? subjects : variables;
  const std::vector<std::string>& colLabels = byRow ? variables : subjects;
  FixedSix fixed;
  const std::string rule = showFramed(
      out, tabname, rowLabels, static_cast<int>(rowLabels.size()), colLabels,
      static_cast<int>(colLabels.size()),
      [&](int i, int j) -> std::string_view {
        const int r = byRow ? i : j;
        const int k = byRow ? j : i;
        return numeric ? fixed(origdata[r][k]) : textdata(r, k);
      },
      width);

  const std::vector<double>& norms = byRow ? varflownorm : subflownorm;
  const std::vector<double>& weights = byRow ? varweight : subweight;
  if (!norms.empty()) annotationLine(out, "flownorm", norms, width);
  if (!weights.empty()) {
    annotationLine(out, "weight", weights, width);
    out << rule;
  }
}

}  // namespace pairwise
