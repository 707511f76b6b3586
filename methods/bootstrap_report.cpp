// The text view of the resampled intervals: a table per component after the
// potential method's report.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "methods/bootstrap.h"

namespace pairwise {

namespace {

// NaN becomes "-", so an alternative without percentiles or a standard error still fills its
// columns. Formatting into a stream of its own keeps the precision independent of the state of
// out, and the returned string is padded as one cell by setw.
std::string number(double x) {
  if (std::isnan(x)) return "-";
  std::ostringstream os;
  os << x;  // six significant digits, as the reports print
  return os.str();
}

}  // namespace

// Point estimates come from result and intervals from bootstrap; the two are matched by position
// alone, so bootstrap.alternatives must list the alternatives component by component in the order
// of result.components.
void printBootstrap(std::ostream& out, const PmResult& result, const BootstrapResult& bootstrap) {
  out << "  Bootstrap: " << bootstrap.resamples << " resamples of the comparisons, seed "
      << bootstrap.seed << "; 2.5% and 97.5% percentiles\n";
  out << "  ---------\n";
  std::size_t width = 0;
  for (const BootstrapInterval& a : bootstrap.alternatives) width = std::max(width, a.name.size());
  const int w = static_cast<int>(width);
  // Runs on across components without a reset: after a first component of three alternatives, the
  // second starts at entry 3.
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
    // Potentials 5, 5, 3 get ranks 1, 1, 3: a tie copies the rank before it, and the next lower
    // value counts from its own position.
    for (std::size_t r = 0; r < order.size(); ++r)
      rank[order[r]] = r > 0 && c.potentials[order[r - 1]] == c.potentials[order[r]]
                           ? rank[order[r - 1]]
                           : static_cast<int>(r + 1);
    out << "Comp_" << c.number << ":\n";
    // These widths must match those of the rows below; setw holds for one output only, so each
    // cell sets its own.
    out << "  " << std::setw(w) << "" << std::setw(11) << "weight" << std::setw(11) << "2.5%"
        << std::setw(11) << "97.5%" << std::setw(6) << "rank" << std::setw(6) << "2.5%"
        << std::setw(6) << "97.5%" << std::setw(11) << "potential" << std::setw(11) << "2.5%"
        << std::setw(11) << "97.5%" << std::setw(11) << "std.err."
        << "\n";
    // Ends early if the intervals run out. rank and potentials are read at i unchecked, so
    // potentials must be as long as alternatives.
    for (std::size_t i = 0; i < c.alternatives.size() && at < bootstrap.alternatives.size();
         ++i, ++at) {
      const BootstrapInterval& a = bootstrap.alternatives[at];
      // A component with fewer weights than alternatives shows "-" here.
      const double weight = i < c.weights.size() ? c.weights[i] : std::nan("");
      out << "  " << std::setw(w) << a.name << std::setw(11) << number(weight) << std::setw(11)
          << number(a.weight.first) << std::setw(11) << number(a.weight.second) << std::setw(6)
          << rank[i] << std::setw(6) << number(a.rank.first) << std::setw(6)
          << number(a.rank.second) << std::setw(11) << number(c.potentials[i]) << std::setw(11)
          << number(a.potential.first) << std::setw(11) << number(a.potential.second)
          << std::setw(11) << number(a.standardError) << "\n";
    }
  }
  out << "\n";
}

}  // namespace pairwise
