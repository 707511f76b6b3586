// tabData: the loader of delimited tables, one pass over the file, and its
// input checks.
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <limits>
#include <sstream>

#include "table/line_reader.h"
#include "table/table.h"

namespace pairwise {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Calls visit(physicalLine, line) for every line of the file that is not
// blank, lines ending at '\n' as std::getline ends them, holding no more of
// the file than the line being read. One trailing carriage return is dropped
// first, so files saved on Windows read like any other, and a UTF-8
// byte-order mark at the start (spreadsheets write one when saving "CSV
// UTF-8") is not part of the table name. A path that cannot be opened (a
// directory included) is refused with the loader's message, and a line
// longer than kLineLimit as soon as that much of it is read (one byte over
// the limit may be the carriage return of a Windows line end, three more a
// byte-order mark). That refusal comes before any refusal of visit, which
// is thrown once the whole file has been read: a file is judged by its size
// before its contents, whatever line its contents fail in.
template <typename Visit>
void forEachLine(const std::string& filename, Visit visit) {
  std::error_code ec;
  std::ifstream in;
  // Unbuffered: the chunks below are read straight from the file.
  in.rdbuf()->pubsetbuf(nullptr, 0);
  if (!std::filesystem::is_directory(filename, ec)) in.open(filename, std::ios::binary);
  if (!in.is_open())
    refuseUnreadable("\n - file: '" + filename + "' can't be opened!\n ... exiting!\n\n");
  std::exception_ptr refused;  // visit's first refusal
  std::string line;
  int physical = 0;
  auto lineEnded = [&](std::string_view raw) {
    if (refused) return;
    try {
      static const char kByteOrderMark[] = "\xEF\xBB\xBF";
      if (physical == 0 && raw.substr(0, 3) == kByteOrderMark) raw.remove_prefix(3);
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      if (raw.size() > kLineLimit)
        refuseLongLine(filename, static_cast<std::uint64_t>(physical) + 1);
      if (raw.find_first_not_of(" \t") != std::string_view::npos) {
        line.assign(raw);
        visit(physical, line);
      }
    } catch (...) {
      refused = std::current_exception();
    }
  };
  std::array<char, 1 << 16> chunk;
  std::string partial;           // the start of a line that goes on past its chunk
  std::size_t partialBytes = 0;  // its length, also once visit has refused
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const std::string_view bytes(chunk.data(), static_cast<std::size_t>(in.gcount()));
    std::size_t from = 0;
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
         at = bytes.find('\n', from)) {
      if (partialBytes == 0) {
        lineEnded(bytes.substr(from, at - from));
      } else {
        if (!refused) partial.append(bytes.substr(from, at - from));
        lineEnded(partial);
        partial.clear();
        partialBytes = 0;
      }
      ++physical;
      from = at + 1;
    }
    partialBytes += bytes.size() - from;
    if (!refused) partial.append(bytes.substr(from));
    if (partialBytes > kLineLimit + 4)
      refuseLongLine(filename, static_cast<std::uint64_t>(physical) + 1);
  }
  if (partialBytes > 0) lineEnded(partial);
  if (refused) std::rethrow_exception(refused);
}

// Blanks and tabs around a cell's text are not part of it.
const char kCellBlanks[] = " \t";

std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kCellBlanks);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kCellBlanks) - begin + 1);
}

// Reads text as one number, the way strtod reads it in the C locale, when
// the whole text is consumed and the value lies within double's range.
// std::from_chars reads the plain decimal forms (a matrix's cells) several
// times faster and, rounding correctly as strtod does, to the same double;
// every other form it reads differently or not at all (a leading '+', the
// hexadecimal form, "inf", "nan", leading white space other than blanks),
// and every value it gives that is not a normal number (0, subnormal, out of
// range: where strtod's errno tells the range), is left to strtod.
bool wholeNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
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

// A cell's number. After trimming blanks and tabs the cell is, as a whole,
// "*" (missing, NaN, where allowed), a number, or a fraction p/q of two
// numbers with blanks allowed around the slash and q not zero. False for
// anything else.
bool cellNumber(std::string_view cell, bool starIsMissing, double& value) {
  const std::string_view text = trimmed(cell);
  if (starIsMissing && text == "*") {
    value = kNaN;
    return true;
  }
  if (wholeNumber(text, value)) return true;
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  double numerator = 0, denominator = 0;
  if (!wholeNumber(trimmed(text.substr(0, slash)), numerator) ||
      !wholeNumber(trimmed(text.substr(slash + 1)), denominator) || denominator == 0)
    return false;
  value = numerator / denominator;
  return true;
}

// The refusal of a cell that is not a number: its trimmed text, its line and
// its cell (1-based).
std::string notANumber(std::string_view cell, std::uint64_t physicalLine, std::size_t position) {
  return "Input error! Not a number: '" + std::string(trimmed(cell)) + "' in line " +
         std::to_string(physicalLine + 1) + ", cell " + std::to_string(position + 1) + "\n";
}

// The text kept for a matrix cell: as read, except that a missing cell is
// always "*", blanks around it or not.
std::string_view cellText(std::string_view cell) {
  return trimmed(cell) == "*" ? std::string_view("*") : cell;
}

}  // namespace

double readNumberCell(const std::string& cell, std::uint64_t physicalLine, std::size_t position) {
  double value = 0;
  if (!cellNumber(cell, false, value))
    refuse(kStatusRefused, notANumber(cell, physicalLine, position));
  return value;
}

tabData::tabData(std::string filename_, char sep_) : filename(std::move(filename_)), sep(sep_) {}

void tabData::fetchData() {
  preloadData();
  loadData();
  catchEmptyAndConstantLines();
}

void tabData::checkDataSeparator(const std::string& header) {
  // A header that splits on the separator is read as it is, whatever its
  // names hold ("Accord, Sedan" in a ';' file).
  if (header.find(sep) != std::string::npos) return;
  static const struct {
    char c;
    const char* refusal;
  } kOthers[] = {{',', "  Warning! Your separator seems to be ','!\n"},
                 {';', "  Warning! Your separator seems to be ';'!\n"},
                 {'\t', "  Warning! Your separator seems to be the tab (--sep tab)!\n"}};
  for (const auto& other : kOthers)
    if (other.c != sep && header.find(other.c) != std::string::npos)
      refuse(kStatusRefused, other.refusal);
}

void tabData::preloadData() {
  bool header = true;
  std::size_t headerCells = 0;
  FieldSplitter splitter;
  // Row 0's texts, which every column's texts are compared with.
  CellTexts firstRow;
  valueRefusal_.clear();
  rowUniformity_.clear();
  columnUniformity_.clear();
  auto annotation = [&](std::size_t k) {
    return static_cast<int>(k) == subflownormCol || static_cast<int>(k) == subweightCol;
  };
  // The values of an annotation line (flownorm: "*" is NaN). Here and in a
  // row, the first cell that is not a number is kept as the pass's refusal.
  auto readAnnotationLine = [&](int line, const std::vector<std::string_view>& cells) {
    const bool flownorm = line == varflownormRow;
    std::vector<double>& target = flownorm ? varflownorm : varweight;
    double value = 0;
    for (std::size_t k = 1; k < cells.size(); ++k) {
      if (annotation(k)) continue;
      if (!cellNumber(cells[k], flownorm, value)) {
        valueRefusal_ = notANumber(cells[k], static_cast<std::uint64_t>(line), k);
        return;
      }
      target.push_back(value);
    }
  };
  // Row r's values (its texts too where the table keeps them), the NaNs
  // written as numbers, and its part in the uniformity of rows and columns.
  auto readRow = [&](int line, const std::vector<std::string_view>& cells) {
    const int r = static_cast<int>(data.size()) - 1;
    std::vector<double>& values = data.back();
    if (keepAsRead) cellTexts.addRow();
    if (cells.size() < headerCells && shortLine == 0) {
      shortLine = line + 1;
      shortLineCells = cells.size();
      shortLineHeaderCells = headerCells;
    }
    int column = 0;
    bool uniform = true;
    std::string_view firstText;  // column 0's text
    double value = 0;
    for (std::size_t k = 1; k < cells.size(); ++k) {
      if (!cellNumber(cells[k], true, value)) {
        valueRefusal_ = notANumber(cells[k], static_cast<std::uint64_t>(line), k);
        return;
      }
      if (static_cast<int>(k) == subflownormCol) {
        subflownorm.push_back(value);
        continue;
      }
      if (static_cast<int>(k) == subweightCol) {
        subweight.push_back(value);
        continue;
      }
      values[column] = value;
      const std::string_view text = cellText(cells[k]);
      if (std::isnan(value) && text != "*")
        writtenNaNs.push_back(static_cast<std::size_t>(r) * static_cast<std::size_t>(ncols) +
                              static_cast<std::size_t>(column));
      if (keepAsRead) cellTexts.set(r, column, text);
      if (column == 0) firstText = text;
      uniform = uniform && text == firstText;
      if (r == 0)
        firstRow.set(0, column, text);
      else if (columnUniformity_[column] != 0 && text != firstRow(0, column))
        columnUniformity_[column] = 0;
      ++column;
    }
    // The cells a short line leaves out keep 0 and an empty text.
    for (int c = column; c < ncols; ++c) {
      uniform = uniform && firstText.empty();
      if (r > 0 && !firstRow(0, c).empty()) columnUniformity_[c] = 0;
    }
    rowUniformity_.push_back(!uniform ? 0 : firstText == "*" ? 2 : 1);
  };
  forEachLine(filename, [&](int line, const std::string& text) {
    if (header) checkDataSeparator(text);
    const std::vector<std::string_view>& cells =
        splitter.split(text, sep, line + 1, FieldSplitter::LastField::Dropped);
    if (header) {
      header = false;
      headerCells = cells.size();
      for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::string_view t = cells[k];
        if (k == 0) {
          tabname = t;
        } else if (t == "flownorm") {
          if (subflownormCol > 0)
            refuse(kStatusRefused, "Subjects flownorm is defined already\n\n");
          subflownormCol = static_cast<int>(k);
        } else if (t == "weight") {
          if (subweightCol > 0) refuse(kStatusRefused, "Subjects weight is defined already\n\n");
          subweightCol = static_cast<int>(k);
        } else {
          variables.emplace_back(t);
        }
      }
      ncols = static_cast<int>(variables.size());
      columnUniformity_.assign(static_cast<std::size_t>(ncols), 1);
      firstRow.assign(1, ncols);
      if (keepAsRead) cellTexts.assign(0, ncols);
      return;
    }
    const std::string first(cells.empty() ? std::string_view() : cells[0]);
    bool annotationLine = true;
    if (first == "flownorm") {
      if (varflownormRow > 0) refuse(kStatusRefused, "Variables flownorm is defined already\n\n");
      varflownormRow = line;
    } else if (first == "weight") {
      if (varweightRow > 0) refuse(kStatusRefused, "Variables weight is defined already\n\n");
      varweightRow = line;
    } else {
      subjects.push_back(first);
      subjectLines.push_back(line + 1);
      data.emplace_back(static_cast<std::size_t>(ncols), 0.0);
      annotationLine = false;
    }
    // After the first refusal of a value, only the names are read on.
    if (!valueRefusal_.empty()) return;
    if (cells.size() > headerCells) {
      valueRefusal_ =
          "Input error! Line " + std::to_string(line + 1) + " has more cells than the header\n";
      return;
    }
    if (annotationLine)
      readAnnotationLine(line, cells);
    else
      readRow(line, cells);
  });
  nrows = static_cast<int>(subjects.size());
  if (ncols == 0) refuse(kStatusRefused, "Input error! The table has no columns\n");
  if (nrows == 0) refuse(kStatusRefused, "Input error! The table has no rows\n");
  for (int c = 0; c < ncols; ++c)
    if (columnUniformity_[c] != 0 && firstRow(0, c) == "*") columnUniformity_[c] = 2;
  if (keepAsRead) origdata = data;
  testVariables();
  testSubjects();
}

void tabData::loadData() {
  if (!valueRefusal_.empty()) refuse(kStatusRefused, valueRefusal_);
}

void tabData::catchEmptyAndConstantLines() {
  // The findings are collected first: when something is empty they are all
  // part of the refusal's text, otherwise they are warnings on the report.
  std::ostringstream findings;
  bool empty = false;
  constantRows.clear();
  constantColumns.clear();
  for (int r = 0; r < nrows && r < static_cast<int>(rowUniformity_.size()); ++r) {
    if (rowUniformity_[r] == 2) {
      findings << "  the row: " << r << " is empty\n";
      empty = true;
    } else if (rowUniformity_[r] == 1) {
      findings << " Warning! Constant row: " << r << "\n";
      constantRows.push_back(r);
    }
  }
  for (int c = 0; c < ncols && c < static_cast<int>(columnUniformity_.size()); ++c) {
    if (columnUniformity_[c] == 2) {
      findings << "  the column: " << c << " is empty\n";
      empty = true;
    } else if (columnUniformity_[c] == 1) {
      findings << " Warning! Constant column: " << c << "\n";
      constantColumns.push_back(c);
    }
  }
  if (empty) refuse(kStatusRefused, findings.str() + "\n  exiting ... \n");
}

void tabData::printLoadWarnings(std::ostream& out) const {
  for (int r : constantRows) out << " Warning! Constant row: " << r << "\n";
  for (int c : constantColumns) out << " Warning! Constant column: " << c << "\n";
}

void tabData::testSubjects() { refuseRepeatedNames(subjects, "Subject"); }

void tabData::testVariables() { refuseRepeatedNames(variables, "Variable"); }

std::vector<std::string> tabData::getSubjects() { return subjects; }

}  // namespace pairwise
