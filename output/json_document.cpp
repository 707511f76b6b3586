// The pieces the JSON documents share (output/json_document.h).
#include "output/json_document.h"

#include <cmath>

namespace pairwise {
namespace jsondoc {

using json::Json;
using json::ObjectOut;
using json::putNumber;
using json::putString;

// Writes the fragments that the JSON documents have in common, straight to the stream and in call
// order. A document begins with openDocument(), takes further keys from its caller through the
// returned object, and ends with closePlainDocument() or the caller's own close. Here, infinities
// and NaN become null, since JSON has no numbers for them.
Json numberOrNull(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

void putNames(std::ostream& out, const std::vector<std::string>& names) {
  out << '[';
  // The comma goes before each name but the first, so an empty list gives "[]".
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out << ',';
    putString(out, names[i]);
  }
  out << ']';
}

void putAllWeights(std::ostream& out, const std::vector<std::string>& names,
                   const std::vector<double>& weights) {
  // The predicate accepts every row; putWeights() stops at the shorter of the two lists.
  putWeights(out, names, weights, [](std::size_t) { return true; });
}

void putCompleted(std::ostream& out, const std::vector<CompletedEntry>& entries) {
  json::putObjects(out, entries, [&](ObjectOut& entry, const auto& element) {
    putString(entry.key("row"), element.row);
    putString(entry.key("column"), element.column);
    putNumber(entry.key("value"), element.value);
  });
}

ObjectOut openDocument(std::ostream& out, const std::string& method, const std::string& table,
                       const std::string& file, const std::vector<std::string>& alternatives) {
  ObjectOut doc(out);
  putString(doc.key("method"), method);
  putString(doc.key("table"), table);
  putString(doc.key("file"), file);
  putNames(doc.key("alternatives"), alternatives);
  // The object is returned still open, and the caller must close it after its last key.
  return doc;
}

void closePlainDocument(std::ostream& out, ObjectOut& doc) {
  doc.close();
  out << '\n';
}

}  // namespace jsondoc
}  // namespace pairwise
