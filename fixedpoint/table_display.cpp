// Table::showData: the framed display of a table or of its transpose.
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "fixedpoint/fixedpoint.h"
#include "util/util.h"

namespace {

// " | label | v1 | v2 ... | " and a newline; values in the default format.
void annotationLine(const std::string& label, const std::vector<double>& values,
                    int w) {
  std::cout << " | " << std::setw(w) << label;
  for (double v : values) std::cout << " | " << std::setw(w) << v;
  std::cout << " | \n";
}

}  // namespace

void Table::showData(std::string kind, bool numeric, int width) {
  if (kind != "col" && kind != "row") refuse(kStatusRefused, "Something wrong in showData()\n");
  const bool byRow = kind == "col";  // subjects as rows, variables as columns
  const std::vector<std::string>& rowLabels = byRow ? subjects : variables;
  const std::vector<std::string>& colLabels = byRow ? variables : subjects;
  const int w = width;
  const int c = static_cast<int>(colLabels.size());

  const std::string rule =
      " " + std::string(static_cast<std::size_t>((c + 1) * w + 1 + (c + 1) * 3), '-') +
      "\n";

  std::cout << "\n Table: " << tabname << "\n";
  std::cout << rule;
  std::cout << " | " << std::setw(w) << tabname;
  for (const std::string& label : colLabels) std::cout << " | " << std::setw(w) << label;
  std::cout << " | \n";
  std::cout << rule;

  for (std::size_t i = 0; i < rowLabels.size(); ++i) {
    std::cout << " | " << std::setw(w) << rowLabels[i];
    for (std::size_t j = 0; j < colLabels.size(); ++j) {
      const std::size_t r = byRow ? i : j;
      const std::size_t k = byRow ? j : i;
      // std::to_string writes a double as printf "%f" does.
      const std::string cell = numeric ? std::to_string(origdata[r][k]) : textdata[r][k];
      std::cout << " | " << std::setw(w) << cell;
    }
    std::cout << " | \n";
  }
  std::cout << rule;

  const std::vector<double>& norms = byRow ? varflownorm : subflownorm;
  const std::vector<double>& weights = byRow ? varweight : subweight;
  if (!norms.empty()) annotationLine("flownorm", norms, w);
  if (!weights.empty()) {
    annotationLine("weight", weights, w);
    std::cout << rule;
  }
}
