// Potential solver: the Flow operations that prepare and solve a flow
// (Laplace system, closed form, cycle space), turn potentials into weights,
// measure inconsistency and print the potential and weight reports. They are
// declared with the Flow data model in graph/graph.h.
#pragma once

#include <Eigen/SparseCore>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "graph/graph.h"
#include "solver/conjugate_gradient.h"
#include "solver/matrix_solves.h"

namespace pairwise {

// Critical inconsistency angles (degrees) by component node count, 4 .. 15.
const std::map<int, double>& incIdx05Table();
const std::map<int, double>& incIdx10Table();

// Defined in solver/weights.cpp.
// Positive weights (of judgements in the least squares, of members in a
// weighted mean) as they are used: multiplied by the power of four that
// brings the largest into [1, 4), or all 1 when they are all equal. Weights
// near the top or the bottom of a double's range then neither overflow their
// sums nor underflow their products; a power of four scales every product,
// sum, quotient and square root exactly, so weights that stayed in range give
// the same bits as before, and equal weights the unweighted result itself.
void scaleWeightsByLargest(std::vector<double>& weights);

// Defined in solver/sparse_laplace.cpp.
// How a sparse solve ended: the conjugate-gradient iterations as Eigen counts
// them (the cap when it stops there; otherwise the steps before the one that
// ended it), the relative residual |b - Lx| / |b| it reached (as the
// iteration's own recurrence estimates it, or recomputed from the potentials
// where the residual stopped falling), the rounding floor that such a residual
// is held against (0 where not needed), the end, and whether the potentials
// are accepted: converged to the tolerance or at the rounding floor.
struct SparseSolveReport {
  long long iterations = 0;
  double residual = 0;
  double floor = 0;
  CgEnd end = CgEnd::Converged;
  bool converged = false;
};
// The preconditioner of a sparse solve: chosen by the component's shape (a
// spanning tree where few node pairs lie off it, the diagonal otherwise), or
// one of the two whatever the shape.
enum class SparsePreconditioner { ByShape, Diagonal, SpanningTree };
// Measured with bench/core_bench (LaplaceSolve, the whole solve of one
// component): on a complete graph the two paths take the same time at 100
// nodes (0.17 ms) and the sparse one wins from there on (200: 0.72 against
// 0.91 ms; 800: 11 against 37 ms); on random graphs of average degree 4 to
// 20 the sparse one is twice as fast at 100 nodes and five times at 200.
// The threshold stays at 400 all the same: the consistency tests print
// potential differences down to rounding (an Xdiff of 2.2e-16 by the dense
// solve reads 5.6e-16 by the sparse one on a complete 300-node matrix), so
// moving a size class from one path to the other changes its reports.
constexpr std::size_t kSparseLaplaceThreshold = 400;
// What steers the Laplace solves of a flow, passed down to every solve (each
// call its own, so that two solves on two threads never share a setting):
// components with more nodes than denseThreshold are solved sparse; the
// sparse solve's iteration cap when not 0, instead of the 10 n + 1000 it
// derives from the component's size; its preconditioner.
struct SparseSolveOptions {
  std::size_t denseThreshold = kSparseLaplaceThreshold;
  std::size_t iterationCap = 0;
  SparsePreconditioner preconditioner = SparsePreconditioner::ByShape;
};
// The zero-mean potentials of component c (in position order) from its sparse
// Laplacian, by preconditioned conjugate gradients to a relative residual of
// 1e-12, or to the rounding floor where the residual stops falling above
// 1e-12 (see solver/conjugate_gradient.h). How the iteration ended goes into
// *report when report is given, also when it ends without either: then the
// solve is refused (status 1, "Solver error! ...", saying whether it stalled
// or stopped at its cap) instead of returning potentials.
Eigen::VectorXd solveSparseLaplace(Flow& flow, int c, SparseSolveReport* report = nullptr,
                                   const SparseSolveOptions& options = SparseSolveOptions());

}  // namespace pairwise

namespace pairwise {

// Defined in solver/graph_least_squares.cpp. The weighted least squares of
// one linked graph's edges (edge e from tail[e] into head[e], weight[e] > 0;
// active empty or false for an edge left out).
struct GraphEdges {
  int nodes = 0;
  std::vector<int> head, tail;
  std::vector<double> weight;
  std::vector<char> active;
};
// Graphs of at most this many nodes are solved by a dense factorisation.
constexpr int kDenseGraphNodes = 2000;
// b = sum_e w_e y_e a_e over the active edges.
Eigen::VectorXd graphRightHandSide(const GraphEdges& g, const std::vector<double>& flow);
// x = L+ b (b summing to zero), zero mean; guess starts an iterative solve.
Eigen::VectorXd solveGraphLaplacian(const GraphEdges& g, const Eigen::VectorXd& b,
                                    const Eigen::VectorXd* guess, GraphSolveReport& report);
// The dense Laplacian of the active edges, and x = L+ b from a dense L (of
// a linked graph; b summing to zero), zero mean, by one factorisation.
Eigen::MatrixXd denseGraphLaplacian(const GraphEdges& g);
Eigen::VectorXd solveDenseLaplacian(const Eigen::MatrixXd& l, const Eigen::VectorXd& b,
                                    GraphSolveReport& report);
// The sparse Laplacian of the active edges (an isolated node's diagonal 1),
// and x = L+ b from it by conjugate gradients preconditioned by the
// diagonal, to a relative residual of 1e-12, zero mean.
Eigen::SparseMatrix<double> sparseGraphLaplacian(const GraphEdges& g);
// The same with edge e weighing weight[e] times[e] (0: left out): a resample
// that draws edge e times[e] times.
Eigen::SparseMatrix<double> sparseGraphLaplacian(const GraphEdges& g,
                                                 const std::vector<std::uint32_t>& times);
Eigen::VectorXd solveSparseGraphLaplacian(const Eigen::SparseMatrix<double>& l,
                                          const Eigen::VectorXd& b, const Eigen::VectorXd* guess,
                                          GraphSolveReport& report);
// The dense pseudo-inverse of the active edges' Laplacian (a linked graph):
// laplacianPseudoInverse by Cholesky.
Eigen::MatrixXd graphLaplacianPseudoInverse(const GraphEdges& g, GraphSolveReport& report);

// Defined in solver/order_effect.cpp. The least squares of a list with the
// first-named alternative's advantage eta as one more unknown: per edge
// y = x_head - x_tail + o eta, o = flow.edgeFirstNamed (+1: the head was
// named first). Per component of two or more alternatives (numbers in
// `components`) the potentials, summing to zero, in ascending node order,
// and their standard errors (NaN beyond kDenseGraphNodes or without a
// degree of freedom); eta and its standard error; the solves' report.
// Refuses (status 1) a list whose order cannot be told from the potentials.
struct OrderEffectFit {
  double eta = 0.0;
  double etaStandardError = 0.0;
  long long freedom = 0;  // comparisons less the unknowns
  std::vector<int> components;
  std::vector<std::vector<double>> potentials, standardErrors;
  GraphSolveReport solver;  // iterations summed, the largest residual
};
OrderEffectFit fitOrderEffect(const Flow& flow);

// Defined in solver/graph_resolve.cpp. Whether the active edges, less those
// marked in removed (empty: none), link every node.
bool graphLinked(const GraphEdges& g, const std::vector<char>& removed);
// A graph's least squares solved again without sets of its edges (indices
// into the edges): from the whole Laplacian less the set's terms, dense up
// to kDenseGraphNodes nodes, by conjugate gradients beyond. The graph and
// the flows are held by reference.
class GraphLeastSquares {
 public:
  GraphLeastSquares(const GraphEdges& graph, const std::vector<double>& flow);
  // L+ b for the Laplacian without the set (b summing to zero).
  Eigen::VectorXd solve(const std::vector<std::size_t>& set, const Eigen::VectorXd& b,
                        const Eigen::VectorXd* guess, GraphSolveReport& report) const;
  // The potentials without the set; *linked tells whether the rest links.
  Eigen::VectorXd without(const std::vector<std::size_t>& set, const Eigen::VectorXd* guess,
                          GraphSolveReport& report, bool* linked = nullptr) const;
  // The same from scratch: every edge left assembled anew, no guess.
  Eigen::VectorXd verify(const std::vector<std::size_t>& set, GraphSolveReport& report,
                         bool& linked) const;
  bool dense() const { return dense_; }

 private:
  const GraphEdges& graph_;
  const std::vector<double>& flow_;
  bool dense_;
  Eigen::MatrixXd l0_;
  Eigen::SparseMatrix<double> sparse0_;
  Eigen::VectorXd b0_;
};

// Defined in solver/inconsistency.cpp. The inconsistency angle, in degrees
// rounded to two decimals, between a flow and its fitted part whose cosine
// is q (above 1 by rounding: 0).
double inconsistencyAngle(double q);

}  // namespace pairwise
