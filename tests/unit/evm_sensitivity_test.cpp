// Unit tests of the eigenvector method's thresholds: the model of the
// changed Perron vector checks its own thresholds by a bound on how far the
// alternatives it does not read can move; the same thresholds checked by
// power iterations on the changed matrix give the same factors and rivals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "methods/methods.h"
#include "sensitivity/sensitivity.h"
#include "test_util.h"

namespace {

// A reciprocal matrix of order n: entries from Saaty's scale (spread 0), or
// ratios of weights log-uniform over 1/9 .. 9 each multiplied by a factor
// within [1 / spread, spread].
Rmatrix randomReciprocal(int n, unsigned seed, double spread) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double scale[] = {1. / 9, 1. / 7, 1. / 5, 1. / 3, 1. / 2, 1, 2, 3, 5, 7, 9};
  std::vector<double> w(static_cast<std::size_t>(n));
  for (double& x : w) x = std::pow(9, unit(rng));
  Rmatrix r("unused.csv", ';');
  r.data.assign(n, std::vector<double>(n, 1.0));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double x = spread > 0 ? w[i] / w[j] * std::pow(spread, unit(rng)) : scale[rng() % 11];
      r.data[i][j] = x;
      r.data[j][i] = 1 / x;
    }
  r.nrows = r.ncols = n;
  for (int i = 0; i < n; ++i) r.subjects.push_back("a" + std::to_string(i));
  r.variables = r.subjects;
  r.tabname = "T";
  return r;
}

TEST(EvmThresholds, TheModelsOwnCheckAgreesWithTheCheckOnTheChangedMatrix) {
  struct Case {
    int n;
    unsigned seed;
    double spread;
  } const cases[] = {
      {12, 1, 0},     // the smallest order the model serves
      {17, 2, 0},     // Saaty's scale, strongly inconsistent
      {23, 3, 1.25},  // mildly inconsistent: close weights, thresholds near 1
      {31, 4, 3},     // ratios off by up to a factor of 3
      {40, 5, 0},    {45, 6, 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.n) + " seed " + std::to_string(c.seed));
    const Rmatrix m = randomReciprocal(c.n, c.seed, c.spread);
    const MethodDescriptor& d = *findMethod("EVM");
    const EvmResult result = std::get<EvmResult>(d.onMatrix(m, Progress()));
    const MatrixSensitivity fast = evmSensitivity(m, result);
    const MatrixSensitivity checked = evmSensitivityChecked(m, result, true);
    ASSERT_EQ(fast.judgements.size(), checked.judgements.size());
    int finite = 0;
    for (std::size_t k = 0; k < fast.judgements.size(); ++k) {
      const JudgementThreshold& a = fast.judgements[k];
      const JudgementThreshold& b = checked.judgements[k];
      ASSERT_EQ(a.row, b.row);
      ASSERT_EQ(a.column, b.column);
      EXPECT_EQ(a.upFirst, b.upFirst);
      EXPECT_EQ(a.downFirst, b.downFirst);
      for (const auto& [x, y] : {std::pair{a.up, b.up}, std::pair{a.down, b.down}}) {
        EXPECT_EQ(std::isnan(x), std::isnan(y));
        if (std::isnan(x)) continue;
        // The same search, accepted by both checks: the same bytes.
        EXPECT_EQ(x, y);
        ++finite;
      }
    }
    EXPECT_GT(finite, c.n);
  }
}

}  // namespace
