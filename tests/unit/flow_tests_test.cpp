// Unit tests of the flow tests: COP, rank reversal, cycle gains, the cycle
// correction and the transitivity of basic cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "consistency/consistency.h"
#include "test_util.h"

namespace {

using Record = std::vector<std::pair<int, bool>>;

const char kCopHead[] = "# testing COP ---------------------------\n\n";
const char kCopTail[] = "\n# end of testing COP ---------------------------\n\n";
const char kRankHead[] = "# testing rank reversality ------------ \n";
const char kRankTail[] = "# end of testing rank reversality --------- \n\n";

// A flow given only by its edges, flows as loaded and node potentials.
std::unique_ptr<Flow> judgedFlow(const std::vector<Arc>& arcs,
                                 const std::map<int, double>& potential) {
  auto flow = std::make_unique<Flow>("F");
  for (const Arc& a : arcs) {
    flow->idxin_.push_back(a.head);
    flow->idxout_.push_back(a.tail);
    flow->df_source.push_back(a.flow);
  }
  flow->df_ = flow->df_source;
  flow->Enum = arcs.size();
  flow->potential = potential;
  return flow;
}

std::string copOf(Flow& flow) {
  std::ostringstream out;
  flow.testCOP(out);
  return out.str();
}

std::string rankOf(Flow& flow) {
  std::ostringstream out;
  flow.testRankReversal(out);
  return out.str();
}

// ---------------------------------------------------------------------------
// COP

//   A --1--> B   C --2--> D, potentials give the first edge the larger rise
TEST(FlowCop, ListsPairsWhosePotentialOrderOpposesTheirFlowOrder) {
  auto flow = judgedFlow({{1, 0, 1.0}, {3, 2, 2.0}}, {{0, 0}, {1, 3}, {2, 0}, {3, 1}});
  EXPECT_EQ(copOf(*flow), std::string(kCopHead) +
                              "  COP failed on the arc-pairs (i,j):\n"
                              "    (0,1); Xdiff = 2; Fdiff = -1\n" +
                              kCopTail);
}

TEST(FlowCop, ConsistentFlowAndFlowWithoutEdgesSatisfyCop) {
  auto consistent = judgedFlow({{1, 0, 1.0}, {2, 1, 2.0}, {2, 0, 3.0}}, {{0, 0}, {1, 1}, {2, 3}});
  auto empty = judgedFlow({}, {});
  const std::string satisfied = std::string(kCopHead) + "  COP is satisfied. \n" + kCopTail;
  EXPECT_EQ(copOf(*consistent), satisfied);
  EXPECT_EQ(copOf(*empty), satisfied);
}

TEST(FlowCop, EqualFlowsNeverFail) {
  auto flow = judgedFlow({{1, 0, 2.0}, {3, 2, 2.0}}, {{0, 0}, {1, 5}, {2, 0}, {3, -5}});
  EXPECT_EQ(copOf(*flow), std::string(kCopHead) + "  COP is satisfied. \n" + kCopTail);
}

// A random flow of E edges on six nodes whose flows and potentials come from
// a few values (ties, NaN and infinity among them), and the findings of
// judging every ordered pair of its edges, one report line each.
struct JudgedTrial {
  std::unique_ptr<Flow> flow;
  std::vector<std::string> lines;
};

JudgedTrial randomTrial(std::mt19937& rng, int E) {
  const double values[] = {0.0,
                           1.0,
                           2.0,
                           2.0,
                           -1.0,
                           0.5,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  std::uniform_int_distribution<int> pick(0, 7), node(0, 5);
  std::vector<Arc> arcs;
  for (int e = 0; e < E; ++e) arcs.push_back({node(rng), node(rng), values[pick(rng)]});
  std::map<int, double> potential;
  for (int k = 0; k < 6; ++k) potential[k] = values[pick(rng)] / 2;
  JudgedTrial trial{judgedFlow(arcs, potential), {}};
  for (int a = 0; a < E; ++a) {
    for (int b = 0; b < E; ++b) {
      const double W = (potential[arcs[a].head] - potential[arcs[a].tail]) -
                       (potential[arcs[b].head] - potential[arcs[b].tail]);
      const double F = arcs[a].flow - arcs[b].flow;
      if (W > 0 && F < 0) {
        std::ostringstream line;
        line << "    (" << a << "," << b << "); Xdiff = " << W << "; Fdiff = " << F << "\n";
        trial.lines.push_back(line.str());
      }
    }
  }
  return trial;
}

// The test skips edges that cannot fail; its findings must still be exactly
// those of judging every ordered pair, including ties, NaN and infinities.
TEST(FlowCop, FindingsEqualThoseOfJudgingEveryPair) {
  std::mt19937 rng(7);
  // The last trials have hundreds of edges: answers both small and large
  // against the edge count, and reports longer than the findings buffer.
  for (int trial = 0; trial < 204; ++trial) {
    const JudgedTrial t = randomTrial(rng, trial < 200 ? 1 + trial % 12 : 100 * (trial - 198));
    std::string body;
    for (const std::string& line : t.lines) body += line;
    body =
        body.empty() ? "  COP is satisfied. \n" : "  COP failed on the arc-pairs (i,j):\n" + body;
    EXPECT_EQ(copOf(*t.flow), kCopHead + body + kCopTail) << "trial " << trial;
  }
}

// Under a limit the test lists the first findings of the full list and the
// number of the others; the count must be exact, ties, NaN and infinities
// included.
TEST(FlowCop, LimitListsTheFirstFindingsAndCountsTheRest) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    const JudgedTrial t = randomTrial(rng, trial < 290 ? 1 + trial % 15 : 40 * (trial - 288));
    const std::uint64_t limit = trial % 3 == 0 ? 0 : static_cast<std::uint64_t>(trial % 7) * 3;
    std::string body;
    for (std::size_t i = 0; i < t.lines.size() && i < limit; ++i) body += t.lines[i];
    if (t.lines.size() > limit)
      body += "    ... and " + std::to_string(t.lines.size() - limit) +
              " more, not listed (--cop-limit)\n";
    body =
        body.empty() ? "  COP is satisfied. \n" : "  COP failed on the arc-pairs (i,j):\n" + body;
    std::ostringstream out;
    t.flow->testCOP(out, limit);
    EXPECT_EQ(out.str(), kCopHead + body + kCopTail) << "trial " << trial << " limit " << limit;
  }
}

// ---------------------------------------------------------------------------
// Rank reversal

//   e0: A -> B flow 0.5 but B below A; e1: B -> C flow 0; e2: A -> C with X = 0
TEST(FlowRankReversal, ReportsEdgesWhosePotentialsOpposeTheirFlow) {
  auto flow = judgedFlow({{1, 0, 0.5}, {2, 1, 0.0}, {2, 0, -2.0}, {0, 2, 1.0}},
                         {{0, 1}, {1, -0.25}, {2, 1}});
  EXPECT_EQ(rankOf(*flow), std::string(kRankHead) +
                               "  Rank reversal is present on arcs: {0}\n"
                               "  arc ->    Xdiff    Flow value \n"
                               "    0 ->    -1.25           0.5\n" +
                               kRankTail);
}

TEST(FlowRankReversal, NegativeFlowWithRisingPotentialIsReversedToo) {
  auto flow = judgedFlow({{1, 0, -3.0}}, {{0, 0}, {1, 2}});
  EXPECT_EQ(rankOf(*flow), std::string(kRankHead) +
                               "  Rank reversal is present on arcs: {0}\n"
                               "  arc ->    Xdiff    Flow value \n"
                               "    0 ->        2            -3\n" +
                               kRankTail);
}

TEST(FlowRankReversal, ConsistentFlowAndFlowWithoutEdgesShowNone) {
  auto consistent = judgedFlow({{1, 0, 1.0}, {2, 1, 2.0}}, {{0, 0}, {1, 1}, {2, 3}});
  auto empty = judgedFlow({}, {});
  const std::string none = std::string(kRankHead) + "  Rank reversal is not present.\n" + kRankTail;
  EXPECT_EQ(rankOf(*consistent), none);
  EXPECT_EQ(rankOf(*empty), none);
}

// ---------------------------------------------------------------------------
// Cycles
//
//        B
//   e0 /   \ e1          tree: e2 (A -> C), e1 (B -> C); chord e0 (A -> B)
//     A --e2-> C         whole cycle of e0: A -> B -> C <- A

std::unique_ptr<Flow> triangle(double f0, double f1, double f2) {
  return preparedFlow(3, {{1, 0, f0}, {2, 1, f1}, {2, 0, f2}});
}

TEST(FlowCycles, TriangleChordCarriesItsWholeCycle) {
  auto flow = triangle(1.0, 2.0, 2.5);
  ASSERT_EQ(flow->chords()[1], std::vector<int>{0});
  EXPECT_EQ(flow->cycles()[0], (Record{{0, true}, {1, true}, {2, false}}));
}

TEST(FlowCycles, GainIsTheSignedFlowAroundTheCycle) {
  auto flow = triangle(1.0, 2.0, 2.5);
  EXPECT_EQ(flow->flowGainAlongCycle(0, 0), 0.5);
  EXPECT_EQ(flow->flowGainAlongCycle(0, 0, false), 0.5);
  // without the flow each entry contributes delta alone
  EXPECT_EQ(flow->flowGainAlongCycle(0, 1.0, false), 3.0);
  // with the flow each entry contributes its signed value plus delta
  EXPECT_EQ(flow->flowGainAlongCycle(0, 1.0, true), 3.5);
}

// e1 is a tree edge and 7 no edge at all: neither has a cycle.
TEST(FlowCycles, AnEdgeWithoutCycleHasAnEmptyOneAndNoGain) {
  auto flow = triangle(1.0, 2.0, 2.5);
  for (int e : {1, 7}) {
    EXPECT_TRUE(flow->cycles()[e].empty()) << e;
    EXPECT_TRUE(flow->cycleNodes()[e].empty()) << e;
    EXPECT_EQ(flow->flowGainAlongCycle(e, 0), 0.0) << e;
  }
}

TEST(FlowCycles, GainListingPrintsEveryComponentsChordsInOrder) {
  // triangle plus a separate edge D -> E grown first as component 1
  auto flow = preparedFlow(5, {{1, 0, 1.0}, {2, 1, 2.0}, {2, 0, 2.5}, {4, 3, 1.0}});
  std::ostringstream out;
  flow->showFlowGainAlongBasicCycles(out);
  EXPECT_EQ(out.str(),
            "  Flow gain along basic cycles:\n"
            "  Comp. 1\n"
            "  Comp. 2\n"
            "    - chord: 0 Fgain: 0.5\n"
            "\n");
}

TEST(FlowCycles, CorrectionSpreadsTheGainOverTheCycle) {
  auto flow = triangle(1.0, 2.0, 2.5);
  std::ostringstream out;
  flow->makeCycleConsistent(out, 0);
  EXPECT_EQ(out.str(), "Making cycle (chord 0) consistent.\n");
  // t = -0.5 / 3 on forward edges, +0.5 / 3 on the backward one
  EXPECT_DOUBLE_EQ(flow->df_[0], 1.0 - 0.5 / 3);
  EXPECT_DOUBLE_EQ(flow->df_[1], 2.0 - 0.5 / 3);
  EXPECT_DOUBLE_EQ(flow->df_[2], 2.5 + 0.5 / 3);
  EXPECT_TRUE(closeTo(flow->flowGainAlongCycle(0, 0), 0.0));
  // the flows as loaded are not touched
  EXPECT_EQ(flow->df_source, (std::vector<double>{1.0, 2.0, 2.5}));
}

TEST(FlowCycles, CorrectionLeavesAConsistentCycleAlone) {
  auto flow = triangle(1.0, 2.0, 3.0);
  std::ostringstream out;
  flow->makeCycleConsistent(out, 0);
  EXPECT_EQ(flow->df_, (std::vector<double>{1.0, 2.0, 3.0}));
}

// ---------------------------------------------------------------------------
// Transitivity

TEST(FlowTransitivity, CycleVerdictFollowsItsDirectionPattern) {
  struct Case {
    Record cycle;
    bool transitive;
  };
  const Case cases[] = {
      {{}, false},                                              // empty
      {{{0, true}}, false},                                     // one direction only
      {{{0, true}, {1, true}, {2, true}}, false},               // a directed cycle
      {{{0, true}, {1, false}}, true},                          // rise, fall
      {{{0, true}, {1, true}, {2, false}}, true},               // forward path, backward path
      {{{0, false}, {1, true}, {2, false}}, true},              // leading backward run
      {{{0, true}, {1, false}, {2, true}}, true},               // rise, fall, rise
      {{{0, true}, {1, false}, {2, true}, {3, false}}, false},  // two falls
      {{{0, false}, {1, false}}, false},                        // backward only
  };
  Flow flow("F");
  for (const Case& c : cases)
    EXPECT_EQ(flow.isCycleTransitive(c.cycle), c.transitive) << ::testing::PrintToString(c.cycle);
}

const char kTransHead[] = "# testing flow transitivity --------------- \n";
const char kTransTail[] = "# end of testing flow transitivity ----------\n \n";

TEST(FlowTransitivity, TriangleWithOneForwardAndOneBackwardPathIsTransitive) {
  auto flow = triangle(1.0, 2.0, 2.5);
  std::ostringstream out;
  flow->testTransitivity(out);
  EXPECT_EQ(out.str(), std::string(kTransHead) + "OK!\n" + kTransTail);
}

//   A -> B -> C -> A
TEST(FlowTransitivity, DirectedCycleIsNotTransitive) {
  auto flow = preparedFlow(3, {{1, 0, 1.0}, {2, 1, 1.0}, {0, 2, 1.0}});
  std::ostringstream out;
  flow->testTransitivity(out);
  EXPECT_EQ(out.str(), std::string(kTransHead) + "  Flow is not transitive. \n" + kTransTail);
}

TEST(FlowTransitivity, RefusesAFlowThatWasNotPrepared) {
  Flow flow("F");
  EXPECT_TRUE(refuses([&] { flow.testTransitivity(ignored()); }, kStatusRefused,
                      "\n Run Flow::makeFlow() first. After you may test  transitivity.\n\n"));
}

// The listing turns the negative edge around (C -> B with 2) before the
// refusal; both are the refusal's text, nothing goes to standard output.
TEST(FlowTransitivity, RefusesANegativeFlowAfterListingTheEdges) {
  auto flow = triangle(1.0, -2.0, 2.5);
  std::ostringstream nothing;
  EXPECT_TRUE(refuses([&] { flow->testTransitivity(nothing); }, kStatusRefused,
                      "  Showing edgelist: (F): \n"
                      "    names: {A,B,C} (size: 3)\n"
                      "    idxin: {1,1,2} (size: 3)\n"
                      "   idxout: {0,2,0}\n"
                      "       df: {1,2,2.5}\n"
                      "\n"
                      "Flow MUST be >= 0.\n"));
  EXPECT_EQ(nothing.str(), "");
}

}  // namespace
