// The eigenvector method: the Perron vector of the matrix as weights, with
// Saaty's consistency ratio and reference bounds for the Perron root.
#include <cmath>
#include <iostream>
#include <limits>

#include "consistency/consistency.h"
#include "methods/methods.h"
#include "util/util.h"

namespace {

// Alonso and Lamata's linear fit of the random-matrix Perron root:
// lambda_max(m) = m + alpha * (1.7699 m - 4.3513) at CR = alpha.
constexpr double kAlonsoSlope = 1.7699;
constexpr double kAlonsoIntercept = 4.3513;
constexpr double kAlonsoAlphas[] = {0.02, 0.1, 0.5};

}  // namespace

void Rmatrix::solvePerron(bool test) {
  requireEveryPair(*this, "EVM");
  const int n = nrows, m = ncols;
  eigenMatrix.resize(n, m);
  eigenMatrix.setZero();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) eigenMatrix(i, j) = data[i][j];

  Eigen::EigenSolver<Eigen::MatrixXd> solver(eigenMatrix, true);
  const Eigen::VectorXd values = solver.eigenvalues().real();
  double lambda = std::numeric_limits<double>::quiet_NaN();
  Eigen::Index chosen = 0;
  for (Eigen::Index k = 0; k < values.size(); ++k) {
    if (k == 0 || values(k) > lambda) {
      lambda = values(k);
      chosen = k;
    }
  }
  matrixWeight.clear();
  if (values.size() > 0) {
    const Eigen::VectorXd perron = solver.eigenvectors().col(chosen).real();
    matrixWeight = eigenVector2map(perron);
    normalize_map_weight(matrixWeight);
  }

  const double md = static_cast<double>(m);
  // Above the table's last order no random index is known, and no CR.
  const std::map<int, double> randomIndex = randomIndexTable();
  const auto ri = randomIndex.find(m);
  const bool hasCR = n > 2 && ri != randomIndex.end();
  const double cr =
      hasCR ? std::round(((lambda - md) / (md - 1)) / ri->second * 1000) / 1000 : 0.0;

  std::cout << "\n  ------------------------- "
            << "\n       EIGENVALUE METHOD\n      table:  " << tabname
            << "\n  -------------------------\n"
            << std::endl;
  showMap(matrixWeight, "   Perron vector\n   -------------", 8, 8);
  std::cout << "\n";
  // An overflowing root (entries near the top of double's range) gives no CR.
  if (hasCR && std::isfinite(cr)) std::cout << "  CR = " << cr << "\n";
  std::cout << "  lambda (Perron root) = " << lambda << std::endl;
  if (m <= 15 && n > 2) {
    std::map<int, double> lambdaMax = saatyLambdaMaxTable();
    std::cout << "  max lambda (Saaty cr=0.1) = " << lambdaMax[m] << std::endl;
  }
  for (double alpha : kAlonsoAlphas)
    std::cout << "  max lambda (Alonso, Lamata alpha=" << alpha << ") = "
              << md + alpha * (kAlonsoSlope * md - kAlonsoIntercept) << std::endl;
  std::cout << std::endl;

  if (test) runMatrixTests(*this);
}
