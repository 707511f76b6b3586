// A reduced list of comparisons held in memory, checked and made a flow as
// a reduced list file is: one edge per pair, its weight, the mean of its
// comparisons as its flow, their count and spread beside it.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/driver.h"

namespace pairwise {

namespace {

// The spread Q - S^2 / W may come out below zero by the rounding of the
// sums: up to this fraction of S^2 / W it is taken as 0, as for a file.
constexpr double kSquaresRounding = 1e-9;

[[noreturn]] void refusePair(std::size_t k, const char* what, const char* should, double value) {
  std::ostringstream message;
  message << "Input error! The " << what << " of pair " << k + 1 << " should be " << should
          << ", not " << value << "\n";
  refuse(kStatusRefused, message.str());
}

}  // namespace

std::unique_ptr<Flow> reducedFlowOfJob(const Job& request, const Progress& progress) {
  const ListCells cells = request.margins ? ListCells::Margins : ListCells::Ratios;
  if (!request.memory.reduced) return readReducedPairs(request.file, request.sep, progress, cells);
  const ReducedList& list = *request.memory.reduced;
  const std::size_t n = list.first.size();
  if (list.second.size() != n || list.counts.size() != n || list.weights.size() != n ||
      list.sums.size() != n || list.squares.size() != n)
    refuse(kStatusUsage,
           " A reduced list in memory: first, second, counts, weights, sums and squares, one "
           "each per pair\n");
  if (n == 0)
    refuse(kStatusRefused, "Input error! The list '" + list.name + "' holds no comparison\n");
  std::unordered_map<std::string, int> index;
  std::vector<std::string> names;
  const auto nodeOf = [&](const std::string& name) {
    const auto [at, fresh] = index.emplace(name, static_cast<int>(names.size()));
    if (fresh) names.push_back(name);
    return at->second;
  };
  std::vector<int> heads, tails;
  std::vector<double> flows, weights, comparisons, spreads;
  std::vector<signed char> order;
  for (std::size_t k = 0; k < n; ++k) {
    std::string a = list.first[k], b = list.second[k];
    trim(a, " \t");
    trim(b, " \t");
    if (a.empty() || b.empty())
      refuse(kStatusRefused, "Input error! Pair " + std::to_string(k + 1) + " has an empty name\n");
    if (a == b)
      refuse(kStatusRefused,
             "Input error! Pair " + std::to_string(k + 1) + " compares '" + a + "' with itself\n");
    const double count = list.counts[k], weight = list.weights[k];
    const double sum = list.sums[k], squares = list.squares[k];
    if (!(count >= 1.0) || !std::isfinite(count) || count != std::floor(count))
      refusePair(k, "count", "a whole number of 1 or more", count);
    if (!(weight > 0.0) || !std::isfinite(weight))
      refusePair(k, "weight", "a positive number", weight);
    if (!std::isfinite(sum)) refusePair(k, "sum", "a finite number", sum);
    if (!(squares >= 0.0) || !std::isfinite(squares))
      refusePair(k, "sum of squares", "a finite number of 0 or more", squares);
    const double mean = sum / weight;
    const double implied = sum * mean;  // S^2 / W, the least Q can be
    double spread = squares - implied;
    if (spread < 0.0) {
      if (!std::isfinite(implied) || -spread > kSquaresRounding * implied) {
        std::ostringstream message;
        message << "Input error! The sum of squares of pair " << k + 1 << " (" << squares
                << ") lies below what its sum and weight imply (sum^2 / weight = " << implied
                << ")\n";
        refuse(kStatusRefused, message.str());
      }
      spread = 0.0;
    }
    const int na = nodeOf(a);
    const int nb = nodeOf(b);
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
  // The spreads are weighted sums of squares: they scale with the weights.
  std::vector<double> scaled = weights;
  scaleWeightsByLargest(scaled);
  for (std::size_t e = 0; e < spreads.size(); ++e) spreads[e] *= scaled[e] / weights[e];
  auto flow = std::make_unique<Flow>(list.name);
  flow->loadEdges(std::move(names), std::move(heads), std::move(tails), std::move(flows));
  flow->edgeWeight = std::move(scaled);
  flow->edgeComparisons = std::move(comparisons);
  flow->edgeSpread = std::move(spreads);
  flow->edgeFirstNamed = std::move(order);
  flow->makeFlow();
  return flow;
}

}  // namespace pairwise
