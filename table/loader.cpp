// tabData: the two-pass loader of delimited tables and its input checks.
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "table/line_reader.h"
#include "table/table.h"

namespace pairwise {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The whole text of a table file. A path that cannot be opened (a directory
// included) is refused with the loader's message, and a line longer than
// kLineLimit as soon as that much of it is read. A UTF-8 byte-order mark at
// the start is dropped.
std::string readSource(const std::string& filename) {
  std::error_code ec;
  std::ifstream in;
  // Unbuffered: the chunks below are read straight from the file.
  in.rdbuf()->pubsetbuf(nullptr, 0);
  if (!std::filesystem::is_directory(filename, ec)) in.open(filename, std::ios::binary);
  if (!in.is_open())
    refuse(kStatusRefused, "\n - file: '" + filename + "' can't be opened!\n ... exiting!\n\n");
  std::string text;
  std::array<char, 1 << 16> chunk;
  std::uint64_t lines = 0;    // line ends read so far
  std::size_t lineStart = 0;  // where the line being read began in text
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const std::size_t from = text.size();
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    for (std::size_t at = text.find('\n', from); at != std::string::npos;
         at = text.find('\n', at + 1)) {
      ++lines;
      lineStart = at + 1;
    }
    // One byte over the limit may be the carriage return of a Windows line
    // end, three more a byte-order mark.
    if (text.size() - lineStart > kLineLimit + 4) refuseLongLine(filename, lines + 1);
  }
  // A UTF-8 byte-order mark (spreadsheets write one when saving "CSV UTF-8")
  // is not part of the table name.
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
  return text;
}

// Calls visit(physicalLine, line) for every line of text that is not blank,
// lines ending at '\n' as std::getline ends them. One trailing carriage
// return is dropped first, so files saved on Windows read like any other.
template <typename Visit>
void forEachLine(const std::string& filename, const std::string& text, Visit visit) {
  std::string line;
  std::size_t pos = 0;
  for (int physical = 0; pos < text.size(); ++physical) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    line.assign(text, pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit)
      refuseLongLine(filename, static_cast<std::uint64_t>(physical) + 1);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    visit(physical, line);
  }
}

// Blanks and tabs around a cell's text are not part of it.
const char kCellBlanks[] = " \t";

// Reads text as one number, the way strtod reads it in the C locale, when
// the whole text is consumed and the value lies within double's range.
bool wholeNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(begin, &end);
  return end == begin + text.size() && errno != ERANGE;
}

// A cell's number. After trimming blanks and tabs the cell is, as a whole,
// "*" (missing, NaN, where allowed), a number, or a fraction p/q of two
// numbers with blanks allowed around the slash and q not zero. Anything
// else is refused with the trimmed text, its line and its cell (1-based).
double cellNumber(std::string_view cell, bool starIsMissing, std::uint64_t physicalLine,
                  std::size_t position) {
  std::string text(cell);
  trim(text, kCellBlanks);
  if (starIsMissing && text == "*") return kNaN;
  double value = 0;
  if (wholeNumber(text, value)) return value;
  const std::size_t slash = text.find('/');
  if (slash != std::string::npos) {
    std::string p = text.substr(0, slash);
    std::string q = text.substr(slash + 1);
    double numerator = 0, denominator = 0;
    if (wholeNumber(trim(p, kCellBlanks), numerator) &&
        wholeNumber(trim(q, kCellBlanks), denominator) && denominator != 0)
      return numerator / denominator;
  }
  refuse(kStatusRefused, "Input error! Not a number: '" + text + "' in line " +
                             std::to_string(physicalLine + 1) + ", cell " +
                             std::to_string(position + 1) + "\n");
}

// The text kept for a matrix cell: as read, except that a missing cell is
// always "*", blanks around it or not.
std::string cellText(std::string_view cell) {
  std::string text(cell);
  return trim(text, kCellBlanks) == "*" ? text : std::string(cell);
}

}  // namespace

double readNumberCell(const std::string& cell, std::uint64_t physicalLine, std::size_t position) {
  return cellNumber(cell, false, physicalLine, position);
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
  source_ = readSource(filename);
  bool header = true;
  FieldSplitter splitter;
  forEachLine(filename, source_, [&](int line, const std::string& text) {
    if (header) checkDataSeparator(text);
    const std::vector<std::string_view>& cells =
        splitter.split(text, sep, line + 1, FieldSplitter::LastField::Dropped);
    if (header) {
      header = false;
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
      return;
    }
    const std::string first(cells.empty() ? std::string_view() : cells[0]);
    if (first == "flownorm") {
      if (varflownormRow > 0) refuse(kStatusRefused, "Variables flownorm is defined already\n\n");
      varflownormRow = line;
    } else if (first == "weight") {
      if (varweightRow > 0) refuse(kStatusRefused, "Variables weight is defined already\n\n");
      varweightRow = line;
    } else {
      subjects.push_back(first);
      subjectLines.push_back(line + 1);
    }
  });
  ncols = static_cast<int>(variables.size());
  nrows = static_cast<int>(subjects.size());
  if (ncols == 0) refuse(kStatusRefused, "Input error! The table has no columns\n");
  if (nrows == 0) refuse(kStatusRefused, "Input error! The table has no rows\n");
  data.assign(nrows, std::vector<double>(ncols, 0.0));
  origdata = data;
  textdata.assign(nrows, std::vector<std::string>(ncols));
  testVariables();
  testSubjects();
}

void tabData::loadData() {
  bool header = true;
  std::size_t headerCells = 0;
  int row = 0;
  FieldSplitter splitter;
  forEachLine(filename, source_, [&](int line, const std::string& text) {
    const std::vector<std::string_view>& cells =
        splitter.split(text, sep, line + 1, FieldSplitter::LastField::Dropped);
    if (header) {
      header = false;
      headerCells = cells.size();
      return;
    }
    if (cells.size() > headerCells)
      refuse(kStatusRefused,
             "Input error! Line " + std::to_string(line + 1) + " has more cells than the header\n");
    auto annotation = [&](std::size_t k) {
      return static_cast<int>(k) == subflownormCol || static_cast<int>(k) == subweightCol;
    };
    // An annotation line gives as many numbers as it has cells.
    if (line == varweightRow || line == varflownormRow) {
      std::vector<double>& target = line == varweightRow ? varweight : varflownorm;
      for (std::size_t k = 1; k < cells.size(); ++k)
        if (!annotation(k)) target.push_back(cellNumber(cells[k], line == varflownormRow, line, k));
      return;
    }
    if (cells.size() < headerCells && shortLine == 0) {
      shortLine = line + 1;
      shortLineCells = cells.size();
      shortLineHeaderCells = headerCells;
    }
    int column = 0;
    for (std::size_t k = 1; k < cells.size(); ++k) {
      double value = cellNumber(cells[k], true, line, k);
      if (static_cast<int>(k) == subflownormCol) {
        subflownorm.push_back(value);
      } else if (static_cast<int>(k) == subweightCol) {
        subweight.push_back(value);
      } else {
        data[row][column] = value;
        origdata[row][column] = value;
        textdata[row][column] = cellText(cells[k]);
        ++column;
      }
    }
    ++row;
  });
  std::string().swap(source_);
}

void tabData::catchEmptyAndConstantLines() {
  // The findings are collected first: when something is empty they are all
  // part of the refusal's text, otherwise they are warnings on the report.
  std::ostringstream findings;
  bool empty = false;
  constantRows.clear();
  constantColumns.clear();
  for (int r = 0; r < nrows; ++r) {
    const std::vector<std::string>& cells = textdata[r];
    if (std::all_of(cells.begin(), cells.end(),
                    [&](const std::string& t) { return t == cells[0]; })) {
      if (cells[0] == "*") {
        findings << "  the row: " << r << " is empty\n";
        empty = true;
      } else {
        findings << " Warning! Constant row: " << r << "\n";
        constantRows.push_back(r);
      }
    }
  }
  for (int c = 0; c < ncols; ++c) {
    bool uniform = true;
    for (int r = 1; r < nrows && uniform; ++r) uniform = textdata[r][c] == textdata[0][c];
    if (!uniform) continue;
    if (textdata[0][c] == "*") {
      findings << "  the column: " << c << " is empty\n";
      empty = true;
    } else {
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
