// Consistency tests: the matrix tests of Rmatrix (transitivity, COP violation,
// COP ratio, Kulakowski, GMI) and the flow tests of Flow (COP, rank reversal,
// cycle gains and transitivity). Both are declared with their classes in
// table/table.h and graph/graph.h.
//
// The tests that can find very many things (up to n^4 for the COP ratio)
// hand every finding, as soon as it is found, to a FindingsSink; nothing is
// gathered first. The text report is one such sink.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "table/table.h"

namespace pairwise {

// The blocks of findings, in the order the reports run them.
enum class FindingsBlock {
  MatrixTransitivity,  // intransitiveTriple
  MatrixCop,           // encloses MatrixCopViolation, then MatrixCopRatio
  MatrixCopViolation,  // copViolation
  MatrixCopRatio,      // copRatioViolation
  FlowRankReversal,    // rankReversal
  FlowCop,             // flowCopViolation
};

// An edge of a flow: its number and its end nodes.
struct FindingArc {
  int index;
  int tail;
  int head;
};

// Receives findings one call at a time. Node indices are those of names, the
// alternatives' names given at begin. Within a block the findings arrive in
// report order: indices ascending, the first index outermost.
class FindingsSink {
 public:
  virtual ~FindingsSink() = default;

  // How many times a block's findings are delivered, each time in full
  // between begin and end with the pass number (0, 1, ...). A sink that lays
  // a block out in several sections asks for one pass per section instead of
  // holding the findings. An enclosing block (MatrixCop) comes once.
  virtual int passes(FindingsBlock block) const;
  virtual void begin(FindingsBlock block, int pass, const std::vector<std::string>& names) = 0;
  virtual void end(FindingsBlock block, int pass) = 0;

  // M(a,b) >= 1 and M(b,c) >= 1, but M(a,c) < 1.
  virtual void intransitiveTriple(int a, int b, int c) = 0;
  // M(j,k) >= 1, but the weights put k above j.
  virtual void copViolation(int j, int k) = 0;
  // M(i,j) > M(k,l) > 1, but wij = w_i/w_j < wkl = w_k/w_l.
  virtual void copRatioViolation(int i, int j, int k, int l, double wij, double wkl) = 0;
  // The potentials order the arc's end nodes against its flow: xdiff =
  // potential(head) - potential(tail) and flow have opposite signs.
  virtual void rankReversal(FindingArc arc, double xdiff, double flow) = 0;
  // Arc a carries less flow than arc b (fdiff < 0) but has the larger
  // potential difference (xdiff > 0).
  virtual void flowCopViolation(FindingArc a, FindingArc b, double xdiff, double fdiff) = 0;
  // A block cut short by a limit: count more findings exist, not delivered.
  // Comes after the last finding of the pass, before end. Ignored by default.
  virtual void omitted(FindingsBlock block, std::uint64_t count);
};

// The findings as the text report prints them, written to out as they come
// (through a buffer of bounded size, emptied at every block's end).
class TextFindings : public FindingsSink {
 public:
  explicit TextFindings(std::ostream& out);
  ~TextFindings() override;

  int passes(FindingsBlock block) const override;
  void begin(FindingsBlock block, int pass, const std::vector<std::string>& names) override;
  void end(FindingsBlock block, int pass) override;
  void intransitiveTriple(int a, int b, int c) override;
  void copViolation(int j, int k) override;
  void copRatioViolation(int i, int j, int k, int l, double wij, double wkl) override;
  void rankReversal(FindingArc arc, double xdiff, double flow) override;
  void flowCopViolation(FindingArc a, FindingArc b, double xdiff, double fdiff) override;
  void omitted(FindingsBlock block, std::uint64_t count) override;

 private:
  void put(const char* text);
  void put(const char* text, std::size_t length);
  void putInt(long long v, int width = 0);   // as out << setw(width) << v
  void putFixed(double v);                   // as std::to_string
  void putGeneral(double v, int width = 0);  // as out << setw(width) << v
  void putPadded(const char* first, const char* last, int width);
  template <typename Number>
  void putStreamed(Number v, int width);  // through a copy of out's format
  void startItem(const char* firstText);  // firstText before the first, "," later
  void drain();                           // buffer to out
  void flush();                           // buffer to out, then out.flush()

  std::ostream& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool plainNumbers_;  // out formats numbers in the default way
  int pass_ = 0;
  std::uint64_t count_ = 0;  // findings of the current pass, listed or not
};

// Runs body once per pass the sink asks for, between begin and end.
template <typename Body>
void deliverFindings(FindingsSink& sink, FindingsBlock block, const std::vector<std::string>& names,
                     Body body) {
  const int passes = sink.passes(block);
  for (int pass = 0; pass < passes; ++pass) {
    sink.begin(block, pass, names);
    body();
    sink.end(block, pass);
  }
}

// The matrix tests, findings to sink. The weights are those of matrixWeight,
// or w for the COP ratio when w is not empty.
void findIntransitiveTriples(const Rmatrix& m, FindingsSink& sink);
void findCopViolations(const Rmatrix& m, FindingsSink& sink);
// The same against the given weights by row.
void findCopViolations(const Rmatrix& m, const std::map<int, double>& weights, FindingsSink& sink);
void findCopRatioViolations(const Rmatrix& m, const std::map<int, double>& w, FindingsSink& sink);
// The flow tests, findings to sink. A node without a potential reads 0 (and
// gets an entry, as potential[] does).
void findRankReversals(Flow& f, FindingsSink& sink);
// The COP test delivers at most limit arc-pairs, in report order, and hands
// the number of the others to sink.omitted.
void findFlowCopViolations(Flow& f, FindingsSink& sink, std::uint64_t limit = kListEvery);

// The tests the eigenvector and geometric mean reports end with: transitivity,
// then the COP violation and COP ratio tests on the matrix's own weights.
void runMatrixTests(const Rmatrix& m, FindingsSink& sink);
// The same against the given weights by row; and printed on out as the text
// report prints them.
void runMatrixTests(const Rmatrix& m, const std::map<int, double>& w, FindingsSink& sink);
void runMatrixTests(std::ostream& out, const Rmatrix& m, const std::map<int, double>& w);

// Points (x[id], y[id]) with ids 0 .. x.size()-1 (y at least as long),
// indexed once so that every query lists the ids of the points strictly left
// of and strictly above a given point, ascending, in time proportional to
// their number (times its logarithm) plus log^2 of the size.
// Points with a NaN coordinate are left out of every answer.
class DominanceIndex {
 public:
  DominanceIndex(const std::vector<double>& x, const std::vector<double>& y);
  // The ids with x < x0 and y > y0, ascending; none when x0 or y0 is NaN.
  void query(double x0, double y0, std::vector<std::uint32_t>& ids);

 private:
  std::size_t size_;             // number of ids
  std::vector<double> sortedX_;  // x of the indexed points, ascending
  // Level k holds the points in x order cut into runs of 2^k, each run
  // sorted by y, largest first.
  std::vector<std::vector<double>> levelY_;
  std::vector<std::vector<std::uint32_t>> levelId_;
  std::vector<std::uint64_t> marks_;  // a bit per id, for large answers
};

// The number of pairs (a, b) with x[b] < x[a] and y[b] > y[a], neither point
// having a NaN coordinate: the sizes of all of DominanceIndex's answers
// together, counted in O(n log n) without listing them.
std::uint64_t countDominatedPairs(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace pairwise
