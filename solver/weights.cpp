#include "solver/solver.h"
#include "util/pending.h"
void Flow::makeWeight() { PENDING; }
void Flow::normalizePotentialEigen(Eigen::VectorXd&) { PENDING; }
void Flow::normalizePotential(std::map<int, double>&) { PENDING; }
std::map<int, double> Flow::eigenVector2map(const Eigen::VectorXd&) { PENDING; }
