// Directory handling of the group methods and the directory listing showDir:
// the parts that the command line cannot reach or that need a directory the
// golden fixtures cannot hold (an empty one, symbolic links, odd entries).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "table/table.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory for the members of a group, removed at the end.
class GroupDirTest : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { scratch_.write(name, text); }
  // The quoted console form of a path, as the messages print it.
  static std::string quoted(const fs::path& p) {
    std::ostringstream os;
    os << p;
    return os.str();
  }
  ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path();
};

std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

const char kConsistent[] = "T;a;b;c\na;1;2;4\nb;*;1;2\nc;*;*;1\n";

// The calls the refusal tests make, each on a host of its own.
void groupGMM(const fs::path& dir) {
  Rmatrix host;
  host.solveGroupGMM(ignored(), dir.string(), true);
}
void groupPM(const fs::path& dir) {
  Rmatrix host;
  host.solveGroupPM(ignored(), dir.string(), true);
}
void showDir(const fs::path& dir) {
  Rmatrix host;
  host.showDir(ignored(), dir);
}

}  // namespace

// dir/
//   sub/            directory          -> [+]
//   m.csv           regular file       -> one blank
//   to_sub -> sub   link to directory  -> [+] (the status follows links)
//   dangling -> ?   link to nothing    -> [?]
TEST_F(GroupDirTest, ShowDirMarksEachEntryByTheTypeItsLinkLeadsTo) {
  fs::create_directory(dir_ / "sub");
  write("m.csv", kConsistent);
  fs::create_directory_symlink(dir_ / "sub", dir_ / "to_sub");
  fs::create_symlink(dir_ / "nothing_here", dir_ / "dangling");

  Rmatrix host;
  std::ostringstream out;
  host.showDir(out, dir_);
  // The listing order is the platform's; compare the lines as a set.
  const std::vector<std::string> expected = {" \"m.csv\"", "[+]\"sub\"", "[+]\"to_sub\"",
                                             "[?]\"dangling\""};
  EXPECT_EQ(sortedLines(out.str()), expected);
}

TEST_F(GroupDirTest, ShowDirOfEmptyDirectoryPrintsNothing) {
  Rmatrix host;
  std::ostringstream out;
  host.showDir(out, dir_);
  EXPECT_EQ(out.str(), "");
}

TEST_F(GroupDirTest, ShowDirQuotesEmbeddedQuotesAndBackslashes) {
  write("say \"hi\"\\x", "");
  Rmatrix host;
  std::ostringstream out;
  host.showDir(out, dir_);
  EXPECT_EQ(out.str(), " \"say \\\"hi\\\"\\\\x\"\n");
}

TEST_F(GroupDirTest, ShowDirRefusesMissingPathAndRegularFile) {
  write("m.csv", kConsistent);
  for (const fs::path& p : {dir_ / "missing", dir_ / "m.csv"}) {
    const std::string expected =
        "\n - dir: '" + quoted(p) + "' does not exists!\n ... exiting!\n\n";
    EXPECT_TRUE(refuses([&] { showDir(p); }, kStatusRefused, expected)) << p;
  }
}

// loop -> loop: the status query fails with "too many levels of links".
TEST_F(GroupDirTest, ShowDirRefusesEntryWhoseStatusCannotBeRead) {
  fs::create_symlink("loop", dir_ / "loop");
  const std::string expected = "\n - dir: '" + quoted(dir_) + "' can't be read!\n ... exiting!\n\n";
  EXPECT_TRUE(refuses([&] { showDir(dir_); }, kStatusRefused, expected));
}

TEST_F(GroupDirTest, GroupMethodsRefuseEmptyDirectory) {
  const std::string expected = "\nSomething went wrong. There are no files.\n\n";
  EXPECT_TRUE(refuses([&] { groupGMM(dir_); }, kStatusRefused, expected));
  EXPECT_TRUE(refuses([&] { groupPM(dir_); }, kStatusRefused, expected));
}

// ".csv" alone is a hidden file without extension; "x.csv.bak" ends in
// ".bak"; neither is a member.
// ".csv" in any letter case makes a member; a name that is only the
// extension, or an extension that merely begins with it, does not.
TEST_F(GroupDirTest, CsvExtensionInAnyLetterCaseMakesAMember) {
  write(".csv", kConsistent);
  write("x.csv.bak", kConsistent);
  write("z.csvx", kConsistent);
  EXPECT_TRUE(refuses([&] { groupGMM(dir_); }, kStatusRefused,
                      "\nSomething went wrong. There are no files.\n\n"));
  write("y.Csv", kConsistent);
  write("w.CSV", kConsistent);
  const GroupGmmResult result = solveGroupGmm(dir_.string(), ';', nullptr, Progress());
  EXPECT_EQ(result.members,
            std::vector<std::string>({(dir_ / "w.CSV").string(), (dir_ / "y.Csv").string()}));
}

// The entry type plays no part: a directory named d.csv is a member, and
// the loader refuses it as a file it cannot open, naming the member first.
TEST_F(GroupDirTest, DirectoryNamedLikeAMemberIsHandedToTheLoader) {
  fs::create_directory(dir_ / "d.csv");
  const fs::path member = dir_ / "d.csv";
  EXPECT_TRUE(refuses([&] { groupPM(dir_); }, kStatusRefused,
                      "  member: " + quoted(member) + "\n\n - file: '" + member.string() +
                          "' can't be opened!\n ... exiting!\n\n"));
}

TEST_F(GroupDirTest, GroupMethodsRefuseDirectoryThatCannotBeListed) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  write("m.csv", kConsistent);
  fs::permissions(dir_, fs::perms::none);
  const std::string expected = "\n - dir: '" + quoted(dir_) + "' can't be read!\n ... exiting!\n\n";
  EXPECT_TRUE(refuses([&] { groupGMM(dir_); }, kStatusRefused, expected));
}

// A refusal while reading or solving a member names the member on a line of
// its own; what the run printed before stays on standard output.
TEST_F(GroupDirTest, RefusalsInsideAMemberNameTheMember) {
  write("a.csv", kConsistent);
  write("b.csv", "B;a;b;c\na;1;2;*\nb;*;1;*\nc;*;*;1\n");  // c compared with nobody
  const std::string member = "  member: " + quoted(dir_ / "b.csv") + "\n";
  std::ostringstream out;
  EXPECT_TRUE(refuses([&] { Rmatrix().solveGroupGMM(out, dir_.string(), true); }, kStatusRefused,
                      member + "Input error! The comparisons fall into 2 unlinked groups: {a, b}, "
                               "{c}. GMM needs a chain of comparisons between every two "
                               "alternatives; -m PM weighs each group on its own\n"));
  EXPECT_NE(out.str().find("table:  T\n"), std::string::npos) << "the first member's header";
  EXPECT_EQ(out.str().find("table:  B\n"), std::string::npos) << "refused before its header";

  write("c.csv", "C;a;b;c\na;1;0;1\nb;*;1;1\nc;*;*;1\n");  // a zero entry
  fs::remove(dir_ / "b.csv");
  const std::string zero = "  member: " + quoted(dir_ / "c.csv") + "\n" +
                           "Input error! The comparison of 'a' with 'b' should be a positive "
                           "number, not 0\n";
  EXPECT_TRUE(refuses([&] { groupGMM(dir_); }, kStatusRefused, zero));
  EXPECT_TRUE(refuses([&] { groupPM(dir_); }, kStatusRefused, zero));
}

// A member with other alternatives names both files itself and gets no
// member line.
TEST_F(GroupDirTest, DifferentAlternativesNameBothFilesWithoutAMemberLine) {
  write("a.csv", kConsistent);
  write("b.csv", "B;a;b;d\na;1;2;4\nb;*;1;2\nd;*;*;1\n");
  std::ostringstream out;
  EXPECT_TRUE(refuses([&] { groupGMM(dir_); }, kStatusRefused,
                      "\n  Input error! Group members should compare the same alternatives:\n  " +
                          quoted(dir_ / "a.csv") + ": a,b,c\n  " + quoted(dir_ / "b.csv") +
                          ": a,b,d\n\n"));
}

// The command line always asks for the quiet member reports; the loud form
// prints every member's full GMM report before the consensus.
TEST_F(GroupDirTest, LoudGroupGMMPrintsEachMembersWeightsAndDeviance) {
  write("p.csv", kConsistent);
  write("q.csv", "Q;a;b;c\na;1;0.5;0.25\nb;*;1;0.5\nc;*;*;1\n");
  Rmatrix host;
  std::string text;
  {
    std::ostringstream out;
    host.solveGroupGMM(out, dir_.string(), false);
    text = out.str();
  }
  auto count = [&](const std::string& s) {
    int n = 0;
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("    weights (GMM)\n"), 2);
  EXPECT_EQ(count(" (deviance OK)\n"), 2);
  EXPECT_EQ(count("                        0 -> 0.571429\n"), 1);
  EXPECT_EQ(count("                        0 -> 0.142857\n"), 1);
  // sqrt(4/7 * 1/7) = 2/7 for a and c, 2/7 for b.
  const std::string consensus =
      "\n  Group consensus:\n"
      "       a -> 0.285714\n"
      "       b -> 0.285714\n"
      "       c -> 0.285714\n";
  ASSERT_GE(text.size(), consensus.size());
  EXPECT_EQ(text.substr(text.size() - consensus.size()), consensus);
  EXPECT_LT(text.find("table:  T\n"), text.find("table:  Q\n"));
}

// 400 equal members with weights (4/7, 2/7, 1/7): the plain running product
// of c's weight, (1/7)^400 ~ 1e-338, is below the smallest double; the
// consensus must still be the members' common weights.
TEST_F(GroupDirTest, LargePanelConsensusDoesNotUnderflow) {
  for (int k = 0; k < 400; ++k) write("m" + std::to_string(1000 + k) + ".csv", kConsistent);
  Rmatrix host;
  std::string text;
  {
    std::ostringstream out;
    host.solveGroupGMM(out, dir_.string(), true);
    text = out.str();
  }
  const std::string consensus =
      "\n  Group consensus:\n"
      "       a -> 0.571429\n"
      "       b -> 0.285714\n"
      "       c -> 0.142857\n";
  ASSERT_GE(text.size(), consensus.size());
  EXPECT_EQ(text.substr(text.size() - consensus.size()), consensus);
}

TEST_F(GroupDirTest, GroupMethodsReturnTheirMembersAndResults) {
  write("p.csv", kConsistent);
  write("q.csv", "T;a;b;c\na;1;4;4\nb;*;1;1\nc;*;*;1\n");
  const GroupGmmResult gmm = solveGroupGmm(dir_.string(), ';', nullptr, Progress());
  EXPECT_EQ(gmm.members,
            std::vector<std::string>({(dir_ / "p.csv").string(), (dir_ / "q.csv").string()}));
  ASSERT_EQ(gmm.memberResults.size(), 2u);
  EXPECT_EQ(gmm.alternatives, std::vector<std::string>({"a", "b", "c"}));
  // The consensus is the geometric mean of the members' weights.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(gmm.weights[i],
                std::sqrt(gmm.memberResults[0].weights[i] * gmm.memberResults[1].weights[i]),
                1e-15);
  const GroupPmResult pm = solveGroupPm(dir_.string(), ';', nullptr, Progress());
  EXPECT_EQ(pm.members, gmm.members);
  ASSERT_NE(pm.group.flow, nullptr);
  ASSERT_EQ(pm.group.components.size(), 1u);
  EXPECT_EQ(pm.group.components[0].alternatives, gmm.alternatives);
  // The wrapper keeps the consensus by row, as before.
  Rmatrix host;
  host.solveGroupGMM(ignored(), dir_.string(), true);
  EXPECT_EQ(host.matrixWeight.size(), 3u);
  EXPECT_EQ(host.subjects, gmm.alternatives);
}
