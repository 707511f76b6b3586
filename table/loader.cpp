// tabData: the loader of delimited tables, one pass over the file, and its
// input checks.
#include <cmath>
#include <exception>
#include <sstream>
#include <string_view>

#include "table/line_reader.h"
#include "table/table.h"

namespace pairwise {

namespace {

// Calls visit(physicalLine, line) for every line of the file that is not
// blank, as LineReader reads them (table/line_reader.h: a file, "-" for
// standard input, gzip-compressed input; one trailing carriage return and a
// UTF-8 byte-order mark at the start dropped; a path that cannot be opened
// and a line longer than kLineLimit refused). The refusal of a long line
// comes before any refusal of visit, which is thrown once the whole file has
// been read: a file is judged by its size before its contents, whatever line
// its contents fail in.
template <typename Visit>
void forEachLine(const std::string& filename, Visit visit) {
  LineReader reader(filename);
  std::exception_ptr refused;  // visit's first refusal
  std::string line;
  std::string_view raw;
  for (int physical = 0; reader.next(raw); ++physical) {
    if (refused || raw.find_first_not_of(" \t") == std::string_view::npos) continue;
    try {
      line.assign(raw);
      visit(physical, line);
    } catch (...) {
      refused = std::current_exception();
    }
  }
  if (refused) std::rethrow_exception(refused);
}

// The text kept for a matrix cell: as read, except that a missing cell is
// always "*", blanks around it or not.
std::string_view cellText(std::string_view cell) {
  return trimmedCell(cell) == "*" ? std::string_view("*") : cell;
}

}  // namespace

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
      if (!readNumber(cells[k], value, {flownorm})) {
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
      if (!readNumber(cells[k], value, {true})) {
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
