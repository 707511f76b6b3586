// Rmatrix construction, reciprocal completion and the reciprocity test.
#include <cmath>

#include "table/table.h"

Rmatrix::Rmatrix() : tabData("dir", ';'), Flow("dir") {}

Rmatrix::Rmatrix(std::string filename_, char sep_)
    : tabData(std::move(filename_), sep_), Flow("Rmatrix") {}

void Rmatrix::setMatrix(bool logit) {
  if (nrows != ncols) {
    std::cout << "Input error! The comparison matrix should be square: " << nrows
              << " rows, " << ncols << " columns\n";
    stopRun();
  }
  const int n = nrows, m = ncols;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < m; ++j) {
      double a = data[i][j], b = data[j][i];
      if (std::isnan(a) && !std::isnan(b))
        data[i][j] = 1 / b;
      else if (!std::isnan(a) && std::isnan(b))
        data[j][i] = 1 / a;
    }
  }
  if (logit)
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < m; ++j) data[i][j] = std::log(data[i][j]);
}

void Rmatrix::testRMatrix() const {
  const int n = nrows, m = ncols;
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < m; ++j) {
      if (j == i) {
        if (!(data[i][i] == 1)) std::cout << "  Diagonal entries should be ones (1)." << std::endl;
      } else if (!(data[j][i] * data[i][j] == 1)) {
        std::cout << "  Matrix is not reciproque:" << std::endl;
        std::cout << "   -check indices: (" << i << "," << j << ")" << std::endl;
      }
    }
  }
}
