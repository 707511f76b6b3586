// The geometric mean method: row geometric means as weights, judged by
// Crawford's squared log deviance (Crawford and Williams 1985).
#include <cmath>
#include <iostream>
#include <vector>

#include "consistency/consistency.h"
#include "methods/methods.h"
#include "util/util.h"

namespace pairwise {

void requireEveryPair(const Rmatrix& matrix, const std::string& method) {
  // A missing diagonal entry counts as an alternative not compared with
  // itself: it would turn every weight into NaN as surely as a missing pair.
  for (int i = 0; i < matrix.nrows; ++i) {
    for (int j = i; j < matrix.ncols; ++j) {
      if (!std::isnan(matrix.data[i][j]) || !std::isnan(matrix.data[j][i])) continue;
      refuse(kStatusRefused, "Input error! '" + matrix.subjects.at(i) + "' and '" +
                                 matrix.subjects.at(j) + "' are not compared: " + method +
                                 " needs every pair compared; -m PM accepts missing "
                                 "comparisons\n");
    }
  }
}

void Rmatrix::solveGMM(bool test, bool quiet) {
  requireEveryPair(*this, "GMM");
  const int n = nrows, m = ncols;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double product = 1.0;
    for (int j = 0; j < m; ++j) product *= data[i][j];
    const double g = std::pow(product, 1.0 / static_cast<double>(m));
    matrixWeight[i] = g;
    sum += g;
  }
  matrixWeightVector.resize(n);
  for (int j = 0; j < n; ++j) {
    matrixWeight[j] /= sum;
    matrixWeightVector[j] = matrixWeight[j];
  }

  printMethodBanner("GMM METHOD", "table", tabname);
  if (!quiet) {
    showMap(matrixWeight, "    weights (GMM)\n    -------------", 8, 25);
    if (n > 2) {
      std::map<int, double> limit = crawfordLimitTable();
      crawfordS2 = calculateCrawfordSsquared();
      crawfordMaxS2 = limit[n];
      std::cout << "       s^2 = " << crawfordS2
                << (crawfordMaxS2 > crawfordS2 ? " (deviance OK)" : " (too big deviance)")
                << std::endl;
      std::cout << "   max s^2 = " << crawfordMaxS2 << " (Crawford)\n" << std::endl;
    }
  }
  if (test) runMatrixTests(*this);
}

double Rmatrix::calculateCrawfordSsquared() {
  const int n = nrows;
  std::vector<double> logWeight(n);
  for (int i = 0; i < n; ++i) logWeight[i] = std::log(matrixWeight[i]);
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double e = std::log(data[i][j]) - logWeight[i] + logWeight[j];
      total += e * e;
    }
  }
  const int pairs = (n - 2) * (n - 1) / 2;
  return total / static_cast<double>(pairs);
}

}  // namespace pairwise
