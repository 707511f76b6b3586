// The embedding interface (pairwise/pairwise.h) over the methods.
#include "driver/driver.h"
#include "lists/lists.h"
#include "methods/methods.h"
#include "pairwise/pairwise.h"

namespace pairwise {

// The entries are what fetchData loaded: setMatrix, which matrixOfJob calls on its own matrices,
// is not run here. The row names and data are read after fetchData, since the constructor is given
// only the path and the separator.
ComparisonMatrix readComparisonMatrix(const std::string& path, char sep) {
  Rmatrix matrix(path, sep);
  matrix.fetchData();
  ComparisonMatrix result;
  result.name = matrix.tabname;
  result.alternatives = rowNames(matrix);
  result.entries = matrix.data;
  return result;
}

EvmResult eigenvectorMethod(const ComparisonMatrix& matrix) {
  // The matrix built by rmatrixOf is a temporary that lives to the end of this statement, so it
  // outlasts the solver call and is freed before the caller gets the result.
  return solveEvm(*rmatrixOf(matrix, false));
}

GmmResult geometricMeanMethod(const ComparisonMatrix& matrix) {
  return solveGmm(*rmatrixOf(matrix, false));
}

PmResult potentialMethod(const ComparisonMatrix& matrix, const Progress& progress) {
  return solvePm(*rmatrixOf(matrix, false), progress);
}

PmResult potentialMethodOnList(const std::string& path, char sep, const Progress& progress) {
  return solvePairs(path, sep, progress);
}

GroupGmmResult groupGeometricMean(const std::string& directory, char sep,
                                  const Progress& progress) {
  return solveGroupGmm(directory, sep, nullptr, progress);
}

GroupPmResult groupPotentialMethod(const std::string& directory, char sep,
                                   const Progress& progress) {
  return solveGroupPm(directory, sep, nullptr, progress);
}

}  // namespace pairwise
