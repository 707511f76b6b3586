// The text view of the resampled intervals: a table per component after the
// potential method's report, best first.
#include <algorithm>
#include <cmath>
#include <map>

#include "format/format.h"
#include "lists/bootstrap.h"
#include "text/text.h"

namespace pairwise {

void printBootstrap(std::ostream& out, const PmResult& result, const BootstrapResult& bootstrap) {
  out << "  Bootstrap: " << bootstrap.resamples << " resamples of the comparisons, seed "
      << bootstrap.seed << "; 2.5% and 97.5% percentiles\n";
  out << "  ---------\n";
  if (bootstrap.unsolved > 0)
    out << "  " << bootstrap.unsolved
        << " solves of a component did not converge; those resamples give it no values\n";
  std::size_t at = 0;
  for (const PmComponent& c : result.components) {
    // The rank of each alternative in the full solution: 1 for the highest
    // potential, equal potentials sharing the better rank.
    std::vector<std::size_t> order(c.potentials.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return c.potentials[a] > c.potentials[b];
    });
    std::vector<int> rank(order.size());
    for (std::size_t r = 0; r < order.size(); ++r)
      rank[order[r]] = r > 0 && c.potentials[order[r - 1]] == c.potentials[order[r]]
                           ? rank[order[r - 1]]
                           : static_cast<int>(r + 1);
    out << "Comp_" << c.number << ":\n";
    std::vector<std::vector<std::string>> rows{{"", "weight", "2.5%", "97.5%", "rank", "2.5%",
                                                "97.5%", "potential", "2.5%", "97.5%", "std.err."}};
    // Best first, as a leaderboard reads.
    const std::size_t base = at;
    at += c.alternatives.size();
    for (std::size_t i : order) {
      if (base + i >= bootstrap.alternatives.size()) continue;
      const BootstrapInterval& a = bootstrap.alternatives[base + i];
      const double weight = i < c.weights.size() ? c.weights[i] : std::nan("");
      rows.push_back({a.name, tableNumber(weight), tableNumber(a.weight.first),
                      tableNumber(a.weight.second), std::to_string(rank[i]),
                      tableNumber(a.rank.first), tableNumber(a.rank.second),
                      tableNumber(c.potentials[i]), tableNumber(a.potential.first),
                      tableNumber(a.potential.second), tableNumber(a.standardError)});
    }
    printColumns(out, rows);
  }
  out << "\n";
}

}  // namespace pairwise
