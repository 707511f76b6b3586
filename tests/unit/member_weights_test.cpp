// The member weights file: what it refuses, line by line, and how one file
// weighs the members of several panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/panel.h"
#include "test_util.h"
#include "util/member_refusal.h"

namespace {

// Feeds small weights files to the reader and compares the panel's weights, or the refusal text,
// with exact expectations. Each test writes its file into a scratch directory and starts from a
// panel whose three members weigh 1.0, so a changed value can only come from the file. One member
// is a path, which lets a line name it either as dir/m3.csv or as m3. Most tests read and apply in
// one call; the last parses once and applies the result to two panels in turn.
Panel trioPanel() {
  Panel panel;
  panel.table = "trio";
  panel.alternatives = {"a", "b"};
  panel.members = {"r1", "r2", "dir/m3.csv"};
  panel.judgements = {2.0, 0.5, 1.0};
  panel.memberWeights.assign(3, 1.0);
  return panel;
}

struct RefusedFile {
  // Doubles as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  const char* text;
  // Ends just before the quoted path, which is known only once the scratch file is written.
  const char* refusal;  // without the file's name, which the test adds
};

class MemberWeightsRefusal : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(MemberWeightsRefusal, NamesTheLineAndTheFile) {
  const RefusedFile& c = GetParam();
  const ScratchDir dir;
  const std::string path = dir.write("weights.csv", c.text);
  Panel panel = trioPanel();
  const std::string quoted = "\"" + path + "\"";
  // Several cases put a valid line such as r1;2 before the bad one, so the weights compared below
  // also show that no earlier line was applied.
  EXPECT_TRUE(refuses([&] { readMemberWeights(panel, path, ';'); }, kStatusRefused,
                      std::string(c.refusal) + quoted + ")\n"))
      << c.what;
  // A refused file weighs nobody.
  EXPECT_EQ(panel.memberWeights, (std::vector<double>{1.0, 1.0, 1.0})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MemberWeightsRefusal,
    ::testing::Values(
        RefusedFile{"twice", "member;weight\nr1;2\nr2;1\nr1;3\n",
                    "Input error! Member 'r1' is weighted already in line 2 (line 4 of "},
        // The file's name and its path are one member: listed twice all the same.
        RefusedFile{"twice_by_another_name", "m3;2\ndir/m3.csv;3\n",
                    "Input error! Member 'dir/m3.csv' is weighted already in line 1 (line 2 of "},
        RefusedFile{"zero", "r1;2\nr2;0\n",
                    "Input error! Member 'r2' has no positive weight: '0' (line 2 of "},
        RefusedFile{"negative", "r1;-1.5\n",
                    "Input error! Member 'r1' has no positive weight: '-1.5' (line 1 of "},
        RefusedFile{"not_a_number", "member;weight\nr1;heavy\n",
                    "Input error! Member 'r1' has no positive weight: 'heavy' (line 2 of "},
        RefusedFile{"number_and_text", "r1;2\nr2;3kg\n",
                    "Input error! Member 'r2' has no positive weight: '3kg' (line 2 of "},
        // Out of range: not a number, and past the first line not a header.
        RefusedFile{"out_of_range", "r1;2\nr2;1e999\n",
                    "Input error! Member 'r2' has no positive weight: '1e999' (line 2 of "},
        RefusedFile{"no_separator", "r1;2\nr2 3\n",
                    "Input error! Not a line member;weight (line 2 of "},
        RefusedFile{"unknown", "r1;2\nr9;3\n",
                    "Input error! No member 'r9' in the panel (line 2 of "},
        // A quoted line is one cell however many separators it holds.
        RefusedFile{"quoted_whole_line", "r1;2\n\"r2;3\"\n",
                    "Input error! Not a line member;weight (line 2 of "}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.what); });

TEST(MemberWeightsTest, HeaderBlankLinesAndUnlistedMembers) {
  const ScratchDir dir;
  // Line ends are CRLF and blanks surround r2 and its weight; neither may reach the name or the
  // number. r1 is not listed and keeps 1.0.
  const std::string path = dir.write("weights.csv", "member;weight\r\n\r\n r2 ; 0.25 \r\nm3;4\r\n");
  Panel panel = trioPanel();
  readMemberWeights(panel, path, ';');
  EXPECT_EQ(panel.memberWeights, (std::vector<double>{1.0, 0.25, 4.0}));
}

TEST(MemberWeightsTest, OneFileOverSeveralPanelsTellsWhichLinesNamedAMember) {
  const ScratchDir dir;
  const MemberWeights file = readMemberWeightsFile(dir.write("w.csv", "r1;2\nx9;5\nm3;3\n"), ';');
  Panel first = trioPanel();
  Panel second;
  second.members = {"x9", "r7"};
  second.memberWeights.assign(2, 1.0);
  // The result has one flag per weight line, in file order. With false as the last argument, x9,
  // unknown to this panel, yields a false flag instead of a refusal.
  EXPECT_EQ(applyMemberWeights(first, file, false), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(first.memberWeights, (std::vector<double>{2.0, 1.0, 3.0}));
  // Here only x9 matches, so the two results together account for all three lines; r7 keeps 1.0.
  EXPECT_EQ(applyMemberWeights(second, file, false), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(second.memberWeights, (std::vector<double>{5.0, 1.0}));
}

TEST(MemberWeightsTest, QuotedCellsAsSpreadsheetsSaveThem) {
  const ScratchDir dir;
  const std::string path =
      dir.write("weights.csv", "\"member\";\"weight\"\n\"r2\";\"0.5\"\n\"dir/m3.csv\";3\n");
  Panel panel = trioPanel();
  readMemberWeights(panel, path, ';');
  EXPECT_EQ(panel.memberWeights, (std::vector<double>{1.0, 0.5, 3.0}));
  const std::string open = dir.write("open.csv", "r1;2\n\"r2;3\n");
  EXPECT_TRUE(refuses([&] { readMemberWeights(panel, open, ';'); }, kStatusRefused,
                      "Input error! The quote that opens cell 1 in line 2 is not closed on that "
                      "line (a quote inside a quoted cell is written \"\")\n"));
}

// Members whose names without extension are another member's name, or each
// other's: the exact name always wins, a short name two members share is
// refused naming both, and a short name one member has still names it.
TEST(MemberWeightsTest, AnExactNameWinsOverANameWithoutExtension) {
  struct Case {
    std::vector<std::string> members;
    const char* line;
    std::vector<double> weights;
  };
  const Case cases[] = {
      {{"x.y", "x"}, "x;5", {1.0, 5.0}},      // x.y listed first: x is still x
      {{"x", "x.y"}, "x;5", {5.0, 1.0}},      // and listed second
      {{"g/7", "7"}, "7;5", {1.0, 5.0}},      // a path whose stem is another's name
      {{"g/7", "7"}, "g/7;5", {5.0, 1.0}},    // the path names its own member
      {{"g/7.csv", "h"}, "7;5", {5.0, 1.0}},  // a stem of one member alone
  };
  const ScratchDir dir;
  for (const Case& c : cases) {
    Panel panel;
    panel.members = c.members;
    panel.memberWeights.assign(c.members.size(), 1.0);
    readMemberWeights(panel, dir.write("w.csv", std::string(c.line) + "\n"), ';');
    EXPECT_EQ(panel.memberWeights, c.weights) << c.line << " over " << c.members[0];
  }
  Panel panel;
  panel.members = {"a/m.csv", "b/m.csv"};
  panel.memberWeights.assign(2, 1.0);
  const std::string path = dir.write("w.csv", "m;2\n");
  EXPECT_TRUE(refuses([&] { readMemberWeights(panel, path, ';'); }, kStatusRefused,
                      "Input error! Member 'm' could be 'a/m.csv' or 'b/m.csv': name the member "
                      "as the panel does (line 1 of \"" +
                          path + "\")\n"));
}

// A weight is read as a matrix cell is: a fraction too, and the first line a
// header only when its weight is not a number in that grammar.
TEST(MemberWeightsTest, AWeightIsReadAsAMatrixCellFractionsIncluded) {
  const ScratchDir dir;
  const MemberWeights file =
      readMemberWeightsFile(dir.write("w.csv", "r1;1/4\nr2; 3 / 2 \nm3;2e0\n"), ';');
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.lines[0].weight, 0.25);
  EXPECT_EQ(file.lines[1].weight, 1.5);
  EXPECT_EQ(file.lines[2].weight, 2.0);
  const std::string path = dir.write("zero.csv", "member;weight\nr1;1/0\n");
  EXPECT_TRUE(refuses([&] { readMemberWeightsFile(path, ';'); }, kStatusRefused,
                      "Input error! Member 'r1' has no positive weight: '1/0' (line 2 of " +
                          quotedPath(path) + ")\n"));
}

}  // namespace
