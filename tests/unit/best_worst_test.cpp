// The best-worst method: the linear model's simplex on a table of cases
// worked by hand (and checked with SciPy's linprog, bench/scipy_bwm.py),
// the non-linear model's xi* in closed form, Rezaei's consistency index,
// and the incomplete matrix of the judgements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bestworst/best_worst.h"

namespace pairwise {
namespace {

// The simplex ends on a vertex computed in doubles from judgements of 1..9;
// its weights carry a few rounding errors of 1e-16 each.
constexpr double kExact = 1e-12;

BestWorstInput inputOf(int best, int worst, std::vector<double> bo, std::vector<double> ow) {
  BestWorstInput in;
  in.name = "T";
  for (std::size_t j = 0; j < bo.size(); ++j) in.alternatives.push_back(std::string(1, 'A' + j));
  in.best = best;
  in.worst = worst;
  in.bestToOthers = std::move(bo);
  in.othersToWorst = std::move(ow);
  return in;
}

struct LpCase {
  const char* what;
  int best, worst;
  std::vector<double> bo, ow;
  std::vector<double> weights;  // numerators over denominator
  double denominator;
  double xi;  // the linear optimum
  BestWorstTermination termination;
  double xiNonLinear;
};

const LpCase kCases[] = {
    // Five criteria, best B, worst E: every constraint but |w_A - 4 w_E|
    // is tight at 4/71.
    {"car",
     1,
     4,
     {2, 1, 4, 2, 8},
     {4, 8, 4, 4, 1},
     {16, 28, 8, 16, 3},
     71,
     4.0 / 71,
     BestWorstTermination::Optimal,
     1.0},
    // a_Bj a_jW = a_BW for every j: the simplex finds the unbounded ray.
    {"consistent",
     0,
     2,
     {1, 2, 6},
     {6, 3, 1},
     {6, 3, 1},
     10,
     0,
     BestWorstTermination::Consistent,
     0.0},
    // Two alternatives: a_BW alone, always consistent.
    {"two alternatives", 0, 1, {1, 3}, {3, 1}, {3, 1}, 4, 0, BestWorstTermination::Consistent, 0.0},
    // 2 * 2 != 3: all three constraints tight at 1/24; xi* solves
    // (2 - x)^2 = 3 + x.
    {"three, mildly off",
     0,
     2,
     {1, 2, 3},
     {3, 2, 1},
     {13, 7, 4},
     24,
     1.0 / 24,
     BestWorstTermination::Optimal,
     (5 - std::sqrt(21.0)) / 2},
    // Best B, worst D, a_BW = 9; |w_A - 2 w_D| stays slack; xi* from
    // (5 - x)(7 - x) = 9 + x.
    {"best not first",
     1,
     3,
     {3, 1, 5, 9},
     {2, 9, 7, 1},
     {115, 267, 69, 21},
     472,
     78.0 / 472,
     BestWorstTermination::Optimal,
     (13 - std::sqrt(65.0)) / 2},
    // The most inconsistent judgements for a_BW = 4: xi* is CI(4).
    {"worst case of a_BW = 4",
     0,
     3,
     {1, 4, 4, 4},
     {4, 4, 4, 1},
     {6, 2, 2, 1},
     11,
     2.0 / 11,
     BestWorstTermination::Optimal,
     (9 - std::sqrt(33.0)) / 2},
};

TEST(BestWorstTest, LinearModelReachesTheHandWorkedOptimum) {
  for (const LpCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const BestWorstInput in = inputOf(c.best, c.worst, c.bo, c.ow);
    const BestWorstLinear lin = solveLinearBestWorst(in);
    ASSERT_EQ(lin.termination, c.termination);
    ASSERT_EQ(lin.weights.size(), c.weights.size());
    for (std::size_t j = 0; j < c.weights.size(); ++j)
      EXPECT_NEAR(lin.weights[j], c.weights[j] / c.denominator, kExact) << "weight " << j;
    EXPECT_NEAR(lin.xi, c.xi, kExact);
    EXPECT_TRUE(lin.unique);
    EXPECT_GT(lin.pivots, 0);
  }
}

TEST(BestWorstTest, LinearWeightsMeetEveryJudgementWithinXi) {
  for (const LpCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const BestWorstInput in = inputOf(c.best, c.worst, c.bo, c.ow);
    const BestWorstLinear lin = solveLinearBestWorst(in);
    double sum = 0, largest = 0;
    for (std::size_t j = 0; j < lin.weights.size(); ++j) {
      EXPECT_GE(lin.weights[j], 0);
      sum += lin.weights[j];
      const double wb = lin.weights[static_cast<std::size_t>(c.best)];
      const double ww = lin.weights[static_cast<std::size_t>(c.worst)];
      largest = std::max(largest, std::fabs(wb - c.bo[j] * lin.weights[j]));
      largest = std::max(largest, std::fabs(lin.weights[j] - c.ow[j] * ww));
    }
    EXPECT_NEAR(sum, 1, kExact);
    // xi is the largest deviation: none beyond it, one reaching it.
    EXPECT_NEAR(largest, lin.xi, kExact);
  }
}

TEST(BestWorstTest, NonLinearXiSolvesTheMeetingOfTheIntervals) {
  for (const LpCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(nonLinearBestWorstXi(inputOf(c.best, c.worst, c.bo, c.ow)), c.xiNonLinear, kExact);
  }
}

// Rezaei (Omega 53, 2015), Table 5: CI for a_BW = 1..9.
TEST(BestWorstTest, ConsistencyIndexRoundsToRezaeisTable) {
  const double kTable[] = {0.00, 0.44, 1.00, 1.63, 2.30, 3.00, 3.73, 4.47, 5.23};
  for (int a = 1; a <= 9; ++a)
    EXPECT_DOUBLE_EQ(std::round(bestWorstConsistencyIndex(a) * 100) / 100, kTable[a - 1])
        << "a_BW = " << a;
}

// With a_Bj = a_jW = a_BW = a for every j the non-linear model is as
// inconsistent as a_BW allows: its xi* is the index itself, CR 1.
TEST(BestWorstTest, MostInconsistentJudgementsHaveRatioOne) {
  for (int a = 2; a <= 9; ++a) {
    const double x = a;
    const BestWorstResult r = solveBestWorst(inputOf(0, 3, {1, x, x, x}, {x, x, x, 1}));
    EXPECT_NEAR(r.consistencyRatio, 1, kExact) << "a_BW = " << a;
  }
}

TEST(BestWorstTest, RatioIsNoneWhenBestEqualsWorstInStrength) {
  const BestWorstResult r = solveBestWorst(inputOf(0, 2, {1, 2, 1}, {1, 2, 1}));
  EXPECT_TRUE(std::isnan(r.consistencyRatio)) << "CI(1) = 0";
  EXPECT_GT(r.xiNonLinear, 0);
}

//   A -- B      the best's row (A) and the worst's column (C) are given,
//   |  /        B--C through a_BC; nothing else
//   C
TEST(BestWorstTest, MatrixHoldsTheBestRowAndTheWorstColumn) {
  const auto m = bestWorstMatrix(inputOf(0, 3, {1, 2, 3, 6}, {6, 3, 2, 1}));
  ASSERT_EQ(m->nrows, 4);
  EXPECT_EQ(m->data[0][1], 2);
  EXPECT_EQ(m->data[1][0], 0.5);
  EXPECT_EQ(m->data[2][3], 2);
  EXPECT_EQ(m->data[3][2], 0.5);
  EXPECT_EQ(m->data[0][3], 6);
  EXPECT_EQ(m->data[2][2], 1);
  EXPECT_TRUE(std::isnan(m->data[1][2])) << "B-C is not judged";
  EXPECT_TRUE(std::isnan(m->data[2][1]));
}

}  // namespace
}  // namespace pairwise
