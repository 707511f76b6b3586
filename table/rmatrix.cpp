// Rmatrix construction, reciprocal completion and the reciprocity test.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "table/table.h"

namespace pairwise {

// A comparison matrix keeps its numbers alone: nothing of it prints a cell's
// text, and the display shows the completed numbers.
Rmatrix::Rmatrix() : tabData("dir", ';'), Flow("dir") { keepAsRead = false; }

Rmatrix::Rmatrix(std::string filename_, char sep_)
    : tabData(std::move(filename_), sep_), Flow("Rmatrix") {
  keepAsRead = false;
}

namespace {

// A name without the blanks and tabs around it, for comparing a row's name
// with its column's name; the names themselves stay as written.
std::string bareName(std::string name) { return trim(name, " \t"); }

}  // namespace

void Rmatrix::preloadData() {
  // The base pass must run first, since it sets the annotation positions. They start at -1, and
  // the header's line and first cell are never annotations, so above 0 means found.
  tabData::preloadData();
  const struct {
    const char* name;
    bool column;
    bool line;
  } kAnnotations[] = {{"weight", subweightCol > 0, varweightRow > 0},
                      {"flownorm", subflownormCol > 0, varflownormRow > 0}};
  for (const auto& a : kAnnotations)
    if (a.column && a.line)
      refuse(kStatusRefused, std::string("Input error! '") + a.name +
                                 "' names a column and a line: it marks an annotation and "
                                 "cannot name an alternative\n");
}

void Rmatrix::setMatrix(bool logit) {
  if (shortLine > 0)
    refuse(kStatusRefused, "Input error! Line " + std::to_string(shortLine) + " has " +
                               std::to_string(shortLineCells) + " cells, the header has " +
                               std::to_string(shortLineHeaderCells) +
                               ": a matrix row holds a cell for every column (* for a missing "
                               "judgement)\n");
  if (nrows != ncols)
    refuse(kStatusRefused,
           "Input error! The comparison matrix should be square: " + std::to_string(nrows) +
               " rows, " + std::to_string(ncols) + " columns\n");
  requireSameOrder();
  requireDistinctBareNames();
  requirePositiveEntries();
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
      for (int j = i + 1; j < m; ++j) {
        const double ratio = data[i][j];
        data[i][j] = std::log(ratio);
        // A ratio of 1 or below leaves a logarithm that no method can weigh
        // as a judgement; a missing pair stays missing.
        if (std::isnan(ratio) || data[i][j] > 0) continue;
        std::ostringstream message;
        message << "Input error! Under -l the comparison of '" << subjects.at(i) << "' with '"
                << variables.at(j) << "' is ln " << ratio << " = " << data[i][j]
                << ", not a positive number: -l needs every ratio above the diagonal to exceed "
                   "1\n";
        refuse(kStatusRefused, message.str());
      }
}

void Rmatrix::requireSameOrder() const {
  for (int i = 0; i < nrows; ++i) {
    if (bareName(subjects.at(i)) == bareName(variables.at(i))) continue;
    refuse(kStatusRefused, "Input error! Row " + std::to_string(i + 1) + " is '" + subjects[i] +
                               "' but column " + std::to_string(i + 1) + " is '" + variables[i] +
                               "': rows and columns should name the alternatives in the "
                               "same order\n");
  }
}

// The names were checked as written; rows match their columns with the blanks
// around names ignored, and the views right-align names, so two names that
// differ only in those blanks would be two alternatives no reader can tell
// apart.
void Rmatrix::requireDistinctBareNames() const {
  std::map<std::string, int> seen;
  for (int j = 0; j < ncols; ++j) {
    const auto [at, fresh] = seen.emplace(bareName(variables.at(j)), j);
    if (fresh) continue;
    refuse(kStatusRefused, "Input error! Columns " + std::to_string(at->second + 1) + " and " +
                               std::to_string(j + 1) + " are '" + variables[at->second] +
                               "' and '" + variables[j] +
                               "': names that differ only in the blanks around them name one "
                               "alternative\n");
  }
}

void Rmatrix::requirePositiveEntries() const {
  for (int i = 0; i < nrows; ++i) {
    for (int j = 0; j < ncols; ++j) {
      const double v = data[i][j];
      if (std::isfinite(v) && v > 0) continue;
      // NaN is a missing entry unless the file wrote a number there ("nan").
      const bool given =
          !std::isnan(v) ||
          std::binary_search(writtenNaNs.begin(), writtenNaNs.end(),
                             static_cast<std::size_t>(i) * static_cast<std::size_t>(ncols) +
                                 static_cast<std::size_t>(j));
      if (!given) continue;
      std::ostringstream message;
      message << "Input error! The comparison of '" << subjects.at(i) << "' with '"
              << variables.at(j) << "' should be a positive number, not " << v << "\n";
      refuse(kStatusRefused, message.str());
    }
  }
}

void Rmatrix::findReciprocityFaults(const std::function<void(int, int)>& found) const {
  const int n = nrows, m = ncols;
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < m; ++j) {
      // The comparison is exact, without tolerance: 3 against 0.333 gives 0.999 and is reported.
      // NaN never equals 1, so a pair still missing is reported too.
      if (j == i) {
        if (!(data[i][i] == 1)) found(i, i);
      } else if (!(data[j][i] * data[i][j] == 1)) {
        found(i, j);
      }
    }
  }
}

void Rmatrix::testRMatrix(std::ostream& out) const {
  findReciprocityFaults([&](int i, int j) {
    if (i == j) {
      out << "  Diagonal entries should be ones (1)." << std::endl;
    } else {
      out << "  Matrix is not reciproque:" << std::endl;
      out << "   -check indices: (" << i << "," << j << ")" << std::endl;
    }
  });
}

}  // namespace pairwise
