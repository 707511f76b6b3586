// Unit tests of the edge list: loading, nodes, flow values, state maps,
// checks and reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graph/graph.h"
#include "test_util.h"

namespace {

// The vector form of idxin appends and then recounts Enum, while the int form just appends. After
// the last call the list holds four heads and Enum still says 3, so code that adds heads one at a
// time must refresh the count before relying on it.
TEST(EdgelistLoading, VectorHeadsRefreshEnumButSingleHeadsDoNot) {
  Edgelist list("E");
  list.idxin(std::vector<int>{0, 1});
  EXPECT_EQ(list.getEnum(), 2u);
  list.idxin(std::vector<int>{2});
  EXPECT_EQ(list.getEnum(), 3u) << "the vector form appends";
  list.idxin(5);
  EXPECT_EQ(list.getidxin(), (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(list.getEnum(), 3u) << "the int form leaves Enum alone";
}

// A single flow goes into the working values alone, so the two copies differ in length (three
// against two) until reload_df() without an argument copies the working values across.
TEST(EdgelistLoading, VectorFlowsRefreshTheSourceCopyButSingleFlowsDoNot) {
  Edgelist list("E");
  list.df(std::vector<double>{1.5, 2});
  EXPECT_EQ(list.getdf_source(), (std::vector<double>{1.5, 2}));
  list.df(7.0);
  EXPECT_EQ(list.getdf(), (std::vector<double>{1.5, 2, 7}));
  EXPECT_EQ(list.getdf_source(), (std::vector<double>{1.5, 2}));
  list.reload_df();
  EXPECT_EQ(list.getdf_source(), (std::vector<double>{1.5, 2, 7}));
}

TEST(EdgelistLoading, ReloadWithEmptyVectorKeepsHeadsAndRecountsThem) {
  Edgelist list("E");
  list.idxin(std::vector<int>{0, 1});
  list.idxin(2);
  // An empty vector means "keep the heads and count them again", which repairs the count left
  // stale by the int form. It therefore can't be used to clear the list; a non-empty vector
  // replaces the heads instead of appending.
  list.reload_idxin(std::vector<int>{});
  EXPECT_EQ(list.getidxin(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.getEnum(), 3u);
  list.reload_idxin(std::vector<int>{4});
  EXPECT_EQ(list.getidxin(), (std::vector<int>{4}));
  EXPECT_EQ(list.getEnum(), 1u);
  list.idxout(std::vector<int>{1, 2});
  list.reload_idxout(std::vector<int>{3});
  EXPECT_EQ(list.getidxout(), (std::vector<int>{3}));
}

// A node's index is its position in the list given. The name vector, the index vector and the two
// maps must agree on it, since edges refer to nodes by these numbers.
TEST(EdgelistNodes, AddNodesNumbersNamesFromZeroAndSetsNnum) {
  Edgelist list("E");
  list.addNodes({"A", "B", "C"});
  EXPECT_EQ(list.getVnames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(list.getidxnodes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.nodeName, (std::map<int, std::string>{{0, "A"}, {1, "B"}, {2, "C"}}));
  EXPECT_EQ(list.nodeIdx, (std::map<std::string, int>{{"A", 0}, {"B", 1}, {"C", 2}}));
  EXPECT_EQ(list.getNnum(), 3u);
  list.addNodes({});
  EXPECT_EQ(list.getNnum(), 0u) << "an empty list sets Nnum to 0";
}

// Edges 0->1, 1->2, 2->0 with flows -2, 0, 3.
TEST(EdgelistFlows, MakePositiveReversesOnlyStrictlyNegativeEdges) {
  Edgelist list("E");
  list.idxin(std::vector<int>{1, 2, 0});
  list.idxout(std::vector<int>{0, 1, 2});
  list.df(std::vector<double>{-2, 0, 3});
  EXPECT_TRUE(list.flowHasNegativeValue());
  // Edge 0 runs 0->1 with -2 and becomes 1->0 with 2: head and tail swap as the sign flips, so the
  // edge's meaning is unchanged. The zero edge stays as it is, and the source copy keeps -2 as
  // loaded.
  list.makePositive();
  EXPECT_EQ(list.getidxin(), (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(list.getidxout(), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(list.getdf(), (std::vector<double>{2, 0, 3}));
  EXPECT_EQ(list.getdf_source(), (std::vector<double>{-2, 0, 3}));
  EXPECT_FALSE(list.flowHasNegativeValue());
}

// In floating point -0.0 < 0 is false, so the edge is not reversed. The test looks at head and
// tail because -0.0 and 0.0 compare equal and the flow value could not show a difference.
TEST(EdgelistFlows, NegativeZeroKeepsItsDirection) {
  Edgelist list("E");
  list.idxin(std::vector<int>{1});
  list.idxout(std::vector<int>{0});
  list.df(std::vector<double>{-0.0});
  EXPECT_FALSE(list.flowHasNegativeValue());
  list.makePositive();
  EXPECT_EQ(list.head(0), 1);
  EXPECT_EQ(list.tail(0), 0);
}

TEST(EdgelistFlows, MultiplyScalesFlowsButNotTheSourceCopy) {
  Edgelist list("E");
  list.df(std::vector<double>{1, -2});
  list.multiply(-1.5);
  EXPECT_EQ(list.getdf(), (std::vector<double>{-1.5, 3}));
  EXPECT_EQ(list.getdf_source(), (std::vector<double>{1, -2}));
}

TEST(EdgelistFlows, LogFlowTakesLogarithmsToTheBaseIntoBothCopies) {
  Edgelist list("E");
  list.idxin(std::vector<int>{1, 2, 0});
  list.df(std::vector<double>{1, 2, 8});
  // With the base left at its default, 8 becomes 3, so the logarithm is to base 2. Both copies are
  // overwritten, and the flows as loaded can't be read back from the source copy afterwards.
  list.logFlow();
  EXPECT_EQ(list.getdf(), (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(list.getdf_source(), (std::vector<double>{0, 1, 3}));
  list.base = std::exp(1.0);
  // The reload replaces the three earlier values, so the first flow is now e squared, whose
  // logarithm to base e is 2 up to rounding.
  list.reload_df(std::vector<double>{std::exp(2.0)});
  list.logFlow();
  EXPECT_DOUBLE_EQ(list.getdf()[0], 2.0);
}

// A negative flow is not refused as a zero is; it turns into NaN and stays in the list. NaN is
// unequal even to itself, hence isnan in place of an equality check.
TEST(EdgelistFlows, LogFlowStoresNotANumberForANegativeFlow) {
  Edgelist list("E");
  list.df(std::vector<double>{-4});
  list.logFlow();
  EXPECT_TRUE(std::isnan(list.getdf()[0]));
}

// One zero is enough for a refusal, and the message lists all the flows rather than just the zero.
TEST(EdgelistFlowsRefusals, LogFlowRefusesAZeroFlow) {
  Edgelist list("E");
  list.df(std::vector<double>{1, 0, 2.5});
  EXPECT_TRUE(refuses([&] { list.logFlow(); }, kStatusRefused,
                      " Can't take logarithm! Flow has zero values:\n"
                      "   - flowvalues = [1,0,2.5]\n"));
}

// Unequal ends store the range, set the mark and write the info text if there is none yet. Equal
// ends clear the mark but leave the stored range alone, so a range can be present while isLoaded
// says false.
TEST(EdgelistState, SetXrangeRecordsTheFirstTextAndIgnoresEqualEnds) {
  Edgelist list("E");
  list.setXrange({1, 1});
  EXPECT_EQ(list.getXrange(), (std::pair<double, double>{0, 0}));
  EXPECT_FALSE(list.isLoaded("xrange"));
  list.setXrange({0, 2.5});
  EXPECT_EQ(list.getXrange(), (std::pair<double, double>{0, 2.5}));
  EXPECT_EQ(list.info["xrange"], "xrange: [0,2.5]");
  EXPECT_TRUE(list.isLoaded("xrange"));
  list.setXrange({1, 3});
  EXPECT_EQ(list.getXrange(), (std::pair<double, double>{1, 3}));
  EXPECT_EQ(list.info["xrange"], "xrange: [0,2.5]") << "the first text stays";
  list.setXrange({5, 5});
  EXPECT_FALSE(list.isLoaded("xrange")) << "equal ends clear the mark";
  EXPECT_EQ(list.getXrange(), (std::pair<double, double>{1, 3}));
}

// NaN == NaN is false, so the pair passes as two different ends and is recorded. For the same
// reason the stored range can't be checked by comparing it with {NAN, NAN}.
TEST(EdgelistState, SetXrangeTakesNotANumberAsUnequal) {
  Edgelist list("E");
  list.setXrange({NAN, NAN});
  EXPECT_TRUE(list.isLoaded("xrange"));
  EXPECT_EQ(list.info["xrange"], "xrange: [nan,nan]");
}

TEST(EdgelistState, AddToInfoKeepsTheOldTextAndMarksTheKey) {
  Edgelist list("E");
  list.addToInfo("k", "first");
  list.addToInfo("k", "second");
  EXPECT_EQ(list.info["k"], "first");
  EXPECT_TRUE(list.isLoaded("k"));
}

// The query is not read-only: asking about a key inserts it as false. A key's presence in the map
// thus says nothing about whether it was loaded; its value does.
TEST(EdgelistState, IsLoadedOfAnUnknownKeyIsFalseAndAddsTheKey) {
  Edgelist list("E");
  EXPECT_FALSE(list.isLoaded("make"));
  EXPECT_EQ(list.loaded.count("make"), 1u);
}

// The checks report a problem by throwing a Refusal, so returning normally is the pass. One node
// without edges has three edge vectors of equal size 0, and 0->1 beside 1->0 is neither a loop nor
// an index out of range.
TEST(EdgelistChecks, EmptyEdgesAndOppositeEdgesPass) {
  Edgelist empty("E");
  empty.addNodes({"A"});
  empty.checkEdgelist();
  Edgelist opposite("E");
  opposite.addNodes({"A", "B"});
  opposite.idxin(std::vector<int>{0, 1});
  opposite.idxout(std::vector<int>{1, 0});
  opposite.df(std::vector<double>{1, 1});
  opposite.checkEdgelist();
  opposite.checkIdxs();
  SUCCEED();
}

TEST(EdgelistChecksRefusals, EmptyNameIsReportedOnStandardErrorFirst) {
  Edgelist list("");
  list.idxin(std::vector<int>{0});  // sizes differ and no nodes: name first
  EXPECT_TRUE(refuses([&] { list.checkEdgelist(); }, kStatusRefused,
                      "\n  Error! Edgelist name is undefined .... exiting\n\n"));
  // The comparison above covers status and text; where the message is meant to go is known from
  // the Refusal object itself, so it is caught here directly.
  try {
    list.checkName();
  } catch (const Refusal& r) {
    EXPECT_TRUE(r.toStandardError()) << "the one refusal meant for standard error";
  }
}

// Nodes are required even when there are no edges at all, and they are checked once the name has
// passed.
TEST(EdgelistChecksRefusals, MissingNodesAreRefused) {
  Edgelist list("E");
  EXPECT_TRUE(refuses([&] { list.checkEdgelist(); }, kStatusRefused,
                      "  Input error! Edgelist::checkNodes()  Nodes are not loaded.\n\n"));
}

TEST(EdgelistChecksRefusals, UnequalEdgeVectorsShowTheEdges) {
  Edgelist list("E");
  list.addNodes({"A", "B"});
  list.idxin(std::vector<int>{0, 1});
  list.idxout(std::vector<int>{1});
  list.df(std::vector<double>{1});
  EXPECT_TRUE(refuses([&] { list.checkEdgelist(); }, kStatusRefused,
                      "\nError! Wrong edge size. \n"
                      "  Showing edges: (E)\n"
                      "    idxin: {0,1} (size: 2)\n"
                      "   idxout: {1}\n"
                      "       df: {1}\n"));
}

// Edge 0 (1->0) is fine, and edges 1 and 2 are both loops. The check stops at the first by
// position, so 2 -> 2 is not mentioned.
TEST(EdgelistChecksRefusals, TheFirstLoopIsReportedTailToHead) {
  Edgelist list("E");
  list.addNodes({"A", "B", "C", "D"});
  list.idxin(std::vector<int>{0, 3, 2});
  list.idxout(std::vector<int>{1, 3, 2});
  list.df(std::vector<double>{1, 1, 1});
  EXPECT_TRUE(refuses([&] { list.checkEdgelist(); }, kStatusRefused,
                      "  Loops are not allowed.\n  3 -> 3\n"));
}

struct IdxCase {
  std::vector<int> heads;
  std::vector<int> tails;
  const char* message;
};

// In the first case the bad tail 3 sits at position 0, before the bad head at position 1, yet the
// head is reported: all heads are checked before any tail. With two nodes the valid indices are 0
// and 1. Read as unsigned, -1 becomes 2^64 - 1, so the upper bound alone also catches negative
// indices.
TEST(EdgelistChecksRefusals, IndexCheckReportsTheFirstHeadThenTheFirstTail) {
  const IdxCase cases[] = {
      // a head equal to Nnum, reported before the bad tail
      {{0, 2},
       {3, 0},
       " \nInput error. Index to big! Should be less then 2\n"
       "   idx_in = 2 at position 1.\n\n"},
      // heads fine: the first bad tail
      {{0, 1},
       {1, 5},
       " \nInput error. Index to big! Should be less then 2\n"
       "   idx_out = 5 at position 1.\n\n"},
      // a negative index read as unsigned 64-bit
      {{-1, 0},
       {0, 1},
       " \nInput error. Index to big! Should be less then 2\n"
       "   idx_in = 18446744073709551615 at position 0.\n\n"},
  };
  for (const IdxCase& c : cases) {
    // Each case needs a fresh list, because idxin and idxout append to what is already there.
    Edgelist list("E");
    list.addNodes({"A", "B"});
    list.idxin(c.heads);
    list.idxout(c.tails);
    EXPECT_TRUE(refuses([&] { list.checkIdxs(); }, kStatusRefused, c.message));
  }
}

TEST(EdgelistReport, ShowEdgelistWithoutNodesPrintsEmptyEdges) {
  Edgelist list("E");
  std::ostringstream out;
  list.showEdgelist(out, false, 10);
  EXPECT_EQ(out.str(), "  Showing edgelist: (E): \n    edges: {}\n\n");
}

// Showing the list changes it: edge 0, loaded as 1->0 with -2, is turned into 0->1 with 2 before
// printing and stays that way afterwards.
TEST(EdgelistReport, ShowEdgelistMakesFlowsPositiveBeforeShowingThem) {
  Edgelist list("F");
  list.addNodes({"A", "B", "C"});
  list.idxin(std::vector<int>{0, 1});
  list.idxout(std::vector<int>{1, 2});
  list.df(std::vector<double>{-2, 0.5});
  {
    std::ostringstream out;
    list.showEdgelist(out, false, 10);
    EXPECT_EQ(out.str(),
              "  Showing edgelist: (F): \n"
              "    names: {A,B,C} (size: 3)\n"
              "    idxin: {1,1} (size: 2)\n"
              "   idxout: {0,2}\n"
              "       df: {2,0.5}\n"
              "\n");
  }
  std::ostringstream out;
  // With true the flows come from the source copy, but the heads and tails are still the reversed
  // ones. The -2 therefore stands beside 0->1 although it was loaded for 1->0.
  list.showEdgelist(out, true, 10);
  EXPECT_EQ(out.str(),
            "  Showing edgelist: (F): \n"
            "    names: {A,B,C} (size: 3)\n"
            "    idxin: {1,1} (size: 2)\n"
            "   idxout: {0,2}\n"
            "       df: {-2,0.5}\n"
            "\n");
}

// Unlike showEdgelist, showEdges does not make the flows positive, so -1.25 keeps its sign and its
// edge keeps its direction. No nodes are needed either. Labels are padded on the left so that
// their colons line up.
TEST(EdgelistReport, ShowEdgesPadsLabelsToTheIndentAndKeepsDirections) {
  Edgelist list("F");
  list.idxin(std::vector<int>{0});
  list.idxout(std::vector<int>{1});
  list.df(std::vector<double>{-1.25});
  std::ostringstream out;
  list.showEdges(out, false, 15);
  EXPECT_EQ(out.str(),
            "     Showing edges: (F)\n"
            "        idxin: {0} (size: 1)\n"
            "       idxout: {1}\n"
            "           df: {-1.25}\n");
}

// The caller's precision carries through to the flow values: 1/3 prints as 0.333 here, where the
// stream's default of 6 would give 0.333333.
TEST(EdgelistReport, FlowValuesFollowTheStreamSettings) {
  Edgelist list("F");
  list.addNodes({"A", "B"});
  list.idxin(std::vector<int>{0});
  list.idxout(std::vector<int>{1});
  list.df(std::vector<double>{1.0 / 3});
  std::ostringstream out;
  out.precision(3);
  list.showEdges(out, false, 10);
  EXPECT_NE(out.str().find("       df: {0.333}\n"), std::string::npos) << out.str();
}

}  // namespace
