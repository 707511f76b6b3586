// The eigenvector and geometric mean methods on an incomplete matrix (some
// pair missing on both sides, the comparisons linking every alternative),
// and the parts of their reports that differ from a complete matrix's.
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "methods/random_index.h"
#include "util/util.h"

namespace pairwise {

namespace {

// Saaty's limit of an acceptable consistency ratio.
constexpr double kCrLimit = 0.1;
// A random index below this is a cell whose every matrix completes to a
// consistent one (the given pairs form a tree): its mean is rounding noise.
constexpr double kNoRandomIndex = 1e-9;

// Refuses a given entry that is not a positive finite number: the logarithm
// step (-l) may leave 0 or negative entries, which no completion can start
// from.
void requirePositiveGiven(const Rmatrix& matrix, const Eigen::MatrixXd& a,
                          const std::string& method) {
  for (Eigen::Index i = 0; i < a.rows(); ++i)
    for (Eigen::Index j = 0; j < a.cols(); ++j) {
      const double x = a(i, j);
      if (std::isnan(x) || (x > 0 && std::isfinite(x))) continue;
      std::ostringstream value;
      value << x;
      refuse(kStatusRefused, "Input error! " + method +
                                 " completes an incomplete matrix from positive entries only; "
                                 "the comparison of '" +
                                 matrix.subjects.at(static_cast<std::size_t>(i)) + "' with '" +
                                 matrix.subjects.at(static_cast<std::size_t>(j)) + "' is " +
                                 value.str() + "\n");
    }
}

// The entries of completed at the pairs a misses, in row-major order.
std::vector<CompletedEntry> completedEntries(const Rmatrix& matrix, const Eigen::MatrixXd& a,
                                             const Eigen::MatrixXd& completed) {
  std::vector<CompletedEntry> entries;
  for (Eigen::Index i = 0; i < a.rows(); ++i)
    for (Eigen::Index j = i + 1; j < a.cols(); ++j)
      if (std::isnan(a(i, j)) && std::isnan(a(j, i)))
        entries.push_back({matrix.subjects.at(static_cast<std::size_t>(i)),
                           matrix.subjects.at(static_cast<std::size_t>(j)), completed(i, j)});
  return entries;
}

std::vector<double> weightsOf(const Eigen::VectorXd& perron) {
  double sum = 0.0;
  for (Eigen::Index i = 0; i < perron.size(); ++i) sum += perron(i);
  std::vector<double> weights(static_cast<std::size_t>(perron.size()));
  for (Eigen::Index i = 0; i < perron.size(); ++i)
    weights[static_cast<std::size_t>(i)] = perron(i) / sum;
  return weights;
}

void printCompleted(std::ostream& out, const std::vector<CompletedEntry>& entries,
                    const char* how) {
  out << "  completed entries (" << how << "):\n";
  for (const CompletedEntry& e : entries)
    out << "    M(" << e.row << "," << e.column << ") = " << e.value << "\n";
}

// Refuses a completion that leaves the range of a double: a chain of ratios
// such as 1e300 and 1e300 asks for 1e600 in the missing cell, which becomes
// inf (or 0 for 1e-300 and 1e-300), and the Perron vector of such a matrix is
// not a number. The cells are named with what they became.
void requireRepresentable(const std::vector<CompletedEntry>& entries, double lambda,
                          const std::vector<double>& weights) {
  std::ostringstream cells;
  std::size_t count = 0;
  for (const CompletedEntry& e : entries) {
    const double x = e.value;
    if (std::isfinite(x) && std::isfinite(1.0 / x) && x >= std::numeric_limits<double>::min())
      continue;
    cells << (count++ > 0 ? ", " : "") << "M(" << e.row << "," << e.column << ") = " << x;
  }
  bool weighed = std::isfinite(lambda);
  // A weight that underflows to 0 (or below) is no weight: the matrix's
  // entries span more than a double holds.
  for (double w : weights) weighed = weighed && std::isfinite(w) && w > 0;
  if (count == 0 && weighed) return;
  std::string message =
      "Input error! EVM cannot complete this matrix within the range of a double: ";
  message += count > 0 ? "the ratios it asks for, " + cells.str() + ", are beyond it"
                       : std::string("its completed matrix has no Perron vector in that range");
  message += ". -m PM weighs the given judgements on the logarithmic scale\n";
  refuse(kStatusRefused, message);
}

}  // namespace

EvmResult solveIncompleteEvm(const Rmatrix& matrix, const Eigen::MatrixXd& a) {
  requirePositiveGiven(matrix, a, "EVM");
  const int n = static_cast<int>(a.rows());
  EvmResult result;
  result.table = matrix.tabname;
  result.alternatives = rowNames(matrix);
  result.missingPairs = countMissingPairs(a);
  const CompletionRun optimal = optimalCompletion(a);
  requireRepresentable(completedEntries(matrix, a, optimal.matrix), 0.0, {});
  double optimalLambda = 0;
  Eigen::VectorXd perron;
  perronOfMatrix(optimal.matrix, perron, optimalLambda);
  if (matrix.harkerCompletion) {
    result.completion = "harker";
    const Eigen::MatrixXd completed = harkerCompletion(a);
    result.completed = completedEntries(matrix, a, completed);
    requireRepresentable(result.completed, 0.0, {});
    perronOfMatrix(completed, perron, result.lambdaMax);
    result.optimalLambdaMax = optimalLambda;
  } else {
    result.completion = "optimal";
    result.completed = completedEntries(matrix, a, optimal.matrix);
    result.lambdaMax = optimalLambda;
  }
  result.weights = weightsOf(perron);
  requireRepresentable(result.completed, result.lambdaMax, result.weights);

  // The consistency index of the optimal completion against the random
  // index of matrices of the same order with as many pairs missing.
  result.randomIndexTable = "agoston-csato";
  const auto table = incompleteRandomIndexTable();
  const auto cell = table.find({n, result.missingPairs});
  if (cell == table.end()) return result;
  const double ri = cell->second.mean;
  const double nd = static_cast<double>(n);
  result.randomIndex = ri;
  double cr = 0, unrounded = 0;
  if (ri > kNoRandomIndex) {
    unrounded = ((optimalLambda - nd) / (nd - 1)) / ri;
    cr = std::round(unrounded * 1000) / 1000;
    if (cr == 0) cr = 0;  // a root a rounding error below n rounds to -0
  }
  if (std::isfinite(cr)) {
    result.consistencyRatio = cr;
    result.consistencyRatioUnrounded = unrounded;
  }
  result.crLambdaMax = nd + kCrLimit * ri * (nd - 1);
  return result;
}

void printIncompleteEvm(std::ostream& out, const EvmResult& result) {
  printCompleted(out, result.completed,
                 result.completion == "harker" ? "Harker's method" : "eigenvector-optimal");
  out << "\n";
  if (!std::isnan(result.consistencyRatio)) out << "  CR = " << result.consistencyRatio << "\n";
  out << "  lambda (Perron root) = " << result.lambdaMax << "\n";
  if (!std::isnan(result.optimalLambdaMax))
    out << "  lambda (optimal completion) = " << result.optimalLambdaMax << "\n";
  if (!std::isnan(result.randomIndex)) {
    out << "  random index RI(n=" << result.alternatives.size() << ", m=" << result.missingPairs
        << ") = " << result.randomIndex << randomIndexSuffix(result) << "\n";
    out << "  max lambda (cr=0.1) = " << result.crLambdaMax << "\n";
  }
  out << std::endl;
}

GmmResult solveIncompleteGmm(const Rmatrix& matrix, const Eigen::MatrixXd& a) {
  requirePositiveGiven(matrix, a, "GMM");
  const Eigen::Index n = a.rows();
  GmmResult result;
  result.table = matrix.tabname;
  result.alternatives = rowNames(matrix);
  result.missingPairs = countMissingPairs(a);
  // The logarithmic least squares weights: the geometric mean method's own
  // criterion over the given judgements. They are the potential method's
  // weights on the same matrix, which solves the same normal equations.
  const Eigen::VectorXd x = logLeastSquares(a);
  const double top = x.maxCoeff();
  double sum = 0.0;
  result.weights.resize(static_cast<std::size_t>(n));
  for (Eigen::Index i = 0; i < n; ++i)
    sum += result.weights[static_cast<std::size_t>(i)] = std::exp(x(i) - top);
  for (double& w : result.weights) w /= sum;
  // Crawford's squared deviance over the given pairs, divided by their
  // number less n - 1 (the pairs that a tree, which any weights fit
  // exactly, needs), as the complete matrix's over all pairs; none when the
  // given pairs are only a tree.
  double total = 0.0;
  long given = 0;
  Eigen::MatrixXd completed = a;
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = i + 1; j < n; ++j) {
      if (std::isnan(a(i, j)) && std::isnan(a(j, i))) {
        completed(i, j) = std::exp(x(i) - x(j));
        completed(j, i) = std::exp(x(j) - x(i));
        continue;
      }
      const double logRatio = std::isnan(a(i, j)) ? -std::log(a(j, i)) : std::log(a(i, j));
      const double e = logRatio - x(i) + x(j);
      total += e * e;
      ++given;
    }
  const long freedom = given - static_cast<long>(n - 1);
  if (freedom > 0) result.s2 = total / static_cast<double>(freedom);
  result.completed = completedEntries(matrix, a, completed);
  return result;
}

void printIncompleteGmm(std::ostream& out, const GmmResult& result) {
  if (!std::isnan(result.s2))
    out << "       s^2 = " << result.s2
        << " (over the given pairs; no limit for an incomplete matrix)\n";
  printCompleted(out, result.completed, "logarithmic least squares, w_i/w_j");
  out << std::endl;
}

}  // namespace pairwise
