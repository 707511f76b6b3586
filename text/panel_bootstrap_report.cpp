// The text view of a panel's resampled intervals: one table after the
// panel's report, the alternatives best first.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "format/format.h"
#include "panel/panel_bootstrap.h"
#include "text/text.h"

namespace pairwise {

// Prints the panel's point estimates beside their resampled percentiles. Weights come from the
// result, ranks are derived from those weights here, and the intervals come from the bootstrap,
// matched by the alternative's position. The rows are gathered as text first and handed to
// printColumns together.
void printPanelBootstrap(std::ostream& out, const PanelResult& result,
                         const PanelBootstrap& bootstrap) {
  out << "  Bootstrap: " << bootstrap.resamples << " resamples of the " << bootstrap.drawn
      << " members aggregated, seed " << bootstrap.seed << "; 2.5% and 97.5% percentiles\n";
  out << "  ---------\n";
  // Shown only when some resamples failed, since the percentiles then rest on fewer than the count
  // above.
  if (bootstrap.withoutAggregate > 0)
    out << "  " << bootstrap.withoutAggregate << " of the resamples have no aggregate ("
        << result.method << " refuses it); the percentiles are of the others\n";
  const std::vector<double> rank = panelRanks(result.weights);
  std::vector<std::size_t> order(result.alternatives.size());
  std::iota(order.begin(), order.end(), 0);
  // Best first, as a leaderboard reads; alternatives without a rank last.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // A NaN compares false with everything, which would break the ordering std::sort algorithms
    // require. As infinity, unranked alternatives tie at the end, and the stable sort keeps their
    // original order.
    const double ra = std::isnan(rank[a]) ? HUGE_VAL : rank[a];
    const double rb = std::isnan(rank[b]) ? HUGE_VAL : rank[b];
    return ra < rb;
  });
  std::vector<std::vector<std::string>> rows{
      {"", "weight", "2.5%", "97.5%", "rank", "2.5%", "97.5%"}};
  for (std::size_t i : order) {
    // An alternative beyond the stored intervals gets no row.
    if (i >= bootstrap.alternatives.size()) continue;
    const PanelInterval& a = bootstrap.alternatives[i];
    rows.push_back({result.alternatives[i], tableNumber(result.weights[i]),
                    tableNumber(a.weight.first), tableNumber(a.weight.second), tableNumber(rank[i]),
                    tableNumber(a.rank.first), tableNumber(a.rank.second)});
  }
  printColumns(out, rows);
  out << "\n";
}

}  // namespace pairwise
