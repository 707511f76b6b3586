// Unit tests of the tree classes, the spanning forest, basic cycles and their
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <random>
#include <set>
#include <string>

#include "graph/descending_queue.h"
#include "graph/graph.h"
#include "test_util.h"

namespace {

using PairEdge = std::map<std::pair<int, int>, std::pair<int, bool>>;
using Record = std::vector<std::pair<int, bool>>;

std::vector<std::string> names(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("n" + std::to_string(i));
  return v;
}

void prepare(Flow& f) {
  f.setTopology();
  f.setSpanningForest();
  f.setBasicCycles();
  f.setConnectedComponents();
}

// The number of edges that have a basic cycle: the chords.
std::size_t recordCount(const Flow& f) {
  std::size_t count = 0;
  for (std::size_t e = 0; e < f.structure().edgeCount(); ++e)
    if (!f.cycles()[static_cast<long long>(e)].empty()) ++count;
  return count;
}

// Tree for n = 3 grown from 2:   0 <--e2-- 2 --e1--> 1
Tree exampleTree() {
  Tree t(3, 2);
  t.addEdge(2, 0, 2);
  t.nodes.insert(0);
  t.addEdge(1, 1, 2);
  t.nodes.insert(1);
  return t;
}

TEST(TreeClass, AddEdgeFillsListsMapsAndBothPairKeys) {
  const Tree t = exampleTree();
  EXPECT_EQ(t.root, 2);
  EXPECT_EQ(t.nodes, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(t.edges, (std::vector<int>{2, 1}));
  EXPECT_EQ(
      t.pairEdge,
      (PairEdge{
          {{0, 2}, {2, true}}, {{2, 0}, {2, false}}, {{1, 2}, {1, true}}, {{2, 1}, {1, false}}}));
  EXPECT_EQ(t.edgeHead, (std::map<int, int>{{1, 1}, {2, 0}}));
  EXPECT_EQ(t.edgeTail, (std::map<int, int>{{1, 2}, {2, 2}}));
  using Lists = std::vector<std::list<int>>;
  EXPECT_EQ(t.neighbors, (Lists{{2}, {2}, {0, 1}, {}}));
  EXPECT_EQ(t.outNeighbors, (Lists{{}, {}, {0, 1}, {}}));
  EXPECT_EQ(t.inNeighbors, (Lists{{2}, {2}, {}, {}}));
}

TEST(TreeClass, MakeXIntegratesEdgeValuesFromTheStartNode) {
  Tree t = exampleTree();
  std::map<int, double> x{{0, 0.0}};
  std::map<int, bool> visited;
  EXPECT_FALSE(t.makeX(0, {1, 2, 3, 4}, x, visited));
  EXPECT_EQ(x, (std::map<int, double>{{0, 0.0}, {2, -3.0}, {1, -1.0}}));
  EXPECT_EQ(visited, (std::map<int, bool>{{0, true}, {1, true}, {2, true}}));
}

// A path of 20,000 nodes, 0 <- 1 <- 2 <- ..., integrated from node 0: deep
// enough to break a walk whose depth follows the call stack.
TEST(TreeClass, MakeXHoldsOnEveryEdgeOfAVeryDeepTree) {
  const int n = 20000;
  Tree t(n, 0);
  std::vector<double> X;
  for (int e = 0; e + 1 < n; ++e) {
    t.addEdge(e, e, e + 1);
    t.nodes.insert(e + 1);
    X.push_back(0.5 + e % 3);
  }
  std::map<int, double> x{{0, 0.0}};
  std::map<int, bool> visited;
  t.makeX(0, X, x, visited);
  ASSERT_EQ(x.size(), static_cast<std::size_t>(n));
  for (int e = 0; e + 1 < n; ++e) ASSERT_DOUBLE_EQ(x[e] - x[e + 1], X[e]) << e;
}

// Five nodes, tail -> head:
//   e0: 1 -> 0   e1: 2 -> 1   e2: 2 -> 0   e3: 4 -> 3
//
//        2            4
//      /   \          |
//    e2     e1        e3
//    v       v        v
//    0 <-e0-- 1       3
Flow fiveNodes() {
  Flow f("F");
  f.loadEdges(names(5), {0, 1, 0, 3}, {1, 2, 2, 4}, {1, 2, 3, 4});
  return f;
}

TEST(SpanningForest, GrowsTreesFromTheTailOfTheLastRemainingEdge) {
  Flow f = fiveNodes();
  prepare(f);
  ASSERT_EQ(f.ncomp, 2);
  const Tree& t1 = *f.trees().at(1);
  EXPECT_EQ(t1.root, 4);
  EXPECT_EQ(t1.nodes, (std::set<int>{3, 4}));
  EXPECT_EQ(t1.edges, (std::vector<int>{3}));
  EXPECT_TRUE(f.chords()[1].empty());
  const Tree& t2 = *f.trees().at(2);
  EXPECT_EQ(t2.root, 2);
  EXPECT_EQ(t2.nodes, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(t2.edges, (std::vector<int>{2, 1}));
  EXPECT_EQ(
      t2.pairEdge,
      (PairEdge{
          {{0, 2}, {2, true}}, {{2, 0}, {2, false}}, {{1, 2}, {1, true}}, {{2, 1}, {1, false}}}));
  EXPECT_EQ(f.chords()[2], (std::vector<int>{0}));
  EXPECT_EQ(f.chordComponent(), (std::vector<int>{2, 0, 0, 0}));
  EXPECT_EQ(f.components()[1], (std::set<int>{3, 4}));
  EXPECT_EQ(f.components()[2], (std::set<int>{0, 1, 2}));
}

TEST(SpanningForest, SetSpanningTreeRemovesWhatItTakesAndSaysWhetherEdgesRemain) {
  Flow f = fiveNodes();
  std::vector<int> remaining{0, 1, 2, 3};
  EXPECT_TRUE(f.setSpanningTree(1, remaining));
  EXPECT_EQ(remaining, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(f.setSpanningTree(2, remaining));
  EXPECT_TRUE(remaining.empty());
  EXPECT_EQ(f.chords()[2], (std::vector<int>{0}));
}

// The forest grown at once equals the one the passes over the remaining
// edges grow tree by tree: the same roots, tree edges and chords in the same
// order, on multigraphs with parallel edges, loops, several components and
// edges listed in any order (a shuffled chain needs many passes); the last
// rounds have thousands of edges, more than one word of queued edges.
TEST(SpanningForest, GrownAtOnceAsThePassesGrowIt) {
  std::mt19937 rng(11);
  for (int round = 0; round < 306; ++round) {
    const int scale = round < 300 ? 1 : 100;
    const int nodes = 2 + static_cast<int>(rng() % (30 * scale));
    const int edges = 1 + static_cast<int>(rng() % (60 * scale));
    std::vector<int> heads, tails;
    const bool chain = round % 3 == 0;
    for (int e = 0; e < edges; ++e) {
      const int a = chain ? e % (nodes - 1) : static_cast<int>(rng() % nodes);
      const int b = chain ? a + 1 : static_cast<int>(rng() % nodes);
      heads.push_back(rng() % 2 ? a : b);
      tails.push_back(heads.back() == a ? b : a);
    }
    if (chain) {
      std::vector<std::size_t> order(heads.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), rng);
      std::vector<int> h, t;
      for (std::size_t i : order) h.push_back(heads[i]), t.push_back(tails[i]);
      heads = h, tails = t;
    }
    FlowStructure atOnce, byPasses;
    atOnce.capture(heads, tails, heads.size(), static_cast<std::size_t>(nodes));
    byPasses.capture(heads, tails, heads.size(), static_cast<std::size_t>(nodes));
    const int trees = atOnce.growForest();
    std::vector<int> remaining(heads.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = static_cast<int>(i);
    int k = 0;
    while (byPasses.growTree(++k, remaining)) {
    }
    ASSERT_EQ(trees, k) << round;
    for (int tree = 1; tree <= k; ++tree) {
      EXPECT_EQ(atOnce.root(tree), byPasses.root(tree)) << round;
      EXPECT_EQ(std::vector<int>(atOnce.treeEdges()[tree]),
                std::vector<int>(byPasses.treeEdges()[tree]))
          << round << " tree " << tree;
      EXPECT_EQ(std::vector<int>(atOnce.chords()[tree]), std::vector<int>(byPasses.chords()[tree]))
          << round << " tree " << tree;
    }
  }
}

// The queue of a pass hands out its members from the largest down, across
// word and summary boundaries, whatever the order they came in.
TEST(DescendingQueueTest, HandsOutTheLargestMemberFirst) {
  std::mt19937 rng(5);
  for (const std::size_t size : {1, 63, 64, 65, 4096, 4097, 300000}) {
    DescendingQueue queue(size);
    std::set<std::size_t> members;
    EXPECT_TRUE(queue.empty());
    for (int step = 0; step < 5000; ++step) {
      if (rng() % 3 != 0 || members.empty()) {
        const std::size_t i = rng() % size;
        queue.insert(i);
        members.insert(i);
      } else {
        ASSERT_EQ(queue.popLargest(), *members.rbegin()) << size;
        members.erase(std::prev(members.end()));
      }
      ASSERT_EQ(queue.empty(), members.empty()) << size;
    }
    while (!members.empty()) {
      ASSERT_EQ(queue.popLargest(), *members.rbegin()) << size;
      members.erase(std::prev(members.end()));
    }
    EXPECT_TRUE(queue.empty()) << size;
  }
}

// Chord e0 closes the cycle 1 -e0-> 0 <-e2- 2 -e1-> 1.
TEST(BasicCycles, TheChordOfTheFiveNodeForestGetsItsWholeCycle) {
  Flow f = fiveNodes();
  prepare(f);
  EXPECT_EQ(f.cycleNodes()[0], (std::vector<int>{1, 0, 2, 1}));
  EXPECT_EQ(f.cycles()[0], (Record{{0, true}, {2, false}, {1, true}}));
  EXPECT_EQ(recordCount(f), 1u);
}

TEST(SpanningForestReport, ShowsEveryTreeWithChordsNodesAndEdges) {
  Flow f = fiveNodes();
  prepare(f);
  std::ostringstream out;
  f.showSpanningForest(out);
  EXPECT_EQ(out.str(),
            "# showing spanning forest: ---------------\n"
            "  Component: 1 (Spanning tree)\n"
            "    chords: []\n"
            "    Nodes:  {3,4}\n"
            "    Edges:  tail --(edge)--> head\n"
            "      4 --(3)--> 3\n"
            "  Component: 2 (Spanning tree)\n"
            "    chords: [0]\n"
            "    Nodes:  {0,1,2}\n"
            "    Edges:  tail --(edge)--> head\n"
            "      2 --(2)--> 0\n"
            "      2 --(1)--> 1\n"
            "# end of spanning forest -----------------\n");
}

TEST(BasicCyclesReport, ShowCyclesPrintsNodesAndTheWholeCycle) {
  Flow f = fiveNodes();
  prepare(f);
  EXPECT_EQ(f.cycle2string(0), "1(0)0(-2)2(1)1");
  std::ostringstream out;
  f.showCycles(out);
  EXPECT_EQ(out.str(),
            "# showing cycles: (chord -> cycle) --------\n"
            "(chord -> cycle ... node(edge)node )\n"
            "   0 -> [1,0,2,1] ... 1(0)0(-2)2(1)1\n"
            "# end showing cycles ----------------------\n\n");
}

//   e2: 0 -> 1 (root 0), e1: 2 -> 3 (reached only in pass 2), e0: 1 -> 2
TEST(SpanningForest, PicksUpAnEdgeInALaterPass) {
  Flow f("F");
  f.loadEdges(names(4), {2, 3, 1}, {1, 2, 0}, {1, 1, 1});
  prepare(f);
  EXPECT_EQ(f.ncomp, 1);
  EXPECT_EQ(f.trees().at(1)->edges, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(f.trees().at(1)->nodes, (std::set<int>{0, 1, 2, 3}));
  EXPECT_TRUE(f.chords()[1].empty()) << "a tree has no chords";
  EXPECT_EQ(recordCount(f), 0u);
}

//   e4: 1 -> 0 (root 1, tree edge), e3: 0 -> 1 (chord in pass 1),
//   e2: 2 -> 3 and e1: 3 -> 2 (wait for pass 2), e0: 1 -> 2 (brings 2).
// Pass 2 meets e2 first (tree edge, brings 3), then e1 (chord).
TEST(SpanningForest, ChordsOfLaterPassesFollowThoseOfEarlierOnes) {
  Flow f("F");
  f.loadEdges(names(4), {2, 2, 3, 1, 0}, {1, 3, 2, 0, 1}, {1, 1, 1, 1, 1});
  prepare(f);
  EXPECT_EQ(f.ncomp, 1);
  EXPECT_EQ(f.trees().at(1)->edges, (std::vector<int>{4, 0, 2}));
  EXPECT_EQ(f.chords()[1], (std::vector<int>{3, 1}));
  EXPECT_EQ(f.chordComponent(), (std::vector<int>{0, 1, 0, 1, 0}));
}

//   e0: 0 -> 1 and e1: 0 -> 1 (parallel)
TEST(BasicCycles, OfParallelEdgesTheLaterIsTreeEdgeAndTheCycleUsesBoth) {
  Flow f("F");
  f.loadEdges(names(2), {1, 1}, {0, 0}, {1, 2});
  prepare(f);
  EXPECT_EQ(f.trees().at(1)->edges, (std::vector<int>{1}));
  EXPECT_EQ(f.chords()[1], (std::vector<int>{0}));
  EXPECT_EQ(f.cycleNodes()[0], (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(f.cycles()[0], (Record{{0, true}, {1, false}}));
}

//   e0: 0 -> 1 and e1: 1 -> 0 (opposite)
TEST(BasicCycles, OppositeEdgesFormACycleRunningBothForward) {
  Flow f("F");
  f.loadEdges(names(2), {1, 0}, {0, 1}, {1, 2});
  prepare(f);
  EXPECT_EQ(f.trees().at(1)->edges, (std::vector<int>{1}));
  EXPECT_EQ(f.cycleNodes()[0], (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(f.cycles()[0], (Record{{0, true}, {1, true}}));
  EXPECT_EQ(f.cycle2string(0), "0(0)1(1)0");
}

//   A=0, B=1, C=2;  chord e0: A -> C;  tree edges e1: A -> B, e2: B -> C
TEST(BasicCycles, TriangleChordRunsBackAlongTheTreeAgainstItsEdges) {
  Flow f("F");
  f.loadEdges({"A", "B", "C"}, {2, 1, 2}, {0, 0, 1}, {1, 1, 1});
  prepare(f);
  EXPECT_EQ(f.chords()[1], (std::vector<int>{0}));
  EXPECT_EQ(f.cycleNodes()[0], (std::vector<int>{0, 2, 1, 0}));
  EXPECT_EQ(f.cycles()[0], (Record{{0, true}, {2, false}, {1, false}}));
  EXPECT_EQ(f.cycle2string(0), "0(0)2(-2)1(-1)0");
}

// Checks that every record is a closed walk: it starts and ends at the
// chord's tail, runs the chord forward first, then only tree edges, each in
// its stated direction, and visits no node twice.
void expectWholeCycles(Flow& f) {
  for (int k = 1; k <= f.ncomp; ++k) {
    const Tree& tree = *f.trees().at(k);
    for (int c : f.chords()[k]) {
      const Span<int> s = f.cycleNodes()[c];
      const Span<std::pair<int, bool>> r = f.cycles()[c];
      ASSERT_EQ(s.size(), r.size() + 1) << c;
      ASSERT_EQ(r[0], (std::pair<int, bool>{c, true}));
      EXPECT_EQ(s.front(), f.tail(c));
      EXPECT_EQ(s.back(), f.tail(c));
      EXPECT_EQ(std::set<int>(s.begin(), s.end() - 1).size(), s.size() - 1) << c;
      for (std::size_t i = 0; i < r.size(); ++i) {
        const auto [e, forward] = r[i];
        if (i > 0) {
          EXPECT_EQ(tree.edgeHead.count(e), 1u) << c;
          // the step s[i] -> s[i + 1] is the pair the tree keeps for it
          EXPECT_EQ(tree.pairEdge.at({s[i + 1], s[i]}), r[i]) << c;
        }
        EXPECT_EQ(forward ? f.tail(e) : f.head(e), s[i]) << c;
        EXPECT_EQ(forward ? f.head(e) : f.tail(e), s[i + 1]) << c;
      }
    }
  }
}

// Complete graph on 40 nodes in matrix order (head j, tail k for j < k in
// row-major order, with a few reversed), plus a separate 12-node ring.
TEST(BasicCycles, EveryChordOfDenseAndSparseGraphsGetsAClosedTreeCycle) {
  std::vector<int> heads;
  std::vector<int> tails;
  for (int j = 0; j < 40; ++j)
    for (int k = 0; k < 40; ++k)
      if (j != k && (j < k) == ((j + k) % 7 != 0)) {
        heads.push_back(j);
        tails.push_back(k);
      }
  for (int i = 0; i < 12; ++i) {
    heads.push_back(40 + i);
    tails.push_back(40 + (i + 1) % 12);
  }
  Flow f("F");
  f.loadEdges(names(52), heads, tails, std::vector<double>(heads.size(), 1.0));
  prepare(f);
  ASSERT_EQ(f.ncomp, 2);
  std::size_t chordCount = 0;
  for (int k = 1; k <= f.ncomp; ++k) chordCount += f.chords()[k].size();
  EXPECT_EQ(chordCount, heads.size() - 39 - 11);
  EXPECT_EQ(recordCount(f), chordCount);
  expectWholeCycles(f);
}

TEST(SpanningForest, STneighborsAreTheUndirectedAdjacencyOfTheGivenEdges) {
  Flow f = fiveNodes();
  const auto adjacency = f.getSTneighbors({0, 2});
  EXPECT_EQ(adjacency, (std::map<int, std::set<int>>{{0, {1, 2}}, {1, {0}}, {2, {0}}}));
}

TEST(SpanningForestRefusals, RefusesAFlowWithoutTopology) {
  Flow f = fiveNodes();
  EXPECT_TRUE(refuses([&] { f.setSpanningForest(); }, kStatusRefused,
                      "\n    Input Error! Flow topology is missing ...\n\n"));
}

}  // namespace
