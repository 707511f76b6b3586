// The best-worst method (Rezaei): a file naming the best and the worst
// alternative with the best-to-others and others-to-worst judgements, its
// weights by the linear model, the consistency ratio of the non-linear
// model, and the incomplete comparison matrix the judgements make.
//
// Conventions: alternatives are indexed 0 .. n-1 in the header's order;
// bestToOthers[j] = a_Bj (how strongly the best is preferred to j),
// othersToWorst[j] = a_jW; a_BB = a_WW = 1; every judgement lies in 1..9.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "table/table.h"

namespace pairwise {

struct BestWorstInput {
  std::string file;
  std::string name;  // the header's first cell
  std::vector<std::string> alternatives;
  int best = -1;
  int worst = -1;
  std::vector<double> bestToOthers;
  std::vector<double> othersToWorst;
};

// How the linear model's simplex ended.
enum class BestWorstTermination {
  Optimal,     // an optimal vertex, xi > 0
  Consistent,  // the judgements are consistent: xi = 0
  PivotLimit,  // no optimum within the pivot limit: no weights
};

// The linear model of Rezaei (Omega 64, 2016):
//   min xi  s.t.  |w_B - a_Bj w_j| <= xi,  |w_j - a_jW w_W| <= xi,
//                 sum w = 1,  w >= 0.
struct BestWorstLinear {
  std::vector<double> weights;
  double xi = 0;
  BestWorstTermination termination = BestWorstTermination::PivotLimit;
  int pivots = 0;
  // Every non-basic variable of the final tableau has a reduced cost
  // above the tolerance: no other weights reach the same xi.
  bool unique = false;
};

struct BestWorstResult {
  BestWorstLinear linear;
  // The optimum xi* of Rezaei's non-linear model (Omega 53, 2015),
  //   min xi  s.t.  |w_B / w_j - a_Bj| <= xi,  |w_j / w_W - a_jW| <= xi,
  // its consistency index CI(a_BW) and CR = xi* / CI (NaN when a_BW = 1,
  // whose CI is 0).
  double xiNonLinear = 0;
  double consistencyIndex = 0;
  double consistencyRatio = 0;
  // Some a_Bj or a_jW exceeds a_BW. The index assumes none does (a best
  // and a worst imply it), so CR may then exceed 1.
  bool aboveBestWorst = false;
};

// The most alternatives a best-worst file may compare: the simplex's dense
// tableau grows with the square of n, and a best-worst judgement is given
// on a few criteria, not hundreds.
constexpr int kMostBestWorstAlternatives = 100;

// Reads a best-worst file (see the README); refuses (status 1) naming the
// file, line and cell.
BestWorstInput readBestWorstFile(const std::string& path, char sep);

// Solves the linear model exactly by the simplex method (Bland's rule).
BestWorstLinear solveLinearBestWorst(const BestWorstInput& input);

// Rezaei's consistency index of a_BW: the largest xi* of the non-linear
// model with a_BW on the scale, ((1 + 2a) - sqrt(1 + 8a)) / 2.
double bestWorstConsistencyIndex(double aBW);

// The non-linear model's optimum xi*, in closed form.
double nonLinearBestWorstXi(const BestWorstInput& input);

BestWorstResult solveBestWorst(const BestWorstInput& input);

// The incomplete comparison matrix the judgements give: the best's row and
// the worst's column, their reciprocals, 1 on the diagonal, the rest
// missing; completed reciprocally as a read matrix is.
std::unique_ptr<Rmatrix> bestWorstMatrix(const BestWorstInput& input);

// The text block of the result.
void printBestWorst(std::ostream& out, const BestWorstInput& input, const BestWorstResult& result);

// Defined in output/best_worst_output.cpp.
// The JSON object of the result (a member "best_worst" of the run's document).
void writeBestWorstJson(std::ostream& out, const BestWorstInput& input,
                        const BestWorstResult& result);
// The CSV section: alternative,bwm_weight then xi, xi_nonlinear, CI, CR.
void writeBestWorstCsv(std::ostream& out, const BestWorstInput& input,
                       const BestWorstResult& result);

// Defined in html/html_best_worst.cpp.
// The HTML section of the result: its weights as bars and two tables.
void writeBestWorstHtml(std::ostream& out, const BestWorstInput& input,
                        const BestWorstResult& result);

}  // namespace pairwise
