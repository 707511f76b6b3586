// The one reading of a number in a cell, for every reader of the tool: the
// matrix loader, comparison and outcome lists, surveys, member weights,
// measured tables, best-worst files and random-index files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pairwise {

// The text of a cell without the blanks and tabs around it.
std::string_view trimmedCell(std::string_view cell);

// What a reader lets a cell hold besides a number.
struct NumberGrammar {
  // "*" reads as NaN: a missing matrix entry.
  bool starIsMissing = false;
  // A fraction p/q of two numbers.
  bool fractions = true;
  // Every number read, each side of a fraction and the fraction itself, is
  // finite ("inf", "nan" and 1e308/1e-300 are not numbers here).
  bool finite = false;
};

// Reads cell as a number. Once the blanks and tabs around it are removed,
// the text is as a whole "*" (where the grammar allows it), a number as C's
// strtod reads it in the C locale, within double's range (what strtod calls
// out of range, an overflow or an underflow, is not a number), or, where the
// grammar allows it, a fraction p/q of two such numbers with blanks and tabs
// allowed around the slash and q not zero. False for anything else, and
// value is then unspecified.
bool readNumber(std::string_view cell, double& value, NumberGrammar grammar = {});

// Whether cell reads as a number in the default grammar (a header's cell
// does not).
bool readsAsNumber(std::string_view cell);

// The refusal of a cell that is not a number, as every reader writes it: its
// trimmed text, its line and its cell (both given 0-based, written 1-based).
std::string notANumber(std::string_view cell, std::uint64_t physicalLine, std::size_t position);

// The cell's number in the default grammar (a number or a fraction; "*" is
// not a number here); anything else is refused (status 1) with notANumber.
double readNumberCell(std::string_view cell, std::uint64_t physicalLine, std::size_t position);

}  // namespace pairwise
