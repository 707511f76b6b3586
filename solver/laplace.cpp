// The Laplace system of one component: its right-hand side (the flow
// balances), its dense matrix (the graph Laplacian with edge multiplicities),
// the dense solve, and the closed form that replaces it on complete
// components.

#include <algorithm>
#include <cmath>

#include "solver/solver.h"

namespace pairwise {

// For a complete component L = n I - J, and the balances of a component sum
// to zero, so phi = b / n solves L phi = b and already sums to zero.
void Flow::solve_complete(int c) {
  const Span<int> nodes = components()[c];
  const double n = static_cast<double>(nodes.size());
  std::map<std::string, double> byName;
  for (int k : nodes) {
    auto balance = flowDiff.find(k);
    if (balance == flowDiff.end()) continue;
    const double phi = balance->second / n;
    byName[vertexName[k]] = phi;
    potential[k] = phi;
  }
  componentPotential[c] = std::move(byName);
  inconsistencyIndex[c] = setInconsistencyIndex(c);
}

void Flow::makeFlowDiffEigen(int c) {
  const Span<int> nodes = components()[c];
  const std::vector<int>& position = localIndex();
  Eigen::VectorXd b = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(nodes.size()));
  for (int k : nodes) {
    auto balance = flowDiff.find(k);
    b(position[static_cast<std::size_t>(k)]) = balance == flowDiff.end() ? 0.0 : balance->second;
  }
  flowDiffEigen = b;
}

// Every edge of the component adds once: -1 at (w, J) and (J, w), +1 at
// (w, w) and (J, J) for its tail at position w and its head at J, so an edge
// whose head is its tail adds nothing. These are the edges of the tails'
// outNeighbors lists; the entries are small integers, so the order of the
// additions does not change them.
void Flow::makeLaplaceMatrix(int c) {
  const Span<int> nodes = components()[c];
  const std::vector<int>& position = localIndex();
  const FlowStructure& s = structure();
  const auto n = static_cast<Eigen::Index>(nodes.size());
  laplaceMatrix.resize(n, n);
  laplaceMatrix.setZero();
  s.forEachEdgeOf(c, [&](int e) {
    const int w = position[static_cast<std::size_t>(s.tail(e))];
    const int J = position[static_cast<std::size_t>(s.head(e))];
    if (w < 0 || J < 0 || w >= n || J >= n) return;  // components not built
    const double weight = weighted() ? edgeWeight[static_cast<std::size_t>(e)] : 1.0;
    laplaceMatrix(w, J) -= weight;
    laplaceMatrix(J, w) -= weight;
    laplaceMatrix(w, w) += weight;
    laplaceMatrix(J, J) += weight;
  });
}

// The Laplacian of a connected component is singular: its kernel is the
// all-ones vector. LDLT (diagonal pivoting, lower triangle) factors it as
// P^T L D L^T P with a last pivot that is zero in exact arithmetic; in
// floating point it comes out as a rounding residue (exactly 0 on small
// components, around 1e-13 to 1e-11 on complete ones of a thousand nodes).
// Eigen's solve divides by every pivot whose magnitude exceeds the smallest
// normal double, so the residue is divided by, not dropped. The entry it
// divides is the last one after forward substitution, which is the sum of
// the balances: zero up to rounding, because every edge adds its flow at one
// end and subtracts it at the other. The quotient of the two residues is an
// arbitrary moderate number w, and back substitution carries it along
// L^-T e_n, which is the kernel direction: the solve returns the
// least-squares potentials plus w times the all-ones vector. Subtracting the
// mean removes exactly that multiple, which leaves the zero-sum potentials.
//
// The factorisation runs in place: it works on the lower triangle and the
// diagonal only, exactly as on a copy, and those are restored afterwards from
// the untouched upper triangle and a copy of the diagonal.
Eigen::VectorXd Flow::solveLaplaceEq() {
  const Eigen::VectorXd diagonal = laplaceMatrix.diagonal();
  Eigen::VectorXd x;
  {
    Eigen::LDLT<Eigen::Ref<Eigen::MatrixXd>> ldlt(laplaceMatrix);
    x = ldlt.solve(flowDiffEigen);
  }
  const Eigen::Index n = laplaceMatrix.rows();
  for (Eigen::Index j = 0; j < n; ++j) {
    laplaceMatrix(j, j) = diagonal(j);
    for (Eigen::Index i = j + 1; i < n; ++i) laplaceMatrix(i, j) = laplaceMatrix(j, i);
  }
  normalizePotentialEigen(x);
  return x;
}

// Weights many orders apart leave the singular factorisation above two
// faults: the multiple of the all-ones vector that its last pivot brings in
// grows as large as the heavy weights are over the light ones, and
// subtracting it leaves the potentials a few digits (an edge of weight 1
// beside one of 2.6e12 was fitted to 4e-9); and the balances, summing to zero
// only up to the rounding of the heaviest edges, are no longer consistent at
// the light ones' scale. Here the node of the largest degree is held at 0
// and dropped: the rest of L is regular, its entries as they are, and the
// dropped node's equation, the one that the heavy rounding spoils, is the
// one left out. The rest is factored in extended precision and the solve
// refined with its residual until that no longer falls (at most eight
// times); the potentials are then shifted to zero sum.
Eigen::VectorXd Flow::solveLaplaceEqRefined() {
  using Wide = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;
  using WideVector = Eigen::Matrix<long double, Eigen::Dynamic, 1>;
  const Eigen::Index n = laplaceMatrix.rows();
  if (n < 2) return Eigen::VectorXd::Zero(n);
  Eigen::Index held = 0;
  laplaceMatrix.diagonal().maxCoeff(&held);
  // The rows and columns other than held.
  std::vector<Eigen::Index> keep;
  for (Eigen::Index i = 0; i < n; ++i)
    if (i != held) keep.push_back(i);
  const auto m = static_cast<Eigen::Index>(keep.size());
  Wide l(m, m);
  WideVector b(m);
  for (Eigen::Index i = 0; i < m; ++i) {
    b(i) = flowDiffEigen(keep[static_cast<std::size_t>(i)]);
    for (Eigen::Index j = 0; j < m; ++j)
      l(i, j) = laplaceMatrix(keep[static_cast<std::size_t>(i)], keep[static_cast<std::size_t>(j)]);
  }
  const Eigen::LDLT<Wide> ldlt(l);
  // The residual, and its size: the largest over the nodes of |r_i| against
  // the sizes that node's row adds up (|L_ij| |x_j| and |b_i|), so that a
  // light node's residual counts at its own scale.
  auto residual = [&](const WideVector& at, long double& size) {
    WideVector r = b - l * at;
    size = 0;
    for (Eigen::Index i = 0; i < m; ++i) {
      const long double scale = std::fabs(b(i)) + l.row(i).cwiseAbs().dot(at.cwiseAbs());
      if (scale > 0) size = std::max(size, std::fabs(r(i)) / scale);
    }
    return r;
  };
  WideVector x = ldlt.solve(b);
  long double size = 0;
  WideVector r = residual(x, size);
  for (int step = 0; step < 8 && size > 0; ++step) {
    WideVector next = x + ldlt.solve(r);
    long double nextSize = 0;
    const WideVector nextResidual = residual(next, nextSize);
    if (!(nextSize < size)) break;
    x = std::move(next);
    r = nextResidual;
    size = nextSize;
  }
  WideVector all = WideVector::Zero(n);
  for (Eigen::Index i = 0; i < m; ++i) all(keep[static_cast<std::size_t>(i)]) = x(i);
  all.array() -= all.mean();
  Eigen::VectorXd potentials = all.cast<double>();
  normalizePotentialEigen(potentials);
  return potentials;
}

}  // namespace pairwise
