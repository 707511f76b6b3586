// Unit tests of the Laplace solver, the weights, the inconsistency index, the
// potential and weight reports, the matrix-to-flow conversion and the
// potential method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "methods/methods.h"
#include "solver/solver.h"
#include "test_util.h"

namespace {

// Potentials of flows of a few units over a handful of nodes come out of the
// LDLT solve with errors of a few ulps; 1e-12 leaves ample room for that and
// still catches any wrong sign, factor or pairing.
constexpr double kTight = 1e-12;

std::unique_ptr<Flow> solvedFlow(const std::vector<std::string>& names,
                                 const std::vector<Arc>& arcs,
                                 const std::string& aggmethod = "undef") {
  auto flow = preparedFlow(names, arcs, aggmethod);
  std::ostringstream quiet;
  flow->solve(true);
  return flow;
}

// A comparison matrix built in memory; NaN marks a missing entry.
Rmatrix matrixOf(const std::vector<std::vector<double>>& rows) {
  Rmatrix m("in-memory", ';');
  m.tabname = "T";
  m.nrows = m.ncols = static_cast<int>(rows.size());
  m.subjects = m.variables = letters(m.nrows);
  m.data = m.origdata = rows;
  m.setMatrix(false);
  return m;
}

const double kNaN = std::nan("");

// ---------------------------------------------------------------------------
// Laplace system

//   A --F--> B
TEST(LaplaceSolver, TwoNodesSplitTheFlowSymmetrically) {
  const double F = 1.7;
  auto flow = solvedFlow(letters(2), {{1, 0, F}});
  Eigen::MatrixXd L(2, 2);
  L << 1, -1, -1, 1;
  EXPECT_EQ(flow->laplaceMatrix, L);
  EXPECT_EQ(flow->flowDiffEigen(0), -F);
  EXPECT_EQ(flow->flowDiffEigen(1), F);
  EXPECT_NEAR(flow->potential[0], -F / 2, kTight);
  EXPECT_NEAR(flow->potential[1], F / 2, kTight);
  EXPECT_NEAR(flow->componentPotential[1]["B"] - flow->componentPotential[1]["A"], F, kTight);
  EXPECT_EQ(flow->inconsistencyIndex[1], 0.0);
}

//   A ==F1,F2==> B   (two parallel edges, no aggregation)
TEST(LaplaceSolver, ParallelEdgesCountTwiceAndAverageTheirFlows) {
  auto flow = solvedFlow(letters(2), {{1, 0, 1.0}, {1, 0, 2.0}});
  Eigen::MatrixXd L(2, 2);
  L << 2, -2, -2, 2;
  EXPECT_EQ(flow->laplaceMatrix, L);
  EXPECT_NEAR(flow->potential[1] - flow->potential[0], 1.5, kTight);
}

//   A -> B -> C -> D, A -> C, B -> D, A -> D with psi = (0, 1, 3, 7)
TEST(LaplaceSolver, ConsistentFlowGivesBackItsPotentialMinusTheMean) {
  const std::vector<double> psi{0, 1, 3, 7};
  std::vector<Arc> arcs;
  for (int t = 0; t < 4; ++t)
    for (int h = t + 1; h < 4; ++h) arcs.push_back({h, t, psi[h] - psi[t]});
  auto flow = solvedFlow(letters(4), arcs);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(flow->potential[k], psi[k] - 2.75, kTight);
  EXPECT_EQ(flow->inconsistencyIndex[1], 0.0);
}

// K4 with one edge per pair after aggregation: solved in closed form
TEST(LaplaceSolver, ClosedFormOfACompleteComponentEqualsTheLaplaceSolution) {
  const std::vector<Arc> arcs{{1, 0, 0.3}, {2, 1, 1.1}, {2, 0, 0.9},
                              {3, 0, 2.0}, {3, 1, 0.4}, {3, 2, 0.7}};
  auto closed = preparedFlow(letters(4), arcs, "sum");
  ASSERT_TRUE(closed->isComplete(1));
  auto laplace = preparedFlow(letters(4), arcs, "sum");
  closed->solve(true);
  laplace->solve_laplace(1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(closed->potential[k], closed->flowDiff[k] / 4.0, 0.0);
    EXPECT_NEAR(closed->potential[k], laplace->potential[k], kTight);
  }
  EXPECT_EQ(closed->inconsistencyIndex[1], laplace->inconsistencyIndex[1]);
}

// A -> B and the loop A -> A, appended one value at a time (loading refuses
// loops; the scalar appends leave Enum to the caller).
TEST(LaplaceSolver, EdgeWhoseHeadIsItsTailChangesNothing) {
  auto flow = loadedFlow(letters(2), {{1, 0, 1.0}});
  flow->idxin(0);
  flow->idxout(0);
  flow->df(2.0);
  flow->Enum = 2;
  flow->setTopology();
  flow->setSpanningForest();
  flow->setConnectedComponents();
  ASSERT_EQ(flow->components()[1], (std::vector<int>{0, 1}));
  flow->makeLaplaceMatrix(1);
  Eigen::MatrixXd L(2, 2);
  L << 1, -1, -1, 1;
  EXPECT_EQ(flow->laplaceMatrix, L);
}

// A -> B and D -> C, and a loop on H appended last: the forest grows from
// H first, so H alone is component 1; the two pairs are complete after
// "sum" and take the closed form.
TEST(LaplaceSolver, OneNodeComponentIsReportedAndGetsNoPotential) {
  auto flow = loadedFlow(letters(8), {{1, 0, 1.0}, {2, 3, 2.0}}, "sum");
  flow->idxin(7);
  flow->idxout(7);
  flow->df(5.0);
  flow->Enum = 3;
  flow->setTopology();
  flow->setSpanningForest();
  flow->setConnectedComponents();
  ASSERT_EQ(flow->ncomp, 3);
  ASSERT_EQ(flow->components()[1], std::vector<int>{7});
  flow->solve(true);
  EXPECT_EQ(flow->isolatedComponents, (std::vector<std::pair<int, int>>{{1, 7}}));
  EXPECT_EQ(flow->potential.count(7), 0u);
  EXPECT_EQ(flow->componentPotential.count(1), 0u);
  EXPECT_EQ(flow->inconsistencyIndex[1], -1.0);
  EXPECT_EQ(flow->weight.count(7), 0u);
  EXPECT_EQ(flow->potential[1] - flow->potential[0], 1.0);
  EXPECT_EQ(flow->potential[2] - flow->potential[3], 2.0);
}

TEST(LaplaceSolver, SolveWithoutTopologyStops) {
  Flow flow("F");
  EXPECT_TRUE(refuses([&] { flow.solve(true); }, kStatusRefused, "No topology ... \n"));
}

TEST(LaplaceSolver, FlowWithoutEdgesStopsWithLoadError) {
  auto flow = loadedFlow(letters(3), {});
  EXPECT_TRUE(refuses([&] { flow->makeFlow(); }, kStatusRefused, "  Load error "));
}

TEST(LaplaceSolver, FlowWithoutNameStopsInTestInput) {
  auto flow = preparedFlow(letters(2), {{1, 0, 1.0}});
  flow->flowname = "";
  EXPECT_TRUE(refuses([&] { flow->testInput(); }, kStatusRefused,
                      "\nInput error!  name is nor settled.\n\n"));
}

TEST(LaplaceSolver, PreparationMarksTheFlowMade) {
  auto flow = preparedFlow(letters(2), {{1, 0, 1.0}});
  EXPECT_TRUE(flow->loaded["make"]);
  EXPECT_TRUE(flow->flowFlags["topology"]);
}

// ---------------------------------------------------------------------------
// Weights

TEST(PotentialWeights, BaseTwoTurnsHalfPotentialsIntoTwoThirdsAndOneThird) {
  Flow flow("F");
  flow.base = 2;
  flow.vertexIdx = {{"A", 0}, {"B", 1}};
  flow.componentPotential[1] = {{"A", 0.5}, {"B", -0.5}};
  flow.makeWeight();
  EXPECT_NEAR(flow.componentWeight[1]["A"], 2.0 / 3.0, kTight);
  EXPECT_NEAR(flow.componentWeight[1]["B"], 1.0 / 3.0, kTight);
  EXPECT_NEAR(flow.weight[0], 2.0 / 3.0, kTight);
  EXPECT_NEAR(flow.weight[1], 1.0 / 3.0, kTight);
}

TEST(PotentialWeights, ZeroPotentialsGiveEqualWeights) {
  Flow flow("F");
  flow.vertexIdx = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}};
  flow.componentPotential[1] = {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}};
  flow.makeWeight();
  for (const auto& [name, w] : flow.componentWeight[1]) EXPECT_EQ(w, 0.25) << name;
}

//   A -> B     C -> D -> E   (two components)
TEST(PotentialWeights, EveryComponentSumsToOneOnItsOwn) {
  auto flow = preparedFlow(letters(5), {{1, 0, 0.4}, {3, 2, 1.0}, {4, 3, 0.5}});
  flow->base = 2.718281828459045;
  {
    std::ostringstream quiet;
    flow->solve(true);
  }
  ASSERT_EQ(flow->componentWeight.size(), 2u);
  for (const auto& [c, weights] : flow->componentWeight) {
    double sum = 0;
    for (const auto& entry : weights) sum += entry.second;
    EXPECT_NEAR(sum, 1.0, kTight) << c;
  }
  EXPECT_EQ(flow->weight.size(), 5u);
  // base e: the weight ratio is exp of the potential difference
  EXPECT_NEAR(flow->weight[1] / flow->weight[0], std::exp(0.4), kTight);
}

TEST(PotentialWeights, MeanRemovalAndVectorToMap) {
  Flow flow("F");
  Eigen::VectorXd x(3);
  x << 1, 2, 6;
  flow.normalizePotentialEigen(x);
  EXPECT_EQ(x, Eigen::Vector3d(-2, -1, 3));
  Eigen::VectorXd empty;
  flow.normalizePotentialEigen(empty);
  EXPECT_EQ(empty.size(), 0);

  std::map<int, double> m{{4, 1}, {7, 2}, {9, 6}};
  flow.normalizePotential(m);
  EXPECT_EQ(m, (std::map<int, double>{{4, -2}, {7, -1}, {9, 3}}));
  std::map<int, double> none;
  flow.normalizePotential(none);
  EXPECT_TRUE(none.empty());

  Eigen::VectorXd v(3);
  v << 0.2, 0.3, 0.5;
  EXPECT_EQ(flow.eigenVector2map(v), (std::map<int, double>{{0, 0.2}, {1, 0.3}, {2, 0.5}}));
  EXPECT_TRUE(flow.eigenVector2map(Eigen::VectorXd()).empty());
}

// ---------------------------------------------------------------------------
// Inconsistency index

// The path A -> B -> C with flows (1, 0) and potentials chosen so that the
// fitted differences are (cos t, sin t): the angle is t.
double angleFor(double degrees) {
  auto flow = preparedFlow(letters(3), {{1, 0, 1.0}, {2, 1, 0.0}});
  const double t = degrees * 3.141592653589793 / 180.0;
  flow->potential = {{0, 0.0}, {1, std::cos(t)}, {2, std::cos(t) + std::sin(t)}};
  return flow->setInconsistencyIndex(1);
}

TEST(InconsistencyIndex, AngleIsRoundedToTwoDecimalsBeforeItIsStored) {
  EXPECT_EQ(angleFor(12.3449), 12.34);
  EXPECT_EQ(angleFor(12.3451), 12.35);
  EXPECT_EQ(angleFor(0.0), 0.0);
}

//   A -> B -> C -> A, flow 1 on each edge: a pure circulation, orthogonal to
//   every potential difference; the potentials are 0 and the angle is 90
//   degrees, not 0/0. A flow of zeros has no direction: 0/0 stays NaN.
TEST(InconsistencyIndex, PureCirculationIsNinetyDegrees) {
  auto flow = solvedFlow(letters(3), {{1, 0, 1.0}, {2, 1, 1.0}, {0, 2, 1.0}});
  for (int v = 0; v < 3; ++v) EXPECT_EQ(flow->potential[v], 0.0);
  EXPECT_EQ(flow->inconsistencyIndex[1], 90.0);
  auto zero = solvedFlow(letters(3), {{1, 0, 0.0}, {2, 1, 0.0}, {0, 2, 0.0}});
  EXPECT_TRUE(std::isnan(zero->inconsistencyIndex[1]));
}

TEST(InconsistencyIndex, FlowVectorsHoldTheComponentEdgesInEdgeOrder) {
  //   A -> B (e0)   C -> D (e1)   B -> C? no: two components
  auto flow = solvedFlow(letters(4), {{1, 0, 2.0}, {3, 2, 4.0}, {0, 1, 1.0}});
  const Span<int> first = flow->components()[1];
  std::map<std::string, Eigen::VectorXd> v =
      flow->setComponentFlowVector(std::find(first.begin(), first.end(), 0) != first.end() ? 1 : 2);
  ASSERT_EQ(v["F"].size(), 2);
  EXPECT_EQ(v["F"](0), 2.0);
  EXPECT_EQ(v["F"](1), 1.0);
  EXPECT_NEAR(v["AX"](0), 0.5, kTight);
  EXPECT_NEAR(v["AX"](1), -0.5, kTight);
}

TEST(InconsistencyIndex, CriticalAnglesComeFromTheTablesAndZeroOutsideThem) {
  Flow flow("F");
  EXPECT_EQ(flow.getIncIdx_05(4), 5.32);
  EXPECT_EQ(flow.getIncIdx_10(4), 7.65);
  EXPECT_EQ(flow.getIncIdx_05(12), 19.3);
  EXPECT_EQ(flow.getIncIdx_10(15), 21.25);
  EXPECT_EQ(flow.getIncIdx_05(3), 0.0);
  EXPECT_EQ(flow.getIncIdx_10(16), 0.0);
}

TEST(InconsistencyIndex, LinesDependOnTheNodeCount) {
  struct Case {
    int nodes;  // on one path
    double inc;
    int width;
    std::string text;
  };
  const Case cases[] = {
      // three nodes: the inc line alone
      {3, 4.02, 9, "   inc = 4.02\xC2\xB0\n"},
      // four nodes: both quantile lines and an empty line
      {4, 12.5, 10,
       "    inc = 12.5\xC2\xB0\nmax inc (5% quantile) = 5.32\xC2\xB0 (Halvorek)\n"
       "max inc (10% quantile) = 7.65\xC2\xB0 (Halvorek)\n\n"},
      // a component the cycle-space solver handled keeps -1
      {2, -1.0, 9, "   inc = -1\xC2\xB0\n"},
      // a wide field pads the long labels too
      {5, 0.0, 20,
       "              inc = 0\xC2\xB0\n     max inc (5% quantile) = 9.9\xC2\xB0 (Halvorek)\n"
       "     max inc (10% quantile) = 11.75\xC2\xB0 (Halvorek)\n\n"},
  };
  for (const Case& c : cases) {
    std::vector<Arc> path;
    for (int k = 1; k < c.nodes; ++k) path.push_back({k, k - 1, 1.0});
    auto flow = preparedFlow(letters(c.nodes), path);
    flow->inconsistencyIndex[1] = c.inc;
    std::ostringstream out;
    flow->printInconsistency(out, 1, c.width);
    EXPECT_EQ(out.str(), c.text);
  }
}

// ---------------------------------------------------------------------------
// Reports

TEST(PotentialReports, WithoutSolvedComponentsOnlyTitlesArePrinted) {
  Flow flow("F");
  std::ostringstream out;
  flow.printPotential(out, "P", false, true, 9, 11);
  flow.printWeight(out, "W", false, true, 8, 12);
  EXPECT_EQ(out.str(), "P\n\nW\n\n");
}

TEST(PotentialReports, SortedPotentialReportUsesItsWidths) {
  auto flow = solvedFlow(letters(2), {{1, 0, 2.0}});
  std::ostringstream out;
  flow->printPotential(out, "", true, false, 22, 12);
  EXPECT_EQ(out.str(),
            "    Comp_1 (node -> X) (sorted):\n"
            "        B(1) -> 1\n"
            "        A(0) -> -1\n"
            "    inc = 0\xC2\xB0\n"
            "\n");
}

TEST(PotentialReports, ValueRangeRescalesPotentialsButNotWeights) {
  auto flow = solvedFlow(letters(3), {{1, 0, 1.0}, {2, 1, 1.0}, {2, 0, 2.0}});
  flow->setXrange({0, 10});
  std::ostringstream out;
  flow->printPotential(out, "", false, true, 9, 11);
  flow->printWeight(out, "", true, true, 8, 12);
  const std::string text = out.str();
  EXPECT_NE(text.find("       A(0) -> 0\n       B(1) -> 5\n       C(2) -> 10\n"), std::string::npos)
      << text;
  // sorted weights (base 2: 1/7, 2/7, 4/7): header width 8, entry width 12,
  // largest first
  EXPECT_NE(text.find("Comp_1 (node -> W) (sorted):\n           C -> 0.571429\n"
                      "           B -> 0.285714\n           A -> 0.142857\n"),
            std::string::npos)
      << text;
}

TEST(PotentialReports, WeightLabelsReadNamesAsPositions) {
  const std::vector<std::string> names{"3.2", "10", "x.", "a.b", "1.99999999999"};
  auto flow = solvedFlow(names, {{1, 0, 0.0}, {2, 1, 0.0}, {3, 2, 0.0}, {4, 3, 0.0}});
  std::ostringstream out;
  flow->printWeight(out, "", false, true, 8, 12);
  EXPECT_EQ(out.str(),
            "Comp_1 (node -> W):\n"
            "1.99999999999 -> 0.2\n"
            "      10 -> 0.2\n"
            "  3.2(1) -> 0.2\n"
            "     a.b -> 0.2\n"
            "      x. -> 0.2\n"
            "    inc = -nan\xC2\xB0\n"
            "max inc (5% quantile) = 9.9\xC2\xB0 (Halvorek)\n"
            "max inc (10% quantile) = 11.75\xC2\xB0 (Halvorek)\n"
            "\n\n");
}

TEST(PotentialReports, VertexAndInconsistencyListings) {
  auto flow = preparedFlow({"A", "B", "C"}, {{1, 0, 1.0}});
  std::ostringstream out;
  flow->printVertices(out);
  flow->showInconsistency(out);
  EXPECT_EQ(out.str(), "0.A, 1.B, 2.C, \n    inc::\n       1 -> -1\n");
}

// ---------------------------------------------------------------------------
// Matrix to flow and the potential method

TEST(MatrixFlow, ReciprocalMatrixWithoutTiesGivesOneEdgePerPairRowByRow) {
  Rmatrix m = matrixOf({{1, 2, 0.25}, {kNaN, 1, 3}, {kNaN, kNaN, 1}});
  std::unique_ptr<Flow> flow = m.setFlow();
  EXPECT_EQ(flow->getName(), "T");
  EXPECT_EQ(flow->idxin_, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(flow->idxout_, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(flow->df_[0], std::log(2.0));
  EXPECT_EQ(flow->df_[2], std::log(4.0));
  EXPECT_TRUE(flow->loaded["make"]);
}

TEST(MatrixFlow, ATieGivesOneEdgeOfZeroFromTheLaterIntoTheEarlierRow) {
  Rmatrix ones = matrixOf({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  std::unique_ptr<Flow> flow = ones.setFlow();
  EXPECT_EQ(flow->idxin_, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(flow->idxout_, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(flow->df_, (std::vector<double>{0, 0, 0}));
}

TEST(MatrixFlow, TwoDifferentJudgementsOfAtLeastOneKeepTheirTwoEdges) {
  // (0,1): 1 and 1 is a tie, one edge; (0,2): 1 and 2 are two judgements,
  // two edges; (1,2): 3 and 1/3, one edge.
  Rmatrix m = matrixOf({{1, 1, 1}, {1, 1, 3}, {2, 1.0 / 3, 1}});
  std::unique_ptr<Flow> flow = m.setFlow();
  EXPECT_EQ(flow->idxin_, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(flow->idxout_, (std::vector<int>{1, 2, 2, 0}));
  EXPECT_EQ(flow->df_, (std::vector<double>{0, 0, std::log(3.0), std::log(2.0)}));
}

TEST(MatrixFlow, MissingEntriesGiveNoEdge) {
  Rmatrix gap = matrixOf({{1, 2, kNaN}, {kNaN, 1, 2}, {kNaN, kNaN, 1}});
  EXPECT_EQ(gap.setFlow()->Enum, 2u);
}

TEST(MatrixFlow, UncomparedAlternativesAreThoseWithoutAnEdgeInRowOrder) {
  // B reaches nobody; D only through entries below 1 on both sides of a
  // pair that is not reciprocal (no edge either way); A, C are compared.
  Rmatrix m = matrixOf(
      {{1, kNaN, 2, kNaN}, {kNaN, 1, kNaN, kNaN}, {0.5, kNaN, 1, 0.5}, {kNaN, kNaN, 0.5, 1}});
  EXPECT_EQ(uncomparedAlternatives(m), (std::vector<std::string>{"B", "D"}));
  Rmatrix tie = matrixOf({{1, 1}, {1, 1}});
  EXPECT_TRUE(uncomparedAlternatives(tie).empty());
}

TEST(MatrixFlow, OneByOneMatrixStopsWithLoadError) {
  Rmatrix m = matrixOf({{1}});
  EXPECT_TRUE(refuses([&] { m.setFlow(); }, kStatusRefused, "  Load error "));
}

TEST(PotentialMethod, BaseNotAboveOneIsRefusedBeforeTheReport) {
  Rmatrix m = matrixOf({{1, 2}, {kNaN, 1}});
  m.pmBase = 1.0;
  EXPECT_TRUE(
      refuses([&] { m.solvePM(ignored(), false); }, kStatusRefused, "Base should be > 1.\n"));
}

// The potential method's weights of a complete matrix given by its upper
// triangle (the lower one completed by reciprocity).
std::vector<double> pmWeights(const std::vector<std::vector<double>>& rows) {
  Rmatrix m = matrixOf(rows);
  std::unique_ptr<Flow> flow = m.setFlow();
  flow->base = m.pmBase;
  std::ostringstream quiet;
  flow->solve(true);
  std::vector<double> weights;
  for (const auto& [node, w] : flow->weight) weights.push_back(w);
  return weights;
}

// On a complete reciprocal matrix the potential method and the geometric mean
// both give the logarithmic least-squares solution: normalised row geometric
// means. About a third of the pairs are ties (1 both ways), which count once
// like any other judgement; trial 0 is all ties.
TEST(PotentialMethod, WeightsEqualRowGeometricMeansOnCompleteMatricesWithTies) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> logRatio(-std::log(9.0), std::log(9.0));
  std::bernoulli_distribution tie(1.0 / 3);
  int ties = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 3 + trial % 10;
    std::vector<std::vector<double>> rows(n, std::vector<double>(n, kNaN));
    for (int i = 0; i < n; ++i) {
      rows[i][i] = 1;
      for (int j = i + 1; j < n; ++j) {
        rows[i][j] = trial == 0 || tie(rng) ? 1.0 : std::exp(logRatio(rng));
        ties += rows[i][j] == 1.0;
      }
    }
    Rmatrix m = matrixOf(rows);
    std::vector<double> gmm(n);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      double product = 1;
      for (int j = 0; j < n; ++j) product *= m.data[i][j];
      gmm[i] = std::pow(product, 1.0 / n);
      sum += gmm[i];
    }
    std::unique_ptr<Flow> flow = m.setFlow();
    flow->base = m.pmBase;
    {
      std::ostringstream quiet;
      flow->solve(true);
    }
    ASSERT_EQ(flow->weight.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(flow->weight[i], gmm[i] / sum, kTight) << "n=" << n << " i=" << i;
  }
  EXPECT_GT(ties, 100) << "the draw must hold ties";
}

// A judgement moved from 1.000001 to 1 (a tie) moves the weights by about
// a millionth, not by a jump.
TEST(PotentialMethod, WeightsAreContinuousAtATie) {
  const std::vector<double> tie = pmWeights({{1, 1, 2}, {kNaN, 1, 3}, {kNaN, kNaN, 1}});
  const std::vector<double> near = pmWeights({{1, 1.000001, 2}, {kNaN, 1, 3}, {kNaN, kNaN, 1}});
  ASSERT_EQ(tie.size(), 3u);
  ASSERT_EQ(near.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(tie[i], near[i], 1e-6) << i;
}

}  // namespace
