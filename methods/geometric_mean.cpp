#include "methods/methods.h"
#include "util/pending.h"
void Rmatrix::solveGMM(bool, bool) { PENDING; }
double Rmatrix::calculateCrawfordSsquared() { PENDING; }
