// The one number grammar of the tool's cells: every form it reads and
// refuses, the variants a reader may ask for, and the quick paths that must
// read exactly what strtod reads.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "table/number_cell.h"
#include "test_util.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// The why text appears only in failure messages, so each row names the form it stands for.
struct ReadCase {
  const char* cell;
  double value;
  const char* why;
};

// Each cell goes through all three entry points, readNumber, readsAsNumber and readNumberCell,
// which have to agree. The values are compared exactly, so a fraction must come out as the one
// double that dividing its two parts gives: 35/21 has to equal 35.0 / 21.0 to the last bit.
TEST(NumberCell, EveryFormOfTheGrammarReadsAsStrtodReadsIt) {
  const ReadCase cases[] = {
      {"3", 3.0, "a whole number"},
      {"0.25", 0.25, "a decimal"},
      {"1e-3", 1e-3, "an exponent"},
      {"2.5E+2", 250.0, "an exponent with a capital E and a sign"},
      {"+2", 2.0, "a leading plus"},
      {"-1.5", -1.5, "a negative number"},
      {" 3 \t", 3.0, "blanks and tabs around the cell"},
      {"5.", 5.0, "a point without decimals"},
      {".5", 0.5, "decimals without a whole part"},
      {"0.1", 0.1, "a decimal that no double holds exactly"},
      {"123456789012345", 123456789012345.0, "fifteen digits, the quick path's most"},
      {"1234567890123456789", 1234567890123456789.0, "more digits than the quick path reads"},
      {"0.000000000000001", 1e-15, "fifteen decimals"},
      {"1.7976931348623157e308", std::numeric_limits<double>::max(), "the largest double"},
      {"0x10", 16.0, "the hexadecimal form strtod reads"},
      {"inf", kInf, "strtod's infinity"},
      {"-Infinity", -kInf, "strtod's long infinity"},
      {"1/3", 1.0 / 3.0, "a fraction"},
      {"1 / 3", 1.0 / 3.0, "a fraction with blanks around the slash"},
      {"\t2\t/\t4 ", 0.5, "a fraction with tabs around it all"},
      {"35/21", 35.0 / 21.0, "a fraction that does not reduce to a short decimal"},
      {"-3/6", -0.5, "a negative numerator"},
      {"1e308/1e-300", kInf, "a fraction beyond a double's range is its quotient"},
  };
  for (const ReadCase& c : cases) {
    double value = 0;
    EXPECT_TRUE(readNumber(c.cell, value)) << c.why << ": '" << c.cell << "'";
    EXPECT_EQ(value, c.value) << c.why << ": '" << c.cell << "'";
    EXPECT_TRUE(readsAsNumber(c.cell)) << c.why;
    // The two zeros are the line and cell position, which matter only in the text of a refusal.
    EXPECT_EQ(readNumberCell(c.cell, 0, 0), c.value) << c.why;
  }
}

// These two stand apart from the table because its == cannot check them: NaN is unequal even to
// itself, and -0.0 equals 0.0, so a lost sign would pass unseen.
TEST(NumberCell, NaNAndMinusZeroKeepWhatTheyAre) {
  double value = 0;
  ASSERT_TRUE(readNumber("nan", value));
  EXPECT_TRUE(std::isnan(value));
  ASSERT_TRUE(readNumber(" -0 ", value));
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::signbit(value));
}

struct RefusedCase {
  const char* cell;
  const char* why;
};

// Only the two functions that answer with a bool are asked here, since readNumberCell refuses a
// bad cell instead of returning. A magnitude too small for a double is refused just like one too
// large, not rounded to 0.
TEST(NumberCell, EverythingElseIsNotANumber) {
  const RefusedCase cases[] = {
      {"", "an empty cell"},
      {" \t ", "a cell of blanks"},
      {"*", "a missing entry where none is allowed"},
      {"2abc", "a number followed by text"},
      {"0,5", "a decimal comma"},
      {"3 4", "two numbers"},
      {"- 3", "a sign apart from its number"},
      {".", "a point alone"},
      {"1..2", "two points"},
      {"e5", "an exponent without digits"},
      {"1e999", "beyond a double's range"},
      {"-1e999", "beyond a double's range, negative"},
      {"1e-999", "below a double's range"},
      {"1/0", "a fraction over 0"},
      {"1/-0", "a fraction over minus 0"},
      {"1/", "a fraction without a denominator"},
      {"/2", "a fraction without a numerator"},
      {"1/2/3", "two slashes"},
      {"1/x", "a fraction of text"},
      {"1e999/2", "a fraction of a number beyond range"},
  };
  for (const RefusedCase& c : cases) {
    double value = 0;
    EXPECT_FALSE(readNumber(c.cell, value)) << c.why << ": '" << c.cell << "'";
    EXPECT_FALSE(readsAsNumber(c.cell)) << c.why;
  }
}

struct GrammarCase {
  const char* cell;
  NumberGrammar grammar;
  bool reads;
  const char* why;
};

TEST(NumberCell, AReaderMayAllowAStarAndRefuseFractionsOrWhatIsNotFinite) {
  // The flags are, in order: a lone star is read, fractions are read, and only finite values are
  // accepted.
  const NumberGrammar star{true, true, false}, noFractions{false, false, false},
      finite{false, true, true}, finiteNoFractions{false, false, true};
  // The finite rule covers the parts of a fraction as well as its quotient: 1/inf would be 0 but
  // is refused for its denominator, while 1e308/1e-300 has finite parts and is refused for its
  // infinite result.
  const GrammarCase cases[] = {
      {"*", star, true, "a missing matrix entry"},
      {" * ", star, true, "a missing entry with blanks"},
      {"**", star, false, "two stars"},
      {"*/2", star, false, "a star in a fraction"},
      {"1/3", noFractions, false, "a fraction where only numbers are read"},
      {"3", noFractions, true, "a number where only numbers are read"},
      {"inf", finite, false, "infinity where numbers are finite"},
      {"nan", finite, false, "NaN where numbers are finite"},
      {"1/inf", finite, false, "an infinite denominator where numbers are finite"},
      {"1e308/1e-300", finite, false, "a quotient beyond range where numbers are finite"},
      {"-2/3", finite, true, "a finite fraction"},
      {"-7", finiteNoFractions, true, "a finite number on the Saaty scale"},
      {"1/3", finiteNoFractions, false, "a fraction on the Saaty scale"},
  };
  for (const GrammarCase& c : cases) {
    double value = 0;
    EXPECT_EQ(readNumber(c.cell, value, c.grammar), c.reads) << c.why << ": '" << c.cell << "'";
  }
  // The table checks only whether a cell is read; the value a star leaves behind, NaN, is checked
  // here.
  double value = 0;
  ASSERT_TRUE(readNumber("*", value, star));
  EXPECT_TRUE(std::isnan(value));
}

// The quick paths (short decimals read as an integer over a power of ten,
// plain decimals by from_chars) give the double strtod gives, bit for bit.
TEST(NumberCell, TheQuickPathsReadTheDoubleStrtodReads) {
  // The fixed seed gives the same 20,000 cells on each run, so a failure can be repeated.
  std::mt19937_64 random(20270102);
  // The ranges reach past both sides of each limit: up to 19 digits against the quick path's
  // fifteen, and exponents beyond the largest and smallest doubles.
  std::uniform_int_distribution<int> digits(1, 19), point(0, 20), exponent(-330, 330);
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    const int n = digits(random), at = point(random);
    for (int d = 0; d < n; ++d) {
      // The point goes in front of digit number at, so n = 3 and at = 1 give a form like 4.07, at
      // = 0 gives .407, and at of 3 or more leaves a whole number.
      if (d == at) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (k % 4 == 3) text += "e" + std::to_string(exponent(random));
    // strtod sets errno on a range error but never clears it, so a leftover ERANGE from an earlier
    // cell would mark this one as out of range.
    errno = 0;
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    const bool inRange = errno != ERANGE;
    // The drawn cells carry no sign, so -1 can be no correct result and shows up a reader that
    // reports success without storing a value.
    double value = -1;
    ASSERT_EQ(readNumber(text, value), inRange) << text;
    if (inRange) {
      // Comparing the bytes is stricter than ==, which would take -0.0 for 0.0.
      ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
  }
}

TEST(NumberCell, ACellThatIsNotANumberIsRefusedWithItsLineAndCell) {
  EXPECT_TRUE(refuses([] { readNumberCell(" 0,5\t", 2, 1); }, kStatusRefused,
                      "Input error! Not a number: '0,5' in line 3, cell 2\n"));
  EXPECT_EQ(notANumber("  x ", 0, 0), "Input error! Not a number: 'x' in line 1, cell 1\n");
}

// A carriage return counts as text, and it also shields the blank behind it: "\r x\r" comes back
// whole.
TEST(NumberCell, TrimmingRemovesOnlyBlanksAndTabsAroundTheText) {
  EXPECT_EQ(trimmedCell(" \ta b\t "), "a b");
  EXPECT_EQ(trimmedCell("\r x\r"), "\r x\r");
  EXPECT_EQ(trimmedCell(" \t "), "");
  EXPECT_EQ(trimmedCell(""), "");
}

}  // namespace
