// The Laplace system of a large component without a dense matrix: the
// sparse graph Laplacian solved by conjugate gradients with a diagonal
// preconditioner. The Laplacian is singular with the all-ones kernel; the
// right-hand side sums to zero over a component, so the iteration stays
// consistent and the solution is fixed afterwards by removing its mean.
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>

#include "solver/solver.h"

namespace pairwise {

std::size_t& sparseLaplaceThreshold() {
  // Measured: the dense LDLT wins up to a few hundred nodes; at 400 nodes
  // the two take about the same time.
  static std::size_t threshold = 400;
  return threshold;
}

Eigen::VectorXd solveSparseLaplace(Flow& flow, int c) {
  flow.makeFlowDiffEigen(c);
  Eigen::VectorXd b = flow.flowDiffEigen;
  const std::set<int>& nodes = flow.components[c];
  const std::map<int, int>& position = flow.localIndex[c];
  const auto n = static_cast<Eigen::Index>(nodes.size());
  std::vector<Eigen::Triplet<double>> entries;
  for (int k : nodes) {
    if (k < 0 || static_cast<std::size_t>(k) >= flow.outNeighbors.size()) continue;
    const int w = position.at(k);
    for (int j : flow.outNeighbors[k]) {
      const int J = position.at(j);
      if (J == w) continue;
      entries.emplace_back(w, J, -1.0);
      entries.emplace_back(J, w, -1.0);
      entries.emplace_back(w, w, 1.0);
      entries.emplace_back(J, J, 1.0);
    }
  }
  Eigen::SparseMatrix<double> laplace(n, n);
  laplace.setFromTriplets(entries.begin(), entries.end());  // sums duplicates
  std::vector<Eigen::Triplet<double>>().swap(entries);
  b.array() -= b.mean();  // rounding may leave a component of the kernel
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> cg;
  cg.setTolerance(1e-12);
  cg.setMaxIterations(static_cast<Eigen::Index>(10 * n + 1000));
  cg.compute(laplace);
  Eigen::VectorXd x = cg.solve(b);
  flow.normalizePotentialEigen(x);
  return x;
}

}  // namespace pairwise
