// The eigenvector method: the Perron vector of the matrix as weights, with
// Saaty's consistency ratio and reference bounds for the Perron root.
#include <cmath>
#include <limits>
#include <ostream>

#include "consistency/consistency.h"
#include "methods/methods.h"
#include "methods/random_index.h"
#include "solver/solver.h"
#include "util/util.h"

namespace pairwise {

namespace {

// Alonso and Lamata's linear fit of the random-matrix Perron root:
// lambda_max(m) = m + alpha * (1.7699 m - 4.3513) at CR = alpha.
constexpr double kAlonsoSlope = 1.7699;
constexpr double kAlonsoIntercept = 4.3513;
constexpr double kAlonsoAlphas[] = {0.02, 0.1, 0.5};

// Square, non-empty, every entry finite and above 0.
bool isStrictlyPositive(const Eigen::MatrixXd& a) {
  if (a.rows() == 0 || a.rows() != a.cols()) return false;
  for (Eigen::Index j = 0; j < a.cols(); ++j)
    for (Eigen::Index i = 0; i < a.rows(); ++i)
      if (!(a(i, j) > 0) || !std::isfinite(a(i, j))) return false;
  return true;
}

}  // namespace

// Power iteration from the uniform vector, x <- A x / 1'A x (see
// solver/power_iteration.cpp for why it converges and when it stops). For a
// reciprocal matrix the other eigenvalues sum to n - lambda <= 0 and are
// small: they all vanish for a consistent matrix (one step suffices), and for
// random Saaty-scale matrices of orders 300 and 1000 the ratio
// |lambda_2| / lambda is 0.11 and 0.06, so 13 to 17 steps of n^2
// multiplications each reach rounding level.
//
// With a shift s > 0 the iteration runs on A + s I: the same vectors, roots
// moved by s, still strictly positive. Shifted by an estimate of lambda, a
// root near -lambda (a matrix dominated by one large pair M(i,j), M(j,i), as
// when entries lie 1e60 apart) moves near 0 and no longer stalls the
// iteration. Every component comes out with a small relative error, however
// small it is against the largest, which a decomposition cannot give.
bool perronByPowerIteration(const Eigen::MatrixXd& a, Eigen::VectorXd& vector, double& lambda,
                            double shift) {
  if (!isStrictlyPositive(a)) return false;
  PowerIterationOptions options;
  // A ratio |lambda_2| / lambda of 0.97 still reaches rounding level within
  // this many steps; closer roots are left to the full decomposition.
  options.maxSteps = 1500;
  options.shift = shift;
  Eigen::VectorXd x;
  double root = 0;
  if (!perronPowerIteration(a, x, root, options).converged) return false;
  vector = x;
  lambda = root;
  return true;
}

namespace {

// The Perron pair of a strictly positive 2 x 2 matrix [a b; c d] in closed
// form. With h = |a - d| / 2, g = sqrt(b c) and r = sqrt(h^2 + g^2), the root
// is lambda = max(a, d) + g^2 / (r + h) (that is, r - h written without the
// difference), and the vector (h + r, c) when a >= d, (b, h + r) otherwise:
// sums and products of positive terms only. So every component keeps its
// relative accuracy even when the two roots lie closer than double precision
// tells apart (b c tiny against a and d), where the iteration stalls and a
// decomposition loses the small component. False for any other matrix.
bool perronOfOrderTwo(const Eigen::MatrixXd& m, Eigen::VectorXd& vector, double& lambda) {
  if (m.rows() != 2 || m.cols() != 2) return false;
  const double a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
  for (double x : {a, b, c, d})
    if (!(x > 0) || !std::isfinite(x)) return false;
  const double h = std::fabs(a - d) / 2;
  const double g = std::sqrt(b) * std::sqrt(c);
  const double r = std::hypot(h, g);
  const double aboveMin = h + r;  // lambda - min(a, d)
  lambda = std::max(a, d) + g * (g / aboveMin);
  if (a >= d)
    vector = Eigen::Vector2d(aboveMin, c);
  else
    vector = Eigen::Vector2d(b, aboveMin);
  if (!std::isfinite(vector.sum()) || !(vector.minCoeff() > 0)) return false;
  vector /= vector.sum();
  return std::isfinite(lambda);
}

// Diagonal similarity D^-1 A D that brings each row's and column's
// off-diagonal sums within a factor of two of each other (Parlett and
// Reinsch's balancing). The eigenvalues are those of A, and an eigenvector y
// of the balanced matrix is D^-1 times A's, so D y is A's. Scales are powers
// of two: balancing itself rounds nothing, and a matrix already in balance
// keeps D = I. Without it, a matrix with entries far apart (1e60 beside 1e-1)
// loses its Perron pair to rounding errors of the size of its largest entry.
Eigen::VectorXd balance(Eigen::MatrixXd& a) {
  const Eigen::Index n = a.rows();
  Eigen::VectorXd scale = Eigen::VectorXd::Ones(n);
  bool settled = false;
  while (!settled) {
    settled = true;
    for (Eigen::Index i = 0; i < n; ++i) {
      double column = 0, row = 0;
      for (Eigen::Index j = 0; j < n; ++j) {
        if (j == i) continue;
        column += std::fabs(a(j, i));
        row += std::fabs(a(i, j));
      }
      if (column == 0 || row == 0 || !std::isfinite(column + row)) continue;
      const double before = column + row;
      double f = 1;
      while (column < row / 2) {
        f *= 2;
        column *= 4;
      }
      while (column > row * 2) {
        f /= 2;
        column /= 4;
      }
      // Scaling row i by 1/f and column i by f; taken only when it pays.
      if ((column + row) / f < 0.95 * before) {
        settled = false;
        scale(i) *= f;
        a.row(i) /= f;
        a.col(i) *= f;
      }
    }
  }
  return scale;
}

}  // namespace

void perronByDecomposition(const Eigen::MatrixXd& a, Eigen::VectorXd& vector, double& lambda) {
  lambda = std::numeric_limits<double>::quiet_NaN();
  vector.resize(0);
  if (a.size() == 0) return;  // the solver does not take an empty matrix
  Eigen::MatrixXd balanced = a;
  const Eigen::VectorXd scale = balance(balanced);
  Eigen::EigenSolver<Eigen::MatrixXd> solver(balanced, true);
  // Entries that are not numbers, or beyond the range of a double, leave the
  // decomposition unfinished: a root and a vector that are not numbers.
  if (solver.info() != Eigen::Success) {
    vector = Eigen::VectorXd::Constant(a.rows(), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const Eigen::VectorXd values = solver.eigenvalues().real();
  Eigen::Index chosen = 0;
  for (Eigen::Index k = 0; k < values.size(); ++k) {
    if (k == 0 || values(k) > lambda) {
      lambda = values(k);
      chosen = k;
    }
  }
  vector = scale.cwiseProduct(solver.eigenvectors().col(chosen).real());
  if (vector.norm() > 0) vector.normalize();
}

void perronOfMatrix(const Eigen::MatrixXd& a, Eigen::VectorXd& perron, double& lambda) {
  // Only the dominant pair is needed, and the power iteration finds it on a
  // positive matrix. Where it does not settle (zero or negative entries, which
  // Perron and Frobenius say nothing about, a second root too close to the
  // first, or entries so far apart that a step overflows or underflows), the
  // closed form of order two or the decomposition of the balanced matrix
  // stands in.
  lambda = 0;
  if (!perronByPowerIteration(a, perron, lambda) && !perronOfOrderTwo(a, perron, lambda)) {
    perronByDecomposition(a, perron, lambda);
    // The decomposition's vector is exact only up to rounding errors of its
    // largest component; the iteration shifted by its root refines it.
    Eigen::VectorXd refined;
    double root = 0;
    if (std::isfinite(lambda) && lambda > 0 && perronByPowerIteration(a, refined, root, lambda)) {
      perron = refined;
      lambda = root;
    }
  }
}

EvmResult solveEvm(const Rmatrix& matrix) {
  requireLinked(matrix, "EVM");
  const Eigen::MatrixXd a = entriesOf(matrix);
  if (countMissingPairs(a) > 0) return solveIncompleteEvm(matrix, a);
  const int n = matrix.nrows, m = matrix.ncols;
  Eigen::VectorXd perron;
  double lambda = 0;
  perronOfMatrix(a, perron, lambda);
  EvmResult result;
  result.table = matrix.tabname;
  result.alternatives = rowNames(matrix);
  if (perron.size() > 0) {
    // Divided by the signed sum, added in index order, as the
    // decomposition's unit vector may point either way.
    double sum = 0.0;
    for (Eigen::Index i = 0; i < perron.size(); ++i) sum += perron(i);
    result.weights.resize(static_cast<std::size_t>(perron.size()));
    for (Eigen::Index i = 0; i < perron.size(); ++i)
      result.weights[static_cast<std::size_t>(i)] = perron(i) / sum;
  }

  const double md = static_cast<double>(m);
  // Above the table's last order no random index is known, and no CR.
  const std::map<int, double> randomIndex = randomIndexTable();
  const auto ri = randomIndex.find(m);
  const bool hasCR = n > 2 && ri != randomIndex.end();
  const double unrounded = hasCR ? ((lambda - md) / (md - 1)) / ri->second : 0.0;
  double cr = hasCR ? std::round(unrounded * 1000) / 1000 : 0.0;
  if (cr == 0) cr = 0;  // a root a rounding error below m rounds to -0
  result.lambdaMax = lambda;
  // An overflowing root (entries near the top of double's range) gives no CR.
  if (hasCR && std::isfinite(cr)) {
    result.consistencyRatio = cr;
    result.consistencyRatioUnrounded = unrounded;
  }
  result.randomIndexTable = "saaty";
  if (hasCR) result.randomIndex = ri->second;
  if (m <= 15 && n > 2) result.saatyLambdaMax = saatyLambdaMaxTable()[m];
  for (double alpha : kAlonsoAlphas)
    result.alonsoLambdaMax.emplace_back(alpha, md + alpha * (kAlonsoSlope * md - kAlonsoIntercept));
  return result;
}

void printEvm(std::ostream& out, const EvmResult& result) {
  printMethodBanner(out, "EIGENVALUE METHOD", "table", result.table);
  showMap(out, weightMap(result.weights), "   Perron vector\n   -------------", 8, 8);
  out << "\n";
  if (result.missingPairs > 0) {
    printIncompleteEvm(out, result);
    return;
  }
  if (!std::isnan(result.consistencyRatio)) out << "  CR = " << result.consistencyRatio << "\n";
  printRandomIndexLine(out, result);
  out << "  lambda (Perron root) = " << result.lambdaMax << std::endl;
  if (!std::isnan(result.saatyLambdaMax))
    out << "  max lambda (Saaty cr=0.1) = " << result.saatyLambdaMax << std::endl;
  for (const auto& [alpha, bound] : result.alonsoLambdaMax)
    out << "  max lambda (Alonso, Lamata alpha=" << alpha << ") = " << bound << std::endl;
  out << std::endl;
}

void Rmatrix::solvePerron(std::ostream& out, bool test) {
  const EvmResult result = solveEvm(*this);
  matrixWeight = weightMap(result.weights);
  printEvm(out, result);
  if (test) runMatrixTests(out, *this, matrixWeight);
}

}  // namespace pairwise
