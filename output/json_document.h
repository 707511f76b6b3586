// The pieces the JSON documents share: the keys every document starts with,
// lists of names, weights by name and completed entries. Internal to output/.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "format/json_writer.h"
#include "pairwise/results.h"

namespace pairwise {
namespace jsondoc {

json::Json numberOrNull(double x);
void putNames(std::ostream& out, const std::vector<std::string>& names);
// {name: weight} for the alternatives i where has(i), in row order.
template <typename Has>
void putWeights(std::ostream& out, const std::vector<std::string>& names,
                const std::vector<double>& weights, Has has) {
  json::ObjectOut object(out);
  for (std::size_t i = 0; i < names.size() && i < weights.size(); ++i)
    if (has(i)) json::putNumber(object.key(names[i]), weights[i]);
  object.close();
}
void putAllWeights(std::ostream& out, const std::vector<std::string>& names,
                   const std::vector<double>& weights);
// [{"row", "column", "value"}] of the entries a completion filled in.
void putCompleted(std::ostream& out, const std::vector<CompletedEntry>& entries);
// The keys every document starts with.
json::ObjectOut openDocument(std::ostream& out, const std::string& method, const std::string& table,
                             const std::string& file, const std::vector<std::string>& alternatives);
// A document without tests: its closing brace and a line end.
void closePlainDocument(std::ostream& out, json::ObjectOut& doc);

}  // namespace jsondoc
}  // namespace pairwise
