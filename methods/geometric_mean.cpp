// The geometric mean method: row geometric means as weights, judged by
// Crawford's squared log deviance (Crawford and Williams 1985).
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "consistency/consistency.h"
#include "methods/methods.h"
#include "util/util.h"

namespace pairwise {

// Turns a comparison matrix into weights that sum to 1 and, from three alternatives up, measures
// how far its entries stray from the ratios of those weights. Solving only returns a result and
// printing only reads it; Rmatrix::solveGMM chains the two and stores the weights in the matrix in
// between, where calculateCrawfordSsquared later finds them. A matrix with missing pairs leaves
// early for solveIncompleteGmm, so the remaining steps can use every entry.
GmmResult solveGmm(const Rmatrix& matrix) {
  requireLinked(matrix, "GMM");
  const Eigen::MatrixXd a = entriesOf(matrix);
  if (countMissingPairs(a) > 0) return solveIncompleteGmm(matrix, a);
  const int n = matrix.nrows, m = matrix.ncols;
  GmmResult result;
  result.table = matrix.tabname;
  result.alternatives = rowNames(matrix);
  result.weights.resize(static_cast<std::size_t>(n));
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double product = 1.0;
    for (int j = 0; j < m; ++j) product *= matrix.data[i][j];
    // A row 1, 2, 4 has the product 8, and its cube root gives 2.
    double g = std::pow(product, 1.0 / static_cast<double>(m));
    // A long row's product can leave the range of a double (a thousand
    // entries of 2 already do): its mean logarithm stays in it.
    if (!std::isfinite(product) || product < std::numeric_limits<double>::min()) {
      // A product below the smallest normal double has lost digits or become 0, so it takes this
      // route too.
      double logSum = 0.0;
      for (int j = 0; j < m; ++j) logSum += std::log(matrix.data[i][j]);
      g = std::exp(logSum / static_cast<double>(m));
    }
    result.weights[static_cast<std::size_t>(i)] = g;
    sum += g;
  }
  for (double& w : result.weights) w /= sum;
  // With n = 2 the divisor in crawfordSsquared would be 0.
  if (n > 2) {
    result.s2 = crawfordSsquared(matrix, result.weights);
    // Beyond Crawford's table there is no limit, and no verdict.
    const std::map<int, double> limits = crawfordLimitTable();
    const auto limit = limits.find(n);
    if (limit != limits.end()) result.s2Max = limit->second;
  }
  return result;
}

void printGmm(std::ostream& out, const GmmResult& result, bool quiet) {
  printMethodBanner(out, "GMM METHOD", "table", result.table);
  if (quiet) return;
  showMap(out, weightMap(result.weights), "    weights (GMM)\n    -------------", 8, 25);
  if (result.missingPairs > 0) {
    printIncompleteGmm(out, result);
    return;
  }
  // A NaN s2 ends the report after the weights; a NaN s2Max still lets the deviance print, without
  // a verdict.
  if (std::isnan(result.s2)) return;
  out << "       s^2 = " << result.s2;
  if (std::isnan(result.s2Max)) {
    out << "\n" << std::endl;
    return;
  }
  out << (result.acceptable() ? " (deviance OK)" : " (too big deviance)") << std::endl;
  out << "   max s^2 = " << result.s2Max << " (Crawford)\n" << std::endl;
}

void Rmatrix::solveGMM(std::ostream& out, bool test, bool quiet) {
  const GmmResult result = solveGmm(*this);
  // Row keys are overwritten, other keys kept.
  for (std::size_t i = 0; i < result.weights.size(); ++i)
    matrixWeight[static_cast<int>(i)] = result.weights[i];
  matrixWeightVector = result.weights;
  printGmm(out, result, quiet);
  if (test) runMatrixTests(out, *this, matrixWeight);
}

// Each e is ln(a_ij * w_j / w_i): 0 for an entry of 2 between weights 0.5 and 0.25, ln 2 for an
// entry of 4. Only entries above the diagonal are read, and a common factor in the weights cancels
// out.
double crawfordSsquared(const Rmatrix& matrix, const std::vector<double>& weights) {
  const int n = matrix.nrows;
  std::vector<double> logWeight(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    logWeight[static_cast<std::size_t>(i)] = std::log(weights[static_cast<std::size_t>(i)]);
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double e = std::log(matrix.data[i][j]) - logWeight[static_cast<std::size_t>(i)] +
                       logWeight[static_cast<std::size_t>(j)];
      total += e * e;
    }
  }
  // The n(n-1)/2 pairs less the n-1 free weights: 3 for n = 4. Callers must ensure n > 2.
  const int pairs = (n - 2) * (n - 1) / 2;
  return total / static_cast<double>(pairs);
}

// Needs weights stored under keys 0 to nrows-1 beforehand.
double Rmatrix::calculateCrawfordSsquared() {
  std::vector<double> weights(static_cast<std::size_t>(nrows));
  for (int i = 0; i < nrows; ++i) weights[static_cast<std::size_t>(i)] = matrixWeight[i];
  return crawfordSsquared(*this, weights);
}

std::vector<std::string> rowNames(const Rmatrix& matrix) {
  // Surplus subjects are cut off at the row count, and a negative count yields no names.
  const auto n = std::min<std::size_t>(matrix.subjects.size(),
                                       static_cast<std::size_t>(std::max(matrix.nrows, 0)));
  return std::vector<std::string>(matrix.subjects.begin(), matrix.subjects.begin() + n);
}

std::map<int, double> weightMap(const std::vector<double>& weights) {
  std::map<int, double> map;
  // Keys rise, so the end is always the right hint.
  for (std::size_t i = 0; i < weights.size(); ++i) map.emplace_hint(map.end(), i, weights[i]);
  return map;
}

}  // namespace pairwise
