// Unit tests of the fixed-point table method (Table).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixedpoint/fixedpoint.h"
#include "table/table.h"
#include "test_util.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A table in the form the loader leaves it: numbers in data and origdata,
// their texts in textdata.
Table makeTable(std::vector<std::string> subjects, std::vector<std::string> variables,
                std::vector<std::vector<double>> cells) {
  Table t;
  t.tabname = "T";
  t.subjects = std::move(subjects);
  t.variables = std::move(variables);
  t.nrows = static_cast<int>(t.subjects.size());
  t.ncols = static_cast<int>(t.variables.size());
  t.data = cells;
  t.origdata = cells;
  t.textdata.assign(t.nrows, t.ncols);
  for (int r = 0; r < t.nrows; ++r) {
    for (int c = 0; c < t.ncols; ++c) {
      const double x = cells[r][c];
      std::ostringstream os;
      if (std::isnan(x))
        os << "*";
      else
        os << x;
      t.textdata.set(r, c, os.str());
    }
  }
  return t;
}

struct Edges {
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
};

Edges edgesOf(const Table& t) { return {t.edgeHeads, t.edgeTails, t.edgeFlows}; }

// Weight of the head node of a two-node flow whose potential difference is
// delta, in base 2 (the base of every flow the table builds).
double headWeight(double delta) { return 1.0 / (1.0 + std::pow(2.0, -delta)); }

// ---------------------------------------------------------------------------
// Construction and simple operations.

TEST(TableFromLoadedTable, CopiesNamesCellsAndAnnotations) {
  const std::string path = ::testing::TempDir() + "fixedpoint_loaded.csv";
  {
    std::ofstream out(path);
    out << "Tab;x;y;weight\ns;1;*;0.25\nt;2;3;0.75\nflownorm;4;5;*\n";
  }
  tabData loaded(path, ';');
  {
    std::ostringstream quiet;
    loaded.fetchData();
  }
  Table t(loaded);

  EXPECT_EQ(t.getTabname(), "Tab");
  EXPECT_EQ(t.subjects, std::vector<std::string>({"s", "t"}));
  EXPECT_EQ(t.variables, std::vector<std::string>({"x", "y"}));
  EXPECT_EQ(t.nrows, 2);
  EXPECT_EQ(t.ncols, 2);
  ASSERT_EQ(t.textdata.rows(), 2);
  ASSERT_EQ(t.textdata.cols(), 2);
  EXPECT_EQ(t.textdata(0, 0), "1");
  EXPECT_EQ(t.textdata(0, 1), "*");
  EXPECT_EQ(t.textdata(1, 0), "2");
  EXPECT_EQ(t.textdata(1, 1), "3");
  for (const auto* cells : {&t.data, &t.origdata}) {
    ASSERT_EQ(cells->size(), 2u);
    EXPECT_EQ((*cells)[0][0], 1.0);
    EXPECT_TRUE(std::isnan((*cells)[0][1]));
    EXPECT_EQ((*cells)[1], std::vector<double>({2.0, 3.0}));
  }
  EXPECT_EQ(t.subweight, std::vector<double>({0.25, 0.75}));
  EXPECT_EQ(t.varflownorm, std::vector<double>({4.0, 5.0}));
  EXPECT_TRUE(t.subflownorm.empty());
  EXPECT_TRUE(t.varweight.empty());
  EXPECT_EQ(t.flownorm, -1.0);
  EXPECT_EQ(t.aggmethod, "undef");
  t.setAggmethod("sum");
  EXPECT_EQ(t.aggmethod, "sum");
}

TEST(TableLoad, CopiesTheWorkingValuesIntoDataOfTheTableSize) {
  Table t = makeTable({"a", "b"}, {"x", "y"}, {{1, 2}, {3, kNaN}});
  t.data = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  t.origdata[0][1] = 7;
  t.loadTable();
  ASSERT_EQ(t.data.size(), 2u);
  EXPECT_EQ(t.data[0], std::vector<double>({1, 7}));
  EXPECT_EQ(t.data[1][0], 3);
  EXPECT_TRUE(std::isnan(t.data[1][1]));
}

TEST(TableInitWeights, AddsOneToExistingWeightsAndSizesBothLists) {
  Table t = makeTable({"a", "b"}, {"x", "y", "z"}, {{1, 2, 3}, {4, 5, 6}});
  t.subweight = {0.25};                // too short: a new entry reads 0
  t.varweight = {0.5, 0.5, 0.5, 9.0};  // too long: the surplus is dropped
  t.initWeights();
  EXPECT_EQ(t.subweight, std::vector<double>({1.25, 1.0}));
  EXPECT_EQ(t.varweight, std::vector<double>({1.5, 1.5, 1.5}));
}

TEST(TableInitVarflownorm, PrintsTheValueAndAddsItToEveryColumn) {
  Table t = makeTable({"a"}, {"x", "y", "z"}, {{1, 2, 3}});
  t.varflownorm = {1.0};
  std::ostringstream out;
  t.initVarflownorm(out, 2.5);
  EXPECT_EQ(out.str(), " Initializing varflownorm to: [2.5 ... 2.5]\n");
  EXPECT_EQ(t.varflownorm, std::vector<double>({3.5, 2.5, 2.5}));
}

TEST(TableNameChecks, RefuseRepeatedSubjectsAndVariables) {
  Table t = makeTable({"a", "b", "a"}, {"x", "y"}, {{1, 2}, {3, 4}, {5, 6}});
  EXPECT_TRUE(refuses([&] { t.testSubjects(); }, kStatusRefused,
                      "Input error! Subject names should be unique!\n  input: [a,b,a]\n"));
  Table u = makeTable({"a", "b"}, {"x", "x"}, {{1, 2}, {3, 4}});
  EXPECT_TRUE(refuses([&] { u.testVariables(); }, kStatusRefused,
                      "Input error! Variable names should be unique!\n  input: [x,x]\n"));
  std::ostringstream quiet;
  u.testSubjects();
  t.testVariables();
  EXPECT_EQ(quiet.str(), "") << "unique names pass silently";
}

// ---------------------------------------------------------------------------
// Comparison edges.

// The table's edge lists equal the expected ones (flows to the last ulps).
void expectEdges(const Edges& got, const Edges& expected, const std::string& label) {
  EXPECT_EQ(got.heads, expected.heads) << label;
  EXPECT_EQ(got.tails, expected.tails) << label;
  ASSERT_EQ(got.flows.size(), expected.flows.size()) << label;
  for (std::size_t e = 0; e < got.flows.size(); ++e)
    EXPECT_DOUBLE_EQ(got.flows[e], expected.flows[e]) << label;
}

// Rows 0 and 1 share the columns 0, 2 and 3 (column 1 is missing in row 1):
// the differences are 4, 1 and 3.
TEST(TableComparisonEdges, RowsGiveOneEdgePerAggregationMethod) {
  struct Case {
    const char* aggmethod;
    Edges expected;
  };
  const Case cases[] = {
      {"sum", {{0}, {1}, {8.0}}},                    // one edge, the total
      {"average", {{0}, {1}, {8.0 / 3.0}}},          // one edge, the mean
      {"undef", {{0, 0, 0}, {1, 1, 1}, {4, 1, 3}}},  // three parallel edges
      {"", {{0, 0, 0}, {1, 1, 1}, {4, 1, 3}}},       // any other name: same
  };
  for (const Case& c : cases) {
    Table t = makeTable({"a", "b"}, {"w", "x", "y", "z"}, {{5, 7, 2, 4}, {1, kNaN, 1, 1}});
    t.setAggmethod(c.aggmethod);
    t.aggregateRowEdges(0, 1);
    expectEdges(edgesOf(t), c.expected, c.aggmethod);
  }
}

// Columns 2 and 0 share the rows 0, 1 and 3: differences 1, -2 and 0.5.
TEST(TableComparisonEdges, ColumnsGiveOneEdgePerAggregationMethod) {
  struct Case {
    const char* aggmethod;
    Edges expected;
  };
  const Case cases[] = {
      {"sum", {{2}, {0}, {-0.5}}},
      {"average", {{2}, {0}, {-0.5 / 3.0}}},
      {"undef", {{2, 2, 2}, {0, 0, 0}, {1, -2, 0.5}}},
  };
  for (const Case& c : cases) {
    Table t = makeTable({"a", "b", "c", "d"}, {"x", "y", "z"},
                        {{1, 0, 2}, {3, 0, 1}, {kNaN, 0, 4}, {0.5, 0, 1}});
    t.setAggmethod(c.aggmethod);
    t.aggregateColumnEdges(2, 0);
    expectEdges(edgesOf(t), c.expected, c.aggmethod);
  }
}

//   a --- b        rows a, b share columns w, x;
//   c --- d        rows c, d share columns y, z; no pair across
TEST(TableComparisonEdges, RowsWithoutCommonColumnFallIntoSeparateComponents) {
  Table t =
      makeTable({"a", "b", "c", "d"}, {"w", "x", "y", "z"},
                {{1, 2, kNaN, kNaN}, {2, 2, kNaN, kNaN}, {kNaN, kNaN, 3, 1}, {kNaN, kNaN, 1, 1}});
  t.aggregateRowEdges(0, 2);
  t.aggregateRowEdges(1, 3);
  EXPECT_TRUE(t.edgeHeads.empty()) << "no common column, no edge";

  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) t.aggregateRowEdges(i, j);
  std::unique_ptr<Flow> flow = t.uciniFlow("col");
  ASSERT_EQ(flow->ncomp, 2);
  EXPECT_EQ(flow->components()[1].size(), 2u);
  EXPECT_EQ(flow->components()[2].size(), 2u);
  EXPECT_NE(flow->components()[1], std::vector<int>(flow->components()[2]));

  t.edgeHeads.clear();
  t.edgeTails.clear();
  t.edgeFlows.clear();
  t.initWeights();
  t.primalStep();
  EXPECT_TRUE(closeTo(t.subweight[0] + t.subweight[1], 1.0)) << "each component sums to 1";
  EXPECT_TRUE(closeTo(t.subweight[2] + t.subweight[3], 1.0));
  EXPECT_GT(t.subweight[2], t.subweight[3]);
}

// ---------------------------------------------------------------------------
// Flows and steps.

TEST(TableFlow, CarriesNamesNormAndAggregationOfTheTable) {
  Table t = makeTable({"a", "b"}, {"x", "y", "z"}, {{4, 1, 1}, {1, 1, 0}});
  t.flownorm = 2.0;
  t.setAggmethod("sum");
  t.aggregateRowEdges(0, 1);
  std::unique_ptr<Flow> rows = t.uciniFlow("col");
  EXPECT_EQ(rows->getName(), "T");
  EXPECT_EQ(rows->vnames, std::vector<std::string>({"a", "b"}));
  EXPECT_EQ(rows->aggmethod, "sum");
  EXPECT_EQ(rows->info.count("aggmethod"), 1u);
  EXPECT_EQ(rows->info.find("aggmethod")->second, "sum");
  EXPECT_EQ(rows->flownorm, 2.0);
  EXPECT_EQ(rows->df_, std::vector<double>({2.0})) << "the sum 4 normalised to 2";

  Table u = makeTable({"a", "b"}, {"x", "y"}, {{4, 1}, {1, 1}});
  u.setAggmethod("");
  u.aggregateColumnEdges(0, 1);
  std::unique_ptr<Flow> cols = u.uciniFlow("row");
  EXPECT_EQ(cols->vnames, std::vector<std::string>({"x", "y"}));
  EXPECT_EQ(cols->aggmethod, "undef") << "an empty name leaves the flow's own";
  EXPECT_EQ(cols->info.count("aggmethod"), 0u);
  EXPECT_FALSE(cols->loaded["aggmethod"]);
}

// Rows (3, 1) and (1, 0) under the weights (1, 1), normalised to (1/2, 1/2):
// the working cells become (1.5, 0.5) and (0.5, 0); two parallel edges 0 <- 1
// with flows 1 and 0.5 give the potential difference 0.75.
TEST(TablePrimalStep, WeighsColumnsCumulativelyAndSolvesTheRowFlow) {
  Table t = makeTable({"a", "b"}, {"x", "y"}, {{3, 1}, {1, 0}});
  t.initWeights();
  std::map<int, double> P = t.primalStep();

  EXPECT_EQ(t.varweight, std::vector<double>({0.5, 0.5}));
  EXPECT_EQ(t.origdata, std::vector<std::vector<double>>({{1.5, 0.5}, {0.5, 0.0}}));
  EXPECT_EQ(t.data, std::vector<std::vector<double>>({{3, 1}, {1, 0}})) << "data is kept";
  ASSERT_EQ(P.size(), 2u);
  EXPECT_TRUE(closeTo(P[0], headWeight(0.75)));
  EXPECT_TRUE(closeTo(P[1], 1.0 - headWeight(0.75)));
  EXPECT_EQ(t.subweight, std::vector<double>({P[0], P[1]}));
  EXPECT_TRUE(t.edgeHeads.empty() && t.edgeTails.empty() && t.edgeFlows.empty());
}

TEST(TablePrimalStep, RescalesEachColumnByItsNormOverItsSpan) {
  // Columns, with varflownorm (4, 4, NaN, 4, 0):
  //   0: (-2, -1): lo -2, hi 0 (never below 0), span 2 -> 4x/2
  //   1: (3, NaN): lo = hi = 3, no span -> unchanged
  //   2: norm is not a number -> unchanged
  //   3: (4, 2): span 2 -> 4x/2
  //   4: norm 0 -> unchanged
  // then every column is multiplied by its weight 1/5.
  Table t =
      makeTable({"a", "b"}, {"v", "w", "x", "y", "z"}, {{-2, 3, 1, 4, 5}, {-1, kNaN, 2, 2, 1}});
  t.varflownorm = {4, 4, kNaN, 4, 0};
  t.initWeights();
  t.primalStep();
  const std::vector<double> row0 = {-0.8, 0.6, 0.2, 1.6, 1.0};
  const std::vector<double> row1 = {-0.4, kNaN, 0.4, 0.8, 0.2};
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(closeTo(t.origdata[0][k], row0[k])) << "column " << k;
    if (k == 1) {
      EXPECT_TRUE(std::isnan(t.origdata[1][k]));
    } else {
      EXPECT_TRUE(closeTo(t.origdata[1][k], row1[k])) << "column " << k;
    }
  }
}

// A row that shares no present column with any other row lies in no solved
// component: its weight is 0.
TEST(TablePrimalStep, RowOutsideEverySolvedComponentGetsWeightZero) {
  Table t =
      makeTable({"a", "b", "c"}, {"x", "y", "z"}, {{1, 2, kNaN}, {2, 1, kNaN}, {kNaN, kNaN, 5}});
  t.initWeights();
  std::map<int, double> P = t.primalStep();
  EXPECT_EQ(t.subweight[2], 0.0);
  EXPECT_TRUE(closeTo(t.subweight[0] + t.subweight[1], 1.0));
  EXPECT_EQ(P[2], 0.0);
}

// The dual step of a table is the primal step of its transpose.
TEST(TableDualStep, MirrorsThePrimalStepOnTheTransposedTable) {
  const std::vector<std::vector<double>> cells = {
      {1, 4, kNaN}, {2, 2, 7}, {0.5, 3, 1}, {6, kNaN, 2}};
  std::vector<std::vector<double>> transposed(3, std::vector<double>(4));
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k) transposed[k][r] = cells[r][k];

  Table t = makeTable({"a", "b", "c", "d"}, {"x", "y", "z"}, cells);
  Table tt = makeTable({"x", "y", "z"}, {"a", "b", "c", "d"}, transposed);
  t.initWeights();
  tt.initWeights();
  t.subflownorm = {2, 3, 1, 5};
  tt.varflownorm = t.subflownorm;
  t.subweight = {0.1, 0.2, 0.3, 0.4};
  tt.varweight = t.subweight;

  std::map<int, double> D = t.dualStep();
  std::map<int, double> P = tt.primalStep();
  ASSERT_EQ(D.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(closeTo(D[k], P[k]));
    EXPECT_EQ(t.varweight[k], D[k]);
  }
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k)
      if (!std::isnan(cells[r][k])) {
        EXPECT_TRUE(closeTo(t.origdata[r][k], tt.origdata[k][r]));
      }
  EXPECT_TRUE(t.edgeHeads.empty());
}

// ---------------------------------------------------------------------------
// The iteration.

// Square labels a, b with cells (1, 2) and (0.5, 1) and varflownorm 5: each
// column scales to (10, 5), so row a leads by 5 weighted by the column
// weights, which sum to 1: the potential difference is 2.5 at every step.
TEST(TableSolveDuality, SquareLabelledTableTakesPrimalStepsOnlyToTheFixedPoint) {
  Table t = makeTable({"a", "b"}, {"a", "b"}, {{1, 2}, {0.5, 1}});
  std::ostringstream out;
  t.solveDuality(out);
  EXPECT_EQ(out.str(),
            " Initializing varflownorm to: [5 ... 5]\n"
            "\nstep:0 d=0.862955"  // |(0.849779, 0.150221) - (1, 1)|
            "\nstep:1 d=0"
            "\n\n"
            "Fixed point (sorted):\n"
            "       0 -> 0.849779\n"  // 1 / (1 + 2^-2.5)
            "       1 -> 0.150221\n"
            "\n step 1/50:  error <= 0\n");
  EXPECT_EQ(t.varweight, t.subweight) << "subject weights serve as variable weights";
  EXPECT_TRUE(t.subflownorm.empty());
}

// Subjects s, t and variables x, y with cells (0, 1) and (1, 0), varflownorm
// (8, 4), subflownorm (8, 2). With variable weights (a, 1 - a) the row flow
// has the potential difference 2 - 6a, so the subject weights are (b, 1 - b)
// with b = 1 / (1 + 2^-(2 - 6a)); the column flow then has 1 - 5b, and
// a' = 1 / (1 + 2^-(1 - 5b)). Iterated from a = 1/2 this converges at step 28
// to a = 0.164708, b = 0.668475.
TEST(TableSolveDuality, RectangularTableAlternatesAndPrintsBothSortedMaps) {
  Table t = makeTable({"s", "t"}, {"x", "y"}, {{0, 1}, {1, 0}});
  t.varflownorm = {8, 4};
  t.subflownorm = {8, 2};
  std::ostringstream out;
  t.solveDuality(out);
  const std::string text = out.str();

  const std::string head =
      "step:0 d=0.7251\n"
      "step:1 d=0.122806\n"
      "step:2 d=0.0864737\n"
      "step:3 d=0.05236\n"
      "step:4 d=0.0276395\n"
      "step:5 d=0.0133286\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::string tail =
      "Variables (fixed point) (sorted):\n"
      "       1 -> 0.835292\n"
      "       0 -> 0.164708\n"
      "Subjects (fixed point) (sorted):\n"
      "       0 -> 0.668475\n"
      "       1 -> 0.331525\n"
      "\n step 28/50:  error <= ";
  const std::size_t at = text.find(tail);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find("\nstep:28 d="), std::string::npos);
  EXPECT_EQ(text.find("step:29"), std::string::npos);
  // The final error is the last distance, below the 1e-10 threshold.
  const double error = std::stod(text.substr(at + tail.size()));
  EXPECT_LT(error, 1e-10);
  EXPECT_GT(error, 1e-11);
  EXPECT_EQ(text.back(), '\n');
}

// Square labels with cells (0, 1) and (1, 0) and varflownorm (20, 10): the
// potential difference at column weights (w, 1 - w) is 5 - 15w, and the map
// w -> 1 / (1 + 2^-(5 - 15w)) settles into a two-cycle between 0.969284 and
// 0.001342, whose steps are all 1.36888 long.
TEST(TableSolveDuality, OscillatingTableStopsAtTheStepLimit) {
  Table t = makeTable({"a", "b"}, {"a", "b"}, {{0, 1}, {1, 0}});
  t.varflownorm = {20, 10};
  std::ostringstream out;
  t.solveDuality(out);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, 21), "\nstep:0 d=0.862955\nst");
  EXPECT_NE(text.find("\nstep:49 d=1.36888\n\n limit step achieved: N=50\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("step:50"), std::string::npos);
  EXPECT_EQ(text.find("Fixed point"), std::string::npos);
  EXPECT_EQ(text.find("Initializing"), std::string::npos) << "varflownorm was given";
  EXPECT_NEAR(t.varweight[0], 0.969284207, 1e-8);
}

// ---------------------------------------------------------------------------
// Display.

Table displayTable() {
  Table t = makeTable({"s", "t"}, {"x", "y", "z"}, {{1, kNaN, 3}, {2, 5, 0.25}});
  t.textdata.set(1, 2, "0.5");  // the text as read, not the working value
  t.varflownorm = {4, 5, 6};
  t.varweight = {0.5, 0.25, 0.25};
  t.subweight = {0.75, 0.25};
  return t;
}

TEST(TableShowData, ShowsSubjectsAsRowsWithTextsAndVariableAnnotations) {
  Table t = displayTable();
  std::ostringstream out;
  t.showData(out, "col", false, 4);
  // Three columns of width 4: (3 + 1) * 4 + 1 + (3 + 1) * 3 = 29 dashes.
  const std::string rule = " -----------------------------\n";
  EXPECT_EQ(out.str(), "\n Table: T\n" + rule + " |    T |    x |    y |    z | \n" + rule +
                           " |    s |    1 |    * |    3 | \n"
                           " |    t |    2 |    5 |  0.5 | \n" +
                           rule +
                           " | flownorm |    4 |    5 |    6 | \n"
                           " | weight |  0.5 | 0.25 | 0.25 | \n" +
                           rule);
}

TEST(TableShowData, ShowsTheTransposeWithNumbersAndSubjectAnnotations) {
  Table t = displayTable();
  std::ostringstream out;
  t.showData(out, "row", true, 10);
  // Two columns of width 10: 3 * 10 + 1 + 3 * 3 = 40 dashes.
  const std::string rule = " " + std::string(40, '-') + "\n";
  EXPECT_EQ(out.str(), "\n Table: T\n" + rule + " |          T |          s |          t | \n" +
                           rule +
                           " |          x |   1.000000 |   2.000000 | \n"
                           " |          y |        nan |   5.000000 | \n"
                           " |          z |   3.000000 |   0.250000 | \n" +
                           rule +  // no subject flownorm: no flownorm line
                           " |     weight |       0.75 |       0.25 | \n" + rule);
}

TEST(TableShowData, WithoutWeightsEndsAfterTheFlownormLine) {
  Table t = displayTable();
  t.varweight.clear();
  std::ostringstream out;
  t.showData(out, "col", false, 4);
  const std::string text = out.str();
  const std::string last = " | flownorm |    4 |    5 |    6 | \n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(TableShowData, RefusesAnyOtherKind) {
  Table t = displayTable();
  std::ostringstream nothing;
  EXPECT_TRUE(refuses([&] { t.showData(nothing, "cols", false, 4); }, kStatusRefused,
                      "Something wrong in showData()\n"));
  EXPECT_EQ(nothing.str(), "");
}

}  // namespace
