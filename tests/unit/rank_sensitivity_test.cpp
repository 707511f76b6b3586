// Unit tests of the ties of every two adjacent ranks (--sensitivity all):
// each reported threshold is checked by solving the changed matrix (or the
// hierarchy with the changed weight) again just short of it and just beyond
// it, and no other single change ties the two sooner.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "sensitivity/sensitivity.h"
#include "test_util.h"

namespace {

Rmatrix randomMatrix(int n, unsigned seed) {
  std::mt19937 rng(seed);
  const double scale[] = {1. / 9, 1. / 7, 1. / 5, 1. / 3, 1. / 2, 1, 2, 3, 5, 7, 9};
  std::vector<std::vector<double>> upper(n, std::vector<double>(n, 1.0));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) upper[i][j] = scale[rng() % 11];
  return reciprocalMatrixOf(upper);
}

std::vector<double> weightsUnder(const MethodDescriptor& d, const Rmatrix& m) {
  return d.localWeights(d.onMatrix(m, Progress()));
}

// The matrix with M(row, column) multiplied by t and M(column, row) divided.
Rmatrix changed(Rmatrix m, int row, int column, double t) {
  m.data[row][column] *= t;
  m.data[column][row] /= t;
  return m;
}

MatrixSensitivity everyRank(const MethodDescriptor& d, const Rmatrix& m) {
  const MethodResult r = d.onMatrix(m, Progress());
  MatrixSensitivity s = d.sensitivity(m, r, Progress());
  addRankThresholds(m, r, s);
  return s;
}

struct MatrixCase {
  const char* method;
  Rmatrix matrix;
};

std::vector<MatrixCase> matrixCases() {
  const double missing = std::nan("");
  std::vector<MatrixCase> cases;
  for (const char* method : {"EVM", "GMM", "PM"})
    for (unsigned seed : {1u, 2u, 3u}) cases.push_back({method, randomMatrix(4 + seed, seed)});
  // Seven of ten pairs: PM's potentials move by L+ (e_head - e_tail).
  cases.push_back({"PM", reciprocalMatrixOf({{1, 3, missing, 5, missing},
                                             {0, 1, 2, missing, 3},
                                             {0, 0, 1, 4, 1. / 3},
                                             {0, 0, 0, 1, missing},
                                             {0, 0, 0, 0, 1}})});
  return cases;
}

TEST(RankThresholds, SolvingAgainJustBeyondEachThresholdSwapsTheTwoRanks) {
  for (const MatrixCase& c : matrixCases()) {
    SCOPED_TRACE(std::string(c.method) + " of order " + std::to_string(c.matrix.nrows));
    const MethodDescriptor& d = *findMethod(c.method);
    const MatrixSensitivity s = everyRank(d, c.matrix);
    ASSERT_TRUE(s.allRanks);
    ASSERT_EQ(s.ranks.size(), static_cast<std::size_t>(c.matrix.nrows - 1));
    const std::vector<double> w0 = weightsUnder(d, c.matrix);
    for (const RankThreshold& t : s.ranks) {
      SCOPED_TRACE("rank " + std::to_string(t.rank));
      EXPECT_GE(w0[t.ahead], w0[t.behind]);
      ASSERT_GE(t.row, 0);
      const double tau = std::log(t.factor) * (t.up ? 1 : -1);
      const double step = 1e-6 * std::max(1.0, std::fabs(tau));
      const double toward = tau > 0 ? 1 : -1;
      const std::vector<double> before =
          weightsUnder(d, changed(c.matrix, t.row, t.column, std::exp(tau - toward * step)));
      const std::vector<double> beyond =
          weightsUnder(d, changed(c.matrix, t.row, t.column, std::exp(tau + toward * step)));
      EXPECT_GT(before[t.ahead], before[t.behind]);
      EXPECT_LT(beyond[t.ahead], beyond[t.behind]);
    }
  }
}

TEST(RankThresholds, NoOtherJudgementTiesTheTwoRanksBySmallerFactor) {
  for (const MatrixCase& c : matrixCases()) {
    if (std::string(c.method) == "EVM") continue;  // searched: its order may move back
    SCOPED_TRACE(std::string(c.method) + " of order " + std::to_string(c.matrix.nrows));
    const MethodDescriptor& d = *findMethod(c.method);
    const MatrixSensitivity s = everyRank(d, c.matrix);
    const int n = c.matrix.nrows;
    for (const RankThreshold& t : s.ranks) {
      // GMM's and PM's log-weights are linear in ln t: a judgement that
      // does not swap the two at the factor just short of the reported one
      // does not swap them at any smaller factor.
      const double shorter = std::exp(std::log(t.factor) * (1 - 1e-6));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          if (i == j || !std::isfinite(c.matrix.data[i][j])) continue;
          const std::vector<double> w = weightsUnder(d, changed(c.matrix, i, j, shorter));
          EXPECT_GT(w[t.ahead], w[t.behind])
              << "rank " << t.rank << ", M(" << i << ", " << j << ") multiplied by " << shorter;
        }
    }
  }
}

TEST(RankThresholds, GeometricMeanTiesAdjacentRanksByTheirOwnJudgement) {
  // Row products 120, 1, 1/3, 1/5, 1/8: dividing the pair's own judgement
  // by t closes the gap at 2 ln t / 5, every other judgement at ln t / 5 at
  // most, so the factors are the square roots of the products' ratios.
  const Rmatrix m = reciprocalMatrixOf(
      {{1, 3, 2, 5, 4}, {0, 1, 2, 0.5, 3}, {0, 0, 1, 4, 1. / 3}, {0, 0, 0, 1, 2}, {}});
  const MatrixSensitivity s = everyRank(*findMethod("GMM"), m);
  const double expected[] = {std::sqrt(120.0), std::sqrt(3.0), std::sqrt(5.0 / 3),
                             std::sqrt(8.0 / 5)};
  ASSERT_EQ(s.ranks.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.ranks[k].ahead, k);
    EXPECT_EQ(s.ranks[k].behind, k + 1);
    EXPECT_EQ(s.ranks[k].row, k);
    EXPECT_EQ(s.ranks[k].column, k + 1);
    EXPECT_FALSE(s.ranks[k].up);
    EXPECT_NEAR(s.ranks[k].factor, expected[k], 1e-12 * expected[k]);
  }
}

TEST(RankThresholds, EigenvectorSearchIsRefusedBeyondThirtyAlternatives) {
  const Rmatrix m = randomMatrix(31, 5);
  const MethodDescriptor& d = *findMethod("EVM");
  const MethodResult r = d.onMatrix(m, Progress());
  MatrixSensitivity s;
  EXPECT_THROW(addRankThresholds(m, r, s), Refusal);
}

// ---------------------------------------------------------------------------
// Hierarchies.

class RankCrossoversTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(RankCrossoversTest, MovingTheNamedWeightJustBeyondTheTieSwapsTheTwoPlaces) {
  // Goal over C1, C2, C3 (1/2, 3/10, 1/5); X, Y, Z = 19/50, 33/100, 29/100:
  // C3 ties X and Y at 3/11, C2 ties Y and Z at 4/11, nearer than any other.
  dir_.write("goal.csv", "G;C1;C2;C3\nC1;1;5/3;5/2\nC2;*;1;3/2\nC3;*;*;1\n");
  dir_.write("C1.csv", "C1;X;Y;Z\nX;1;2;6\nY;*;1;3\nZ;*;*;1\n");
  dir_.write("C2.csv", "C2;X;Y;Z\nX;1;1;1/3\nY;*;1;1/3\nZ;*;*;1\n");
  dir_.write("C3.csv", "C3;X;Y;Z\nX;1;1/6;1/3\nY;*;1;2\nZ;*;*;1\n");
  const HierarchyResult r =
      solveHierarchy((dir_.path() / "goal.csv").string(), ';', false, *findMethod("GMM"), nullptr);
  HierarchySensitivity s = analyseHierarchySensitivity(r);
  addRankCrossovers(r, s);
  ASSERT_EQ(s.ranks.size(), 2u);
  const double ties[] = {3.0 / 11, 4.0 / 11};
  const char* criteria[] = {"C3", "C2"};
  for (std::size_t k = 0; k < 2; ++k) {
    const RankThreshold& t = s.ranks[k];
    ASSERT_GE(t.criterion, 0);
    const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(t.criterion)];
    EXPECT_EQ(r.matrices[c.parent].alternatives[c.position], criteria[k]);
    EXPECT_NEAR(t.w, ties[k], 1e-15);
    const double toward = t.w > c.weight ? 1 : -1;
    const std::vector<double> before =
        prioritiesWithWeight(r, c.parent, c.position, t.w - toward * 1e-9);
    const std::vector<double> beyond =
        prioritiesWithWeight(r, c.parent, c.position, t.w + toward * 1e-9);
    EXPECT_GT(before[t.ahead], before[t.behind]);
    EXPECT_LT(beyond[t.ahead], beyond[t.behind]);
    // Every criterion moved by a little less than the reported change, either
    // way, keeps the two in order (priorities are linear in the weight).
    const double change = std::fabs(t.w - c.weight) * (1 - 1e-9);
    for (const CriterionSensitivity& other : s.criteria)
      for (double way : {-1.0, 1.0}) {
        const double w = other.weight + way * change;
        if (w < 0 || w > 1) continue;
        const std::vector<double> p = prioritiesWithWeight(r, other.parent, other.position, w);
        EXPECT_GT(p[t.ahead], p[t.behind]);
      }
  }
}

TEST_F(RankCrossoversTest, AnAlternativeAheadUnderEveryCriterionIsNeverPassed) {
  dir_.write("goal.csv", "G;C1;C2\nC1;1;1\nC2;*;1\n");
  dir_.write("C1.csv", "C1;X;Y\nX;1;3\nY;*;1\n");
  dir_.write("C2.csv", "C2;X;Y\nX;1;2\nY;*;1\n");
  const HierarchyResult r =
      solveHierarchy((dir_.path() / "goal.csv").string(), ';', false, *findMethod("GMM"), nullptr);
  HierarchySensitivity s = analyseHierarchySensitivity(r);
  addRankCrossovers(r, s);
  ASSERT_EQ(s.ranks.size(), 1u);
  EXPECT_EQ(s.ranks[0].criterion, -1);
  EXPECT_TRUE(std::isnan(s.ranks[0].w));
}

}  // namespace
