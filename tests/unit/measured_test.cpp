// Unit tests of measured criteria (ratings and data tables) and of the
// choice between distributive and ideal synthesis in a hierarchy.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "html/html.h"
#include "methods/methods.h"
#include "panel/panel.h"
#include "sensitivity/sensitivity.h"
#include "test_util.h"

namespace {

// Scores of a few divisions and interpolations of small numbers, and weights
// of consistent matrices, are exact to a few roundings.
constexpr double kTol = 1e-12;

double priorityOf(const pairwise::HierarchyResult& r, const std::string& name) {
  for (std::size_t i = 0; i < r.alternatives.size(); ++i)
    if (r.alternatives[i] == name) return r.priorities[i];
  ADD_FAILURE() << "no leaf " << name;
  return -1;
}

struct DataCase {
  const char* table;
  std::vector<double> scores;
};

TEST(MeasuredTest, DataScoresFollowTheirKind) {
  const DataCase cases[] = {
      // Proportional: 1 and 3 of a total 4.
      {"Q;benefit\na;1\nb;3\n", {0.25, 0.75}},
      // Inverse: 1/1 and 1/3 of a total 4/3.
      {"Q;cost\na;1\nb;3\n", {0.75, 0.25}},
      // A benefit of 0 scores 0; the other takes it all.
      {"Q;benefit\na;0\nb;2\n", {0.0, 1.0}},
      // Linear between (0, 0) and (10, 1); exact at a point.
      {"Q;curve;0;0;10;1\na;2.5\nb;10\n", {0.25, 1.0}},
      // A falling curve is a curve too: 1 - 4/10; and at its first point.
      {"Q ; curve ; 0 ; 1 ; 10 ; 0 \na ; 4\nb;0\n", {0.6, 1.0}},
      // Three points: the segment the value lies on.
      {"Q;curve;0;0;10;0.5;20;1\na;15\nb;5\n", {0.75, 0.25}},
  };
  for (const DataCase& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("Q.data.csv", c.table);
    std::shared_ptr<pairwise::Rmatrix> levels;
    const pairwise::MeasuredCriterion m = pairwise::readMeasuredFile(path, ';', false, levels);
    EXPECT_EQ(levels, nullptr);
    ASSERT_EQ(m.scores.size(), c.scores.size()) << c.table;
    for (std::size_t a = 0; a < c.scores.size(); ++a)
      EXPECT_NEAR(m.scores[a], c.scores[a], kTol) << c.table << " alternative " << a;
    EXPECT_EQ(m.alternatives, (std::vector<std::string>{"a", "b"})) << c.table;
  }
}

TEST(MeasuredTest, RatingsScoreTheirLevelsIdealPriority) {
  ScratchDir dir;
  // A consistent levels' matrix 4 : 2 : 1.
  const std::string path = dir.write(
      "Q.ratings.csv", "Q;High;Mid;Low\nHigh;1;2;4\nMid;1/2;1;2\nLow;1/4;1/2;1\n\na;Mid\nb;Low\n");
  std::shared_ptr<pairwise::Rmatrix> levels;
  pairwise::MeasuredCriterion m = pairwise::readMeasuredFile(path, ';', false, levels);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->nrows, 3);
  EXPECT_EQ(m.level, (std::vector<int>{1, 2}));
  const pairwise::MethodDescriptor& gmm = *pairwise::findMethod("GMM");
  pairwise::scoreRatings(m, gmm.localWeights(gmm.onMatrix(*levels, pairwise::Progress())));
  EXPECT_NEAR(m.levelPriorities[0], 4.0 / 7, kTol);
  EXPECT_NEAR(m.levelIdeal[1], 0.5, kTol);
  EXPECT_NEAR(m.scores[0], 0.5, kTol);
  EXPECT_NEAR(m.scores[1], 0.25, kTol);
  // Normalised for the distributive synthesis: 0.5 and 0.25 of 0.75.
  const std::vector<double> local = pairwise::measuredLocalWeights(m);
  EXPECT_NEAR(local[0], 2.0 / 3, kTol);
  EXPECT_NEAR(local[1], 1.0 / 3, kTol);
}

// A goal over two criteria of equal weight: Q rates a and b both Mid (ideal
// 0.5), P compares a with b 3 : 1.
class SynthesisTest : public ::testing::Test {
 protected:
  SynthesisTest() {
    dir_.write("goal.csv", "G;Q;P\nQ;1;1\nP;1;1\n");
    dir_.write("Q.ratings.csv", "Q;High;Mid\nHigh;1;2\nMid;1/2;1\na;Mid\nb;Mid\n");
    dir_.write("P.csv", "P;a;b\na;1;3\nb;1/3;1\n");
  }
  pairwise::HierarchyResult solve(pairwise::Synthesis s) {
    return pairwise::solveHierarchy((dir_.path() / "goal.csv").string(), ';', false,
                                    *pairwise::findMethod("GMM"), nullptr, pairwise::PanelChoice(),
                                    s);
  }
  ScratchDir dir_;
};

TEST_F(SynthesisTest, DistributiveNormalisesRatingsAndKeepsScoresAsPriorities) {
  const pairwise::HierarchyResult r = solve(pairwise::Synthesis::Distributive);
  // a: 0.5 * 0.5 + 0.5 * 0.75; b: 0.5 * 0.5 + 0.5 * 0.25.
  EXPECT_NEAR(priorityOf(r, "a"), 0.625, kTol);
  EXPECT_NEAR(priorityOf(r, "b"), 0.375, kTol);
  EXPECT_EQ(r.scores, r.priorities);
  EXPECT_EQ(r.scoreTotal, 1.0);
}

TEST_F(SynthesisTest, IdealTakesRatingsAsTheyAreAndDividesComparisonsByTheLargest) {
  const pairwise::HierarchyResult r = solve(pairwise::Synthesis::Ideal);
  // Scores a: 0.5 * 0.5 + 0.5 * 1 = 3/4, b: 0.5 * 0.5 + 0.5 * 1/3 = 5/12;
  // total 7/6: a 9/14, b 5/14.
  EXPECT_NEAR(r.scoreTotal, 7.0 / 6, kTol);
  EXPECT_NEAR(priorityOf(r, "a"), 9.0 / 14, kTol);
  EXPECT_NEAR(priorityOf(r, "b"), 5.0 / 14, kTol);
  // The tree's local column shows what the synthesis multiplied, and the
  // global column the parts of the priorities.
  double a = 0;
  for (const pairwise::HierarchyNode& node : r.nodes)
    if (node.name == "a") a += node.globalWeight;
  EXPECT_NEAR(a, 9.0 / 14, kTol);
  EXPECT_NEAR(r.matrices[1].synthesisWeights[0], 0.5, kTol);  // Q: the rating itself
  EXPECT_NEAR(r.matrices[2].synthesisWeights[1], 1.0 / 3, kTol);
}

TEST_F(SynthesisTest, IdealCrossoversTiePrioritiesComputedAfresh) {
  const pairwise::HierarchyResult r = solve(pairwise::Synthesis::Ideal);
  const pairwise::HierarchySensitivity s = pairwise::analyseHierarchySensitivity(r);
  // Q's weight w: a scores w/2 + (1 - w), b w/2 + (1 - w)/3; never equal
  // below w = 1, where both score 1/2.
  ASSERT_EQ(s.criteria.size(), 2u);
  bool any = false;
  for (const pairwise::CriterionSensitivity& c : s.criteria)
    for (const pairwise::Crossover& x : c.crossovers) {
      any = true;
      const std::vector<double> p = pairwise::prioritiesWithWeight(r, c.parent, c.position, x.w);
      EXPECT_NEAR(p[static_cast<std::size_t>(x.passes)], p[static_cast<std::size_t>(x.passed)],
                  1e-9);
      EXPECT_NEAR(p[0] + p[1], 1.0, kTol);
    }
  EXPECT_TRUE(any);
  EXPECT_EQ(s.criteria[0].crossovers.size(), 1u);
  EXPECT_NEAR(s.criteria[0].crossovers[0].w, 1.0, kTol);
  // The priorities at the current weight are the result's own.
  const std::vector<double> now =
      pairwise::prioritiesWithWeight(r, 0, 0, r.matrices[0].localWeights[0]);
  EXPECT_NEAR(now[0], 9.0 / 14, kTol);
}

}  // namespace

namespace {

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(SynthesisTest, HtmlReportNamesIdealSynthesisAndChartsTheScores) {
  dir_.write("P.data.csv", "P;cost\na;1\nb;3\n");
  std::filesystem::remove(dir_.path() / "P.csv");
  const pairwise::HierarchyResult r = solve(pairwise::Synthesis::Ideal);
  pairwise::HierarchyResult named = r;
  named.synthesisGiven = true;
  const pairwise::HierarchySensitivity s = pairwise::analyseHierarchySensitivity(named);
  pairwise::RunContext run;
  run.method = "GMM";
  run.path = "goal.csv";
  std::ostringstream page;
  pairwise::writeHierarchyHtml(page, named, run, &s);
  const std::string html = page.str();
  EXPECT_EQ(occurrences(html, "Ideal synthesis."), 1);
  EXPECT_EQ(occurrences(html, "Measured by data (cost)."), 1);
  EXPECT_EQ(occurrences(html, "Rated on levels; the levels' matrix: "), 1);
  // Each of the two criteria's charts carries its title twice (caption and label).
  EXPECT_EQ(occurrences(html, "Scores against the weight of"), 4);
  EXPECT_EQ(occurrences(html, "Global priorities against"), 0);
  // Without the option the page reads as before: no synthesis named.
  std::ostringstream plain;
  pairwise::writeHierarchyHtml(plain, r, run, nullptr);
  EXPECT_EQ(occurrences(plain.str(), "synthesis"), 0);
}

}  // namespace
