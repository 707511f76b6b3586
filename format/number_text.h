// Numbers as the streams' default format writes them (printf "%g": six
// significant digits), appended to a line without a formatted-output call:
// a hierarchy's report can hold a million of them.
#pragma once

#include <charconv>
#include <cstddef>
#include <sstream>
#include <string>

namespace pairwise {

// Appends x as "%g" writes it, right-aligned with blanks to width (never cut).
inline void appendGeneral(std::string& line, double x, std::size_t width = 0) {
  char buffer[32];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 6);
  const std::size_t size = static_cast<std::size_t>(r.ptr - buffer);
  if (size < width) line.append(width - size, ' ');
  line.append(buffer, size);
}

// x as a stream in its default format writes it ("%g", nan, inf).
inline std::string numberText(double x) {
  std::ostringstream os;
  os << x;
  return os.str();
}

// A number as the bootstrap tables print it: six significant digits, "-"
// for none.
inline std::string tableNumber(double x) { return x != x ? "-" : numberText(x); }

}  // namespace pairwise
