// Resampled intervals of a Bradley-Terry fit: the fitted outcomes drawn with
// replacement, as many as there are, by a multinomial draw over the pairs'
// tallies (a binomial draw per tally, which is the same distribution as
// drawing outcome by outcome, in time linear in the pairs); every resample
// fitted by Newton's method from the full fit, on the threads asked for.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "lists/bootstrap.h"
#include "outcomes/bt_groups.h"
#include "outcomes/bt_model.h"
#include "util/util.h"

namespace pairwise {

namespace {

// Resampled values held at most: resamples times fitted alternatives, three
// numbers each (some 480 MB).
constexpr double kMostValues = 2e7;

// A resample's fit stops at a largest relative gradient of 1e-8: its
// log-strengths are then good to some eight digits, far more than the
// percentiles' own resampling error, at a Newton step less.
constexpr double kResampleTolerance = 1e-8;

// The resample's own generator: the same seed gives the same resample on
// whichever thread it runs.
std::mt19937_64 generatorOf(std::uint64_t seed, int resample) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                    static_cast<std::uint32_t>(resample)};
  return std::mt19937_64(seq);
}

// A binomial draw of n trials of chance p. For a mean below kInversionMean
// by inversion (the probabilities from P(0) = (1 - p)^n by their
// recurrence, one uniform number, about as many steps as the mean): the
// tallies of a resample are mostly of this kind, and the general method
// spends more on its set-up for every new p. Otherwise the library's.
constexpr double kInversionMean = 40.0;

long long binomialDraw(long long n, double p, std::mt19937_64& generator) {
  if (p < 0.5 && static_cast<double>(n) * p < kInversionMean) {
    const double ratio = p / (1.0 - p);
    double chance = std::exp(static_cast<double>(n) * std::log1p(-p));
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    long long x = 0;
    while (u > chance && x < n) {
      u -= chance;
      chance *= ratio * static_cast<double>(n - x) / static_cast<double>(x + 1);
      ++x;
    }
    return x;
  }
  return std::binomial_distribution<long long>(n, p)(generator);
}

// Whether every group stays strongly connected in the resampled pairs, the
// estimate's condition (outcomes/bt_groups.cpp).
bool groupsHold(const bt::Problem& problem, const std::vector<bt::Pair>& pairs) {
  std::vector<PairTally> tallies;
  tallies.reserve(pairs.size());
  for (const bt::Pair& p : pairs) tallies.push_back({p.a, p.b, p.winsA, p.winsB, p.draws});
  const WinGroups groups = winGroups(tallies, problem.alternative.size());
  for (std::size_t g = 0; g + 1 < problem.groupStarts.size(); ++g) {
    const int first = groups.group[static_cast<std::size_t>(problem.groupStarts[g])];
    if (first < 0) return false;
    if (static_cast<int>(groups.members[static_cast<std::size_t>(first)].size()) !=
        problem.groupStarts[g + 1] - problem.groupStarts[g])
      return false;
  }
  return true;
}

}  // namespace

BtBootstrap bootstrapOutcomes(const OutcomeTable& table, const BtFit& fit, const BtOptions& options,
                              int resamples, std::uint64_t seed, const Progress& progress) {
  if (!table.wholeCounts)
    refuse(kStatusRefused,
           "Input error! --bootstrap draws outcomes: every count and tally must be a whole "
           "number\n");
  std::vector<std::vector<int>> members(fit.groups.size());
  for (std::size_t v = 0; v < fit.group.size(); ++v)
    if (fit.group[v] >= 0)
      members[static_cast<std::size_t>(fit.group[v])].push_back(static_cast<int>(v));
  const bt::Problem problem = bt::problemOf(table, members, fit.orderEffect);
  const std::size_t m = problem.alternative.size();
  if (static_cast<double>(m) * resamples > kMostValues)
    refuse(kStatusRefused, "Input error! --bootstrap: " + std::to_string(resamples) +
                               " resamples of " + std::to_string(m) +
                               " alternatives are more values than the intervals can hold\n");
  std::vector<double> start(static_cast<std::size_t>(problem.layout.size()), 0.0);
  for (std::size_t i = 0; i < m; ++i)
    start[i] = fit.theta[static_cast<std::size_t>(problem.alternative[i])];
  if (problem.layout.tau >= 0)
    start[static_cast<std::size_t>(problem.layout.tau)] = std::log(fit.nu);
  if (problem.layout.eta >= 0) start[static_cast<std::size_t>(problem.layout.eta)] = fit.eta;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t count = static_cast<std::size_t>(resamples);
  std::vector<double> theta(count * m, nan), weight(count * m, nan), rank(count * m, nan);
  std::vector<double> nu(count, nan), eta(count, nan);
  std::vector<char> failed(count, 0);
  const double total = problem.outcomes;
  std::atomic<int> next{0};
  onThreads(options.threads, [&](bool reporter) {
    std::vector<bt::Pair> pairs;
    for (int r; (r = next.fetch_add(1)) < resamples;) {
      if (reporter)
        progress.report("resamples", static_cast<std::uint64_t>(r),
                        static_cast<std::uint64_t>(resamples));
      std::mt19937_64 generator = generatorOf(seed, r);
      pairs.clear();
      auto left = static_cast<long long>(std::llround(total));
      double weightLeft = total;
      auto draw = [&](double tally) {
        if (left <= 0 || tally <= 0.0) return 0.0;
        const double p = std::min(1.0, tally / weightLeft);
        weightLeft -= tally;
        const long long got = p >= 1.0 ? left : binomialDraw(left, p, generator);
        left -= got;
        return static_cast<double>(got);
      };
      double draws = 0.0, decisive = 0.0;
      for (const bt::Pair& p : problem.pairs) {
        const bt::Pair q{p.a, p.b, draw(p.winsA), draw(p.winsB), draw(p.draws)};
        draws += q.draws;
        decisive += q.winsA + q.winsB;
        if (q.winsA + q.winsB + q.draws > 0.0) pairs.push_back(q);
      }
      const std::size_t at = static_cast<std::size_t>(r);
      if (decisive == 0.0 || (problem.layout.tau >= 0 && draws == 0.0) ||
          !groupsHold(problem, pairs)) {
        failed[at] = 1;
        continue;
      }
      std::vector<double> x = start;
      const BtSolveReport solved =
          bt::newton(pairs, problem.layout, problem.groupStarts, problem.scale,
                     std::max(options.tolerance, kResampleTolerance), options.maxIterations, x);
      if (!solved.converged) {
        failed[at] = 1;
        continue;
      }
      for (std::size_t g = 0; g + 1 < problem.groupStarts.size(); ++g) {
        const auto b = static_cast<std::size_t>(problem.groupStarts[g]);
        const auto e = static_cast<std::size_t>(problem.groupStarts[g + 1]);
        double sum = 0.0;
        for (std::size_t i = b; i < e; ++i) sum += std::exp(x[i]);
        std::vector<std::size_t> order(e - b);
        for (std::size_t i = b; i < e; ++i) order[i - b] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t u, std::size_t v) { return x[u] > x[v]; });
        for (std::size_t k = 0; k < order.size(); ++k)
          rank[at * m + order[k]] = static_cast<double>(k + 1);
        for (std::size_t i = b; i < e; ++i) {
          theta[at * m + i] = x[i];
          weight[at * m + i] = std::exp(x[i]) / sum;
        }
      }
      if (problem.layout.tau >= 0)
        nu[at] = std::exp(x[static_cast<std::size_t>(problem.layout.tau)]);
      if (problem.layout.eta >= 0) eta[at] = x[static_cast<std::size_t>(problem.layout.eta)];
    }
  });
  progress.finished();
  BtBootstrap out;
  out.resamples = resamples;
  out.seed = seed;
  out.failed = static_cast<int>(std::count(failed.begin(), failed.end(), 1));
  out.alternatives.assign(fit.names.size(), BtInterval{{nan, nan}, {nan, nan}, {nan, nan}});
  auto interval = [&](const std::vector<double>& values, std::size_t i, std::size_t stride) {
    std::vector<double> column(count);
    for (std::size_t r = 0; r < count; ++r) column[r] = values[r * stride + i];
    return std::make_pair(quantile(column, 0.025), quantile(column, 0.975));
  };
  for (std::size_t i = 0; i < m; ++i) {
    BtInterval& a = out.alternatives[static_cast<std::size_t>(problem.alternative[i])];
    a.theta = interval(theta, i, m);
    a.weight = interval(weight, i, m);
    a.rank = interval(rank, i, m);
  }
  out.nu = interval(nu, 0, 1);
  out.eta = interval(eta, 0, 1);
  return out;
}

}  // namespace pairwise
