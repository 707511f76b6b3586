// What a run found as plain values: the priorities it reports and every
// verdict it states, read from the run's results.
#include <cmath>
#include <string>
#include <variant>

#include "driver/driver.h"
#include "hierarchy/hierarchy.h"

namespace pairwise {

namespace {

// Flattens the outcome of a run into a RunSummary, so that a caller can read names, weights and
// verdicts without knowing which method ran. summaryOf looks for outcomes, a panel, a hierarchy
// and then a single result; the first one present fills the summary and returns, so nothing is
// merged. The small converters before it turn each kind of consistency result into a Verdict. They
// copy the judgement the result already carries and do not compare value with threshold again.
VerdictMeasure measureOf(Measure measure) {
  switch (measure) {
    case Measure::CR:
      return VerdictMeasure::CR;
    case Measure::S2:
      return VerdictMeasure::S2;
    case Measure::Angle:
      return VerdictMeasure::Angle;
    // Both are listed in place of a default, so a compiler that warns about unhandled enumerators
    // points here when Measure grows.
    case Measure::LambdaMax:
    case Measure::None:
      break;
  }
  return VerdictMeasure::None;
}

Verdict verdictOf(const std::string& subject, const HierarchyConsistency& c, double randomIndex) {
  Verdict v;
  v.subject = subject;
  v.measure = measureOf(c.measure);
  v.value = c.value;
  // NaN means no separate unrounded figure exists, so the reported value stands in for it.
  v.unrounded = std::isnan(c.unrounded) ? c.value : c.unrounded;
  v.threshold = c.threshold;
  v.exceeded = c.exceeded;
  // Callers pass kUnknown when the result is not an EvmResult; for measures other than CR the
  // argument is ignored.
  if (v.measure == VerdictMeasure::CR) v.randomIndex = randomIndex;
  return v;
}

Verdict evmVerdict(const EvmResult& evm) {
  Verdict v;
  v.subject = evm.table;
  v.randomIndex = evm.randomIndex;
  // Without a ratio the verdict carries only its subject and random index.
  if (std::isnan(evm.consistencyRatio)) return v;
  v.measure = VerdictMeasure::CR;
  v.value = evm.consistencyRatio;
  v.unrounded = evm.consistencyRatioUnrounded;
  // This is the limit to report; exceeded comes from acceptable(), so changing the number here
  // does not change the judgement.
  v.threshold = 0.1;
  v.exceeded = !evm.acceptable();
  return v;
}

Verdict gmmVerdict(const GmmResult& gmm) {
  Verdict v;
  v.subject = gmm.table;
  if (std::isnan(gmm.s2Max)) return v;
  v.measure = VerdictMeasure::S2;
  v.value = v.unrounded = gmm.s2;
  v.threshold = gmm.s2Max;
  v.exceeded = !gmm.acceptable();
  return v;
}

void addPm(RunSummary& summary, const PmResult& pm) {
  for (const PmComponent& c : pm.components) {
    Verdict v;
    v.subject = "component " + std::to_string(c.number);
    // A component without a critical angle still gets an entry, so verdicts stay in step with
    // components.
    if (std::isnan(c.critical10Deg)) {
      summary.verdicts.push_back(v);
      continue;
    }
    v.measure = VerdictMeasure::Angle;
    v.value = v.unrounded = c.inconsistencyDeg;
    v.threshold = c.critical10Deg;
    v.exceeded = !c.acceptable();
    summary.verdicts.push_back(v);
  }
}

}  // namespace

RunSummary summaryOf(const Job& request, const Outcome& outcome) {
  RunSummary summary;
  summary.table = request.file;
  if (outcome.outcomes) {
    summary.table = outcome.outcomes->fit.table;
    summary.alternatives = outcome.outcomes->fit.names;
    summary.weights = outcome.outcomes->fit.weight;
    return summary;
  }
  if (outcome.panel) {
    summary.table = outcome.panel->table;
    summary.alternatives = outcome.panel->alternatives;
    summary.weights = outcome.panel->weights;
    const MethodDescriptor* method = findMethod(outcome.panel->method);
    const std::optional<MethodResult>& aggregate = outcome.panel->aggregateResult;
    // The aggregate, the method lookup and its verdict function can each be absent; the panel then
    // states no verdict.
    if (aggregate && method != nullptr && method->verdict != nullptr) {
      const EvmResult* evm = std::get_if<EvmResult>(&*aggregate);
      summary.verdicts.push_back(verdictOf(outcome.panel->table, method->verdict(*aggregate),
                                           evm != nullptr ? evm->randomIndex : kUnknown));
    }
    return summary;
  }
  if (outcome.hierarchy) {
    const HierarchyResult& h = *outcome.hierarchy;
    // front() on an empty vector is undefined, hence the test.
    summary.table = h.matrices.empty() ? std::string() : h.matrices.front().name;
    summary.alternatives = h.alternatives;
    summary.weights = h.priorities;
    for (const HierarchyMatrix& m : h.matrices) {
      const EvmResult* evm = std::get_if<EvmResult>(&m.result);
      summary.verdicts.push_back(
          verdictOf(m.name, m.consistency, evm != nullptr ? evm->randomIndex : kUnknown));
    }
    return summary;
  }
  // Only the file name is filled in when the run has no result.
  if (!outcome.result) return summary;
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        // The choice must be made at compile time, because each branch assigns r to a member of a
        // different type.
        if constexpr (std::is_same_v<R, EvmResult>) {
          summary.evm = r;
          summary.verdicts.push_back(evmVerdict(r));
        } else if constexpr (std::is_same_v<R, GmmResult>) {
          summary.gmm = r;
          summary.verdicts.push_back(gmmVerdict(r));
        } else if constexpr (std::is_same_v<R, PmResult>) {
          summary.pm = r;
          addPm(summary, r);
        } else if constexpr (std::is_same_v<R, GroupGmmResult>) {
          summary.groupGmm = r;
        } else {
          summary.groupPm = r;
          addPm(summary, r.group);
        }
        if constexpr (std::is_same_v<R, GroupPmResult>) {
          summary.table = r.group.table;
          summary.alternatives = r.group.alternatives;
          summary.weights = r.group.weights;
        } else if constexpr (std::is_same_v<R, GroupGmmResult>) {
          // The table name is not set here, so it stays the request's file.
          summary.alternatives = r.alternatives;
          summary.weights = r.weights;
        } else {
          summary.table = r.table;
          summary.alternatives = r.alternatives;
          summary.weights = r.weights;
        }
      },
      *outcome.result);
  return summary;
}

}  // namespace pairwise
