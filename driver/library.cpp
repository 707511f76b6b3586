// The embedding interface (pairwise/pairwise.h) over the methods.
#include "lists/lists.h"
#include "methods/methods.h"
#include "pairwise/pairwise.h"

namespace pairwise {

namespace {

// The matrix as the loader would have left it, completed and checked.
Rmatrix matrixOf(const ComparisonMatrix& source) {
  Rmatrix matrix(source.name, ';');
  matrix.tabname = source.name;
  matrix.subjects = source.alternatives;
  matrix.variables = source.alternatives;
  matrix.data = source.entries;
  matrix.nrows = static_cast<int>(source.entries.size());
  matrix.ncols = source.entries.empty() ? 0 : static_cast<int>(source.entries.front().size());
  for (const std::vector<double>& row : source.entries)
    if (static_cast<int>(row.size()) != matrix.ncols)
      refuse(kStatusRefused, "Input error! The rows of the comparison matrix differ in length\n");
  if (static_cast<int>(source.alternatives.size()) != matrix.nrows)
    refuse(kStatusRefused,
           "Input error! The comparison matrix should name one alternative per row\n");
  matrix.setMatrix(false);
  return matrix;
}

}  // namespace

ComparisonMatrix readComparisonMatrix(const std::string& path, char sep) {
  Rmatrix matrix(path, sep);
  matrix.fetchData();
  ComparisonMatrix result;
  result.name = matrix.tabname;
  result.alternatives = rowNames(matrix);
  result.entries = matrix.data;
  return result;
}

EvmResult eigenvectorMethod(const ComparisonMatrix& matrix) { return solveEvm(matrixOf(matrix)); }

GmmResult geometricMeanMethod(const ComparisonMatrix& matrix) { return solveGmm(matrixOf(matrix)); }

PmResult potentialMethod(const ComparisonMatrix& matrix, const Progress& progress) {
  return solvePm(matrixOf(matrix), progress);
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
