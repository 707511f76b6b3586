// Potential solver: the Flow operations that prepare and solve a flow
// (Laplace system, closed form, cycle space), turn potentials into weights,
// measure inconsistency and print the potential and weight reports. They are
// declared with the Flow data model in graph/graph.h.
#pragma once

#include <map>

#include "graph/graph.h"

namespace pairwise {

// Critical inconsistency angles (degrees) by component node count, 4 .. 15.
const std::map<int, double>& incIdx05Table();
const std::map<int, double>& incIdx10Table();

// Defined in solver/sparse_laplace.cpp.
// Components with more nodes than this go through solveSparseLaplace instead
// of the dense system; a reference so that tests can move it.
std::size_t& sparseLaplaceThreshold();
// The zero-mean potentials of component c (in position order) from its sparse
// Laplacian, by preconditioned conjugate gradients to a relative residual of
// 1e-12.
Eigen::VectorXd solveSparseLaplace(Flow& flow, int c);

}  // namespace pairwise
