// Incomplete matrices: the eigenvector-optimal and Harker completions checked
// against independent computations (the full eigen-decomposition, a
// brute-force minimisation, the optimality condition, published figures),
// the logarithmic least squares weights, the refusal of unlinked groups and
// the random index table.
#include <Eigen/Eigenvalues>
#include <cmath>
#include <limits>
#include <vector>

#include "methods/methods.h"
#include "test_util.h"

namespace {

const double kMissing = std::numeric_limits<double>::quiet_NaN();

// A reciprocal matrix from its upper triangle by rows, 0 for a missing pair.
Eigen::MatrixXd reciprocal(int n, const std::vector<double>& upper) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Ones(n, n);
  std::size_t k = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j, ++k) {
      a(i, j) = upper[k] == 0 ? kMissing : upper[k];
      a(j, i) = upper[k] == 0 ? kMissing : 1 / upper[k];
    }
  return a;
}

Rmatrix rmatrixOf(const Eigen::MatrixXd& a) {
  Rmatrix r("unused.csv", ';');
  r.nrows = r.ncols = static_cast<int>(a.rows());
  r.data.assign(static_cast<std::size_t>(a.rows()), std::vector<double>());
  for (Eigen::Index i = 0; i < a.rows(); ++i) {
    for (Eigen::Index j = 0; j < a.cols(); ++j)
      r.data[static_cast<std::size_t>(i)].push_back(a(i, j));
    r.subjects.push_back("s" + std::to_string(i));
  }
  r.tabname = "T";
  return r;
}

// The Perron root and the right and left Perron vectors (summing to 1) from
// the full eigen-decompositions: independent of the power iteration the
// completion uses.
struct Eigenpair {
  double lambda;
  Eigen::VectorXd right, left;
};

Eigen::VectorXd dominantVector(const Eigen::MatrixXd& a, double& lambda) {
  Eigen::EigenSolver<Eigen::MatrixXd> solver(a, true);
  Eigen::Index k = 0;
  for (Eigen::Index i = 1; i < a.rows(); ++i)
    if (solver.eigenvalues()(i).real() > solver.eigenvalues()(k).real()) k = i;
  lambda = solver.eigenvalues()(k).real();
  Eigen::VectorXd v = solver.eigenvectors().col(k).real();
  return v / v.sum();
}

Eigenpair decompose(const Eigen::MatrixXd& a) {
  Eigenpair p;
  double leftRoot = 0;
  p.right = dominantVector(a, p.lambda);
  p.left = dominantVector(a.transpose(), leftRoot);
  return p;
}

// The smallest Perron root over the logarithms of the missing entries by
// cyclic coordinate descent, each coordinate minimised by golden-section
// search on the decomposition's root: slow, simple and sharing no code with
// the Newton iteration under test. Returns the completed matrix.
Eigen::MatrixXd bruteForceCompletion(const Eigen::MatrixXd& a) {
  std::vector<std::pair<int, int>> missing;
  for (int i = 0; i < a.rows(); ++i)
    for (int j = i + 1; j < a.cols(); ++j)
      if (std::isnan(a(i, j))) missing.emplace_back(i, j);
  Eigen::MatrixXd c = a;
  for (const auto& [i, j] : missing) c(i, j) = c(j, i) = 1;
  const auto root = [&](int p, double t) {
    c(missing[p].first, missing[p].second) = std::exp(t);
    c(missing[p].second, missing[p].first) = std::exp(-t);
    double lambda = 0;
    dominantVector(c, lambda);
    return lambda;
  };
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double before = std::numeric_limits<double>::infinity();
  // Sweeps until one gains less than 1e-14 in the root (the gain shrinks by
  // a constant factor per sweep, so the root is then within about 1e-13).
  for (int sweep = 0; sweep < 200; ++sweep) {
    for (int p = 0; p < static_cast<int>(missing.size()); ++p) {
      // ln 9^2 on either side holds every optimum of Saaty-scale entries.
      double lo = -std::log(81.0), hi = std::log(81.0);
      while (hi - lo > 1e-10) {
        const double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
        if (root(p, x1) < root(p, x2))
          hi = x2;
        else
          lo = x1;
      }
      root(p, (lo + hi) / 2);
    }
    double after = 0;
    dominantVector(c, after);
    if (before - after < 1e-14) break;
    before = after;
  }
  return c;
}

// The published example: a/b = 1, a/c = 5, a/d = 2, b/c = 3, b/d = 4, c/d
// not compared.
Eigen::MatrixXd publishedExample() { return reciprocal(4, {1, 5, 2, 3, 4, 0}); }

TEST(OptimalCompletion, ReproducesThePublishedFourByFourToTheExactOptimum) {
  const CompletionRun run = optimalCompletion(publishedExample());
  ASSERT_TRUE(run.converged);
  // The exact optimum is sqrt(8/15); the published iterate 0.730297106886979
  // agrees to 6 digits only.
  EXPECT_NEAR(run.matrix(2, 3), std::sqrt(8.0 / 15), 1e-14);
  EXPECT_NEAR(run.matrix(3, 2), 1 / std::sqrt(8.0 / 15), 1e-14);
  EXPECT_NEAR(run.matrix(2, 3), 0.730297106886979, 1e-6);
  const Eigenpair p = decompose(run.matrix);
  // Published weights, 4 decimals.
  const double published[] = {.3738, .392, .0985, .1357};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.right(i), published[i], 0.5e-4) << i;

  // Through the method: the same weights, the root, the entry by name.
  const EvmResult evm = solveEvm(rmatrixOf(publishedExample()));
  ASSERT_EQ(evm.completed.size(), 1u);
  EXPECT_EQ(evm.completed[0].row, "s2");
  EXPECT_EQ(evm.completed[0].column, "s3");
  EXPECT_NEAR(evm.completed[0].value, std::sqrt(8.0 / 15), 1e-14);
  EXPECT_EQ(evm.missingPairs, 1);
  EXPECT_EQ(evm.completion, "optimal");
  EXPECT_NEAR(evm.lambdaMax, p.lambda, 1e-12);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(evm.weights[static_cast<std::size_t>(i)], p.right(i), 1e-12);
}

TEST(OptimalCompletion, MatchesABruteForceMinimisationOfThePerronRoot) {
  const struct {
    int n;
    std::vector<double> upper;  // 0: missing
  } cases[] = {
      // one missing pair in an inconsistent 4 x 4
      {4, {3, 0, 1.0 / 5, 7, 2, 1.0 / 9}},
      // two missing pairs sharing an alternative
      {5, {2, 0, 0, 5, 1.0 / 3, 4, 6, 9, 1.0 / 2, 1.0 / 7}},
      // three missing pairs, the rest strongly inconsistent
      {6, {9, 0, 1.0 / 9, 2, 0, 1.0 / 4, 8, 0, 3, 1.0 / 6, 5, 2, 1.0 / 3, 7, 1.0 / 8}},
      // a spanning tree plus one cycle: almost every pair missing
      {5, {2, 0, 0, 3, 4, 0, 0, 0, 0, 1.0 / 5}},
  };
  for (const auto& c : cases) {
    const Eigen::MatrixXd a = reciprocal(c.n, c.upper);
    const CompletionRun run = optimalCompletion(a);
    ASSERT_TRUE(run.converged);
    const Eigen::MatrixXd brute = bruteForceCompletion(a);
    const double ours = decompose(run.matrix).lambda, theirs = decompose(brute).lambda;
    // The Newton optimum lies at or below what the search finds.
    EXPECT_LE(ours, theirs + 1e-12) << c.n;
    EXPECT_NEAR(ours, theirs, 1e-10) << c.n;
    // The root is flat at the optimum, so the entries agree to about the
    // square root of the root's agreement.
    for (int i = 0; i < c.n; ++i)
      for (int j = 0; j < c.n; ++j)
        EXPECT_NEAR(std::log(run.matrix(i, j)), std::log(brute(i, j)), 1e-4);
  }
}

TEST(OptimalCompletion, SatisfiesTheStationarityConditionToRounding) {
  // At the optimum d lambda / d ln a_ij = (v_i a_ij w_j - v_j a_ji w_i) / v'w
  // vanishes for every missing pair: a_ij^2 = v_j w_i / (v_i w_j).
  const Eigen::MatrixXd a = reciprocal(7, {2, 0, 1.0 / 3, 5, 0, 9, 1.0 / 2, 0, 4,       1.0 / 7, 3,
                                           0, 6, 1.0 / 8, 0, 2, 0, 1.0 / 5, 7, 1.0 / 9, 3});
  const CompletionRun run = optimalCompletion(a);
  ASSERT_TRUE(run.converged);
  const Eigenpair p = decompose(run.matrix);
  int checked = 0;
  for (int i = 0; i < 7; ++i)
    for (int j = i + 1; j < 7; ++j) {
      if (!std::isnan(a(i, j))) continue;
      const double x = run.matrix(i, j);
      EXPECT_NEAR(x * x, p.left(j) * p.right(i) / (p.left(i) * p.right(j)), 1e-9 * x * x)
          << i << "," << j;
      ++checked;
    }
  EXPECT_EQ(checked, 6);
}

TEST(OptimalCompletion, ConvergesOnALargeMatrixWithHalfItsPairsMissing) {
  // Every other pair missing in a 30 x 30 of Saaty-scale entries (a fixed
  // pseudo-random pattern); the path 0 - 1 - .. - 29 is always given.
  const int n = 30;
  std::vector<double> upper;
  unsigned state = 12345;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      state = state * 1103515245u + 12345u;
      const int k = static_cast<int>((state >> 16) % 17);  // 0 .. 16: 1/9 .. 9
      const double entry = k < 8 ? 1.0 / (9 - k) : k - 7;
      upper.push_back(j == i + 1 || (state >> 8) % 2 == 0 ? entry : 0);
    }
  const Eigen::MatrixXd a = reciprocal(n, upper);
  const int missing = countMissingPairs(a);
  EXPECT_GT(missing, 150);
  const CompletionRun run = optimalCompletion(a);
  ASSERT_TRUE(run.converged);
  EXPECT_LT(run.iterations, 20);
  const Eigenpair p = decompose(run.matrix);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!std::isnan(a(i, j))) continue;
      const double x = run.matrix(i, j);
      ASSERT_NEAR(x * x, p.left(j) * p.right(i) / (p.left(i) * p.right(j)), 1e-8 * x * x)
          << i << "," << j;
    }
}

TEST(OptimalCompletion, CompletesATreeToTheConsistentMatrix) {
  //   0 -2- 1 -3- 2 -1/4- 3
  const Eigen::MatrixXd a = reciprocal(4, {2, 0, 0, 3, 0, 1.0 / 4});
  const CompletionRun run = optimalCompletion(a);
  EXPECT_NEAR(run.matrix(0, 2), 6, 1e-12);
  EXPECT_NEAR(run.matrix(0, 3), 1.5, 1e-12);
  EXPECT_NEAR(run.matrix(1, 3), 0.75, 1e-12);
  EXPECT_NEAR(decompose(run.matrix).lambda, 4, 1e-12);
}

TEST(HarkerCompletion, IsThePerronVectorOfHarkersMatrix) {
  const Eigen::MatrixXd a = publishedExample();
  // Missing entries 0, diagonal 1 + the row's missing count.
  Eigen::MatrixXd h = a;
  h(2, 3) = h(3, 2) = 0;
  h(2, 2) = h(3, 3) = 2;
  double harkerRoot = 0;
  const Eigen::VectorXd w = dominantVector(h, harkerRoot);
  const Eigen::MatrixXd completed = harkerCompletion(a);
  EXPECT_NEAR(completed(2, 3), w(2) / w(3), 1e-13);
  EXPECT_NEAR(completed(3, 2), w(3) / w(2), 1e-13);
  const Eigenpair p = decompose(completed);
  EXPECT_NEAR(p.lambda, harkerRoot, 1e-12);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.right(i), w(i), 1e-12);
  // Harker's completion is no better than the optimal one.
  EXPECT_GT(p.lambda, decompose(optimalCompletion(a).matrix).lambda);

  Rmatrix r = rmatrixOf(a);
  r.harkerCompletion = true;
  const EvmResult evm = solveEvm(r);
  EXPECT_EQ(evm.completion, "harker");
  EXPECT_NEAR(evm.completed.at(0).value, w(2) / w(3), 1e-13);
  EXPECT_NEAR(evm.lambdaMax, harkerRoot, 1e-12);
  EXPECT_NEAR(evm.optimalLambdaMax, decompose(optimalCompletion(a).matrix).lambda, 1e-12);
}

TEST(LogLeastSquares, GivesThePotentialMethodsWeightsOnAnIncompleteMatrix) {
  const Eigen::MatrixXd a = reciprocal(5, {2, 0, 1.0 / 3, 5, 0, 4, 1.0 / 2, 7, 0, 3});
  Rmatrix r = rmatrixOf(a);
  const GmmResult gmm = solveGmm(r);
  const PmResult pm = solvePm(r, Progress());
  ASSERT_EQ(gmm.weights.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(gmm.weights[i], pm.weights[i], 1e-12) << i;
  EXPECT_EQ(gmm.missingPairs, 3);
  EXPECT_TRUE(std::isnan(gmm.s2Max));  // no verdict
  // s^2 over the 7 given pairs, 7 - (5 - 1) degrees of freedom.
  double total = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j)
      if (!std::isnan(a(i, j))) {
        const double e = std::log(a(i, j) * gmm.weights[static_cast<std::size_t>(j)] /
                                  gmm.weights[static_cast<std::size_t>(i)]);
        total += e * e;
      }
  EXPECT_NEAR(gmm.s2, total / 3, 1e-12);
  // Completed by w_i / w_j, the matrix's row geometric means are the weights.
  Eigen::MatrixXd c = a;
  for (const CompletedEntry& e : gmm.completed) {
    const int i = e.row[1] - '0', j = e.column[1] - '0';
    EXPECT_NEAR(e.value,
                gmm.weights[static_cast<std::size_t>(i)] / gmm.weights[static_cast<std::size_t>(j)],
                1e-12);
    c(i, j) = e.value;
    c(j, i) = 1 / e.value;
  }
  Eigen::VectorXd g(5);
  for (int i = 0; i < 5; ++i) g(i) = std::exp(c.row(i).array().log().mean());
  g /= g.sum();
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(g(i), gmm.weights[static_cast<std::size_t>(i)], 1e-12);
}

TEST(LogLeastSquares, GivesTheRowGeometricMeansOnAComplete) {
  const Eigen::MatrixXd a = reciprocal(4, {3, 1.0 / 5, 7, 2, 4, 1.0 / 9});
  const Eigen::VectorXd x = logLeastSquares(a);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(x(i), a.row(i).array().log().mean(), 1e-12);  // they sum to 0 already
}

TEST(LinkedGroups, ListEachGroupInRowOrderAndRefuseMoreThanOne) {
  //   0 - 2    1 - 3    4
  const Eigen::MatrixXd a = reciprocal(5, {0, 2, 0, 0, 0, 3, 0, 0, 0, 0});
  const std::vector<std::vector<int>> groups = linkedGroups(a);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (std::vector<int>{0, 2}));
  EXPECT_EQ(groups[1], (std::vector<int>{1, 3}));
  EXPECT_EQ(groups[2], (std::vector<int>{4}));
  const Rmatrix r = rmatrixOf(a);
  const std::string text =
      "Input error! The comparisons fall into 3 unlinked groups: {s0, s2}, {s1, s3}, {s4}. GMM "
      "needs a chain of comparisons between every two alternatives; -m PM weighs each group on "
      "its own\n";
  EXPECT_TRUE(refuses([&] { solveGmm(r); }, kStatusRefused, text));
  // A pair given on one side only links its two alternatives.
  Eigen::MatrixXd oneSided = reciprocal(3, {2, 0, 3});
  oneSided(1, 0) = kMissing;
  EXPECT_EQ(linkedGroups(oneSided).size(), 1u);
}

TEST(IncompleteRandomIndex, CoversEveryLinkedCellAndFallsWithTheMissingPairs) {
  const auto table = incompleteRandomIndexTable();
  std::size_t cells = 0;
  for (int n = 3; n <= 10; ++n) {
    const int most = n * (n - 1) / 2 - (n - 1);
    double previous = std::numeric_limits<double>::infinity();
    for (int m = 1; m <= most; ++m, ++cells) {
      const auto cell = table.find({n, m});
      ASSERT_NE(cell, table.end()) << n << "," << m;
      // A tree of comparisons always completes to a consistent matrix.
      if (m == most) {
        EXPECT_EQ(cell->second.mean, 0) << n;
        continue;
      }
      EXPECT_GT(cell->second.mean, 0) << n << "," << m;
      EXPECT_LT(cell->second.mean, previous) << n << "," << m;
      EXPECT_LT(cell->second.standardError, 0.002) << n << "," << m;
      previous = cell->second.mean;
    }
    // One missing pair leaves the index below Saaty's for the complete order.
    EXPECT_LT(table.at({n, 1}).mean, randomIndexTable().at(n) + 0.1) << n;
  }
  EXPECT_EQ(table.size(), cells);
}

}  // namespace
