// Unit tests of the consistency verdicts: they judge the unrounded measure,
// a number that is not one never passes, and the number printed beside a
// verdict shows the side of the limit it lies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "html/html.h"
#include "methods/methods.h"
#include "test_util.h"

namespace {

// a/b = 2, a/c = 1, b/c = 1.385: lambda = 1 + t + 1/t with t = (2 * 1.385)^(1/3),
// 3.116452, so CR = (lambda - 3) / 2 / 0.58 = 0.1003894 (NumPy: 0.10038942450025).
Rmatrix borderline() { return squareMatrixOf({{1, 2, 1}, {0.5, 1, 1.385}, {1, 1 / 1.385, 1}}); }

TEST(ConsistencyVerdict, EvmJudgesTheUnroundedRatio) {
  const EvmResult evm = solveEvm(borderline());
  EXPECT_EQ(evm.consistencyRatio, 0.1);  // three decimals, as the report prints it
  EXPECT_NEAR(evm.consistencyRatioUnrounded, 0.10038942450025, 1e-12);
  const HierarchyConsistency verdict = findMethod("EVM")->verdict(evm);
  EXPECT_EQ(verdict.measure, Measure::CR);
  EXPECT_EQ(verdict.value, 0.1);
  EXPECT_TRUE(verdict.exceeded);
  // Printed beside "over 0.1", the ratio shows why: six digits suffice.
  const VerdictNumber shown = verdictNumber(verdict, 6);
  EXPECT_EQ(shown.value, evm.consistencyRatioUnrounded);
  EXPECT_EQ(shown.digits, 6);
  EXPECT_EQ(html::verdictSentence(verdict),
            "Fails: the consistency ratio CR is 0.1004, above the limit 0.1.");
}

// A row per case: the verdict as built by hand, the digits asked, what is
// printed and with how many digits.
TEST(ConsistencyVerdict, PrintsAsManyDigitsAsShowTheSideOfTheLimit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    HierarchyConsistency verdict;
    int digits;
    double value;
    int shownDigits;
  } cases[] = {
      // a CR well inside: the rounded value as it is
      {"CR 0.05", {Measure::CR, 0.05, 0.1, false, 0.0504}, 6, 0.05, 6},
      // 0.1000004 reads 0.1 at six digits, 0.1000004 at seven
      {"CR 0.1000004", {Measure::CR, 0.1, 0.1, true, 0.1000004}, 6, 0.1000004, 7},
      // 0.0996 rounds to 0.1 and passes: "0.1 <= 0.1" says the truth
      {"CR 0.0996", {Measure::CR, 0.1, 0.1, false, 0.0996}, 6, 0.1, 6},
      // GMM's deviance fails at its limit: 0.1129996 printed 0.113 would say
      // "deviance OK" beside a value that reads as the limit itself
      {"s2 just below", {Measure::S2, 0.1129996, 0.113, false}, 6, 0.1129996, 7},
      // 0.11300004 read as 0.113 fails as well: the limit itself fails
      {"s2 just above", {Measure::S2, 0.11300004, 0.113, true}, 6, 0.11300004, 6},
      // four digits, as the HTML page prints them
      {"CR 0.10031 in four digits", {Measure::CR, 0.1, 0.1, true, 0.10031}, 4, 0.10031, 4},
      // no limit: nothing to show
      {"no limit", {Measure::CR, 0.1, nan, false, 0.10031}, 6, 0.1, 6},
  };
  for (const auto& c : cases) {
    const VerdictNumber shown = verdictNumber(c.verdict, c.digits);
    EXPECT_EQ(shown.value, c.value) << c.what;
    EXPECT_EQ(shown.digits, c.shownDigits) << c.what;
  }
}

// A flow of zeros (every judgement a tie) has the angle 0/0: NaN, which fails
// the verdict instead of passing it.
// Every judgement a tie: the flow is zero and has no angle, but nothing in
// it is inconsistent. Any other angle that is not a number fails.
TEST(ConsistencyVerdict, OnlyAFlowOfTiesPassesWithoutAnAngle) {
  const PmResult ties =
      solvePm(squareMatrixOf(std::vector<std::vector<double>>(4, {1, 1, 1, 1})), Progress());
  ASSERT_TRUE(std::isnan(ties.components[0].inconsistencyDeg));
  ASSERT_TRUE(ties.components[0].tiesOnly());
  const HierarchyConsistency verdict = findMethod("PM")->verdict(ties);
  EXPECT_EQ(verdict.threshold, 7.65);
  EXPECT_FALSE(verdict.exceeded);

  PmResult broken = ties;
  broken.components[0].potentials = {1, -1, 0.5, -0.5};
  EXPECT_FALSE(broken.components[0].tiesOnly());
  EXPECT_TRUE(findMethod("PM")->verdict(broken).exceeded);
}

//   a --2--> b --2--> c --2--> d --2--> a,  a - c and b - d tied
// Every node has one edge of ln 2 in and one out: the balances, and so the
// potentials, are 0, and the flow lies wholly in the cycle space: 90 degrees.
TEST(ConsistencyVerdict, APureCycleIsNinetyDegreesAndFails) {
  const PmResult cycle = solvePm(
      squareMatrixOf({{1, 0.5, 1, 2}, {2, 1, 0.5, 1}, {1, 2, 1, 0.5}, {0.5, 1, 2, 1}}), Progress());
  ASSERT_EQ(cycle.components.size(), 1u);
  for (double phi : cycle.components[0].potentials) EXPECT_EQ(phi, 0.0);
  EXPECT_EQ(cycle.components[0].inconsistencyDeg, 90.0);
  EXPECT_TRUE(findMethod("PM")->verdict(cycle).exceeded);
}

}  // namespace
