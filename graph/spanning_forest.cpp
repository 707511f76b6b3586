// Spanning forest of a flow: one spanning tree per connected component, its
// chords, the basic cycle of every chord, and the forest and cycle reports.
//
// The forest grows by passes over the remaining edges, from the last one down
// to the first, until a pass adds nothing. Tree membership is a per-node
// stamp and every pass compacts the remaining edges in place, so a pass costs
// time linear in the remaining edges; the trees, chords and their order are
// those of the plain scan with set lookups and removals from the middle.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <sstream>

#include "graph/graph.h"

namespace pairwise {

namespace {

// Grows tree number k of flow f from the remaining edges. owner[v] == stamp
// marks the nodes of this tree; the stamp must not have been used before.
bool growTree(Flow& f, int k, std::vector<int>& remaining,
              std::vector<int>& owner, int stamp) {
  if (remaining.empty()) return false;
  const int root = f.tail(remaining.back());
  auto tree = std::make_shared<Tree>(static_cast<int>(f.Nnum), root);
  owner[root] = stamp;
  std::vector<int> found;
  while (!remaining.empty()) {
    const std::size_t before = remaining.size();
    // Kept edges move to the back in their old order; the walk only reads
    // positions below the write position.
    std::size_t write = before;
    for (std::size_t i = before; i-- > 0;) {
      const int e = remaining[i];
      const int h = f.head(e);
      const int t = f.tail(e);
      const bool headIn = owner[h] == stamp;
      const bool tailIn = owner[t] == stamp;
      if (tailIn && !headIn) {
        owner[h] = stamp;
        tree->nodes.insert(h);
        tree->addEdge(e, h, t);
      } else if (headIn && !tailIn) {
        owner[t] = stamp;
        tree->nodes.insert(t);
        tree->addEdge(e, h, t);
      } else if (headIn && tailIn) {
        found.push_back(e);
      } else {
        remaining[--write] = e;
      }
    }
    remaining.erase(remaining.begin(),
                    remaining.begin() + static_cast<std::ptrdiff_t>(write));
    if (remaining.size() == before) break;
  }
  f.trees[k] = tree;
  // Chords come mostly in descending order: each is entered just before the
  // previous one when it belongs there.
  auto hint = f.chordComponent.end();
  for (int c : found) hint = f.chordComponent.insert_or_assign(hint, c, k);
  f.chords[k] = std::move(found);
  return !remaining.empty();
}

// Parent, connecting tree edge and depth of every node of one tree, from a
// breadth-first walk from its root; depth -1 marks nodes outside the tree.
struct TreeIndex {
  std::vector<int> parent;
  std::vector<int> parentEdge;
  std::vector<int> depth;

  explicit TreeIndex(std::size_t size)
      : parent(size, -1), parentEdge(size, -1), depth(size, -1) {}

  void add(const Tree& tree) {
    for (int v : tree.nodes) depth[v] = -1;
    std::vector<int> queue{tree.root};
    depth[tree.root] = 0;
    parent[tree.root] = -1;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      const int u = queue[i];
      for (int v : tree.neighbors[u]) {
        if (depth[v] >= 0) continue;
        depth[v] = depth[u] + 1;
        parent[v] = u;
        queue.push_back(v);
      }
    }
    for (int e : tree.edges) {
      const int h = tree.edgeHead.at(e);
      const int t = tree.edgeTail.at(e);
      parentEdge[parent[h] == t ? h : t] = e;
    }
  }

  int ancestor(int a, int b) const {
    while (depth[a] > depth[b]) a = parent[a];
    while (depth[b] > depth[a]) b = parent[b];
    while (a != b) {
      a = parent[a];
      b = parent[b];
    }
    return a;
  }

  // The node sequence first, then the tree path from a to b through their
  // lowest common ancestor, both ends included.
  std::vector<int> path(int first, int a, int b) const {
    const int top = ancestor(a, b);
    const int steps = depth[a] + depth[b] - 2 * depth[top];
    std::vector<int> out(static_cast<std::size_t>(steps) + 2);
    out[0] = first;
    std::size_t i = 1;
    for (; a != top; a = parent[a]) out[i++] = a;
    out[i] = top;
    for (std::size_t j = out.size() - 1; b != top; b = parent[b]) out[j--] = b;
    return out;
  }

  // The tree edge between the neighbours a and b.
  int edgeBetween(int a, int b) const {
    return parent[a] == b ? parentEdge[a] : parentEdge[b];
  }
};

// Node sequence of the basic cycle of chord c: tail(c), head(c), then the
// tree path from head(c) back to tail(c).
std::vector<int> cycleNodesOf(Flow& f, int c, const TreeIndex& index) {
  return index.path(f.tail(c), f.head(c), f.tail(c));
}

// The record of a cycle's node sequence: (c, true), then every tree step
// a -> b as its edge, forward when b is the edge's head. These are the pairs
// that pairEdge holds under the key (b, a): a tree has one edge between two
// neighbours.
std::vector<std::pair<int, bool>> recordOf(Flow& f, int c,
                                           const std::vector<int>& nodes,
                                           const TreeIndex& index) {
  std::vector<std::pair<int, bool>> record;
  record.reserve(nodes.size() - 1);
  record.emplace_back(c, true);
  for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
    const int e = index.edgeBetween(nodes[i], nodes[i + 1]);
    record.emplace_back(e, f.head(e) == nodes[i + 1]);
  }
  return record;
}

// The tree of component k, or null when there is none (without inserting).
std::shared_ptr<Tree> treeOf(Flow& f, int k) {
  const auto it = f.trees.find(k);
  return it == f.trees.end() ? nullptr : it->second;
}

}  // namespace

void Flow::setSpanningForest() {
  // Records still due describe the forest about to be replaced.
  ensureBasicCycles();
  if (!flowFlags["topology"])
    refuse(kStatusRefused, "\n    Input Error! Flow topology is missing ...\n\n");
  std::vector<int> remaining(Enum);
  for (std::size_t e = 0; e < remaining.size(); ++e)
    remaining[e] = static_cast<int>(e);
  if (remaining.empty()) {
    // No edge, no tree: every node is isolated.
    ncomp = 0;
    return;
  }
  std::vector<int> owner(static_cast<std::size_t>(Nnum) + 1, 0);
  int stamp = 1;
  while (growTree(*this, ncomp, remaining, owner, stamp++)) ++ncomp;
}

bool Flow::setSpanningTree(const int& k, std::vector<int>& remaining) {
  ensureBasicCycles();
  std::vector<int> owner(static_cast<std::size_t>(Nnum) + 1, 0);
  return growTree(*this, k, remaining, owner, 1);
}

// Trees grown once are node-disjoint, so one index covers them all and the
// cycles can be built in ascending chord order: every map insertion then
// lands at the hint and takes amortised constant time. The records are those
// of chord-by-chord calls. Overlapping trees (a forest grown twice) take the
// calls one by one.
void Flow::setBasicCycles() {
  basicCyclesDue = false;
  TreeIndex index(static_cast<std::size_t>(Nnum) + 1);
  std::vector<char> isChord;
  for (const auto& [k, tree] : trees) {
    if (!tree) continue;
    for (int v : tree->nodes) {
      if (index.depth[v] < 0) continue;
      for (const auto& [kk, tt] : trees)
        if (tt)
          for (int c : std::vector<int>(chords[kk])) setBasicCycle(c);
      return;
    }
    index.add(*tree);
    for (int c : chords[k]) {
      if (static_cast<std::size_t>(c) >= isChord.size())
        isChord.resize(static_cast<std::size_t>(c) + 1, 0);
      isChord[c] = 1;
    }
  }
  auto nodeHint = cycleNodes.begin();
  auto cycleHint = cycles.begin();
  for (std::size_t i = 0; i < isChord.size(); ++i) {
    if (isChord[i] == 0) continue;
    const int c = static_cast<int>(i);
    std::vector<int> nodes = cycleNodesOf(*this, c, index);
    auto record = recordOf(*this, c, nodes, index);
    nodeHint = std::next(cycleNodes.insert_or_assign(nodeHint, c, std::move(nodes)));
    cycleHint = std::next(cycles.insert_or_assign(cycleHint, c, std::move(record)));
  }
}

void Flow::deferBasicCycles() { basicCyclesDue = true; }

// Every reader of cycles or cycleNodes calls this first; the forest, chords
// and edge ends it reads are still those of the makeFlow that deferred it.
void Flow::ensureBasicCycles() {
  if (basicCyclesDue) setBasicCycles();
}

void Flow::setBasicCycle(int chord) {
  ensureBasicCycles();
  const std::shared_ptr<Tree> tree = treeOf(*this, chordComponent[chord]);
  if (!tree) {
    cycleNodes[chord] = {tail(chord)};
  } else {
    TreeIndex index(static_cast<std::size_t>(Nnum) + 1);
    index.add(*tree);
    cycleNodes[chord] = cycleNodesOf(*this, chord, index);
  }
  setUniquePathNotation(chord);
}

void Flow::setUniquePathNotation(int chord) {
  ensureBasicCycles();
  std::vector<std::pair<int, bool>> record{{chord, true}};
  const std::shared_ptr<Tree> tree = treeOf(*this, chordComponent[chord]);
  const std::vector<int>& s = cycleNodes[chord];
  // Step 0 is the chord itself, already the record's first pair.
  for (std::size_t i = 1; tree && i + 1 < s.size(); ++i) {
    const auto it = tree->pairEdge.find({s[i + 1], s[i]});
    if (it == tree->pairEdge.end()) continue;
    if (tree->edgeHead.count(it->second.first) == 0) continue;
    record.push_back(it->second);
  }
  cycles[chord] = std::move(record);
}

std::map<int, std::set<int>> Flow::getSTneighbors(const std::vector<int>& edges) {
  std::map<int, std::set<int>> adjacency;
  for (int e : edges) {
    adjacency[head(e)].insert(tail(e));
    adjacency[tail(e)].insert(head(e));
  }
  return adjacency;
}

// Nodes missing from a sequence shorter than its record plus one are left out.
std::string Flow::cycle2string(int chord) {
  ensureBasicCycles();
  const std::vector<int>& s = cycleNodes[chord];
  const std::vector<std::pair<int, bool>>& r = cycles[chord];
  std::ostringstream os;
  if (!s.empty()) os << s[0];
  for (std::size_t k = 0; k < r.size(); ++k) {
    os << "(" << (r[k].second ? "" : "-") << r[k].first << ")";
    if (k + 1 < s.size()) os << s[k + 1];
  }
  return os.str();
}

void Flow::showCycles() {
  ensureBasicCycles();
  std::cout << "# showing cycles: (chord -> cycle) --------\n"
            << "(chord -> cycle ... node(edge)node )\n";
  for (int k = 1; k <= ncomp; ++k) {
    std::vector<int> sorted = chords[k];
    std::sort(sorted.begin(), sorted.end());
    for (int c : sorted)
      std::cout << "   " << c << " -> [" << sjoin(cycleNodes[c], ',')
                << "] ... " << cycle2string(c) << "\n";
  }
  std::cout << "# end showing cycles ----------------------\n\n";
}

void Flow::showSpanningForest() {
  std::cout << "# showing spanning forest: ---------------\n";
  for (const auto& [k, tree] : trees) {
    if (!tree) continue;
    std::cout << "  Component: " << k << " (Spanning tree)\n"
              << "    chords: [" << sjoin(chords[k], ',') << "]\n"
              << "    Nodes:  {" << sjoin(tree->nodes, ',') << "}\n"
              << "    Edges:  tail --(edge)--> head"
              << "\n";
    for (int e : tree->edges)
      std::cout << "      " << tree->edgeTail[e] << " --(" << e << ")--> "
                << tree->edgeHead[e] << "\n";
  }
  std::cout << "# end of spanning forest -----------------\n";
}

}  // namespace pairwise
