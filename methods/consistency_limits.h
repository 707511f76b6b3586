// A matrix's consistency verdict, and the cuts of the user's own it may be
// judged against instead of the method's published limit: the largest CR,
// s^2 or inconsistency angle a panel member may show and still be aggregated
// under --drop-inconsistent.
#pragma once

#include <limits>
#include <string>

#include "pairwise/request.h"

namespace pairwise {

// The consistency measure a verdict or an advice states: EVM's CR (its
// Perron root where no random index is known), GMM's squared deviance s^2,
// PM's inconsistency angle.
enum class Measure { None, CR, LambdaMax, S2, Angle };
// The measure as the reports name it: "CR", "lambda_max", "s^2", "inc"; ""
// for none.
const char* measureName(Measure measure);

// A matrix's consistency verdict as its method's report states it: EVM's CR
// against 0.1, GMM's s^2 against Crawford's limit, PM's inconsistency angle
// against the 10% critical angle.
struct HierarchyConsistency {
  Measure measure = Measure::None;  // None when the report states none
  double value = 0.0;
  // The limit the value is judged against; NaN when there is none.
  double threshold = std::numeric_limits<double>::quiet_NaN();
  bool exceeded = false;
  // The measure the verdict compares when value is rounded for the report
  // (EVM's CR to three decimals); NaN when value is that measure.
  double unrounded = std::numeric_limits<double>::quiet_NaN();
};

// The number a report prints beside a verdict, with at least `digits`
// significant digits: the value, unless read back at that precision it lies
// on the other side of the limit than the verdict says (a CR of 0.10031
// printed 0.1, "over 0.1"); then the unrounded measure with the fewest digits
// from `digits` on that show the side. Defined in driver/descriptors.cpp.
struct VerdictNumber {
  double value;
  int digits;
};
VerdictNumber verdictNumber(const HierarchyConsistency& verdict, int digits);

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
// Refuses (status 2) a limit set for another measure than the one the
// members' method states (its descriptor's measure: EVM's CR, GMM's s^2,
// PM's angle), naming the option and the method.
void requireLimitsOfMethod(const ConsistencyLimits& limits, Measure measure,
                           const std::string& method);

}  // namespace pairwise
