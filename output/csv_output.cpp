// The CSV view of a result: one row per alternative that has a weight, in row
// order, with its component under the potential methods (RFC 4180 quoting).
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "hierarchy/hierarchy.h"
#include "lists/bootstrap.h"
#include "output/output.h"

namespace pairwise {

// A field quoted, its quotes doubled, when it holds a comma, a quote or a
// line break (or starts or ends with a blank, which readers may trim).
std::string csvField(const std::string& text) {
  const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string::npos ||
                           (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!needsQuotes) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The shortest text that reads back to x, as in the JSON document; an empty
// field for a non-finite number.
std::string csvNumber(double x) {
  return std::isfinite(x) ? nlohmann::json(x).dump() : std::string();
}

void writeWeightsCsv(std::ostream& out, const std::vector<std::string>& alternatives,
                     const std::vector<double>& weights) {
  out << "alternative,weight\r\n";
  for (std::size_t i = 0; i < alternatives.size() && i < weights.size(); ++i)
    out << csvField(alternatives[i]) << ',' << csvNumber(weights[i]) << "\r\n";
}

void writeCompletedCsv(std::ostream& out, const std::vector<std::string>& alternatives,
                       const std::vector<double>& weights,
                       const std::vector<CompletedEntry>& completed, const double* randomIndex) {
  out << "alternative,weight,column,completed" << (randomIndex != nullptr ? ",random_index" : "")
      << "\r\n";
  const std::string threshold = randomIndex != nullptr ? "," + csvNumber(*randomIndex) : "";
  for (std::size_t i = 0; i < alternatives.size() && i < weights.size(); ++i)
    out << csvField(alternatives[i]) << ',' << csvNumber(weights[i]) << ",," << threshold << "\r\n";
  for (const CompletedEntry& e : completed)
    out << csvField(e.row) << ",," << csvField(e.column) << ',' << csvNumber(e.value)
        << (randomIndex != nullptr ? "," : "") << "\r\n";
}

void writePmCsv(std::ostream& out, const PmResult& result, const BootstrapResult* bootstrap) {
  out << "alternative,weight,component";
  if (bootstrap != nullptr)
    out << ",weight_2.5,weight_97.5,rank_2.5,rank_97.5,potential_2.5,potential_97.5,"
           "standard_error";
  out << "\r\n";
  std::map<std::string, const BootstrapInterval*> intervals;
  if (bootstrap != nullptr)
    for (const BootstrapInterval& a : bootstrap->alternatives) intervals[a.name] = &a;
  // Rows by vertex index: the matrix's row order, the group flow's or the
  // list's order of first appearance.
  for (std::size_t i = 0; i < result.alternatives.size(); ++i) {
    if (result.componentOf[i] == 0) continue;  // no weight
    out << csvField(result.alternatives[i]) << ',' << csvNumber(result.weights[i]) << ','
        << result.componentOf[i];
    const auto it = intervals.find(result.alternatives[i]);
    if (it != intervals.end()) {
      const BootstrapInterval& a = *it->second;
      for (double x : {a.weight.first, a.weight.second, a.rank.first, a.rank.second,
                       a.potential.first, a.potential.second, a.standardError})
        out << ',' << csvNumber(x);
    }
    out << "\r\n";
  }
}

void writeHierarchyCsv(std::ostream& out, const HierarchyResult& result) {
  out << "alternative,weight\r\n";
  for (std::size_t i = 0; i < result.alternatives.size(); ++i)
    out << csvField(result.alternatives[i]) << ',' << csvNumber(result.priorities[i]) << "\r\n";
}

}  // namespace pairwise
