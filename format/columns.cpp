// The columns of the text reports: a number as a table cell, a table of
// cells aligned in columns, and the width a UTF-8 text takes on a terminal.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "format/format.h"

namespace pairwise {

std::size_t textColumns(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string padded(const std::string& text, std::size_t width, bool left) {
  const std::size_t used = textColumns(text);
  const std::string pad(width > used ? width - used : 0, ' ');
  return left ? text + pad : pad + text;
}

std::string tableNumber(double x) {
  if (std::isnan(x)) return "-";
  std::ostringstream os;
  os << x;  // six significant digits, as the reports print
  return os.str();
}

void printColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return;
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t k = 0; k < row.size() && k < width.size(); ++k)
      width[k] = std::max(width[k], row[k].size());
  for (const auto& row : rows) {
    out << "  " << std::left << std::setw(static_cast<int>(width[0])) << row[0] << std::right;
    for (std::size_t k = 1; k < row.size() && k < width.size(); ++k)
      out << "  " << std::setw(static_cast<int>(width[k])) << row[k];
    out << "\n";
  }
}

}  // namespace pairwise
