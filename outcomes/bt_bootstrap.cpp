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

// Per fitted alternative, the fitted pairs it takes part in (compressed
// rows by position): the pair, the other end and whether the alternative is
// the pair's first.
struct PairsOf {
  struct Entry {
    int pair, other;
    bool first;
  };
  std::vector<int> start;
  std::vector<Entry> entry;
};

PairsOf pairsOf(const bt::Problem& problem) {
  PairsOf out;
  out.start.assign(problem.alternative.size() + 1, 0);
  for (const bt::Pair& p : problem.pairs) {
    ++out.start[static_cast<std::size_t>(p.a) + 1];
    ++out.start[static_cast<std::size_t>(p.b) + 1];
  }
  for (std::size_t v = 0; v + 1 < out.start.size(); ++v) out.start[v + 1] += out.start[v];
  out.entry.resize(static_cast<std::size_t>(out.start.back()));
  std::vector<int> next(out.start.begin(), out.start.end() - 1);
  for (std::size_t k = 0; k < problem.pairs.size(); ++k) {
    const bt::Pair& p = problem.pairs[k];
    const int pair = static_cast<int>(k);
    out.entry[static_cast<std::size_t>(next[static_cast<std::size_t>(p.a)]++)] = {pair, p.b, true};
    out.entry[static_cast<std::size_t>(next[static_cast<std::size_t>(p.b)]++)] = {pair, p.a, false};
  }
  return out;
}

// The win graph's arcs of a resampled pair (loser to winner, both ways for
// a draw): kToFirst from the second to the first, kToSecond the other way.
constexpr unsigned char kToFirst = 1, kToSecond = 2;

unsigned char arcsOf(const bt::Pair& q) {
  return static_cast<unsigned char>((q.winsA > 0.0 || q.draws > 0.0 ? kToFirst : 0) |
                                    (q.winsB > 0.0 || q.draws > 0.0 ? kToSecond : 0));
}

// Whether every group stays strongly connected in the resample (arcs, one
// per fitted pair), the estimate's condition (outcomes/bt_groups.cpp): from
// the group's first alternative every other is reached along the arcs, and
// against them.
bool groupsHold(const bt::Problem& problem, const PairsOf& pairsOf,
                const std::vector<unsigned char>& arcs, std::vector<char>& seen,
                std::vector<int>& stack) {
  seen.assign(problem.alternative.size(), 0);
  for (std::size_t g = 0; g + 1 < problem.groupStarts.size(); ++g) {
    const int first = problem.groupStarts[g];
    const int size = problem.groupStarts[g + 1] - first;
    for (const bool forward : {true, false}) {
      const char mark = forward ? 1 : 2;
      seen[static_cast<std::size_t>(first)] = mark;
      stack.assign(1, first);
      int reached = 1;
      while (!stack.empty()) {
        const auto v = static_cast<std::size_t>(stack.back());
        stack.pop_back();
        for (int at = pairsOf.start[v]; at < pairsOf.start[v + 1]; ++at) {
          const PairsOf::Entry& e = pairsOf.entry[static_cast<std::size_t>(at)];
          // Along the arcs from v, or against them into v.
          const unsigned char wanted = e.first == forward ? kToSecond : kToFirst;
          const auto w = static_cast<std::size_t>(e.other);
          if ((arcs[static_cast<std::size_t>(e.pair)] & wanted) == 0 || seen[w] == mark) continue;
          seen[w] = mark;
          stack.push_back(e.other);
          ++reached;
        }
      }
      if (reached != size) return false;
    }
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
  const PairsOf adjacent = pairsOf(problem);
  // Every resample starts from the full fit, where the pairs' terms are the
  // same whatever their tallies.
  const bt::PairTerms startTerms = bt::pairTermsOf(problem.pairs, problem.layout, start);
  std::atomic<int> next{0};
  onThreads(options.threads, [&](bool reporter) {
    std::vector<bt::Pair> pairs;
    std::vector<unsigned char> arcs(problem.pairs.size());
    std::vector<char> seen;
    std::vector<int> stack, source;
    std::vector<double> gradient;
    std::vector<bt::Curvature> curvature;
    for (int r; (r = next.fetch_add(1)) < resamples;) {
      if (reporter)
        progress.report("resamples", static_cast<std::uint64_t>(r),
                        static_cast<std::uint64_t>(resamples));
      std::mt19937_64 generator = generatorOf(seed, r);
      pairs.clear();
      source.clear();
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
      for (std::size_t k = 0; k < problem.pairs.size(); ++k) {
        const bt::Pair& p = problem.pairs[k];
        const bt::Pair q{p.a, p.b, draw(p.winsA), draw(p.winsB), draw(p.draws)};
        draws += q.draws;
        decisive += q.winsA + q.winsB;
        arcs[k] = arcsOf(q);
        if (q.winsA + q.winsB + q.draws > 0.0) {
          pairs.push_back(q);
          source.push_back(static_cast<int>(k));
        }
      }
      const std::size_t at = static_cast<std::size_t>(r);
      if (decisive == 0.0 || (problem.layout.tau >= 0 && draws == 0.0) ||
          !groupsHold(problem, adjacent, arcs, seen, stack)) {
        failed[at] = 1;
        continue;
      }
      std::vector<double> x = start;
      const double value =
          bt::evaluate(pairs, problem.layout, startTerms, source, gradient, curvature);
      const BtSolveReport solved =
          bt::newton(pairs, problem.layout, problem.groupStarts, problem.scale,
                     std::max(options.tolerance, kResampleTolerance), options.maxIterations, x,
                     value, gradient, curvature);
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
