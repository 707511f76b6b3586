// Unit tests of the eigenvector method's dominant pair: power iteration on
// strictly positive matrices against the full eigen-decomposition.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "test_util.h"

namespace {

// The decomposition's own results carry errors of a few hundred unit
// roundoffs on matrices of order 60 with entries spread over 1/9 .. 9; 1e-12
// leaves room for that and still catches any iteration stopped too early.
constexpr double kAgreement = 1e-12;

using Matrix = Eigen::MatrixXd;

// Entries log-uniform in [1/9, 9].
double saatyRange(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-std::log(9.0), std::log(9.0));
  return std::exp(u(rng));
}

// Upper triangle drawn by draw(i, j), 1 on the diagonal, reciprocals below.
template <typename Draw>
Matrix reciprocal(int n, Draw draw) {
  Matrix a(n, n);
  for (int i = 0; i < n; ++i) {
    a(i, i) = 1;
    for (int j = i + 1; j < n; ++j) {
      a(i, j) = draw(i, j);
      a(j, i) = 1 / a(i, j);
    }
  }
  return a;
}

enum class Family { Reciprocal, NonReciprocal, NearlyConsistent, VeryInconsistent };

const char* familyName(Family f) {
  switch (f) {
    case Family::Reciprocal:
      return "reciprocal";
    case Family::NonReciprocal:
      return "non-reciprocal";
    case Family::NearlyConsistent:
      return "nearly consistent";
    case Family::VeryInconsistent:
      return "very inconsistent";
  }
  return "";
}

Matrix randomMatrix(Family family, int n, std::mt19937_64& rng) {
  switch (family) {
    case Family::Reciprocal:
      return reciprocal(n, [&](int, int) { return saatyRange(rng); });
    case Family::NonReciprocal: {
      Matrix a(n, n);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a(i, j) = saatyRange(rng);
      return a;
    }
    case Family::NearlyConsistent: {
      // w_i / w_j disturbed by a factor within +-1%.
      std::vector<double> w(n);
      for (double& x : w) x = saatyRange(rng);
      std::uniform_real_distribution<double> noise(0.99, 1.01);
      return reciprocal(n, [&](int i, int j) { return w[i] / w[j] * noise(rng); });
    }
    case Family::VeryInconsistent: {
      // Every judgement at an end of the scale, chosen by a coin.
      std::bernoulli_distribution coin(0.5);
      return reciprocal(n, [&](int, int) { return coin(rng) ? 9.0 : 1.0 / 9; });
    }
  }
  return Matrix();
}

TEST(PerronPair, PowerIterationAgreesWithFullDecompositionOnRandomPositiveMatrices) {
  std::mt19937_64 rng(20190611);
  for (Family family : {Family::Reciprocal, Family::NonReciprocal, Family::NearlyConsistent,
                        Family::VeryInconsistent}) {
    for (int n = 2; n <= 60; ++n) {
      const Matrix a = randomMatrix(family, n, rng);
      Eigen::VectorXd fast, full;
      double fastRoot = 0, fullRoot = 0;
      ASSERT_TRUE(perronByPowerIteration(a, fast, fastRoot))
          << familyName(family) << ", order " << n;
      perronByDecomposition(a, full, fullRoot);
      full /= full.sum();
      EXPECT_NEAR(fast.sum(), 1.0, kAgreement);
      EXPECT_LE((fast - full).cwiseAbs().maxCoeff(), kAgreement)
          << familyName(family) << ", order " << n;
      EXPECT_LE(std::fabs(fastRoot - fullRoot), kAgreement * fullRoot)
          << familyName(family) << ", order " << n;
    }
  }
}

TEST(PerronPair, PowerIterationDeclinesMatricesThatAreNotStrictlyPositive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Matrix zero(2, 2), negative(2, 2), missing(2, 2), infinite(2, 2), wide(2, 3);
  zero << 1, 0, 2, 1;         // ln 1 after -l
  negative << 1, -0.5, 2, 1;  // ln of a ratio below 1 after -l
  missing << 1, nan, 2, 1;    // a pair without either entry
  infinite << 1, inf, 2, 1;
  wide << 1, 2, 3, 0.5, 1, 2;
  const Matrix cases[] = {zero, negative, missing, infinite, wide, Matrix(0, 0)};
  for (const Matrix& a : cases) {
    Eigen::VectorXd v(1);
    v << 7;
    double root = 7;
    EXPECT_FALSE(perronByPowerIteration(a, v, root)) << a;
    EXPECT_EQ(v.size(), 1);
    EXPECT_EQ(root, 7);
  }
}

TEST(PerronPair, ConsistentMatrixSettlesAfterOneStep) {
  // M(i,j) = w_i / w_j has rank one: A 1 is already proportional to w.
  const double w[] = {8, 4, 2, 1};
  Matrix a(4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a(i, j) = w[i] / w[j];
  Eigen::VectorXd v;
  double root = 0;
  ASSERT_TRUE(perronByPowerIteration(a, v, root));
  EXPECT_NEAR(root, 4, 1e-15 * 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v(i), w[i] / 15, 1e-16);
}

TEST(PerronPair, RootARoundingErrorBelowOrderStillPrintsCrZero) {
  // w = (9, 4, 2): M(i,j) = w_i / w_j, every entry of the upper triangle exact.
  const double w[] = {9, 4, 2};
  Rmatrix r("unused.csv", ';');
  r.nrows = r.ncols = 3;
  r.tabname = "C";
  r.data.assign(3, std::vector<double>(3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.data[i][j] = w[i] / w[j];
  Matrix a(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(i, j) = r.data[i][j];
  Eigen::VectorXd v;
  double root = 0;
  ASSERT_TRUE(perronByPowerIteration(a, v, root));
  ASSERT_LT(root, 3.0) << "this matrix no longer probes a root below the order";
  std::ostringstream out;
  r.solvePerron(out, false);
  EXPECT_NE(out.str().find("\n  CR = 0\n"), std::string::npos) << out.str();
}

TEST(PerronPair, ShiftByTheRootLetsAPairDominatedMatrixSettle) {
  // Roots 1 + 1e20 and 1 - 1e20: unshifted, the error barely shrinks per
  // step; shifted by 1e20 the second root moves to 1. The Perron vector is
  // (1e20, 1), its small component as accurate as its large one.
  Matrix a(2, 2);
  a << 1, 1e40, 1, 1;
  Eigen::VectorXd v;
  double root = 0;
  EXPECT_FALSE(perronByPowerIteration(a, v, root));
  ASSERT_TRUE(perronByPowerIteration(a, v, root, 1e20));
  EXPECT_TRUE(closeTo(root / (1e20 + 1), 1)) << root;
  EXPECT_TRUE(closeTo(v(1) / v(0) * 1e20, 1)) << v(1) / v(0);
}

TEST(PerronPair, DecompositionOfEmptyMatrixGivesNaNAndNoVector) {
  Eigen::VectorXd v(3);
  double root = 0;
  perronByDecomposition(Matrix(0, 0), v, root);
  EXPECT_TRUE(std::isnan(root));
  EXPECT_EQ(v.size(), 0);
}

}  // namespace
