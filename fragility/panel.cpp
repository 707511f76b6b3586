// The fragility of a panel's first place: the members whose removal changes
// the aggregate's first place (or a named order). Every step aggregates the
// panel again without the members removed, as the run aggregates it (the
// same method, aggregation and group method, --drop-inconsistent alike).
// Greedy: each step removes the member whose removal lowers the leader's
// lead (in ln of the aggregate weights' ratio) most; then the set is pruned
// and the panel aggregated once more without it.
#include <algorithm>
#include <cmath>

#include "fragility/fragility.h"
#include "methods/panel.h"

namespace pairwise {

namespace {

// The most members whose removals are searched: a step aggregates the
// panel once per member.
constexpr std::size_t kMostMembers = 2000;
constexpr double kTie = 1e-9;

double leadOf(const std::vector<double>& x, int leader, int rival, int* best = nullptr) {
  int top = rival;
  if (top < 0)
    for (std::size_t i = 0; i < x.size(); ++i)
      if (static_cast<int>(i) != leader && std::isfinite(x[i]) &&
          (top < 0 || x[i] > x[static_cast<std::size_t>(top)]))
        top = static_cast<int>(i);
  if (best != nullptr) *best = top;
  return top < 0 ? 0.0 : x[static_cast<std::size_t>(leader)] - x[static_cast<std::size_t>(top)];
}

int positionOf(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  refuse(kStatusUsage, " --fragility: no alternative '" + name + "' to compare\n");
}

}  // namespace

FragilityCertificate certifyPanel(const Panel& panel, const PanelResult& result,
                                  const MethodDescriptor& method, const std::string& groupMethod,
                                  Aggregation aggregation, bool dropInconsistent,
                                  const ConsistencyLimits& limits, const std::string& first,
                                  const std::string& second) {
  FragilityCertificate cert;
  cert.kind = "members";
  cert.scale = "in ln of the aggregate weights";
  cert.search = "greedy over the members, each step aggregated again, pruned";
  if (panel.members.size() > kMostMembers)
    refuse(kStatusUsage, " --fragility with a panel: up to " + std::to_string(kMostMembers) +
                             " members (each step aggregates the panel once per member)\n");
  // Members left out as inconsistent carry nothing; the others are evidence.
  std::vector<std::size_t> evidence;
  for (std::size_t m = 0; m < result.members.size(); ++m)
    if (!result.members[m].leftOut) evidence.push_back(m);
  cert.evidence = evidence.size();
  cert.alternatives = result.alternatives.size();
  for (std::size_t m : evidence) cert.totalWeight += panel.memberWeights[m];
  // ln of the aggregate without the members of `set` (indices into
  // evidence); empty where the panel then has no aggregate.
  const auto without = [&](const std::vector<std::size_t>& set) {
    std::vector<char> out(panel.members.size(), 0);
    for (std::size_t k : set) out[evidence[k]] = 1;
    Panel sub;
    sub.table = panel.table;
    sub.alternatives = panel.alternatives;
    const std::size_t pairs = panel.pairCount();
    for (std::size_t m = 0; m < panel.members.size(); ++m) {
      if (out[m]) continue;
      sub.members.push_back(panel.members[m]);
      sub.memberWeights.push_back(panel.memberWeights[m]);
      sub.judgements.insert(sub.judgements.end(), panel.judgementsOf(m),
                            panel.judgementsOf(m) + pairs);
    }
    std::vector<double> logs;
    try {
      const PanelResult r =
          solvePanel(sub, method, groupMethod, aggregation, dropInconsistent, Progress(), limits);
      for (double w : r.weights) logs.push_back(w > 0 ? std::log(w) : kUnknown);
    } catch (const Refusal&) {
      logs.clear();
    }
    return logs;
  };
  std::vector<double> x0;
  for (double w : result.weights) x0.push_back(w > 0 ? std::log(w) : kUnknown);
  int leader = -1, rival = -1;
  for (std::size_t i = 0; i < x0.size(); ++i)
    if (std::isfinite(x0[i]) && (leader < 0 || x0[i] > x0[static_cast<std::size_t>(leader)]))
      leader = static_cast<int>(i);
  if (!first.empty()) {
    leader = positionOf(result.alternatives, first);
    rival = positionOf(result.alternatives, second);
    if (x0[static_cast<std::size_t>(rival)] > x0[static_cast<std::size_t>(leader)])
      std::swap(leader, rival);
    cert.pair = true;
    cert.challenger = result.alternatives[static_cast<std::size_t>(rival)];
  }
  if (leader < 0 || x0.size() < 2) {
    cert.note = "no set found: the aggregate ranks no two alternatives";
    return cert;
  }
  cert.leader = result.alternatives[static_cast<std::size_t>(leader)];
  cert.gapBefore = leadOf(x0, leader, rival);
  const auto changed = [&](const std::vector<double>& x) {
    return !x.empty() && std::isfinite(x[static_cast<std::size_t>(leader)]) &&
           leadOf(x, leader, rival) < -kTie;
  };
  std::vector<std::size_t> set;
  std::vector<char> in(evidence.size(), 0);
  std::vector<double> x = x0;
  // Removing every member leaves nothing: at most all but one go.
  for (std::size_t step = 0; step + 1 < evidence.size() && !changed(x); ++step) {
    double best = leadOf(x, leader, rival);
    std::size_t chosen = evidence.size();
    std::vector<double> bestFit;
    bool single = false;
    for (std::size_t k = 0; k < evidence.size(); ++k) {
      if (in[k]) continue;
      set.push_back(k);
      const std::vector<double> y = without(set);
      set.pop_back();
      if (y.empty() || !std::isfinite(y[static_cast<std::size_t>(leader)])) continue;
      const double lead = leadOf(y, leader, rival);
      if (step == 0 && lead < kTie) single = true;
      if (lead < best) best = lead, chosen = k, bestFit = y;
    }
    if (step == 0) cert.lowerBound = single ? 1 : 2;
    if (chosen == evidence.size()) break;
    set.push_back(chosen);
    in[chosen] = 1;
    x = bestFit;
  }
  if (!changed(x)) {
    cert.note = "no set found: no removal of members was seen to change it";
    return cert;
  }
  for (std::size_t k = set.size(); k-- > 0;) {
    std::vector<std::size_t> fewer;
    for (std::size_t i = 0; i < set.size(); ++i)
      if (i != k) fewer.push_back(set[i]);
    if (changed(without(fewer))) set = fewer;
  }
  std::sort(set.begin(), set.end());
  const std::vector<double> check = without(set);
  cert.verification.method = "the panel aggregated again without them";
  cert.verification.residual = kUnknown;
  cert.verification.converged = changed(check);
  if (!cert.verification.converged) {
    cert.note = "no set found: the aggregate without the set did not confirm it";
    return cert;
  }
  int now = -1;
  cert.gapAfter = leadOf(check, leader, rival, &now);
  cert.challenger = result.alternatives[static_cast<std::size_t>(now)];
  cert.gapBefore = x0[static_cast<std::size_t>(leader)] - x0[static_cast<std::size_t>(now)];
  cert.found = true;
  for (std::size_t k : set) {
    EvidenceItem item;
    item.preferred = panel.members[evidence[k]];
    item.value = kUnknown;
    item.weight = panel.memberWeights[evidence[k]];
    cert.removed.push_back(item);
    cert.removedWeight += item.weight;
  }
  if (cert.removed.size() == 1) cert.lowerBound = 1;
  return cert;
}

}  // namespace pairwise
