// How much a panel agrees: the spread of each pair's judgements, Kendall's
// coefficient of concordance of the members' rankings, and the members
// farthest from the aggregate.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "panel/panel.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

// Two weights of one member closer than this, relative to the larger, are
// a tie: equal judgements reach equal weights along different rounding
// paths, a few units in the last place apart.
constexpr double kTieTolerance = 1e-12;

// The ranks of weights, 1 for the largest, tied weights sharing the mean of
// their ranks; adds sum (t^3 - t) over the groups of t tied weights to ties.
std::vector<double> ranksOf(const std::vector<double>& weights, double& ties) {
  const std::size_t n = weights.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  std::vector<double> ranks(n);
  for (std::size_t first = 0; first < n;) {
    std::size_t last = first + 1;
    const double top = weights[order[first]];
    while (last < n && top - weights[order[last]] <= kTieTolerance * std::fabs(top)) ++last;
    const double t = static_cast<double>(last - first);
    const double rank = static_cast<double>(first + 1 + last) / 2.0;  // mean of first+1 .. last
    for (std::size_t k = first; k < last; ++k) ranks[order[k]] = rank;
    ties += t * t * t - t;
    first = last;
  }
  return ranks;
}

bool weighed(const PanelMember& member) {
  return !member.weights.empty() && std::all_of(member.weights.begin(), member.weights.end(),
                                                [](double w) { return std::isfinite(w); });
}

}  // namespace

PanelAgreement measureAgreement(const Panel& panel, PanelResult& result) {
  PanelAgreement agreement;
  const std::size_t n = panel.alternatives.size(), count = panel.members.size();

  // Per pair: the weighted mean and the weighted (population) variance of
  // the logarithms of the judgements given.
  const std::size_t pairs = panel.pairCount();
  std::vector<double> weightSum(pairs, 0.0), logSum(pairs, 0.0), squareSum(pairs, 0.0);
  std::vector<std::size_t> answered(pairs, 0);
  std::vector<double> memberWeights = panel.memberWeights;
  scaleWeightsByLargest(memberWeights);  // weights of 1e308 would overflow the sums
  for (std::size_t m = 0; m < count; ++m) {
    if (result.members[m].leftOut) continue;
    const double w = memberWeights[m];
    const double* given = panel.judgementsOf(m);
    for (std::size_t p = 0; p < pairs; ++p) {
      if (std::isnan(given[p])) continue;
      const double x = std::log(given[p]);
      weightSum[p] += w;
      logSum[p] += w * x;
      ++answered[p];
    }
  }
  std::vector<double> meanLog(pairs, kUnknown);
  for (std::size_t p = 0; p < pairs; ++p)
    if (answered[p] > 0) meanLog[p] = logSum[p] / weightSum[p];
  // Deviations from the mean in a second pass: the one-pass formula loses
  // every digit when the judgements agree closely.
  for (std::size_t m = 0; m < count; ++m) {
    if (result.members[m].leftOut) continue;
    const double w = memberWeights[m];
    const double* given = panel.judgementsOf(m);
    for (std::size_t p = 0; p < pairs; ++p) {
      if (std::isnan(given[p])) continue;
      const double d = std::log(given[p]) - meanLog[p];
      squareSum[p] += w * d * d;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::size_t p = panel.pairIndex(i, j);
      PairAgreement pair;
      pair.a = i;
      pair.b = j;
      pair.answered = answered[p];
      if (answered[p] > 0) {
        pair.geometricMean = std::exp(meanLog[p]);
        pair.geometricSd = std::exp(std::sqrt(squareSum[p] / weightSum[p]));
      }
      agreement.pairs.push_back(pair);
    }

  // Kendall's W over the kept members with a weight for every alternative:
  // W = 12 S / (m^2 (n^3 - n) - m T), S the squared deviations of the rank
  // sums from their mean m (n + 1) / 2, T the sum of t^3 - t over every
  // member's groups of t ties (Kendall and Babington Smith 1939).
  std::vector<double> rankSum(n, 0.0);
  double ties = 0.0;
  std::size_t raters = 0;
  for (const PanelMember& member : result.members) {
    if (member.leftOut || !weighed(member)) continue;
    const std::vector<double> ranks = ranksOf(member.weights, ties);
    for (std::size_t i = 0; i < n; ++i) rankSum[i] += ranks[i];
    ++raters;
  }
  agreement.rankedMembers = raters;
  if (raters > 1 && n > 1) {
    const double m = static_cast<double>(raters), k = static_cast<double>(n);
    const double mean = m * (k + 1) / 2.0;
    double s = 0.0;
    for (double r : rankSum) s += (r - mean) * (r - mean);
    const double denominator = m * m * (k * k * k - k) - m * ties;
    if (denominator > 0.0) agreement.kendallW = 12.0 * s / denominator;
  }

  // Distances from the aggregate, normalised to sum 1 over the weights it has.
  double total = 0.0;
  for (double w : result.weights)
    if (std::isfinite(w)) total += w;
  std::vector<std::size_t> ranked;
  for (std::size_t m = 0; m < count; ++m) {
    PanelMember& member = result.members[m];
    if (!weighed(member) || !(total > 0.0)) continue;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = member.weights[i] - result.weights[i] / total;
      if (std::isfinite(d)) squares += d * d;
    }
    member.distance = std::sqrt(squares);
    if (!member.leftOut) ranked.push_back(m);
  }
  const std::size_t shown = std::min(kFarthestShown, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(shown),
                    ranked.end(), [&](std::size_t a, std::size_t b) {
                      const double da = result.members[a].distance;
                      const double db = result.members[b].distance;
                      return da != db ? da > db : a < b;
                    });
  ranked.resize(shown);
  agreement.farthest = ranked;
  return agreement;
}

}  // namespace pairwise
