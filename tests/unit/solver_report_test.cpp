// Unit tests of how the solver's solves end: every one fills a report
// (iterations, residual, converged), a solve held to a tiny iteration cap is
// reported as not converged, and its callers leave the result out or refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lists/bootstrap.h"
#include "lists/lists.h"
#include "methods/methods.h"
#include "outcomes/outcomes.h"
#include "solver/solver.h"
#include "test_util.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The path A - B - C: L = [1 -1 0; -1 2 -1; 0 -1 1].
Eigen::MatrixXd pathLaplacian() {
  Eigen::MatrixXd l(3, 3);
  l << 1, -1, 0, -1, 2, -1, 0, -1, 1;
  return l;
}

// The same path with b = (1, -1, 0): x = (2, -1, -1) / 3 (L x = (1, -1, 0),
// zero sum). The preconditioned first step p = (1, -1/2, 0) gives
// L p = (3/2, -2, 1/2), alpha = 1.5 / 2.5 = 3/5 and the residual
// r = b - 3/5 L p = (1/10, 1/5, -3/10), |r| / |b| = sqrt(0.14 / 2) =
// 0.264575...; the second step ends at zero.
const std::vector<double> kPathRhs = {1, -1, 0};

void applyPath(const std::vector<double>& in, std::vector<double>& out) {
  out[0] = in[0] - in[1];
  out[1] = -in[0] + 2 * in[1] - in[2];
  out[2] = -in[1] + in[2];
}

void jacobiPath(const std::vector<double>& r, std::vector<double>& z) {
  z[0] = r[0];
  z[1] = r[1] / 2;
  z[2] = r[2];
}

TEST(SolverReport, MatrixFreeCgReportsItsConvergedSteps) {
  std::vector<double> x;
  const GraphSolveReport report = matrixFreeCg(applyPath, jacobiPath, kPathRhs, 1e-14, 100, 4.0, x);
  EXPECT_TRUE(report.converged);
  EXPECT_EQ(report.end, CgEnd::Converged);
  EXPECT_EQ(report.iterations, 2);
  EXPECT_LE(report.residual, 1e-14);
  // Up to the kernel's constant, which the preconditioned steps move.
  ASSERT_EQ(x.size(), 3u);
  EXPECT_NEAR(x[0] - x[1], 1.0, 1e-15);
  EXPECT_NEAR(x[1] - x[2], 0.0, 1e-15);
}

TEST(SolverReport, MatrixFreeCgStoppedAtItsCapIsNotConverged) {
  std::vector<double> x;
  const GraphSolveReport report = matrixFreeCg(applyPath, jacobiPath, kPathRhs, 1e-14, 1, 4.0, x);
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.end, CgEnd::Cap);
  EXPECT_EQ(report.iterations, 1);
  // Recomputed from x = 3/5 p: the residual above.
  EXPECT_NEAR(report.residual, std::sqrt(0.07), 1e-15);
}

// An operator that sends everything to zero: p'Ap is 0 at the first step,
// the iteration breaks down and says so.
TEST(SolverReport, MatrixFreeCgThatBreaksDownIsStalled) {
  std::vector<double> x;
  const VectorOperator zero = [](const std::vector<double>& in, std::vector<double>& out) {
    out.assign(in.size(), 0.0);
  };
  const GraphSolveReport report = matrixFreeCg(zero, jacobiPath, kPathRhs, 1e-14, 100, 0.0, x);
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.end, CgEnd::Stalled);
  EXPECT_EQ(report.iterations, 0);
  EXPECT_EQ(report.residual, 1.0);
}

// A tolerance below what doubles can reach on a random Laplacian of 300
// nodes: the iteration runs on past its rounding level, where its residual
// climbs again until p'Ap breaks down (at 62 steps, 5.6e-9); the best
// iterate is kept, and its residual recomputed from it is within the
// rounding floor (converged at the floor). Without a norm to hold it
// against, the same solve is not converged.
TEST(SolverReport, MatrixFreeCgBelowRoundingIsHeldAgainstTheFloor) {
  std::mt19937 rng(4);
  const std::size_t n = 300;
  std::vector<int> head, tail;
  for (std::size_t v = 1; v < n; ++v) {
    head.push_back(static_cast<int>(v));
    tail.push_back(static_cast<int>(rng() % v));
  }
  for (int e = 0; e < 900; ++e) {
    const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
    if (a != b) head.push_back(a), tail.push_back(b);
  }
  std::vector<double> degree(n, 0.0);
  for (std::size_t e = 0; e < head.size(); ++e) {
    degree[static_cast<std::size_t>(head[e])] += 1;
    degree[static_cast<std::size_t>(tail[e])] += 1;
  }
  const VectorOperator apply = [&](const std::vector<double>& in, std::vector<double>& out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = degree[i] * in[i];
    for (std::size_t e = 0; e < head.size(); ++e) {
      out[static_cast<std::size_t>(head[e])] -= in[static_cast<std::size_t>(tail[e])];
      out[static_cast<std::size_t>(tail[e])] -= in[static_cast<std::size_t>(head[e])];
    }
  };
  const VectorOperator jacobi = [&](const std::vector<double>& r, std::vector<double>& z) {
    for (std::size_t i = 0; i < n; ++i) z[i] = r[i] / degree[i];
  };
  std::vector<double> b(n, 0.0);
  b[0] = 1;
  b[n - 1] = -1;
  double largest = 0;
  for (double d : degree) largest = std::max(largest, d);
  std::vector<double> x;
  const GraphSolveReport atFloor = matrixFreeCg(apply, jacobi, b, 1e-300, 400, 2 * largest, x);
  EXPECT_TRUE(atFloor.converged);
  EXPECT_EQ(atFloor.end, CgEnd::ConvergedAtFloor);
  EXPECT_LE(atFloor.iterations, 400);
  EXPECT_LT(atFloor.residual, 1e-12);
  const GraphSolveReport noFloor = matrixFreeCg(apply, jacobi, b, 1e-300, 400, 0.0, x);
  EXPECT_FALSE(noFloor.converged);
  EXPECT_NE(noFloor.end, CgEnd::Converged);
}

TEST(SolverReport, EigenConjugateGradientsFromAStartReportItsCap) {
  const Eigen::SparseMatrix<double> l = pathLaplacian().sparseView();
  const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(kPathRhs.data(), 3);
  IterativeOptions options;
  GraphSolveReport report;
  const Eigen::VectorXd x = conjugateGradientsFrom(l, b, Eigen::VectorXd::Zero(3), options, report);
  EXPECT_TRUE(report.converged);
  EXPECT_LE(report.residual, 1e-12);
  EXPECT_NEAR(x(0) - x(1), 1.0, 1e-12);  // potentials differ as 2/3 and -1/3
  options.cap = 1;
  conjugateGradientsFrom(l, b, Eigen::VectorXd::Zero(3), options, report);
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.end, CgEnd::Cap);
  EXPECT_EQ(report.iterations, 1);
  EXPECT_NEAR(report.residual, std::sqrt(0.07), 1e-15);
}

// [4 1; 1 3] x = (1, 2): x = (1, 7) / 11; its inverse [3 -1; -1 4] / 11.
TEST(SolverReport, DenseSolvesReportTheirResidual) {
  Eigen::MatrixXd a(2, 2);
  a << 4, 1, 1, 3;
  GraphSolveReport report;
  const Eigen::VectorXd x = solveDenseSymmetric(a, Eigen::Vector2d(1, 2), report);
  EXPECT_TRUE(report.converged);
  EXPECT_STREQ(report.method, "LDLT");
  EXPECT_EQ(report.iterations, 0);
  EXPECT_LE(report.residual, 1e-15);
  EXPECT_NEAR(x(0), 1.0 / 11, 1e-16);
  EXPECT_NEAR(x(1), 7.0 / 11, 1e-15);
  const Eigen::MatrixXd inverse = inverseOfSymmetric(a, report);
  EXPECT_TRUE(report.converged);
  EXPECT_NEAR(inverse(0, 0), 3.0 / 11, 1e-15);
  EXPECT_NEAR(inverse(0, 1), -1.0 / 11, 1e-15);
  EXPECT_NEAR(inverse(1, 1), 4.0 / 11, 1e-15);
}

// A NaN in the matrix leaves no sound solution: every dense solve says so.
TEST(SolverReport, DenseSolvesOfAMatrixWithNaNAreNotConverged) {
  Eigen::MatrixXd a(2, 2);
  a << 4, kNaN, kNaN, 3;
  GraphSolveReport report;
  solveDenseSymmetric(a, Eigen::Vector2d(1, 2), report);
  EXPECT_FALSE(report.converged);
  inverseOfSymmetric(a, report);
  EXPECT_FALSE(report.converged);
  for (DenseFactorisation f : {DenseFactorisation::Ldlt, DenseFactorisation::Cholesky}) {
    laplacianPseudoInverse(a, report, f);
    EXPECT_FALSE(report.converged);
  }
}

// The complete graph on three nodes: L = 3I - J, L+ = (I - J/3) / 3, by
// either factorisation.
TEST(SolverReport, PseudoInverseOfTheCompleteTriangle) {
  Eigen::MatrixXd l = -Eigen::MatrixXd::Ones(3, 3);
  l.diagonal().setConstant(2);
  for (DenseFactorisation f : {DenseFactorisation::Ldlt, DenseFactorisation::Cholesky}) {
    GraphSolveReport report;
    const Eigen::MatrixXd plus = laplacianPseudoInverse(l, report, f);
    EXPECT_TRUE(report.converged);
    EXPECT_STREQ(report.method, f == DenseFactorisation::Ldlt ? "LDLT" : "Cholesky");
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(plus(i, j), ((i == j ? 1.0 : 0.0) - 1.0 / 3) / 3, 1e-15);
  }
}

TEST(SolverReport, RefusalOfAnUnsolvedSolveNamesItsNumbers) {
  GraphSolveReport report;
  report.method = "conjugate gradients";
  report.iterations = 7;
  report.residual = 0.25;
  report.end = CgEnd::Cap;
  EXPECT_TRUE(refuses([&] { refuseUnsolved("The advice's solve", report); }, kStatusRefused,
                      "Solver error! The advice's solve did not converge (conjugate gradients, 7 "
                      "iterations, relative residual 0.25, stopped at the iteration cap)\n"));
}

// A consistent matrix (w = (4, 2, 1) / 7) has every other eigenvalue 0: the
// first step lands on the Perron vector, the next find the spread at
// rounding level.
// Held to one step, an inconsistent one is not converged.
TEST(SolverReport, PowerIterationReportsItsSteps) {
  Eigen::MatrixXd a(3, 3);
  a << 1, 2, 4, 0.5, 1, 2, 0.25, 0.5, 1;
  Eigen::VectorXd x;
  double lambda = 0;
  PowerIterationReport report = perronPowerIteration(a, x, lambda, PowerIterationOptions());
  EXPECT_TRUE(report.converged);
  EXPECT_LE(report.iterations, 3);  // the third sees the spread stop halving
  EXPECT_NEAR(lambda, 3.0, 1e-15);
  EXPECT_NEAR(x(0), 4.0 / 7, 1e-15);
  EXPECT_NEAR(x(2), 1.0 / 7, 1e-15);
  a(0, 2) = 9;
  a(2, 0) = 1.0 / 9;
  PowerIterationOptions once;
  once.maxSteps = 1;
  x.resize(0);
  report = perronPowerIteration(a, x, lambda, once);
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.iterations, 1);
  EXPECT_GT(report.spread, 0.1);
}

TEST(SolverReport, InconsistencyAngleOfACosine) {
  EXPECT_EQ(inconsistencyAngle(1.0), 0.0);
  EXPECT_EQ(inconsistencyAngle(1.0 + 1e-15), 0.0);  // rounding above 1
  EXPECT_EQ(inconsistencyAngle(0.0), 90.0);
  EXPECT_EQ(inconsistencyAngle(0.5), 60.0);
  EXPECT_EQ(inconsistencyAngle(std::sqrt(0.5)), 45.0);
}

// A connected list: a path through every alternative plus random pairs.
std::string randomList(int n, int extra, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 0.5);
  std::ostringstream list;
  list.precision(17);
  auto line = [&](int a, int b) {
    list << "a" << a << ";a" << b << ";" << std::exp(0.1 * (b - a) + noise(rng)) << "\n";
  };
  for (int v = 1; v < n; ++v) line(v - 1, v);
  for (int e = 0; e < extra; ++e) {
    const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
    const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
    if (a != b) line(a, b);
  }
  return list.str();
}

// The bootstrap's resample solves held to one step: none converges, every
// resample leaves its component out (counted), and no interval is made up of
// unconverged potentials. With the default stop every solve converges.
TEST(SolverReport, BootstrapCountsAndLeavesOutResamplesWhoseSolveStoppedAtTheCap) {
  ScratchDir dir;
  const PmResult result =
      solvePairs(dir.write("list.csv", randomList(40, 200, 2)), ';', Progress());
  IterativeOptions once;
  once.tolerance = 1e-10;
  once.cap = 1;
  const BootstrapResult capped = bootstrapList(result, 6, 5, Progress(), 2, once);
  EXPECT_EQ(capped.unsolved, 6);
  for (const BootstrapInterval& a : capped.alternatives) {
    EXPECT_TRUE(std::isnan(a.potential.first)) << a.name;
    EXPECT_TRUE(std::isnan(a.weight.second)) << a.name;
  }
  const BootstrapResult solved = bootstrapList(result, 6, 5, Progress(), 2);
  EXPECT_EQ(solved.unsolved, 0);
  for (const BootstrapInterval& a : solved.alternatives)
    EXPECT_FALSE(std::isnan(a.potential.first)) << a.name;
}

// A random league whose fit needs several Newton steps.
std::string league(unsigned seed) {
  std::mt19937 rng(seed);
  std::string text = "a;b;result\n";
  for (int g = 0; g < 400; ++g) {
    const int a = static_cast<int>(rng() % 10);
    const int b = (a + 1 + static_cast<int>(rng() % 9)) % 10;
    const bool aWins = static_cast<int>(rng() % 20) < 10 + a - b;
    text += "t" + std::to_string(a) + ";t" + std::to_string(b) + ";" + (aWins ? "A" : "B") + "\n";
  }
  return text;
}

// Newton's method held to one step does not reach the tolerance: the fit is
// refused with how far it came, not reported.
TEST(SolverReport, BradleyTerryFitHeldToOneStepIsRefused) {
  ScratchDir dir;
  const OutcomeTable table =
      readOutcomes(dir.write("league.csv", league(3)), ';', false, Progress());
  BtOptions once;
  once.maxIterations = 1;
  EXPECT_TRUE(refusesWhere(
      [&] { fitBradleyTerry(table, once); }, kStatusRefused,
      [](const std::string& text) { return text.find("1 Newton steps") != std::string::npos; },
      "a refusal after 1 Newton step"));
  const BtFit fit = fitBradleyTerry(table, BtOptions());
  EXPECT_TRUE(fit.solve.converged);
  EXPECT_GT(fit.solve.iterations, 1);
}

// The outcome bootstrap on 1, 2 and 5 threads: the same intervals.
TEST(SolverReport, OutcomeBootstrapGivesTheSameIntervalsOnAnyNumberOfThreads) {
  ScratchDir dir;
  const OutcomeTable table =
      readOutcomes(dir.write("league.csv", league(8)), ';', false, Progress());
  BtOptions options;
  const BtFit fit = fitBradleyTerry(table, options);
  options.threads = 1;
  const BtBootstrap one = bootstrapOutcomes(table, fit, options, 30, 4, Progress());
  for (unsigned threads : {2u, 5u}) {
    options.threads = threads;
    const BtBootstrap b = bootstrapOutcomes(table, fit, options, 30, 4, Progress());
    EXPECT_EQ(b.failed, one.failed) << threads;
    ASSERT_EQ(b.alternatives.size(), one.alternatives.size());
    for (std::size_t v = 0; v < b.alternatives.size(); ++v) {
      EXPECT_EQ(b.alternatives[v].theta, one.alternatives[v].theta) << threads << " " << v;
      EXPECT_EQ(b.alternatives[v].weight, one.alternatives[v].weight) << threads << " " << v;
      EXPECT_EQ(b.alternatives[v].rank, one.alternatives[v].rank) << threads << " " << v;
    }
  }
}

}  // namespace
