// A panel's consistency cut of the user's own: the members' verdicts judged
// again against --max-cr, --max-s2 or --max-angle.
#include "methods/consistency_limits.h"

#include <cmath>

#include "methods/methods.h"
#include "util/util.h"

namespace pairwise {

HierarchyConsistency judgedAgainst(const HierarchyConsistency& verdict,
                                   const ConsistencyLimits& limits) {
  const double limit = verdict.measure == "CR"    ? limits.maxCr
                       : verdict.measure == "s^2" ? limits.maxS2
                       : verdict.measure == "inc" ? limits.maxAngle
                                                  : kUnknown;
  if (std::isnan(limit)) return verdict;
  HierarchyConsistency judged = verdict;
  judged.threshold = limit;
  // A measure that is not a number keeps the method's own verdict: a flow
  // of ties alone passes, any other NaN fails.
  judged.exceeded = std::isnan(verdict.value) ? verdict.exceeded : !(verdict.value <= limit);
  return judged;
}

void requireLimitsOfMethod(const ConsistencyLimits& limits, const std::string& method) {
  const struct {
    const char* option;
    double value;
    const char* method;
    const char* measure;
  } kLimits[] = {{"--max-cr", limits.maxCr, "EVM", "CR"},
                 {"--max-s2", limits.maxS2, "GMM", "s^2"},
                 {"--max-angle", limits.maxAngle, "PM", "inconsistency angle"}};
  for (const auto& row : kLimits)
    if (!std::isnan(row.value) && method != row.method)
      refuse(kStatusUsage, std::string(" ") + row.option + ": a limit of " + row.method + "'s " +
                               row.measure + "; the members are weighed by " + method + "\n");
}

}  // namespace pairwise
