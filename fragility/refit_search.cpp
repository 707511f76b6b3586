// The search that the certificates of EVM matrices, hierarchies and panels
// share: greedy removal with a re-fit per candidate, then pruning, then one
// more re-fit without the pruned set to confirm it.
#include <algorithm>
#include <cmath>

#include "fragility/fragility.h"

namespace pairwise {

// A negative rival means the best finite score other than the leader's, the first of equal ones.
// Scores {1.2, 0.9, 1.5} with leader 0 give top 2 and a lead of -0.3. With no such score the lead
// is 0 and best receives -1. A rival given by the caller is used without the finite test.
double leadOf(const std::vector<double>& scores, int leader, int rival, int* best) {
  int top = rival;
  if (top < 0)
    for (std::size_t i = 0; i < scores.size(); ++i)
      if (static_cast<int>(i) != leader && std::isfinite(scores[i]) &&
          (top < 0 || scores[i] > scores[static_cast<std::size_t>(top)]))
        top = static_cast<int>(i);
  if (best != nullptr) *best = top;
  return top < 0 ? 0.0
                 : scores[static_cast<std::size_t>(leader)] - scores[static_cast<std::size_t>(top)];
}

int alternativePosition(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  refuse(kStatusUsage, " --fragility: no alternative '" + name + "' to compare\n");
}

RefitSearch searchByRefits(const RefitProblem& problem) {
  RefitSearch out;
  const std::size_t items = problem.items;
  const int leader = problem.leader, rival = problem.rival;
  const auto usable = [&](const std::vector<double>& scores) {
    return !scores.empty() &&
           (!problem.finiteLeader || std::isfinite(scores[static_cast<std::size_t>(leader)]));
  };
  // A lead within the tie of 0 changes nothing: with a tie of 1e-9, -5e-10 does not count and
  // -2e-9 does.
  const auto changed = [&](const std::vector<double>& scores) {
    return usable(scores) && leadOf(scores, leader, rival) < -problem.tie;
  };
  std::vector<std::size_t> set;
  std::vector<char> in(items, 0);
  std::vector<double> scores = problem.start;
  for (std::size_t step = 0; step < problem.mostSteps && !changed(scores); ++step) {
    // Starting from the current lead admits only removals that lower it further; when none does,
    // chosen stays at items and the search stops.
    double best = leadOf(scores, leader, rival);
    std::size_t chosen = items;
    std::vector<double> bestFit;
    bool single = false;
    for (std::size_t e = 0; e < items; ++e) {
      if (in[e]) continue;
      set.push_back(e);
      // Fitted together with the members already chosen, so their joint effect is measured.
      std::vector<double> fitted = problem.fit(set);
      set.pop_back();
      if (!usable(fitted)) continue;
      const double lead = leadOf(fitted, leader, rival);
      // Looser than changed(): a single removal that only reaches a tie already keeps the bound at
      // 1.
      if (step == 0 && lead < problem.tie) single = true;
      if (lead < best) best = lead, chosen = e, bestFit = std::move(fitted);
    }
    if (step == 0) out.lowerBound = single ? 1 : 2;
    if (chosen == items) break;
    set.push_back(chosen);
    in[chosen] = 1;
    scores = std::move(bestFit);
  }
  out.changed = changed(scores);
  if (!out.changed) return out;
  // Each member of the set goes back in where the order stays changed
  // without it, last chosen first.
  for (std::size_t k = set.size(); k-- > 0;) {
    // Dropping position k shifts only later positions, already tried, so the countdown stays
    // valid: {7, 2, 5} without position 1 is {7, 5}, and position 0 is still 7.
    std::vector<std::size_t> fewer;
    for (std::size_t i = 0; i < set.size(); ++i)
      if (i != k) fewer.push_back(set[i]);
    if (changed(problem.fit(fewer))) set = fewer;
  }
  // Sorted only now, as the pruning relies on the order of choice.
  std::sort(set.begin(), set.end());
  out.check = problem.fit(set);
  out.confirmed = changed(out.check);
  out.set = std::move(set);
  return out;
}

}  // namespace pairwise
