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
#include <functional>
#include <map>
#include <tuple>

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
constexpr std::size_t kIterativeChallengers = 1;
// Rounds of the first-order search, and solves the pruning may spend on a
// component past the dense limit.
constexpr int kRounds = 30;
constexpr std::size_t kIterativePrune = 12;
// How many of the sets found, the smallest first, are pruned.
constexpr std::size_t kPruned = 3;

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

// Edges alike in head, tail, flow and weight have alike effects: the
// greedy weighs each kind once (a leaderboard's 56,000 votes between 60
// models are some 3,500 kinds) and removes its members in order.
struct EdgeKinds {
  std::vector<std::vector<std::size_t>> members;  // each in ascending order
};

EdgeKinds kindsOf(const FragilityEvidence& ev) {
  std::map<std::tuple<int, int, double, double>, std::size_t> index;
  EdgeKinds kinds;
  for (std::size_t e = 0; e < ev.graph.head.size(); ++e) {
    const auto key =
        std::make_tuple(ev.graph.head[e], ev.graph.tail[e], ev.flow[e], ev.graph.weight[e]);
    const auto [it, fresh] = index.emplace(key, kinds.members.size());
    if (fresh) kinds.members.emplace_back();
    kinds.members[it->second].push_back(e);
  }
  return kinds;
}

// Exact greedy with the dense pseudo-inverse.
Candidate exactGreedy(const FragilityEvidence& ev, const EdgeKinds& kinds,
                      const Eigen::MatrixXd& pinv, const Eigen::VectorXd& x0, int leader,
                      int challenger, int rival) {
  Candidate c;
  Eigen::MatrixXd p = pinv;
  Eigen::VectorXd x = x0;
  const GraphEdges& g = ev.graph;
  std::vector<std::size_t> taken(kinds.members.size(), 0);  // members removed per kind
  for (std::size_t step = 0; step < g.head.size(); ++step) {
    if (changed(x, leader, rival)) {
      c.ok = true;
      return c;
    }
    const Eigen::VectorXd z = p.col(leader) - p.col(challenger);
    double best = 0.0;
    std::size_t chosen = kinds.members.size();
    for (std::size_t k = 0; k < kinds.members.size(); ++k) {
      if (taken[k] == kinds.members[k].size()) continue;
      const std::size_t e = kinds.members[k].front();
      const int h = g.head[e], t = g.tail[e];
      const double w = g.weight[e];
      const double left = 1.0 - w * (p(h, h) + p(t, t) - 2.0 * p(h, t));
      if (left < kBridge) continue;
      const double r = ev.flow[e] - (x(h) - x(t));
      const double d = -w * r * (z(h) - z(t)) / left;
      if (d < best) best = d, chosen = k;
    }
    if (chosen == kinds.members.size()) return c;
    const std::size_t edge = kinds.members[chosen][taken[chosen]++];
    const int h = g.head[edge], t = g.tail[edge];
    const double w = g.weight[edge];
    const Eigen::VectorXd u = p.col(h) - p.col(t);
    const double s = w / (1.0 - w * (u(h) - u(t)));
    const double r = ev.flow[edge] - (x(h) - x(t));
    x -= s * r * u;
    p.noalias() += s * u * u.transpose();
    c.removed.push_back(edge);
  }
  return c;
}

// The first-order effect on the lead over challenger of removing each
// usable edge, given the current potentials x and z = L+ (e_leader -
// e_challenger), the most lowering first.
std::vector<std::pair<double, std::size_t>> effects(const FragilityEvidence& ev,
                                                    const std::vector<char>& out,
                                                    const Eigen::VectorXd& x,
                                                    const Eigen::VectorXd& z) {
  const GraphEdges& g = ev.graph;
  std::vector<std::pair<double, std::size_t>> effect;
  for (std::size_t e = 0; e < g.head.size(); ++e) {
    if (out[e]) continue;
    const int h = g.head[e], t = g.tail[e];
    const double d = -g.weight[e] * (ev.flow[e] - (x(h) - x(t))) * (z(h) - z(t));
    if (d < 0) effect.emplace_back(d, e);
  }
  std::sort(effect.begin(), effect.end());
  return effect;
}

// First-order batches, each followed by a solve.
Candidate firstOrder(const FragilityEvidence& ev, const GraphLeastSquares& resolver,
                     const Eigen::VectorXd& x0, int leader, int challenger, int rival) {
  Candidate c;
  const GraphEdges& g = ev.graph;
  std::vector<char> out(g.head.size(), 0);  // removed, or kept as it would split
  std::vector<char> removed(g.head.size(), 0);
  Eigen::VectorXd x = x0;
  Eigen::VectorXd unit = Eigen::VectorXd::Zero(g.nodes);
  unit(leader) = 1.0;
  unit(challenger) = -1.0;
  Eigen::VectorXd z = Eigen::VectorXd::Zero(g.nodes);
  for (int round = 0; round < kRounds; ++round) {
    if (changed(x, leader, rival)) {
      c.ok = true;
      return c;
    }
    GraphSolveReport report;
    z = resolver.solve(c.removed, unit, round > 0 ? &z : nullptr, report);
    if (!report.converged) return c;
    const auto effect = effects(ev, out, x, z);
    double lead = x(leader) - x(challenger);
    std::size_t take = 0;
    while (take < effect.size() && (take == 0 || lead >= 0)) lead += effect[take++].first;
    if (take == 0) return c;
    // The longest prefix that keeps the component linked.
    const auto linkedWith = [&](std::size_t count) {
      std::vector<char> probe = removed;
      for (std::size_t k = 0; k < count; ++k) probe[effect[k].second] = 1;
      return graphLinked(g, probe);
    };
    if (!linkedWith(take)) {
      std::size_t lo = 0, hi = take;  // linked with lo, split with hi
      while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        (linkedWith(mid) ? lo : hi) = mid;
      }
      out[effect[hi - 1].second] = 1;  // the edge that splits it stays
      take = lo;
      if (take == 0) continue;
    }
    for (std::size_t k = 0; k < take; ++k) {
      c.removed.push_back(effect[k].second);
      out[effect[k].second] = removed[effect[k].second] = 1;
    }
    x = resolver.without(c.removed, &x, report);
    if (!report.converged) return c;
  }
  c.ok = changed(x, leader, rival);
  return c;
}

// Whether the order is still changed without `set`.
bool stillChanged(const GraphLeastSquares& resolver, const std::vector<std::size_t>& set,
                  const Eigen::VectorXd& guess, int leader, int rival) {
  GraphSolveReport report;
  bool linked = false;
  const Eigen::VectorXd x = resolver.without(set, &guess, report, &linked);
  return report.converged && linked && changed(x, leader, rival);
}

// Returns to the evidence the edges of the set whose return keeps the order
// changed, each check a solve. A dense component tries every edge, latest
// first; a large one returns blocks, the weakest edges first (by their
// first-order effect), halving a block that fails, within kIterativePrune
// solves.
void prune(const FragilityEvidence& ev, const GraphLeastSquares& resolver,
           std::vector<std::size_t>& set, const Eigen::VectorXd& x0, int leader, int challenger,
           int rival) {
  if (resolver.dense()) {
    for (std::size_t k = set.size(); k-- > 0;) {
      std::vector<std::size_t> fewer;
      for (std::size_t i = 0; i < set.size(); ++i)
        if (i != k) fewer.push_back(set[i]);
      if (stillChanged(resolver, fewer, x0, leader, rival)) set = fewer;
    }
    return;
  }
  // The weakest first: by the first-order effect at the full fit.
  GraphSolveReport report;
  Eigen::VectorXd unit = Eigen::VectorXd::Zero(ev.graph.nodes);
  unit(leader) = 1.0;
  unit(challenger) = -1.0;
  const Eigen::VectorXd z = resolver.solve({}, unit, nullptr, report);
  std::vector<std::pair<double, std::size_t>> order;
  for (std::size_t e : set) {
    const int h = ev.graph.head[e], t = ev.graph.tail[e];
    order.emplace_back(-ev.graph.weight[e] * (ev.flow[e] - (x0(h) - x0(t))) * (z(h) - z(t)), e);
  }
  std::sort(order.begin(), order.end(), std::greater<>());
  std::vector<std::size_t> weakest;
  for (const auto& o : order) weakest.push_back(o.second);
  std::size_t block = std::max<std::size_t>(1, weakest.size() / 2);
  std::size_t at = 0;
  for (std::size_t spent = 0; spent < kIterativePrune && at < weakest.size(); ++spent) {
    const std::size_t end = std::min(weakest.size(), at + block);
    std::vector<std::size_t> fewer(weakest.begin() + static_cast<std::ptrdiff_t>(end),
                                   weakest.end());
    fewer.insert(fewer.end(), weakest.begin(), weakest.begin() + static_cast<std::ptrdiff_t>(at));
    if (stillChanged(resolver, fewer, x0, leader, rival)) {
      weakest.erase(weakest.begin() + static_cast<std::ptrdiff_t>(at),
                    weakest.begin() + static_cast<std::ptrdiff_t>(end));
    } else if (block > 1) {
      block /= 2;
    } else {
      ++at;
    }
  }
  set = weakest;
}

}  // namespace

bool evidenceLinked(const GraphEdges& graph) { return graphLinked(graph, {}); }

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
  const GraphLeastSquares resolver(ev.graph, ev.flow);
  EdgeKinds kinds;
  if (pinv.size() > 0) kinds = kindsOf(ev);
  struct Found {
    std::vector<std::size_t> removed;
    int rival;
  };
  std::vector<Found> sets;
  for (int rival : rivals) {
    Candidate candidates[2];
    if (pinv.size() > 0)
      candidates[0] = exactGreedy(ev, kinds, pinv, x0, leader, rival, challenger);
    candidates[1] = firstOrder(ev, resolver, x0, leader, rival, challenger);
    for (Candidate& c : candidates)
      if (c.ok) sets.push_back({c.removed, rival});
  }
  // The smallest sets as found are pruned (pruning removes a few edges, it
  // does not turn a large set into a small one).
  std::stable_sort(sets.begin(), sets.end(), [](const Found& a, const Found& b) {
    return a.removed.size() < b.removed.size();
  });
  std::vector<std::size_t> best;
  bool found = false;
  for (std::size_t k = 0; k < sets.size() && k < kPruned; ++k) {
    prune(ev, resolver, sets[k].removed, x0, leader, sets[k].rival, challenger);
    if (!found || sets[k].removed.size() < best.size()) best = sets[k].removed, found = true;
  }
  out.search = pinv.size() > 0 ? "exact rank-one greedy and first-order batches, pruned"
                               : "first-order batches re-solved, pruned";
  // A lower bound of 2: no single removal changes the order, each exactly.
  if (pinv.size() > 0) {
    out.lowerBound = 2;
    const double scale = scaleOf(x0);
    for (std::size_t k = 0; k < kinds.members.size() && out.lowerBound == 2; ++k) {
      const std::size_t e = kinds.members[k].front();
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
  const Eigen::VectorXd x = resolver.verify(best, out.verification, linked);
  if (!out.verification.converged || !linked || !changed(x, leader, challenger)) return out;
  out.removed = best;
  leadOf(x, leader, challenger, &out.challenger);
  out.gapAfter = x(leader) - x(out.challenger);
  out.gapBefore = x0(leader) - x0(out.challenger);
  return out;
}

}  // namespace pairwise
