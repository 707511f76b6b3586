// Unit tests of how the sparse Laplace solve ends: the report of a converged
// solve, and the refusal of one that stops at its iteration cap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "solver/solver.h"
#include "test_util.h"

namespace {

// The options of a solve with the given threshold, cap and preconditioner
// (by default the diagonal one), passed to the calls they steer.
SparseSolveOptions settingsOf(
    std::size_t threshold, std::size_t cap,
    SparsePreconditioner preconditioner = SparsePreconditioner::Diagonal) {
  SparseSolveOptions options;
  options.denseThreshold = threshold;
  options.iterationCap = cap;
  options.preconditioner = preconditioner;
  return options;
}

constexpr std::size_t kDenseAlways = static_cast<std::size_t>(-1);

// A connected comparison graph over n nodes: a random tree (or, with path, the
// path 0 - 1 - ... - n-1) plus extra random edges, each with a normal flow.
std::vector<Arc> connectedArcs(int n, int extra, bool path, std::mt19937& rng) {
  std::normal_distribution<double> flow(0.0, 1.5);
  std::vector<Arc> arcs;
  for (int v = 1; v < n; ++v) {
    const int parent = path ? v - 1 : static_cast<int>(rng() % static_cast<unsigned>(v));
    arcs.push_back({v, parent, flow(rng)});
  }
  while (extra > 0) {
    const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
    const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
    if (a == b) continue;
    arcs.push_back({a, b, flow(rng)});
    --extra;
  }
  return arcs;
}

std::vector<std::string> numbered(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("v" + std::to_string(i));
  return names;
}

// |b - Lx| / |b| for the potentials x of component 1 (in position order),
// with the Laplacian applied edge by edge from the arcs and b the flow
// balances that the solve used, less their mean.
double trueRelativeResidual(const Flow& flow, const std::vector<Arc>& arcs,
                            const Eigen::VectorXd& x) {
  const std::vector<int>& position = flow.localIndex();
  Eigen::VectorXd lx = Eigen::VectorXd::Zero(x.size());
  for (const Arc& a : arcs) {
    const auto h = static_cast<Eigen::Index>(position[static_cast<std::size_t>(a.head)]);
    const auto t = static_cast<Eigen::Index>(position[static_cast<std::size_t>(a.tail)]);
    lx(h) += x(h) - x(t);
    lx(t) += x(t) - x(h);
  }
  Eigen::VectorXd b = flow.flowDiffEigen;
  b.array() -= b.mean();
  return (b - lx).norm() / b.norm();
}

// On connected random graphs, on a long path (the slow case for the diagonal
// preconditioner) and on a path with a few extra edges, under each
// preconditioner: the default cap is enough, the report says converged, with
// a residual within the tolerance that the potentials really reach, and the
// potentials are those of the dense solve. The spanning tree ends a tree in
// its first step (which Eigen does not count) and a tree with k extra edges
// within k + 1 steps in exact arithmetic (twice that leaves room for
// rounding). On the long path with extra edges a residual of 1e-12 leaves the
// diagonal preconditioner's potentials a few 1e-10 off.
TEST(SparseSolve, ReportsConvergenceAndMatchesTheDenseSolve) {
  std::mt19937 rng(41);
  struct Shape {
    int n, extra;
    bool path;
    double tolerance;
  } shapes[] = {{500, 2000, false, 1e-10},
                {1500, 6000, false, 1e-10},
                {800, 0, true, 1e-10},
                {2000, 30, true, 1e-9}};
  const SparsePreconditioner preconditioners[] = {SparsePreconditioner::Diagonal,
                                                  SparsePreconditioner::SpanningTree,
                                                  SparsePreconditioner::ByShape};
  for (const Shape& s : shapes) {
    const std::vector<Arc> arcs = connectedArcs(s.n, s.extra, s.path, rng);
    auto dense = preparedFlow(numbered(s.n), arcs);
    dense->solve(true, settingsOf(kDenseAlways, 0));
    for (SparsePreconditioner preconditioner : preconditioners) {
      const std::string label = "n = " + std::to_string(s.n) + ", preconditioner " +
                                std::to_string(static_cast<int>(preconditioner));
      auto sparse = std::make_unique<Flow>(*dense);
      ASSERT_EQ(sparse->ncomp, 1) << label;
      const SparseSolveOptions settings = settingsOf(kSparseLaplaceThreshold, 0, preconditioner);
      SparseSolveReport report;
      report.iterations = -1;  // every field must be written by the solve
      report.residual = -1.0;
      const Eigen::VectorXd x = solveSparseLaplace(*sparse, 1, &report, settings);
      EXPECT_TRUE(report.converged) << label;
      EXPECT_EQ(report.end, CgEnd::Converged) << label;
      EXPECT_GE(report.iterations, 0) << label;
      EXPECT_LE(report.iterations, 10LL * s.n + 1000) << label;
      const bool tree = preconditioner == SparsePreconditioner::SpanningTree ||
                        (preconditioner == SparsePreconditioner::ByShape && s.path);
      if (tree && s.path) {
        EXPECT_LE(report.iterations, 2 * s.extra + 2) << label;
      }
      if (preconditioner == SparsePreconditioner::Diagonal) {
        EXPECT_GT(report.iterations, 0) << label;
      }
      EXPECT_GE(report.residual, 0.0) << label;
      EXPECT_LE(report.residual, 1e-12) << label;
      // The recurrence's residual drifts from the true one by rounding only.
      EXPECT_LE(trueRelativeResidual(*sparse, arcs, x), 1e-10) << label;
      const Span<int> nodes = sparse->components()[1];
      ASSERT_EQ(static_cast<std::size_t>(x.size()), nodes.size());
      for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_NEAR(x(static_cast<Eigen::Index>(i)), dense->potential[nodes[i]], s.tolerance)
            << label << ", node " << nodes[i];
    }
  }
}

// Flows of zero make a right-hand side of zero: the potentials are zero
// without a single step.
TEST(SparseSolve, ZeroFlowsConvergeWithoutIterating) {
  std::mt19937 rng(5);
  std::vector<Arc> arcs = connectedArcs(50, 100, false, rng);
  for (Arc& a : arcs) a.flow = 0.0;
  auto flow = preparedFlow(numbered(50), arcs);
  SparseSolveReport report;
  report.iterations = -1;
  report.residual = -1.0;
  const Eigen::VectorXd x = solveSparseLaplace(*flow, 1, &report);
  EXPECT_TRUE(report.converged);
  EXPECT_EQ(report.iterations, 0);
  EXPECT_EQ(report.residual, 0.0);
  EXPECT_EQ(x, Eigen::VectorXd::Zero(50));
}

// The path A - B - C with flows 1 and 2: balances b = +-(1, 1, -2) and the
// Laplacian L = [1 -1 0; -1 2 -1; 0 -1 1], of rank 2. One Jacobi-preconditioned
// step from x = 0 goes along p = D^-1 b = +-(1, 1/2, -2) with
// alpha = b.p / p.Lp = 5.5 / 6.5 = 11/13 and leaves r = b - alpha Lp =
// +-(15, -18, 3) / 26, a relative residual |r| / |b| = sqrt(558/676 / 6) =
// sqrt(93) / 26 = 0.370909...; the second step ends at zero.
std::vector<Arc> threePath() { return {{1, 0, 1.0}, {2, 1, 2.0}}; }

TEST(SparseSolve, StoppedAtItsCapIsRefused) {
  auto flow = preparedFlow(3, threePath());
  const SparseSolveOptions settings = settingsOf(kSparseLaplaceThreshold, 1);
  SparseSolveReport report;
  report.converged = true;
  EXPECT_TRUE(refuses([&] { solveSparseLaplace(*flow, 1, &report, settings); }, kStatusRefused,
                      "Solver error! The potentials of component 1 (3 alternatives) did not "
                      "converge: 1 iterations reached relative residual 0.37091 against the "
                      "tolerance 1e-12\n"));
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.end, CgEnd::Cap);
  EXPECT_EQ(report.iterations, 1);
  EXPECT_NEAR(report.residual, std::sqrt(93.0) / 26.0, 1e-15);
  // Without a report the refusal is the same.
  EXPECT_TRUE(
      refusesWhere([&] { solveSparseLaplace(*flow, 1, nullptr, settings); }, kStatusRefused,
                   [](const std::string& text) { return text.rfind("Solver error! ", 0) == 0; },
                   "a solver error"));
}

TEST(SparseSolve, TwoStepsSolveTheThreeNodePath) {
  auto flow = preparedFlow(3, threePath());
  auto dense = std::make_unique<Flow>(*flow);
  dense->solve(true, settingsOf(kDenseAlways, 0));
  SparseSolveReport report;
  const Eigen::VectorXd x = solveSparseLaplace(*flow, 1, &report, settingsOf(0, 2));
  EXPECT_TRUE(report.converged);
  EXPECT_LE(report.residual, 1e-12);
  // The step that reaches the tolerance is not counted.
  EXPECT_EQ(report.iterations, 1);
  const Span<int> nodes = flow->components()[1];
  for (std::size_t i = 0; i < nodes.size(); ++i)
    EXPECT_NEAR(x(static_cast<Eigen::Index>(i)), dense->potential[nodes[i]], 1e-14);
}

// Through Flow::solve, as a run meets it: a component of 400 nodes on the
// sparse path with a cap of 5 steps is refused with the numbers its report
// holds, written with six significant digits; with the cap back to its
// default the same flow solves; the options steer only the calls they
// are passed to.
TEST(SparseSolve, RefusalReachesTheCallerOfSolve) {
  std::mt19937 rng(29);
  const std::vector<Arc> arcs = connectedArcs(400, 1200, false, rng);
  auto flow = preparedFlow(numbered(400), arcs);
  auto copy = std::make_unique<Flow>(*flow);
  SparseSolveReport report;
  std::string text;
  {
    const SparseSolveOptions settings = settingsOf(0, 5);
    EXPECT_THROW(solveSparseLaplace(*copy, 1, &report, settings), Refusal);
    try {
      flow->solve(true, settings);
    } catch (const Refusal& r) {
      EXPECT_EQ(r.status(), kStatusRefused);
      text = r.what();
    }
  }
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.iterations, 5);
  EXPECT_GT(report.residual, 1e-12);
  EXPECT_LT(report.residual, 1.0);
  std::ostringstream residual;
  residual << report.residual;
  EXPECT_EQ(text,
            "Solver error! The potentials of component 1 (400 alternatives) did not converge: 5 "
            "iterations reached relative residual " +
                residual.str() + " against the tolerance 1e-12\n");
  // Six significant digits: at most six digits before an exponent.
  std::size_t digits = 0;
  for (char ch : residual.str()) {
    if (ch == 'e') break;
    if (ch >= '0' && ch <= '9' && !(digits == 0 && ch == '0')) ++digits;
  }
  EXPECT_GE(digits, 1u);
  EXPECT_LE(digits, 6u);
  EXPECT_NEAR(std::stod(residual.str()), report.residual, report.residual * 1e-5);

  EXPECT_NO_THROW(flow->solve(true, settingsOf(0, 0)));
  EXPECT_EQ(flow->potential.size(), 400u);
}

}  // namespace

namespace {

// A chain of 3000 with ratios between 0.2 and 5, and the same chain with
// every comparison given twice (parallel edges, still no cycle): solved by
// the two passes over the tree without a single step, the potentials' steps
// the flows themselves (the mean of the two parallel flows), to rounding.
TEST(SparseSolve, TreeComponentsAreSolvedByWalkingTheTree) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> ratio(0.2, 5.0);
  const int n = 3000;
  std::vector<Arc> arcs, twice;
  for (int v = 1; v < n; ++v) {
    const double a = std::log(ratio(rng)), b = std::log(ratio(rng));
    arcs.push_back({v - 1, v, a});
    twice.push_back({v - 1, v, a});
    twice.push_back({v - 1, v, b});
  }
  for (const std::vector<Arc>* shape : {&arcs, &twice}) {
    auto flow = preparedFlow(numbered(n), *shape);
    SparseSolveReport report;
    report.iterations = -1;
    const Eigen::VectorXd x = solveSparseLaplace(*flow, 1, &report);
    EXPECT_TRUE(report.converged);
    EXPECT_EQ(report.iterations, 0);
    EXPECT_LE(report.residual, 1e-12);
    const std::vector<int>& position = flow->localIndex();
    const std::size_t per = shape->size() / static_cast<std::size_t>(n - 1);
    for (std::size_t e = 0; e < shape->size(); e += per) {
      double step = 0;
      for (std::size_t k = e; k < e + per; ++k) step += (*shape)[k].flow;
      step /= static_cast<double>(per);
      const Arc& a = (*shape)[e];
      const double fitted = x(position[static_cast<std::size_t>(a.head)]) -
                            x(position[static_cast<std::size_t>(a.tail)]);
      // |x| stays below 2e3 (3000 steps of at most ln 5); its ulp is 2e-13.
      EXPECT_NEAR(fitted, step, 1e-11) << "edge " << e;
    }
  }
}

}  // namespace

namespace {

// 0 - 1 - ... - 20000 with ratios between 0.2 and 5, and the edge 20000 - 0
// closing the cycle with a flow that nearly undoes the chain's, so that the
// potentials climb to about 7.5e3 (the tree preconditioner needs one step
// here, to a residual of 2e-14). The solve ends within a bounded number of
// steps (not the cap of 201,000), accepted, and its potentials are the
// least-squares ones: on a single cycle every edge gives up the same share
// s / m of the cycle's sum s.
TEST(SparseSolve, ChainClosedByOneEdgeEndsWithinBoundedSteps) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> ratio(0.2, 5.0);
  const int n = 20001;
  std::vector<Arc> arcs;
  double sum = 0;
  for (int v = 1; v < n; ++v) {
    const double f = std::log(ratio(rng));
    arcs.push_back({v - 1, v, f});
    sum += f;
  }
  arcs.push_back({n - 1, 0, -sum + 0.5});
  auto flow = preparedFlow(numbered(n), arcs);
  SparseSolveReport report;
  report.iterations = -1;
  const Eigen::VectorXd x = solveSparseLaplace(*flow, 1, &report);
  EXPECT_TRUE(report.converged);
  EXPECT_TRUE(report.end == CgEnd::Converged || report.end == CgEnd::ConvergedAtFloor);
  EXPECT_LE(report.iterations, kCgStallSteps + 10);
  EXPECT_LE(trueRelativeResidual(*flow, arcs, x), 1e-9);
  const double share = 0.5 / static_cast<double>(arcs.size());
  const std::vector<int>& position = flow->localIndex();
  double largest = 0;
  for (const Arc& a : arcs) {
    const double fitted = x(position[static_cast<std::size_t>(a.head)]) -
                          x(position[static_cast<std::size_t>(a.tail)]);
    largest = std::max(largest, std::abs(fitted - (a.flow - share)));
  }
  // Potentials near 7.5e3 carry an ulp of 1e-12; differences of them, and the
  // closing edge's flow of -1.5e4 itself, err by a few thousand of those.
  EXPECT_LT(largest, 1e-8);
  EXPECT_GT(x.cwiseAbs().maxCoeff(), 1e3);  // the potentials do climb
}

}  // namespace
