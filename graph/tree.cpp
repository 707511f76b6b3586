#include "graph/graph.h"
#include "util/pending.h"
Graph::Graph(int) {}
Tree::Tree(int n, int r) : Graph(n), root(r) {}
void Tree::addEdge(int, int, int) { PENDING; }
bool Tree::makeX(int, const std::vector<double>&, std::map<int, double>&, std::map<int, bool>&) { PENDING; }
