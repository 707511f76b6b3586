// A panel's consensus: Goepel's S* and Aguarón and Moreno-Jiménez's GCI.
#include <cmath>
#include <string>
#include <vector>

#include "panel/consensus.h"
#include "test_util.h"

namespace {

Eigen::MatrixXd threeByThree(double ab, double ac, double bc) {
  Eigen::MatrixXd a(3, 3);
  a << 1, ab, ac, 1 / ab, 1, bc, 1 / ac, 1 / bc, 1;
  return a;
}

// Three members over a, b, c, each judging consistently with the given
// weights (pairs a_b, a_c, b_c as w_i / w_j).
struct ThreeMembers {
  Panel panel;
  PanelResult result;
  explicit ThreeMembers(const std::vector<std::vector<double>>& weights) {
    panel.alternatives = {"a", "b", "c"};
    result.alternatives = panel.alternatives;
    for (std::size_t m = 0; m < weights.size(); ++m) {
      const std::vector<double>& w = weights[m];
      panel.members.push_back("r" + std::to_string(m + 1));
      panel.memberWeights.push_back(1);
      panel.judgements.insert(panel.judgements.end(), {w[0] / w[1], w[0] / w[2], w[1] / w[2]});
      PanelMember member;
      member.name = panel.members.back();
      const double sum = w[0] + w[1] + w[2];
      member.weights = {w[0] / sum, w[1] / sum, w[2] / sum};
      result.members.push_back(member);
    }
  }
};

}  // namespace

TEST(GeometricConsistencyIndex, IsTheMeanSquaredLogErrorOverTheFreePairs) {
  // a_b 9, a_c 1/9, b_c 9: the row geometric means are equal, so every
  // ln e_ij is +-ln 9 and GCI = 2 / (2 * 1) * 3 ln^2 9 = 14.483388.
  EXPECT_NEAR(geometricConsistencyIndex(threeByThree(9, 1.0 / 9, 9)),
              3 * std::pow(std::log(9.0), 2), 1e-12);
  EXPECT_NEAR(geometricConsistencyIndex(threeByThree(2, 8, 4)), 0, 1e-15);  // consistent
  EXPECT_TRUE(std::isnan(geometricConsistencyIndex(Eigen::MatrixXd::Ones(2, 2))));
  Eigen::MatrixXd missing = threeByThree(2, 8, 4);
  missing(0, 2) = missing(2, 0) = std::nan("");
  EXPECT_TRUE(std::isnan(geometricConsistencyIndex(missing)));
}

TEST(GeometricConsistencyIndex, LimitsFollowTheOrder) {
  EXPECT_TRUE(std::isnan(gciLimit(2)));
  EXPECT_EQ(gciLimit(3), 0.31);
  EXPECT_EQ(gciLimit(4), 0.35);
  EXPECT_EQ(gciLimit(5), 0.37);
  EXPECT_EQ(gciLimit(30), 0.37);
}

TEST(ConsensusIndicator, ScaleOfWordsHasItsBoundsAbove) {
  const struct {
    double s;
    const char* words;
  } cases[] = {{0, "very low"},    {0.4999, "very low"}, {0.5, "low"},        {0.6499, "low"},
               {0.65, "moderate"}, {0.75, "high"},       {0.85, "very high"}, {1, "very high"}};
  for (const auto& c : cases) EXPECT_EQ(consensusWords(c.s), c.words) << c.s;
}

TEST(ConsensusIndicator, IsOneWhenAllAgreeAndZeroAtTheScalesWidestSpread) {
  const ThreeMembers same({{4, 2, 1}, {4, 2, 1}, {8, 4, 2}});
  const PanelConsensus agree = measureConsensus(same.panel, same.result);
  EXPECT_NEAR(agree.sStar, 1, 1e-12);
  EXPECT_NEAR(agree.betaDiversity, 1, 1e-12);
  EXPECT_EQ(agree.words, "very high");
  // Each member puts another alternative 9 times above the others: the
  // members' diversity is the scale's least, their mean the greatest.
  const ThreeMembers apart({{9, 1, 1}, {1, 9, 1}, {1, 1, 9}});
  const PanelConsensus spread = measureConsensus(apart.panel, apart.result);
  EXPECT_NEAR(spread.sStar, 0, 1e-12);
  EXPECT_NEAR(spread.gammaDiversity, 3, 1e-12);
  EXPECT_EQ(spread.words, "very low");
  for (double gci : spread.memberGci) EXPECT_NEAR(gci, 0, 1e-15);
  EXPECT_NEAR(spread.groupGci, 0, 1e-15);  // the geometric means are all 1
}

TEST(ConsensusIndicator, LeavesOutTheMembersLeftOut) {
  // r1 and r2 agree; r3, left out, does not: S* is that of r1 and r2 alone.
  ThreeMembers panel({{4, 2, 1}, {4, 2, 1}, {1, 1, 9}});
  panel.result.members[2].leftOut = true;
  const PanelConsensus c = measureConsensus(panel.panel, panel.result);
  EXPECT_EQ(c.members, 2u);
  EXPECT_NEAR(c.sStar, 1, 1e-12);
  EXPECT_NEAR(c.groupGci, 0, 1e-15);
  EXPECT_EQ(c.memberGci.size(), 3u);  // every member's own GCI, the left out's too
}
