// Intervals for the potential method's results: the comparisons resampled
// with replacement (methods/bootstrap.cpp) and the least-squares standard
// errors of small components; the text view (methods/bootstrap_report.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pairwise/progress.h"
#include "pairwise/results.h"

namespace pairwise {

// Components up to this many alternatives get standard errors (a dense
// pseudo-inverse of their Laplacian).
constexpr std::size_t kStandardErrorLimit = 2000;

// One alternative's 2.5 % and 97.5 % percentiles over the resamples (NaN
// where no resample drew a comparison of it) and the standard error of its
// potential (NaN beyond kStandardErrorLimit or without a degree of freedom).
struct BootstrapInterval {
  std::string name;
  int component = 0;
  std::pair<double, double> weight;
  std::pair<double, double> potential;
  std::pair<double, double> rank;  // 1 is the highest potential of the component
  double standardError = std::numeric_limits<double>::quiet_NaN();
};

struct BootstrapResult {
  int resamples = 0;
  std::uint64_t seed = 0;
  std::vector<BootstrapInterval> alternatives;  // component by component, in their order
};

// resamples resamples of the flow's comparisons, drawn from seed: the same
// seed gives the same intervals. Both cores share the resamples; progress
// counts them.
BootstrapResult bootstrapList(const PmResult& result, int resamples, std::uint64_t seed,
                              const Progress& progress);

// The q-quantile of the values that are not NaN, interpolated linearly
// between order statistics; NaN when there is none.
double quantile(std::vector<double> values, double q);

// The text section: per component a table of the point estimates (weight,
// rank, potential) with their percentiles and the standard error.
void printBootstrap(std::ostream& out, const PmResult& result, const BootstrapResult& bootstrap);

// A number as the bootstrap tables print it: six significant digits, "-"
// for none.
std::string tableNumber(double x);
// Rows of cells as the bootstrap tables print them: every column as wide as
// its widest cell and two blanks apart, the first column (names) left, the
// others (numbers) right.
void printColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

// Runs work(true) on this thread and work(false) on a second one where the
// machine has a second core, and waits for both; the work shares its items
// out itself (true: the thread that reports progress).
template <typename Work>
void onBothCores(Work work) {
  const unsigned threads = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, false);
  work(true);
  for (std::thread& t : pool) t.join();
}

}  // namespace pairwise
