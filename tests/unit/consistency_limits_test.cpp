// A panel's consistency cut of the user's own: verdicts judged again against
// --max-cr, --max-s2 and --max-angle.
#include <cmath>
#include <string>

#include "methods/consistency_limits.h"
#include "methods/methods.h"
#include "test_util.h"

namespace {

HierarchyConsistency verdictOf(Measure measure, double value, double threshold) {
  HierarchyConsistency v;
  v.measure = measure;
  v.value = value;
  v.threshold = threshold;
  v.exceeded = value > threshold;
  return v;
}

}  // namespace

TEST(ConsistencyLimits, JudgeEachMeasureAgainstItsOwnLimitOnly) {
  ConsistencyLimits limits;
  limits.maxCr = 0.15;
  limits.maxS2 = 0.5;
  limits.maxAngle = 20;
  const struct {
    HierarchyConsistency verdict;
    double threshold;
    bool exceeded;
  } cases[] = {
      {verdictOf(Measure::CR, 0.12, 0.1), 0.15, false},  // over Saaty's 0.1, within the user's
      {verdictOf(Measure::CR, 0.15, 0.1), 0.15, false},  // at the limit passes
      {verdictOf(Measure::CR, 0.2, 0.1), 0.15, true},    // over both
      {verdictOf(Measure::S2, 0.3, 0.113), 0.5, false},  // s^2 against --max-s2
      {verdictOf(Measure::Angle, 25, 7.65), 20, true},   // the angle against --max-angle
  };
  for (const auto& c : cases) {
    const HierarchyConsistency judged = judgedAgainst(c.verdict, limits);
    EXPECT_EQ(judged.threshold, c.threshold)
        << measureName(c.verdict.measure) << " " << c.verdict.value;
    EXPECT_EQ(judged.exceeded, c.exceeded)
        << measureName(c.verdict.measure) << " " << c.verdict.value;
    EXPECT_EQ(judged.value, c.verdict.value);
  }
  // No limit for the measure, or no measure: the verdict as it was.
  ConsistencyLimits crOnly;
  crOnly.maxCr = 0.3;
  const HierarchyConsistency s2 = judgedAgainst(verdictOf(Measure::S2, 0.2, 0.113), crOnly);
  EXPECT_EQ(s2.threshold, 0.113);
  EXPECT_TRUE(s2.exceeded);
  const HierarchyConsistency none = judgedAgainst(HierarchyConsistency(), limits);
  EXPECT_EQ(none.measure, Measure::None);
  EXPECT_FALSE(none.exceeded);
}

TEST(ConsistencyLimits, RefuseALimitOfAnotherMethodsMeasure) {
  ConsistencyLimits limits;
  limits.maxAngle = 10;
  requireLimitsOfMethod(limits, Measure::Angle, "PM");
  EXPECT_TRUE(refuses([&] { requireLimitsOfMethod(limits, Measure::S2, "GMM"); }, kStatusUsage,
                      " --max-angle: a limit of PM's inconsistency angle; the members are "
                      "weighed by GMM\n"));
  EXPECT_FALSE(ConsistencyLimits().any());
  EXPECT_TRUE(limits.any());
}
