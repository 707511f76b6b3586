// Where the Bradley-Terry estimate exists: within a component of the
// comparison graph, the log-strengths have a finite maximum of the
// likelihood exactly when the win graph (an arc from the loser to the
// winner of every decisive outcome, both ways for a draw) is strongly
// connected (Zermelo 1929; Ford 1957): otherwise a set of alternatives that
// never lost to the rest can be pushed up without end. So every strongly
// connected group of two or more is fitted on its own comparisons, and the
// comparisons between groups, whose only estimate is an infinite gap, are
// left out and counted.
#include <algorithm>
#include <numeric>

#include "outcomes/bt_groups.h"

namespace pairwise {

namespace {

// Union-find over the alternatives, for the comparison graph's components.
int findRoot(std::vector<int>& parent, int v) {
  while (parent[static_cast<std::size_t>(v)] != v) {
    int& p = parent[static_cast<std::size_t>(v)];
    p = parent[static_cast<std::size_t>(p)];
    v = p;
  }
  return v;
}

}  // namespace

WinGroups winGroups(const std::vector<PairTally>& pairs, std::size_t alternatives) {
  const std::size_t n = alternatives;
  WinGroups out;
  out.component.assign(n, 0);
  out.group.assign(n, -1);
  out.wins.assign(n, false);
  out.losses.assign(n, false);
  // The comparison graph's components, numbered in order of their first
  // alternative.
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (const PairTally& p : pairs) {
    const int ra = findRoot(parent, p.a), rb = findRoot(parent, p.b);
    if (ra != rb) parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
  }
  std::vector<int> number(n, 0);
  std::vector<bool> compared(n, false);
  for (const PairTally& p : pairs)
    compared[static_cast<std::size_t>(p.a)] = compared[static_cast<std::size_t>(p.b)] = true;
  int components = 0;
  for (std::size_t v = 0; v < n; ++v) {
    if (!compared[v]) continue;
    const auto root = static_cast<std::size_t>(findRoot(parent, static_cast<int>(v)));
    if (number[root] == 0) number[root] = ++components;
    out.component[v] = number[root];
  }
  // The win graph in compressed rows: arcs from loser to winner.
  std::vector<int> start(n + 1, 0);
  auto forEachArc = [&](auto&& arc) {
    for (const PairTally& p : pairs) {
      if (p.winsA > 0.0 || p.draws > 0.0) arc(p.b, p.a);
      if (p.winsB > 0.0 || p.draws > 0.0) arc(p.a, p.b);
    }
  };
  forEachArc([&](int from, int) { ++start[static_cast<std::size_t>(from) + 1]; });
  for (std::size_t v = 0; v < n; ++v) start[v + 1] += start[v];
  std::vector<int> head(static_cast<std::size_t>(start[n]));
  {
    std::vector<int> next(start.begin(), start.end() - 1);
    forEachArc([&](int from, int to) {
      head[static_cast<std::size_t>(next[static_cast<std::size_t>(from)]++)] = to;
    });
  }
  for (const PairTally& p : pairs) {
    if (p.winsA > 0.0) {
      out.wins[static_cast<std::size_t>(p.a)] = true;
      out.losses[static_cast<std::size_t>(p.b)] = true;
    }
    if (p.winsB > 0.0) {
      out.wins[static_cast<std::size_t>(p.b)] = true;
      out.losses[static_cast<std::size_t>(p.a)] = true;
    }
    if (p.draws > 0.0)
      out.wins[static_cast<std::size_t>(p.a)] = out.wins[static_cast<std::size_t>(p.b)] =
          out.losses[static_cast<std::size_t>(p.a)] = out.losses[static_cast<std::size_t>(p.b)] =
              true;
  }
  // Tarjan's strongly connected components, with an explicit stack so that
  // a chain of a million alternatives needs no deep recursion.
  std::vector<int> order(n, -1), low(n, 0), scc(n, -1);
  std::vector<int> stack, call;
  std::vector<int> edgeAt(n, 0);
  std::vector<bool> onStack(n, false);
  int counter = 0, sccs = 0;
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root] >= 0 || !compared[root]) continue;
    call.push_back(static_cast<int>(root));
    while (!call.empty()) {
      const auto v = static_cast<std::size_t>(call.back());
      if (order[v] < 0) {
        order[v] = low[v] = counter++;
        edgeAt[v] = start[v];
        stack.push_back(static_cast<int>(v));
        onStack[v] = true;
      }
      bool descended = false;
      while (edgeAt[v] < start[v + 1]) {
        const auto w = static_cast<std::size_t>(head[static_cast<std::size_t>(edgeAt[v])]);
        if (order[w] < 0) {
          call.push_back(static_cast<int>(w));
          descended = true;
          break;
        }
        ++edgeAt[v];
        if (onStack[w]) low[v] = std::min(low[v], order[w]);
      }
      if (descended) continue;
      call.pop_back();
      if (!call.empty()) {
        const auto parentNode = static_cast<std::size_t>(call.back());
        low[parentNode] = std::min(low[parentNode], low[v]);
        ++edgeAt[parentNode];
      }
      if (low[v] == order[v]) {
        for (;;) {
          const auto w = static_cast<std::size_t>(stack.back());
          stack.pop_back();
          onStack[w] = false;
          scc[w] = sccs;
          if (w == v) break;
        }
        ++sccs;
      }
    }
  }
  // Groups of two or more, numbered by their first alternative.
  std::vector<int> size(static_cast<std::size_t>(sccs), 0);
  for (std::size_t v = 0; v < n; ++v)
    if (scc[v] >= 0) ++size[static_cast<std::size_t>(scc[v])];
  std::vector<int> groupOf(static_cast<std::size_t>(sccs), -1);
  for (std::size_t v = 0; v < n; ++v) {
    if (scc[v] < 0) continue;
    const auto s = static_cast<std::size_t>(scc[v]);
    if (size[s] < 2) continue;
    if (groupOf[s] < 0) {
      groupOf[s] = static_cast<int>(out.members.size());
      out.members.emplace_back();
    }
    out.group[v] = groupOf[s];
    out.members[static_cast<std::size_t>(groupOf[s])].push_back(static_cast<int>(v));
  }
  return out;
}

}  // namespace pairwise
