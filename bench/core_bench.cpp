// The bare numerical cores of the 1000-alternative cases, for comparison
// with whole runs of the tool: the eigen-decomposition of a reciprocal
// matrix beside the power iteration the eigenvector method uses on it, and
// the LDLT factorisation and solve of a complete graph Laplacian; and the
// Laplace solve of one component, dense against sparse, on random comparison
// graphs of several sizes and densities, which sets the size from which the
// solver takes the sparse path.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <random>
#include <string>
#include <vector>

#include "bench/comparison_graph.h"
#include "methods/methods.h"
#include "solver/solver.h"

using namespace pairwise;

namespace {

Eigen::MatrixXd reciprocalMatrix(int n) {
  std::mt19937 rng(2019);
  std::uniform_int_distribution<int> pick(2, 9);
  Eigen::MatrixXd m = Eigen::MatrixXd::Ones(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      double v = pick(rng);
      if (rng() % 2) v = 1.0 / v;
      m(i, j) = v;
      m(j, i) = 1.0 / v;
    }
  return m;
}

void EigenDecomposition(benchmark::State& state) {
  const Eigen::MatrixXd m = reciprocalMatrix(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Eigen::EigenSolver<Eigen::MatrixXd> solver(m, true);
    benchmark::DoNotOptimize(solver.eigenvalues().data());
  }
}
BENCHMARK(EigenDecomposition)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void PowerIteration(benchmark::State& state) {
  const Eigen::MatrixXd m = reciprocalMatrix(static_cast<int>(state.range(0)));
  Eigen::VectorXd vector;
  double lambda = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(perronByPowerIteration(m, vector, lambda));
    benchmark::DoNotOptimize(vector.data());
  }
}
BENCHMARK(PowerIteration)->Arg(1000)->Unit(benchmark::kMillisecond);

void LaplaceFactorisation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd lap = n * Eigen::MatrixXd::Identity(n, n) - Eigen::MatrixXd::Ones(n, n);
  const Eigen::VectorXd rhs = Eigen::VectorXd::LinSpaced(n, -1.0, 1.0);
  for (auto _ : state) {
    Eigen::VectorXd x = lap.ldlt().solve(rhs);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(LaplaceFactorisation)->Arg(1000)->Unit(benchmark::kMillisecond);

// Arguments: nodes, average degree (0: complete), 1 for the sparse path.
void LaplaceSolve(benchmark::State& state) {
  const auto flow =
      bench::comparisonGraph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  state.counters["edges"] = static_cast<double>(flow->Enum);
  SparseSolveOptions options;
  options.denseThreshold = state.range(2) ? 0 : static_cast<std::size_t>(-1);
  for (auto _ : state) {
    flow->solve_laplace(1, options);
    benchmark::DoNotOptimize(flow->potential[0]);
  }
}
BENCHMARK(LaplaceSolve)
    ->ArgsProduct({{50, 100, 200, 400, 800, 1600}, {0, 4, 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
