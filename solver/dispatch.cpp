// The solver driver: every component of two or more nodes is solved in
// closed form (complete after aggregation), through its Laplace system, or
// in the cycle space; then the potentials are collected and weighted. The
// Laplace system of a large component is solved sparse, of a small one dense.
#include <algorithm>
#include <iterator>
#include <utility>

#include "solver/solver.h"

namespace pairwise {

void Flow::solve(bool useLaplace) { solve(useLaplace, SparseSolveOptions()); }

void Flow::solve(bool useLaplace, const SparseSolveOptions& options) {
  if (!flowFlags["topology"]) refuse(kStatusRefused, "No topology ... \n");
  for (int c = 1; c <= ncomp; ++c) {
    progress.report("components solved", static_cast<std::uint64_t>(c - 1),
                    static_cast<std::uint64_t>(ncomp));
    const Span<int> nodes = components()[c];
    if (nodes.size() == 1) {
      isolatedComponents.emplace_back(c, *nodes.begin());
    } else if (isComplete(c) && !weighted()) {
      solve_complete(c);
    } else if (useLaplace) {
      solve_laplace(c, options);
    } else {
      solve_cycle(c);
    }
  }
  progress.finished();
  // The Laplace and closed-form solves enter every node's potential as they
  // go; the cycle-space solve names them only.
  if (!useLaplace)
    for (const auto& [c, potentials] : componentPotential)
      for (const auto& [name, value] : potentials) potential[vertexIdx[name]] = value;
  makeWeight();
}

void Flow::solve_laplace(int c) { solve_laplace(c, SparseSolveOptions()); }

void Flow::solve_laplace(int c, const SparseSolveOptions& options) {
  const Span<int> nodes = components()[c];
  Eigen::VectorXd x;
  // Weights many orders apart leave the dense factorisation a handful of
  // digits for the light edges (an edge of weight 1 beside one of 5e12 at
  // the same node is fitted to 1e-7). A component of n nodes and n - 1 such
  // edges is a tree, which the sparse solve walks exactly, whatever its
  // weights (parallel edges count as one pair, as the walk sums them); any
  // other such component has its dense solve refined.
  constexpr double kWeightSpread = 1e6;
  std::size_t edges = 0;
  double lightest = 1.0, heaviest = 1.0;
  std::vector<std::pair<int, int>> pairs;
  const bool dense = nodes.size() <= options.denseThreshold;
  if (dense && weighted())
    structure().forEachEdgeOf(c, [&](int e) {
      const double w = edgeWeight[static_cast<std::size_t>(e)];
      if (edges++ == 0) lightest = heaviest = w;
      lightest = std::min(lightest, w);
      heaviest = std::max(heaviest, w);
      const int h = structure().head(e), t = structure().tail(e);
      pairs.emplace_back(std::min(h, t), std::max(h, t));
    });
  const bool spread = heaviest > kWeightSpread * lightest;
  bool spreadTree = spread;
  if (spreadTree) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    spreadTree = pairs.size() + 1 == nodes.size();
  }
  if (!dense || spreadTree) {
    x = solveSparseLaplace(*this, c, nullptr, options);
  } else {
    makeFlowDiffEigen(c);
    makeLaplaceMatrix(c);
    x = spread ? solveLaplaceEqRefined() : solveLaplaceEq();
  }
  // The i-th solution entry belongs to the i-th node in ascending order.
  const auto n = std::min(static_cast<std::size_t>(x.size()), nodes.size());
  enterPotentials(c, std::vector<int>(nodes.begin(), nodes.begin() + static_cast<long>(n)),
                  std::vector<double>(x.data(), x.data() + n));
  inconsistencyIndex[c] = setInconsistencyIndex(c);
}

// Both maps are filled in their own key order, each entry next to the last,
// in place of a search per node (of a million, the names' search dominates).
void Flow::enterPotentials(int c, const std::vector<int>& nodes, const std::vector<double>& phi) {
  auto atNode = nodes.empty() ? potential.end() : potential.lower_bound(nodes.front());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    atNode = std::next(potential.insert_or_assign(atNode, nodes[i], phi[i]));
  // By name: in name order when setTopology ranked every node (of equal
  // names the one it listed last wins), else in index order.
  const std::vector<int>& rank = nameRank();
  std::vector<std::pair<int, std::size_t>> order(nodes.size());
  bool ranked = true;
  for (std::size_t i = 0; i < nodes.size() && ranked; ++i) {
    const auto node = static_cast<std::size_t>(nodes[i]);
    ranked = node < rank.size() && rank[node] >= 0;
    if (ranked) order[i] = {rank[node], i};
  }
  std::map<std::string, double> byName;
  if (ranked) {
    // The names looked up in node order, where the searches stay near.
    std::vector<const std::string*> names(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) names[i] = &vertexName[nodes[i]];
    std::sort(order.begin(), order.end());
    auto atName = byName.end();
    for (const auto& [r, i] : order)
      atName = std::next(byName.insert_or_assign(atName, *names[i], phi[i]));
  } else {
    for (std::size_t i = 0; i < nodes.size(); ++i) byName[vertexName[nodes[i]]] = phi[i];
  }
  componentPotential[c] = std::move(byName);
}

// Preparing a loaded flow for solving: optional normalisation and
// aggregation of its edges, then its derived structure (topology, spanning
// forest, components; the basic cycles follow on first use), and the input
// check.
void Flow::makeFlow() {
  if (flownorm > 0.0) normalize(flownorm);
  if (aggmethod == "sum" || aggmethod == "average") aggregate();
  setTopology();
  setSpanningForest();
  setConnectedComponents();
  testInput();
  loaded["make"] = true;
}

void Flow::testInput() {
  if (getName().empty()) refuse(kStatusRefused, "\nInput error!  name is nor settled.\n\n");
  if (Nnum == 0 || Enum == 0) refuse(kStatusRefused, "  Load error ");
}

}  // namespace pairwise
