// Unit tests of the findings sinks and the dominance index behind the
// consistency tests: what a sink receives and in which order, the text
// sink's number formats, and the index against a plain scan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "consistency/consistency.h"
#include "test_util.h"

namespace {

// Checks what the consistency tests hand to a findings sink, how TextFindings writes it, and which
// points DominanceIndex lists. The finders run on small hand-made matrices and flows against
// RecordingSink, whose text is compared whole, so a lost, repeated or reordered call shows up.
// TextFindings is called directly and compared with what standard streams and std::to_string
// produce. The index is compared with a plain loop over random points.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every call as one line of text, so that sequences compare in one EXPECT.
class RecordingSink : public FindingsSink {
 public:
  explicit RecordingSink(int copRatioPasses = 1) : copRatioPasses_(copRatioPasses) {}
  // Only the COP ratio block can be asked for more than once. This call leaves no line in the
  // record; its effect shows in how often the block is delivered.
  int passes(FindingsBlock block) const override {
    return block == FindingsBlock::MatrixCopRatio ? copRatioPasses_ : 1;
  }
  void begin(FindingsBlock block, int pass, const std::vector<std::string>& names) override {
    // The block is written as its enumerator's number, so the expected texts depend on the order
    // in which FindingsBlock declares its values.
    os << "begin " << static_cast<int>(block) << " pass " << pass << " names " << names.size()
       << "\n";
  }
  void end(FindingsBlock block, int pass) override {
    os << "end " << static_cast<int>(block) << " pass " << pass << "\n";
  }
  // Node numbers run together without a separator, which is unambiguous only while they have one
  // digit.
  void intransitiveTriple(int a, int b, int c) override { os << "triple " << a << b << c << "\n"; }
  void copViolation(int j, int k) override { os << "cop " << j << k << "\n"; }
  void copRatioViolation(int i, int j, int k, int l, double wij, double wkl) override {
    os << "ratio " << i << j << k << l << " " << wij << " " << wkl << "\n";
  }
  void rankReversal(FindingArc arc, double xdiff, double flow) override {
    os << "reversal " << arc.index << " " << arc.tail << "->" << arc.head << " " << xdiff << " "
       << flow << "\n";
  }
  void flowCopViolation(FindingArc a, FindingArc b, double xdiff, double fdiff) override {
    os << "flowcop " << a.index << " " << a.tail << "->" << a.head << " " << b.index << " "
       << b.tail << "->" << b.head << " " << xdiff << " " << fdiff << "\n";
  }
  std::ostringstream os;

 private:
  int copRatioPasses_;
};

// 0 -> 1 -> 2 -> 0 by 2 each, and weights that put 2 first, then 1, then 0.
Rmatrix cycleWithRisingWeights() {
  Rmatrix r = squareMatrixOf({{1, 2, 0.5}, {0.5, 1, 2}, {2, 0.5, 1}});
  r.matrixWeight = {{0, 1}, {1, 2}, {2, 4}};
  return r;
}

// The one cycle is reported from each of its three starting nodes. Weights 1, 2, 4 contradict the
// entries (0,1) and (1,2) but agree with (2,0), as 4 > 1, so two COP violations are expected.
TEST(FindingsSink, MatrixTestsDeliverEveryFindingOnceInReportOrder) {
  Rmatrix r = cycleWithRisingWeights();
  RecordingSink sink;
  runMatrixTests(r, sink);
  // Blocks: 0 transitivity, 1 COP (enclosing), 2 COP violation, 3 COP ratio.
  // Entries above 1: (0,1), (1,2), (2,0), all 2: no ratio finding.
  EXPECT_EQ(sink.os.str(),
            "begin 0 pass 0 names 3\n"
            "triple 012\ntriple 120\ntriple 201\n"
            "end 0 pass 0\n"
            "begin 1 pass 0 names 3\n"
            "begin 2 pass 0 names 3\n"
            "cop 01\ncop 12\n"
            "end 2 pass 0\n"
            "begin 3 pass 0 names 3\n"
            "end 3 pass 0\n"
            "end 1 pass 0\n");
}

TEST(FindingsSink, BlockIsDeliveredOncePerPassTheSinkAsksFor) {
  // Intensities M(0,1) = 3 > M(0,2) = 2, but w0/w1 = 2 < w0/w2 = 4.
  Rmatrix r = squareMatrixOf({{1, 3, 2}, {1.0 / 3, 1, 1.5}, {0.5, 1.0 / 1.5, 1}});
  r.matrixWeight = {{0, 4}, {1, 2}, {2, 1}};
  // The only finding: (0,1) against (1,2) has 3 > 1.5 with equal weight ratios 2 and 2, and a tie
  // is no violation; (0,2) against (1,2) has 2 > 1.5 and 4 > 2, which agree.
  const std::string once = "ratio 0102 2 4\n";
  for (int passes : {1, 2, 3}) {
    RecordingSink sink(passes);
    findCopRatioViolations(r, {}, sink);
    std::string expected;
    for (int p = 0; p < passes; ++p)
      expected += "begin 3 pass " + std::to_string(p) + " names 3\n" + once + "end 3 pass " +
                  std::to_string(p) + "\n";
    EXPECT_EQ(sink.os.str(), expected) << passes << " passes";
  }
}

//   e0: A -> B flow 1, e1: C -> D flow 2; B rises 3 above A, D 1 above C
TEST(FindingsSink, FlowFindingsNameTheirArcsWithTheirEndNodes) {
  auto flow = std::make_unique<Flow>("F");
  flow->vnames = {"A", "B", "C", "D"};
  // Tails first, then heads; the positions match, so arc 2 runs from node 1 to node 0.
  flow->idxout_ = {0, 2, 1};
  flow->idxin_ = {1, 3, 0};
  flow->df_source = {1.0, 2.0, 0.5};
  flow->Enum = 3;
  // Head minus tail gives 3, 1 and -3 for the three arcs. Arcs 0 and 1 clash, with 3 - 1 = 2 in
  // potential but 1 - 2 = -1 in flow. Arc 2 has both the lowest difference and the lowest flow, so
  // it clashes with neither and is only a reversal.
  flow->potential = {{0, 0}, {1, 3}, {2, 0}, {3, 1}};
  RecordingSink sink;
  findFlowCopViolations(*flow, sink);
  findRankReversals(*flow, sink);
  // Blocks: 5 flow COP, 4 rank reversal. e2 runs B -> A with flow 0.5 downhill.
  EXPECT_EQ(sink.os.str(),
            "begin 5 pass 0 names 4\n"
            "flowcop 0 0->1 1 2->3 2 -1\n"
            "end 5 pass 0\n"
            "begin 4 pass 0 names 4\n"
            "reversal 2 1->0 -3 0.5\n"
            "end 4 pass 0\n");
}

TEST(TextFindings, NumbersAreWrittenAsTheStreamAndToStringWriteThem) {
  // The values include both zeros, a subnormal, infinities and NaN, and numbers with more than the
  // stream's six significant digits, such as 1234567, written 1.23457e+06.
  const double values[] = {0.0,   -0.0,   1.0 / 3, -2.5,    123456.5, 1234567.0,
                           1e-5,  0.0001, 1e300,   -1e-300, 4.9e-324, kInf,
                           -kInf, kNaN,   -kNaN,   1e21,    0.5e-6,   999999.5};
  for (double v : values) {
    std::ostringstream expected, got;
    // Two formats meet here: the ratio values follow std::to_string with six fixed decimals, the
    // rest follows the stream. For 1e-5 that is 0.000010 against 1e-05.
    expected << "  COP failed on the arc-pairs (i,j):\n    (0,1); Xdiff = " << v
             << "; Fdiff = " << -v << "\n"
             << "  COP ratio is violated on (i,j)/(k,l): [((1,2)/(3,4))]\n"
             << "  COP ratio values (w_i/w_j)/(w_k/w_l): [(" << std::to_string(v) << "/"
             << std::to_string(-v) << ")]\n"
             << std::setw(5) << 7 << " -> " << std::setw(8) << v << std::setw(14) << -v << "\n";
    {
      // The sink's scope ends before got is read, so the comparison doesn't depend on when the
      // sink passes its text on.
      TextFindings text(got);
      text.flowCopViolation({0, 0, 0}, {1, 0, 0}, v, -v);
      text.begin(FindingsBlock::MatrixCopRatio, 0, {});
      text.copRatioViolation(1, 2, 3, 4, v, -v);
      text.end(FindingsBlock::MatrixCopRatio, 0);
      text.begin(FindingsBlock::MatrixCopRatio, 1, {});
      // The same finding as in pass 0 yields another line: pass 0 gives the index pairs, pass 1
      // the weight ratios.
      text.copRatioViolation(1, 2, 3, 4, v, -v);
      text.end(FindingsBlock::MatrixCopRatio, 1);
      text.begin(FindingsBlock::FlowRankReversal, 1, {});
      text.rankReversal({7, 0, 0}, v, -v);
    }
    EXPECT_EQ(got.str(), expected.str()) << "value " << v;
  }
}

TEST(TextFindings, StreamWithItsOwnNumberFormatKeepsIt) {
  std::ostringstream expected, got;
  expected.precision(3);
  got.precision(3);
  // showpos also applies to the arc indices, so they are streamed as numbers and come out as
  // (+0,+1); with precision 3 the values are +1.23 and -0.667.
  expected << std::showpos << "  COP failed on the arc-pairs (i,j):\n    (" << 0 << "," << 1
           << "); Xdiff = " << 1.23456 << "; Fdiff = " << -2.0 / 3 << "\n";
  // Set before the sink is made, so the sink meets a stream that already has its own format.
  got << std::showpos;
  {
    TextFindings text(got);
    text.flowCopViolation({0, 0, 0}, {1, 0, 0}, 1.23456, -2.0 / 3);
  }
  EXPECT_EQ(got.str(), expected.str());
}

TEST(DominanceIndex, ListsThePointsLeftOfAndAboveAQueryInIdOrder) {
  // Few distinct values make ties common; NaN and infinities take part.
  std::mt19937 rng(5);
  const double values[] = {-1, 0, 0.5, 1, 2, 3, kInf, -kInf, kNaN};
  // The sizes cover an empty index, a single point, and both sides of the power of two at 64 and
  // 65.
  for (std::size_t size : {0u, 1u, 2u, 7u, 64u, 65u, 300u, 2000u}) {
    std::vector<double> x(size), y(size);
    for (std::size_t i = 0; i < size; ++i) {
      x[i] = values[rng() % 9];
      y[i] = values[rng() % 9];
    }
    DominanceIndex index(x, y);
    // Shared by all queries of one size, so query() has to replace what the previous one left
    // there.
    std::vector<std::uint32_t> got;
    for (double x0 : values)
      for (double y0 : values) {
        // Both comparisons are strict: for the query (1, 0) the point (0.5, 2) is listed and (1,
        // 2) is not. A NaN in the point or the query makes a comparison false, so nothing is
        // listed for it.
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < size; ++i)
          if (x[i] < x0 && y[i] > y0) expected.push_back(static_cast<std::uint32_t>(i));
        index.query(x0, y0, got);
        EXPECT_EQ(got, expected) << "size " << size << " query (" << x0 << ", " << y0 << ")";
      }
  }
}

}  // namespace
