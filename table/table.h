// Table input and the comparison matrix: the delimited table loader with its
// checks and framed display (tabData), and Rmatrix, the square matrix of
// positive ratios M(i,j) = data[i][j] on which every priority method works.
//
// Conventions: rows and columns are indexed from 0; a missing cell ("*") is
// NaN; n = nrows, m = ncols; subjects name the alternatives. Every input error
// throws a Refusal (util/util.h) with its message and status 1.
#pragma once

#include <Eigen/Dense>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph.h"
#include "pairwise/inputs.h"
#include "table/number_cell.h"

namespace pairwise {

// The texts of a table's cells, [row][column], in one buffer with an offset
// and a length per cell, so that a million cells do not take a million
// strings. A text set twice keeps its last value.
class CellTexts {
 public:
  // rows x cols empty texts.
  void assign(int rows, int cols);
  // One more row of empty texts.
  void addRow();
  void set(int row, int col, std::string_view text);
  std::string_view operator()(int row, int col) const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::string bytes_;
  std::vector<std::uint64_t> begin_;
  std::vector<std::uint32_t> length_;
};

class tabData {
 public:
  tabData(std::string filename, char sep);
  virtual ~tabData() = default;

  // preloadData, loadData, catchEmptyAndConstantLines, in this order.
  virtual void fetchData();
  // The pass over the file: names, annotation positions, sizes and the cell
  // values; then the name checks. A refusal of a cell's value is kept for
  // loadData, so that the name checks come first.
  virtual void preloadData();
  // Refuses what the pass found wrong with the cells' values, if anything.
  virtual void loadData();
  // Reports constant rows and columns; refuses empty ones.
  virtual void catchEmptyAndConstantLines();
  // Refuses a header that the separator does not split but one of the other
  // common separators (',', ';', the tab) would, naming the first of them.
  virtual void checkDataSeparator(const std::string& header);

  void testSubjects();
  void testVariables();
  void showSource(std::ostream& out, int width) const;
  // The loader's warnings: the constant rows, then the constant columns.
  void printLoadWarnings(std::ostream& out) const;
  std::vector<std::string> getSubjects();

  std::string filename;
  char sep;
  int subflownormCol = -1;
  int subweightCol = -1;
  int varweightRow = -1;
  int varflownormRow = -1;
  std::vector<std::string> subjects;
  std::vector<int> subjectLines;  // each row's line in the file, 1-based
  std::vector<std::string> variables;
  std::string tabname;
  // Whether the loader keeps the cells as read beside the working numbers in
  // data: their texts (a missing cell's always "*") and a second copy of the
  // numbers in origdata, which no later step changes, for the fixed-point
  // table's views of what was read. A comparison matrix keeps neither (its
  // display prints the working numbers), so both stay empty there.
  bool keepAsRead = true;
  CellTexts cellTexts;
  std::vector<std::vector<double>> data;
  std::vector<std::vector<double>> origdata;
  // The cells, row-major (row * ncols + column), whose number is NaN though
  // their text is not "*" (a "nan" written in the file), in ascending order.
  std::vector<std::size_t> writtenNaNs;
  int nrows = 0;
  int ncols = 0;
  // The first line with fewer cells than the header (1-based; 0: none), its
  // cells and the header's: the loader pads such a line, a comparison matrix
  // refuses it.
  int shortLine = 0;
  std::size_t shortLineCells = 0;
  std::size_t shortLineHeaderCells = 0;
  // Rows and columns whose cells all read the same (the loader's warnings).
  std::vector<int> constantRows;
  std::vector<int> constantColumns;
  std::vector<double> subflownorm;
  std::vector<double> varflownorm;
  std::vector<double> subweight;
  std::vector<double> varweight;

 private:
  // The pass's first refusal of a cell's value, thrown by loadData.
  std::string valueRefusal_;
  // Each row's and column's uniformity, found during the pass: 0 cells that
  // differ, 1 all the same text, 2 all "*".
  std::vector<char> rowUniformity_;
  std::vector<char> columnUniformity_;
};

// The pairwise comparison matrix. Its Flow base (named "Rmatrix", or "dir"
// for the group host) serves only the eigenvector method's eigenVector2map.
class Rmatrix : public tabData, public Flow {
 public:
  Rmatrix();  // hosts the group methods: file "dir", separator ';'
  Rmatrix(std::string filename, char sep);

  // The loader's first pass, then: a name that heads both an annotation
  // column and an annotation line ("weight", "flownorm") is an alternative
  // so named, which a comparison matrix cannot have; refused as such.
  void preloadData() override;

  // Completes missing entries by reciprocity; with logit takes natural
  // logarithms strictly above the diagonal. Refuses, before completing, a
  // line shorter than the header, a table that is not square, rows that do not name the
  // alternatives in the order of the columns, and a given entry that is not a positive number.
  void setMatrix(bool logit);
  // Row i names the alternative of column i (blanks and tabs around the
  // names ignored); refuses the first row that does not.
  void requireSameOrder() const;
  // Refuses two column names equal once the blanks around them are trimmed.
  void requireDistinctBareNames() const;
  // Every given entry (diagonal included) is finite and above 0; refuses the
  // first that is not, in row-major order. A missing entry ("*") is not given.
  void requirePositiveEntries() const;
  // Diagonal entries that are not 1 and pairs that are not reciprocal.
  void testRMatrix(std::ostream& out) const;
  // Calls found(i, i) for each diagonal entry that is not 1 and found(i, j),
  // i < j, for each pair that is not reciprocal, in row-major order.
  void findReciprocityFaults(const std::function<void(int, int)>& found) const;

  // The methods' reports on out, kept for the callers that want a method
  // run and printed in one call: each runs its method (methods/methods.h),
  // keeps the weights in matrixWeight and writes the text view.

  // Defined in methods/eigenvector.cpp.
  void solvePerron(std::ostream& out, bool test);

  // Defined in methods/geometric_mean.cpp.
  void solveGMM(std::ostream& out, bool test, bool quiet);
  double calculateCrawfordSsquared();

  // Defined in methods/matrix_flow.cpp.
  std::unique_ptr<Flow> setFlow() const;

  // Defined in methods/potential_method.cpp.
  void solvePM(std::ostream& out, bool test);

  // Defined in methods/group.cpp.
  // The members are read with this matrix's separator.
  void solveGroupGMM(std::ostream& out, std::string dir, bool quiet);
  void solveGroupPM(std::ostream& out, std::string dir, bool quiet);
  void showDir(std::ostream& out, const std::filesystem::path& dir);

  // Defined in consistency/matrix_tests.cpp.
  void testTransitivity(std::ostream& out) const;
  void testCOP_violation(std::ostream& out) const;
  void testCOP_ratio(std::ostream& out, std::map<int, double> w) const;
  void testKulakowskiGindex(std::ostream& out, double g) const;
  double calculateKulakowskiGIndex();
  double calculateGMIHalvorek();
  void showWeights(std::ostream& out, std::map<int, double>& w, std::string title, int width) const;

  double pmBase = kNaturalBase;
  // The eigenvector method completes an incomplete matrix by Harker's method
  // instead of the eigenvector-optimal completion.
  bool harkerCompletion = false;
  std::map<int, double> matrixWeight;
  std::vector<double> matrixWeightVector;
};

// The framed table display, shared by tabData::showSource and the
// fixed-point table (defined in table/display.cpp).

// A double as printf "%f" writes it (six decimals; nan, -nan, inf, -inf),
// in a buffer of the formatter's own: a text lives until the next call.
class FixedSix {
 public:
  std::string_view operator()(double x);

 private:
  // The widest double: a sign, 309 integer digits, the point, six decimals.
  std::array<char, 328> buf_{};
};

// Writes to out "\n Table: " and name, a rule, the header row (name and
// colLabels[j] for j < cols), a rule, for i < rows the row of rowLabels[i]
// and the cells cell(i, j), and a closing rule; every field right-aligned in
// width characters between " | " marks. Returns the rule (a blank, dashes
// and a newline) for lines a caller adds below the frame.
std::string showFramed(std::ostream& out, const std::string& name,
                       const std::vector<std::string>& rowLabels, int rows,
                       const std::vector<std::string>& colLabels, int cols,
                       const std::function<std::string_view(int, int)>& cell, int width);

// Defined in table/memory_matrix.cpp. A comparison matrix held in memory
// filled into an Rmatrix as the loader fills one from a file (refusing rows
// of other lengths and a name list of another size), and the same completed
// and checked as setMatrix(logit) does.
void fillRmatrix(Rmatrix& matrix, const ComparisonMatrix& source);
std::unique_ptr<Rmatrix> rmatrixOf(const ComparisonMatrix& source, bool logit);

}  // namespace pairwise
