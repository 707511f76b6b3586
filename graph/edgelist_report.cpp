#include "graph/graph.h"
#include "util/pending.h"
void Edgelist::showEdgelist(bool, int) { PENDING; }
void Edgelist::showEdges(bool, int) { PENDING; }
