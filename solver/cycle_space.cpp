#include "solver/solver.h"
#include "util/pending.h"
void Flow::solve_cycle(int) { PENDING; }
