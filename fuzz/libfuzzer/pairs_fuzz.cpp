// The comparison-list reader and the potential method, as `--pairs -m PM -t`
// runs them. The first byte is the separator, the rest the list. Accepted
// lists must give potentials that solve the least-squares problem (at every
// alternative the residuals of its comparisons cancel) and per component
// weights that are positive and sum to 1; the COP test under a limit must
// deliver the first findings of the whole list and count the rest exactly.
// A fourth cell weighs its line in the least squares. Small lists are also
// resampled: the same seed gives the same intervals, every interval is
// ordered, and ranks and weights stay in their ranges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "consistency/consistency.h"
#include "fuzz/libfuzzer/harness.h"
#include "graph/graph.h"
#include "lists/bootstrap.h"
#include "lists/lists.h"
#include "methods/methods.h"

namespace {

// The normal equations of min sum_e w_e (p[head] - p[tail] - flow_e)^2: at
// every node the weighted residuals of the edges into it and out of it
// cancel. The tolerance scales with the sizes that the solve rounds.
void requireLeastSquares(Flow& flow) {
  const int edges = static_cast<int>(flow.getEnum());
  std::map<int, double> balance, scale;
  double largest = 0;
  for (const auto& [node, p] : flow.potential) largest = std::max(largest, std::fabs(p));
  for (int e = 0; e < edges; ++e) {
    const int h = flow.head(e), t = flow.tail(e);
    const auto ph = flow.potential.find(h), pt = flow.potential.find(t);
    if (ph == flow.potential.end() || pt == flow.potential.end())
      fuzzing::finding("an edge's end has no potential");
    const double w = flow.weighted() ? flow.edgeWeight[static_cast<std::size_t>(e)] : 1.0;
    const double r = w * (flow.getdf()[e] - (ph->second - pt->second));
    balance[h] += r;
    balance[t] -= r;
    scale[h] += w * (std::fabs(flow.getdf()[e]) + largest);
    scale[t] += w * (std::fabs(flow.getdf()[e]) + largest);
  }
  for (const auto& [node, b] : balance)
    if (!(std::fabs(b) <= 1e-9 * (1 + scale[node])))
      fuzzing::finding("residuals do not cancel at node " + std::to_string(node) + ": " +
                       std::to_string(b));
}

void requireComponentDistributions(const Flow& flow) {
  for (const auto& [component, weights] : flow.componentWeight) {
    double sum = 0;
    for (const auto& [name, w] : weights) {
      if (!(w > 0) || !std::isfinite(w))
        fuzzing::finding("weight of " + name + " not positive: " + std::to_string(w));
      sum += w;
    }
    if (!(std::fabs(sum - 1) <= 1e-12))
      fuzzing::finding("weights of component " + std::to_string(component) + " do not sum to 1");
  }
}

// The COP findings as (arc, arc) pairs, and the number a limit left out.
struct CopRecord : FindingsSink {
  std::vector<std::pair<int, int>> pairs;
  std::uint64_t omittedCount = 0;
  void begin(FindingsBlock, int, const std::vector<std::string>&) override {}
  void end(FindingsBlock, int) override {}
  void intransitiveTriple(int, int, int) override {}
  void copViolation(int, int) override {}
  void copRatioViolation(int, int, int, int, double, double) override {}
  void rankReversal(FindingArc, double, double) override {}
  void flowCopViolation(FindingArc a, FindingArc b, double, double) override {
    pairs.emplace_back(a.index, b.index);
  }
  void omitted(FindingsBlock, std::uint64_t count) override { omittedCount = count; }
};

void requireLimitedCop(Flow& flow, std::uint64_t limit) {
  CopRecord whole, cut;
  findFlowCopViolations(flow, whole);
  findFlowCopViolations(flow, cut, limit);
  const std::size_t listed = std::min<std::uint64_t>(whole.pairs.size(), limit);
  if (whole.omittedCount != 0 || cut.pairs.size() != listed ||
      !std::equal(cut.pairs.begin(), cut.pairs.end(), whole.pairs.begin()) ||
      cut.omittedCount != whole.pairs.size() - listed)
    fuzzing::finding("COP under a limit of " + std::to_string(limit) + " lists " +
                     std::to_string(cut.pairs.size()) + " and omits " +
                     std::to_string(cut.omittedCount) + " of " +
                     std::to_string(whole.pairs.size()));
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void requireBootstrap(const PmResult& result, std::uint64_t seed) {
  const BootstrapResult a = bootstrapList(result, 8, seed, Progress(), 1);
  // For every fourth seed a second run on two threads: the resamples a seed
  // draws, and so the intervals, do not depend on the threads. (Starting a
  // thread for every input would cost most of the harness's time.)
  if (seed % 4 == 0) {
    const BootstrapResult b = bootstrapList(result, 8, seed, Progress(), 2);
    if (a.alternatives.size() != b.alternatives.size())
      fuzzing::finding("one seed on one and on two threads resamples different alternatives");
    for (std::size_t i = 0; i < a.alternatives.size() && i < b.alternatives.size(); ++i) {
      const BootstrapInterval& x = a.alternatives[i];
      const BootstrapInterval& y = b.alternatives[i];
      if (!same(x.weight.first, y.weight.first) || !same(x.weight.second, y.weight.second) ||
          !same(x.potential.first, y.potential.first) ||
          !same(x.potential.second, y.potential.second) || !same(x.rank.first, y.rank.first) ||
          !same(x.rank.second, y.rank.second))
        fuzzing::finding("the same seed gives other intervals for " + x.name);
    }
  }
  for (const BootstrapInterval& x : a.alternatives) {
    if (x.weight.first > x.weight.second || x.potential.first > x.potential.second ||
        x.rank.first > x.rank.second)
      fuzzing::finding("an interval of " + x.name + " is upside down");
    if (x.rank.first < 1 || x.weight.first <= 0 || x.weight.second > 1 + 1e-12)
      fuzzing::finding("a rank or weight of " + x.name + " out of its range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size);
  if (!in.ok) return -1;
  return fuzzing::accepting([&] {
    const PmResult result = solvePmOnFlow(readPairs(in.path, in.sep), {}, Progress());
    Flow* flow = result.flow.get();
    printPotentialMethod(fuzzing::reports(), result, true, size % 7);
    requireLeastSquares(*flow);
    requireComponentDistributions(*flow);
    requireLimitedCop(*flow, size % 7);
    if (flow->getEnum() <= 200) requireBootstrap(result, size);
  });
}
