// tabData::showSource: the framed display of a loaded table.
#include <array>
#include <charconv>
#include <string_view>

#include "table/table.h"

namespace {

// A cell as printf "%f" (and so std::to_string) writes it: six decimals,
// "nan", "-nan", "inf", "-inf". std::to_chars gives the same exactly rounded
// text without a formatted-I/O call and an allocation per cell, which counts
// on a table of a million cells. The buffer holds the widest double (309
// integer digits, the point, six decimals and a sign).
std::string_view fixedSix(double x, std::array<char, 328>& buf) {
  const std::to_chars_result r =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, 6);
  return {buf.data(), static_cast<std::size_t>(r.ptr - buf.data())};
}

}  // namespace

void tabData::showSource(int width) {
  const int w = width;
  const int m = ncols;
  const std::string rule =
      " " + std::string(static_cast<std::size_t>((m + 1) * (w + 3) + 1), '-') + "\n";
  std::array<char, 328> buf{};
  std::cout << std::endl;
  std::cout << " Table: " << tabname << std::endl;
  std::cout << rule;
  std::cout << " | " << std::setw(w) << tabname;
  for (int j = 0; j < m; ++j) std::cout << " | " << std::setw(w) << variables.at(j);
  std::cout << " | " << std::endl;
  std::cout << rule;
  for (int i = 0; i < nrows; ++i) {
    std::cout << " | " << std::setw(w) << subjects.at(i);
    for (int j = 0; j < m; ++j) std::cout << " | " << std::setw(w) << fixedSix(data[i][j], buf);
    std::cout << " | " << std::endl;
  }
  std::cout << rule << std::endl;
}
