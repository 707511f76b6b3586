// textColumns: UTF-8 decoded by hand, each code point's width looked up in
// a short table of ranges (the wide ranges of Unicode's East Asian Width
// property and the common combining and zero-width ranges).
#include "util/text_columns.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace pairwise {

namespace {

// Measures UTF-8 text in terminal columns and pads cells by that measure instead of by bytes.
// textColumns walks the text, has utf8Sequence decode and check each sequence of several bytes,
// and looks the code point up in the two range tables through within. appendPadded turns the
// measured width into blanks, and printColumns uses both, first to size its columns and then to
// write the rows.
struct Range {
  std::uint32_t first, last;
};

// Code points that take no column: combining marks and zero-width
// characters, in ascending order.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Code points that take two columns, in ascending order.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x3029},
    {0x302E, 0x303E},   {0x3041, 0x3098},   {0x309B, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F2FF}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool within(const Range (&ranges)[N], std::uint32_t c) {
  // upper_bound finds the first range that starts after c, so only the one before it can hold c.
  // In kZeroWidth both 0x0301 and 0x0400 lead back to {0x0300, 0x036F}: the first lies inside, the
  // second past its end. This needs ranges that ascend and do not overlap.
  const Range* at = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                     [](std::uint32_t x, const Range& r) { return x < r.first; });
  return at != std::begin(ranges) && c <= (at - 1)->last;
}

}  // namespace

std::size_t utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t more = 0;
  std::uint32_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0Fu;
    // After 0xE0 a smaller second byte would be an overlong form of a code point below U+0800;
    // after 0xED a larger one would give a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    c = lead & 0x07u;
    // The same limits for four bytes: nothing below U+10000 after 0xF0, nothing above U+10FFFF
    // after 0xF4.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;  // ASCII is not asked for here
  }
  // The length test comes first so that byte(i + 1) is not read past the end of text.
  if (text.size() - i <= more || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 1; k <= more; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits. For E2 82 AC, c goes from 2 to 130 to 8364, which is
    // U+20AC. When 0 is returned, c may hold a partial value.
    c = c << 6 | (byte(i + k) & 0x3Fu);
  }
  return more + 1;
}

std::size_t textColumns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++columns;
      ++i;
      continue;
    }
    std::uint32_t c = 0;
    const std::size_t length = utf8Sequence(text, i, c);
    if (length == 0) {  // shown as one replacement character
      ++columns;
      // Only one byte is skipped, so decoding resumes at the very next one. A final E2 82
      // therefore takes two columns, one for each byte.
      ++i;
      continue;
    }
    columns += within(kZeroWidth, c) ? 0 : within(kWide, c) ? 2 : 1;
    i += length;
  }
  return columns;
}

void appendPadded(std::string& line, std::string_view text, std::size_t width, bool left) {
  const std::size_t used = textColumns(text);
  // The sizes are unsigned, so subtracting without the test would wrap to a huge pad when the text
  // is wider than width.
  const std::size_t pad = width > used ? width - used : 0;
  if (!left) line.append(pad, ' ');
  line.append(text);
  if (left) line.append(pad, ' ');
}

std::string padded(const std::string& text, std::size_t width, bool left) {
  std::string line;
  appendPadded(line, text, width, left);
  return line;
}

void printColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return;
  // The first row fixes the number of columns: cells beyond it in a longer row are neither
  // measured nor printed, and a shorter row just ends early.
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t k = 0; k < row.size() && k < width.size(); ++k)
      width[k] = std::max(width[k], textColumns(row[k]));
  std::string line;
  for (const auto& row : rows) {
    line.assign("  ");
    for (std::size_t k = 0; k < row.size() && k < width.size(); ++k) {
      if (k > 0) line += "  ";
      // With rows {"a", "10"} and {"bcd", "5"} the widths are 3 and 2, so "a" gets two blanks
      // after it and "5" one before it.
      appendPadded(line, row[k], width[k], k == 0);
    }
    line += '\n';
    out << line;
  }
}

}  // namespace pairwise
