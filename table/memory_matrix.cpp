// A comparison matrix held in memory, filled into an Rmatrix as the loader
// fills one from a file.
#include <memory>

#include "table/table.h"

namespace pairwise {

void fillRmatrix(Rmatrix& matrix, const ComparisonMatrix& source) {
  matrix.tabname = source.name;
  // One name list labels both rows and columns, so the row-by-row name comparison in setMatrix
  // holds by construction.
  matrix.subjects = source.alternatives;
  matrix.variables = source.alternatives;
  matrix.data = source.entries;
  matrix.nrows = static_cast<int>(source.entries.size());
  matrix.ncols = source.entries.empty() ? 0 : static_cast<int>(source.entries.front().size());
  // Later code indexes data[i][j] up to ncols unchecked, so a row shorter than the first would be
  // read past its end.
  for (const std::vector<double>& row : source.entries)
    if (static_cast<int>(row.size()) != matrix.ncols)
      refuse(kStatusRefused, "Input error! The rows of the comparison matrix differ in length\n");
  if (static_cast<int>(source.alternatives.size()) != matrix.nrows)
    refuse(kStatusRefused,
           "Input error! The comparison matrix should name one alternative per row\n");
}

std::unique_ptr<Rmatrix> rmatrixOf(const ComparisonMatrix& source, bool logit) {
  auto matrix = std::make_unique<Rmatrix>(source.name, ';');
  fillRmatrix(*matrix, source);
  // Needs the filled sizes and names. writtenNaNs stays empty here, so a NaN entry counts as
  // missing: opposite a 4 it becomes 0.25.
  matrix->setMatrix(logit);
  return matrix;
}

}  // namespace pairwise
