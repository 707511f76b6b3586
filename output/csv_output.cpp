// The CSV view of a run: one row per alternative that has a weight, in row
// order, with its component under the potential methods (RFC 4180 quoting).
#include <cmath>
#include <nlohmann/json.hpp>

#include "output/output.h"

namespace pairwise {

namespace {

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

}  // namespace

bool parseOutputFormat(const std::string& word, OutputFormat& format) {
  static const struct {
    const char* word;
    OutputFormat format;
  } kFormats[] = {
      {"text", OutputFormat::Text}, {"json", OutputFormat::Json}, {"csv", OutputFormat::Csv}};
  for (const auto& row : kFormats)
    if (word == row.word) {
      format = row.format;
      return true;
    }
  return false;
}

void writeCsv(std::ostream& out, const Rmatrix& m, const RunDescription& run) {
  const bool potential = run.method == "PM" || run.method == "gPM";
  if (potential && m.solvedFlow) {
    writePairsCsv(out, *m.solvedFlow);
    return;
  }
  out << (potential ? "alternative,weight,component\r\n" : "alternative,weight\r\n");
  for (const auto& [row, w] : m.matrixWeight) {
    if (row < 0 || static_cast<std::size_t>(row) >= m.subjects.size()) continue;
    out << csvField(m.subjects[static_cast<std::size_t>(row)]) << ',' << csvNumber(w) << "\r\n";
  }
}

void writePairsCsv(std::ostream& out, const Flow& flow) {
  out << "alternative,weight,component\r\n";
  // Rows by vertex index: the matrix's row order, the group flow's or the
  // list's order of first appearance.
  std::map<int, int> componentOf;
  for (const auto& [c, weights] : flow.componentWeight)
    for (const auto& entry : weights) componentOf[flow.vertexIdx.at(entry.first)] = c;
  for (const auto& [index, w] : flow.weight) {
    const auto name = flow.vertexName.find(index);
    if (name == flow.vertexName.end()) continue;
    const auto c = componentOf.find(index);
    out << csvField(name->second) << ',' << csvNumber(w) << ','
        << (c == componentOf.end() ? std::string() : std::to_string(c->second)) << "\r\n";
  }
}

void writeHierarchyCsv(std::ostream& out, const HierarchyResult& result) {
  out << "alternative,weight\r\n";
  for (std::size_t i = 0; i < result.alternatives.size(); ++i)
    out << csvField(result.alternatives[i]) << ',' << csvNumber(result.priorities[i]) << "\r\n";
}

}  // namespace pairwise
