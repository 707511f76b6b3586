// The survey reader's column names and the panel's agreement figures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panel/panel.h"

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

// A survey of many disjoint pairs names twice as many alternatives, and
// every respondent holds a judgement on every pair of them: 8,193 columns
// name 16,386 alternatives, 134,242,305 pairs, over the 2^27 judgements a
// survey holds. Refused from the header, before any is held.
TEST(SurveyTest, TooManyPairsAreRefusedBeforeTheyAreHeld) {
  std::string text = "id";
  for (int c = 0; c < 8193; ++c) text += ";a" + std::to_string(c) + "_b" + std::to_string(c);
  text += "\nr1;2\n";
  try {
    readSurvey(writeSurvey("panel_disjoint.csv", text), ';', SurveySign::Left, SurveyScale::Signed);
    ADD_FAILURE() << "accepted";
  } catch (const Refusal& r) {
    EXPECT_EQ(std::string(r.what()),
              "Input error! The header in line 1 names 16386 alternatives, 134242305 pairs of "
              "them: a survey holds at most 134217728 judgements (respondents x pairs)\n");
  }
}

// NA is a pair not answered, as an empty cell is, on either scale; a 0 on
// the ratio scale is refused saying so.
TEST(SurveyTest, NaIsNotAnsweredOnEitherScale) {
  for (const SurveyScale scale : {SurveyScale::Signed, SurveyScale::Ratio}) {
    const Panel panel = readSurvey(writeSurvey("panel_na.csv", "id;a_b;a_c\nr1; NA ;2\nr2;;NA\n"),
                                   ';', SurveySign::Left, scale);
    ASSERT_EQ(panel.members.size(), 2u);
    EXPECT_TRUE(std::isnan(panel.judgementsOf(0)[panel.pairIndex(0, 1)]));
    EXPECT_DOUBLE_EQ(panel.judgementsOf(0)[panel.pairIndex(0, 2)], 2.0);
    EXPECT_TRUE(std::isnan(panel.judgementsOf(1)[panel.pairIndex(0, 1)]));
    EXPECT_TRUE(std::isnan(panel.judgementsOf(1)[panel.pairIndex(0, 2)]));
  }
  try {
    readSurvey(writeSurvey("panel_zero.csv", "id;a_b\nr1;0/3\n"), ';', SurveySign::Left,
               SurveyScale::Ratio);
    ADD_FAILURE() << "accepted";
  } catch (const Refusal& r) {
    EXPECT_EQ(std::string(r.what()),
              "Input error! Not a positive ratio (0 is no judgement: leave the cell empty or "
              "write NA for a pair not answered): '0/3' from respondent 'r1', column 'a_b' "
              "(line 2)\n");
  }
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
