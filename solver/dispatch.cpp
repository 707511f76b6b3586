// The solver driver: every component of two or more nodes is solved in
// closed form (complete after aggregation), through its Laplace system, or
// in the cycle space; then the potentials are collected and weighted.
#include <iostream>

#include "solver/solver.h"

void Flow::solve(bool useLaplace) {
  if (!flowFlags["topology"]) {
    std::cout << "No topology ... \n";
    stopRun();
  }
  for (int c = 1; c <= ncomp; ++c) {
    const Span<int> nodes = components()[c];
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
