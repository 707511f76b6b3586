// Unit tests of the conjugate-gradient loop: the same bits as Eigen's
// ConjugateGradient wherever it converges, and a quick, reported end where the
// residual cannot fall any further.
#include <gtest/gtest.h>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "solver/conjugate_gradient.h"

namespace {

using pairwise::CgEnd;
using pairwise::CgResult;
using pairwise::conjugateGradient;

struct Edge {
  int a, b;
  double weight;
};

// The weighted Laplacian of the edges over n nodes, column-major.
Eigen::SparseMatrix<double> laplacian(int n, const std::vector<Edge>& edges) {
  std::vector<Eigen::Triplet<double>> t;
  for (const Edge& e : edges) {
    t.emplace_back(e.a, e.a, e.weight);
    t.emplace_back(e.b, e.b, e.weight);
    t.emplace_back(e.a, e.b, -e.weight);
    t.emplace_back(e.b, e.a, -e.weight);
  }
  Eigen::SparseMatrix<double> l(n, n);
  l.setFromTriplets(t.begin(), t.end());
  return l;
}

// The path 0 - 1 - ... - n-1 (or a random tree) plus extra random edges.
std::vector<Edge> graph(int n, int extra, bool path, bool weighted, std::mt19937& rng) {
  std::uniform_real_distribution<double> weight(0.5, 3.0);
  std::vector<Edge> edges;
  for (int v = 1; v < n; ++v) {
    const int parent = path ? v - 1 : static_cast<int>(rng() % static_cast<unsigned>(v));
    edges.push_back({parent, v, weighted ? weight(rng) : 1.0});
  }
  while (extra > 0) {
    const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
    const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
    if (a == b) continue;
    edges.push_back({a, b, weighted ? weight(rng) : 1.0});
    --extra;
  }
  return edges;
}

// A right-hand side in the Laplacian's range: flows summed at their ends,
// less the mean.
Eigen::VectorXd balances(int n, const std::vector<Edge>& edges, double spread, double drift,
                         std::mt19937& rng) {
  std::uniform_real_distribution<double> flow(drift - spread, drift + spread);
  Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
  for (const Edge& e : edges) {
    const double f = flow(rng);
    b(e.b) += e.weight * f;
    b(e.a) -= e.weight * f;
  }
  b.array() -= b.mean();
  return b;
}

// The Laplacian of the path 0 - 1 - ... - n-1 within the matrix, solved
// exactly in two sweeps, as a preconditioner both loops can use.
class PathPreconditioner {
 public:
  using StorageIndex = int;
  enum { ColsAtCompileTime = Eigen::Dynamic, MaxColsAtCompileTime = Eigen::Dynamic };
  template <typename M>
  PathPreconditioner& analyzePattern(const M&) {
    return *this;
  }
  template <typename M>
  PathPreconditioner& factorize(const M& l) {
    weight_.assign(static_cast<std::size_t>(l.rows()), 1.0);
    for (Eigen::Index v = 1; v < l.rows(); ++v)
      weight_[static_cast<std::size_t>(v)] = -l.coeff(v, v - 1);
    return *this;
  }
  template <typename M>
  PathPreconditioner& compute(const M& l) {
    return factorize(l);
  }
  template <typename R>
  Eigen::VectorXd solve(const Eigen::MatrixBase<R>& r) const {
    Eigen::VectorXd sum = r;
    for (Eigen::Index v = sum.size() - 1; v > 0; --v) sum(v - 1) += sum(v);
    Eigen::VectorXd z(sum.size());
    z(0) = 0.0;
    for (Eigen::Index v = 1; v < sum.size(); ++v)
      z(v) = z(v - 1) + sum(v) / weight_[static_cast<std::size_t>(v)];
    z.array() -= z.mean();
    return z;
  }
  Eigen::ComputationInfo info() const { return Eigen::Success; }

 private:
  std::vector<double> weight_;
};

bool sameBits(const Eigen::VectorXd& a, const Eigen::VectorXd& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

template <typename P>
void expectEigensBits(const Eigen::SparseMatrix<double>& l, const Eigen::VectorXd& b, long long cap,
                      const std::string& label) {
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper, P> eigen;
  eigen.setTolerance(1e-12);
  eigen.setMaxIterations(static_cast<Eigen::Index>(cap));
  eigen.compute(l);
  const Eigen::VectorXd expected = eigen.solve(b);
  ASSERT_EQ(eigen.info(), Eigen::Success) << label << ": the case must converge";
  P preconditioner;
  preconditioner.compute(l);
  const CgResult ours = conjugateGradient(l, b, preconditioner, 1e-12, cap);
  EXPECT_EQ(ours.end, CgEnd::Converged) << label;
  EXPECT_EQ(ours.iterations, static_cast<long long>(eigen.iterations())) << label;
  EXPECT_EQ(ours.residual, eigen.error()) << label;
  EXPECT_TRUE(sameBits(ours.x, expected))
      << label << ": largest difference " << (ours.x - expected).cwiseAbs().maxCoeff();
}

// Random graphs and a long path under the diagonal preconditioner (the path
// takes about as many steps as it has nodes, where a lost bit anywhere would
// show), and paths with a few cycles under the path's own Laplacian: every
// potential carries Eigen's bits, with its iteration count and error.
TEST(ConjugateGradient, GivesEigensBitsWhereverItConverges) {
  std::mt19937 rng(29);
  struct Case {
    const char* what;
    int n, extra;
    bool path, weighted, pathPreconditioned;
    double drift;
  } cases[] = {
      {"random tree and 600 edges", 300, 600, false, false, false, 0.0},  // well mixed
      {"weighted random graph", 500, 1500, false, true, false, 0.5},      // weights
      {"path of 1500, diagonal", 1500, 0, true, false, false, 1.0},       // slow, long
      {"weighted path with 3 cycles, diagonal", 800, 3, true, true, false, 0.7},
      {"path of 5000 with 4 cycles, path-preconditioned", 5000, 4, true, false, true, 1.0},
      {"weighted path with 30 cycles, path-preconditioned", 3000, 30, true, true, true, 0.3},
  };
  for (const Case& c : cases) {
    const std::vector<Edge> edges = graph(c.n, c.extra, c.path, c.weighted, rng);
    const Eigen::SparseMatrix<double> l = laplacian(c.n, edges);
    const Eigen::VectorXd b = balances(c.n, edges, 1.0, c.drift, rng);
    const long long cap = 10LL * c.n + 1000;
    if (c.pathPreconditioned)
      expectEigensBits<PathPreconditioner>(l, b, cap, c.what);
    else
      expectEigensBits<Eigen::DiagonalPreconditioner<double>>(l, b, cap, c.what);
  }
}

// A right-hand side of zero ends before the first step with x = 0.
TEST(ConjugateGradient, ZeroRightHandSideEndsAtOnce) {
  std::mt19937 rng(3);
  const Eigen::SparseMatrix<double> l = laplacian(50, graph(50, 20, false, false, rng));
  Eigen::DiagonalPreconditioner<double> p;
  p.compute(l);
  const CgResult r = conjugateGradient(l, Eigen::VectorXd::Zero(50), p, 1e-12, 100);
  EXPECT_EQ(r.end, CgEnd::Converged);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_EQ(r.residual, 0.0);
  EXPECT_EQ(r.x.norm(), 0.0);
}

// 0 - 1 - ... - 20000 - 0 under the path's preconditioner: it converges to
// 1e-12 in a few steps, and rounding then keeps the relative residual near
// 6e-15 (its floor by the backward error is 1.3e-12). Asked for 1e-20, which
// no double can show, the solve stops a bounded number of steps later (the
// cap is 201,000) at its rounding floor, with a residual recomputed from x
// that is within the floor, and potentials those of the 1e-12 solve.
TEST(ConjugateGradient, ResidualAtItsRoundingFloorEndsTheSolveQuickly) {
  std::mt19937 rng(5);
  const int n = 20001;
  std::vector<Edge> edges = graph(n, 0, true, false, rng);
  edges.push_back({0, n - 1, 1.0});
  const Eigen::SparseMatrix<double> l = laplacian(n, edges);
  const Eigen::VectorXd b = balances(n, edges, 1.0, 1.0, rng);
  PathPreconditioner p;
  p.compute(l);
  const auto start = std::chrono::steady_clock::now();
  const CgResult r = conjugateGradient(l, b, p, 1e-20, 10LL * n + 1000);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.end, CgEnd::ConvergedAtFloor);
  EXPECT_LE(r.iterations, pairwise::kCgStallSteps + 10);
  EXPECT_LT(seconds, 5.0);  // the cap would take minutes
  const double recomputed = (b - l * r.x).norm() / b.norm();
  EXPECT_DOUBLE_EQ(r.residual, recomputed);
  EXPECT_GT(r.floor, 0.0);
  EXPECT_LE(r.residual, r.floor);
  EXPECT_LT(r.floor, 1e-6);  // a floor that still means an accurate solve
  // The potentials agree with those of a solve to 1e-12 (which rounding can
  // meet here) to well within the bits a report prints.
  const CgResult usual = conjugateGradient(l, b, p, 1e-12, 10LL * n + 1000);
  ASSERT_EQ(usual.end, CgEnd::Converged);
  EXPECT_LT((r.x - usual.x).cwiseAbs().maxCoeff(), 1e-9 * usual.x.cwiseAbs().maxCoeff());
}

// A preconditioner that returns nothing usable (zero, so every step divides
// zero by zero) gives NaN at the first step: the solve ends there as stalled
// rather than running to its cap, and the residual it reports is NaN.
struct ZeroPreconditioner {
  template <typename R>
  Eigen::VectorXd solve(const Eigen::MatrixBase<R>& r) const {
    return Eigen::VectorXd::Zero(r.size());
  }
};

TEST(ConjugateGradient, BrokenDownSolveEndsAsStalled) {
  std::mt19937 rng(8);
  const std::vector<Edge> edges = graph(200, 100, false, false, rng);
  const Eigen::SparseMatrix<double> l = laplacian(200, edges);
  const Eigen::VectorXd b = balances(200, edges, 1.0, 0.0, rng);
  const CgResult r = conjugateGradient(l, b, ZeroPreconditioner{}, 1e-12, 1000000);
  EXPECT_EQ(r.end, CgEnd::Stalled);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_TRUE(std::isnan(r.residual));
}

}  // namespace
