// The framed display of a table: tabData::showSource and the frame it shares
// with the fixed-point table's views.
#include <algorithm>
#include <charconv>
#include <iomanip>
#include <ostream>

#include "table/table.h"
#include "util/text_columns.h"

namespace pairwise {

// std::to_chars gives the exactly rounded text of printf "%f" without a
// formatted-I/O call and an allocation per cell, which counts on a table of a
// million cells.
std::string_view FixedSix::operator()(double x) {
  const std::to_chars_result r =
      std::to_chars(buf_.data(), buf_.data() + buf_.size(), x, std::chars_format::fixed, 6);
  return {buf_.data(), static_cast<std::size_t>(r.ptr - buf_.data())};
}

std::string showFramed(std::ostream& out, const std::string& name,
                       const std::vector<std::string>& rowLabels, int rows,
                       const std::vector<std::string>& colLabels, int cols,
                       const std::function<std::string_view(int, int)>& cell, int width) {
  const int w = width;
  // Names padded by the columns they take, the numbers by setw.
  const std::size_t columns = static_cast<std::size_t>(std::max(w, 0));
  const std::string rule =
      " " + std::string(static_cast<std::size_t>((cols + 1) * (w + 3) + 1), '-') + "\n";
  out << std::endl;
  out << " Table: " << name << std::endl;
  out << rule;
  out << " | " << padded(name, columns);
  for (int j = 0; j < cols; ++j) out << " | " << padded(colLabels.at(j), columns);
  out << " | " << std::endl;
  out << rule;
  for (int i = 0; i < rows; ++i) {
    out << " | " << padded(rowLabels.at(i), columns);
    for (int j = 0; j < cols; ++j) out << " | " << std::setw(w) << cell(i, j);
    out << " | " << std::endl;
  }
  out << rule;
  return rule;
}

void tabData::showSource(std::ostream& out, int width) const {
  FixedSix fixed;
  showFramed(
      out, tabname, subjects, nrows, variables, ncols,
      [&](int i, int j) { return fixed(data[i][j]); }, width);
  out << std::endl;
}

}  // namespace pairwise
