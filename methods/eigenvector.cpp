#include "methods/methods.h"
#include "util/pending.h"
void Rmatrix::solvePerron(bool) { PENDING; }
