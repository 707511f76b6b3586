#include "consistency/consistency.h"
#include "util/pending.h"
void Rmatrix::testTransitivity() const { PENDING; }
void Rmatrix::testCOP_violation() const { PENDING; }
void Rmatrix::testCOP_ratio(std::map<int, double>) const { PENDING; }
void Rmatrix::testKulakowskiGindex(double) const { PENDING; }
double Rmatrix::calculateKulakowskiGIndex() { PENDING; }
double Rmatrix::calculateGMIHalvorek() { PENDING; }
void Rmatrix::showWeights(std::map<int, double>&, std::string, int) const { PENDING; }
