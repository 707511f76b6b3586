// Text laid out in columns on a terminal: the columns a UTF-8 text takes,
// and the one printer of padded cells and of tables whose columns are as
// wide as their widest cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pairwise {

// The columns text takes on a terminal: a character of the East Asian wide
// and fullwidth ranges (CJK ideographs, kana, Hangul syllables, fullwidth
// forms, emoji) takes two, a combining mark or a zero-width character none,
// every other character one (a degree sign, a dash, a Latin letter with its
// accent precomposed). A byte that does not begin a UTF-8 sequence, or
// begins one cut short, takes one, as the replacement character a terminal
// shows for it.
std::size_t textColumns(std::string_view text);

// The code point c of the UTF-8 sequence of more than one byte that starts
// at text[i], and its length in bytes; 0 for an ASCII byte and for a byte
// that does not begin a well-formed sequence (RFC 3629: no overlong form, no
// surrogate, nothing beyond U+10FFFF, nothing cut short).
std::size_t utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& c);

// text padded with blanks to width columns: on the left (right-aligned), or,
// with left, on the right. A text as wide as width or wider is kept whole.
std::string padded(const std::string& text, std::size_t width, bool left = false);
// The same appended to line, without a copy of text (a report of a million
// lines).
void appendPadded(std::string& line, std::string_view text, std::size_t width, bool left);

// Rows of cells, every column as wide as its widest cell and two blanks
// apart, each row indented by two blanks: the first column (names) padded on
// the right, the others (numbers) on the left.
void printColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

}  // namespace pairwise
