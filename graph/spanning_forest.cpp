// Spanning forest of a flow: one spanning tree per connected component, its
// chords, the basic cycle of every chord, the Tree objects, and the forest
// and cycle reports.
//
// The forest is the one that passes over the remaining edges grow, from the
// last edge down to the first, until a pass adds nothing: growTree runs the
// passes (tree membership is the per-node tree number and every pass
// compacts the remaining edges in place), growForest finds the same trees,
// chords and order for every tree at once with an event queue.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>

#include "graph/descending_queue.h"
#include "graph/graph.h"

namespace pairwise {

// ---------------------------------------------------------------------------
// Growth.

// The forest the passes grow, found without them: an edge is taken at the
// first point of the scan order (pass ascending, index descending) after one
// of its ends joined the tree, so queues of the edges of the nodes as they
// join, one for this pass and one for the next, give the same tree edges,
// chords and their order in near-linear time, where the passes take a scan of
// every remaining edge per tree.
int FlowStructure::growForest() {
  forgetForest();
  const std::size_t edges = heads_.size();
  if (edges == 0) return 0;  // no edge, no tree: every node is isolated
  // Reserved room is not touched until it is written.
  chords_.items.reserve(edges);
  treeEdges_.items.reserve(std::min(edges, nodes_));
  forgetLazy();
  // The edges at every node, ascending.
  std::vector<std::size_t> start(nodes_ + 1, 0);
  for (std::size_t e = 0; e < edges; ++e) {
    ++start[static_cast<std::size_t>(heads_[e]) + 1];
    ++start[static_cast<std::size_t>(tails_[e]) + 1];
  }
  for (std::size_t v = 0; v < nodes_; ++v) start[v + 1] += start[v];
  std::vector<int> incident(start.back());
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t e = 0; e < edges; ++e) {
      incident[next[static_cast<std::size_t>(heads_[e])]++] = static_cast<int>(e);
      incident[next[static_cast<std::size_t>(tails_[e])]++] = static_cast<int>(e);
    }
  }
  std::vector<char> taken(edges, 0);
  // An edge's first event is its earliest: a later join meets it in the same
  // pass or after, so every edge is queued once.
  std::vector<char> queued(edges, 0);
  // The edges met in this pass, taken from the highest index down, and those
  // met in the next one.
  DescendingQueue thisPass(edges), nextPass(edges);
  // A node that joins at position meets its edges below that position later
  // in the same pass, the others in the next one.
  auto join = [&](int node, int position) {
    const auto v = static_cast<std::size_t>(node);
    for (std::size_t i = start[v]; i < start[v + 1]; ++i) {
      const int f = incident[i];
      char& q = queued[static_cast<std::size_t>(f)];
      if (q) continue;
      q = 1;
      (f < position ? thisPass : nextPass).insert(static_cast<std::size_t>(f));
    }
  };
  int k = 0;
  std::size_t top = edges;  // the edges from top on are taken
  for (;;) {
    while (top > 0 && taken[top - 1]) --top;
    if (top == 0) break;
    // The next tree grows from the tail of the last edge left.
    ++k;
    const int root = tails_[top - 1];
    roots_.push_back(root);
    treeOf_[static_cast<std::size_t>(root)] = k;
    join(root, std::numeric_limits<int>::max());
    for (;;) {
      if (thisPass.empty()) {
        if (nextPass.empty()) break;
        std::swap(thisPass, nextPass);
      }
      const auto edge = thisPass.popLargest();
      const int e = static_cast<int>(edge);
      taken[edge] = 1;
      const bool headIn = treeOf_[static_cast<std::size_t>(heads_[edge])] == k;
      const bool tailIn = treeOf_[static_cast<std::size_t>(tails_[edge])] == k;
      if (headIn && tailIn) {
        chords_.items.push_back(e);
        continue;
      }
      const int joined = headIn ? tails_[edge] : heads_[edge];
      treeOf_[static_cast<std::size_t>(joined)] = k;
      treeEdges_.items.push_back(e);
      join(joined, e);
    }
    treeEdges_.closeSpan();
    chords_.closeSpan();
  }
  return k;
}

bool FlowStructure::growTree(int k, std::vector<int>& remaining) {
  return grow(k, remaining, false);
}

bool FlowStructure::grow(int k, std::vector<int>& remaining, bool allEdges) {
  if (k < 1 || (!allEdges && remaining.empty())) return !remaining.empty();
  // Trees are stored in number order: drop those from k on, and give the
  // numbers below k that were skipped an empty tree.
  if (treeCount() >= k) {
    for (int& tree : treeOf_)
      if (tree >= k) tree = 0;
    const auto kept = static_cast<std::size_t>(k - 1);
    roots_.resize(kept);
    for (Spans<int>* spans : {&treeEdges_, &chords_}) {
      spans->start.resize(kept + 1);
      spans->items.resize(spans->start.back());
    }
  }
  while (treeCount() < k - 1) {
    roots_.push_back(-1);
    treeEdges_.closeSpan();
    chords_.closeSpan();
  }
  forgetLazy();
  if (allEdges) remaining.clear();

  const std::size_t last =
      allEdges ? heads_.size() - 1 : static_cast<std::size_t>(remaining.back());
  const int root = tails_[last];
  roots_.push_back(root);
  treeOf_[static_cast<std::size_t>(root)] = k;
  // Takes edge e into tree k as a tree edge or a chord, or says it waits.
  auto take = [&](int e) {
    const auto h = static_cast<std::size_t>(heads_[static_cast<std::size_t>(e)]);
    const auto t = static_cast<std::size_t>(tails_[static_cast<std::size_t>(e)]);
    const bool headIn = treeOf_[h] == k;
    const bool tailIn = treeOf_[t] == k;
    if (tailIn != headIn) {
      treeOf_[headIn ? t : h] = k;
      treeEdges_.items.push_back(e);
    } else if (headIn) {
      chords_.items.push_back(e);
    } else {
      return false;
    }
    return true;
  };
  if (allEdges) {
    for (std::size_t i = heads_.size(); i-- > 0;)
      if (!take(static_cast<int>(i))) remaining.push_back(static_cast<int>(i));
    std::reverse(remaining.begin(), remaining.end());
  }
  while (!remaining.empty()) {
    const std::size_t before = remaining.size();
    // Kept edges move to the back in their old order; the walk only reads
    // positions below the write position.
    std::size_t write = before;
    for (std::size_t i = before; i-- > 0;)
      if (!take(remaining[i])) remaining[--write] = remaining[i];
    remaining.erase(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(write));
    if (remaining.size() == before) break;
  }
  treeEdges_.closeSpan();
  chords_.closeSpan();
  return !remaining.empty();
}

int FlowStructure::root(int k) const {
  if (k < 1 || k > treeCount()) return -1;
  return roots_[static_cast<std::size_t>(k - 1)];
}

const std::vector<int>& FlowStructure::chordComponent() const {
  if (!chordComponentBuilt_) {
    chordComponent_.assign(heads_.size(), 0);
    for (int k = 1; k <= treeCount(); ++k)
      for (int c : chords_[k]) chordComponent_[static_cast<std::size_t>(c)] = k;
    chordComponentBuilt_ = true;
  }
  return chordComponent_;
}

// ---------------------------------------------------------------------------
// Basic cycles.

namespace {

// Parent, connecting tree edge and depth of every node of the forest; depth
// -1 marks a node outside every tree.
struct TreeIndex {
  std::vector<int> parent;
  std::vector<int> parentEdge;
  std::vector<int> depth;

  // Every tree edge, in the order the tree took it, brings the one end that
  // was not in the tree yet: that end's parent is the other end.
  explicit TreeIndex(const FlowStructure& s)
      : parent(s.nodeCount(), -1), parentEdge(s.nodeCount(), -1), depth(s.nodeCount(), -1) {
    for (int k = 1; k <= s.treeCount(); ++k) {
      const int root = s.root(k);
      if (root < 0) continue;
      if (level(root) < 0) depth[static_cast<std::size_t>(root)] = 0;
      for (int e : s.treeEdges()[k]) {
        const int h = s.head(e);
        const int t = s.tail(e);
        // A node is placed once, so parents always lie one level up (trees
        // grown over each other by hand keep the first placement).
        if ((level(h) >= 0) == (level(t) >= 0)) continue;
        const int child = level(h) < 0 ? h : t;
        const int above = child == h ? t : h;
        const auto c = static_cast<std::size_t>(child);
        parent[c] = above;
        parentEdge[c] = e;
        depth[c] = level(above) + 1;
      }
    }
  }

  int up(int v) const { return parent[static_cast<std::size_t>(v)]; }
  int level(int v) const { return depth[static_cast<std::size_t>(v)]; }

  // The lowest common ancestor of a and b, or -1 when they share no tree.
  int ancestor(int a, int b) const {
    if (level(a) < 0 || level(b) < 0) return -1;
    while (level(a) > level(b)) a = up(a);
    while (level(b) > level(a)) b = up(b);
    while (a != b && a >= 0 && b >= 0) {
      a = up(a);
      b = up(b);
    }
    return a == b ? a : -1;
  }
};

}  // namespace

// The node sequence of chord c's cycle: tail(c), head(c), then the tree path
// from head(c) back to tail(c) through their lowest common ancestor. Its
// record: (c, true), then every tree step a -> b as its edge, forward when b
// is the edge's head. A chord whose ends share no tree keeps its tail alone.
const Spans<int>& FlowStructure::cycleNodes() const {
  cycles();
  return cycleNodes_;
}

const Spans<std::pair<int, bool>>& FlowStructure::cycles() const {
  if (cyclesBuilt_) return cycles_;
  const TreeIndex index(*this);
  const std::vector<int>& chordOf = chordComponent();
  cycleNodes_.clear(0);
  cycles_.clear(0);
  std::vector<int> down;  // the path from tail(c) up to the ancestor
  for (std::size_t i = 0; i < heads_.size(); ++i) {
    if (chordOf[i] != 0) {
      const int c = static_cast<int>(i);
      const int h = heads_[i];
      const int t = tails_[i];
      const int top = index.ancestor(h, t);
      cycleNodes_.items.push_back(t);
      cycles_.items.emplace_back(c, true);
      if (top >= 0) {
        cycleNodes_.items.push_back(h);
        for (int a = h; a != top; a = index.up(a)) {
          const int e = index.parentEdge[static_cast<std::size_t>(a)];
          cycleNodes_.items.push_back(index.up(a));
          cycles_.items.emplace_back(e, heads_[static_cast<std::size_t>(e)] == index.up(a));
        }
        down.clear();
        for (int b = t; b != top; b = index.up(b)) down.push_back(b);
        for (std::size_t j = down.size(); j-- > 0;) {
          const int b = down[j];
          const int e = index.parentEdge[static_cast<std::size_t>(b)];
          cycleNodes_.items.push_back(b);
          cycles_.items.emplace_back(e, heads_[static_cast<std::size_t>(e)] == b);
        }
      }
    }
    cycleNodes_.closeSpan();
    cycles_.closeSpan();
  }
  cyclesBuilt_ = true;
  return cycles_;
}

// ---------------------------------------------------------------------------
// Tree objects.

const std::map<int, std::shared_ptr<Tree>>& FlowStructure::trees() const {
  if (treesBuilt_) return trees_;
  trees_.clear();
  for (int k = 1; k <= treeCount(); ++k) {
    const int r = root(k);
    if (r < 0) continue;
    auto tree = std::make_shared<Tree>(static_cast<int>(nodes_) - 1, r);
    for (int e : treeEdges_[k]) {
      const int h = head(e);
      const int t = tail(e);
      tree->nodes.insert(h);
      tree->nodes.insert(t);
      tree->addEdge(e, h, t);
    }
    trees_.emplace(k, std::move(tree));
  }
  treesBuilt_ = true;
  return trees_;
}

// ---------------------------------------------------------------------------
// The forest steps of a flow and their reports.

void Flow::setSpanningForest() {
  if (!flowFlags["topology"])
    refuse(kStatusRefused, "\n    Input Error! Flow topology is missing ...\n\n");
  ncomp = structure_.growForest();
}

bool Flow::setSpanningTree(const int& k, std::vector<int>& remaining) {
  if (!structure_.captured())
    structure_.capture(idxin_, idxout_, static_cast<std::size_t>(Enum),
                       static_cast<std::size_t>(Nnum));
  return structure_.growTree(k, remaining);
}

void Flow::setBasicCycles() { structure_.cycles(); }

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
  const Span<int> s = cycleNodes()[chord];
  const Span<std::pair<int, bool>> r = cycles()[chord];
  std::ostringstream os;
  if (!s.empty()) os << s[0];
  for (std::size_t k = 0; k < r.size(); ++k) {
    os << "(" << (r[k].second ? "" : "-") << r[k].first << ")";
    if (k + 1 < s.size()) os << s[k + 1];
  }
  return os.str();
}

void Flow::showCycles(std::ostream& out) {
  out << "# showing cycles: (chord -> cycle) --------\n"
      << "(chord -> cycle ... node(edge)node )\n";
  for (int k = 1; k <= ncomp; ++k) {
    std::vector<int> sorted = chords()[k];
    std::sort(sorted.begin(), sorted.end());
    for (int c : sorted)
      out << "   " << c << " -> [" << sjoin(cycleNodes()[c], ',') << "] ... " << cycle2string(c)
          << "\n";
  }
  out << "# end showing cycles ----------------------\n\n";
}

void Flow::showSpanningForest(std::ostream& out) {
  out << "# showing spanning forest: ---------------\n";
  for (const auto& [k, tree] : trees()) {
    out << "  Component: " << k << " (Spanning tree)\n"
        << "    chords: [" << sjoin(chords()[k], ',') << "]\n"
        << "    Nodes:  {" << sjoin(tree->nodes, ',') << "}\n"
        << "    Edges:  tail --(edge)--> head"
        << "\n";
    for (int e : tree->edges)
      out << "      " << tree->edgeTail[e] << " --(" << e << ")--> " << tree->edgeHead[e] << "\n";
  }
  out << "# end of spanning forest -----------------\n";
}

}  // namespace pairwise
