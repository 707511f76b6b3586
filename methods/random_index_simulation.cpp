// The random index by simulation: the mean consistency index of random
// Saaty-scale matrices, complete or with pairs missing, as the incomplete
// matrices' table (bench/random_index_table.cpp) and --ri simulated draw them.
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "methods/random_index.h"

namespace pairwise {

namespace {

// Saaty's scale: 1/9 .. 1/2, 1, 2 .. 9.
std::vector<double> saatyScale() {
  std::vector<double> scale;
  for (int k = 9; k >= 2; --k) scale.push_back(1.0 / k);
  for (int k = 1; k <= 9; ++k) scale.push_back(k);
  return scale;
}

}  // namespace

RandomIndexSimulation simulateRandomIndex(int n, int m, std::uint64_t seed, long samples) {
  RandomIndexSimulation cell;
  if (n < 2 || samples < 1) return cell;
  std::seed_seq seq{static_cast<unsigned>(seed), static_cast<unsigned>(seed >> 32),
                    static_cast<unsigned>(n), static_cast<unsigned>(m)};
  std::mt19937_64 rng(seq);
  const std::vector<double> scale = saatyScale();
  std::uniform_int_distribution<std::size_t> entry(0, scale.size() - 1);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) pairs.emplace_back(i, j);
  Eigen::MatrixXd a(n, n);
  Eigen::VectorXd vector;
  double mean = 0, squares = 0;  // Welford's running mean and sum of squares
  for (long s = 0; s < samples; ++s) {
    a.setOnes();
    for (const auto& [i, j] : pairs) {
      a(i, j) = scale[entry(rng)];
      a(j, i) = 1 / a(i, j);
    }
    double lambda = 0;
    if (m == 0) {
      // Nothing to leave out or complete (and no draw for it).
      if (!perronByPowerIteration(a, vector, lambda)) perronByDecomposition(a, vector, lambda);
    } else {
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
      if (!perronByPowerIteration(run.matrix, vector, lambda))
        perronByDecomposition(run.matrix, vector, lambda);
    }
    const double index = (lambda - n) / (n - 1);
    const double delta = index - mean;
    mean += delta / static_cast<double>(s + 1);
    squares += delta * (index - mean);
  }
  cell.mean = mean;
  if (samples > 1)
    cell.standardError = std::sqrt(squares / static_cast<double>(samples - 1)) /
                         std::sqrt(static_cast<double>(samples));
  return cell;
}

}  // namespace pairwise
