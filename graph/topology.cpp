// Flow topology: the edge ends a flow's structure is built from, neighbour
// lists, node maps, flow balance, and the connected components derived from
// the spanning trees.
#include <ostream>

#include <iterator>

#include "graph/graph.h"
#include "util/name_order.h"

namespace pairwise {

namespace {

// Spans keyed by node 0 .. slots - 1 from (node, item) pairs given in order:
// every span keeps the order in which its pairs came. `each(add)` calls
// add(node, item) for all pairs, and is called twice (count, then fill).
template <typename Each>
void fillSpans(Spans<int>& runs, std::size_t slots, Each each) {
  runs.clear(0);
  runs.start.assign(slots + 1, 0);
  each([&](int node, int) { ++runs.start[static_cast<std::size_t>(node) + 1]; });
  for (std::size_t v = 0; v < slots; ++v) runs.start[v + 1] += runs.start[v];
  runs.items.resize(runs.start[slots]);
  std::vector<std::size_t> next(runs.start.begin(), runs.start.end() - 1);
  each([&](int node, int item) { runs.items[next[static_cast<std::size_t>(node)]++] = item; });
}

}  // namespace

// ---------------------------------------------------------------------------
// FlowStructure: captured edges, components and neighbour lists.

void FlowStructure::capture(const std::vector<int>& heads, const std::vector<int>& tails,
                            std::size_t edges, std::size_t nodes) {
  edges = std::min({edges, heads.size(), tails.size()});
  heads_.assign(heads.begin(), heads.begin() + static_cast<std::ptrdiff_t>(edges));
  tails_.assign(tails.begin(), tails.begin() + static_cast<std::ptrdiff_t>(edges));
  nodes_ = nodes + 1;
  for (std::size_t e = 0; e < edges; ++e)
    nodes_ = std::max(
        {nodes_, static_cast<std::size_t>(heads_[e]) + 1, static_cast<std::size_t>(tails_[e]) + 1});
  captured_ = true;
  forgetForest();
  components_.clear(1);
  localIndex_.assign(nodes_, -1);
  isolated_.clear();
}

void FlowStructure::forgetForest() {
  treeOf_.assign(nodes_, 0);
  roots_.clear();
  treeEdges_.clear(1);
  chords_.clear(1);
  forgetLazy();
}

void FlowStructure::forgetLazy() const {
  chordComponentBuilt_ = false;
  cyclesBuilt_ = false;
  treesBuilt_ = false;
  componentEdgesBuilt_ = false;
  adjacencyBuilt_ = false;
  chordComponent_ = {};
  cycleNodes_ = {};
  cycles_ = {};
  trees_.clear();
  componentEdges_ = {};
  outNeighbors_ = {};
  inNeighbors_ = {};
  neighbors_ = {};
}

void FlowStructure::setComponents(int ncomp, const std::vector<int>& nodes) {
  const auto count = static_cast<std::size_t>(std::max(ncomp, 0));
  auto componentOf = [&](std::size_t v) {
    const int k = v < treeOf_.size() ? treeOf_[v] : 0;
    return k >= 1 && static_cast<std::size_t>(k) <= count ? k : 0;
  };
  // The nodes of tree k (1 .. ncomp) in ascending order, and their positions.
  fillSpans(components_, count, [&](auto add) {
    for (std::size_t v = 0; v < treeOf_.size(); ++v)
      if (const int k = componentOf(v)) add(k - 1, static_cast<int>(v));
  });
  components_.firstKey = 1;
  localIndex_.assign(nodes_, -1);
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    int position = 0;
    for (int v : components_[k]) localIndex_[static_cast<std::size_t>(v)] = position++;
  }
  isolated_.clear();
  for (int v : nodes)
    if (v < 0 || !componentOf(static_cast<std::size_t>(v))) isolated_.push_back(v);
  std::sort(isolated_.begin(), isolated_.end());
  isolated_.erase(std::unique(isolated_.begin(), isolated_.end()), isolated_.end());
}

// The tree edges and chords of every tree, in ascending edge order.
const Spans<int>& FlowStructure::componentEdges() const {
  if (!componentEdgesBuilt_) {
    std::vector<int> treeOfEdge(heads_.size(), 0);
    for (int k = 1; k <= treeCount(); ++k) {
      for (int e : treeEdges_[k]) treeOfEdge[static_cast<std::size_t>(e)] = k;
      for (int e : chords_[k]) treeOfEdge[static_cast<std::size_t>(e)] = k;
    }
    fillSpans(componentEdges_, static_cast<std::size_t>(treeCount()), [&](auto add) {
      for (std::size_t e = 0; e < treeOfEdge.size(); ++e)
        if (treeOfEdge[e] >= 1) add(treeOfEdge[e] - 1, static_cast<int>(e));
    });
    componentEdges_.firstKey = 1;
    componentEdgesBuilt_ = true;
  }
  return componentEdges_;
}

const Spans<int>& FlowStructure::outNeighbors() const {
  neighbors();
  return outNeighbors_;
}

const Spans<int>& FlowStructure::inNeighbors() const {
  neighbors();
  return inNeighbors_;
}

const Spans<int>& FlowStructure::neighbors() const {
  if (adjacencyBuilt_) return neighbors_;
  const std::size_t slots = captured_ ? nodes_ : 0;
  const std::size_t edges = heads_.size();
  fillSpans(outNeighbors_, slots, [&](auto add) {
    for (std::size_t e = 0; e < edges; ++e) add(tails_[e], heads_[e]);
  });
  fillSpans(inNeighbors_, slots, [&](auto add) {
    for (std::size_t e = 0; e < edges; ++e) add(heads_[e], tails_[e]);
  });
  fillSpans(neighbors_, slots, [&](auto add) {
    for (std::size_t e = 0; e < edges; ++e) {
      add(heads_[e], tails_[e]);
      add(tails_[e], heads_[e]);
    }
  });
  adjacencyBuilt_ = true;
  return neighbors_;
}

// ---------------------------------------------------------------------------
// The topology steps of a flow.

void Flow::setTopology() {
  if (!flowFlags["edges"]) {
    std::string message = "\n   Input Error! Edges are not loaded.\n";
    if (flowFlags["join"])
      message += "   May be you should reload edgelist after \"joinEdges()\".\n\n";
    refuse(kStatusRefused, message);
  }
  structure_.capture(idxin_, idxout_, static_cast<std::size_t>(Enum),
                     static_cast<std::size_t>(Nnum));
  // Each node's balance is summed over its edges in edge order, as entry by
  // entry in the map, and entered once; a node without edges gets none.
  struct Balance {
    double sum = 0.0;
    bool touched = false;
  };
  const std::size_t edges = std::min(structure_.edgeCount(), df_.size());
  std::vector<Balance> balance(structure_.nodeCount());
  for (std::size_t e = 0; e < edges; ++e) {
    Balance& h = balance[static_cast<std::size_t>(idxin_[e])];
    Balance& t = balance[static_cast<std::size_t>(idxout_[e])];
    const double flow = weighted() ? edgeWeight[e] * df_[e] : df_[e];
    h.sum += flow;
    h.touched = true;
    t.sum -= flow;
    t.touched = true;
  }
  flowDiff.clear();
  for (std::size_t v = 0; v < balance.size(); ++v)
    if (balance[v].touched)
      flowDiff.emplace_hint(flowDiff.end(), static_cast<int>(v), balance[v].sum);
  for (int i : idxnodes) vertexName.insert_or_assign(vertexName.end(), i, vnames[i]);
  // In name order, so that each entry goes in next to the last (of equal
  // names the last wins, as in index order); the rank in that order lets the
  // solver fill its name-keyed maps the same way.
  const std::vector<int> order = orderByName(vnames, idxnodes);
  nameRank_.assign(vnames.size(), -1);
  auto at = vertexIdx.end();
  for (std::size_t r = 0; r < order.size(); ++r) {
    const int i = order[r];
    nameRank_[static_cast<std::size_t>(i)] = static_cast<int>(r);
    at = std::next(vertexIdx.insert_or_assign(at, vnames[static_cast<std::size_t>(i)], i));
  }
  flowFlags["topology"] = true;
}

void Flow::setConnectedComponents() {
  structure_.setComponents(ncomp, idxnodes);
  for (int k = 1; k <= ncomp; ++k) inconsistencyIndex[k] = -1.0;
}

bool Flow::isComplete(int k) {
  if (aggmethod != "sum" && aggmethod != "average") return false;
  const int n = static_cast<int>(components()[k].size());
  const int c = static_cast<int>(chords()[k].size());
  return 2 * (n + c - 1) == n * (n - 1);
}

void Flow::showComponents(std::ostream& out) {
  out << "  Showing components:\n";
  for (int k = 1; k <= ncomp; ++k)
    out << "    " << k << " -> {" << sjoin(components()[k], ',') << "}\n";
  out << "    isolated_vertices: {" << sjoin(isolated(), ',') << "}\n\n";
}

void Flow::addAttr(std::string key, std::string value) {
  attr.insert({std::move(key), std::move(value)});
}

std::multimap<std::string, std::string> Flow::getAttr() { return attr; }

}  // namespace pairwise
