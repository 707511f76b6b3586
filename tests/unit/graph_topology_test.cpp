// Unit tests of flow loading, topology and connected components.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "graph/graph.h"
#include "test_util.h"

namespace {

using Lists = std::vector<std::list<int>>;

// Expects loaded edges, and the order matters: setTopology refuses a flow without them,
// setSpanningForest refuses one without topology, and basic cycles are closed along the tree edges
// of the forest.
void prepare(Flow& f) {
  f.setTopology();
  f.setSpanningForest();
  f.setBasicCycles();
  f.setConnectedComponents();
}

TEST(FlowLoading, FourListsBecomeNodesAndEdgesAndMarkEdgesLoaded) {
  Flow f("F");
  f.loadEdges({"A", "B", "C"}, {0, 0}, {1, 2}, {1.0, 2.0});
  EXPECT_EQ(f.getName(), "F");
  EXPECT_EQ(f.name, "F");
  EXPECT_EQ(f.getNnum(), 3u);
  EXPECT_EQ(f.getEnum(), 2u);
  EXPECT_EQ(f.getdf_source(), (std::vector<double>{1, 2}));
  EXPECT_TRUE(f.flowFlags["edges"]);
  // Loading alone already sets ncomp to 1. It becomes a real count of components only once the
  // forest has been grown.
  EXPECT_EQ(f.ncomp, 1);
}

// The receiving flow fills both its working flows and its source copy from the other's working
// flows, and keeps its own name.
TEST(FlowLoading, AnEdgelistLendsItsFlowsNotItsSourceCopy) {
  auto other = std::make_shared<Flow>("O");
  other->loadEdges({"A", "B"}, {0}, {1}, {1.0});
  // Changes the working flow only, so the two copies in the other list differ and the value 5
  // shows which one was read.
  other->getdf()[0] = 5;
  Flow f("F");
  f.loadEdges(std::shared_ptr<Edgelist>(other));
  EXPECT_EQ(f.getVnames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(f.getdf(), (std::vector<double>{5}));
  EXPECT_EQ(f.getdf_source(), (std::vector<double>{5}));
  EXPECT_EQ(f.getName(), "F");
}

// Index 3 is valid among four names, so the refusal comes from head and tail being equal and not
// from a range check.
TEST(FlowLoadingRefusals, ALoopStopsTheLoad) {
  Flow f("F");
  EXPECT_TRUE(refuses(
      [&] {
        f.loadEdges({"A", "B", "C", "D"}, {3}, {3}, {1.0});
      },
      kStatusRefused, "  Loops are not allowed.\n  3 -> 3\n"));
}

// The one-argument setters each append to a separate vector, so it takes all three to add the edge
// 0 -> 1 with flow 2. The edge count stays at 1 until reloadEdges recounts, and the source copy is
// then refilled from the working flows.
TEST(FlowLoading, ReloadRecountsAppendedHeadsAndClearsTheJoinMark) {
  Flow f("F");
  f.loadEdges({"A", "B"}, {0}, {1}, {1.0});
  f.idxin(1);
  f.idxout(0);
  f.df(2.0);
  f.flowFlags["join"] = true;
  EXPECT_EQ(f.getEnum(), 1u);
  f.reloadEdges();
  EXPECT_EQ(f.getEnum(), 2u);
  EXPECT_EQ(f.getdf_source(), (std::vector<double>{1, 2}));
  EXPECT_FALSE(f.flowFlags["join"]);
  EXPECT_TRUE(f.flowFlags["edges"]);
}

// Appending checks nothing, so the vectors may differ in length for a while. The mismatch of two
// heads against one tail and one flow is caught only at the reload.
TEST(FlowLoadingRefusals, ReloadAfterAppendingOnlyAHeadStopsOnTheSizes) {
  Flow f("F");
  f.loadEdges({"A", "B"}, {0}, {1}, {1.0});
  f.idxin(1);
  EXPECT_TRUE(refuses([&] { f.reloadEdges(); }, kStatusRefused,
                      "\nError! Wrong edge size. \n"
                      "  Showing edges: (F)\n"
                      "    idxin: {0,1} (size: 2)\n"
                      "   idxout: {1}\n"
                      "       df: {1}\n"));
}

//   B --1.0--> A <--2.0-- C
TEST(FlowTopology, BuildsNeighbourListsWithOneSpareEntryAndTheFlowBalance) {
  Flow f("F");
  f.loadEdges({"A", "B", "C"}, {0, 0}, {1, 2}, {1.0, 2.0});
  f.setTopology();
  // Three nodes give four lists, the last one empty. An out-list holds the heads of the edges
  // leaving a node, an in-list the tails of those entering it, and the third check has both
  // together.
  EXPECT_EQ(f.outNeighbors(), (Lists{{}, {0}, {0}, {}}));
  EXPECT_EQ(f.inNeighbors(), (Lists{{1, 2}, {}, {}, {}}));
  EXPECT_EQ(f.neighbors(), (Lists{{1, 2}, {0}, {0}, {}}));
  // The balance is inflow minus outflow: A receives 1 + 2 = 3, while B and C send 1 and 2. Over
  // all nodes the balances add up to zero.
  EXPECT_EQ(f.flowDiff, (std::map<int, double>{{0, 3.0}, {1, -1.0}, {2, -2.0}}));
  EXPECT_EQ(f.vertexIdx, (std::map<std::string, int>{{"A", 0}, {"B", 1}, {"C", 2}}));
  EXPECT_EQ(f.vertexName, (std::map<int, std::string>{{0, "A"}, {1, "B"}, {2, "C"}}));
  EXPECT_TRUE(f.flowFlags["topology"]);
}

// Neighbour lists keep one entry per edge, not per distinct neighbour. Code that walks them must
// expect the same node more than once.
TEST(FlowTopology, ParallelEdgesAreListedTwiceAndTheirFlowsAdd) {
  Flow f("F");
  f.loadEdges({"H", "T"}, {0, 0}, {1, 1}, {1.0, 2.0});
  f.setTopology();
  EXPECT_EQ(f.outNeighbors()[1], (std::list<int>{0, 0}));
  EXPECT_EQ(f.flowDiff[0], 3.0);
  EXPECT_EQ(f.flowDiff[1], -3.0);
}

//   0 <-- 1    2    (2 has no edge)
TEST(FlowComponents, ANodeWithoutEdgesHasNoBalanceNoComponentAndIsIsolated) {
  Flow f("F");
  f.loadEdges({"A", "B", "C"}, {0}, {1}, {1.0});
  prepare(f);
  // Balances exist only for nodes that some edge touches. Reading flowDiff[2] would insert a zero
  // entry, hence the count.
  EXPECT_EQ(f.flowDiff.count(2), 0u);
  EXPECT_EQ(f.ncomp, 1);
  EXPECT_EQ(f.components()[1], (std::set<int>{0, 1}));
  EXPECT_EQ(f.isolated(), (std::vector<int>{2}));
}

TEST(FlowTopologyRefusals, RefusesAFlowWithoutLoadedEdges) {
  Flow f("F");
  EXPECT_TRUE(refuses([&] { f.setTopology(); }, kStatusRefused,
                      "\n   Input Error! Edges are not loaded.\n"));
  Flow joined("J");
  // The join mark only adds the hint about reloading. What decides is the missing "edges" mark: a
  // joined flow that still has it passes setTopology.
  joined.flowFlags["join"] = true;
  EXPECT_TRUE(refuses([&] { joined.setTopology(); }, kStatusRefused,
                      "\n   Input Error! Edges are not loaded.\n"
                      "   May be you should reload edgelist after \"joinEdges()\".\n\n"));
}

//   component 1: 0 <-- 1     component 2: 2 <-- 3 <-- 4     isolated: 5
TEST(FlowComponents, ShowComponentsListsComponentsThenIsolatedNodes) {
  // The edges of the larger component are listed first, yet it becomes number 2, because trees are
  // grown from the last remaining edge, here 1 -> 0.
  Flow f("F");
  f.loadEdges({"a", "b", "c", "d", "e", "f"}, {2, 3, 0}, {3, 4, 1}, {1, 1, 1});
  prepare(f);
  ASSERT_EQ(f.ncomp, 2);
  const std::vector<int>& position = f.localIndex();
  // A node's local index is its rank within its own component, counted from 0 in ascending order:
  // node 4 is third in {2,3,4} and gets 2. The isolated node 5 gets -1. Only the first six
  // entries, one per node, are compared.
  EXPECT_EQ((std::vector<int>(position.begin(), position.begin() + 6)),
            (std::vector<int>{0, 1, 0, 1, 2, -1}));
  // One entry per component, keyed from 1; the isolated node adds none.
  EXPECT_EQ(f.inconsistencyIndex, (std::map<int, double>{{1, -1.0}, {2, -1.0}}));
  std::ostringstream out;
  f.showComponents(out);
  EXPECT_EQ(out.str(),
            "  Showing components:\n"
            "    1 -> {0,1}\n"
            "    2 -> {2,3,4}\n"
            "    isolated_vertices: {5}\n\n");
}

// Empty edge lists still count as loaded, so setTopology lets the flow pass. The forest then has
// no edge to start from, which leaves zero components and both nodes isolated.
TEST(FlowComponents, AFlowWithoutEdgesGrowsNoTreeAndIsolatesEveryNode) {
  Flow f("F");
  f.loadEdges({"A", "B"}, {}, {}, {});
  prepare(f);
  EXPECT_EQ(f.ncomp, 0);
  EXPECT_TRUE(f.trees().empty());
  EXPECT_TRUE(f.components().empty());
  EXPECT_EQ(f.isolated(), (std::vector<int>{0, 1}));
  std::ostringstream out;
  f.showComponents(out);
  EXPECT_EQ(out.str(), "  Showing components:\n    isolated_vertices: {0,1}\n\n");
}

// Heads and tails pair up by position, and the last field is the answer expected from isComplete.
struct CompleteCase {
  int nodes;
  std::vector<int> heads;
  std::vector<int> tails;
  const char* aggmethod;
  bool complete;
};

// For "sum" and "average", tree edges plus chords are compared with n(n-1)/2. Without aggregation
// that count proves nothing, as parallel edges can reach it while a pair of nodes stays
// unconnected: 0-1, 0-1, 0-2 are also three edges on three nodes.
TEST(FlowComponents, IsCompleteCountsEdgesOnlyForAggregatedFlows) {
  const CompleteCase cases[] = {
      // triangle: 2 tree edges + 1 chord = 3 = 3*2/2
      {3, {0, 0, 1}, {1, 2, 2}, "sum", true},
      {3, {0, 0, 1}, {1, 2, 2}, "average", true},
      // the same triangle, not aggregated
      {3, {0, 0, 1}, {1, 2, 2}, "undef", false},
      // 4 nodes, 3 tree edges + 2 chords = 5, not 6
      {4, {0, 0, 0, 1, 2}, {1, 2, 3, 2, 3}, "sum", false},
      // 4 nodes with all 6 pairs
      {4, {0, 0, 0, 1, 1, 2}, {1, 2, 3, 2, 3, 3}, "sum", true},
  };
  for (const CompleteCase& c : cases) {
    Flow f("F");
    std::vector<std::string> names;
    for (int i = 0; i < c.nodes; ++i) names.push_back(std::string(1, char('A' + i)));
    f.loadEdges(names, c.heads, c.tails, std::vector<double>(c.heads.size(), 1.0));
    // Only the method is set and aggregate() is never called. The cases already list each pair at
    // most once, so the counts are those of an aggregated flow.
    f.setAggmethod(c.aggmethod);
    prepare(f);
    ASSERT_EQ(f.ncomp, 1);
    EXPECT_EQ(f.isComplete(1), c.complete) << c.nodes << " " << c.aggmethod;
  }
}

// Adding a key again appends an entry instead of overwriting the old one, so the size of 3 counts
// entries and not the two distinct keys.
TEST(FlowAttributes, RepeatedKeysKeepEveryValueInInsertionOrder) {
  Flow f("F");
  f.addAttr("k", "1");
  f.addAttr("a", "x");
  f.addAttr("k", "2");
  const auto attr = f.getAttr();
  EXPECT_EQ(getKeyValues(attr, "k"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(attr.size(), 3u);
}

}  // namespace
