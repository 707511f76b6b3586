// Unit tests of normalisation, aggregation and joining of edge lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graph/graph.h"
#include "test_util.h"

namespace {

// Each position across the three vectors describes one edge, and heads come before tails: {0},
// {1}, {4} is a single edge 1 -> 0 with flow 4. The flow is returned as a shared_ptr because the
// join tests hand it on in that form.
std::shared_ptr<Flow> flowOf(const std::string& name, std::vector<std::string> nodes,
                             std::vector<int> heads, std::vector<int> tails,
                             std::vector<double> flows) {
  auto f = std::make_shared<Flow>(name);
  f->loadEdges(std::move(nodes), std::move(heads), std::move(tails), std::move(flows));
  return f;
}

// The factor is the target divided by the largest absolute flow. Here that flow is -4, so 2 / 4 =
// 0.5 turns 1, -4, 2 into 0.5, -2, 1. Signs survive, and the source copy is scaled together with
// the working flows.
TEST(Normalize, ScalesTheLargestAbsoluteFlowToTheTarget) {
  auto f = flowOf("F", {"A", "B", "C"}, {0, 1, 2}, {1, 2, 0}, {1, -4, 2});
  f->normalize(2);
  EXPECT_EQ(f->getdf(), (std::vector<double>{0.5, -2, 1}));
  EXPECT_EQ(f->getdf_source(), (std::vector<double>{0.5, -2, 1}));
  EXPECT_EQ(f->getFlownorm(), 2);
  EXPECT_EQ(f->info["flownorm"], "flow normalized to: 2");
  EXPECT_TRUE(f->isLoaded("flownorm"));
}

// With no flow above zero in size there is nothing to divide by, so the flows stay as they are
// while the target is still recorded. The stored norm alone therefore does not tell whether
// scaling took place; the mark does.
TEST(Normalize, AllZeroFlowsSetTheNormButStayUnmarked) {
  auto f = flowOf("F", {"A", "B"}, {0, 1}, {1, 0}, {0, 0});
  f->normalize(2);
  EXPECT_EQ(f->getFlownorm(), 2);
  EXPECT_EQ(f->getdf(), (std::vector<double>{0, 0}));
  EXPECT_FALSE(f->isLoaded("flownorm"));
  // count looks the key up without creating it, which info["flownorm"] would do.
  EXPECT_EQ(f->info.count("flownorm"), 0u);
}

TEST(Normalize, ATargetNotAboveZeroOnlyClearsTheMark) {
  for (double target : {0.0, -3.0}) {
    auto f = flowOf("F", {"A", "B"}, {0}, {1}, {4});
    // Set by hand so that the final check shows normalize clearing an existing mark, not merely
    // leaving one unset.
    f->loaded["flownorm"] = true;
    f->normalize(target);
    EXPECT_EQ(f->getFlownorm(), -1) << target;
    EXPECT_EQ(f->getdf(), (std::vector<double>{4})) << target;
    EXPECT_FALSE(f->isLoaded("flownorm")) << target;
  }
}

// The NaN stands first, where it could spoil a running maximum. The largest absolute value is
// still 0.5, so the factor is 1 / 0.5 = 2 and -0.5 becomes -1.
TEST(Normalize, NotANumberNeitherSetsTheLargestValueNorStopsTheScaling) {
  auto f = flowOf("F", {"A", "B", "C"}, {0, 1}, {1, 2}, {NAN, -0.5});
  f->normalize(1);
  // NaN is unequal to itself, so the flows are checked one by one instead of as a whole vector.
  EXPECT_TRUE(std::isnan(f->getdf()[0]));
  EXPECT_EQ(f->getdf()[1], -1);
}

// Edges 0->1 (3), 1->0 (1), 2->0 (2), 2->0 (4).
std::shared_ptr<Flow> aggregationExample(const char* method) {
  auto f = flowOf("F", {"A", "B", "C"}, {1, 0, 0, 0}, {0, 1, 2, 2}, {3, 1, 2, 4});
  // Any string is accepted here, even an unknown one; the method is checked only when aggregate()
  // runs.
  f->setAggmethod(method);
  return f;
}

// The expected flows list the merged edge of nodes 0 and 1 first, then that of nodes 0 and 2.
struct AggregateCase {
  const char* method;
  std::vector<double> flows;
};

// A merged edge has the smaller index as head and the larger as tail, and flows running the other
// way count as negative. For nodes 0 and 1 that gives 1 - 3 = -2, for nodes 0 and 2 it gives 2 + 4
// = 6. The averages divide both by two edges: -1 and 3.
TEST(Aggregate, MergesEachNodePairIntoOneEdgeFromTheLargerIndex) {
  const AggregateCase cases[] = {
      {"sum", {-2, 6}},      // opposite edges cancel, parallel ones add
      {"average", {-1, 3}},  // divided by the pair's edge count
  };
  for (const AggregateCase& c : cases) {
    // Aggregation rewrites the edges in place, so each method needs a fresh flow.
    auto f = aggregationExample(c.method);
    f->aggregate();
    EXPECT_EQ(f->getidxin(), (std::vector<int>{0, 0})) << c.method;
    EXPECT_EQ(f->getidxout(), (std::vector<int>{1, 2})) << c.method;
    EXPECT_EQ(f->getdf(), c.flows) << c.method;
    EXPECT_EQ(f->getdf_source(), c.flows) << c.method;
    EXPECT_EQ(f->getEnum(), 2u) << c.method;
  }
}

// No pair repeats in the input, so the first run only turns and sorts: 1 -> 3 with flow 1 becomes
// 3 -> 1 with -1, and the result is ordered by head, then by tail. The second run finds every edge
// already in that form.
TEST(Aggregate, RunningTwiceChangesNothing) {
  auto f = flowOf("F", {"A", "B", "C", "D"}, {3, 0, 2, 1, 0}, {1, 3, 0, 2, 1}, {1, 2, 3, 4, 5});
  f->setAggmethod("sum");
  f->aggregate();
  EXPECT_EQ(f->getidxin(), (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(f->getidxout(), (std::vector<int>{1, 2, 3, 2, 3}));
  EXPECT_EQ(f->getdf(), (std::vector<double>{5, -3, 2, 4, -1}));
  // These are copies, not references, so they keep the values from before the second run.
  const auto heads = f->getidxin();
  const auto tails = f->getidxout();
  const auto flows = f->getdf();
  f->aggregate();
  EXPECT_EQ(f->getidxin(), heads);
  EXPECT_EQ(f->getidxout(), tails);
  EXPECT_EQ(f->getdf(), flows);
}

// "undef" is a valid method that merges nothing: the opposite pair and the parallel pair both
// stay, in their given order.
TEST(Aggregate, UndefLeavesTheEdgesAlone) {
  auto f = aggregationExample("undef");
  f->aggregate();
  EXPECT_EQ(f->getidxin(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(f->getidxout(), (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(f->getdf(), (std::vector<double>{3, 1, 2, 4}));
  EXPECT_EQ(f->getEnum(), 4u);
}

TEST(AggregateRefusals, AnUnknownMethodIsRefusedWithTheList) {
  auto f = aggregationExample("median");
  EXPECT_TRUE(refuses([&] { f->aggregate(); }, kStatusRefused,
                      "\n  Input error (Edgelist::aggmethod_) = 'median'\n"
                      "  Aggregation method should be: [sum,average,undef]\n\n\n"));
}

TEST(Join, AppendsEdgesTakesNodesWhenMissingAndJoinsTheNames) {
  Flow target("T");
  auto other = flowOf("O", {"A", "B"}, {0}, {1}, {2.5});
  // The target has neither names nor edges yet, so it takes both from the other list.
  target.join(std::shared_ptr<Edgelist>(other));
  EXPECT_EQ(target.getVnames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(target.getNnum(), 2u);
  EXPECT_EQ(target.getEnum(), 1u);
  EXPECT_EQ(target.name, "T+O");
  // A plain Edgelist copied from the base part of a Flow is joined here; the copy still carries
  // the name "P" and owns its data after the temporary flow is gone.
  target.join(
      std::unique_ptr<Edgelist>(new Edgelist(*flowOf("P", {"X", "Y", "Z"}, {2}, {0}, {1}))));
  EXPECT_EQ(target.getVnames(), (std::vector<std::string>{"A", "B"}))
      << "names already present are kept";
  EXPECT_EQ(target.getidxin(), (std::vector<int>{0, 2}));
  EXPECT_EQ(target.getidxout(), (std::vector<int>{1, 0}));
  EXPECT_EQ(target.getdf_source(), (std::vector<double>{2.5, 1}));
  EXPECT_EQ(target.getEnum(), 2u);
  // The joined name is built afresh from the target's own name at each call, so the earlier "+O"
  // is replaced and not extended to "T+O+P".
  EXPECT_EQ(target.name, "T+P") << "a flow contributes its flowname";
}

TEST(JoinRefusals, AListWithoutNameIsRefused) {
  Edgelist list("");
  auto other = flowOf("O", {"A", "B"}, {0}, {1}, {1});
  EXPECT_TRUE(refuses([&] { list.join(std::shared_ptr<Edgelist>(other)); }, kStatusRefused,
                      "\n Edgelist has no name\n"));
}

// The first call only loads, so "F1" never enters the name and the join mark stays off. From the
// second call on, edges are appended in call order, and the name grows with each call, unlike with
// join().
TEST(JoinEdges, IntoAFlowWithoutEdgesLoadsTheOtherAndKeepsTheName) {
  Flow group("G");
  group.joinEdges(flowOf("F1", {"A", "B"}, {0}, {1}, {1}));
  EXPECT_EQ(group.getName(), "G");
  EXPECT_EQ(group.name, "G");
  EXPECT_EQ(group.getVnames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(group.getEnum(), 1u);
  EXPECT_TRUE(group.flowFlags["edges"]);
  EXPECT_FALSE(group.flowFlags["join"]);
  group.joinEdges(flowOf("F2", {"A", "B"}, {1}, {0}, {2}));
  group.joinEdges(flowOf("F3", {"A", "B"}, {0}, {1}, {3}));
  EXPECT_EQ(group.getName(), "G+F2+F3");
  EXPECT_EQ(group.name, "G+F2+F3");
  EXPECT_EQ(group.getidxin(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(group.getidxout(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(group.getdf_source(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(group.getEnum(), 3u);
  EXPECT_TRUE(group.flowFlags["join"]);
  EXPECT_TRUE(group.flowFlags["edges"]);
  group.setTopology();  // a joined flow still has its edges
  // Node 0 is the head of the edges with flows 1 and 3 and the tail of the one with flow 2, so its
  // balance is 1 - 2 + 3 = 2.
  EXPECT_EQ(group.flowDiff[0], 1 - 2 + 3);
  group.reloadEdges();
  EXPECT_FALSE(group.flowFlags["join"]);
}

// The same names in another order are refused too. Edges hold only indices, and index 0 means A in
// one flow and B in the other, so appended edges would connect the wrong nodes.
TEST(JoinEdgesRefusals, DifferentNodeNamesAreRefused) {
  auto group = flowOf("G", {"A", "B"}, {0}, {1}, {1});
  auto other = flowOf("H", {"B", "A"}, {0}, {1}, {1});
  EXPECT_TRUE(refuses([&] { group->joinEdges(other); }, kStatusRefused,
                      " Vertex names error!\n \nG: A,B\nH: B,A\n\n"));
}

}  // namespace
