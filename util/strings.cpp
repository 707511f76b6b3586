// Free string functions: position parsing, character removal, trimming.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "util/util.h"

namespace pairwise {

using detail::operator<<;

// Edits strings in place, parses short numeric forms and builds the exceptions that end a refused
// run. The removers and trimmers change the caller's string, while the parsers and toLower work on
// copies. Malformed text is answered in two ways: splitPosition returns (0, 0), whereas
// string2range throws a Refusal through refuse, as refuseRepeatedNames does for a repeated name.
const double dInf = std::numeric_limits<double>::infinity();

namespace {

// The integer prefix of s as std::stoi reads it (leading blanks skipped);
// false when there is no prefix or it lies outside int.
bool integerPrefix(const std::string& s, int& out) {
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtol does not clear errno on success, so an ERANGE left by an earlier call would pass for an
  // overflow here.
  errno = 0;
  long v = std::strtol(begin, &end, 10);
  // An end still at begin means that no digits were read. ERANGE catches values outside long, the
  // two limits those that fit a wider long but not int.
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::pair<int, int> splitPosition(std::string s) {
  if (s.find('.') == std::string::npos) return {0, 0};
  std::vector<std::string> pieces = halvorekS(s).split('.');
  int first = 0, second = 0;
  // "12a.5b" gives (12, 5), since a numeric prefix is enough, and "1.2.3" gives (1, 2), since
  // later pieces are ignored. "5." yields a single piece, so the size must be tested before
  // pieces[1] is read.
  if (pieces.size() < 2 || !integerPrefix(pieces[0], first) || !integerPrefix(pieces[1], second))
    return {0, 0};
  return {first, second};
}

void remove_char(std::string& s, const unsigned char& c) {
  s.erase(std::remove(s.begin(), s.end(), static_cast<char>(c)), s.end());
}

void remove_chars(std::string& s, std::string& set) {
  for (char c : set) remove_char(s, static_cast<unsigned char>(c));
}

void remove_first_char(std::string& s, char& c) {
  while (!s.empty() && s.front() == c) s.erase(0, 1);
}

void remove_last_char(std::string& s, char& c) {
  while (!s.empty() && s.back() == c) s.pop_back();
}

void remove_first_chars(std::string& s, std::string& set) {
  while (!s.empty() && set.find(s.front()) != std::string::npos) s.erase(0, 1);
}

void remove_last_chars(std::string& s, std::string& set) {
  while (!s.empty() && set.find(s.back()) != std::string::npos) s.pop_back();
}

void remove_space(std::string& s) {
  // The unsigned char parameter keeps bytes above 0x7F from reaching std::isspace as negative
  // values, for which it is undefined.
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
          s.end());
}

void reduce_space(std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\t' || c == '\v' || c == '\n') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;  // leading or repeated
    out += c;
  }
  // Runs are already collapsed, so at most one blank can be left here and one pop_back is enough.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  s = std::move(out);
}

bool testCharInString(std::string s, char c) { return s.find(c) != std::string::npos; }

std::string& ltrim(std::string& s, const std::string& set) {
  s.erase(0, s.find_first_not_of(set));
  return s;
}

std::string& rtrim(std::string& s, const std::string& set) {
  std::size_t p = s.find_last_not_of(set);
  s.erase(p == std::string::npos ? 0 : p + 1);
  return s;
}

std::string& trim(std::string& s, const std::string& set) { return ltrim(rtrim(s, set), set); }

std::pair<double, double> string2range(std::string s) {
  std::size_t count = 0, at = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Letters are no separators, so "0,inf" and "1e3,2e3" reach std::stod whole. Decimal points
    // and signs do count: "0.5,2" has two marks and is refused. For "2-5", at is 1 and the halves
    // are "2" and "5".
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) {
      ++count;
      at = i;
    }
  }
  if (count == 1) {
    try {
      return {std::stod(s.substr(0, at)), std::stod(s.substr(at + 1))};
    } catch (const std::exception&) {
      // falls through to the usage hint
    }
  }
  refuse(kStatusRefused, "  invalid range: " + s + "\n      should be: 2,5 or 2-5\n");
}

std::vector<std::string> getKeyValues(std::multimap<std::string, std::string> m, std::string key) {
  std::vector<std::string> values;
  auto [first, last] = m.equal_range(key);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

namespace {

ErrorKind kindOfStatus(int status) {
  return status == kStatusCompleted ? ErrorKind::Answered
         : status == kStatusUsage   ? ErrorKind::BadOption
                                    : ErrorKind::BadInput;
}

}  // namespace

Refusal::Refusal(int status, const std::string& message, bool toStandardError)
    : Error(kindOfStatus(status), status, message), toStandardError_(toStandardError) {}

Refusal::Refusal(ErrorKind kind, int status, const std::string& message, bool toStandardError)
    : Error(kind, status, message), toStandardError_(toStandardError) {}

void refuseUnreadable(const std::string& message) {
  // The kind is given outright, because kindOfStatus would turn this status into BadInput.
  throw Refusal(ErrorKind::CannotRead, kStatusRefused, message);
}

void refuse(int status, const std::string& message) { throw Refusal(status, message); }

void refuseOnStandardError(int status, const std::string& message) {
  throw Refusal(status, message, true);
}

void refuseRepeatedNames(const std::vector<std::string>& names, const char* what) {
  // The set drops repeats: {"a", "b", "a"} leaves 2 names against 3 and is refused, while an empty
  // list compares 0 with 0 and passes.
  if (vector2set_converter(names).size() < names.size()) {
    std::ostringstream message;
    message << "Input error! " << what << " names should be unique!\n"
            << "  input: " << names;
    refuse(kStatusRefused, message.str());
  }
}

std::string toLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasCsvExtension(const std::filesystem::path& p) {
  return toLower(p.extension().string()) == ".csv";
}

}  // namespace pairwise
