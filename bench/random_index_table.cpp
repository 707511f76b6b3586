// Computes the random index of incomplete matrices by Ágoston and Csató's
// method (Omega 111, 2022) and writes it as the source of
// methods/incomplete_random_index.cpp on standard output.
//
// For every order n = 3 .. 10 and every number m = 1 .. n(n-1)/2 - (n-1) of
// missing pairs: SAMPLES matrices whose entries above the diagonal are drawn
// uniformly from Saaty's scale 1/9, 1/8, .., 1/2, 1, 2, .., 9 (the lower
// triangle reciprocal), m missing pairs drawn uniformly among the sets of m
// pairs whose removal leaves the comparisons linked (sets that do not are
// drawn again), each matrix completed optimally; the cell holds the mean of
// (lambda_max - n) / (n - 1) and its standard error s / sqrt(SAMPLES).
//
// Every cell draws from its own generator, seeded by (SEED, n, m), so the
// table is the same whatever the number of threads.
//
// Usage: random_index_table SEED SAMPLES [THREADS]   (progress on standard error)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "methods/methods.h"

using namespace pairwise;

namespace {

struct Cell {
  int n = 0, m = 0;
  double mean = 0, standardError = 0;
  long notConverged = 0;
};

// Saaty's scale: 1/9 .. 1/2, 1, 2 .. 9.
std::vector<double> saatyScale() {
  std::vector<double> scale;
  for (int k = 9; k >= 2; --k) scale.push_back(1.0 / k);
  for (int k = 1; k <= 9; ++k) scale.push_back(k);
  return scale;
}

void computeCell(Cell& cell, unsigned long long seed, long samples) {
  const int n = cell.n, m = cell.m;
  std::seed_seq seq{static_cast<unsigned>(seed), static_cast<unsigned>(seed >> 32),
                    static_cast<unsigned>(n), static_cast<unsigned>(m)};
  std::mt19937_64 rng(seq);
  const std::vector<double> scale = saatyScale();
  std::uniform_int_distribution<std::size_t> entry(0, scale.size() - 1);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) pairs.emplace_back(i, j);
  Eigen::MatrixXd a(n, n);
  double mean = 0, squares = 0;  // Welford's running mean and sum of squares
  for (long s = 0; s < samples; ++s) {
    a.setOnes();
    for (const auto& [i, j] : pairs) {
      a(i, j) = scale[entry(rng)];
      a(j, i) = 1 / a(i, j);
    }
    Eigen::MatrixXd gapped;
    do {
      // The first m of a partial Fisher-Yates shuffle: a uniform m-set.
      for (int k = 0; k < m; ++k) {
        std::uniform_int_distribution<std::size_t> pick(static_cast<std::size_t>(k),
                                                        pairs.size() - 1);
        std::swap(pairs[static_cast<std::size_t>(k)], pairs[pick(rng)]);
      }
      gapped = a;
      for (int k = 0; k < m; ++k) {
        const auto [i, j] = pairs[static_cast<std::size_t>(k)];
        gapped(i, j) = gapped(j, i) = std::nan("");
      }
    } while (linkedGroups(gapped).size() != 1);
    const CompletionRun run = optimalCompletion(gapped);
    if (!run.converged) ++cell.notConverged;
    Eigen::VectorXd vector;
    double lambda = 0;
    if (!perronByPowerIteration(run.matrix, vector, lambda))
      perronByDecomposition(run.matrix, vector, lambda);
    const double index = (lambda - n) / (n - 1);
    const double delta = index - mean;
    mean += delta / static_cast<double>(s + 1);
    squares += delta * (index - mean);
  }
  cell.mean = mean;
  cell.standardError =
      std::sqrt(squares / static_cast<double>(samples - 1)) / std::sqrt(double(samples));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: random_index_table SEED SAMPLES [THREADS]\n";
    return 2;
  }
  const unsigned long long seed = std::strtoull(argv[1], nullptr, 10);
  const long samples = std::strtol(argv[2], nullptr, 10);
  const int threads = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  if (samples < 2) {
    std::cerr << "SAMPLES: at least 2\n";
    return 2;
  }
  std::vector<Cell> cells;
  for (int n = 3; n <= 10; ++n)
    for (int m = 1; m <= n * (n - 1) / 2 - (n - 1); ++m) cells.push_back({n, m});
  // The largest orders first, so that the threads end together.
  std::vector<std::size_t> order(cells.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = order.size() - 1 - k;
  std::atomic<std::size_t> next{0};
  std::mutex progress;
  std::size_t done = 0;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (std::size_t k; (k = next++) < order.size();) {
        Cell& cell = cells[order[k]];
        computeCell(cell, seed, samples);
        const std::lock_guard<std::mutex> lock(progress);
        std::cerr << "cell " << ++done << " of " << cells.size() << ": n " << cell.n << ", m "
                  << cell.m << ", mean " << cell.mean << ", se " << cell.standardError
                  << ", not converged " << cell.notConverged << "\n";
      }
    });
  for (std::thread& t : pool) t.join();

  double largest = 0;
  long notConverged = 0;
  for (const Cell& cell : cells) {
    largest = std::max(largest, cell.standardError);
    notConverged += cell.notConverged;
  }
  std::printf(
      "// The random index of incomplete matrices, RI(n, m), computed by\n"
      "// bench/random_index_table.sh (bench/random_index_table.cpp); do not edit.\n"
      "#include \"methods/methods.h\"\n\n"
      "namespace pairwise {\n\n"
      "std::map<std::pair<int, int>, RandomIndexCell> incompleteRandomIndexTable() {\n"
      "  // Ágoston and Csató's method (Omega 111, 2022): the mean of\n"
      "  // (lambda_max - n) / (n - 1) over random Saaty-scale matrices of order n\n"
      "  // with m pairs missing at random among those that leave the comparisons\n"
      "  // linked, each completed optimally; {{n, m}, {mean, standard error}}.\n"
      "  // Seed %llu, %ld matrices per cell; largest standard error %.2g;\n"
      "  // completions that ended without converging: %ld.\n"
      "  return {\n",
      seed, samples, largest, notConverged);
  for (const Cell& cell : cells)
    std::printf("      {{%d, %d}, {%.6f, %.2g}},\n", cell.n, cell.m, cell.mean, cell.standardError);
  std::printf("  };\n}\n\n}  // namespace pairwise\n");
  return notConverged == 0 ? 0 : 1;
}
