// The pairwise library for programs that embed it: comparison matrices in
// memory or from files, and the priority methods returning their results.
// Nothing here writes to any stream; a caller prints what it wants.
//
//   pairwise::ComparisonMatrix m{"Cars", {"A", "B"}, {{1, 2}, {0.5, 1}}};
//   pairwise::GmmResult r = pairwise::geometricMeanMethod(m);
//
// Refusals (a matrix that is not square, a missing pair under EVM or GMM, a
// file that cannot be read) are thrown as pairwise::Error (a
// std::runtime_error) whose what() is the tool's message.
//
// Everything else the command line does (hierarchies, panels, surveys,
// lists, outcomes, decision support, every view) is a Request run by
// pairwise/run.h.
#pragma once

#include <string>
#include <vector>

#include "pairwise/error.h"
#include "pairwise/inputs.h"
#include "pairwise/progress.h"
#include "pairwise/request.h"
#include "pairwise/results.h"
#include "pairwise/run.h"
#include "pairwise/version.h"

namespace pairwise {

// ComparisonMatrix: pairwise/inputs.h.

// The matrix of a delimited matrix file, as the tool reads it.
ComparisonMatrix readComparisonMatrix(const std::string& path, char sep = ';');

EvmResult eigenvectorMethod(const ComparisonMatrix& matrix);
GmmResult geometricMeanMethod(const ComparisonMatrix& matrix);
PmResult potentialMethod(const ComparisonMatrix& matrix, const Progress& progress = Progress());
// The potential method on a comparison list file ("A;B;ratio" per line).
PmResult potentialMethodOnList(const std::string& path, char sep = ';',
                               const Progress& progress = Progress());
// The group methods on a directory of member matrix files (extension
// ".csv" in any letter case), each read with the separator sep.
GroupGmmResult groupGeometricMean(const std::string& directory, char sep = ';',
                                  const Progress& progress = Progress());
GroupPmResult groupPotentialMethod(const std::string& directory, char sep = ';',
                                   const Progress& progress = Progress());

}  // namespace pairwise
