// Flow tests: order preservation and rank reversal of a solved flow, and the
// gain, correction and transitivity of its basic cycles.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

#include "consistency/consistency.h"

namespace {

// Counts, for every edge a, the edges b with X[b] < X[a] and F[b] > F[a]
// (a Fenwick tree over the ranks of F, edges taken in ascending X). NaN
// values take part in no such pair.
std::vector<long long> dominatedCounts(const std::vector<double>& X,
                                       const std::vector<double>& F) {
  const std::size_t n = X.size();
  std::vector<long long> count(n, 0);
  std::vector<std::size_t> order;
  std::vector<double> values;
  for (std::size_t e = 0; e < n; ++e) {
    if (std::isnan(X[e]) || std::isnan(F[e])) continue;
    order.push_back(e);
    values.push_back(F[e]);
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::sort(order.begin(), order.end(),
            [&X](std::size_t a, std::size_t b) { return X[a] < X[b]; });
  const std::size_t m = values.size();
  std::vector<long long> tree(m + 1, 0);
  auto rankOf = [&values](double f) {
    return static_cast<std::size_t>(
        std::lower_bound(values.begin(), values.end(), f) - values.begin());
  };
  long long inserted = 0;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j < order.size() && X[order[j]] == X[order[i]]) ++j;
    for (std::size_t k = i; k < j; ++k) {
      // inserted edges with F not greater than F[a]
      long long notGreater = 0;
      for (std::size_t r = rankOf(F[order[k]]) + 1; r > 0; r -= r & (~r + 1))
        notGreater += tree[r];
      count[order[k]] = inserted - notGreater;
    }
    for (std::size_t k = i; k < j; ++k) {
      for (std::size_t r = rankOf(F[order[k]]) + 1; r <= m; r += r & (~r + 1))
        ++tree[r];
      ++inserted;
    }
    i = j;
  }
  return count;
}

// Round to 15 decimals, halves away from zero.
double round15(double g) { return std::round(g * 1e15) * 1e-15; }

}  // namespace

void Flow::testCOP() {
  std::cout << "# testing COP ---------------------------\n" << std::endl;
  const std::size_t E = static_cast<std::size_t>(Enum);
  std::vector<double> X(E), F(E);
  for (std::size_t e = 0; e < E; ++e) {
    X[e] = potential[idxin_[e]] - potential[idxout_[e]];
    F[e] = df_source[e];
  }
  // Every ordered pair is judged, but only edges a that have a failing
  // partner are scanned; the others are ruled out by the dominance count.
  const std::vector<long long> failing = dominatedCounts(X, F);
  struct Finding {
    std::size_t a, b;
    double W, F;
  };
  std::vector<Finding> found;
  for (std::size_t a = 0; a < E; ++a) {
    if (failing[a] == 0) continue;
    for (std::size_t b = 0; b < E; ++b) {
      const double W = X[a] - X[b];
      const double Fd = F[a] - F[b];
      if (W > 0 && Fd < 0) found.push_back({a, b, W, Fd});
    }
  }
  if (found.empty()) {
    std::cout << "  COP is satisfied. \n";
  } else {
    std::cout << "  COP failed on the arc-pairs (i,j):\n";
    for (const Finding& f : found)
      std::cout << "    (" << f.a << "," << f.b << ")" << "; Xdiff = " << f.W
                << "; Fdiff = " << f.F << "\n";
  }
  std::cout << "\n# end of testing COP ---------------------------\n" << std::endl;
}

void Flow::testRankReversal() {
  std::cout << "# testing rank reversality ------------ " << std::endl;
  struct Finding {
    int e;
    double X, L;
  };
  std::vector<Finding> found;
  for (std::size_t e = 0; e < static_cast<std::size_t>(Enum); ++e) {
    const double X = potential[idxin_[e]] - potential[idxout_[e]];
    const double L = df_source[e];
    if ((X < 0 && L > 0) || (X > 0 && L < 0))
      found.push_back({static_cast<int>(e), X, L});
  }
  if (found.empty()) {
    std::cout << "  Rank reversal is not present.\n";
  } else {
    std::vector<int> arcs;
    for (const Finding& f : found) arcs.push_back(f.e);
    std::cout << "  Rank reversal is present on arcs: {" << sjoin(arcs, ',') << "}\n";
    std::cout << std::setw(5) << "arc" << " -> " << std::setw(9) << "Xdiff "
              << std::setw(15) << "Flow value \n";
    for (const Finding& f : found)
      std::cout << std::setw(5) << f.e << " -> " << std::setw(8) << f.X
                << std::setw(14) << f.L << std::endl;
  }
  std::cout << "# end of testing rank reversality --------- \n" << std::endl;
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

void Flow::showFlowGainAlongBasicCycles() {
  std::cout << "  Flow gain along basic cycles:\n";
  for (int k = 1; k <= ncomp; ++k) {
    std::cout << "  Comp. " << k << "\n";
    std::vector<int> sortedChords = chords()[k];
    std::sort(sortedChords.begin(), sortedChords.end());
    for (int chord : sortedChords)
      std::cout << "    - chord: " << chord
                << " Fgain: " << round15(flowGainAlongCycle(chord, 0)) << "\n";
  }
  std::cout << "\n";
}

void Flow::makeCycleConsistent(int chord) {
  std::cout << "Making cycle (chord " << chord << ") consistent.\n";
  const double G = flowGainAlongCycle(chord, 0);
  double t = 0.0;
  if (round15(std::fabs(G)) != 0) t = -G / flowGainAlongCycle(chord, 1.0, false);
  std::vector<double>& flows = getdf();
  for (const auto& [e, forward] : cycles()[chord]) flows[e] += forward ? t : -t;
}

void Flow::testTransitivity() {
  if (!loaded["make"]) {
    std::cout << "\n Run Flow::makeFlow() first. After you may test  transitivity.\n\n";
    stopRun();
  }
  if (flowHasNegativeValue()) {
    showEdgelist(false, 10);
    std::cout << "Flow MUST be >= 0.\n";
    stopRun();
  }
  std::cout << "# testing flow transitivity --------------- " << std::endl;
  bool transitive = true;
  for (int k = 0; k <= ncomp && transitive; ++k) {
    for (int chord : chords()[k]) {
      if (!isCycleTransitive(cycles()[chord])) {
        transitive = false;
        break;
      }
    }
  }
  std::cout << (transitive ? "OK!\n" : "  Flow is not transitive. \n");
  std::cout << "# end of testing flow transitivity ----------\n " << std::endl;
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
