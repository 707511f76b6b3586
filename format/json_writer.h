// The pieces every JSON document of the views is written with, key after
// key in one pass: strings (names and paths as the files hold them, bytes
// that are not UTF-8 written as U+FFFD so the document stays valid JSON),
// numbers (null where not finite) and objects member by member. Internal to
// output/.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>

namespace pairwise {
namespace json {

using Json = nlohmann::ordered_json;

// The text of j, with bytes that are not UTF-8 replaced.
inline std::string textOf(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

inline void putString(std::ostream& out, const std::string& text) { out << textOf(Json(text)); }

inline void putNumber(std::ostream& out, double x) {
  if (std::isfinite(x))
    out << Json(x).dump();
  else
    out << "null";
}

// An object written member by member: the brace at construction, a comma
// before every member but the first, the closing brace at close().
class ObjectOut {
 public:
  explicit ObjectOut(std::ostream& out) : out_(out) { out_ << '{'; }
  std::ostream& key(const std::string& name) {
    if (!first_) out_ << ',';
    first_ = false;
    putString(out_, name);
    return out_ << ':';
  }
  void close() { out_ << '}'; }
  bool empty() const { return first_; }

 private:
  std::ostream& out_;
  bool first_ = true;
};

// Two numbers as an array: an interval [low, high].
inline void putInterval(std::ostream& out, const std::pair<double, double>& interval) {
  out << '[';
  putNumber(out, interval.first);
  out << ',';
  putNumber(out, interval.second);
  out << ']';
}

// An array of objects, one an item: put(object, item) writes the members of
// each, in the order of items.
template <typename Items, typename Put>
void putObjects(std::ostream& out, const Items& items, Put put) {
  out << '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out << ',';
    first = false;
    ObjectOut object(out);
    put(object, item);
    object.close();
  }
  out << ']';
}

}  // namespace json
}  // namespace pairwise
