// The survey reader's column names and the panel's agreement figures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "methods/panel.h"

namespace pairwise {
namespace {

std::string writeSurvey(const std::string& name, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path) << text;
  return path;
}

TEST(SurveyTest, ColumnWithSeveralUnderscoresSplitsWhereOtherColumnsNameBothSides) {
  const Panel panel = readSurvey(writeSurvey("panel_underscores.csv",
                                             "id;public_transport_jobs;jobs_cost;"
                                             "public_transport_cost\nr1;2;-3;4\n"),
                                 ';', SurveySign::Left, SurveyScale::Signed);
  ASSERT_EQ(panel.alternatives, (std::vector<std::string>{"public_transport", "jobs", "cost"}));
  const double* given = panel.judgementsOf(0);
  EXPECT_DOUBLE_EQ(given[panel.pairIndex(0, 1)], 2.0);
  EXPECT_DOUBLE_EQ(given[panel.pairIndex(1, 2)], 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(given[panel.pairIndex(0, 2)], 4.0);
}

TEST(SurveyTest, ReversedColumnStoresTheInverseOnThePairInOrder) {
  // b_a comes after a_c: a, c, b by first appearance; b_a = 3 prefers b.
  const Panel panel = readSurvey(writeSurvey("panel_reversed.csv", "id;a_c;b_a\nr1;1;3\n"), ';',
                                 SurveySign::Left, SurveyScale::Signed);
  ASSERT_EQ(panel.alternatives, (std::vector<std::string>{"a", "c", "b"}));
  const double* given = panel.judgementsOf(0);
  EXPECT_DOUBLE_EQ(given[panel.pairIndex(0, 2)], 1.0 / 3.0);
  EXPECT_TRUE(std::isnan(given[panel.pairIndex(1, 2)]));  // c_b not asked
}

// Kendall's W on hand-ranked panels: rankings given as weights per member.
struct ConcordanceCase {
  std::vector<std::vector<double>> weights;
  double w;
  const char* what;
};

TEST(AgreementTest, KendallsWMatchesHandComputation) {
  const ConcordanceCase cases[] = {
      // Identical strict rankings agree fully.
      {{{0.5, 0.3, 0.2}, {0.6, 0.3, 0.1}}, 1.0, "identical"},
      // Reversed rankings: every rank sum is 4, S = 0.
      {{{0.5, 0.3, 0.2}, {0.2, 0.3, 0.5}}, 0.0, "reversed"},
      // Two strict (1,2,3) and one all tied (2,2,2): R = 4,6,8, S = 8,
      // T = 24: 12 * 8 / (9 * 24 - 3 * 24) = 2/3; without the tie
      // correction it would be 96/216.
      {{{0.6, 0.3, 0.1}, {0.5, 0.3, 0.2}, {1 / 3.0, 1 / 3.0, 1 / 3.0}}, 2.0 / 3.0, "ties"},
  };
  for (const ConcordanceCase& c : cases) {
    Panel panel;
    panel.alternatives = {"a", "b", "c"};
    PanelResult result;
    result.alternatives = panel.alternatives;
    result.weights = {1 / 3.0, 1 / 3.0, 1 / 3.0};
    for (const std::vector<double>& w : c.weights) {
      panel.members.push_back("m");
      panel.memberWeights.push_back(1.0);
      panel.judgements.insert(panel.judgements.end(), {w[0] / w[1], w[0] / w[2], w[1] / w[2]});
      PanelMember member;
      member.weights = w;
      result.members.push_back(member);
    }
    const PanelAgreement a = measureAgreement(panel, result);
    EXPECT_NEAR(a.kendallW, c.w, 1e-15) << c.what;
  }
}

}  // namespace
}  // namespace pairwise
