// halvorekS: a string wrapper that counts, splits and parses small forms.
#include <ostream>

#include "util/util.h"

namespace pairwise {

// Holds one text and counts, checks or parses what is in it. Counting, the brace check and
// key/value parsing leave the text as it was, while split empties it and removeChar edits it. Code
// that needs the text afterwards therefore splits a copy, as makearc does.
halvorekS::halvorekS(std::string s) : text(std::move(s)) {}

int halvorekS::countSubstring(const std::string& sub) {
  // An empty sub matches without moving pos forward, so the loop below would not end.
  if (sub.empty()) return 0;
  int count = 0;
  for (std::size_t pos = text.find(sub); pos != std::string::npos;
       pos = text.find(sub, pos + sub.size()))
    ++count;
  return count;
}

std::vector<std::string> halvorekS::split(char c) {
  std::vector<std::string> pieces;
  // Walks an offset instead of erasing from the front, which would make a
  // long line quadratic; the pieces are the same.
  std::size_t start = 0;
  // "a,,b," split at ',' gives "a", "", "b": after the last comma start equals the size and the
  // loop stops.
  while (start < text.size()) {
    std::size_t p = text.find(c, start);
    if (p == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, p - start));
    start = p + 1;
  }
  text.clear();
  return pieces;
}

std::string halvorekS::tostring() { return text; }

void halvorekS::print(std::ostream& out) { out << text << std::endl; }

halvorekS halvorekS::removeChar(char c) {
  remove_char(text, static_cast<unsigned char>(c));
  return *this;
}

void halvorekS::checkParentheses() {
  int open = countSubstring("{");
  int close = countSubstring("}");
  if (open != close) throw " Parentheses '{}' are not balanced";
  if (open == 0 && close == 0) throw " Parentheses '{}' should be present";
}

std::pair<std::string, std::string> halvorekS::keyvalue_pair() {
  std::string key = text;
  // Without a colon, key and value both come from the whole text; with several, only the first one
  // splits.
  std::string value = text;
  std::size_t p = text.find(':');
  if (p != std::string::npos) {
    key = text.substr(0, p);
    value = text.substr(p + 1);
  }
  remove_space(key);
  // Compared after the blanks are gone from key; only this key's value keeps single blanks between
  // its words.
  if (key == "flowname")
    reduce_space(value);
  else
    remove_space(value);
  remove_char(value, '{');
  remove_char(value, '}');
  return {key, value};
}

std::pair<std::pair<std::string, std::string>, double> halvorekS::makearc() {
  std::vector<std::string> parts = halvorekS(text).split(':');
  // Makes parts[1] exist: a missing value becomes "", on which std::stod throws
  // std::invalid_argument.
  parts.resize(2);
  std::vector<std::string> ends = halvorekS(parts[0]).split(',');
  ends.resize(2);
  remove_char(ends[0], '(');
  remove_char(ends[1], ')');
  return {{ends[0], ends[1]}, std::stod(parts[1])};
}

}  // namespace pairwise
