// The JSON and CSV views of a best-worst result (bestworst/best_worst.h).
#include <limits>

#include "bestworst/best_worst.h"
#include "format/json_writer.h"
#include "output/output.h"

namespace pairwise {

namespace {

// Turns a finished best-worst result into text on the caller's stream, as one JSON object or as
// CSV rows. Both writers walk the input's alternatives and take the weight at the same index of
// the linear result, so the two must share one order. terminationName serves the JSON writer
// alone; the CSV carries neither the termination nor the pivot count.
const char* terminationName(BestWorstTermination t) {
  switch (t) {
    case BestWorstTermination::Optimal:
      return "optimal";
    case BestWorstTermination::Consistent:
      return "consistent";
    case BestWorstTermination::PivotLimit:
      return "pivot_limit";
  }
  // Reached only by a value that no case names; the field then holds an empty string.
  return "";
}

}  // namespace

void writeBestWorstJson(std::ostream& out, const BestWorstInput& input,
                        const BestWorstResult& result) {
  const auto& names = input.alternatives;
  json::ObjectOut doc(out);
  json::putString(doc.key("model"), "linear");
  json::putString(doc.key("best"), names[static_cast<std::size_t>(input.best)]);
  json::putString(doc.key("worst"), names[static_cast<std::size_t>(input.worst)]);
  doc.key("weights");
  json::ObjectOut weights(out);
  // Without weights each alternative keeps its key and a NaN is passed as its number, so the set
  // of keys stays the same.
  for (std::size_t j = 0; j < names.size(); ++j)
    json::putNumber(weights.key(names[j]), result.linear.weights.empty()
                                               ? std::numeric_limits<double>::quiet_NaN()
                                               : result.linear.weights[j]);
  weights.close();
  json::putString(doc.key("termination"), terminationName(result.linear.termination));
  doc.key("pivots") << result.linear.pivots;
  doc.key("unique") << (result.linear.unique ? "true" : "false");
  json::putNumber(doc.key("xi"), result.linear.xi);
  json::putNumber(doc.key("xi_nonlinear"), result.xiNonLinear);
  json::putNumber(doc.key("consistency_index"), result.consistencyIndex);
  json::putNumber(doc.key("CR"), result.consistencyRatio);
  doc.key("above_a_BW") << (result.aboveBestWorst ? "true" : "false");
  doc.close();
}

void writeBestWorstCsv(std::ostream& out, const BestWorstInput& input,
                       const BestWorstResult& result) {
  const auto& names = input.alternatives;
  out << "alternative,bwm_weight\r\n";
  for (std::size_t j = 0; j < names.size(); ++j)
    out << csvField(names[j]) << ","
        << (result.linear.weights.empty() ? std::string() : csvNumber(result.linear.weights[j]))
        << "\r\n";
  // The measures reuse the two columns, label first, and follow the last alternative without a
  // header of their own.
  out << "xi," << csvNumber(result.linear.xi) << "\r\n";
  out << "xi_nonlinear," << csvNumber(result.xiNonLinear) << "\r\n";
  out << "consistency_index," << csvNumber(result.consistencyIndex) << "\r\n";
  out << "CR," << csvNumber(result.consistencyRatio) << "\r\n";
}

}  // namespace pairwise
