// Flow topology: neighbour lists, node maps, flow balance, and the connected
// components derived from the spanning trees.
#include <iostream>

#include "graph/graph.h"

namespace pairwise {

void Flow::setTopology() {
  if (!flowFlags["edges"]) {
    std::string message = "\n   Input Error! Edges are not loaded.\n";
    if (flowFlags["join"])
      message += "   May be you should reload edgelist after \"joinEdges()\".\n\n";
    refuse(kStatusRefused, message);
  }
  const std::size_t lists = static_cast<std::size_t>(Nnum) + 1;
  outNeighbors.assign(lists, {});
  inNeighbors.assign(lists, {});
  neighbors.assign(lists, {});
  for (std::size_t e = 0; e < Enum; ++e) {
    const int h = idxin_[e];
    const int t = idxout_[e];
    const double f = df_[e];
    outNeighbors[t].push_back(h);
    inNeighbors[h].push_back(t);
    neighbors[h].push_back(t);
    neighbors[t].push_back(h);
    flowDiff[h] += f;
    flowDiff[t] -= f;
  }
  for (int i : idxnodes) {
    vertexName[i] = vnames[i];
    vertexIdx[vnames[i]] = i;
  }
  flowFlags["topology"] = true;
}

void Flow::setConnectedComponents() {
  std::set<int> covered;
  for (int k = 1; k <= ncomp; ++k) {
    const std::shared_ptr<Tree>& tree = trees[k];
    const std::set<int> nodeSet = tree ? tree->nodes : std::set<int>{};
    components[k] = nodeSet;
    covered.insert(nodeSet.begin(), nodeSet.end());
    std::map<int, int> positions;
    int position = 0;
    for (int v : nodeSet) positions[v] = position++;
    localIndex[k] = std::move(positions);
    inconsistencyIndex[k] = -1.0;
  }
  isolated.clear();
  for (int v : idxnodes)
    if (covered.count(v) == 0) isolated.insert(v);
}

bool Flow::isComplete(int k) {
  if (aggmethod != "sum" && aggmethod != "average") return false;
  const int n = static_cast<int>(components[k].size());
  const int c = static_cast<int>(chords[k].size());
  return 2 * (n + c - 1) == n * (n - 1);
}

void Flow::showComponents() {
  std::cout << "  Showing components:\n";
  for (int k = 1; k <= ncomp; ++k)
    std::cout << "    " << k << " -> {" << sjoin(components[k], ',') << "}\n";
  std::cout << "    isolated_vertices: {" << sjoin(isolated, ',') << "}\n\n";
}

void Flow::addAttr(std::string key, std::string value) {
  attr.insert({std::move(key), std::move(value)});
}

std::multimap<std::string, std::string> Flow::getAttr() { return attr; }

}  // namespace pairwise
