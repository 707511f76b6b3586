// Unit tests of decision hierarchies: the model walk, local and global
// weights, the tree and ranking, and the refusals of a model.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "output/output.h"
#include "test_util.h"
#include "text/text.h"

namespace fs = std::filesystem;

namespace {

// Local weights of consistent matrices are exact up to the few roundings of
// an eigen-solver, a power or a linear solve; products of three of them and
// sums of a few products stay within this.
constexpr double kTol = 1e-12;

// A model in a fresh directory, removed at the end of the test.
class HierarchyTest : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { scratch_.write(name, text); }
  std::string goal() const { return (dir_ / "goal.csv").string(); }
  // Solves the model quietly (the matrix reports go to a string).
  HierarchyResult solve(const std::string& method, std::string* report = nullptr,
                        bool test = false) {
    HierarchyResult result = solveHierarchy(goal(), ';', false, *findMethod(method), nullptr);
    if (report != nullptr) {
      std::ostringstream capture;
      printHierarchy(capture, result, test);
      *report = capture.str();
    }
    return result;
  }
  static std::string printed(const HierarchyResult& result) {
    std::ostringstream capture;
    printHierarchyTree(capture, result);
    return capture.str();
  }
  ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path();
};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

double priorityOf(const HierarchyResult& r, const std::string& name) {
  for (std::size_t i = 0; i < r.alternatives.size(); ++i)
    if (r.alternatives[i] == name) return r.priorities[i];
  ADD_FAILURE() << "no alternative " << name;
  return -1;
}
}  // namespace

// A three-level model of consistent matrices:
//
//   Goal ──2/3── C1 ──3/4── S1: x 4/7, y 2/7, z 1/7
//     │           └─1/4── S2: x 1/4, y 1/4, z 2/4
//     └─1/3── C2: y 1/4, w 3/4
//
// x = 2/3·3/4·4/7 + 2/3·1/4·1/4 = 55/168, y = 2/3·3/4·2/7 + 2/3·1/4·1/4 +
// 1/3·1/4 = 45/168, z = 2/3·3/4·1/7 + 2/3·1/4·2/4 = 26/168, w = 1/3·3/4 = 42/168.
class ConsistentModelTest : public HierarchyTest,
                            public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HierarchyTest::SetUp();
    write("goal.csv", "Goal;C1;C2\nC1;1;2\nC2;*;1\n");
    write("C1.csv", "C1;S1;S2\nS1;1;3\nS2;*;1\n");
    write("S1.csv", "S1;x;y;z\nx;1;2;4\ny;*;1;2\nz;*;*;1\n");
    write("S2.csv", "S2;x;y;z\nx;1;1;*\ny;1;1;*\nz;2;2;1\n");
    write("C2.csv", "C2;y;w\ny;1;*\nw;3;1\n");
  }
};

TEST_P(ConsistentModelTest, GlobalPrioritiesAreProductsOfConsistentWeights) {
  const HierarchyResult r = solve(GetParam());
  ASSERT_EQ(r.alternatives, (std::vector<std::string>{"x", "y", "z", "w"}));
  EXPECT_NEAR(priorityOf(r, "x"), 55.0 / 168, kTol);
  EXPECT_NEAR(priorityOf(r, "y"), 45.0 / 168, kTol);
  EXPECT_NEAR(priorityOf(r, "z"), 26.0 / 168, kTol);
  EXPECT_NEAR(priorityOf(r, "w"), 42.0 / 168, kTol);
  EXPECT_NEAR(std::accumulate(r.priorities.begin(), r.priorities.end(), 0.0), 1.0, kTol);
  EXPECT_EQ(r.ranking, (std::vector<int>{0, 1, 3, 2}));
  // Criteria carry the sum of their paths: C1 2/3, S1 2/3·3/4.
  ASSERT_EQ(r.matrices.size(), 5u);
  EXPECT_EQ(r.matrices[1].name, "C1");
  EXPECT_NEAR(r.matrices[1].globalPriority, 2.0 / 3, kTol);
  EXPECT_EQ(r.matrices[2].name, "S1");
  EXPECT_NEAR(r.matrices[2].globalPriority, 0.5, kTol);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, ConsistentModelTest, ::testing::Values("EVM", "GMM", "PM"));

TEST_F(ConsistentModelTest, TreeListsEveryLineDepthFirstWithItsShareOfTheGoal) {
  const HierarchyResult r = solve("GMM");
  std::vector<std::string> names;
  std::vector<int> depths;
  for (const HierarchyNode& node : r.nodes) {
    names.push_back(node.name);
    depths.push_back(node.depth);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Goal", "C1", "S1", "x", "y", "z", "S2", "x", "y", "z",
                                             "C2", "y", "w"}));
  EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 3, 3, 3, 2, 3, 3, 3, 1, 2, 2}));
  // Line z under S2: local 2/4, global 2/3 · 1/4 · 2/4.
  EXPECT_NEAR(r.nodes[9].localWeight, 0.5, kTol);
  EXPECT_NEAR(r.nodes[9].globalWeight, 1.0 / 12, kTol);
  EXPECT_EQ(r.nodes[0].children, (std::vector<int>{1, 10}));
  EXPECT_EQ(r.nodes[6].children, (std::vector<int>{7, 8, 9}));
  EXPECT_TRUE(r.nodes[3].children.empty());
  EXPECT_EQ(r.nodes[3].matrix, -1);
  EXPECT_EQ(r.matrices[r.nodes[10].matrix].file, (dir_ / "C2.csv").string());
}

TEST_F(ConsistentModelTest, MatricesAreReportedGoalFirstThenDepthFirst) {
  std::string report;
  solve("EVM", &report);
  std::vector<std::size_t> at;
  for (const char* table : {"table:  Goal", "table:  C1", "table:  S1", "table:  S2", "table:  C2"})
    at.push_back(report.find(table));
  for (std::size_t i = 0; i < at.size(); ++i) {
    ASSERT_NE(at[i], std::string::npos) << i;
    if (i > 0) {
      EXPECT_LT(at[i - 1], at[i]);
    }
  }
}

// Goal ─3/4─ A ─1/2─ B ─1/2─ Shared ─4/5─ p, 1/5─ q
//   │         │        └─1/2─ p
//   │         └─1/2─ Shared (again)
//   └─1/4─ B (again)
// B and Shared are reached twice: read, solved and reported once, their
// children listed under their first line only.
TEST_F(HierarchyTest, CriterionReachedByTwoPathsIsReadAndSolvedOnce) {
  write("goal.csv", "Goal;A;B\nA;1;3\nB;*;1\n");
  write("A.csv", "A;B;Shared\nB;1;1\nShared;1;1\n");
  write("B.csv", "B;Shared;Other\nShared;1;1\nOther;1;1\n");
  write("Shared.csv", "Shared;p;q\np;1;4\nq;*;1\n");
  write("Other.csv", "Other;p;q\np;1;1\nq;1;1\n");
  std::string report;
  const HierarchyResult r = solve("GMM", &report);
  ASSERT_EQ(r.matrices.size(), 5u);
  EXPECT_EQ(count(report, " Table: Shared\n"), 1);
  EXPECT_EQ(count(report, " Table: B\n"), 1);
  // B = 1/4 + 3/4·1/2 = 5/8; Shared = 3/4·1/2 + 5/8·1/2 = 11/16.
  EXPECT_NEAR(r.matrices[2].globalPriority, 5.0 / 8, kTol);
  EXPECT_NEAR(r.matrices[3].globalPriority, 11.0 / 16, kTol);
  // Other = 5/8·1/2 = 5/16; p = 11/16·4/5 + 5/16·1/2 = 113/160,
  // q = 11/16·1/5 + 5/16·1/2 = 47/160.
  EXPECT_NEAR(priorityOf(r, "p"), 113.0 / 160, kTol);
  EXPECT_NEAR(priorityOf(r, "q"), 47.0 / 160, kTol);
  int repeated = 0;
  for (const HierarchyNode& node : r.nodes)
    if (node.repeated) {
      ++repeated;
      EXPECT_TRUE(node.children.empty());
    }
  EXPECT_EQ(repeated, 2);  // Shared under A, B under the goal
}

// Names that could leave the directory or mean another name are leaves even
// where a file of the looked-up name exists.
TEST_F(HierarchyTest, NamesThatCouldLeaveTheDirectoryAreLeaves) {
  const std::string nul("n\0ul", 4);
  write("goal.csv", "Goal;plain;odd\nplain;1;1\nodd;1;1\n");
  write("odd.csv", "odd;.;..;sub/x;" + nul + "\n.;1;1;1;1\n..;1;1;1;1\n" + "sub/x;1;1;1;1\n" + nul +
                       ";1;1;1;1\n");
  const std::string matrix = "T;a;b\na;1;2\nb;*;1\n";
  write("..csv", matrix);   // what "." would name
  write("...csv", matrix);  // what ".." would name
  fs::create_directory(dir_ / "sub");
  write("sub/x.csv", matrix);
  write("n", matrix);  // what the name cut at its NUL would open
  write("plain.csv", matrix);
  const HierarchyResult r = solve("GMM");
  ASSERT_EQ(r.matrices.size(), 3u);
  EXPECT_EQ(r.matrices[1].name, "plain");
  EXPECT_EQ(r.matrices[2].name, "odd");
  EXPECT_EQ(r.alternatives, (std::vector<std::string>{"a", "b", ".", "..", "sub/x", nul}));
}

TEST_F(HierarchyTest, DirectoryOrOtherExtensionIsNoCriterion) {
  write("goal.csv", "Goal;d;e\nd;1;1\ne;1;1\n");
  fs::create_directory(dir_ / "d.csv");
  write("e.txt", "T;a;b\na;1;2\nb;*;1\n");
  const HierarchyResult r = solve("EVM");
  EXPECT_EQ(r.matrices.size(), 1u);
  EXPECT_EQ(r.alternatives, (std::vector<std::string>{"d", "e"}));
}

TEST_F(HierarchyTest, GoalInTheWorkingDirectoryLooksUpItsCriteriaThere) {
  write("goal.csv", "Goal;c;d\nc;1;3\nd;*;1\n");
  write("c.csv", "c;a;b\na;1;1\nb;1;1\n");
  write("d.csv", "d;a;b\na;1;3\nb;*;1\n");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  HierarchyResult r;
  {
    std::ostringstream capture;
    r = solveHierarchy("goal.csv", ';', false, *findMethod("GMM"), nullptr);
  }
  fs::current_path(cwd);
  ASSERT_EQ(r.matrices.size(), 3u);
  EXPECT_EQ(r.matrices[1].file, "c.csv");
  EXPECT_EQ(r.matrices[2].file, "d.csv");
  // a = 3/4·1/2 + 1/4·3/4
  EXPECT_NEAR(priorityOf(r, "a"), 9.0 / 16, kTol);
}

// All ones: equal weights, exactly under GMM, up to the eigen-solver's and
// the linear solve's rounding under EVM and PM.
TEST_F(HierarchyTest, TiesRankInOrderOfFirstAppearance) {
  write("goal.csv", "Goal;c;b;a;e\nc;1;1;1;1\nb;1;1;1;1\na;1;1;1;1\ne;1;1;1;1\n");
  for (const char* method : {"EVM", "GMM", "PM"})
    EXPECT_EQ(solve(method).ranking, (std::vector<int>{0, 1, 2, 3})) << method;
}

// Verdicts as each method's report states them, and the mark over the limit.
// The 3x3 matrix 2, 2, 1/2 (a 3-cycle a>b>c>a) is far over every limit.
TEST_F(HierarchyTest, VerdictsAreMarkedWhereTheyExceedTheirThreshold) {
  write("goal.csv", "Goal;cyc;ok\ncyc;1;1\nok;1;1\n");
  write("cyc.csv", "cyc;a;b;c\na;1;2;*\nb;*;1;2\nc;2;*;1\n");
  write("ok.csv", "ok;a;b;c\na;1;2;4\nb;*;1;2\nc;*;*;1\n");
  struct Case {
    const char* method;
    const char* measure;
    double threshold;
  } cases[] = {{"EVM", "CR", 0.1}, {"GMM", "s^2", 0.113}, {"PM", "inc", std::nan("")}};
  for (const Case& c : cases) {
    const HierarchyResult r = solve(c.method);
    const HierarchyConsistency& bad = r.matrices[1].consistency;
    const HierarchyConsistency& good = r.matrices[2].consistency;
    EXPECT_STREQ(measureName(bad.measure), c.measure) << c.method;
    EXPECT_STREQ(measureName(good.measure), c.measure) << c.method;
    EXPECT_FALSE(good.exceeded) << c.method;
    // PM's critical angles start at four alternatives: a 3x3 is never marked.
    if (std::isnan(c.threshold)) {
      EXPECT_TRUE(std::isnan(bad.threshold));
      EXPECT_FALSE(bad.exceeded);
    } else {
      EXPECT_EQ(bad.threshold, c.threshold) << c.method;
      EXPECT_TRUE(bad.exceeded) << c.method;
      EXPECT_NE(printed(r).find("  ! over "), std::string::npos) << c.method;
    }
  }
}

TEST_F(HierarchyTest, PotentialVerdictUsesTheTenPercentAngleFromFourAlternatives) {
  // An inconsistent complete 4x4 whose angle is 29.11 degrees.
  write("goal.csv", "Goal;cyc;other\ncyc;1;1\nother;1;1\n");
  write("cyc.csv", "cyc;A;B;C;D\nA;1;3;5;2\nB;*;1;2;4\nC;*;*;1;3\nD;*;*;*;1\n");
  write("other.csv", "other;A;B\nA;1;1\nB;1;1\n");
  const HierarchyResult r = solve("PM");
  const HierarchyConsistency& v = r.matrices[1].consistency;
  EXPECT_EQ(v.measure, Measure::Angle);
  EXPECT_EQ(v.threshold, 7.65);
  EXPECT_EQ(v.value, 29.11);
  EXPECT_TRUE(v.exceeded);
}

TEST_F(HierarchyTest, TwoAlternativesGiveNoEigenvectorOrGeometricVerdict) {
  write("goal.csv", "Goal;a;b\na;1;3\nb;*;1\n");
  for (const char* method : {"EVM", "GMM"}) {
    const HierarchyResult r = solve(method);
    EXPECT_EQ(r.matrices[0].consistency.measure, Measure::None) << method;
  }
}

TEST_F(HierarchyTest, IncompletePotentialMatrixGivesLocalWeightsThatSumToOne) {
  // a-b and b-c given, a-c missing: one component, least-squares weights.
  write("goal.csv", "Goal;chain;z\nchain;1;1\nz;1;1\n");
  write("chain.csv", "chain;a;b;c\na;1;2;*\nb;*;1;2\nc;*;*;1\n");
  write("z.csv", "z;p;q\np;1;1\nq;1;1\n");
  const HierarchyResult r = solve("PM");
  const std::vector<double>& w = r.matrices[1].localWeights;
  ASSERT_EQ(w.size(), 3u);
  EXPECT_NEAR(w[0], 4.0 / 7, kTol);
  EXPECT_NEAR(w[1], 2.0 / 7, kTol);
  EXPECT_NEAR(w[2], 1.0 / 7, kTol);
  EXPECT_NEAR(priorityOf(r, "a"), 2.0 / 7, kTol);
}

TEST_F(HierarchyTest, TestsFollowEachMatrixReport) {
  write("goal.csv", "Goal;c;d\nc;1;3\nd;*;1\n");
  write("c.csv", "c;a;b;e\na;1;2;4\nb;*;1;2\ne;*;*;1\n");
  write("d.csv", "d;a;b\na;1;1\nb;1;1\n");
  std::string report;
  solve("GMM", &report, true);
  EXPECT_EQ(count(report, "# testing COP"), 3);
  EXPECT_LT(report.find("# end of testing COP"), report.find("table:  c"));
}

TEST_F(HierarchyTest, ReportPrintsTreeThenRanking) {
  write("goal.csv", "Goal;c;e\nc;1;3\ne;*;1\n");
  write("c.csv", "c;a;d\na;1;1\nd;1;1\n");
  write("e.csv", "e;d;a\nd;1;3\na;*;1\n");
  const std::string text = printed(solve("GMM"));
  EXPECT_EQ(text,
            "\n  ------------------------- \n       HIERARCHY (GMM)\n      goal:  Goal"
            "\n  -------------------------\n\n"
            // The name column is as wide as "      d" (depth 2), 12 for each weight.
            "  node        local      global   consistency\n"
            "  Goal            1           1\n"
            "    c          0.75        0.75\n"
            "      a         0.5       0.375\n"
            "      d         0.5       0.375\n"
            "    e          0.25        0.25\n"
            "      d        0.75      0.1875\n"
            "      a        0.25      0.0625\n"
            "\n  Ranking (global priority)\n  -------------------------\n"
            "     1. d  0.5625\n"
            "     2. a  0.4375\n\n");
}

// goal ─2/3─ c1 ─2/3─ c2 ... ─ c(n-2): a chain of n - 1 matrices of two
// criteria, the next one (2/3) and side (1/3), the last one compares two
// leaves; side compares two leaves x and y, equal.
// Runs f on a thread with a stack of 256 KiB (the sanitizers' frames
// included), and waits for it.
template <typename F>
void runOnSmallStack(F f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto call = [](void* p) -> void* {
    (*static_cast<F*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, call, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

void writeChain(const fs::path& dir, int n) {
  for (int k = 0; k + 1 < n; ++k) {
    const std::string name = k == 0 ? "goal" : "c" + std::to_string(k);
    const bool last = k + 2 == n;
    const std::string first = last ? "end" : "c" + std::to_string(k + 1);
    const std::string second = last ? "tail" : "side";
    std::ofstream(dir / (name + ".csv")) << name << ";" << first << ";" << second << "\n"
                                         << first << ";1;2\n"
                                         << second << ";*;1\n";
  }
  std::ofstream(dir / "side.csv") << "side;x;y\nx;1;1\ny;1;1\n";
}

TEST_F(HierarchyTest, ModelOfTheLargestSizeIsReadWithoutRecursion) {
  writeChain(dir_, kMaxHierarchyMatrices);
  const HierarchyResult r = solve("GMM");
  ASSERT_EQ(r.matrices.size(), static_cast<std::size_t>(kMaxHierarchyMatrices));
  int deepest = 0;
  for (const HierarchyNode& node : r.nodes) deepest = std::max(deepest, node.depth);
  EXPECT_EQ(deepest, kMaxHierarchyMatrices - 1);  // end below c9998
  // side is listed under every criterion of the chain but the last:
  // 1/3 + 2/9 + 4/27 + ... of the goal, all but (2/3)^9998.
  EXPECT_NEAR(priorityOf(r, "x"), 0.5, kTol);
  EXPECT_NEAR(priorityOf(r, "y"), 0.5, kTol);
  EXPECT_NEAR(std::accumulate(r.priorities.begin(), r.priorities.end(), 0.0), 1.0, kTol);

  // Its document is written on a thread whose stack holds a few frames
  // only, so the writing cannot recurse once per level.
  std::string document;
  runOnSmallStack([&] {
    std::ostringstream json;
    RunContext run;
    run.method = "GMM";
    run.path = "goal.csv";
    writeHierarchyJson(json, r, run);
    document = json.str();
  });
  // The chain nests a "children" list per level: as many opening brackets
  // as closing ones, and the deepest leaf inside all of them.
  EXPECT_EQ(std::count(document.begin(), document.end(), '['),
            std::count(document.begin(), document.end(), ']'));
  EXPECT_EQ(document.rfind("{\"method\":\"GMM\",\"table\":\"goal\",\"file\":\"goal.csv\",", 0), 0u);
  EXPECT_NE(document.find("{\"name\":\"end\""), std::string::npos);
  EXPECT_EQ(document.back(), '\n');
}

// The text and status of the refusal that solving the model throws (empty
// and 0 when it throws none), and what the run printed before it.
struct Refused {
  std::string text;
  int status = 0;
  std::string printed;
};

Refused refusalOf(const std::string& goal, const std::string& method) {
  std::ostringstream capture;
  TextGroupObserver text(capture, true);
  Refused refused;
  try {
    solveHierarchy(goal, ';', false, *findMethod(method), &text);
  } catch (const Refusal& r) {
    refused.text = r.what();
    refused.status = r.status();
  }
  refused.printed = capture.str();
  return refused;
}

TEST_F(HierarchyTest, ModelOneMatrixTooLargeIsRefusedNamingTheFile) {
  writeChain(dir_, kMaxHierarchyMatrices + 1);
  const Refused r = refusalOf(goal(), "GMM");
  EXPECT_EQ(r.status, kStatusRefused);
  // The chain's 10000 matrices are read depth first: side, met again on
  // the way back from the bottom, is the one too many.
  EXPECT_EQ(r.text, "  member: \"" + (dir_ / "side.csv").string() +
                        "\"\nInput error! The model holds more than 10000 matrices: this "
                        "file, listed in \"" +
                        (dir_ / "c9998.csv").string() + "\", would be one too many\n");
}

// The same chain with side judged by panels: a survey, then a directory of
// member matrices. The panel's aggregate is a matrix of the model too, and
// the one too many.
TEST_F(HierarchyTest, ModelWhoseLastMatrixIsAPanelCountsThePanel) {
  writeChain(dir_, kMaxHierarchyMatrices + 1);
  fs::remove(dir_ / "side.csv");
  write("side.survey.csv", "respondent;x_y\nr1;2\nr2;1\n");
  Refused r = refusalOf(goal(), "GMM");
  EXPECT_EQ(r.status, kStatusRefused);
  EXPECT_EQ(r.text, "  member: \"" + (dir_ / "side.survey.csv").string() +
                        "\"\nInput error! The model holds more than 10000 matrices: this "
                        "file, listed in \"" +
                        (dir_ / "c9998.csv").string() + "\", would be one too many\n");

  fs::remove(dir_ / "side.survey.csv");
  fs::create_directory(dir_ / "side");
  write("side/m1.csv", "side;x;y\nx;1;2\ny;*;1\n");
  r = refusalOf(goal(), "GMM");
  EXPECT_EQ(r.status, kStatusRefused);
  EXPECT_EQ(r.text, "  member: \"" + (dir_ / "side").string() +
                        "\"\nInput error! The model holds more than 10000 matrices: this "
                        "file, listed in \"" +
                        (dir_ / "c9998.csv").string() + "\", would be one too many\n");
}

// Each refusal of a model names its file the way a group member's refusal
// does and is thrown before anything of the reports is printed.
TEST_F(HierarchyTest, RefusalsNameTheirFileBeforeAnyReport) {
  struct Case {
    const char* what;  // the refusal it catches
    std::vector<std::pair<const char*, const char*>> files;
    const char* method;
    const char* file;  // the file named
    const char* text;  // the refusal's own text
  };
  const Case cases[] = {
      {"a criterion that lists the goal's own file",
       {{"goal.csv", "Top;A;z\nA;1;2\nz;*;1\n"}, {"A.csv", "A;goal;x\ngoal;1;2\nx;*;1\n"}},
       "EVM",
       "A.csv",
       "Input error! 'goal' lies below itself: Top > A > goal\n"},
      {"a criterion below itself, further down",
       {{"goal.csv", "Top;A;z\nA;1;2\nz;*;1\n"},
        {"A.csv", "A;B;x\nB;1;2\nx;*;1\n"},
        {"B.csv", "B;C;A\nC;1;2\nA;*;1\n"},
        {"C.csv", "C;x;y\nx;1;2\ny;*;1\n"}},
       "PM",
       "B.csv",
       "Input error! 'A' lies below itself: Top > A > B > A\n"},
      {"a loader refusal in a criterion",
       {{"goal.csv", "Top;A;z\nA;1;2\nz;*;1\n"}, {"A.csv", "A;x;x\nx;1;2\nx;*;1\n"}},
       "GMM",
       "A.csv",
       "Input error! Variable names should be unique!\n  input: [x,x]\n"},
      {"a matrix refusal in the goal",
       {{"goal.csv", "Top;A;z\nA;1;-2\nz;*;1\n"}},
       "GMM",
       "goal.csv",
       "Input error! The comparison of 'A' with 'z' should be a positive number, not -2\n"},
      {"EVM on a matrix whose comparisons leave y unlinked",
       {{"goal.csv", "Top;A;z;y\nA;1;2;*\nz;*;1;*\ny;*;*;1\n"}},
       "EVM",
       "goal.csv",
       "Input error! The comparisons fall into 2 unlinked groups: {A, z}, {y}. EVM needs a "
       "chain of comparisons between every two alternatives; -m PM weighs each group on its "
       "own\n"},
      {"PM on an alternative compared with nobody",
       {{"goal.csv", "Top;A;z;y;w\nA;1;2;*;*\nz;*;1;*;*\ny;*;*;1;*\nw;*;*;*;1\n"}},
       "PM",
       "goal.csv",
       "Input error! Not compared with any other alternative: 'y', 'w'. Under --hierarchy "
       "PM needs every alternative of a matrix compared\n"},
      {"PM on two components",
       {{"goal.csv", "Top;A;z;y;w\nA;1;*;*;2\nz;*;1;3;*\ny;*;*;1;*\nw;*;*;*;1\n"}},
       "PM",
       "goal.csv",
       "Input error! 'A' and 'z' are not linked by any chain of comparisons. Under "
       "--hierarchy PM needs the comparisons of a matrix to link all its alternatives\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    for (const auto& [name, text] : c.files) write(name, text);
    const Refused r = refusalOf(goal(), c.method);
    EXPECT_EQ(r.status, kStatusRefused) << c.what;
    EXPECT_EQ(r.text, "  member: \"" + (dir_ / c.file).string() + "\"\n" + c.text) << c.what;
    EXPECT_EQ(r.printed, "") << c.what;
  }
}

// What loading a file printed belongs to its report: it is printed where the
// report begins, or right before the refusal that loading ends in.
TEST_F(HierarchyTest, WhatLoadingPrintedComesWithItsFile) {
  write("goal.csv", "Top;A;z\nA;1;2\nz;*;1\n");
  write("A.csv", "A;x;y\nx;1;1\ny;1;1\n");
  write("z.csv", "z;x;y\nx;1;2\ny;*;1\n");
  std::string report;
  solve("GMM", &report);
  EXPECT_LT(report.find("table:  Top"), report.find(" Warning! Constant row: 0\n"));
  EXPECT_LT(report.find(" Warning! Constant row: 0\n"), report.find(" Table: A\n"));

  write("A.csv", "A;x;y\nx;1;1\ny;1;0\n");
  const Refused r = refusalOf(goal(), "GMM");
  EXPECT_EQ(r.printed, " Warning! Constant row: 0\n Warning! Constant column: 0\n");
  EXPECT_EQ(r.text, "  member: \"" + (dir_ / "A.csv").string() +
                        "\"\nInput error! The comparison of 'y' with 'y' should be a "
                        "positive number, not 0\n");
}
