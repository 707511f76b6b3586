// FieldSplitter: the fields of one line of delimited text, quoted or not.
#include "util/util.h"

namespace pairwise {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string cellAndLine(std::size_t cell, std::size_t line) {
  return "cell " + std::to_string(cell) + " in line " + std::to_string(line);
}

}  // namespace

const std::vector<std::string_view>& FieldSplitter::splitQuoted(std::string_view line, char sep,
                                                                std::size_t lineNumber,
                                                                LastField last, std::size_t start) {
  // Unquoted text is never longer than the line: reserved before the first
  // view into it, the views stay valid while it grows.
  unquoted_.clear();
  unquoted_.reserve(line.size());
  const std::size_t n = line.size();
  for (;;) {
    // Nothing after the last separator: an empty field only when the caller
    // keeps it.
    if (start == n && last == LastField::Dropped) break;
    std::size_t k = start;
    while (k < n && blank(line[k])) ++k;
    if (k == n || line[k] != '"') {
      const std::size_t p = line.find(sep, start);
      if (p == std::string_view::npos) {
        fields_.push_back(line.substr(start));
        break;
      }
      fields_.push_back(line.substr(start, p - start));
      start = p + 1;
      continue;
    }
    const std::size_t cell = fields_.size() + 1;
    const std::size_t begin = unquoted_.size();
    for (++k;; ++k) {
      if (k == n)
        refuse(kStatusRefused, "Input error! The quote that opens " +
                                   cellAndLine(cell, lineNumber) +
                                   " is not closed on that line (a quote inside a quoted cell is "
                                   "written \"\")\n");
      if (line[k] != '"') {
        unquoted_ += line[k];
      } else if (k + 1 < n && line[k + 1] == '"') {
        unquoted_ += '"';
        ++k;
      } else {
        break;
      }
    }
    ++k;  // past the closing quote
    while (k < n && blank(line[k])) ++k;
    if (k < n && line[k] != sep)
      refuse(kStatusRefused, "Input error! The quoted " + cellAndLine(cell, lineNumber) +
                                 " goes on after its closing quote (a quote inside a quoted "
                                 "cell is written \"\")\n");
    fields_.emplace_back(unquoted_.data() + begin, unquoted_.size() - begin);
    if (k == n) break;
    start = k + 1;
  }
  return fields_;
}

}  // namespace pairwise
