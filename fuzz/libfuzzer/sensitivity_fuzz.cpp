// The one-way sensitivity of a decision hierarchy built from the fuzzed
// bytes: byte 0 is the separator, byte 1 picks the method (its value modulo
// 3: EVM, GMM, PM), the rest is cut at form feeds into the goal and the
// files of the criteria A and B. Every crossover must lie in [0, 1], and the
// two leaves it names must tie there to 1e-9 when the global priorities are
// computed afresh along every path; the first leaf must be first at the ends
// of its interval and behind the leaf named at an end just beyond it; the
// document must parse.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fuzz/libfuzzer/harness.h"
#include "fuzz/libfuzzer/model.h"
#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "output/output.h"
#include "panel/panel.h"
#include "sensitivity/sensitivity.h"

namespace {

const char* const kMethods[] = {"EVM", "GMM", "PM"};
// Priorities lie in [0, 1]: computed along different paths they agree to a
// few hundred roundings, far inside the tie asked for.
constexpr double kTie = 1e-9;
// The most crossovers checked per input, which keeps a model of many leaves
// within the time-out.
constexpr int kMostChecked = 200;

void check(const HierarchyResult& r, const HierarchySensitivity& s) {
  int checked = 0;
  for (const CriterionSensitivity& c : s.criteria) {
    if (!(c.from >= 0 && c.from <= c.weight && c.weight <= c.to && c.to <= 1))
      fuzzing::finding("the interval does not hold the weight within [0, 1]");
    for (const Crossover& x : c.crossovers) {
      if (!(x.w >= 0 && x.w <= 1)) fuzzing::finding("a crossover outside [0, 1]");
      if (++checked > kMostChecked) continue;
      const std::vector<double> g = prioritiesWithWeight(r, c.parent, c.position, x.w);
      if (!(std::fabs(g[x.passes] - g[x.passed]) <= kTie))
        fuzzing::finding("the leaves of a crossover do not tie there");
    }
    for (double end : {c.from, c.to}) {
      const std::vector<double> g = prioritiesWithWeight(r, c.parent, c.position, end);
      if (!(g[s.first] >= *std::max_element(g.begin(), g.end()) - kTie))
        fuzzing::finding("the first leaf is not first at an end of its interval");
    }
    const struct {
      int leaf;
      double beyond;
    } ends[] = {{c.above, c.to + 1e-6}, {c.below, c.from - 1e-6}};
    for (const auto& end : ends) {
      if (end.leaf < 0) continue;
      const std::vector<double> g = prioritiesWithWeight(r, c.parent, c.position, end.beyond);
      if (!(g[end.leaf] >= g[s.first] - kTie))
        fuzzing::finding("the leaf named at an end is behind the first one beyond it");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > fuzzing::kMaxInput) return -1;
  const char sep = static_cast<char>(data[0]);
  const char* method = kMethods[data[1] % 3];
  // The second byte also picks the synthesis: the crossovers of ideal
  // synthesis must tie the normalised priorities alike.
  const Synthesis synthesis = (data[1] / 3) % 2 == 0 ? Synthesis::Distributive : Synthesis::Ideal;
  const std::string goal =
      fuzzing::writeModel(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  return fuzzing::accepting([&] {
    const HierarchyResult result =
        solveHierarchy(goal, sep, false, *findMethod(method), nullptr, PanelChoice(), synthesis);
    const HierarchySensitivity s = analyseHierarchySensitivity(result);
    check(result, s);
    printHierarchySensitivity(fuzzing::reports(), result, s);
    std::ostringstream document, table;
    RunContext run;
    run.path = "goal.csv";
    writeHierarchyJson(document, result, run, &s);
    if (nlohmann::json::parse(document.str(), nullptr, false).is_discarded())
      fuzzing::finding("the sensitivity document does not parse");
    writeCrossoversCsv(table, result, s);
  });
}
