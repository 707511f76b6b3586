// Flow preparation and the solver driver: every component of two or more
// nodes is solved in closed form (complete after aggregation) or through its
// dense graph Laplace system.
#include <iostream>

#include "solver/solver.h"

namespace pairwise {

void Flow::makeFlow() {
  ensureBasicCycles();  // records due from an earlier makeFlow are built first
  if (flownorm > 0.0) normalize(flownorm);
  if (aggmethod == "sum" || aggmethod == "average") aggregate();
  setTopology();
  setSpanningForest();
  deferBasicCycles();  // the basic-cycle records are built on first use
  setConnectedComponents();
  testInput();
  loaded["make"] = true;
}

void Flow::testInput() {
  if (getName().empty()) refuse(kStatusRefused, "\nInput error!  name is nor settled.\n\n");
  if (Nnum == 0 || Enum == 0) refuse(kStatusRefused, "  Load error ");
}

void Flow::solve(bool useLaplace) {
  if (!flowFlags["topology"]) refuse(kStatusRefused, "No topology ... \n");
  for (int c = 1; c <= ncomp; ++c) {
    const std::set<int>& nodes = components[c];
    if (nodes.size() == 1) {
      std::cout << " Component_" << c << " is isolated: " << "{" << *nodes.begin()
                << "}\n";
    } else if (isComplete(c)) {
      solve_complete(c);
    } else if (useLaplace) {
      solve_laplace(c);
    } else {
      solve_cycle(c);
    }
  }
  for (const auto& [c, potentials] : componentPotential)
    for (const auto& [name, value] : potentials) potential[vertexIdx[name]] = value;
  makeWeight();
}

void Flow::solve_laplace(int c) {
  const std::set<int> nodes = components[c];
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
  auto node = nodes.begin();
  for (Eigen::Index i = 0; i < x.size() && node != nodes.end(); ++i, ++node) {
    byName[vertexName[*node]] = x(i);
    potential[*node] = x(i);
  }
  componentPotential[c] = std::move(byName);
  inconsistencyIndex[c] = setInconsistencyIndex(c);
}

void Flow::solve_complete(int c) {
  const std::set<int>& nodes = components[c];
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
  const std::set<int>& nodes = components[c];
  std::map<int, int>& position = localIndex[c];
  Eigen::VectorXd b = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(nodes.size()));
  for (int k : nodes) {
    auto balance = flowDiff.find(k);
    b(position[k]) = balance == flowDiff.end() ? 0.0 : balance->second;
  }
  flowDiffEigen = b;
}

void Flow::makeLaplaceMatrix(int c) {
  const std::set<int>& nodes = components[c];
  std::map<int, int>& position = localIndex[c];
  const auto n = static_cast<Eigen::Index>(nodes.size());
  laplaceMatrix.resize(n, n);
  laplaceMatrix.setZero();
  for (int k : nodes) {
    if (k < 0 || static_cast<std::size_t>(k) >= outNeighbors.size()) continue;
    const int w = position[k];
    for (int j : outNeighbors[k]) {
      const int J = position[j];
      laplaceMatrix(w, J) -= 1.0;
      laplaceMatrix(J, w) -= 1.0;
      laplaceMatrix(w, w) += 1.0;
      laplaceMatrix(J, J) += 1.0;
    }
  }
}

Eigen::VectorXd Flow::solveLaplaceEq() {
  // LDLT with diagonal pivoting; on the singular Laplacian it zeroes the
  // pivot of the kernel direction and returns one particular solution.
  Eigen::LDLT<Eigen::MatrixXd> ldlt(laplaceMatrix);
  Eigen::VectorXd x = ldlt.solve(flowDiffEigen);
  normalizePotentialEigen(x);
  return x;
}

}  // namespace pairwise
