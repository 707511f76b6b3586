// The search for a small set of evidence whose removal changes an order.
//
// Removing edge e (weight w, residual r = y - (x[head] - x[tail])) from a
// linked least squares changes the potentials by exactly
//   dx = -w r u / (1 - w R),  u = L+ a_e,  R = a_e' L+ a_e
// (Sherman and Morrison on the Laplacian's range); w R = 1 marks a bridge,
// whose removal splits the graph. Two searches run for every challenger and
// the smaller set is kept:
// - exact greedy (up to kDenseGraphNodes alternatives): L+ held densely;
//   each step removes the edge whose exact removal lowers the leader's lead
//   most, then updates x and L+ by the rank-one formula;
// - first-order batches (any size): edges ranked by their first-order
//   effect w r (z[head] - z[tail]), z = L+ (e_leader - e_challenger), taken
//   until the predicted lead is gone, the potentials solved again, repeated
//   on what is left until the order has changed.
// Each set is then pruned (an edge whose return keeps the order changed,
// checked by solving, goes back) and checked by a solve from scratch.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "fragility/fragility.h"

namespace pairwise {

namespace {

// 1 - w R below this is a bridge (R is at most 1/w, equal for a bridge; a
// relative 1e-9 is far above the rounding of a dense pseudo-inverse).
constexpr double kBridge = 1e-9;
// A lead smaller than this times the potentials' scale is a tie, and a tie
// changes no order: a set counts only when the other is ahead by more.
constexpr double kTie = 1e-9;
// First-place mode tries the challengers closest to the leader, at most so
// many (dense) or so few (iterative, where every trial costs solves).
constexpr std::size_t kDenseChallengers = 20;
constexpr std::size_t kIterativeChallengers = 2;
// Rounds of the first-order search, and solves the pruning may spend on a
// component past the dense limit.
constexpr int kRounds = 30;
constexpr std::size_t kIterativePrune = 24;

struct Finder {
  std::vector<int> parent;
  explicit Finder(int n) : parent(static_cast<std::size_t>(n)) {
    std::iota(parent.begin(), parent.end(), 0);
  }
  int find(int x) {
    while (parent[static_cast<std::size_t>(x)] != x)
      x = parent[static_cast<std::size_t>(x)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    return x;
  }
};

double scaleOf(const Eigen::VectorXd& x) {
  return 1.0 + (x.size() > 0 ? x.cwiseAbs().maxCoeff() : 0.0);
}

// The lead of `leader` over `rival` (rival < 0: over the best other one).
double leadOf(const Eigen::VectorXd& x, int leader, int rival, int* best = nullptr) {
  if (rival >= 0) {
    if (best != nullptr) *best = rival;
    return x(leader) - x(rival);
  }
  int top = -1;
  for (Eigen::Index i = 0; i < x.size(); ++i)
    if (i != leader && (top < 0 || x(i) > x(top))) top = static_cast<int>(i);
  if (best != nullptr) *best = top;
  return top < 0 ? 0.0 : x(leader) - x(top);
}

bool changed(const Eigen::VectorXd& x, int leader, int rival) {
  return leadOf(x, leader, rival) < -kTie * scaleOf(x);
}

struct Candidate {
  std::vector<std::size_t> removed;
  bool ok = false;
};

// Solves without the set (warm-started from guess where one is given).
Eigen::VectorXd solveWithout(const FragilityEvidence& ev, const std::vector<std::size_t>& set,
                             const Eigen::VectorXd* guess, GraphSolveReport& report,
                             bool* linked = nullptr) {
  FragilityEvidence copy = ev;
  copy.graph.active.assign(ev.graph.head.size(), 1);
  for (std::size_t e : set) copy.graph.active[e] = 0;
  if (linked != nullptr) *linked = evidenceLinked(copy.graph);
  return solveGraphLaplacian(copy.graph, graphRightHandSide(copy.graph, copy.flow), guess, report);
}

// Exact greedy with the dense pseudo-inverse.
Candidate exactGreedy(const FragilityEvidence& ev, const Eigen::MatrixXd& pinv,
                      const Eigen::VectorXd& x0, int leader, int challenger, int rival) {
  Candidate c;
  Eigen::MatrixXd p = pinv;
  Eigen::VectorXd x = x0;
  const GraphEdges& g = ev.graph;
  std::vector<char> active(g.head.size(), 1);
  for (std::size_t step = 0; step < g.head.size(); ++step) {
    if (changed(x, leader, rival)) {
      c.ok = true;
      return c;
    }
    const Eigen::VectorXd z = p.col(leader) - p.col(challenger);
    double best = 0.0;
    std::size_t chosen = g.head.size();
    for (std::size_t e = 0; e < g.head.size(); ++e) {
      if (!active[e]) continue;
      const int h = g.head[e], t = g.tail[e];
      const double w = g.weight[e];
      const double left = 1.0 - w * (p(h, h) + p(t, t) - 2.0 * p(h, t));
      if (left < kBridge) continue;
      const double r = ev.flow[e] - (x(h) - x(t));
      const double d = -w * r * (z(h) - z(t)) / left;
      if (d < best) best = d, chosen = e;
    }
    if (chosen == g.head.size()) return c;
    const int h = g.head[chosen], t = g.tail[chosen];
    const double w = g.weight[chosen];
    const Eigen::VectorXd u = p.col(h) - p.col(t);
    const double s = w / (1.0 - w * (u(h) - u(t)));
    const double r = ev.flow[chosen] - (x(h) - x(t));
    x -= s * r * u;
    p.noalias() += s * u * u.transpose();
    active[chosen] = 0;
    c.removed.push_back(chosen);
  }
  return c;
}

// First-order batches, each followed by a solve.
Candidate firstOrder(const FragilityEvidence& ev, const Eigen::VectorXd& x0, int leader,
                     int challenger, int rival) {
  Candidate c;
  const GraphEdges& g = ev.graph;
  std::vector<char> usable(g.head.size(), 1);
  Eigen::VectorXd x = x0;
  for (int round = 0; round < kRounds; ++round) {
    if (changed(x, leader, rival)) {
      c.ok = true;
      return c;
    }
    GraphSolveReport report;
    Eigen::VectorXd unit = Eigen::VectorXd::Zero(g.nodes);
    unit(leader) = 1.0;
    unit(challenger) = -1.0;
    FragilityEvidence now = ev;
    now.graph.active.assign(g.head.size(), 1);
    for (std::size_t e : c.removed) now.graph.active[e] = 0;
    const Eigen::VectorXd z = solveGraphLaplacian(now.graph, unit, nullptr, report);
    if (!report.converged) return c;
    std::vector<std::pair<double, std::size_t>> effect;
    for (std::size_t e = 0; e < g.head.size(); ++e) {
      if (!now.graph.active[e] || !usable[e]) continue;
      const int h = g.head[e], t = g.tail[e];
      const double d = -g.weight[e] * (ev.flow[e] - (x(h) - x(t))) * (z(h) - z(t));
      if (d < 0) effect.emplace_back(d, e);
    }
    std::sort(effect.begin(), effect.end());
    double lead = x(leader) - x(challenger);
    std::size_t take = 0;
    while (take < effect.size() && (take == 0 || lead >= 0)) lead += effect[take++].first;
    if (take == 0) return c;
    // The longest prefix that keeps the component linked.
    const auto linkedWith = [&](std::size_t count) {
      std::vector<char> active = now.graph.active;
      for (std::size_t k = 0; k < count; ++k) active[effect[k].second] = 0;
      GraphEdges probe = now.graph;
      probe.active = active;
      return evidenceLinked(probe);
    };
    if (!linkedWith(take)) {
      std::size_t lo = 0, hi = take;  // linked with lo, split with hi
      while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        (linkedWith(mid) ? lo : hi) = mid;
      }
      usable[effect[hi - 1].second] = 0;  // the edge that splits it stays
      take = lo;
      if (take == 0) continue;
    }
    for (std::size_t k = 0; k < take; ++k) c.removed.push_back(effect[k].second);
    x = solveWithout(ev, c.removed, &x, report);
    if (!report.converged) return c;
  }
  c.ok = changed(x, leader, rival);
  return c;
}

// Returns to the evidence every edge of the set whose return keeps the
// order changed, latest first; each check a solve.
void prune(const FragilityEvidence& ev, std::vector<std::size_t>& set, const Eigen::VectorXd& x0,
           int leader, int rival) {
  std::size_t budget = ev.graph.nodes <= kDenseGraphNodes ? set.size() : kIterativePrune;
  for (std::size_t k = set.size(); k-- > 0 && budget > 0; --budget) {
    std::vector<std::size_t> fewer = set;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
    GraphSolveReport report;
    bool linked = false;
    const Eigen::VectorXd x = solveWithout(ev, fewer, &x0, report, &linked);
    if (report.converged && linked && changed(x, leader, rival)) set = fewer;
  }
}

}  // namespace

bool evidenceLinked(const GraphEdges& graph) {
  Finder finder(graph.nodes);
  int pieces = graph.nodes;
  for (std::size_t e = 0; e < graph.head.size(); ++e) {
    if (!graph.active.empty() && !graph.active[e]) continue;
    const int a = finder.find(graph.head[e]), b = finder.find(graph.tail[e]);
    if (a != b) finder.parent[static_cast<std::size_t>(a)] = b, --pieces;
  }
  return pieces <= 1;
}

Eigen::VectorXd fitEvidence(const FragilityEvidence& evidence, GraphSolveReport& report) {
  return solveGraphLaplacian(evidence.graph, graphRightHandSide(evidence.graph, evidence.flow),
                             nullptr, report);
}

SearchOutcome searchFragileSet(const FragilityEvidence& ev, int leader, int challenger) {
  SearchOutcome out;
  GraphSolveReport report;
  const Eigen::VectorXd x0 = fitEvidence(ev, report);
  if (!report.converged) {
    out.verification = report;
    return out;
  }
  const int n = ev.graph.nodes;
  const bool dense = n <= kDenseGraphNodes;
  // The challengers to try, closest to the leader first.
  std::vector<int> rivals;
  if (challenger >= 0) {
    rivals.push_back(challenger);
  } else {
    for (int i = 0; i < n; ++i)
      if (i != leader) rivals.push_back(i);
    std::stable_sort(rivals.begin(), rivals.end(), [&](int a, int b) { return x0(a) > x0(b); });
    rivals.resize(std::min(rivals.size(), dense ? kDenseChallengers : kIterativeChallengers));
  }
  Eigen::MatrixXd pinv;
  if (dense) {
    GraphSolveReport inverse;
    pinv = graphLaplacianPseudoInverse(ev.graph, inverse);
    if (!inverse.converged) pinv.resize(0, 0);
  }
  std::vector<std::size_t> best;
  bool found = false;
  for (int rival : rivals) {
    Candidate candidates[2];
    if (pinv.size() > 0) candidates[0] = exactGreedy(ev, pinv, x0, leader, rival, challenger);
    candidates[1] = firstOrder(ev, x0, leader, rival, challenger);
    for (Candidate& c : candidates) {
      if (!c.ok || (found && c.removed.size() >= best.size() * 2)) continue;
      prune(ev, c.removed, x0, leader, challenger);
      if (!found || c.removed.size() < best.size()) best = c.removed, found = true;
    }
    if (found && best.size() == 1) break;
  }
  out.search = pinv.size() > 0 ? "exact rank-one greedy and first-order batches, pruned"
                               : "first-order batches re-solved, pruned";
  // A lower bound of 2: no single removal changes the order, each exactly.
  if (pinv.size() > 0) {
    out.lowerBound = 2;
    const double scale = scaleOf(x0);
    for (std::size_t e = 0; e < ev.graph.head.size() && out.lowerBound == 2; ++e) {
      const int h = ev.graph.head[e], t = ev.graph.tail[e];
      const double w = ev.graph.weight[e];
      const Eigen::VectorXd u = pinv.col(h) - pinv.col(t);
      const double left = 1.0 - w * (u(h) - u(t));
      if (left < kBridge) continue;
      const Eigen::VectorXd x = x0 - (w * (ev.flow[e] - (x0(h) - x0(t))) / left) * u;
      if (leadOf(x, leader, challenger) < kTie * scale) out.lowerBound = 1;
    }
  }
  out.gapBefore = leadOf(x0, leader, challenger);
  if (!found) return out;
  std::sort(best.begin(), best.end());
  bool linked = false;
  const Eigen::VectorXd x = solveWithout(ev, best, nullptr, out.verification, &linked);
  if (!out.verification.converged || !linked || !changed(x, leader, challenger)) return out;
  out.removed = best;
  leadOf(x, leader, challenger, &out.challenger);
  out.gapAfter = x(leader) - x(out.challenger);
  out.gapBefore = x0(leader) - x0(out.challenger);
  return out;
}

}  // namespace pairwise
