// The text view of a panel's resampled intervals: one table after the
// panel's report, the alternatives best first.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "methods/panel_bootstrap.h"

namespace pairwise {

namespace {

std::string number(double x) {
  if (std::isnan(x)) return "-";
  std::ostringstream os;
  os << x;  // six significant digits, as the reports print
  return os.str();
}

}  // namespace

void printPanelBootstrap(std::ostream& out, const PanelResult& result,
                         const PanelBootstrap& bootstrap) {
  out << "  Bootstrap: " << bootstrap.resamples << " resamples of the " << bootstrap.drawn
      << " members aggregated, seed " << bootstrap.seed << "; 2.5% and 97.5% percentiles\n";
  out << "  ---------\n";
  if (bootstrap.withoutAggregate > 0)
    out << "  " << bootstrap.withoutAggregate << " of the resamples have no aggregate ("
        << result.method << " refuses it); the percentiles are of the others\n";
  const std::vector<double> rank = panelRanks(result.weights);
  std::vector<std::size_t> order(result.alternatives.size());
  std::iota(order.begin(), order.end(), 0);
  // Best first, as a leaderboard reads; alternatives without a rank last.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double ra = std::isnan(rank[a]) ? HUGE_VAL : rank[a];
    const double rb = std::isnan(rank[b]) ? HUGE_VAL : rank[b];
    return ra < rb;
  });
  // Rows of cells, every column as wide as its widest cell and two blanks
  // apart: names left, numbers right.
  std::vector<std::vector<std::string>> rows{
      {"", "weight", "2.5%", "97.5%", "rank", "2.5%", "97.5%"}};
  for (std::size_t i : order) {
    if (i >= bootstrap.alternatives.size()) continue;
    const PanelInterval& a = bootstrap.alternatives[i];
    rows.push_back({result.alternatives[i], number(result.weights[i]), number(a.weight.first),
                    number(a.weight.second), number(rank[i]), number(a.rank.first),
                    number(a.rank.second)});
  }
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t k = 0; k < row.size(); ++k) width[k] = std::max(width[k], row[k].size());
  for (const auto& row : rows) {
    out << "  " << std::left << std::setw(static_cast<int>(width[0])) << row[0] << std::right;
    for (std::size_t k = 1; k < row.size(); ++k)
      out << "  " << std::setw(static_cast<int>(width[k])) << row[k];
    out << "\n";
  }
  out << "\n";
}

}  // namespace pairwise
