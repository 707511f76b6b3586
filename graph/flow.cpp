#include "graph/graph.h"
#include "util/pending.h"
Flow::Flow(std::string n) : Edgelist(n), flowname(n) {}
std::string Flow::getName() { PENDING; }
void Flow::loadEdges(std::shared_ptr<Edgelist>) { PENDING; }
void Flow::loadEdges(std::vector<std::string>, std::vector<int>, std::vector<int>, std::vector<double>) { PENDING; }
void Flow::reloadEdges() { PENDING; }
