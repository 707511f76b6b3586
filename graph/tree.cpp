// Graph and Tree: one spanning tree of a flow component, and the integration
// of edge values along it.
#include <utility>

#include "graph/graph.h"

namespace pairwise {

Graph::Graph(int n)
    : outNeighbors(static_cast<std::size_t>(n) + 1),
      inNeighbors(static_cast<std::size_t>(n) + 1),
      neighbors(static_cast<std::size_t>(n) + 1) {}

Tree::Tree(int n, int r) : Graph(n), root(r) { nodes.insert(r); }

void Tree::addEdge(int e, int h, int t) {
  outNeighbors[t].push_back(h);
  pairEdge[{h, t}] = {e, true};
  pairEdge[{t, h}] = {e, false};
  edgeHead[e] = h;
  edgeTail[e] = t;
  edges.push_back(e);
  inNeighbors[h].push_back(t);
  neighbors[h].push_back(t);
  neighbors[t].push_back(h);
}

// A pre-order depth-first walk with an explicit stack instead of recursion:
// the same visiting order and values, without a stack depth bounded by the
// longest tree path.
bool Tree::makeX(int node, const std::vector<double>& X, std::map<int, double>& x,
                 std::map<int, bool>& visited) {
  using Frame = std::pair<int, std::list<int>::const_iterator>;
  std::vector<Frame> stack;
  visited[node] = true;
  stack.emplace_back(node, neighbors[node].cbegin());
  while (!stack.empty()) {
    auto& [u, it] = stack.back();
    if (it == neighbors[u].cend()) {
      stack.pop_back();
      continue;
    }
    const int v = *it;
    ++it;
    if (visited[v]) continue;
    const auto [e, headFirst] = pairEdge[{u, v}];
    x[v] = headFirst ? x[u] - X[e] : x[u] + X[e];
    visited[v] = true;
    stack.emplace_back(v, neighbors[v].cbegin());
  }
  return false;
}

}  // namespace pairwise
