// A part of util/util.h: the fields of delimited text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pairwise {

// Fields of delimited text (util/fields.cpp), as every reader of the tool's
// files cuts its lines.
//
// Fields are read as RFC 4180 writes them (R's write.csv, pandas, Excel): a
// field whose first character other than blanks and tabs is a double quote
// is quoted; it ends at the next quote that is not doubled, "" inside it is
// one quote, and the separator inside it is text. Only blanks and tabs may
// follow the closing quote before the separator or the line's end. The
// field reads as the text between the quotes. Any other field is the text up
// to the next separator, quotes included (5" reads as 5"), so a file without
// quotes reads as plain splitting reads it. Every reader reads line by line:
// a quote left open at the end of its line is refused, naming the cell and
// the line, rather than read on into the next line.
class FieldSplitter {
 public:
  // What a separator at the end of a line gives: no field (the table
  // loader's rule) or an empty last field.
  enum class LastField { Dropped, Kept };

  // The fields of line, split at sep: views into line or, for a quoted
  // field, into the splitter, valid until the next call. An empty line has
  // no field under Dropped and one empty field under Kept. lineNumber
  // (1-based) names the line in a refusal (status 1).
  const std::vector<std::string_view>& split(std::string_view line, char sep,
                                             std::size_t lineNumber, LastField last) {
    // Only a field's first character other than blanks can open a quote;
    // a quote anywhere else is text. So the line is searched for
    // separators alone, each field looked at where it begins, and the
    // first quoted field hands the rest of the line to splitQuoted. Inline:
    // a comparison list splits ten million short lines.
    fields_.clear();
    const std::size_t n = line.size();
    std::size_t start = 0;
    for (;;) {
      if (start == n && last == LastField::Dropped) break;
      std::size_t k = start;
      while (k < n && (line[k] == ' ' || line[k] == '\t')) ++k;
      if (k < n && line[k] == '"') return splitQuoted(line, sep, lineNumber, last, start);
      const std::size_t p = line.find(sep, start);
      if (p == std::string_view::npos) {
        fields_.emplace_back(line.data() + start, n - start);
        break;
      }
      fields_.emplace_back(line.data() + start, p - start);
      start = p + 1;
    }
    return fields_;
  }

 private:
  // The fields from start on, the one at start quoted.
  const std::vector<std::string_view>& splitQuoted(std::string_view line, char sep,
                                                   std::size_t lineNumber, LastField last,
                                                   std::size_t start);

  std::vector<std::string_view> fields_;
  std::string unquoted_;
};

}  // namespace pairwise
