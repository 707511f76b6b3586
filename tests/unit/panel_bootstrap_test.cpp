// The panel's resampled intervals: reproducible from the seed, exact for a
// panel that agrees, and drawn from the aggregated members only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "panel/panel_bootstrap.h"
#include "test_util.h"

namespace {

// A panel over a, b, c from each member's judgements (a_b, a_c, b_c).
Panel panelOf(const std::vector<std::vector<double>>& judgements) {
  Panel panel;
  panel.table = "t";
  panel.alternatives = {"a", "b", "c"};
  for (std::size_t m = 0; m < judgements.size(); ++m) {
    panel.members.push_back("r" + std::to_string(m + 1));
    panel.judgements.insert(panel.judgements.end(), judgements[m].begin(), judgements[m].end());
  }
  panel.memberWeights.assign(judgements.size(), 1.0);
  return panel;
}

struct Setting {
  const char* method;       // the member method
  const char* groupMethod;  // or ""
  Aggregation aggregation;
};

const Setting kSettings[] = {
    {"GMM", "", Aggregation::Judgements}, {"EVM", "", Aggregation::Judgements},
    {"PM", "", Aggregation::Judgements},  {"GMM", "", Aggregation::Priorities},
    {"GMM", "gGMM", Aggregation::Group},  {"PM", "gPM", Aggregation::Group}};

std::string nameOf(const Setting& s) {
  return std::string(s.method) + "/" + s.groupMethod + "/" + aggregationName(s.aggregation);
}

PanelBootstrap resampled(const Panel& panel, const Setting& s, int resamples, std::uint64_t seed,
                         bool drop = false) {
  const MethodDescriptor& method = *findMethod(s.method);
  const PanelResult result =
      solvePanel(panel, method, s.groupMethod, s.aggregation, drop, Progress());
  return bootstrapPanel(panel, result, method, resamples, seed, Progress());
}

TEST(PanelBootstrapTest, TheSameSeedGivesTheSameIntervals) {
  const Panel panel = panelOf({{3, 5, 2}, {0.5, 2, 4}, {2, 1, 0.25}, {1, 3, 3}, {4, 7, 2}});
  for (const Setting& s : kSettings) {
    const PanelBootstrap first = resampled(panel, s, 64, 11);
    const PanelBootstrap again = resampled(panel, s, 64, 11);
    ASSERT_EQ(first.alternatives.size(), 3u) << nameOf(s);
    ASSERT_EQ(again.alternatives.size(), 3u) << nameOf(s);
    EXPECT_EQ(first.drawn, 5u);
    EXPECT_EQ(first.withoutAggregate, 0) << nameOf(s);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(first.alternatives[i].weight, again.alternatives[i].weight) << nameOf(s);
      EXPECT_EQ(first.alternatives[i].rank, again.alternatives[i].rank) << nameOf(s);
      EXPECT_LE(first.alternatives[i].weight.first, first.alternatives[i].weight.second);
      EXPECT_LE(first.alternatives[i].rank.first, first.alternatives[i].rank.second);
      EXPECT_GE(first.alternatives[i].rank.first, 1.0);
      EXPECT_LE(first.alternatives[i].rank.second, 3.0);
    }
  }
}

TEST(PanelBootstrapTest, APanelThatAgreesHasZeroWidthIntervalsAtItsAggregate) {
  // Four members alike, of weights proportional to 4 : 2 : 1 (a_b = 2,
  // a_c = 4, b_c = 2): every resample is the same panel.
  const Panel panel = panelOf({{2, 4, 2}, {2, 4, 2}, {2, 4, 2}, {2, 4, 2}});
  for (const Setting& s : kSettings) {
    const MethodDescriptor& method = *findMethod(s.method);
    const PanelResult result =
        solvePanel(panel, method, s.groupMethod, s.aggregation, false, Progress());
    const PanelBootstrap b = bootstrapPanel(panel, result, method, 50, 3, Progress());
    ASSERT_EQ(b.alternatives.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const PanelInterval& a = b.alternatives[i];
      EXPECT_EQ(a.weight.first, a.weight.second) << nameOf(s) << " " << i;
      EXPECT_EQ(a.weight.first, result.weights[i]) << nameOf(s) << " " << i;
      EXPECT_EQ(a.rank.first, static_cast<double>(i + 1)) << nameOf(s) << " " << i;
      EXPECT_EQ(a.rank.second, static_cast<double>(i + 1)) << nameOf(s) << " " << i;
    }
    // The closed form, 4/7, 2/7, 1/7 (gGMM does not normalise, but the
    // members' own weights are normalised already).
    EXPECT_NEAR(b.alternatives[0].weight.first, 4.0 / 7.0, 1e-12) << nameOf(s);
    EXPECT_NEAR(b.alternatives[2].weight.first, 1.0 / 7.0, 1e-12) << nameOf(s);
  }
}

TEST(PanelBootstrapTest, TwoMembersSpanTheirOwnWeights) {
  // x_y = 4 and x_y = 1 over two alternatives, GMM on the judgements: a
  // resample draws both members (x = 2/3), the first twice (4/5) or the
  // second twice (1/2, a tie). Of 400 resamples about a quarter are each of
  // the last two, so the percentiles are those extremes.
  Panel panel;
  panel.table = "t";
  panel.alternatives = {"x", "y"};
  panel.members = {"r1", "r2"};
  panel.judgements = {4.0, 1.0};
  panel.memberWeights = {1.0, 1.0};
  const PanelBootstrap b = resampled(panel, {"GMM", "", Aggregation::Judgements}, 400, 1);
  ASSERT_EQ(b.alternatives.size(), 2u);
  EXPECT_TRUE(closeTo(b.alternatives[0].weight.first, 0.5));
  EXPECT_TRUE(closeTo(b.alternatives[0].weight.second, 0.8));
  EXPECT_TRUE(closeTo(b.alternatives[1].weight.first, 0.2));
  EXPECT_TRUE(closeTo(b.alternatives[1].weight.second, 0.5));
  EXPECT_EQ(b.alternatives[0].rank, std::make_pair(1.0, 1.0));
  EXPECT_EQ(b.alternatives[1].rank, std::make_pair(1.0, 2.0));
}

TEST(PanelBootstrapTest, MembersLeftOutAreNeverDrawn) {
  // r3 fails GMM's verdict (a > b 9 times, b > c 9 times, c > a 9 times) and
  // is left out: the resamples draw from r1 and r2 as a panel of those two
  // does, with the same draws.
  const Panel three = panelOf({{2, 4, 2}, {0.5, 1, 2}, {9, 1.0 / 9, 9}});
  const Panel two = panelOf({{2, 4, 2}, {0.5, 1, 2}});
  const Setting s{"GMM", "", Aggregation::Judgements};
  const PanelBootstrap dropped = resampled(three, s, 40, 5, true);
  const PanelBootstrap alone = resampled(two, s, 40, 5);
  EXPECT_EQ(dropped.drawn, 2u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dropped.alternatives[i].weight, alone.alternatives[i].weight) << i;
    EXPECT_EQ(dropped.alternatives[i].rank, alone.alternatives[i].rank) << i;
  }
  // With r3 drawn the intervals would reach its weights, c the highest.
  const PanelBootstrap kept = resampled(three, s, 40, 5, false);
  EXPECT_NE(kept.alternatives[2].weight, alone.alternatives[2].weight);
}

TEST(PanelBootstrapTest, RanksShareTheBetterRankWithinTheTolerance) {
  EXPECT_EQ(panelRanks({0.2, 0.5, 0.3}), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(panelRanks({0.25, 0.5, 0.25 * (1 + 1e-14)}), (std::vector<double>{2, 1, 2}));
  const std::vector<double> unknown = panelRanks({0.5, std::nan(""), 0.5});
  EXPECT_EQ(unknown[0], 1.0);
  EXPECT_TRUE(std::isnan(unknown[1]));
  EXPECT_EQ(unknown[2], 1.0);
}

TEST(PanelBootstrapTest, AnyNumberOfThreadsGivesTheSameIntervals) {
  const Panel panel = panelOf({{3, 5, 2}, {0.5, 2, 4}, {2, 1, 0.25}, {1, 3, 3}, {4, 7, 2}});
  for (const Setting& s : kSettings) {
    const MethodDescriptor& method = *findMethod(s.method);
    const PanelResult result =
        solvePanel(panel, method, s.groupMethod, s.aggregation, false, Progress());
    const PanelBootstrap one = bootstrapPanel(panel, result, method, 90, 4, Progress(), 1);
    for (unsigned threads : {2u, 3u, 7u}) {
      const PanelBootstrap b = bootstrapPanel(panel, result, method, 90, 4, Progress(), threads);
      EXPECT_EQ(b.withoutAggregate, one.withoutAggregate);
      ASSERT_EQ(b.alternatives.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b.alternatives[i].weight, one.alternatives[i].weight) << nameOf(s) << threads;
        EXPECT_EQ(b.alternatives[i].rank, one.alternatives[i].rank) << nameOf(s) << threads;
      }
    }
  }
}

TEST(PanelBootstrapTest, MembersWeighedOnAnyNumberOfThreadsGiveTheSamePanel) {
  // 700 members, more than the block of members a thread takes at a time,
  // some inconsistent enough to be left out.
  std::vector<std::vector<double>> judgements;
  const double scale[] = {1. / 9, 1. / 3, 1. / 2, 1, 2, 3, 5, 9};
  for (int m = 0; m < 700; ++m)
    judgements.push_back({scale[m % 8], scale[(m * 5 + 1) % 8], scale[(m * 3 + 2) % 8]});
  const Panel panel = panelOf(judgements);
  for (const Setting& s : kSettings) {
    const MethodDescriptor& method = *findMethod(s.method);
    const PanelResult one = solvePanel(panel, method, s.groupMethod, s.aggregation, true,
                                       Progress(), ConsistencyLimits(), 1);
    for (unsigned threads : {2u, 3u, 7u}) {
      const PanelResult r = solvePanel(panel, method, s.groupMethod, s.aggregation, true,
                                       Progress(), ConsistencyLimits(), threads);
      EXPECT_EQ(r.weights, one.weights) << nameOf(s) << threads;
      ASSERT_EQ(r.members.size(), one.members.size());
      for (std::size_t m = 0; m < r.members.size(); ++m) {
        EXPECT_EQ(r.members[m].weights, one.members[m].weights) << nameOf(s) << m;
        EXPECT_EQ(r.members[m].leftOut, one.members[m].leftOut) << nameOf(s) << m;
      }
    }
  }
}

}  // namespace
