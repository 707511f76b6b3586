#include "consistency/consistency.h"
#include "util/pending.h"
void Flow::testCOP() { PENDING; }
void Flow::testRankReversal() { PENDING; }
double Flow::flowGainAlongCycle(int, double, bool) { PENDING; }
void Flow::showFlowGainAlongBasicCycles() { PENDING; }
void Flow::makeCycleConsistent(int) { PENDING; }
void Flow::testTransitivity() { PENDING; }
bool Flow::isCycleTransitive(const std::vector<std::pair<int, bool>>&) { PENDING; }
