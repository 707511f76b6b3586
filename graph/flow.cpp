// Flow: construction, name and the loading of nodes and edges.
#include "graph/graph.h"

namespace pairwise {

Flow::Flow(std::string n) : Edgelist(n), flowname(std::move(n)) {}

std::string Flow::getName() { return flowname; }

void Flow::loadEdges(std::shared_ptr<Edgelist> other) {
  // The qualified call stays on this class's four-vector form even when a derived class overrides
  // it.
  Flow::loadEdges(other->vnames, other->idxin_, other->idxout_, other->df_);
}

// The vectors are appended, so a second call adds to the edges already held.
void Flow::loadEdges(std::vector<std::string> names, std::vector<int> heads, std::vector<int> tails,
                     std::vector<double> flows) {
  addNodes(std::move(names));
  idxin(std::move(heads));
  idxout(std::move(tails));
  df(std::move(flows));
  // Throws on a refused list, leaving the flag below unset but the appended values in place.
  checkEdgelist();
  flowFlags["edges"] = true;
}

void Flow::reloadEdges() {
  reload_idxin();
  reload_idxout();
  reload_df();
  // A throw here leaves both flags as they were before the reload.
  checkEdgelist();
  flowFlags["edges"] = true;
  if (flowFlags["join"]) flowFlags["join"] = false;
}

}  // namespace pairwise
