// Unit tests of the decision support: the advice on a matrix's judgements,
// the judgements' thresholds under each method (checked by solving the
// changed matrix again), and the one-way sensitivity of hierarchies (checked
// by recomputing the priorities along every path).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "sensitivity/sensitivity.h"
#include "test_util.h"

namespace {

// A reciprocal matrix of order n with entries drawn from Saaty's scale.
Rmatrix randomMatrix(int n, unsigned seed) {
  std::mt19937 rng(seed);
  const double scale[] = {1. / 9, 1. / 7, 1. / 5, 1. / 3, 1. / 2, 1, 2, 3, 5, 7, 9};
  std::vector<std::vector<double>> upper(n, std::vector<double>(n, 1.0));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) upper[i][j] = scale[rng() % 11];
  return reciprocalMatrixOf(upper);
}

// The windows example: Cost 3 times Safety and 7 times Style, Safety 5 times
// Style.
Rmatrix windows() { return reciprocalMatrixOf({{1, 3, 7}, {0, 1, 5}, {0, 0, 1}}); }

std::vector<double> weightsUnder(const char* method, const Rmatrix& m) {
  const MethodDescriptor& d = *findMethod(method);
  return d.localWeights(d.onMatrix(m, Progress()));
}

const char* const kMethods[] = {"EVM", "GMM", "PM"};

const JudgementThreshold& thresholdOf(const MatrixSensitivity& s, int row, int column) {
  for (const JudgementThreshold& j : s.judgements)
    if (j.row == row && j.column == column) return j;
  throw std::runtime_error("no such judgement");
}

TEST(JudgementThresholds, ThreeByThreeMatchTheClosedFormUnderEveryMethod) {
  // Under GMM ln w_i moves by ln t / 3 for the row and against it for the
  // column. Cost/Safety = 12.6^(1/3), Cost/Style = 735^(1/3): dividing
  // Cost:Safety by t closes the first gap at 2 ln t / 3, so t = 12.6^(1/2);
  // dividing Cost:Style lets Safety (standing still) reach the falling Cost
  // at t = 12.6 before Style meets it at 735^(1/2); multiplying Safety:Style
  // lifts Safety to Cost at 12.6, dividing it lifts Style at 735. EVM gives
  // GMM's weights on every 3 x 3 matrix, and PM on every complete one.
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    const Rmatrix m = windows();
    const MethodDescriptor& d = *findMethod(method);
    const MatrixSensitivity s = d.sensitivity(m, d.onMatrix(m, Progress()), Progress());
    const double tol = std::string(method) == "EVM" ? 1e-9 : 1e-12;
    ASSERT_EQ(s.judgements.size(), 3u);
    const JudgementThreshold& cs = thresholdOf(s, 0, 1);
    EXPECT_EQ(cs.first, 0);
    EXPECT_TRUE(std::isnan(cs.up));
    EXPECT_EQ(cs.upFirst, -1);
    EXPECT_NEAR(cs.down / std::sqrt(12.6), 1, tol);
    EXPECT_EQ(cs.downFirst, 1);
    const JudgementThreshold& ct = thresholdOf(s, 0, 2);
    EXPECT_TRUE(std::isnan(ct.up));
    EXPECT_NEAR(ct.down / 12.6, 1, tol);
    EXPECT_EQ(ct.downFirst, 1);
    const JudgementThreshold& st = thresholdOf(s, 1, 2);
    EXPECT_NEAR(st.up / 12.6, 1, tol);
    EXPECT_EQ(st.upFirst, 1);
    EXPECT_NEAR(st.down / 735, 1, tol);
    EXPECT_EQ(st.downFirst, 2);
    // Most sensitive first.
    EXPECT_EQ(s.judgements.front().row, 0);
    EXPECT_EQ(s.judgements.front().column, 1);
  }
}

// Solves m with M(row, column) multiplied by factor (M(column, row) divided)
// and returns the weights.
std::vector<double> weightsWith(const char* method, Rmatrix m, int row, int column, double factor) {
  m.data[row][column] *= factor;
  m.data[column][row] /= factor;
  return weightsUnder(method, m);
}

TEST(JudgementThresholds, SolvingAgainAtTheThresholdTiesTheFirstWithTheRival) {
  // Orders 3 and 5 go through the closed forms and EVM's direct probes, 14
  // and 20 through EVM's model of the changed Perron vector.
  const Rmatrix matrices[] = {windows(), randomMatrix(5, 7), randomMatrix(14, 11),
                              randomMatrix(20, 3)};
  for (const char* method : kMethods) {
    for (const Rmatrix& m : matrices) {
      SCOPED_TRACE(std::string(method) + " order " + std::to_string(m.nrows));
      const MethodDescriptor& d = *findMethod(method);
      const MatrixSensitivity s = d.sensitivity(m, d.onMatrix(m, Progress()), Progress());
      EXPECT_EQ(s.judgements.size(), static_cast<std::size_t>(m.nrows * (m.nrows - 1) / 2));
      int checked = 0;
      for (const JudgementThreshold& j : s.judgements) {
        for (int direction : {1, -1}) {
          const double t = direction > 0 ? j.up : j.down;
          const int rival = direction > 0 ? j.upFirst : j.downFirst;
          if (rival < 0) continue;
          ASSERT_GE(t, 1);
          const auto factor = [&](double x) { return direction > 0 ? x : 1 / x; };
          const std::vector<double> at = weightsWith(method, m, j.row, j.column, factor(t));
          EXPECT_NEAR(std::log(at[j.first] / at[rival]), 0, 1e-8)
              << j.row << ":" << j.column << " x" << factor(t);
          // Just before, the first one is ahead of everyone; just beyond,
          // the rival is ahead of it.
          const std::vector<double> before =
              weightsWith(method, m, j.row, j.column, factor(t * (1 - 1e-6)));
          EXPECT_EQ(std::max_element(before.begin(), before.end()) - before.begin(), j.first);
          const std::vector<double> beyond =
              weightsWith(method, m, j.row, j.column, factor(t * (1 + 1e-6)));
          EXPECT_GT(beyond[rival], beyond[j.first]);
          ++checked;
        }
      }
      EXPECT_GT(checked, 0);
    }
  }
}

TEST(JudgementThresholds, TheFirstAlternativesOwnJudgementNeverLiftsAnother) {
  const Rmatrix m = randomMatrix(6, 5);
  for (const char* method : kMethods) {
    const MethodDescriptor& d = *findMethod(method);
    const MatrixSensitivity s = d.sensitivity(m, d.onMatrix(m, Progress()), Progress());
    for (const JudgementThreshold& j : s.judgements) {
      // Raising the first one's own judgement over another only raises it.
      if (j.row == j.first) {
        EXPECT_TRUE(std::isnan(j.up)) << method;
      }
      if (j.column == j.first) {
        EXPECT_TRUE(std::isnan(j.down)) << method;
      }
    }
  }
}

TEST(Advice, PlantedWrongEntryComesFirst) {
  // Consistent with weights 8, 4, 2, 1, 1 except M(0,2), written 1/4 where
  // the weights say 4: as a judgement of at least 1 it is a2 : a0 = 4.
  std::vector<std::vector<double>> upper(5, std::vector<double>(5, 1.0));
  const double w[] = {8, 4, 2, 1, 1};
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) upper[i][j] = w[i] / w[j];
  upper[0][2] = 0.25;
  const Rmatrix m = reciprocalMatrixOf(upper);
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    const MethodDescriptor& d = *findMethod(method);
    const MatrixAdvice advice = d.advise(m, d.onMatrix(m, Progress()), 3);
    ASSERT_EQ(advice.judgements.size(), 3u);
    const JudgementAdvice& top = advice.judgements.front();
    EXPECT_EQ(top.row, 2);
    EXPECT_EQ(top.column, 0);
    EXPECT_EQ(top.given, 4);
    // The other judgements pull the pair back towards 1/4, and mending it
    // helps most.
    EXPECT_LT(top.consistent, top.given / 2);
    EXPECT_EQ(top.saaty, nearestSaatyValue(top.consistent));
    EXPECT_GT(top.deviation, advice.judgements[1].deviation);
    EXPECT_LT(top.after, top.before);
    for (const JudgementAdvice& j : advice.judgements) EXPECT_LE(top.after, j.after);
  }
}

TEST(Advice, MeasureAfterIsTheMethodsOwnOnTheMendedMatrix) {
  const Rmatrix m = randomMatrix(6, 17);
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    const MethodDescriptor& d = *findMethod(method);
    const MatrixAdvice advice = d.advise(m, d.onMatrix(m, Progress()), 4);
    ASSERT_EQ(advice.judgements.size(), 4u);
    for (std::size_t k = 1; k < advice.judgements.size(); ++k)
      EXPECT_GE(advice.judgements[k - 1].deviation, advice.judgements[k].deviation);
    for (const JudgementAdvice& j : advice.judgements) {
      Rmatrix mended = m;
      mended.data[j.row][j.column] = j.consistent;
      mended.data[j.column][j.row] = 1 / j.consistent;
      const MethodResult again = d.onMatrix(mended, Progress());
      double measure = 0;
      if (std::string(method) == "EVM") {
        EXPECT_EQ(advice.measure, Measure::CR);
        measure = std::get<EvmResult>(again).consistencyRatio;
        EXPECT_EQ(j.after, measure);
      } else if (std::string(method) == "GMM") {
        EXPECT_EQ(advice.measure, Measure::S2);
        EXPECT_NEAR(j.after, std::get<GmmResult>(again).s2, 1e-12);
      } else {
        EXPECT_EQ(advice.measure, Measure::Angle);
        // Rounded to two decimals both ways: equal, or one step apart at a
        // rounding boundary.
        EXPECT_NEAR(j.after, std::get<PmResult>(again).components.front().inconsistencyDeg,
                    0.0100001);
      }
    }
  }
}

// The inconsistency of a 3 x 3 matrix is that of its one cycle, |ln(M(0,1)
// M(1,2) / M(0,2))|; the consistent value of any judgement takes a third of
// it away. CR and s^2 grow with it alone; PM's angle also with the size of
// the flows, so mending a large judgement can raise it (below).
double cycleOf(const Rmatrix& m) {
  return std::fabs(std::log(m.data[0][1] * m.data[1][2] / m.data[0][2]));
}

TEST(Advice, MendingAThreeByThreeJudgementTakesAThirdOfItsCycleAway) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    const Rmatrix m = randomMatrix(3, seed);
    for (const char* method : kMethods) {
      const MethodDescriptor& d = *findMethod(method);
      const MatrixAdvice advice = d.advise(m, d.onMatrix(m, Progress()), 3);
      for (const JudgementAdvice& j : advice.judgements) {
        Rmatrix mended = m;
        mended.data[j.row][j.column] = j.consistent;
        mended.data[j.column][j.row] = 1 / j.consistent;
        EXPECT_NEAR(cycleOf(mended), cycleOf(m) * 2 / 3, 1e-12) << method << " seed " << seed;
        if (std::string(method) != "PM") {
          EXPECT_LE(j.after, j.before) << method << " seed " << seed;
        }
      }
    }
  }
}

TEST(Advice, MendingALargeJudgementCanRaisePotentialMethodsAngle) {
  // Flows ln 7, ln 2, ln 2 around one cycle: the fit halves the large one,
  // and what is left of the flows is mostly the cycle.
  const Rmatrix m = reciprocalMatrixOf({{1, 1. / 7, 2}, {0, 1, 0.5}, {0, 0, 1}});
  const MatrixAdvice advice = advisePm(m, solvePm(m, Progress()), 3);
  ASSERT_EQ(advice.judgements.size(), 3u);
  // All three deviate alike (by a third of the cycle): in matrix order.
  EXPECT_EQ(advice.judgements[0].row, 1);
  EXPECT_EQ(advice.judgements[0].column, 0);
  const JudgementAdvice& large = advice.judgements[0];
  EXPECT_EQ(large.given, 7);
  EXPECT_EQ(large.before, 62.0);
  EXPECT_EQ(large.after, 84.83);
}

TEST(Advice, NearestSaatyValue) {
  const struct {
    double x, expected;
  } cases[] = {
      {1, 1},   {1.49, 1},      {1.51, 2},     {8.6, 9},  // rounded on 1 .. 9
      {40, 9},  {1e-6, 1. / 9}, {0.3, 1. / 3},            // capped at 9, reciprocals below 1
      {0.7, 1}, {0.6, 1. / 2},                            // 1/0.7 = 1.43 rounds to 1
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(nearestSaatyValue(c.x), c.expected) << c.x;
}

// ---------------------------------------------------------------------------
// Hierarchies.

class HierarchySensitivityTest : public ::testing::Test {
 protected:
  HierarchyResult solve(const char* method) {
    return solveHierarchy((dir_.path() / "goal.csv").string(), ';', false, *findMethod(method),
                          nullptr);
  }
  ScratchDir dir_;
};

//   Goal: C1 3 times C2 (0.75, 0.25)
//   C1: X 3 times Y (0.75, 0.25);  C2: Y 3 times X (0.25, 0.75)
// X = 0.25 + w/2 and Y = 0.75 - w/2 in C1's weight w: they cross at 1/2.
TEST_F(HierarchySensitivityTest, TwoCriteriaCrossAtOneHalf) {
  dir_.write("goal.csv", "G;C1;C2\nC1;1;3\nC2;*;1\n");
  dir_.write("C1.csv", "C1;X;Y\nX;1;3\nY;*;1\n");
  dir_.write("C2.csv", "C2;X;Y\nX;1;1/3\nY;*;1\n");
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    const HierarchyResult r = solve(method);
    const HierarchySensitivity s = analyseHierarchySensitivity(r);
    EXPECT_EQ(r.alternatives[s.first], "X");
    ASSERT_EQ(s.criteria.size(), 2u);
    const CriterionSensitivity& c1 = s.criteria[0];
    EXPECT_NEAR(c1.weight, 0.75, 1e-15);
    EXPECT_NEAR(c1.from, 0.5, 1e-15);
    EXPECT_EQ(c1.to, 1);
    EXPECT_EQ(r.alternatives[c1.below], "Y");
    EXPECT_EQ(c1.above, -1);
    ASSERT_EQ(c1.crossovers.size(), 1u);
    EXPECT_NEAR(c1.crossovers[0].w, 0.5, 1e-15);
    EXPECT_EQ(r.alternatives[c1.crossovers[0].passes], "X");
    const CriterionSensitivity& c2 = s.criteria[1];
    EXPECT_EQ(c2.from, 0);
    EXPECT_NEAR(c2.to, 0.5, 1e-15);
    EXPECT_EQ(r.alternatives[c2.above], "Y");
    // Both move 0.25 to change the first place; relative to their weights,
    // C1 (a third of 0.75) moves less than C2 (all of 0.25).
    EXPECT_EQ(s.firstAbsolute.criterion, 0);
    EXPECT_NEAR(s.firstAbsolute.change, 0.25, 1e-15);
    EXPECT_EQ(s.firstRelative.criterion, 0);
    EXPECT_NEAR(s.firstRelative.relative, 1.0 / 3, 1e-15);
    EXPECT_EQ(s.anyAbsolute.criterion, 0);
    EXPECT_EQ(s.anyRelative.criterion, 0);
  }
}

// Goal over Cost (with the sub-criteria Price and Upkeep), Quality and
// Service (with Upkeep and Support); Upkeep is listed under Cost and under
// Service; W only under Upkeep.
void writeRichModel(const ScratchDir& dir) {
  dir.write("goal.csv", "Goal;Cost;Quality;Service\nCost;1;2;4\nQuality;*;1;3\nService;*;*;1\n");
  dir.write("Cost.csv", "Cost;Price;Upkeep\nPrice;1;3\nUpkeep;*;1\n");
  dir.write("Quality.csv", "Quality;X;Y;Z\nX;1;1/2;2\nY;*;1;5\nZ;*;*;1\n");
  dir.write("Service.csv", "Service;Upkeep;Support\nUpkeep;1;2\nSupport;*;1\n");
  dir.write("Support.csv", "Support;X;Y;Z\nX;1;3;2\nY;*;1;1/2\nZ;*;*;1\n");
  dir.write("Price.csv", "Price;X;Y;Z\nX;1;2;1/3\nY;*;1;1/4\nZ;*;*;1\n");
  dir.write("Upkeep.csv", "Upkeep;X;Y;Z;W\nX;1;2;3;4\nY;*;1;2;3\nZ;*;*;1;2\nW;*;*;*;1\n");
}

TEST_F(HierarchySensitivityTest, PrioritiesAreLinearInTheWeightAndTieAtEveryCrossover) {
  writeRichModel(dir_);
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    const HierarchyResult r = solve(method);
    const HierarchySensitivity s = analyseHierarchySensitivity(r);
    // Cost, Quality, Service under the goal; Price, Upkeep under Cost;
    // Upkeep, Support under Service.
    ASSERT_EQ(s.criteria.size(), 7u);
    int crossovers = 0;
    for (const CriterionSensitivity& c : s.criteria) {
      const auto line = [&](double w) {
        std::vector<double> g = r.priorities;
        for (const auto& [leaf, slope] : c.slope) g[leaf] += (w - c.weight) * slope;
        return g;
      };
      for (double w : {0.0, 0.3, c.weight, 1.0}) {
        const std::vector<double> fresh = prioritiesWithWeight(r, c.parent, c.position, w);
        const std::vector<double> linear = line(w);
        for (std::size_t a = 0; a < fresh.size(); ++a) EXPECT_NEAR(fresh[a], linear[a], 1e-12);
      }
      for (const Crossover& x : c.crossovers) {
        ++crossovers;
        EXPECT_GE(x.w, 0);
        EXPECT_LE(x.w, 1);
        const std::vector<double> at = prioritiesWithWeight(r, c.parent, c.position, x.w);
        EXPECT_NEAR(at[x.passes], at[x.passed], 1e-9);
        if (x.w + 1e-6 <= 1) {
          const std::vector<double> beyond =
              prioritiesWithWeight(r, c.parent, c.position, x.w + 1e-6);
          EXPECT_GT(beyond[x.passes], beyond[x.passed]);
        }
      }
      // The first stays first over [from, to], on a grid, and loses the
      // place just beyond an end where a leaf takes it.
      for (int k = 0; k <= 100; ++k) {
        const double w = c.from + (c.to - c.from) * k / 100.0;
        const std::vector<double> g = prioritiesWithWeight(r, c.parent, c.position, w);
        EXPECT_GE(g[s.first], *std::max_element(g.begin(), g.end()) - 1e-12);
      }
      if (c.above >= 0) {
        const std::vector<double> g = prioritiesWithWeight(r, c.parent, c.position, c.to + 1e-6);
        EXPECT_GT(g[c.above], g[s.first]);
      }
      if (c.below >= 0) {
        const std::vector<double> g = prioritiesWithWeight(r, c.parent, c.position, c.from - 1e-6);
        EXPECT_GT(g[c.below], g[s.first]);
      }
    }
    EXPECT_GT(crossovers, 0);
    // The most critical changes are the smallest among all.
    for (const CriterionSensitivity& c : s.criteria)
      for (const Crossover& x : c.crossovers)
        EXPECT_LE(s.anyAbsolute.change, std::fabs(x.w - c.weight) + 1e-15);
  }
}

//   Goal: C1 1e16 times C2 and C3, C2 twice C3 (C1 weighs 1 - 1e-16)
//   C1: X 3 times Y (0.75, 0.25); C2 and C3: Y 4 times X (0.2, 0.8)
// With C1 at w, X = 0.2 + 0.55 w whatever the split of C2 and C3: X and Y tie
// at 6/11; C1's siblings weigh 1e-16 together, so 1 - w0 has lost every
// digit and the slope has to come from their own proportions.
TEST_F(HierarchySensitivityTest, AWeightThatRoundsToOneKeepsItsThresholds) {
  dir_.write("goal.csv", "G;C1;C2;C3\nC1;1;1e16;1e16\nC2;*;1;2\nC3;*;*;1\n");
  dir_.write("C1.csv", "C1;X;Y\nX;1;3\nY;*;1\n");
  dir_.write("C2.csv", "C2;X;Y\nX;1;1/4\nY;*;1\n");
  dir_.write("C3.csv", "C3;X;Y\nX;1;1/4\nY;*;1\n");
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    const HierarchyResult r = solve(method);
    const HierarchySensitivity s = analyseHierarchySensitivity(r);
    ASSERT_EQ(r.alternatives[s.first], "X");
    ASSERT_GE(s.criteria.size(), 1u);
    const CriterionSensitivity& c1 = s.criteria[0];
    EXPECT_GT(c1.weight, 1 - 1e-15);
    EXPECT_NEAR(c1.from, 6.0 / 11, 1e-12);
    EXPECT_EQ(c1.to, 1);
    // Re-solved just below and beyond the threshold, Y and X change places.
    const std::vector<double> below = prioritiesWithWeight(r, 0, 0, c1.from - 1e-9);
    const std::vector<double> above = prioritiesWithWeight(r, 0, 0, c1.from + 1e-9);
    EXPECT_GT(below[static_cast<std::size_t>(c1.below)], below[s.first]);
    EXPECT_GT(above[s.first], above[static_cast<std::size_t>(c1.below)]);
  }
}

TEST_F(HierarchySensitivityTest, AnOnlyChildHasNoWeightToMove) {
  // Cost is the goal's only criterion: its weight is 1 whatever happens.
  dir_.write("goal.csv", "G;Cost\nCost;1\n");
  dir_.write("Cost.csv", "Cost;X;Y\nX;1;2\nY;*;1\n");
  const HierarchyResult r = solve("GMM");
  const HierarchySensitivity s = analyseHierarchySensitivity(r);
  EXPECT_TRUE(s.criteria.empty());
  EXPECT_EQ(s.firstAbsolute.criterion, -1);
  EXPECT_EQ(s.anyRelative.criterion, -1);
}

}  // namespace
