#include "graph/graph.h"
#include "util/pending.h"
void Edgelist::normalize(double) { PENDING; }
void Edgelist::aggregate() { PENDING; }
void Edgelist::join(std::shared_ptr<Edgelist>) { PENDING; }
void Edgelist::join(std::unique_ptr<Edgelist>) { PENDING; }
void Flow::joinEdges(std::shared_ptr<Flow>) { PENDING; }
