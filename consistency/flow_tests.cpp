// Flow tests: order preservation and rank reversal of a solved flow, and the
// gain, correction and transitivity of its basic cycles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "consistency/consistency.h"

namespace pairwise {

namespace {

// Round to 15 decimals, halves away from zero: scaled by 10^15 the decimals
// become the integer part, which std::round rounds, and the scale is undone.
// A gain is a signed sum of logarithms of ratios; on a consistent cycle it
// is zero but for roundings of a few 1e-16, and below 5e-16 it reads as 0.
double round15(double g) { return std::round(g * 1e15) * 1e-15; }

// Xdiff of every edge: potential(head) - potential(tail), through potential[]
// as the report reads it (an end without a potential gets an entry 0). The
// map is read once into a vector by node: a lookup per edge end would cost a
// cache miss each on large flows.
std::vector<double> potentialDifferences(Flow& f) {
  const std::size_t nodes = f.vnames.size();
  std::vector<double> phi(nodes, 0.0);
  std::vector<char> entered(nodes, 0);
  for (const auto& [node, p] : f.potential) {
    if (node < 0 || static_cast<std::size_t>(node) >= nodes) continue;
    phi[static_cast<std::size_t>(node)] = p;
    entered[static_cast<std::size_t>(node)] = 1;
  }
  auto potentialOf = [&](int end) {
    if (end < 0 || static_cast<std::size_t>(end) >= nodes) return f.potential[end];
    const auto at = static_cast<std::size_t>(end);
    if (!entered[at]) {
      f.potential[end] = 0.0;
      entered[at] = 1;
    }
    return phi[at];
  };
  std::vector<double> X(static_cast<std::size_t>(f.Enum));
  for (std::size_t e = 0; e < X.size(); ++e)
    X[e] = potentialOf(f.idxin_[e]) - potentialOf(f.idxout_[e]);
  return X;
}

FindingArc arcOf(const Flow& f, std::size_t e) {
  return {static_cast<int>(e), f.idxout_[e], f.idxin_[e]};
}

}  // namespace

void findFlowCopViolations(Flow& f, FindingsSink& sink, std::uint64_t limit) {
  const std::vector<double> X = potentialDifferences(f);
  const std::vector<double>& F = f.df_source;
  // The pair (a,b) fails when X[a] - X[b] > 0 and F[a] - F[b] < 0. With
  // gradual underflow a difference of doubles is positive exactly when the
  // first is the larger (and NaN when either is NaN, or both are the same
  // infinity), so the failing b are the edges left of X[a] and above F[a],
  // which the index lists in increasing order without looking at the others.
  // Under a limit the failing pairs are counted first, which also ends the
  // listing as soon as the last one to list is found.
  const std::uint64_t total = limit == kListEvery ? kListEvery : countDominatedPairs(X, F);
  const std::uint64_t listed = std::min(total, limit);
  std::uint64_t delivered = 0;
  std::vector<std::uint32_t> failing;
  deliverFindings(sink, FindingsBlock::FlowCop, f.vnames, [&] {
    delivered = 0;
    if (listed > 0) {
      DominanceIndex index(X, F);
      for (std::size_t a = 0; a < X.size() && delivered < listed; ++a) {
        index.query(X[a], F[a], failing);
        for (std::uint32_t b : failing) {
          if (delivered == listed) break;
          sink.flowCopViolation(arcOf(f, a), arcOf(f, b), X[a] - X[b], F[a] - F[b]);
          ++delivered;
        }
      }
    }
    if (total != kListEvery && total > listed) sink.omitted(FindingsBlock::FlowCop, total - listed);
  });
}

void findRankReversals(Flow& f, FindingsSink& sink) {
  const std::vector<double> X = potentialDifferences(f);
  deliverFindings(sink, FindingsBlock::FlowRankReversal, f.vnames, [&] {
    for (std::size_t e = 0; e < X.size(); ++e) {
      const double L = f.df_source[e];
      if ((X[e] < 0 && L > 0) || (X[e] > 0 && L < 0)) sink.rankReversal(arcOf(f, e), X[e], L);
    }
  });
}

void Flow::testCOP(std::ostream& out, std::uint64_t limit) {
  TextFindings text(out);
  findFlowCopViolations(*this, text, limit);
}

void Flow::testRankReversal(std::ostream& out) {
  TextFindings text(out);
  findRankReversals(*this, text);
}

double Flow::flowGainAlongCycle(int chord, double delta, bool useFlow) {
  const Span<std::pair<int, bool>> cycle = cycles()[chord];
  // Without the flow every value reads as 0.
  const bool withFlow = delta == 0 || useFlow;
  double gain = 0.0;
  for (const auto& [e, forward] : cycle) {
    const double value = withFlow ? df_[e] : 0.0;
    gain += (forward ? value : -value) + delta;
  }
  return gain;
}

void Flow::showFlowGainAlongBasicCycles(std::ostream& out) {
  out << "  Flow gain along basic cycles:\n";
  for (int k = 1; k <= ncomp; ++k) {
    out << "  Comp. " << k << "\n";
    std::vector<int> sortedChords = chords()[k];
    std::sort(sortedChords.begin(), sortedChords.end());
    for (int chord : sortedChords)
      out << "    - chord: " << chord << " Fgain: " << round15(flowGainAlongCycle(chord, 0))
          << "\n";
  }
  out << "\n";
}

void Flow::makeCycleConsistent(std::ostream& out, int chord) {
  out << "Making cycle (chord " << chord << ") consistent.\n";
  const double G = flowGainAlongCycle(chord, 0);
  double t = 0.0;
  if (round15(std::fabs(G)) != 0) t = -G / flowGainAlongCycle(chord, 1.0, false);
  std::vector<double>& flows = getdf();
  for (const auto& [e, forward] : cycles()[chord]) flows[e] += forward ? t : -t;
}

void Flow::testTransitivity(std::ostream& out) {
  if (!loaded["make"])
    refuse(kStatusRefused, "\n Run Flow::makeFlow() first. After you may test  transitivity.\n\n");
  if (flowHasNegativeValue()) {
    std::ostringstream edges;
    showEdgelist(edges, false, 10);
    refuse(kStatusRefused, edges.str() + "Flow MUST be >= 0.\n");
  }
  out << "# testing flow transitivity --------------- " << std::endl;
  bool transitive = true;
  for (int k = 0; k <= ncomp && transitive; ++k) {
    for (int chord : chords()[k]) {
      if (!isCycleTransitive(cycles()[chord])) {
        transitive = false;
        break;
      }
    }
  }
  out << (transitive ? "OK!\n" : "  Flow is not transitive. \n");
  out << "# end of testing flow transitivity ----------\n " << std::endl;
}

bool Flow::isCycleTransitive(const std::vector<std::pair<int, bool>>& cycle) {
  // Rises (backward -> forward) and falls (forward -> backward) in order.
  std::vector<bool> changes;
  bool forwardState = false;
  for (const auto& entry : cycle) {
    if (entry.second != forwardState) {
      changes.push_back(entry.second);
      forwardState = entry.second;
    }
  }
  const std::vector<bool> riseFall{true, false};
  const std::vector<bool> riseFallRise{true, false, true};
  return changes == riseFall || changes == riseFallRise;
}

}  // namespace pairwise
