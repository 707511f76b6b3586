#include "solver/solver.h"
#include "util/pending.h"
void Flow::printPotential(std::string, bool, bool, int, int) { PENDING; }
void Flow::printWeight(std::string, bool, bool, int, int) { PENDING; }
void Flow::printVertices() { PENDING; }
void Flow::showInconsistency() { PENDING; }
