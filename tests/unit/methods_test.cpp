// Unit tests of the geometric mean, eigenvector and potential methods and
// their tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "test_util.h"

namespace {

// Weights that went through logarithms and powers agree to a few ulps.
constexpr double kTol = 1e-12;

const char kGmmHeader[] =
    "\n  ------------------------- \n       GMM METHOD\n      table:  T"
    "\n  -------------------------\n\n";

TEST(ReferenceTables, CoverTheirOrdersOnly) {
  const std::map<int, double> ri = randomIndexTable();
  const std::map<int, double> lambda = saatyLambdaMaxTable();
  const std::map<int, double> crawford = crawfordLimitTable();
  EXPECT_EQ(ri.begin()->first, 3);
  EXPECT_EQ(ri.rbegin()->first, 15);
  EXPECT_EQ(ri.size(), 13u);
  EXPECT_EQ(lambda.begin()->first, 3);
  EXPECT_EQ(lambda.rbegin()->first, 15);
  EXPECT_EQ(lambda.size(), 13u);
  EXPECT_EQ(crawford.begin()->first, 3);
  EXPECT_EQ(crawford.rbegin()->first, 15);
  EXPECT_EQ(crawford.size(), 13u);
}

TEST(ReferenceTables, LambdaBoundsFollowAlonsoLamataLineAtCrOneTenth) {
  // The tabulated roots sit 1e-4 to 2.1e-4 below m + 0.1 (1.7699 m - 4.3513)
  // (the table rounds its own fit to four decimals); a band of 2.5e-4 holds
  // them all, and a mistyped digit above the fourth decimal leaves it.
  for (const auto& [m, value] : saatyLambdaMaxTable())
    EXPECT_NEAR(value, m + 0.1 * (1.7699 * m - 4.3513), 2.5e-4) << "m = " << m;
}

TEST(ReferenceTables, CrawfordLimitDipsAtOrderTwelve) {
  std::map<int, double> limit = crawfordLimitTable();
  EXPECT_EQ(limit[11], 0.281);
  EXPECT_EQ(limit[12], 0.276);
  EXPECT_EQ(limit[13], 0.29);
  EXPECT_LT(limit[12], limit[11]);
}

TEST(GeometricMean, QuietPrintsOnlyTheHeaderButStillComputes) {
  Rmatrix r = squareMatrixOf({{1, 2, 4}, {0.5, 1, 2}, {0.25, 0.5, 1}});
  std::ostringstream out;
  r.solveGMM(out, false, true);
  EXPECT_EQ(out.str(), kGmmHeader);
  ASSERT_EQ(r.matrixWeightVector.size(), 3u);
  EXPECT_NEAR(r.matrixWeightVector[0], 4.0 / 7, kTol);
  EXPECT_NEAR(r.matrixWeightVector[1], 2.0 / 7, kTol);
  EXPECT_NEAR(r.matrixWeightVector[2], 1.0 / 7, kTol);
}

TEST(GeometricMean, ColumnCountSetsTheRootAndWeightVectorMirrorsTheMap) {
  // Two rows of four cells: (1*2*4*2)^(1/4) = 2 and 1, so 2/3 and 1/3.
  Rmatrix r = squareMatrixOf({{1, 2, 4, 2}, {1, 1, 1, 1}});
  std::ostringstream out;
  r.solveGMM(out, false, true);
  ASSERT_EQ(r.matrixWeightVector.size(), 2u);
  EXPECT_NEAR(r.matrixWeightVector[0], 2.0 / 3, kTol);
  EXPECT_NEAR(r.matrixWeightVector[1], 1.0 / 3, kTol);
  EXPECT_EQ(r.matrixWeight.at(0), r.matrixWeightVector[0]);
  EXPECT_EQ(r.matrixWeight.at(1), r.matrixWeightVector[1]);
}

TEST(GeometricMean, OverwritesRowKeysButKeepsOthers) {
  Rmatrix r = squareMatrixOf({{1, 3}, {1.0 / 3, 1}});
  r.matrixWeight = {{0, 9}, {7, 0.5}};
  std::ostringstream out;
  r.solveGMM(out, false, true);
  EXPECT_NEAR(r.matrixWeight.at(0), 0.75, kTol);
  EXPECT_NEAR(r.matrixWeight.at(1), 0.25, kTol);
  EXPECT_EQ(r.matrixWeight.at(7), 0.5);
}

TEST(GeometricMean, OrderTwoListsWeightsWithoutDeviance) {
  Rmatrix r = squareMatrixOf({{1, 1}, {1, 1}});
  std::ostringstream out;
  r.solveGMM(out, false, false);
  EXPECT_EQ(out.str(), std::string(kGmmHeader) +
                           "    weights (GMM)\n    -------------:\n"
                           "                        0 -> 0.5\n"
                           "                        1 -> 0.5\n");
}

TEST(CrawfordDeviance, SumsSquaredLogErrorsOverTheUpperTriangle) {
  // The 3-cycle 2, 2, 1/2 with equal weights: each error is +-ln 2, the
  // divisor (n-2)(n-1)/2 is 1.
  Rmatrix cycle = squareMatrixOf({{1, 2, 0.5}, {0.5, 1, 2}, {2, 0.5, 1}});
  cycle.matrixWeight = {{0, 1.0 / 3}, {1, 1.0 / 3}, {2, 1.0 / 3}};
  EXPECT_NEAR(cycle.calculateCrawfordSsquared(), 3 * std::log(2.0) * std::log(2.0), kTol);

  // Order 4, divisor 3: only M(0,3) = e (reciprocal e^-1) disagrees with
  // equal weights, so s^2 = 1/3.
  const double e = std::exp(1.0);
  Rmatrix one = squareMatrixOf({{1, 1, 1, e}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1 / e, 1, 1, 1}});
  one.matrixWeight = {{0, 0.25}, {1, 0.25}, {2, 0.25}, {3, 0.25}};
  EXPECT_NEAR(one.calculateCrawfordSsquared(), 1.0 / 3, kTol);
}

TEST(Eigenvector, ReplacesTheWeightMapAndReturnsTheResult) {
  const std::vector<std::vector<double>> m = {{1, 3}, {1.0 / 3, 1}};
  Rmatrix r = squareMatrixOf(m);
  r.matrixWeight = {{5, 1.0}};
  std::ostringstream out;
  r.solvePerron(out, false);
  ASSERT_EQ(r.matrixWeight.size(), 2u);
  EXPECT_NEAR(r.matrixWeight.at(0), 0.75, kTol);
  EXPECT_NEAR(r.matrixWeight.at(1), 0.25, kTol);
  // The method itself touches nothing and returns the same weights.
  const EvmResult result = solveEvm(r);
  ASSERT_EQ(result.weights.size(), 2u);
  EXPECT_EQ(result.weights[0], r.matrixWeight.at(0));
  EXPECT_EQ(result.weights[1], r.matrixWeight.at(1));
  EXPECT_NEAR(result.lambdaMax, 2.0, kTol);
  EXPECT_EQ(result.alternatives, r.subjects);
}

TEST(Eigenvector, TiedLargestEigenvaluesKeepTheFirst) {
  // Two disconnected blocks of ones, both with Perron root 2:
  //   {0,1}  {2,3}
  // The first root found belongs to the block of rows 0 and 1.
  Rmatrix r = squareMatrixOf({{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}});
  std::ostringstream out;
  r.solvePerron(out, false);
  EXPECT_NEAR(r.matrixWeight.at(0), 0.5, kTol);
  EXPECT_NEAR(r.matrixWeight.at(1), 0.5, kTol);
  EXPECT_NEAR(r.matrixWeight.at(2), 0.0, kTol);
  EXPECT_NEAR(r.matrixWeight.at(3), 0.0, kTol);
  EXPECT_NE(out.str().find("  lambda (Perron root) = 2\n"), std::string::npos);
}

TEST(Eigenvector, ConsistentMatrixGivesOrderAsRootAndGeneratingWeights) {
  // w = (5, 3, 2): M(i,j) = w_i / w_j.
  const double w[] = {5, 3, 2};
  std::vector<std::vector<double>> m(3, std::vector<double>(3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = w[i] / w[j];
  Rmatrix r = squareMatrixOf(m);
  std::ostringstream out;
  r.solvePerron(out, false);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.matrixWeight.at(i), w[i] / 10, kTol);
  EXPECT_NE(out.str().find("  lambda (Perron root) = 3\n"), std::string::npos);
}

// Order n with M(i, i+1 mod n) = 2, its reciprocal 1/2, and 1 elsewhere:
// every row sums to n + 0.5, so the Perron root is n + 0.5 with equal
// weights, and CR = (0.5 / (n - 1)) / RI(n).
std::vector<std::vector<double>> circulant(int n) {
  std::vector<std::vector<double>> m(n, std::vector<double>(n, 1.0));
  for (int i = 0; i < n; ++i) {
    m[i][(i + 1) % n] = 2;
    m[(i + 1) % n][i] = 0.5;
  }
  return m;
}

TEST(Eigenvector, ConsistencyRatioUsesTheRandomIndexUpToOrderFifteen) {
  struct Case {
    int n;
    const char* crLine;  // nullptr: no random index, no CR line
  };
  const Case cases[] = {
      {10, "  CR = 0.037\n"},  // 0.5/9/1.49 = 0.037286
      {11, "  CR = 0.033\n"},  // 0.5/10/1.51 = 0.033113
      {12, "  CR = 0.031\n"},  // 0.5/11/1.48 = 0.030713, the table's one dip
      {15, "  CR = 0.022\n"},  // 0.5/14/1.59 = 0.022462
      {16, nullptr},
  };
  for (const Case& c : cases) {
    Rmatrix r = squareMatrixOf(circulant(c.n));
    std::ostringstream out;
    r.solvePerron(out, false);
    const std::string text = out.str();
    if (c.crLine != nullptr)
      EXPECT_NE(text.find(c.crLine), std::string::npos) << "n=" << c.n << "\n" << text;
    else
      EXPECT_EQ(text.find("CR ="), std::string::npos) << "n=" << c.n << "\n" << text;
    EXPECT_NE(text.find("  lambda (Perron root) = " + std::to_string(c.n) + ".5\n"),
              std::string::npos)
        << text;
    for (int i = 0; i < c.n; ++i) EXPECT_NEAR(r.matrixWeight.at(i), 1.0 / c.n, kTol);
  }
}

TEST(MatrixMethods, RefuseComparisonsInUnlinkedGroupsBeforeTheirHeader) {
  const double nan = std::nan("");
  //   s0 - s1    s2 - s3: no chain of comparisons between the two pairs.
  Rmatrix r =
      squareMatrixOf({{1, 2, nan, nan}, {0.5, 1, nan, nan}, {nan, nan, 1, 2}, {nan, nan, 0.5, 1}});
  const std::string groups =
      "Input error! The comparisons fall into 2 unlinked groups: {s0, s1}, "
      "{s2, s3}. ";
  const std::string tail =
      " needs a chain of comparisons between every two alternatives; -m PM weighs each group on "
      "its own\n";
  std::ostringstream out;
  EXPECT_TRUE(refuses([&] { r.solvePerron(out, false); }, kStatusRefused, groups + "EVM" + tail));
  EXPECT_TRUE(
      refuses([&] { r.solveGMM(out, false, false); }, kStatusRefused, groups + "GMM" + tail));
  EXPECT_TRUE(
      refuses([&] { r.solveGMM(out, false, true); }, kStatusRefused, groups + "GMM" + tail));
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(r.matrixWeight.empty());
}

TEST(MatrixMethods, RefuseAMissingDiagonalEntryAsAnAlternativeNotComparedWithItself) {
  const double nan = std::nan("");
  Rmatrix r = squareMatrixOf({{1, 2, 4}, {0.5, nan, 2}, {0.25, 0.5, 1}});
  const std::string text =
      "Input error! 's1' and 's1' are not compared: GMM needs every pair compared; -m PM "
      "accepts missing comparisons\n";
  EXPECT_TRUE(refuses([&] { r.solveGMM(ignored(), false, true); }, kStatusRefused, text));
}

TEST(MatrixMethods, APairGivenOnOneSideIsCompared) {
  const double nan = std::nan("");
  Rmatrix r = squareMatrixOf({{1, 2, nan}, {0.5, 1, 3}, {4, 1.0 / 3, 1}});
  std::ostringstream out;
  r.solveGMM(out, false, true);
  r.solvePerron(out, false);
  EXPECT_EQ(r.matrixWeight.size(), 3u);
}

}  // namespace

namespace {

// Every entry 1: the consistent matrix of n equal alternatives.
Rmatrix onesOf(int n) {
  return squareMatrixOf(std::vector<std::vector<double>>(
      static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 1)));
}

}  // namespace

// The tables end at 15 alternatives: beyond them a method states its measure
// without a limit, and a hierarchy no verdict.
TEST(TableLimits, NoLimitOrVerdictBeyondTheTables) {
  const struct {
    int n;
    bool inTables;
  } cases[] = {{4, true}, {15, true}, {16, false}, {20, false}};
  for (const auto& c : cases) {
    const Rmatrix m = onesOf(c.n);
    const GmmResult gmm = solveGmm(m);
    EXPECT_EQ(gmm.s2, 0.0) << c.n;
    EXPECT_EQ(std::isnan(gmm.s2Max), !c.inTables) << c.n;
    const HierarchyConsistency verdict = findMethod("GMM")->verdict(gmm);
    EXPECT_EQ(verdict.measure == Measure::None, !c.inTables) << c.n;

    const PmResult pm = solvePm(m, Progress());
    ASSERT_EQ(pm.components.size(), 1u);
    EXPECT_EQ(std::isnan(pm.components[0].critical05Deg), !c.inTables) << c.n;
    EXPECT_EQ(std::isnan(pm.components[0].critical10Deg), !c.inTables) << c.n;
  }
  const PmResult four = solvePm(onesOf(4), Progress());
  EXPECT_EQ(four.components[0].critical05Deg, 5.32);
  EXPECT_EQ(four.components[0].critical10Deg, 7.65);
}

// A consistent matrix of order 1000, M(i,j) = (i+1)/(j+1): the rows'
// products leave the range of a double (the first is 1/1000!, the last
// 1000^1000/1000!), the geometric means stay in it, and the weights are
// (i+1)/500500 exactly.
TEST(GmmMethod, LongRowsWhoseProductsLeaveTheRangeOfADouble) {
  const int n = 1000;
  std::vector<std::vector<double>> m(n, std::vector<double>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m[i][j] = (i + 1.0) / (j + 1.0);
  const GmmResult result = solveGmm(squareMatrixOf(m));
  ASSERT_EQ(result.weights.size(), 1000u);
  for (int i : {0, 1, 499, 998, 999})
    EXPECT_NEAR(result.weights[static_cast<std::size_t>(i)] / ((i + 1.0) / 500500.0), 1.0, 1e-12)
        << i;
  EXPECT_NEAR(result.s2, 0.0, 1e-20);
}
