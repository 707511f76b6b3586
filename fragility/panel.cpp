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
#include "panel/panel.h"

namespace pairwise {

namespace {

// The most members whose removals are searched: a step aggregates the
// panel once per member.
constexpr std::size_t kMostMembers = 2000;
constexpr double kTie = 1e-9;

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
    leader = alternativePosition(result.alternatives, first);
    rival = alternativePosition(result.alternatives, second);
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
  RefitProblem problem;
  problem.items = evidence.size();
  // Removing every member leaves nothing: at most all but one go.
  problem.mostSteps = evidence.empty() ? 0 : evidence.size() - 1;
  problem.start = x0;
  problem.leader = leader;
  problem.rival = rival;
  problem.tie = kTie;
  problem.finiteLeader = true;
  problem.fit = without;
  const RefitSearch search = searchByRefits(problem);
  cert.lowerBound = search.lowerBound;
  if (!search.changed) {
    cert.note = "no set found: no removal of members was seen to change it";
    return cert;
  }
  const std::vector<std::size_t>& set = search.set;
  const std::vector<double>& check = search.check;
  cert.verification.method = "the panel aggregated again without them";
  cert.verification.residual = kUnknown;
  cert.verification.converged = search.confirmed;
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
