// Weighted least squares on the edges of one linked graph: the potentials x,
// summing to zero, that minimise sum_e w_e (y_e - (x[head] - x[tail]))^2, and
// the pseudo-inverse of the weighted Laplacian L = sum_e w_e a_e a_e', a_e the
// edge's incidence vector (+1 at its head, -1 at its tail).
//
// A linked graph's Laplacian has the kernel of the constant vectors; L + J/n
// (J all ones) is then positive definite and (L + J/n)^-1 - J/n is L's
// pseudo-inverse, so a right-hand side summing to zero is solved by one
// Cholesky factorisation. Graphs past kDenseGraphNodes go through conjugate
// gradients preconditioned by the degrees instead.
#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <cmath>

#include "solver/solver.h"

namespace pairwise {

namespace {

// The relative residual |b - Lx| / |b| a conjugate-gradient solve stops at:
// the potentials' own solves use 1e-12, and a re-solve that decides an order
// must be as sure.
constexpr double kIterativeTolerance = 1e-12;

// The Laplacian's residual after a dense solve, relative to |b|, above
// which the solve is said not to have converged (a factorisation of a linked
// graph's L + J/n reaches a few ulps times its condition).
constexpr double kDenseTolerance = 1e-8;

}  // namespace

Eigen::MatrixXd denseGraphLaplacian(const GraphEdges& g) {
  Eigen::MatrixXd l = Eigen::MatrixXd::Zero(g.nodes, g.nodes);
  for (std::size_t e = 0; e < g.head.size(); ++e) {
    if (!g.active.empty() && !g.active[e]) continue;
    const int h = g.head[e], t = g.tail[e];
    const double w = g.weight[e];
    l(h, h) += w;
    l(t, t) += w;
    l(h, t) -= w;
    l(t, h) -= w;
  }
  return l;
}

namespace {

// The sparse Laplacian of the active edges that `include` takes, edge e
// weighing weight(e); `edges` of them.
template <typename Include, typename Weight>
Eigen::SparseMatrix<double> assembleSparseLaplacian(const GraphEdges& g, std::size_t edges,
                                                    Include include, Weight weight) {
  std::vector<Eigen::Triplet<double>> entries;
  // Exactly as many as there are: a vector grown by doubling would hold up
  // to twice that (on every thread that assembles one).
  entries.reserve(2 * edges + static_cast<std::size_t>(g.nodes));
  std::vector<double> degree(static_cast<std::size_t>(g.nodes), 0.0);
  for (std::size_t e = 0; e < g.head.size(); ++e) {
    if ((!g.active.empty() && !g.active[e]) || !include(e)) continue;
    const double w = weight(e);
    const int h = g.head[e], t = g.tail[e];
    entries.emplace_back(h, t, -w);
    entries.emplace_back(t, h, -w);
    degree[static_cast<std::size_t>(h)] += w;
    degree[static_cast<std::size_t>(t)] += w;
  }
  for (int i = 0; i < g.nodes; ++i)
    entries.emplace_back(
        i, i, degree[static_cast<std::size_t>(i)] > 0 ? degree[static_cast<std::size_t>(i)] : 1.0);
  Eigen::SparseMatrix<double> l(g.nodes, g.nodes);
  l.setFromTriplets(entries.begin(), entries.end());
  return l;
}

}  // namespace

Eigen::SparseMatrix<double> sparseGraphLaplacian(const GraphEdges& g) {
  return assembleSparseLaplacian(
      g, g.head.size(), [](std::size_t) { return true; },
      [&](std::size_t e) { return g.weight[e]; });
}

Eigen::SparseMatrix<double> sparseGraphLaplacian(const GraphEdges& g,
                                                 const std::vector<std::uint32_t>& times) {
  std::size_t edges = 0;
  for (std::uint32_t k : times) edges += k > 0 ? 1 : 0;
  return assembleSparseLaplacian(
      g, edges, [&](std::size_t e) { return times[e] > 0; },
      [&](std::size_t e) { return g.weight[e] * times[e]; });
}

namespace {

void removeMean(Eigen::VectorXd& x) {
  if (x.size() > 0) x.array() -= x.mean();
}

}  // namespace

Eigen::VectorXd graphRightHandSide(const GraphEdges& g, const std::vector<double>& flow) {
  Eigen::VectorXd b = Eigen::VectorXd::Zero(g.nodes);
  for (std::size_t e = 0; e < g.head.size(); ++e) {
    if (!g.active.empty() && !g.active[e]) continue;
    b(g.head[e]) += g.weight[e] * flow[e];
    b(g.tail[e]) -= g.weight[e] * flow[e];
  }
  return b;
}

Eigen::VectorXd solveGraphLaplacian(const GraphEdges& g, const Eigen::VectorXd& b,
                                    const Eigen::VectorXd* guess, GraphSolveReport& report) {
  report = GraphSolveReport();
  Eigen::VectorXd x = Eigen::VectorXd::Zero(g.nodes);
  if (g.nodes < 2 || b.norm() == 0.0) {
    report.method = "none needed";
    report.converged = true;
    return x;
  }
  if (g.nodes <= kDenseGraphNodes) return solveDenseLaplacian(denseGraphLaplacian(g), b, report);
  return solveSparseGraphLaplacian(sparseGraphLaplacian(g), b, guess, report);
}

Eigen::VectorXd solveSparseGraphLaplacian(const Eigen::SparseMatrix<double>& l,
                                          const Eigen::VectorXd& b, const Eigen::VectorXd* guess,
                                          GraphSolveReport& report) {
  report = GraphSolveReport();
  report.method = "conjugate gradients";
  Eigen::VectorXd x = Eigen::VectorXd::Zero(l.rows());
  if (l.rows() < 2 || b.norm() == 0.0) {
    report.converged = true;
    return x;
  }
  IterativeOptions options;
  options.tolerance = kIterativeTolerance;
  GraphSolveReport cg;
  x = conjugateGradientsFrom(l, b, guess != nullptr ? *guess : x, options, cg);
  removeMean(x);
  report.iterations = cg.iterations;
  report.residual = (b - l * x).norm() / b.norm();
  report.converged = cg.end == CgEnd::Converged && report.residual <= 1e3 * kIterativeTolerance;
  report.end = report.converged ? CgEnd::Converged : cg.converged ? CgEnd::Stalled : cg.end;
  return x;
}

Eigen::VectorXd solveDenseLaplacian(const Eigen::MatrixXd& l, const Eigen::VectorXd& b,
                                    GraphSolveReport& report) {
  report = GraphSolveReport();
  report.method = "Cholesky";
  const auto n = l.rows();
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  if (n < 2 || b.norm() == 0.0) {
    report.converged = true;
    return x;
  }
  const Eigen::MatrixXd shifted = l.array() + 1.0 / static_cast<double>(n);
  const Eigen::LLT<Eigen::MatrixXd> factor(shifted);
  if (factor.info() == Eigen::Success) x = factor.solve(b);
  removeMean(x);
  report.residual = (b - l * x).norm() / b.norm();
  report.converged = factor.info() == Eigen::Success && report.residual <= kDenseTolerance;
  return x;
}

Eigen::MatrixXd graphLaplacianPseudoInverse(const GraphEdges& g, GraphSolveReport& report) {
  return laplacianPseudoInverse(denseGraphLaplacian(g), report, DenseFactorisation::Cholesky);
}

}  // namespace pairwise
