// Unit tests of the cycle-space solver (Flow::solve with useLaplace false).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph.h"
#include "solver/solver.h"
#include "test_util.h"

namespace {

// Both solvers compute the same least-squares potentials; they differ only
// in rounding, which stays many orders of magnitude below this on flows of
// a few units over at most a few dozen nodes.
constexpr double kSameSolution = 1e-12;

// Solves quietly (isolated components print a line).
void solveQuietly(Flow& flow, bool useLaplace) {
  std::ostringstream quiet;
  flow.solve(useLaplace);
}

using Record = std::vector<std::pair<int, bool>>;

//     C
//    ^ ^
//  e0|  \e1        e0: A->C (chord), e1: B->C, e2: A->B; all flows 1.
//    |   \         The tree grows from A over e2, then e1; e0 closes it.
//    A--->B
//      e2
std::unique_ptr<Flow> triangle() {
  return preparedFlow(letters(3), {{2, 0, 1.0}, {2, 1, 1.0}, {1, 0, 1.0}});
}

TEST(CycleSpaceSolver, TriangleIsProjectedOntoTheConsistentFlow) {
  auto flow = triangle();
  ASSERT_EQ(flow->chords()[1], std::vector<int>({0}));
  ASSERT_EQ(flow->cycles()[0], Record({{0, true}, {1, false}, {2, false}}));
  // g = F(A->C) - F(B->C) - F(A->B) = -1; M = (3) for a cycle of three edges.
  EXPECT_DOUBLE_EQ(flow->flowGainAlongCycle(0, 0), -1.0);

  solveQuietly(*flow, false);

  // y = -g / 3 = 1/3: the chord gains a third, the tree edges lose one.
  EXPECT_TRUE(closeTo(flow->df_[0], 4.0 / 3.0));
  EXPECT_TRUE(closeTo(flow->df_[1], 2.0 / 3.0));
  EXPECT_TRUE(closeTo(flow->df_[2], 2.0 / 3.0));
  EXPECT_TRUE(closeTo(flow->flowGainAlongCycle(0, 0), 0.0));
  EXPECT_EQ(flow->df_source, std::vector<double>({1.0, 1.0, 1.0})) << "the flow as loaded is kept";

  auto& phi = flow->componentPotential[1];
  ASSERT_EQ(phi.size(), 3u);
  EXPECT_TRUE(closeTo(phi["A"], -2.0 / 3.0));
  EXPECT_TRUE(closeTo(phi["B"], 0.0));
  EXPECT_TRUE(closeTo(phi["C"], 2.0 / 3.0));
  EXPECT_TRUE(closeTo(flow->potential[0], -2.0 / 3.0)) << "solve collects potentials";
}

TEST(CycleSpaceSolver, ComponentKeepsTheUncomputedInconsistencyIndex) {
  auto flow = triangle();
  solveQuietly(*flow, false);
  EXPECT_EQ(flow->inconsistencyIndex[1], -1.0);

  auto laplace = triangle();
  solveQuietly(*laplace, true);
  EXPECT_NE(laplace->inconsistencyIndex[1], -1.0) << "the Laplace path does compute it";
}

TEST(CycleSpaceSolver, SolvedComponentGetsWeightsFromItsPotentials) {
  auto flow = triangle();
  solveQuietly(*flow, false);
  // base 2: weights 2^phi / sum, phi = -2/3, 0, 2/3.
  const double a = std::pow(2.0, -2.0 / 3.0), b = 1.0, c = std::pow(2.0, 2.0 / 3.0);
  EXPECT_TRUE(closeTo(flow->weight[0], a / (a + b + c)));
  EXPECT_TRUE(closeTo(flow->weight[2], c / (a + b + c)));
}

//   A --1--> B --2--> C <--0.5-- D     a tree: nothing to correct
TEST(CycleSpaceSolver, TreeReproducesEveryFlowAlongItsEdges) {
  auto flow = preparedFlow(letters(4), {{1, 0, 1.0}, {2, 1, 2.0}, {2, 3, 0.5}});
  ASSERT_TRUE(flow->chords()[1].empty());
  solveQuietly(*flow, false);

  EXPECT_EQ(flow->df_, std::vector<double>({1.0, 2.0, 0.5}));
  // Along the tree: A 0, B 1, C 3, D 2.5; mean 1.625.
  auto& phi = flow->componentPotential[1];
  EXPECT_TRUE(closeTo(phi["A"], -1.625));
  EXPECT_TRUE(closeTo(phi["B"], -0.625));
  EXPECT_TRUE(closeTo(phi["C"], 1.375));
  EXPECT_TRUE(closeTo(phi["D"], 0.875));
}

// psi = (0, 1, 3, -2) on A..D; every edge carries psi(head) - psi(tail).
TEST(CycleSpaceSolver, ConsistentFlowGivesBackItsPotentialsAndStaysUnchanged) {
  const std::vector<double> psi = {0, 1, 3, -2};
  const std::vector<std::pair<int, int>> pairs = {{1, 0}, {2, 1}, {2, 0}, {0, 3},
                                                  {3, 2}, {1, 3}, {1, 0}};
  std::vector<Arc> edges;
  for (auto [h, t] : pairs) edges.push_back({h, t, psi[h] - psi[t]});
  auto flow = preparedFlow(letters(4), edges);
  const std::vector<double> before = flow->df_;
  solveQuietly(*flow, false);

  for (std::size_t e = 0; e < before.size(); ++e) EXPECT_NEAR(flow->df_[e], before[e], 1e-14);
  const double mean = 0.5;
  auto& phi = flow->componentPotential[1];
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(phi[letters(4)[k]], psi[k] - mean, 1e-14);
}

//   A --> B      (triangle A, B, C with a chord)      D --> E   (a tree)
//    \    |
//     --> C
TEST(CycleSpaceSolver, SolvingChangesOnlyTheFlowsOfTheSolvedComponentsCycles) {
  auto flow = preparedFlow(letters(5), {{1, 0, 1.0}, {4, 3, 7.0}, {2, 1, 2.0}, {2, 0, 0.5}});
  ASSERT_EQ(flow->ncomp, 2);
  solveQuietly(*flow, false);
  EXPECT_EQ(flow->df_[1], 7.0) << "the edge of the tree component";
  double gain = 0;
  for (int comp = 1; comp <= flow->ncomp; ++comp)
    for (int chord : flow->chords()[comp]) gain += std::abs(flow->flowGainAlongCycle(chord, 0));
  EXPECT_NEAR(gain, 0.0, 1e-14);
}

// Random flows built from connected pieces over disjoint node ranges; the
// pieces' edges are shuffled together so that the forest grows in varied
// orders. Both solvers must agree on every potential.
struct RandomShape {
  const char* what;
  std::vector<int> pieceSizes;  // node count of each connected piece
  int extraEdges;               // per piece, on top of a spanning tree
  bool parallelOrOpposite;      // extra edges repeat existing node pairs
};

std::vector<Arc> randomFlow(const RandomShape& shape, std::mt19937& rng, int& nodes) {
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  std::vector<Arc> edges;
  int first = 0;
  for (int size : shape.pieceSizes) {
    std::vector<Arc> piece;
    for (int k = 1; k < size; ++k) {
      const int other = first + std::uniform_int_distribution<int>(0, k - 1)(rng);
      const int self = first + k;
      if (rng() % 2)
        piece.push_back({self, other, value(rng)});
      else
        piece.push_back({other, self, value(rng)});
    }
    for (int x = 0; x < shape.extraEdges && size > 1; ++x) {
      int h, t;
      if (shape.parallelOrOpposite) {
        const Arc& base = piece[rng() % piece.size()];
        h = base.head;
        t = base.tail;
        if (rng() % 2) std::swap(h, t);
      } else {
        std::uniform_int_distribution<int> node(first, first + size - 1);
        do {
          h = node(rng);
          t = node(rng);
        } while (h == t);
      }
      piece.push_back({h, t, value(rng)});
    }
    edges.insert(edges.end(), piece.begin(), piece.end());
    first += size;
  }
  std::shuffle(edges.begin(), edges.end(), rng);
  nodes = first + 1;  // one more node without edges: isolated, never solved
  return edges;
}

TEST(CycleSpaceSolver, PotentialsEqualThoseOfTheLaplacePathOnRandomFlows) {
  const RandomShape shapes[] = {
      {"trees only: no chord, nothing corrected", {6}, 0, false},
      {"triangle", {3}, 1, false},
      {"two nodes, parallel and opposite edges", {2}, 3, true},
      {"dense piece: many overlapping cycles", {7}, 12, false},
      {"parallel and opposite edges on a larger tree", {8}, 6, true},
      {"several components of mixed shape", {4, 2, 5, 3}, 3, false},
      {"several components with repeated pairs", {3, 6, 2}, 4, true},
  };
  for (const RandomShape& shape : shapes) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::mt19937 rng(seed);
      int n = 0;
      const std::vector<Arc> edges = randomFlow(shape, rng, n);
      auto cycle = preparedFlow(letters(n), edges);
      auto laplace = preparedFlow(letters(n), edges);
      solveQuietly(*cycle, false);
      solveQuietly(*laplace, true);

      ASSERT_EQ(cycle->ncomp, static_cast<int>(shape.pieceSizes.size())) << shape.what;
      ASSERT_EQ(cycle->componentPotential.size(), laplace->componentPotential.size());
      for (auto& [comp, expected] : laplace->componentPotential) {
        auto& actual = cycle->componentPotential[comp];
        ASSERT_EQ(actual.size(), expected.size()) << shape.what << ", seed " << seed;
        for (auto& [name, value] : expected)
          EXPECT_NEAR(actual[name], value, kSameSolution)
              << shape.what << ", seed " << seed << ", node " << name;
      }
    }
  }
}

}  // namespace
