#include "solver/solver.h"
#include "util/pending.h"
void Flow::makeFlow() { PENDING; }
void Flow::testInput() { PENDING; }
void Flow::solve(bool) { PENDING; }
void Flow::solve_laplace(int) { PENDING; }
void Flow::solve_complete(int) { PENDING; }
void Flow::makeFlowDiffEigen(int) { PENDING; }
void Flow::makeLaplaceMatrix(int) { PENDING; }
Eigen::VectorXd Flow::solveLaplaceEq() { PENDING; }
