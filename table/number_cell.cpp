// readNumber: the short decimals of a list or a matrix are read directly,
// the other plain decimals by std::from_chars, everything else by strtod.
#include "table/number_cell.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "util/util.h"

namespace pairwise {

namespace {

// Digits with at most one point, up to 15 digits and at least one: the
// digits as an integer m below 2^53 and the digits after the point k, so
// that the number is m / 10^k, both exact doubles, and the one division
// rounds as strtod does. False for anything else.
bool shortDecimal(std::string_view text, double& value) {
  if (text.empty() || text.size() > 16) return false;
  std::uint64_t digits = 0;
  std::size_t point = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = 10 * digits + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && point == text.size()) {
      point = i;
    } else {
      return false;
    }
  }
  const std::size_t count = text.size() - (point < text.size() ? 1 : 0);
  if (count == 0 || count > 15) return false;
  static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const std::size_t after = point < text.size() ? text.size() - point - 1 : 0;
  value = static_cast<double>(digits) / kPowers[after];
  return true;
}

// Reads text as one number, the way strtod reads it in the C locale, when
// the whole text is consumed and the value lies within double's range.
// std::from_chars reads the plain decimal forms several times faster and,
// rounding correctly as strtod does, to the same double; every other form it
// reads differently or not at all (a leading '+', the hexadecimal form,
// "inf", "nan", leading white space other than blanks), and every value it
// gives that is not a normal number (0, subnormal, out of range: where
// strtod's errno tells the range), is left to strtod.
bool wholeNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  if (shortDecimal(text, value)) return true;
  const char* const last = text.data() + text.size();
  double fast = 0;
  const std::from_chars_result r = std::from_chars(text.data(), last, fast);
  if (r.ec == std::errc() && r.ptr == last && std::isnormal(fast)) {
    value = fast;
    return true;
  }
  const std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(begin, &end);
  return end == begin + copy.size() && errno != ERANGE;
}

}  // namespace

std::string_view trimmedCell(std::string_view cell) {
  static const char kCellBlanks[] = " \t";
  const std::size_t begin = cell.find_first_not_of(kCellBlanks);
  if (begin == std::string_view::npos) return {};
  return cell.substr(begin, cell.find_last_not_of(kCellBlanks) - begin + 1);
}

bool readNumber(std::string_view cell, double& value, NumberGrammar grammar) {
  const std::string_view text = trimmedCell(cell);
  if (grammar.starIsMissing && text == "*") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const auto number = [&](std::string_view part, double& x) {
    return wholeNumber(part, x) && (!grammar.finite || std::isfinite(x));
  };
  if (number(text, value)) return true;
  if (!grammar.fractions) return false;
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  double numerator = 0, denominator = 0;
  if (!number(trimmedCell(text.substr(0, slash)), numerator) ||
      !number(trimmedCell(text.substr(slash + 1)), denominator) || denominator == 0)
    return false;
  value = numerator / denominator;
  return !grammar.finite || std::isfinite(value);
}

bool readsAsNumber(std::string_view cell) {
  double value = 0;
  return readNumber(cell, value);
}

std::string notANumber(std::string_view cell, std::uint64_t physicalLine, std::size_t position) {
  return "Input error! Not a number: '" + std::string(trimmedCell(cell)) + "' in line " +
         std::to_string(physicalLine + 1) + ", cell " + std::to_string(position + 1) + "\n";
}

double readNumberCell(std::string_view cell, std::uint64_t physicalLine, std::size_t position) {
  double value = 0;
  if (!readNumber(cell, value)) refuse(kStatusRefused, notANumber(cell, physicalLine, position));
  return value;
}

}  // namespace pairwise
