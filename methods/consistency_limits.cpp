// What consistency verdicts compare against: the fixed reference tables of
// the eigenvector and geometric mean reports, and a panel's cut of the user's
// own (the members' verdicts judged again against --max-cr, --max-s2 or
// --max-angle).
#include "methods/consistency_limits.h"

#include <cmath>

#include "methods/methods.h"
#include "util/util.h"

namespace pairwise {

std::map<int, double> randomIndexTable() {
  // Saaty's random consistency index (Saaty, The Analytic Hierarchy Process,
  // McGraw-Hill 1980), orders 3 to 10, and its published continuation in the
  // same table for orders 11 to 15 (the 12th value, 1.48, is as published).
  return {{3, 0.58},  {4, 0.9},   {5, 1.12},  {6, 1.24},  {7, 1.32},  {8, 1.41}, {9, 1.45},
          {10, 1.49}, {11, 1.51}, {12, 1.48}, {13, 1.56}, {14, 1.57}, {15, 1.59}};
}

std::map<int, double> saatyLambdaMaxTable() {
  // Perron roots at CR = 0.1 (Alonso and Lamata, Int. J. Uncertainty, Fuzziness and Knowledge-Based
  // Systems 14(4), 2006).
  return {{3, 3.0957},   {4, 4.2727},   {5, 5.4497},   {6, 6.6266},   {7, 7.8036},
          {8, 8.9806},   {9, 10.1576},  {10, 11.3346}, {11, 12.5116}, {12, 13.6886},
          {13, 14.8656}, {14, 16.0426}, {15, 17.2196}};
}

std::map<int, double> crawfordLimitTable() {
  // Crawford's thresholds for the squared log deviance of geometric mean weights (Crawford and
  // Williams, J. Math. Psychology 29, 1985).
  return {{3, 0.113},  {4, 0.172},  {5, 0.212},  {6, 0.234}, {7, 0.248},  {8, 0.264}, {9, 0.271},
          {10, 0.278}, {11, 0.281}, {12, 0.276}, {13, 0.29}, {14, 0.292}, {15, 0.295}};
}

const char* measureName(Measure measure) {
  switch (measure) {
    case Measure::CR:
      return "CR";
    case Measure::LambdaMax:
      return "lambda_max";
    case Measure::S2:
      return "s^2";
    case Measure::Angle:
      return "inc";
    case Measure::None:
      break;
  }
  return "";
}

HierarchyConsistency judgedAgainst(const HierarchyConsistency& verdict,
                                   const ConsistencyLimits& limits) {
  const double limit = verdict.measure == Measure::CR      ? limits.maxCr
                       : verdict.measure == Measure::S2    ? limits.maxS2
                       : verdict.measure == Measure::Angle ? limits.maxAngle
                                                           : kUnknown;
  if (std::isnan(limit)) return verdict;
  HierarchyConsistency judged = verdict;
  judged.threshold = limit;
  // A measure that is not a number keeps the method's own verdict: a flow
  // of ties alone passes, any other NaN fails.
  judged.exceeded = std::isnan(verdict.value) ? verdict.exceeded : !(verdict.value <= limit);
  return judged;
}

void requireLimitsOfMethod(const ConsistencyLimits& limits, Measure measure,
                           const std::string& method) {
  const struct {
    const char* option;
    double value;
    Measure limited;
    const char* method;
    const char* measure;
  } kLimits[] = {{"--max-cr", limits.maxCr, Measure::CR, "EVM", "CR"},
                 {"--max-s2", limits.maxS2, Measure::S2, "GMM", "s^2"},
                 {"--max-angle", limits.maxAngle, Measure::Angle, "PM", "inconsistency angle"}};
  for (const auto& row : kLimits)
    if (!std::isnan(row.value) && measure != row.limited)
      refuse(kStatusUsage, std::string(" ") + row.option + ": a limit of " + row.method + "'s " +
                               row.measure + "; the members are weighed by " + method + "\n");
}

}  // namespace pairwise
