// Comparison lists: a file of single comparisons (ratios or score margins)
// or of comparisons summed per pair, read into a flow and weighed by the
// potential method; the resampled intervals of such a list (lists/bootstrap.h).
#pragma once

#include <memory>
#include <string>

#include "lists/bootstrap.h"
#include "methods/methods.h"

namespace pairwise {

// Defined in lists/pairs.cpp.
// A comparison list: every non-blank line "A<sep>B<sep>r" (r in the cell
// grammar, positive) says A is preferred to B by r and gives one edge into
// the preferred alternative with flow |ln r| (r = 1: from B into A, flow 0).
// Alternatives are numbered by first appearance; a first line whose third
// cell is not a number is a header. The flow, named after the file name
// without folder and extension, is prepared (makeFlow). Refuses, with status
// 1 and 1-based line numbers, a line without three cells, an empty name, a
// ratio that is not a positive number, a self-comparison and a file without
// a comparison.
// With ListCells::Margins the third cell is a score margin instead, any
// finite number: the difference of potentials itself (points scored by A
// minus points conceded), so that the potentials are Massey's ratings; the
// edge runs into A for a margin of 0 or more, into B otherwise, with flow
// |margin|.
enum class ListCells { Ratios, Margins };
// With withOrder the flow keeps, per edge, which end was named first
// (Flow::edgeFirstNamed), for the order effect.
std::unique_ptr<Flow> readPairs(const std::string& path, char sep,
                                const Progress& progress = Progress(),
                                ListCells kind = ListCells::Ratios, bool withOrder = false);
// The potential method on the comparison list at path.
PmResult solvePairs(const std::string& path, char sep, const Progress& progress,
                    ListCells cells = ListCells::Ratios, bool withOrder = false);

// Defined in lists/reduced_pairs.cpp. A reduced comparison list: every
// non-blank line "A;B;count;weight;sum;squares" sums up the comparisons of
// A with B, count of them (a whole number of 1 or more) of total weight
// weight (positive), with sum the weighted sum of their log-ratios of A over
// B (of their margins with ListCells::Margins) and squares the weighted sum
// of their squares. It gives one edge, weight `weight`, flow sum / weight,
// and keeps the count and the spread squares - sum^2 / weight beside it, so
// that the potentials, weights, inconsistency angles and standard errors
// are those of the full list. A first line whose third cell is not a number
// is a header. Refuses (status 1, 1-based line numbers) a line without six
// cells, an empty name, a self-comparison, a count, weight, sum or squares
// that does not read as said, squares below sum^2 / weight by more than the
// sums' rounding, and a file without a line. Every edge keeps which end was
// named first: a line of comparisons all in the order it names them is
// what the order effect needs.
std::unique_ptr<Flow> readReducedPairs(const std::string& path, char sep,
                                       const Progress& progress = Progress(),
                                       ListCells kind = ListCells::Ratios);
PmResult solveReducedPairs(const std::string& path, char sep, const Progress& progress,
                           ListCells cells = ListCells::Ratios);

}  // namespace pairwise
