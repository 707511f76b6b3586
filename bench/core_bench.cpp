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

// A connected random comparison graph of n nodes with about degree * n / 2
// edges: a random tree plus random pairs, flows the score differences plus
// noise. degree 0 asks for the complete graph.
std::unique_ptr<Flow> comparisonGraph(int n, int degree) {
  std::mt19937 rng(static_cast<unsigned>(n * 31 + degree));
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> score(static_cast<std::size_t>(n));
  for (double& x : score) x = 2.0 * normal(rng);
  std::vector<int> heads, tails;
  std::vector<double> flows;
  auto add = [&](int a, int b) {
    const double d =
        score[static_cast<std::size_t>(a)] - score[static_cast<std::size_t>(b)] + 0.5 * normal(rng);
    heads.push_back(d >= 0 ? a : b);
    tails.push_back(d >= 0 ? b : a);
    flows.push_back(d >= 0 ? d : -d);
  };
  if (degree == 0) {
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) add(a, b);
  } else {
    for (int v = 1; v < n; ++v) add(v, static_cast<int>(rng() % static_cast<unsigned>(v)));
    for (long long e = n - 1; e < static_cast<long long>(degree) * n / 2; ++e) {
      const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
      const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
      if (a != b) add(a, b);
    }
  }
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
  auto flow = std::make_unique<Flow>("bench");
  flow->loadEdges(names, heads, tails, flows);
  flow->makeFlow();
  return flow;
}

// Arguments: nodes, average degree (0: complete), 1 for the sparse path.
void LaplaceSolve(benchmark::State& state) {
  const auto flow =
      comparisonGraph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  state.counters["edges"] = static_cast<double>(flow->Enum);
  const std::size_t saved = sparseLaplaceThreshold();
  sparseLaplaceThreshold() = state.range(2) ? 0 : static_cast<std::size_t>(-1);
  for (auto _ : state) {
    flow->solve_laplace(1);
    benchmark::DoNotOptimize(flow->potential[0]);
  }
  sparseLaplaceThreshold() = saved;
}
BENCHMARK(LaplaceSolve)
    ->ArgsProduct({{50, 100, 200, 400, 800, 1600}, {0, 4, 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
