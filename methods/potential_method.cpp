#include "methods/methods.h"
#include "util/pending.h"
void Rmatrix::solvePM(bool) { PENDING; }
