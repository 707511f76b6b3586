// Text and collection utilities: string functions, container joining and the
// list and map printers whose formats every report of the tool is built from.
//
// Conventions: all printers write to the stream they are given, with its
// current floating-point settings (by default six significant digits); a "line end"
// is '\n' followed by a flush (std::endl).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <limits>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pairwise/error.h"
#include "pairwise/progress.h"

namespace pairwise {

// Positive infinity, the open upper end of a value range.
extern const double dInf;

// ---------------------------------------------------------------------------
// String utilities (util/strings.cpp, util/halvorek_string.cpp).

// A string wrapper that counts and splits its text; split() consumes it.
class halvorekS {
 public:
  explicit halvorekS(std::string s);

  // Non-overlapping occurrences of sub, scanning left to right; 0 for "".
  int countSubstring(const std::string& sub);
  // Pieces between the c's; a trailing c adds no empty piece. Empties the text.
  std::vector<std::string> split(char c);
  std::string tostring();
  void print(std::ostream& out);
  halvorekS removeChar(char c);
  // Throws a C string when "{" and "}" are unbalanced or both absent.
  void checkParentheses();
  std::pair<std::string, std::string> keyvalue_pair();
  // '(from,to):value' -> ((from, to), value).
  std::pair<std::pair<std::string, std::string>, double> makearc();

 private:
  std::string text;
};

// "i.j" -> (i, j) read as integer prefixes; (0, 0) for any text that does not
// give two integer pieces (no '.', one piece only, no digits, out of int range).
std::pair<int, int> splitPosition(std::string s);

void remove_char(std::string& s, const unsigned char& c);
void remove_chars(std::string& s, std::string& set);
// The "first"/"last" removers stop when the string becomes empty.
void remove_first_char(std::string& s, char& c);
void remove_last_char(std::string& s, char& c);
void remove_first_chars(std::string& s, std::string& set);
void remove_last_chars(std::string& s, std::string& set);
void remove_space(std::string& s);
// Tabs, vertical tabs and newlines become blanks, every run of blanks one
// blank, and no blank is left at either end; "\r" and "\f" stay as they are.
void reduce_space(std::string& s);
bool testCharInString(std::string s, char c);
// The text with ASCII letters in lower case.
std::string toLower(std::string s);
// Whether a path's extension is ".csv" in any letter case.
bool hasCsvExtension(const std::filesystem::path& p);
std::string& ltrim(std::string& s, const std::string& set);
std::string& rtrim(std::string& s, const std::string& set);
std::string& trim(std::string& s, const std::string& set);
// "2,5" or "2-5" -> (2, 5); any other form is refused with a usage hint.
std::pair<double, double> string2range(std::string s);
std::vector<std::string> getKeyValues(std::multimap<std::string, std::string> m, std::string key);

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Joining and printing (templates here; the rest in util/collections.cpp).

// Elements written through a string stream, sep between two of them.
template <typename C>
std::string sjoin(const C& c, char sep) {
  std::ostringstream os;
  bool first = true;
  for (const auto& x : c) {
    if (!first) os << sep;
    os << x;
    first = false;
  }
  return os.str();
}

// "[" elements joined by "," "]\n". Kept in a namespace of their own, out of
// the reach of argument-dependent lookup: a program that includes these
// headers keeps its own printers for std containers. A file of the library
// that prints a vector says `using detail::operator<<;`.
namespace detail {
std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& v);
std::ostream& operator<<(std::ostream& os, const std::vector<double>& v);
}  // namespace detail

// "{" elements joined by sep "}", no line end, with out's current
// floating-point settings.
void cprint(std::ostream& out, const std::vector<int>& v, const char* sep);
void cprint(std::ostream& out, const std::vector<double>& v, const char* sep);

template <typename K>
void showMap(std::ostream& out, const std::map<K, double>& m, const std::string& title, int w1,
             int w2) {
  if (!title.empty()) out << std::setw(w1) << title << ":" << std::endl;
  for (const auto& [key, value] : m) out << std::setw(w2) << key << " -> " << value << "\n";
}

// Entries ordered by value, largest first.
template <typename K>
void showSortedMap(std::ostream& out, const std::map<K, double>& m, const std::string& title,
                   int w1, int w2) {
  if (!title.empty()) out << std::setw(w1) << title << " (sorted):" << std::endl;
  std::vector<std::pair<K, double>> entries(m.begin(), m.end());
  std::sort(entries.begin(), entries.end(),
            [](const std::pair<K, double>& a, const std::pair<K, double>& b) {
              return a.second > b.second;
            });
  for (const auto& [key, value] : entries)
    out << std::setw(w2) << key << " -> " << value << std::endl;
}

// ---------------------------------------------------------------------------
// Sets, vectors and weights (util/collections.cpp).

void brisi_el(int a, std::vector<int>& v);
std::set<int> difference_sets(const std::set<int>& a, const std::set<int>& b);
// Merge intersection of two ascending vectors (multiplicities: min(k, l)).
std::vector<int> intersection_sets(const std::vector<int>& a, const std::vector<int>& b);
std::set<std::string> vector2set_converter(const std::vector<std::string>& v);

// Divides by the signed sum of the values; an empty map is left alone.
void normalize_map_weight(std::map<int, double>& m);
// Maps the values linearly onto range; an infinite end keeps the values' end.
void affineMapTransform(std::map<std::string, double>& m, std::pair<double, double> range);
double pribroji(double acc, double x);
double calc_sum_abs(const std::vector<double>& v);
// Divides by the sum of absolute values when that sum is positive.
void normalize_weight(std::vector<double>& v);
double euclidean_dist(const std::vector<double>& a, const std::vector<double>& b);

// Comparators for std::sort.
bool sort_cycle(const std::pair<int, bool>& a, const std::pair<int, bool>& b);
bool sort_vector(const std::filesystem::path& a, const std::filesystem::path& b);

// ---------------------------------------------------------------------------
// Refusals (util/strings.cpp).

// Exit statuses of a run.
constexpr int kStatusCompleted = 0;  // a report, the help or the version text
constexpr int kStatusRefused = 1;    // input refused
constexpr int kStatusUsage = 2;      // a command-line error

// A run that ends without its report. what() is the complete text to print,
// exactly as it must appear (leading and trailing line ends included);
// status() is the exit status; toStandardError() says the text belongs on
// standard error instead of standard output. The library throws it and never
// ends the process itself; only the program's main prints it.
// It is the installed interface's Error: its kind follows from the status
// (0 answered, 1 bad input, 2 bad option) unless given (CannotRead).
class Refusal : public Error {
 public:
  Refusal(int status, const std::string& message, bool toStandardError = false);
  Refusal(ErrorKind kind, int status, const std::string& message, bool toStandardError = false);
  bool toStandardError() const noexcept { return toStandardError_; }

 private:
  bool toStandardError_;
};

// Throws Refusal(status, message), the text meant for standard output.
[[noreturn]] void refuse(int status, const std::string& message);
// Refuses (status 1, ErrorKind::CannotRead) a file or directory that cannot
// be opened or listed.
[[noreturn]] void refuseUnreadable(const std::string& message);
// The same for a text meant for standard error.
[[noreturn]] void refuseOnStandardError(int status, const std::string& message);
// Refuses (status 1) a list of names that holds one twice: "Input error! "
// what " names should be unique!", then the names as the vector printer
// writes them. what is "Subject" or "Variable".
void refuseRepeatedNames(const std::vector<std::string>& names, const char* what);

}  // namespace pairwise
