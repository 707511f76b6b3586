// Incomplete matrices: which alternatives the given comparisons link, the
// eigenvector-optimal completion (Bozóki, Fülöp and Rónyai, Mathematical and
// Computer Modelling 52, 2010), Harker's completion (Mathematical Modelling
// 9, 1987) and the logarithmic least squares weights over the given
// judgements.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "solver/solver.h"
#include "util/util.h"

namespace pairwise {

namespace {

struct MissingPair {
  Eigen::Index i, j;  // i < j
};

// The square part of a: the loader refuses other shapes, but a matrix built
// in memory may have more columns than rows.
Eigen::Index orderOf(const Eigen::MatrixXd& a) { return std::min(a.rows(), a.cols()); }

std::vector<MissingPair> missingPairsOf(const Eigen::MatrixXd& a) {
  std::vector<MissingPair> pairs;
  const Eigen::Index n = orderOf(a);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = i + 1; j < n; ++j)
      if (std::isnan(a(i, j)) && std::isnan(a(j, i))) pairs.push_back({i, j});
  return pairs;
}

// The Perron root with its right and left vectors, each summing to 1, of a
// strictly positive matrix: the power iteration, the decomposition where it
// does not settle.
bool perronBothSides(const Eigen::MatrixXd& a, Eigen::VectorXd& right, Eigen::VectorXd& left,
                     double& lambda) {
  double leftRoot = 0;
  if (!perronByPowerIteration(a, right, lambda)) {
    perronByDecomposition(a, right, lambda);
    if (right.size() == 0) return false;
    right /= right.sum();
  }
  const Eigen::MatrixXd transposed = a.transpose();
  if (!perronByPowerIteration(transposed, left, leftRoot)) {
    perronByDecomposition(transposed, left, leftRoot);
    if (left.size() == 0) return false;
    left /= left.sum();
  }
  return std::isfinite(lambda) && right.minCoeff() > 0 && left.minCoeff() > 0;
}

// The matrix with the missing pair p set to exp(t_p) above and exp(-t_p)
// below the diagonal.
void fillIn(Eigen::MatrixXd& a, const std::vector<MissingPair>& pairs, const Eigen::VectorXd& t) {
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const double x = std::exp(t(static_cast<Eigen::Index>(p)));
    a(pairs[p].i, pairs[p].j) = x;
    a(pairs[p].j, pairs[p].i) = 1 / x;
  }
}

// The Perron root as a function of the logarithms t of the missing entries,
// with its gradient and its Hessian times a vector, at one point.
//
// With A_p = dA/dt_p (a_ij at (i,j), -a_ji at (j,i) for p = (i,j)), right and
// left Perron vectors w and v: d lambda / dt_p = v'A_p w / v'w. The second
// derivatives, differentiating once more with the normalisations v'w_q = 0
// and v_q'w = 0: lambda_pq = (v_q'A_p w + [p = q] v'A_pp w + v'A_p w_q) / v'w,
// where w_q solves (lambda I - A) w_q = (A_q - lambda_q I) w and v_q the
// transposed system. Both are solved through the bordered matrix
// [lambda I - A, w; v', 0], regular at a simple root, so that a product of
// the Hessian with a direction d costs two solves, w_d = sum d_q w_q and
// v_d = sum d_q v_q, and no Hessian is ever formed.
class PerronRootAt {
 public:
  PerronRootAt(const Eigen::MatrixXd& a, const std::vector<MissingPair>& pairs)
      : a_(a), pairs_(pairs), n_(a.rows()) {}

  bool valid() const { return valid_; }
  double lambda() const { return lambda_; }
  const Eigen::VectorXd& gradient() const { return gradient_; }
  const Eigen::MatrixXd& matrix() const { return a_; }

  // Evaluates the root at t; with derivatives, also the gradient and the
  // factorisation the Hessian products use.
  void evaluate(const Eigen::VectorXd& t, bool derivatives) {
    fillIn(a_, pairs_, t);
    valid_ = perronBothSides(a_, w_, v_, lambda_);
    if (!valid_ || !derivatives) return;
    const double vw = v_.dot(w_);
    gradient_.resize(static_cast<Eigen::Index>(pairs_.size()));
    curvature_.resize(gradient_.size());
    for (std::size_t p = 0; p < pairs_.size(); ++p) {
      const Eigen::Index i = pairs_[p].i, j = pairs_[p].j;
      const double up = v_(i) * a_(i, j) * w_(j), down = v_(j) * a_(j, i) * w_(i);
      gradient_(static_cast<Eigen::Index>(p)) = (up - down) / vw;
      curvature_(static_cast<Eigen::Index>(p)) = (up + down) / vw;
    }
    Eigen::MatrixXd bordered(n_ + 1, n_ + 1);
    bordered.topLeftCorner(n_, n_) = -a_;
    bordered.topLeftCorner(n_, n_).diagonal().array() += lambda_;
    bordered.topRightCorner(n_, 1) = w_;
    bordered.bottomLeftCorner(1, n_) = v_.transpose();
    bordered(n_, n_) = 0;
    lu_.compute(bordered);
    vw_ = vw;
  }

  // The Hessian at the last point evaluated with derivatives, times d.
  Eigen::VectorXd hessianTimes(const Eigen::VectorXd& d) const {
    const double lambdaD = gradient_.dot(d);
    Eigen::VectorXd right = Eigen::VectorXd::Zero(n_ + 1), left = Eigen::VectorXd::Zero(n_ + 1);
    right.head(n_) = -lambdaD * w_;
    left.head(n_) = -lambdaD * v_;
    for (std::size_t p = 0; p < pairs_.size(); ++p) {
      const Eigen::Index i = pairs_[p].i, j = pairs_[p].j;
      const double dp = d(static_cast<Eigen::Index>(p));
      // (A_d w) and (A_d' v)
      right(i) += dp * a_(i, j) * w_(j);
      right(j) -= dp * a_(j, i) * w_(i);
      left(j) += dp * a_(i, j) * v_(i);
      left(i) -= dp * a_(j, i) * v_(j);
    }
    const Eigen::VectorXd wd = lu_.solve(right);
    const Eigen::VectorXd vd = lu_.transpose().solve(left);
    Eigen::VectorXd product(d.size());
    for (std::size_t p = 0; p < pairs_.size(); ++p) {
      const Eigen::Index i = pairs_[p].i, j = pairs_[p].j;
      const auto q = static_cast<Eigen::Index>(p);
      product(q) =
          (vd(i) * a_(i, j) * w_(j) - vd(j) * a_(j, i) * w_(i) + d(q) * curvature_(q) * vw_ +
           v_(i) * a_(i, j) * wd(j) - v_(j) * a_(j, i) * wd(i)) /
          vw_;
    }
    return product;
  }

 private:
  Eigen::MatrixXd a_;
  const std::vector<MissingPair>& pairs_;
  Eigen::Index n_;
  bool valid_ = false;
  double lambda_ = 0, vw_ = 1;
  Eigen::VectorXd w_, v_, gradient_, curvature_;
  Eigen::PartialPivLU<Eigen::MatrixXd> lu_;
};

// Solves H d = -g by conjugate gradients, H given by its products: the
// Newton direction. At most twice as many steps as unknowns (which exact
// arithmetic needs at most once) and down to a residual 1e-12 of the
// gradient's, far below what the next Newton step notices.
Eigen::VectorXd newtonDirection(const PerronRootAt& f) {
  const Eigen::VectorXd& g = f.gradient();
  const Eigen::Index k = g.size();
  Eigen::VectorXd d = Eigen::VectorXd::Zero(k);
  Eigen::VectorXd r = -g, p = r;
  double rr = r.squaredNorm();
  const double stop = 1e-24 * rr;
  for (Eigen::Index step = 0; step < 2 * k && rr > stop; ++step) {
    const Eigen::VectorXd hp = f.hessianTimes(p);
    const double curvature = p.dot(hp);
    // The Hessian is positive definite on a linked matrix; a direction
    // without positive curvature is rounding noise, and the steps so far
    // stand (the gradient itself on the first).
    if (!(curvature > 0)) {
      if (step == 0) d = -g;
      break;
    }
    const double alpha = rr / curvature;
    d += alpha * p;
    r -= alpha * hp;
    const double next = r.squaredNorm();
    p = r + (next / rr) * p;
    rr = next;
  }
  return d;
}

}  // namespace

int countMissingPairs(const Eigen::MatrixXd& a) {
  return static_cast<int>(missingPairsOf(a).size());
}

std::vector<std::vector<int>> linkedGroups(const Eigen::MatrixXd& a) {
  const int n = static_cast<int>(orderOf(a));
  std::vector<int> root(static_cast<std::size_t>(n));
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](int x) {
    while (root[static_cast<std::size_t>(x)] != x)
      x = root[static_cast<std::size_t>(x)] =
          root[static_cast<std::size_t>(root[static_cast<std::size_t>(x)])];
    return x;
  };
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (!std::isnan(a(i, j)) || !std::isnan(a(j, i))) {
        const int ri = find(i), rj = find(j);
        // The smaller index stays the root, so groups come in row order.
        root[static_cast<std::size_t>(std::max(ri, rj))] = std::min(ri, rj);
      }
  std::vector<std::vector<int>> groups;
  std::vector<int> groupOf(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    const int r = find(i);
    if (groupOf[static_cast<std::size_t>(r)] < 0) {
      groupOf[static_cast<std::size_t>(r)] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[static_cast<std::size_t>(groupOf[static_cast<std::size_t>(r)])].push_back(i);
  }
  return groups;
}

Eigen::MatrixXd entriesOf(const Rmatrix& matrix) {
  Eigen::MatrixXd a(matrix.nrows, matrix.ncols);
  for (int i = 0; i < matrix.nrows; ++i)
    for (int j = 0; j < matrix.ncols; ++j) a(i, j) = matrix.data[i][j];
  return a;
}

void requireLinked(const Rmatrix& matrix, const std::string& method) {
  // A missing diagonal entry counts as an alternative not compared with
  // itself: it would turn every weight into NaN as surely as a missing pair.
  for (int i = 0; i < matrix.nrows && i < matrix.ncols; ++i)
    if (std::isnan(matrix.data[i][i]))
      refuse(kStatusRefused, "Input error! '" + matrix.subjects.at(i) + "' and '" +
                                 matrix.subjects.at(i) + "' are not compared: " + method +
                                 " needs every pair compared; -m PM accepts missing "
                                 "comparisons\n");
  const std::vector<std::vector<int>> groups = linkedGroups(entriesOf(matrix));
  if (groups.size() <= 1) return;
  std::string listed;
  for (const std::vector<int>& group : groups) {
    listed += listed.empty() ? "{" : ", {";
    for (std::size_t k = 0; k < group.size(); ++k)
      listed += (k > 0 ? ", " : "") + matrix.subjects.at(static_cast<std::size_t>(group[k]));
    listed += "}";
  }
  refuse(kStatusRefused, "Input error! The comparisons fall into " + std::to_string(groups.size()) +
                             " unlinked groups: " + listed + ". " + method +
                             " needs a chain of comparisons between every two alternatives; "
                             "-m PM weighs each group on its own\n");
}

Eigen::VectorXd logLeastSquares(const Eigen::MatrixXd& a) {
  // Minimises the sum over the given entries a_ij (i != j) of
  // (ln a_ij - x_i + x_j)^2. Its normal equations are L x = b with L the
  // Laplacian of the comparison graph (one edge per pair given on either
  // side) and b_i the sum over i's pairs of (ln a_ij - ln a_ji) / 2; L + 11'
  // is positive definite on a linked graph, and its solution sums to 0. The
  // potential method solves the same equations on the matrix's flow, so on a
  // reciprocal matrix the two give the same weights; on a complete one these
  // are the row geometric means.
  const Eigen::Index n = a.rows();
  Eigen::MatrixXd laplacian = Eigen::MatrixXd::Ones(n, n);
  Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = i + 1; j < n; ++j) {
      if (std::isnan(a(i, j)) && std::isnan(a(j, i))) continue;
      // A pair given on one side only is reciprocal by construction.
      const double up = std::isnan(a(i, j)) ? -std::log(a(j, i)) : std::log(a(i, j));
      const double down = std::isnan(a(j, i)) ? -std::log(a(i, j)) : std::log(a(j, i));
      const double half = (up - down) / 2;
      laplacian(i, i) += 1;
      laplacian(j, j) += 1;
      laplacian(i, j) -= 1;
      laplacian(j, i) -= 1;
      b(i) += half;
      b(j) -= half;
    }
  GraphSolveReport report;
  Eigen::VectorXd x = solveDenseSymmetric(laplacian, b, report);
  if (!report.converged) refuseUnsolved("The logarithmic least squares of the completion", report);
  return x;
}

CompletionRun optimalCompletion(const Eigen::MatrixXd& a) {
  // Newton's method on the Perron root as a function of the logarithms of
  // the missing entries, which is convex there (Kingman: the root is a
  // log-convex function of entries that are exponentials of affine
  // functions) and strictly so when the comparisons link every alternative
  // (Bozóki, Fülöp and Rónyai), so the optimum is unique. The start is the
  // completion by the logarithmic least squares weights, w_i / w_j, which is
  // near the optimum on matrices of any consistency.
  const std::vector<MissingPair> pairs = missingPairsOf(a);
  const auto k = static_cast<Eigen::Index>(pairs.size());
  CompletionRun run;
  run.matrix = a;
  const Eigen::VectorXd x = logLeastSquares(a);
  Eigen::VectorXd t(k);
  for (Eigen::Index p = 0; p < k; ++p)
    t(p) = x(pairs[static_cast<std::size_t>(p)].i) - x(pairs[static_cast<std::size_t>(p)].j);
  if (k == 0) {
    run.converged = true;
    return run;
  }
  // A full Newton step of at most this much in every logarithm, at most
  // 1e-7 relative in an entry, lies in the quadratic range: the error after
  // it is below the rounding of the root's vectors, and the iteration ends.
  constexpr double kFinalStep = 1e-7;
  constexpr int kMaxSteps = 100;
  // A thousand unit roundoffs: the root's relative error after the power
  // iteration is a few times n of them.
  constexpr double kRootNoise = 1e3 * std::numeric_limits<double>::epsilon();
  PerronRootAt f(a, pairs);
  PerronRootAt trial(a, pairs);
  f.evaluate(t, true);
  for (int step = 0; step < kMaxSteps && f.valid(); ++step) {
    run.iterations = step + 1;
    const Eigen::VectorXd d = newtonDirection(f);
    const double slope = f.gradient().dot(d);
    if (!(slope < 0)) {  // no descent left in double precision
      run.converged = true;
      break;
    }
    if (d.lpNorm<Eigen::Infinity>() <= kFinalStep) {
      t += d;
      run.converged = true;
      break;
    }
    // Where the decrease the step promises is below the rounding of the
    // root, the root cannot tell a better point from a worse one: the full
    // step is taken, as Newton's method converges quadratically there.
    if (-slope <= kRootNoise * f.lambda()) {
      t += d;
      f.evaluate(t, true);
      continue;
    }
    // Backtracking to a sufficient decrease (Armijo, 1e-4 of the slope).
    double alpha = 1;
    bool moved = false;
    for (int halving = 0; halving < 40; ++halving, alpha /= 2) {
      trial.evaluate(t + alpha * d, false);
      if (trial.valid() && trial.lambda() <= f.lambda() + 1e-4 * alpha * slope) {
        moved = true;
        break;
      }
    }
    if (!moved) {
      // No decrease the root can show in double precision: the optimum up to
      // rounding.
      run.converged = true;
      break;
    }
    t += alpha * d;
    f.evaluate(t, true);
  }
  fillIn(run.matrix, pairs, t);
  return run;
}

Eigen::MatrixXd harkerCompletion(const Eigen::MatrixXd& a) {
  // Harker's matrix: the given entries, 0 for a missing one, and 1 plus the
  // row's number of missing entries on the diagonal. Its Perron vector w is
  // the Perron vector of the matrix completed by w_i / w_j, which is what the
  // completion returns: (C w)_i = (H w)_i for every row i.
  const Eigen::Index n = a.rows();
  Eigen::MatrixXd h = a;
  for (Eigen::Index i = 0; i < n; ++i) {
    int missing = 0;
    for (Eigen::Index j = 0; j < n; ++j)
      if (j != i && std::isnan(a(i, j))) {
        h(i, j) = 0;
        ++missing;
      }
    h(i, i) = 1 + missing;
  }
  // H is irreducible on a linked matrix, with a positive diagonal, so the
  // power iteration converges from any positive start; the spread of the
  // ratios (H x)_i / x_i bounds the root's error as for a positive matrix.
  // Its diagonal of up to n makes the ratios' rounding larger than on a
  // positive matrix: the spread is held against four times the floor there.
  PowerIterationOptions options;
  options.maxSteps = 100000;
  options.floor = 4.0 * static_cast<double>(n + 3) * std::numeric_limits<double>::epsilon();
  Eigen::VectorXd x;
  double lambda = 0;
  const PowerIterationReport report = perronPowerIteration(h, x, lambda, options);
  if (!report.converged) {
    GraphSolveReport failed;
    failed.method = "power iteration";
    failed.iterations = report.iterations;
    failed.residual = report.spread;
    failed.end = CgEnd::Cap;
    refuseUnsolved("The Perron vector of Harker's matrix", failed);
  }
  Eigen::MatrixXd completed = a;
  for (const MissingPair& p : missingPairsOf(a)) {
    completed(p.i, p.j) = x(p.i) / x(p.j);
    completed(p.j, p.i) = x(p.j) / x(p.i);
  }
  return completed;
}

}  // namespace pairwise
