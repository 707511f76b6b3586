// Unit tests of the matrix consistency tests: transitivity, COP violation and
// ratio, Kulakowski's test and index, the GMI index and the weight listing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "consistency/consistency.h"
#include "test_util.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// 0 -> 1 -> 2 -> 0 by 2 each: M(0,1) = 2, M(1,2) = 2, M(0,2) = 1/2.
const std::vector<std::vector<double>> kCycle = {{1, 2, 0.5}, {0.5, 1, 2}, {2, 0.5, 1}};
// Consistent with w = (6, 3, 2): M(0,1) = 2, M(1,2) = 1.5, M(0,2) = 3.
const std::vector<std::vector<double>> kConsistent = {
    {1, 2, 3}, {0.5, 1, 1.5}, {1.0 / 3, 1.0 / 1.5, 1}};
const std::vector<std::vector<double>> kOnes3 = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};

std::string transitivityReport(const std::string& body) {
  return "# testing transitivity ---------------------------\n\n" + body +
         "\n# end of testing transitivity ---------------------------\n\n";
}

std::string printed(const Rmatrix& r, void (Rmatrix::*test)(std::ostream&) const) {
  std::ostringstream out;
  (r.*test)(out);
  return out.str();
}

TEST(MatrixTransitivity, ConsistentMatrixIsOk) {
  EXPECT_EQ(printed(squareMatrixOf(kConsistent), &Rmatrix::testTransitivity),
            transitivityReport("     OK!\n"));
}

TEST(MatrixTransitivity, CycleReportsEachRotationInLoopOrder) {
  EXPECT_EQ(printed(squareMatrixOf(kCycle), &Rmatrix::testTransitivity),
            transitivityReport("\n   -Intranzitive triples: [(0,1,2),(1,2,0),(2,0,1)]\n"));
}

TEST(MatrixTransitivity, TripleThroughMissingEntryIsNeverReported) {
  // The cycle with its (0,2) pair missing: every remaining triple needs it.
  std::vector<std::vector<double>> m = kCycle;
  m[0][2] = kNaN;
  m[2][0] = kNaN;
  EXPECT_EQ(printed(squareMatrixOf(m), &Rmatrix::testTransitivity),
            transitivityReport("     OK!\n"));
}

TEST(MatrixTransitivity, AgreesWithTheTripleScanAcrossWordBoundaries) {
  // Orders around multiples of 64 put c in several words of the bit rows.
  std::mt19937 rng(64);
  const double entries[] = {0.5, 1, 2, kNaN};
  for (int n : {1, 2, 63, 64, 65, 130}) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    for (auto& row : m)
      for (double& x : row) x = entries[rng() % 4];
    std::ostringstream triples;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        for (int c = 0; c < n; ++c)
          if (m[b][c] >= 1 && m[a][b] >= 1 && m[a][c] < 1)
            triples << (triples.tellp() > 0 ? "," : "") << "(" << a << "," << b << "," << c << ")";
    const std::string body = triples.str().empty()
                                 ? "     OK!\n"
                                 : "\n   -Intranzitive triples: [" + triples.str() + "]\n";
    std::ostringstream out;
    squareMatrixOf(m).testTransitivity(out);
    EXPECT_EQ(out.str(), "# testing transitivity ---------------------------\n\n" + body +
                             "\n# end of testing transitivity ---------------------------\n\n")
        << "order " << n;
  }
}

TEST(MatrixCopViolation, TiesCountSoAllOnesReportsEveryPairTowardsAHeavierWeight) {
  Rmatrix r = squareMatrixOf(kOnes3);
  r.matrixWeight = {{0, 0.5}, {1, 0.3}, {2, 0.2}};
  EXPECT_EQ(printed(r, &Rmatrix::testCOP_violation),
            "\n   -COP is violated on pairs: [(1,0),(2,0),(2,1)]\n");
}

TEST(MatrixCopViolation, WeightsFollowingThePreferencesPrintNothing) {
  Rmatrix r = squareMatrixOf(kConsistent);
  r.matrixWeight = {{0, 6}, {1, 3}, {2, 2}};
  EXPECT_EQ(printed(r, &Rmatrix::testCOP_violation), "");
}

TEST(MatrixCopViolation, MissingWeightReadsZeroWithoutTouchingTheMap) {
  // w_1 = 0: M(1,0) w_0 / w_1 is infinite; M(1,1) w_1 / w_1 is not a number.
  Rmatrix r = squareMatrixOf({{1, 1}, {1, 1}});
  r.matrixWeight = {{0, 0.5}};
  EXPECT_EQ(printed(r, &Rmatrix::testCOP_violation), "\n   -COP is violated on pairs: [(1,0)]\n");
  EXPECT_EQ(r.matrixWeight.size(), 1u);
}

// Intensities M(0,1) = 3 > M(0,2) = 2 > M(1,2) = 1.5.
const std::vector<std::vector<double>> kIntensities = {
    {1, 3, 2}, {1.0 / 3, 1, 1.5}, {0.5, 1.0 / 1.5, 1}};
// Ratios w0/w1 = 2 < w0/w2 = 4: the larger intensity gets the smaller ratio.
const std::map<int, double> kInverting = {{0, 4}, {1, 2}, {2, 1}};
// Ratios 3 > 2 > 2/3 follow the intensities.
const std::map<int, double> kFollowing = {{0, 6}, {1, 2}, {2, 3}};
const char kRatioFinding[] =
    "  COP ratio is violated on (i,j)/(k,l): [((0,1)/(0,2))]\n"
    "  COP ratio values (w_i/w_j)/(w_k/w_l): [(2.000000/4.000000)]\n";

TEST(MatrixCopRatio, GivenMapIsUsedUnchanged) {
  Rmatrix r = squareMatrixOf(kIntensities);
  r.matrixWeight = kFollowing;
  std::ostringstream out;
  r.testCOP_ratio(out, kInverting);
  EXPECT_EQ(out.str(), kRatioFinding);
}

TEST(MatrixCopRatio, EmptyMapIsReplacedByTheMatrixWeights) {
  struct Case {
    std::map<int, double> own;
    std::string expected;
  } cases[] = {
      {kInverting, kRatioFinding},  // own weights invert one comparison
      {kFollowing, ""},             // own weights follow all three
  };
  for (const Case& c : cases) {
    Rmatrix r = squareMatrixOf(kIntensities);
    r.matrixWeight = c.own;
    std::ostringstream out;
    r.testCOP_ratio(out, {});
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST(MatrixCopRatio, EqualIntensitiesAreNeverCompared) {
  // Every off-diagonal entry above 1 equals 2: no strictly larger intensity.
  Rmatrix r = squareMatrixOf({{1, 2, 2}, {0.5, 1, 2}, {0.5, 0.5, 1}});
  r.matrixWeight = {{0, 1}, {1, 5}, {2, 2}};
  std::ostringstream out;
  r.testCOP_ratio(out, {});
  EXPECT_EQ(out.str(), "");
}

// The quadruple scan written out plainly, as the oracle for the faster test.
std::string copRatioByQuadrupleScan(const std::vector<std::vector<double>>& m,
                                    std::map<int, double> w) {
  const int n = static_cast<int>(m.size());
  std::vector<std::string> where, values;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) {
          if (i == j || k == l) continue;
          if (!(m[k][l] > 1 && m[i][j] > m[k][l] && m[i][j] > 1)) continue;
          const double r1 = w[i] / w[j], r2 = w[k] / w[l];
          if (r2 > r1) {
            where.push_back("((" + std::to_string(i) + "," + std::to_string(j) + ")/(" +
                            std::to_string(k) + "," + std::to_string(l) + "))");
            values.push_back("(" + std::to_string(r1) + "/" + std::to_string(r2) + ")");
          }
        }
  if (where.empty()) return "";
  std::ostringstream os;
  os << "  COP ratio is violated on (i,j)/(k,l): " << where
     << "  COP ratio values (w_i/w_j)/(w_k/w_l): " << values;
  return os.str();
}

TEST(MatrixCopRatio, AgreesWithTheQuadrupleScanOnRandomMatrices) {
  // Saaty-scale entries repeat, so equal intensities and equal ratios occur;
  // some weights are tied, one is missing (reads 0), one entry pair is NaN.
  // The last rounds are large enough for the report to pass through the
  // findings buffer several times.
  std::mt19937 rng(20240611);
  const double scale[] = {1, 2, 3, 4, 5, 9};
  for (int round = 0; round < 43; ++round) {
    const int n = round < 40 ? 2 + round % 6 : 24;
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 1.0));
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        double v = scale[rng() % 6];
        if (rng() % 2) v = 1 / v;
        m[i][j] = v;
        m[j][i] = 1 / v;
      }
    if (n > 3 && round % 3 == 0) m[0][3] = m[3][0] = kNaN;
    std::map<int, double> w;
    for (int i = 0; i < n; ++i) w[i] = 1 + rng() % 4;
    if (round % 4 == 1) w.erase(n - 1);
    Rmatrix r = squareMatrixOf(m);
    r.matrixWeight = w;
    std::ostringstream out;
    r.testCOP_ratio(out, {});
    EXPECT_EQ(out.str(), copRatioByQuadrupleScan(m, w)) << "round " << round;
  }
}

// Four alternatives; besides the diagonal only M(0,1) = 2 and M(2,3) = 5
// (with reciprocals) differ from 1:
//   0 --2--> 1      2 --5--> 3
const std::vector<std::vector<double>> kTwoPairs = {
    {1, 2, 1, 1}, {0.5, 1, 1, 1}, {1, 1, 1, 5}, {1, 1, 0.2, 1}};

TEST(MatrixKulakowski, ReportsUncheckedPairsAndViolations) {
  struct Case {
    double g;
    std::string expected;
  } cases[] = {
      // (0,1)/(2,3): q = 2/5 < 1.5^2; (2,3)/(0,1): q = 2.5 is not below 2.25.
      {1.5,
       "  Kulakowski index is violated on (i,j)/(k,l): [((0,1)/(2,3))]\n"
       "  Ratio values M(i,j)/M(k,l): [0.4]\n"},
      // 2 <= 3 cannot be checked; 5 > 3 finds no disjoint entry above 3.
      {3, "  Kulakowski index may not be checked for (i,j): [(0,1)]\n"},
      // Both entries are at most 5: nothing checked, nothing violated.
      {5, "  Kulakowski index may not be checked for (i,j): [(0,1),(2,3)]\n"},
  };
  for (const Case& c : cases) {
    Rmatrix r = squareMatrixOf(kTwoPairs);
    std::ostringstream out;
    r.testKulakowskiGindex(out, c.g);
    EXPECT_EQ(out.str(), c.expected) << "g = " << c.g;
  }
}

TEST(MatrixKulakowskiIndex, LargestCycleProductButNeverBelowOne) {
  // Powers of two keep the consistent products exactly 1.
  const std::vector<std::vector<double>> consistent = {{1, 2, 4}, {0.5, 1, 2}, {0.25, 0.5, 1}};
  std::vector<std::vector<double>> gap = kCycle;
  gap[0][2] = kNaN;
  gap[2][0] = kNaN;
  struct Case {
    std::vector<std::vector<double>> m;
    double expected;
  } cases[] = {
      {kCycle, 8.0},      // 2 * 2 * 2 around the cycle
      {consistent, 1.0},  // every product is 1
      {gap, 1.0},         // products through the missing pair are NaN
      {{}, 1.0},          // empty matrix
  };
  for (Case& c : cases) {
    Rmatrix r = squareMatrixOf(c.m);
    EXPECT_EQ(r.calculateKulakowskiGIndex(), c.expected);
  }
}

TEST(MatrixGmiIndex, MultipliesUnderstatedRatiosOverOverstatedOnes) {
  const std::vector<std::vector<double>> ones4 = {
      {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  struct Case {
    std::vector<std::vector<double>> m;
    std::map<int, double> w;
    double expected;
  } cases[] = {
      // e = 2, 1/2, 2: P = 4, Q = 1/2; divisor 1.
      {kCycle, {{0, 1}, {1, 1}, {2, 1}}, 8.0},
      // e01 = 1/2 with M >= 1 is dropped; Q = 1/8 from e02; P = 2 from e12.
      {kCycle, {{0, 4}, {1, 1}, {2, 1}}, 16.0},
      // All e = w_j/w_i >= 1: P = 2*4*8*2*4*2 = 1024; divisor 3.
      {ones4, {{0, 1}, {1, 2}, {2, 4}, {3, 8}}, 1024.0 / 3.0},
      // Consistent matrix with its own weights: every e is 1.
      {{{1, 2, 4}, {0.5, 1, 2}, {0.25, 0.5, 1}}, {{0, 4}, {1, 2}, {2, 1}}, 1.0},
  };
  for (Case& c : cases) {
    Rmatrix r = squareMatrixOf(c.m);
    r.matrixWeight = c.w;
    EXPECT_EQ(r.calculateGMIHalvorek(), c.expected);
  }
}

TEST(MatrixGmiIndex, OrderTwoDividesByZero) {
  Rmatrix r = squareMatrixOf({{1, 2}, {0.5, 1}});
  r.matrixWeight = {{0, 1}, {1, 1}};
  EXPECT_TRUE(std::isinf(r.calculateGMIHalvorek()));
}

TEST(MatrixShowWeights, ListsTheMapWithKeyWidthEight) {
  Rmatrix r = squareMatrixOf(kOnes3);
  std::map<int, double> w = {{0, 0.25}, {12, 0.75}};
  std::ostringstream out;
  r.showWeights(out, w, "W", 4);
  EXPECT_EQ(out.str(), "   W:\n       0 -> 0.25\n      12 -> 0.75\n");
}

}  // namespace
