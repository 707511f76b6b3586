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
#include <string>
#include <thread>
#include <vector>

#include "methods/random_index.h"

using namespace pairwise;

namespace {

struct Cell {
  int n = 0, m = 0;
  double mean = 0, standardError = 0;
  long notConverged = 0;
};

// The cell's matrices, drawn and completed by the library's simulation.
void computeCell(Cell& cell, unsigned long long seed, long samples) {
  const RandomIndexSimulation s = simulateRandomIndex(cell.n, cell.m, seed, samples);
  cell.mean = s.mean;
  cell.standardError = s.standardError;
  cell.notConverged = s.notConverged;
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
