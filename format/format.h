// Writing the tool's reports: numbers and columns of the text tables, the
// width of UTF-8 text (format/columns.cpp), numbers appended without a
// formatted-output call (format/number_text.h), JSON values
// (format/json_writer.h) and the frame, escaping and charts of the HTML pages
// (format/html_page.h). Every view writes with these.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "format/html_page.h"
#include "format/json_writer.h"
#include "format/number_text.h"

namespace pairwise {

// The columns a text takes on a terminal (its UTF-8 characters, so that a
// degree sign takes one), and the text padded with blanks to width columns:
// on the left (right-aligned), or with left on the right.
std::size_t textColumns(const std::string& text);
std::string padded(const std::string& text, std::size_t width, bool left = false);

// A number as the bootstrap tables print it: six significant digits, "-"
// for none.
std::string tableNumber(double x);

// Rows of cells as the bootstrap tables print them: every column as wide as
// its widest cell and two blanks apart, the first column (names) left, the
// others (numbers) right.
void printColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

}  // namespace pairwise
