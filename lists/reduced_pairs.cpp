// Reduced comparison lists: one line per compared pair carrying the
// sufficient statistics of its comparisons, "A;B;count;weight;sum;squares",
// read into a flow of one edge per line.
//
// The least squares of a list depend on a pair's comparisons only through
// their count n, weight sum W = sum w, weighted sum S = sum w y and weighted
// sum of squares Q = sum w y^2 (y the log-ratio or the margin, A over B):
// the Laplacian takes W and the balances S, so one edge of weight W and flow
// S / W gives the same potentials; the flow vector's squared length, which
// the inconsistency angle divides by, takes Q, of which the edge carries
// S^2 / W and the rest, the pair's spread Q - S^2 / W, is kept beside it;
// the residual sum of squares of the standard errors takes the spread too,
// and their degrees of freedom the count.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "lists/lists.h"
#include "lists/name_index.h"
#include "methods/methods.h"
#include "solver/solver.h"
#include "table/line_reader.h"
#include "table/number_cell.h"

namespace pairwise {

namespace {

const char kBlanks[] = " \t";

// The spread Q - S^2 / W may come out below zero by the rounding of the sums
// that made Q and S (an engine summing a million equal values): up to this
// fraction of S^2 / W it is taken as 0, beyond it the line is refused.
constexpr double kSquaresRounding = 1e-9;

[[noreturn]] void refuseCell(std::uint64_t physical, const char* what, const char* should,
                             double value) {
  std::ostringstream message;
  message << "Input error! The " << what << " in line " << physical + 1 << " should be " << should
          << ", not " << value << "\n";
  refuse(kStatusRefused, message.str());
}

std::string reducedName(const std::string& path) {
  if (path == "-") return "stdin";
  std::filesystem::path name = std::filesystem::path(path).filename();
  if (name.extension() == ".gz") name = name.stem();
  return name.stem().string();
}

}  // namespace

std::unique_ptr<Flow> readReducedPairs(const std::string& path, char sep, const Progress& progress,
                                       ListCells kind) {
  LineReader reader(path);
  NameIndex index;
  std::vector<int> heads, tails;
  std::vector<double> flows, weights, comparisons, spreads;
  std::vector<signed char> order;
  const std::uint64_t size = reader.size() > 0 ? reader.size() : Progress::kNoTotal;
  FieldSplitter splitter;
  std::string_view line;
  bool first = true;
  for (std::uint64_t physical = 0; reader.next(line); ++physical) {
    if (physical % 4096 == 0) progress.report("bytes read", reader.consumed(), size);
    if (line.find_first_not_of(kBlanks) == std::string_view::npos) continue;
    const std::vector<std::string_view>& fields =
        splitter.split(line, sep, physical + 1, FieldSplitter::LastField::Kept);
    if (fields.size() != 6)
      refuse(kStatusRefused, "Input error! Line " + std::to_string(physical + 1) +
                                 " of a reduced list should hold six cells (A, B, count, "
                                 "weight, sum, squares), not " +
                                 std::to_string(fields.size()) + "\n");
    if (first) {
      first = false;
      if (!readsAsNumber(fields[2])) continue;  // a header line
    }
    const std::string_view a = trimmedCell(fields[0]), b = trimmedCell(fields[1]);
    if (a.empty() || b.empty())
      refuse(kStatusRefused,
             "Input error! Line " + std::to_string(physical + 1) + " has an empty name\n");
    if (a == b)
      refuse(kStatusRefused, "Input error! Line " + std::to_string(physical + 1) + " compares '" +
                                 std::string(a) + "' with itself\n");
    const double count = readNumberCell(fields[2], physical, 2);
    if (!(count >= 1.0) || !std::isfinite(count) || count != std::floor(count))
      refuseCell(physical, "count", "a whole number of 1 or more", count);
    const double weight = readNumberCell(fields[3], physical, 3);
    if (!(weight > 0.0) || !std::isfinite(weight))
      refuseCell(physical, "weight", "a positive number", weight);
    const double sum = readNumberCell(fields[4], physical, 4);
    if (!std::isfinite(sum)) refuseCell(physical, "sum", "a finite number", sum);
    const double squares = readNumberCell(fields[5], physical, 5);
    if (!(squares >= 0.0) || !std::isfinite(squares))
      refuseCell(physical, "sum of squares", "a finite number of 0 or more", squares);
    const double mean = sum / weight;
    const double implied = sum * mean;  // S^2 / W, the least Q can be
    double spread = squares - implied;
    if (spread < 0.0) {
      if (!std::isfinite(implied) || -spread > kSquaresRounding * implied) {
        std::ostringstream message;
        message << "Input error! The sum of squares in line " << physical + 1 << " (" << squares
                << ") lies below what its sum and weight imply (sum^2 / weight = " << implied
                << ")\n";
        refuse(kStatusRefused, message.str());
      }
      spread = 0.0;
    }
    const int na = index.nodeOf(a, keyOf(a));
    const int nb = index.nodeOf(b, keyOf(b));
    // Into the preferred alternative, as a list's judgement: the mean's sign.
    const bool aPreferred = mean >= 0.0;
    heads.push_back(aPreferred ? na : nb);
    tails.push_back(aPreferred ? nb : na);
    flows.push_back(std::fabs(mean));
    order.push_back(aPreferred ? 1 : -1);
    weights.push_back(weight);
    comparisons.push_back(count);
    spreads.push_back(spread);
  }
  progress.finished();
  (void)kind;  // log-ratios and margins are summed alike
  if (heads.empty()) refuse(kStatusRefused, "Input error! '" + path + "' holds no comparison\n");
  // The spreads are weighted sums of squares: they scale with the weights.
  std::vector<double> scaled = weights;
  scaleWeightsByLargest(scaled);
  for (std::size_t e = 0; e < spreads.size(); ++e) spreads[e] *= scaled[e] / weights[e];
  auto flow = std::make_unique<Flow>(reducedName(path));
  flow->loadEdges(std::move(index.names), std::move(heads), std::move(tails), std::move(flows));
  flow->edgeWeight = std::move(scaled);
  flow->edgeComparisons = std::move(comparisons);
  flow->edgeSpread = std::move(spreads);
  flow->edgeFirstNamed = std::move(order);
  flow->makeFlow();
  return flow;
}

PmResult solveReducedPairs(const std::string& path, char sep, const Progress& progress,
                           ListCells cells) {
  return solvePmOnFlow(readReducedPairs(path, sep, progress, cells), {}, progress);
}

}  // namespace pairwise
