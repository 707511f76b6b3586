// A panel's consistency cut of the user's own: the largest CR, s^2 or
// inconsistency angle a member may show and still be aggregated under
// --drop-inconsistent, in place of the method's published limit.
#pragma once

#include <limits>
#include <string>

#include "pairwise/request.h"

namespace pairwise {

struct HierarchyConsistency;

// NaN: the method's own limit (Saaty's 0.1, Crawford's table, the 10 %
// critical angle).
// ConsistencyLimits: pairwise/request.h.

// Defined in methods/consistency_limits.cpp.
// The verdict judged again against the limit set for its measure: exceeded
// when the value lies above it (a value at the limit passes, as a CR of 0.1
// passes Saaty's rule). A verdict without a measure, or whose measure has no
// limit set, is returned as it is.
HierarchyConsistency judgedAgainst(const HierarchyConsistency& verdict,
                                   const ConsistencyLimits& limits);
// Refuses (status 2) a limit set for another measure than the members'
// method states ("EVM": CR, "GMM": s^2, "PM": the angle), naming the option.
void requireLimitsOfMethod(const ConsistencyLimits& limits, const std::string& method);

}  // namespace pairwise
