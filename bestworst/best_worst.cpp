// The best-worst file, the non-linear model's consistency ratio, the
// incomplete matrix of the judgements and the text block.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "bestworst/best_worst.h"
#include "table/line_reader.h"
#include "util/member_refusal.h"
#include "util/util.h"

namespace pairwise {

namespace {

// Line and cell are counted from 1, as an editor or spreadsheet shows them. The function never
// returns, so the checks that call it need no else branch.
[[noreturn]] void refuseCell(const std::string& path, int line, std::size_t cell,
                             const std::string& why) {
  refuse(kStatusRefused, "Input error! " + why + " in line " + std::to_string(line) + ", cell " +
                             std::to_string(cell) + " of " + quotedPath(path) + "\n");
}

// The line labels, in the order the README lists them.
const char* const kLabels[] = {"best", "worst", "best-to-others", "others-to-worst"};

// The judgements of a vector line, each a number of 1..9.
std::vector<double> readVector(const std::string& path, int line,
                               const std::vector<std::string>& cells, std::size_t n) {
  // The label takes the first cell, hence n + 1. A short line is refused at its first absent cell
  // and a long one at its first surplus cell: with n = 3, three cells point to cell 4, and six
  // point to cell 5.
  if (cells.size() != n + 1)
    refuseCell(path, line, cells.size() < n + 1 ? cells.size() + 1 : n + 2,
               std::to_string(cells.size() - 1) + " judgements for " + std::to_string(n) +
                   " alternatives (the header's): one for each");
  std::vector<double> values(n);
  for (std::size_t j = 0; j < n; ++j) {
    double x = 0;
    // The number reader's own Refusal is caught and replaced, so that a bad cell is reported in
    // the same wording and numbering as the other faults of the file.
    try {
      x = readNumberCell(cells[j + 1], static_cast<std::uint64_t>(line - 1), j + 1);
    } catch (const Refusal&) {
      refuseCell(path, line, j + 2,
                 "Not a number: '" + cells[j + 1] + "'" +
                     (cells[j + 1] == "*" ? " (a best-worst file leaves no judgement out)" : ""));
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(x >= 1 && x <= 9))
      refuseCell(path, line, j + 2, "Not a judgement on the scale 1 to 9: '" + cells[j + 1] + "'");
    values[j] = x;
  }
  return values;
}

}  // namespace

// One pass over the lines checks each as it comes; checks that need several lines wait until the
// end, since the four labelled lines may stand in any order after the header. A returned input has
// distinct valid indices best and worst and two vectors of n judgements, which the functions below
// rely on without testing.
BestWorstInput readBestWorstFile(const std::string& path, char sep) {
  BestWorstInput input;
  input.file = path;
  LineReader reader(path);
  FieldSplitter splitter;
  std::string_view view;
  bool header = true;
  std::map<std::string, int> givenAt;  // label -> line
  std::map<std::string, int> cellOfName;
  int othersLine = 0;
  for (int line = 1; reader.next(view); ++line) {
    // A blank line is skipped but still counted, because continue runs the loop's ++line; messages
    // thus keep the file's own line numbers.
    if (view.find_first_not_of(" \t") == std::string_view::npos) continue;
    std::vector<std::string> cells;
    for (std::string_view c : splitter.split(view, sep, static_cast<std::size_t>(line),
                                             FieldSplitter::LastField::Kept)) {
      std::string cell(c);
      cells.push_back(trim(cell, " \t"));
    }
    if (header) {
      header = false;
      // The name and two alternatives make three cells; the refusal points to the first one
      // absent.
      if (cells.size() < 3)
        refuseCell(path, line, cells.size() + 1,
                   "The header names the file and then at least two alternatives");
      input.name = cells[0];
      for (std::size_t j = 1; j < cells.size(); ++j) {
        if (cells[j].empty()) refuseCell(path, line, j + 1, "An alternative without a name");
        // The map holds the cell's position after the name, starting at 1, so the alternative's
        // index is that value less 1. emplace leaves an existing entry alone and reports false,
        // which reveals a repeated name.
        if (!cellOfName.emplace(cells[j], static_cast<int>(j)).second)
          refuseCell(path, line, j + 1, "The alternative '" + cells[j] + "' is named twice");
        input.alternatives.push_back(cells[j]);
      }
      if (input.alternatives.size() > static_cast<std::size_t>(kMostBestWorstAlternatives))
        refuseCell(path, line, 1,
                   "The header names " + std::to_string(input.alternatives.size()) +
                       " alternatives, more than the " +
                       std::to_string(kMostBestWorstAlternatives) +
                       " a best-worst file may compare");
      continue;
    }
    const std::string& label = cells[0];
    if (std::find(std::begin(kLabels), std::end(kLabels), label) == std::end(kLabels))
      refuseCell(path, line, 1,
                 "Not a line of a best-worst file: '" + label +
                     "' (best, worst, best-to-others or others-to-worst)");
    // On a repeated label emplace keeps the earlier entry, so at->second is the line where the
    // label first stood.
    const auto [at, fresh] = givenAt.emplace(label, line);
    if (!fresh)
      refuseCell(
          path, line, 1,
          "A second line " + label + " (the first is line " + std::to_string(at->second) + ")");
    const std::size_t n = input.alternatives.size();
    if (label == "best" || label == "worst") {
      if (cells.size() != 2)
        refuseCell(path, line, cells.size() < 2 ? 2 : 3,
                   "The line " + label + " names one alternative");
      const auto named = cellOfName.find(cells[1]);
      if (named == cellOfName.end())
        refuseCell(path, line, 2, "'" + cells[1] + "' is not an alternative of the header");
      (label == "best" ? input.best : input.worst) = named->second - 1;
      // Tested after either line, as best and worst may come in either order. The one not yet read
      // is still -1 and equals no index, so the refusal can only come once both are named.
      if (input.best >= 0 && input.best == input.worst)
        refuseCell(path, line, 2, "The best and the worst are both '" + cells[1] + "'");
    } else if (label == "best-to-others") {
      input.bestToOthers = readVector(path, line, cells, n);
    } else {
      input.othersToWorst = readVector(path, line, cells, n);
      othersLine = line;
    }
  }
  // The flag is still set only when the file held nothing but blank lines.
  if (header) refuse(kStatusRefused, "Input error! No header in " + quotedPath(path) + "\n");
  // Unknown and repeated labels were refused above, so passing this loop means each of the four
  // lines was read exactly once. The index casts below depend on it: a best or worst left at -1
  // would become a huge index.
  for (const char* label : kLabels)
    if (!givenAt.count(label))
      refuse(kStatusRefused,
             std::string("Input error! No line ") + label + " in " + quotedPath(path) + "\n");
  const auto b = static_cast<std::size_t>(input.best), w = static_cast<std::size_t>(input.worst);
  // Index b stands in cell b + 2, after the label and counting from 1.
  if (input.bestToOthers[b] != 1) {
    std::ostringstream why;
    why << "The best compared with itself is " << input.bestToOthers[b] << ", not 1";
    refuseCell(path, givenAt["best-to-others"], b + 2, why.str());
  }
  if (input.othersToWorst[w] != 1) {
    std::ostringstream why;
    why << "The worst compared with itself is " << input.othersToWorst[w] << ", not 1";
    refuseCell(path, othersLine, w + 2, why.str());
  }
  // For alternatives a, b, c with best a and worst c, the vectors 1, 2, 8 and 8, 4, 1 agree: the
  // third value of the first and the first value of the second are both 8. The later functions
  // read a_BW from bestToOthers alone, so a disagreement must stop here.
  if (input.bestToOthers[w] != input.othersToWorst[b]) {
    // Both vectors hold a_BW, the best compared with the worst.
    std::ostringstream why;
    why << "Input error! The best compared with the worst is " << input.bestToOthers[w]
        << " in line " << givenAt["best-to-others"] << ", cell " << w + 2 << " but "
        << input.othersToWorst[b] << " in line " << othersLine << ", cell " << b + 2 << " of "
        << quotedPath(path) << "\n";
    refuse(kStatusRefused, why.str());
  }
  return input;
}

// The smaller root of (a - x)(a - x) = a + x, the case where some a_Bj and a_jW both equal a_BW.
// For a = 3 it is (7 - 5) / 2 = 1, and indeed 2 * 2 = 3 + 1; for a = 1 it is 0.
double bestWorstConsistencyIndex(double aBW) {
  return ((1 + 2 * aBW) - std::sqrt(1 + 8 * aBW)) / 2;
}

// For fixed xi the non-linear model is feasible exactly when one ratio
// r = w_B / w_W lies in every interval its judgements allow:
// [a_BW - xi, a_BW + xi] directly, and for each other j the products
// [(a_Bj - xi)+ (a_jW - xi)+, (a_Bj + xi)(a_jW + xi)] through w_j. Every
// lower end falls and every upper end rises with xi, so xi* is the largest
// xi at which some lower end meets some upper end; each meeting solves a
// linear or a quadratic equation.
double nonLinearBestWorstXi(const BestWorstInput& input) {
  const int n = static_cast<int>(input.alternatives.size());
  const double k = input.bestToOthers[static_cast<std::size_t>(input.worst)];
  std::vector<std::pair<double, double>> others;  // (a_Bj, a_jW)
  // The best and the worst are left out because their judgements are only 1 and a_BW, and a_BW
  // enters through k.
  for (int j = 0; j < n; ++j)
    if (j != input.best && j != input.worst)
      others.emplace_back(input.bestToOthers[static_cast<std::size_t>(j)],
                          input.othersToWorst[static_cast<std::size_t>(j)]);
  // Starting from 0 covers consistent judgements and the case of two alternatives, where others is
  // empty.
  double xi = 0;
  // Between two alternatives the squares of x cancel, leaving a linear equation: (4, 4) against
  // (2, 2) gives (16 - 4) / 12 = 1, and 3 * 3 = 3 * 3. The inner loop meets each pair in both
  // orders, so a negative quotient is harmless under max, and an alternative against itself gives
  // 0.
  for (const auto& [a, b] : others) {
    // (a - x)(b - x) = (c + x)(d + x).
    for (const auto& [c, d] : others) xi = std::max(xi, (a * b - c * d) / (a + b + c + d));
    // (a - x)(b - x) = k + x: the smaller root.
    if (a * b > k) {
      // The larger root lies where a factor a - x or b - x is already negative and the lower end
      // is clipped to 0, so it is no meeting. With a = b = 3 and k = 3, s is 7 and the root (7 -
      // 5) / 2 = 1.
      const double s = a + b + 1;
      xi = std::max(xi, (s - std::sqrt(s * s - 4 * (a * b - k))) / 2);
    }
    // k - x = (a + x)(b + x): the positive root.
    if (a * b < k) {
      // Here a * b - k is negative, so the roots have opposite signs and just one is positive.
      // With a = b = 1 and k = 5, s is 3 and the root (-3 + 5) / 2 = 1: 5 - 1 = 2 * 2.
      const double s = a + b + 1;
      xi = std::max(xi, (-s + std::sqrt(s * s - 4 * (a * b - k))) / 2);
    }
  }
  return xi;
}

BestWorstResult solveBestWorst(const BestWorstInput& input) {
  BestWorstResult result;
  result.linear = solveLinearBestWorst(input);
  result.xiNonLinear = nonLinearBestWorstXi(input);
  const double aBW = input.bestToOthers[static_cast<std::size_t>(input.worst)];
  result.consistencyIndex = bestWorstConsistencyIndex(aBW);
  // The index is 0 when a_BW = 1, so the ratio becomes NaN instead of a division by zero;
  // printBestWorst tests for it with isnan.
  result.consistencyRatio = result.consistencyIndex > 0
                                ? result.xiNonLinear / result.consistencyIndex
                                : std::numeric_limits<double>::quiet_NaN();
  // The comparison is strict, since a_BW itself stands in both vectors and must not set the flag.
  for (std::size_t j = 0; j < input.alternatives.size(); ++j)
    if (input.bestToOthers[j] > aBW || input.othersToWorst[j] > aBW) result.aboveBestWorst = true;
  return result;
}

std::unique_ptr<Rmatrix> bestWorstMatrix(const BestWorstInput& input) {
  const std::size_t n = input.alternatives.size();
  auto matrix = std::make_unique<Rmatrix>(input.file, ';');
  matrix->tabname = input.name;
  matrix->subjects = matrix->variables = input.alternatives;
  matrix->nrows = matrix->ncols = static_cast<int>(n);
  // NaN marks a missing comparison; the loop below fills only the diagonal, the best's row and the
  // worst's column.
  matrix->data.assign(n, std::vector<double>(n, std::numeric_limits<double>::quiet_NaN()));
  const auto b = static_cast<std::size_t>(input.best), w = static_cast<std::size_t>(input.worst);
  for (std::size_t j = 0; j < n; ++j) {
    // The cell of best against worst belongs to both the row and the column; it is written from
    // bestToOthers, and the column skips it. With best 0 and worst 2 of three, cells (1, 0), (2,
    // 0) and (2, 1) are still NaN after the loop.
    matrix->data[j][j] = 1;
    matrix->data[b][j] = input.bestToOthers[j];
    if (j != b) matrix->data[j][w] = input.othersToWorst[j];
    matrix->subjectLines.push_back(0);
  }
  // Copied before setMatrix runs, so that origdata keeps the judgements as given, without the
  // reciprocals filled in afterwards.
  matrix->origdata = matrix->data;
  matrix->setMatrix(false);
  return matrix;
}

void printBestWorst(std::ostream& out, const BestWorstInput& input, const BestWorstResult& result) {
  const auto& names = input.alternatives;
  out << "\n  ------------------------- \n       BEST-WORST METHOD\n      table:  " << input.name
      << "\n  -------------------------\n\n";
  out << "    best: " << names[static_cast<std::size_t>(input.best)]
      << ", worst: " << names[static_cast<std::size_t>(input.worst)] << "\n";
  out << "    weights (linear model, Rezaei 2016)\n    -------------:\n";
  const BestWorstLinear& lin = result.linear;
  // The names are listed even when the simplex gave no weights; each then shows "none" rather than
  // reading an empty vector.
  for (std::size_t j = 0; j < names.size(); ++j) {
    out << "      " << names[j] << " -> ";
    if (lin.weights.empty())
      out << "none\n";
    else
      out << lin.weights[j] << "\n";
  }
  switch (lin.termination) {
    case BestWorstTermination::Optimal:
      out << "    simplex: optimal after " << lin.pivots << " pivots"
          << (lin.unique ? ", the optimum is unique" : ", other weights may reach the same xi")
          << "\n";
      break;
    case BestWorstTermination::Consistent:
      out << "    simplex: consistent judgements after " << lin.pivots << " pivots\n";
      break;
    case BestWorstTermination::PivotLimit:
      out << "    simplex: no optimum within " << lin.pivots << " pivots\n";
      break;
  }
  out << "       xi (linear) = " << lin.xi << "\n";
  out << "       xi* (non-linear, Rezaei 2015) = " << result.xiNonLinear << "\n";
  const double aBW = input.bestToOthers[static_cast<std::size_t>(input.worst)];
  out << "       CI(a_BW=" << aBW << ") = " << result.consistencyIndex << "\n";
  if (std::isnan(result.consistencyRatio))
    out << "       CR = none (a_BW = 1 has CI 0)\n";
  else
    out << "       CR = xi* / CI = " << result.consistencyRatio << "\n";
  // The note explains a printed CR, so it is left out when the line above said there is none.
  if (result.aboveBestWorst && !std::isnan(result.consistencyRatio))
    out << "       (a judgement exceeds a_BW: Rezaei's index assumes none does, so CR may "
           "exceed 1)\n";
  out << "\n";
}

}  // namespace pairwise
