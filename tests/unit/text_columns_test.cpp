// The columns a UTF-8 text takes on a terminal, and the one printer of
// padded cells and column tables that every text report uses.
#include <sstream>

#include "test_util.h"
#include "util/text_columns.h"

namespace {

// One row of the width test. The text is a C string, so a row ends at its first NUL byte, and the
// last field is shown only when the row fails.
struct WidthCase {
  const char* text;
  std::size_t columns;
  const char* why;
};

TEST(TextColumns, EachCharacterTakesTheColumnsATerminalGivesIt) {
  // A hex escape takes every hex digit that follows it, so literals are broken before letters such
  // as e and b and the digit 1: "\xADe" would read as one oversized escape.
  const WidthCase cases[] = {
      {"", 0, "nothing"},
      {"Accord", 6, "ASCII"},
      {"\xC2\xB0", 1, "a degree sign, two bytes"},
      {"Caf\xC3\xA9", 4, "a precomposed accent"},
      {"Cafe\xCC\x81", 4, "an accent as a combining mark takes none"},
      {"a\xCC\x81\xCC\xA7", 1, "two combining marks on one letter"},
      {"\xE2\x80\x93", 1, "an en dash, three bytes"},
      {"\xE4\xB8\xAD\xE6\x96\x87", 4, "two CJK ideographs take two each"},
      {"\xE3\x81\x8B\xE3\x81\xAA", 4, "hiragana"},
      {"\xED\x95\x9C\xEA\xB8\x80", 4, "Hangul syllables"},
      {"\xEF\xBC\xA1", 2, "a fullwidth Latin letter"},
      {"\xF0\x9F\x98\x80", 2, "an emoji, four bytes"},
      {"\xF0\xA0\x80\x80", 2, "an ideograph beyond the basic plane"},
      {"A\xE4\xB8\xAD"
       "e\xCC\x81"
       "1",
       5, "ASCII, CJK and a combining mark mixed"},
      {"a\xE2\x80\x8B"
       "b",
       2, "a zero-width space"},
      {"x\xE2\x80\x94y", 3, "an em dash between letters"},
      {"\xFC", 1, "a Latin-1 byte, shown as one replacement character"},
      {"\x80x", 2, "a lone continuation byte and a letter"},
      {"\xE4\xB8", 2, "a sequence cut short: each byte one"},
      {"\xC0\xAF", 2, "an overlong form: each byte one"},
      {"\xED\xA0\x80", 3, "a surrogate: each byte one"},
  };
  // In the malformed rows each byte counts by itself, so the surrogate's three bytes give 3
  // columns, not the 1 or 2 of a single character.
  for (const WidthCase& c : cases) EXPECT_EQ(textColumns(c.text), c.columns) << c.why;
}

struct PadCase {
  const char* text;
  std::size_t width;
  bool left;
  const char* padded;
};

// The width is a minimum: "abcdef" in 3 columns comes back whole. The ideograph is three bytes but
// two columns, so a width of 4 adds two blanks where counting bytes would add one.
TEST(TextColumns, PaddingCountsColumnsNotBytes) {
  const PadCase cases[] = {
      {"ab", 5, false, "   ab"},
      {"ab", 5, true, "ab   "},
      {"abcdef", 3, true, "abcdef"},
      {"", 2, false, "  "},
      {"\xE4\xB8\xAD", 4, true, "\xE4\xB8\xAD  "},
      {"e\xCC\x81", 3, false, "  e\xCC\x81"},
      {"\xC2\xB0"
       "C",
       4, false,
       "  \xC2\xB0"
       "C"},
  };
  for (const PadCase& c : cases) {
    EXPECT_EQ(padded(c.text, c.width, c.left), c.padded) << c.text;
    // The text already in the line must not count towards the width: "ab" in 5 columns still gets
    // three blanks after "> ", not one.
    std::string line = "> ";
    appendPadded(line, c.text, c.width, c.left);
    EXPECT_EQ(line, std::string("> ") + c.padded) << c.text;
  }
}

// Each column is as wide as its widest cell, headings included, with two blanks before it. The
// weight column is 6 wide, so 0.5 has 2 + 3 blanks before it.
TEST(TextColumns, AColumnTableAlignsNamesLeftAndNumbersRight) {
  std::ostringstream out;
  printColumns(out, {{"name", "weight", "rank"},
                     {"\xE4\xB8\xAD\xE6\x96\x87", "0.5", "1"},
                     {"Cafe\xCC\x81", "0.25", "2"},
                     {"a", "0.125", "10"}});
  EXPECT_EQ(out.str(),
            "  name  weight  rank\n"
            "  \xE4\xB8\xAD\xE6\x96\x87     0.5     1\n"
            "  Cafe\xCC\x81    0.25     2\n"
            "  a      0.125    10\n");
  std::ostringstream none;
  // A table without rows writes nothing, not even a newline.
  printColumns(none, {});
  EXPECT_EQ(none.str(), "");
}

}  // namespace

namespace {

// A length of 0 means that no multi-byte sequence was read, and the row's code point is then
// ignored. ASCII gives 0 too, so 0 alone does not mean malformed.
struct SequenceCase {
  const char* text;
  std::size_t length;
  std::uint32_t codePoint;
};

TEST(TextColumns, AUtf8SequenceGivesItsCodePointOrNothingWhenMalformed) {
  // The accepted rows are the first and last code points of each length. Among the refused, E0 9F
  // BF would decode to 0x7FF, which fits in two bytes, and F4 90 80 80 to 0x110000, just past the
  // last code point.
  const SequenceCase cases[] = {
      {"\xC2\x80", 2, 0x80},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xEF\xBF\xBF", 3, 0xFFFF},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"a", 0, 0},
      {"\xC1\xBF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xED\xA0\x80", 0, 0},
      {"\xF4\x90\x80\x80", 0, 0},
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE2\x82", 0, 0},
      {"\xE2\x28\xA1", 0, 0},
  };
  for (const SequenceCase& c : cases) {
    std::uint32_t codePoint = 0;
    const std::size_t length = utf8Sequence(c.text, 0, codePoint);
    EXPECT_EQ(length, c.length) << c.text;
    if (length > 0) {
      EXPECT_EQ(codePoint, c.codePoint) << c.text;
    }
  }
}

}  // namespace

namespace {

TEST(TextColumns, AFramedTablePadsItsNamesByColumns) {
  std::ostringstream out;
  // The callback returns a view, so its characters must outlive the call; a string literal does.
  const std::string rule = showFramed(
      out, "T", {"\xC3\xA9"}, 1, {"\xE4\xB8\xAD"}, 1,
      [](int, int) { return std::string_view("1"); }, 3);
  // Two cells of 3 columns, each with a blank on both sides and a closing bar, after one opening
  // bar: 1 + 2 * (3 + 3) = 13 dashes.
  EXPECT_EQ(rule, " -------------\n");
  EXPECT_EQ(out.str(), "\n Table: T\n" + rule + " |   T |  \xE4\xB8\xAD | \n" + rule +
                           " |   \xC3\xA9 |   1 | \n" + rule);
}

}  // namespace
