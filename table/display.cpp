// The framed display of a table: tabData::showSource and the frame it shares
// with the fixed-point table's views.
#include <charconv>
#include <iomanip>
#include <iostream>

#include "table/table.h"

namespace pairwise {

// std::to_chars gives the exactly rounded text of printf "%f" without a
// formatted-I/O call and an allocation per cell, which counts on a table of a
// million cells.
std::string_view FixedSix::operator()(double x) {
  const std::to_chars_result r =
      std::to_chars(buf_.data(), buf_.data() + buf_.size(), x, std::chars_format::fixed, 6);
  return {buf_.data(), static_cast<std::size_t>(r.ptr - buf_.data())};
}

std::string showFramed(const std::string& name, const std::vector<std::string>& rowLabels, int rows,
                       const std::vector<std::string>& colLabels, int cols,
                       const std::function<std::string_view(int, int)>& cell, int width) {
  const int w = width;
  const std::string rule =
      " " + std::string(static_cast<std::size_t>((cols + 1) * (w + 3) + 1), '-') + "\n";
  std::cout << std::endl;
  std::cout << " Table: " << name << std::endl;
  std::cout << rule;
  std::cout << " | " << std::setw(w) << name;
  for (int j = 0; j < cols; ++j) std::cout << " | " << std::setw(w) << colLabels.at(j);
  std::cout << " | " << std::endl;
  std::cout << rule;
  for (int i = 0; i < rows; ++i) {
    std::cout << " | " << std::setw(w) << rowLabels.at(i);
    for (int j = 0; j < cols; ++j) std::cout << " | " << std::setw(w) << cell(i, j);
    std::cout << " | " << std::endl;
  }
  std::cout << rule;
  return rule;
}

void tabData::showSource(int width) {
  FixedSix fixed;
  showFramed(
      tabname, subjects, nrows, variables, ncols, [&](int i, int j) { return fixed(data[i][j]); },
      width);
  std::cout << std::endl;
}

}  // namespace pairwise
