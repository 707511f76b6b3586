// Unit tests of a flow's derived structure: the flat spans, what makeFlow
// builds, what the accessors build on first use, and the edge list's own
// appends and report.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "test_util.h"

namespace {

using Record = std::vector<std::pair<int, bool>>;
using Lists = std::vector<std::list<int>>;

// ---------------------------------------------------------------------------
// Spans

TEST(Spans, KeysOutsideTheRangeReadAsEmptyAndSpansCompareWithContainers) {
  Spans<int> spans;
  EXPECT_TRUE(spans.empty());
  EXPECT_TRUE(spans[0].empty()) << "nothing built yet";
  spans.clear(1);
  spans.items = {4, 5};
  spans.closeSpan();  // key 1: {4, 5}
  spans.closeSpan();  // key 2: {}
  spans.items.push_back(9);
  spans.closeSpan();  // key 3: {9}
  EXPECT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[1], (std::vector<int>{4, 5}));
  EXPECT_EQ(spans[1], (std::list<int>{4, 5}));
  EXPECT_NE(spans[1], (std::vector<int>{4}));
  EXPECT_TRUE(spans[2].empty());
  EXPECT_EQ(spans[3].front(), 9);
  for (long long key : {-1LL, 0LL, 4LL, 1LL << 40}) EXPECT_TRUE(spans[key].empty()) << key;
  EXPECT_EQ(spans, (Lists{{4, 5}, {}, {9}}));
  EXPECT_FALSE(spans == (Lists{{4, 5}, {}}));
  const std::vector<int> copy = spans[1];
  EXPECT_EQ(copy, (std::vector<int>{4, 5}));
}

// ---------------------------------------------------------------------------
// Built on first use
//
//        B
//   e0 /   \ e1          A -> B (e0, flow -1), B -> C (e1), A -> C (e2)
//     A --e2-> C         tree: e2, e1; chord e0: A -> B -> C <- A

std::unique_ptr<Flow> triangle() {
  return preparedFlow(3, {{1, 0, -1.0}, {2, 1, 2.0}, {2, 0, 2.5}});
}

const Record kTriangleRecord{{0, true}, {1, true}, {2, false}};

TEST(FlowStructure, CyclesAndTreesAreThereRightAfterMakeFlow) {
  auto flow = triangle();
  EXPECT_EQ(flow->cycles()[0], kTriangleRecord);
  EXPECT_EQ(flow->cycleNodes()[0], (std::vector<int>{0, 1, 2, 0}));
  ASSERT_EQ(flow->trees().size(), 1u);
  EXPECT_EQ(flow->trees().at(1)->edges, (std::vector<int>{2, 1}));
  EXPECT_EQ(flow->neighbors(), (Lists{{1, 2}, {0, 2}, {1, 0}, {}}));
  EXPECT_EQ(flow->chordComponent(), (std::vector<int>{1, 0, 0}));
}

TEST(FlowStructure, EveryAccessorBuildsOnceAndReturnsTheSameObject) {
  auto flow = triangle();
  const auto* cycles = &flow->cycles();
  const auto* trees = &flow->trees();
  const auto* edges = &flow->componentEdges();
  const Tree* tree = flow->trees().at(1).get();
  EXPECT_EQ(&flow->cycles(), cycles);
  EXPECT_EQ(&flow->trees(), trees);
  EXPECT_EQ(flow->trees().at(1).get(), tree);
  EXPECT_EQ(&flow->componentEdges(), edges);
  EXPECT_EQ(flow->componentEdges()[1], (std::vector<int>{0, 1, 2}));
  // Building the records on request gives what first use gives.
  auto eager = triangle();
  eager->setBasicCycles();
  EXPECT_EQ(eager->cycles()[0], flow->cycles()[0]);
}

// makePositive reverses e0 in the edge list; the structure keeps the edges
// as makeFlow found them, whether it was read before or only after.
TEST(FlowStructure, MakePositiveBeforeTheFirstReaderLeavesTheMadeStructure) {
  auto readFirst = triangle();
  const Record before = readFirst->cycles()[0];
  readFirst->makePositive();

  auto readAfter = triangle();
  readAfter->makePositive();
  ASSERT_EQ(readAfter->head(0), 0) << "e0 now runs B -> A in the list";
  EXPECT_EQ(readAfter->cycles()[0], before);
  EXPECT_EQ(readAfter->cycles()[0], kTriangleRecord);
  EXPECT_EQ(readAfter->outNeighbors(), (Lists{{1, 2}, {2}, {}, {}}));
  EXPECT_EQ(readAfter->trees().at(1)->edgeHead, (std::map<int, int>{{1, 2}, {2, 2}}));
  EXPECT_EQ(readAfter->cycle2string(0), readFirst->cycle2string(0));
}

TEST(FlowStructure, ASecondMakeFlowOnTheSameEdgesRebuildsTheSameStructure) {
  auto flow = triangle();
  const std::map<int, double> balance = flow->flowDiff;
  flow->makeFlow();
  EXPECT_EQ(flow->ncomp, 1);
  EXPECT_EQ(flow->components()[1], (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(flow->chords()[1], std::vector<int>{0});
  EXPECT_EQ(flow->cycles()[0], kTriangleRecord);
  EXPECT_EQ(flow->flowDiff, balance);
}

//   first made:  A -> B, B -> C, A -> C   (chord e0)
//   then joined: D -> C, D -> A           (new tree, new chords)
TEST(FlowStructure, ASecondMakeFlowAfterJoiningReflectsTheJoinedEdges) {
  for (bool readBetween : {false, true}) {
    auto group = std::make_shared<Flow>("G");
    group->joinEdges(
        std::shared_ptr<Flow>(preparedFlow(4, {{1, 0, 1.0}, {2, 1, 1.0}, {2, 0, 1.0}})));
    group->makeFlow();
    if (readBetween) {
      ASSERT_EQ(group->cycles()[0], (Record{{0, true}, {1, true}, {2, false}}));
      ASSERT_EQ(group->trees().size(), 1u);
    }
    group->joinEdges(std::shared_ptr<Flow>(preparedFlow(4, {{2, 3, 1.0}, {0, 3, 1.0}})));
    group->makeFlow();
    // The forest now grows from D (the tail of e4): e4, e3, then e2, e1, e0
    // have both ends in the tree and become chords.
    ASSERT_EQ(group->ncomp, 1) << readBetween;
    EXPECT_EQ(group->trees().at(1)->edges, (std::vector<int>{4, 3, 1})) << readBetween;
    EXPECT_EQ(group->chords()[1], (std::vector<int>{2, 0})) << readBetween;
    EXPECT_TRUE(group->cycles()[1].empty()) << "e1 is a tree edge now";
    EXPECT_EQ(group->cycleNodes()[0], (std::vector<int>{0, 1, 2, 3, 0})) << readBetween;
    EXPECT_EQ(group->cycles()[0], (Record{{0, true}, {1, true}, {3, false}, {4, true}}));
    EXPECT_EQ(group->components()[1], (std::vector<int>{0, 1, 2, 3}));
  }
}

// Two components: 1 = {D, E} grown first, 2 = the triangle A, B, C.
TEST(FlowStructure, ComponentEdgesAndPositionsFollowTheForest) {
  auto flow = preparedFlow(5, {{1, 0, 1.0}, {2, 1, 1.0}, {2, 0, 1.0}, {4, 3, 1.0}});
  ASSERT_EQ(flow->ncomp, 2);
  EXPECT_EQ(flow->componentEdges()[1], std::vector<int>{3});
  EXPECT_EQ(flow->componentEdges()[2], (std::vector<int>{0, 1, 2}));
  const std::vector<int>& position = flow->localIndex();
  EXPECT_EQ((std::vector<int>(position.begin(), position.begin() + 5)),
            (std::vector<int>{0, 1, 2, 0, 1}));
  flow->makeLaplaceMatrix(2);
  Eigen::MatrixXd L(3, 3);
  L << 2, -1, -1, -1, 2, -1, -1, -1, 2;
  EXPECT_EQ(flow->laplaceMatrix, L);
}

// The factorisation runs in the Laplace matrix itself and puts it back.
TEST(FlowStructure, SolvingLeavesTheLaplaceMatrixAsItWasBuilt) {
  std::vector<Arc> arcs;
  for (int t = 0; t < 7; ++t)
    for (int h = 0; h < 7; ++h)
      if (h != t && (3 * h + t) % 4 != 0) arcs.push_back({h, t, 0.1 * (h - t)});
  auto flow = preparedFlow(7, arcs);
  ASSERT_EQ(flow->ncomp, 1);
  flow->makeFlowDiffEigen(1);
  flow->makeLaplaceMatrix(1);
  const Eigen::MatrixXd built = flow->laplaceMatrix;
  const Eigen::VectorXd x = flow->solveLaplaceEq();
  EXPECT_EQ(flow->laplaceMatrix, built);
  Eigen::LDLT<Eigen::MatrixXd> copy(built);
  Eigen::VectorXd expected = copy.solve(flow->flowDiffEigen);
  flow->normalizePotentialEigen(expected);
  EXPECT_EQ(x, expected) << "the same solution as a factorisation of a copy";
}

// ---------------------------------------------------------------------------
// The edge list's appends and report

TEST(EdgelistAppends, ManyAppendsKeepTheSourceCopyEqualToTheFlows) {
  Edgelist list("E");
  std::vector<double> all;
  for (int k = 0; k < 200; ++k) {
    const std::vector<double> part{0.5 * k, -1.0 * k};
    list.df(part);
    list.idxin(std::vector<int>{k, k});
    all.insert(all.end(), part.begin(), part.end());
  }
  EXPECT_EQ(list.getdf_source(), all);
  EXPECT_EQ(list.getdf(), all);
  EXPECT_EQ(list.getEnum(), 400u);
}

// Flows changed in place reach df_source at the next vector append, as a
// copy of all of df_.
TEST(EdgelistAppends, FlowsChangedInPlaceReachTheSourceCopyAtTheNextAppend) {
  struct Case {
    const char* what;
    void (*change)(Edgelist&);
  };
  const Case cases[] = {
      {"getdf", [](Edgelist& l) { l.getdf()[0] = 9; }},
      {"multiply", [](Edgelist& l) { l.multiply(2); }},
      {"makePositive", [](Edgelist& l) { l.makePositive(); }},
      {"scalar df", [](Edgelist& l) { l.df(4.0); }},
  };
  for (const Case& c : cases) {
    Edgelist list("E");
    list.idxin(std::vector<int>{1, 0});
    list.idxout(std::vector<int>{0, 1});
    list.df(std::vector<double>{-1.5, 2});
    c.change(list);
    EXPECT_NE(list.getdf_source(), list.getdf()) << c.what;
    list.df(std::vector<double>{3});
    EXPECT_EQ(list.getdf_source(), list.getdf()) << c.what;
  }
}

Flow listedFlow(const std::vector<double>& flows) {
  Flow f("L");
  std::vector<int> heads, tails;
  for (std::size_t e = 0; e < flows.size(); ++e) {
    heads.push_back(static_cast<int>(e % 2));
    tails.push_back(static_cast<int>(1 - e % 2));
  }
  f.loadEdges({"A", "B"}, heads, tails, flows);
  return f;
}

// What the stream itself writes for the values, joined by ",".
std::string streamed(const std::vector<double>& values, std::ios::fmtflags flags, int precision) {
  std::ostringstream os;
  os.flags(flags);
  os.precision(precision);
  for (std::size_t i = 0; i < values.size(); ++i) os << (i ? "," : "") << values[i];
  return os.str();
}

TEST(EdgelistReport, ValuesReadAsTheStreamWritesThemInAnyState) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values{0.1,          1e-7, 123456789.0, 1.0 / 3.0, 2.5e300,
                                   1e-300,       0.0,  100000.0,    1000000.0, 5e-5,
                                   std::nan(""), inf,  42.0};
  struct Case {
    const char* what;
    std::ios::fmtflags flags;
    int precision;
  };
  const Case cases[] = {
      {"default", std::ios::dec | std::ios::skipws, 6},
      {"precision 3", std::ios::dec | std::ios::skipws, 3},
      {"fixed", std::ios::dec | std::ios::skipws | std::ios::fixed, 6},
      {"showpos", std::ios::dec | std::ios::skipws | std::ios::showpos, 6},
  };
  for (const Case& c : cases) {
    Flow f = listedFlow(values);
    std::string text;
    {
      std::ostringstream out;
      out.flags(c.flags);
      out.precision(c.precision);
      f.showEdges(out, false, 10);
      text = out.str();
    }
    std::ostringstream ints;
    ints.flags(c.flags);
    ints << 0 << "," << 1;
    const std::string line = "       df: {" + streamed(values, c.flags, c.precision) + "}\n";
    EXPECT_NE(text.find(line), std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find("    idxin: {" + ints.str()), std::string::npos) << c.what << "\n" << text;
  }
}

// Many values, most of them repeated as the logarithms of a comparison scale
// are, over every magnitude: the text of each is the stream's.
TEST(EdgelistReport, RepeatedAndVariedValuesReadAsTheStreamWritesThem) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::vector<double> scale;
  for (int r = 2; r <= 9; ++r) scale.push_back(std::log(r));
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    if (i % 3 == 0)
      values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    else
      values.push_back(scale[static_cast<std::size_t>(i) % scale.size()] * (i % 2 ? 1 : -1));
  }
  Flow f = listedFlow(values);
  std::ostringstream out;
  f.showEdges(out, false, 10);
  const std::string line = "       df: {" + streamed(values, std::cout.flags(), 6) + "}\n";
  EXPECT_NE(out.str().find(line), std::string::npos);
}

}  // namespace
