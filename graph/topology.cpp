#include "graph/graph.h"
#include "util/pending.h"
void Flow::setTopology() { PENDING; }
void Flow::setConnectedComponents() { PENDING; }
bool Flow::isComplete(int) { PENDING; }
void Flow::showComponents() { PENDING; }
void Flow::addAttr(std::string, std::string) { PENDING; }
std::multimap<std::string, std::string> Flow::getAttr() { PENDING; }
