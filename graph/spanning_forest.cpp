#include "graph/graph.h"
#include "util/pending.h"
void Flow::setSpanningForest() { PENDING; }
bool Flow::setSpanningTree(const int&, std::vector<int>&) { PENDING; }
void Flow::setBasicCycles() { PENDING; }
void Flow::setBasicCycle(int) { PENDING; }
void Flow::setUniquePathNotation(int) { PENDING; }
std::map<int, std::set<int>> Flow::getSTneighbors(const std::vector<int>&) { PENDING; }
std::string Flow::cycle2string(int) { PENDING; }
void Flow::showCycles() { PENDING; }
void Flow::showSpanningForest() { PENDING; }
