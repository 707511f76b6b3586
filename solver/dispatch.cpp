// The solver driver: every component of two or more nodes is solved in
// closed form (complete after aggregation), through its Laplace system, or
// in the cycle space; then the potentials are collected and weighted. The
// Laplace system of a large component is solved sparse, of a small one dense.
#include "solver/solver.h"

namespace pairwise {

void Flow::solve(bool useLaplace) {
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
      solve_laplace(c);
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

void Flow::solve_laplace(int c) {
  const Span<int> nodes = components()[c];
  Eigen::VectorXd x;
  if (nodes.size() > sparseLaplaceThreshold()) {
    x = solveSparseLaplace(*this, c);
  } else {
    makeFlowDiffEigen(c);
    makeLaplaceMatrix(c);
    x = solveLaplaceEq();
  }
  // The i-th solution entry belongs to the i-th node in ascending order.
  std::map<std::string, double> byName;
  const auto n = std::min(static_cast<std::size_t>(x.size()), nodes.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double phi = x(static_cast<Eigen::Index>(i));
    byName[vertexName[nodes[i]]] = phi;
    potential[nodes[i]] = phi;
  }
  componentPotential[c] = std::move(byName);
  inconsistencyIndex[c] = setInconsistencyIndex(c);
}

}  // namespace pairwise
