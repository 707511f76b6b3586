// The HTML section of a best-worst result (bestworst/best_worst.h), set at
// the head of the method's page of the judgements' matrix.
#include <cmath>

#include "bestworst/best_worst.h"
#include "format/html_page.h"

namespace pairwise {

void writeBestWorstHtml(std::ostream& out, const BestWorstInput& input,
                        const BestWorstResult& result) {
  const auto& names = input.alternatives;
  const BestWorstLinear& lin = result.linear;
  out << "<h2>Best-worst method</h2>\n<p>Best: "
      << html::escape(names[static_cast<std::size_t>(input.best)])
      << ", worst: " << html::escape(names[static_cast<std::size_t>(input.worst)])
      << ". Weights by Rezaei's linear model (2016); the consistency ratio is Rezaei's (2015), "
         "the non-linear model's &xi;* over CI(a<sub>BW</sub>).</p>\n";
  // Without weights from the linear model there is no chart, but the tables still follow, with a
  // dash in the weight column.
  if (!lin.weights.empty()) {
    std::vector<html::Bar> bars;
    // byWeight yields positions, and name and weight are read through the same position, so they
    // stay paired. The chart is sorted by weight; the table below keeps the input's order.
    for (std::size_t j : html::byWeight(lin.weights)) bars.push_back({names[j], lin.weights[j]});
    html::barChart(out, "bwm-weights", "Best-worst weights, highest first", bars);
  }
  std::vector<std::vector<std::string>> rows;
  // Both judgement lists are read at each position j and need at least as many entries as there
  // are names.
  for (std::size_t j = 0; j < names.size(); ++j)
    rows.push_back({html::escape(names[j]), html::number(input.bestToOthers[j]),
                    html::number(input.othersToWorst[j]),
                    lin.weights.empty() ? "&ndash;" : html::number(lin.weights[j])});
  html::table(out, "The judgements and the weights",
              {"alternative", "best over it", "it over the worst", "weight"}, rows, "tnnn");
  // A termination other than these two is reported as "no optimum".
  const char* ended = lin.termination == BestWorstTermination::Optimal ? "optimal"
                      : lin.termination == BestWorstTermination::Consistent
                          ? "consistent judgements"
                          : "no optimum";
  // A NaN ratio is the case without a ratio and is put in words. The other measures go through
  // html::number as they are.
  std::vector<std::vector<std::string>> measures = {
      {"simplex", std::string(ended) + " after " + std::to_string(lin.pivots) + " pivots"},
      {"&xi; (linear)", html::number(lin.xi)},
      {"&xi;* (non-linear)", html::number(result.xiNonLinear)},
      {"CI(a<sub>BW</sub>)", html::number(result.consistencyIndex)},
      {"CR", std::isnan(result.consistencyRatio) ? "none (CI is 0)"
                                                 : html::number(result.consistencyRatio)}};
  html::table(out, "The best-worst consistency", {"measure", "value"}, measures, "tt");
}

}  // namespace pairwise
