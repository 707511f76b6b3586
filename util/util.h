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
#include "util/fields.h"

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
// Constants, each to the 16 significant digits that make the double nearest
// to it.
constexpr double kPi = 3.141592653589793;
// The natural base: potentials are natural logarithms of ratios.
constexpr double kNaturalBase = 2.718281828459045;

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
