// How sure a panel's aggregate is: the members who were aggregated drawn
// with replacement, as many as they are, and each resample aggregated as the
// panel was. A member drawn k times counts k times, with its own member
// weight each time; members left out as inconsistent are never drawn. A
// resample whose aggregate the method refuses (a pair that none of its
// members answered can leave the aggregate matrix unlinked) has no weights
// and is counted apart.
#include "panel/panel_bootstrap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

#include "lists/bootstrap.h"

namespace pairwise {

namespace {

// Two weights closer than this, relative to the larger, share a rank: the
// same judgements reach the same weights along different rounding paths.
constexpr double kTieTolerance = 1e-12;

// One resample's panel and its members' results, reused from resample to
// resample of one thread.
struct Resample {
  Panel panel;
  PanelResult result;
};

}  // namespace

std::vector<double> panelRanks(const std::vector<double>& weights) {
  const std::size_t n = weights.size();
  std::vector<double> rank(n, kUnknown);
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i)
    if (std::isfinite(weights[i])) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  for (std::size_t r = 0; r < order.size(); ++r) {
    const std::size_t i = order[r];
    const bool tied = r > 0 && weights[order[r - 1]] - weights[i] <=
                                   kTieTolerance * std::fabs(weights[order[r - 1]]);
    rank[i] = tied ? rank[order[r - 1]] : static_cast<double>(r + 1);
  }
  return rank;
}

PanelBootstrap bootstrapPanel(const Panel& panel, const PanelResult& result,
                              const MethodDescriptor& method, int resamples, std::uint64_t seed,
                              const Progress& progress, unsigned threads) {
  PanelBootstrap out;
  out.resamples = resamples;
  out.seed = seed;
  std::vector<std::size_t> kept;
  for (std::size_t m = 0; m < result.members.size(); ++m)
    if (!result.members[m].leftOut) kept.push_back(m);
  const std::size_t k = kept.size(), n = panel.alternatives.size(), pairs = panel.pairCount();
  out.drawn = k;
  // The weights at [0, n), the ranks at [n, 2 n): only their tails are
  // kept.
  TailQuantiles tails(2 * n, resamples);
  std::mutex tailsLock;
  std::atomic<int> withoutAggregate{0};

  // Resample s draws from its own generator, seeded from the seed and s, so
  // the bytes do not depend on how the resamples are shared out.
  auto resample = [&](int s, Resample& sample) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(s)};
    std::mt19937_64 rng(sequence);
    Panel& p = sample.panel;
    PanelResult& r = sample.result;
    for (std::size_t d = 0; d < k; ++d) {
      const std::size_t m = kept[static_cast<std::size_t>(rng() % k)];
      p.members[d] = panel.members[m];
      p.memberWeights[d] = panel.memberWeights[m];
      std::copy_n(panel.judgementsOf(m), pairs,
                  p.judgements.begin() + static_cast<std::ptrdiff_t>(d * pairs));
      r.members[d] = result.members[m];
    }
    try {
      aggregatePanel(p, r, method, Progress());
    } catch (const Refusal&) {
      ++withoutAggregate;  // no aggregate: no values
      return;
    }
    const std::vector<double> ranks = panelRanks(r.weights);
    const std::lock_guard<std::mutex> lock(tailsLock);
    for (std::size_t i = 0; i < n && i < r.weights.size(); ++i) {
      tails.add(i, r.weights[i]);
      tails.add(n + i, ranks[i]);
    }
  };

  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  // The calling thread reports the progress between its resamples.
  auto work = [&](bool report) {
    try {
      Resample sample;
      sample.panel.table = panel.table;
      sample.panel.alternatives = panel.alternatives;
      sample.panel.members.resize(k);
      sample.panel.memberWeights.resize(k);
      sample.panel.judgements.resize(k * pairs);
      sample.result.method = result.method;
      sample.result.groupMethod = result.groupMethod;
      sample.result.aggregation = result.aggregation;
      sample.result.table = result.table;
      sample.result.alternatives = result.alternatives;
      sample.result.members.resize(k);
      for (int s = next++; s < resamples; s = next++) {
        if (report)
          progress.report("bootstrap resamples", static_cast<std::uint64_t>(done.load()),
                          static_cast<std::uint64_t>(resamples));
        resample(s, sample);
        ++done;
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
      next = resamples;  // the other threads stop at their next resample
    }
  };
  onThreads(threads, work);
  progress.finished();
  if (failure) std::rethrow_exception(failure);

  out.withoutAggregate = withoutAggregate.load();
  out.alternatives.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.alternatives[i].weight = {tails.quantile(i, 0.025), tails.quantile(i, 0.975)};
    out.alternatives[i].rank = {tails.quantile(n + i, 0.025), tails.quantile(n + i, 0.975)};
  }
  return out;
}

}  // namespace pairwise
