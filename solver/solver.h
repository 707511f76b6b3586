// Potential solver: the Flow operations that prepare and solve a flow
// (Laplace system, closed form, cycle space), turn potentials into weights,
// measure inconsistency and print the potential and weight reports. They are
// declared with the Flow data model in graph/graph.h.
#pragma once

#include <map>

#include "graph/graph.h"
#include "solver/conjugate_gradient.h"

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
// Components with more nodes than this go through solveSparseLaplace instead
// of the dense system; a reference so that tests can move it.
std::size_t& sparseLaplaceThreshold();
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
// The iteration cap of solveSparseLaplace when not 0, instead of the one it
// derives from the component's size; a reference so that tests can force a
// solve to stop early.
std::size_t& sparseIterationCapOverride();
// The preconditioner of a sparse solve: chosen by the component's shape (a
// spanning tree where few node pairs lie off it, the diagonal otherwise), or
// one of the two whatever the shape; a reference so that tests can fix it.
enum class SparsePreconditioner { ByShape, Diagonal, SpanningTree };
SparsePreconditioner& sparsePreconditionerOverride();
// The zero-mean potentials of component c (in position order) from its sparse
// Laplacian, by preconditioned conjugate gradients to a relative residual of
// 1e-12, or to the rounding floor where the residual stops falling above
// 1e-12 (see solver/conjugate_gradient.h). How the iteration ended goes into
// *report when report is given, also when it ends without either: then the
// solve is refused (status 1, "Solver error! ...", saying whether it stalled
// or stopped at its cap) instead of returning potentials.
Eigen::VectorXd solveSparseLaplace(Flow& flow, int c, SparseSolveReport* report = nullptr);

}  // namespace pairwise
