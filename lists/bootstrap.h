// Intervals for the potential method's results: the comparisons resampled
// with replacement (lists/bootstrap.cpp) and the least-squares standard
// errors of small components; the text view (text/bootstrap_report.cpp).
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
#include "util/text_columns.h"

namespace pairwise {

// Components up to this many alternatives get standard errors (a dense
// pseudo-inverse of their Laplacian).
constexpr std::size_t kStandardErrorLimit = 2000;

// One alternative's 2.5 % and 97.5 % percentiles over the resamples (NaN
// where no resample drew a comparison of it) and the standard error of its
// potential (NaN beyond kStandardErrorLimit, without a degree of freedom or
// where its pseudo-inverse does not solve to the tolerance).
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
  // Solves of a component in a resample that did not converge: that
  // resample gives the component no values.
  long unsolved = 0;
};

// resamples resamples of the flow's comparisons, drawn from seed: the same
// seed gives the same intervals, whatever the threads. `threads` threads
// share the resamples (0: one per core); progress counts them.
BootstrapResult bootstrapList(const PmResult& result, int resamples, std::uint64_t seed,
                              const Progress& progress, unsigned threads = 0);
// The same with each resample's solves stopped where `solve` says (the
// above: a relative residual of 1e-10 within 10 n + 1000 steps).
struct IterativeOptions;  // solver/solver.h
BootstrapResult bootstrapList(const PmResult& result, int resamples, std::uint64_t seed,
                              const Progress& progress, unsigned threads,
                              const IterativeOptions& solve);

// The least-squares standard errors of the potentials, component by
// component in their order (NaN beyond kStandardErrorLimit or without a
// degree of freedom): those of bootstrapList's intervals. A reduced list's
// edges count their comparisons and add their spread to the residuals.
std::vector<double> potentialStandardErrors(const PmResult& result);

// The q-quantile of the values that are not NaN, interpolated linearly
// between order statistics; NaN when there is none.
double quantile(std::vector<double> values, double q);

// The 2.5 % and 97.5 % percentiles (any q within tail of 0 or 1) of many
// series of at most `samples` values each, as quantile() gives them on all
// the values, keeping only the ceil(tail samples) + 3 smallest and largest
// values of each series (lists/bootstrap_percentiles.cpp). NaN values are
// not counted.
class TailQuantiles {
 public:
  TailQuantiles(std::size_t series, int samples, double tail = 0.025);
  void add(std::size_t series, double value);
  double quantile(std::size_t series, double q) const;
  std::size_t series() const { return series_; }

 private:
  std::size_t series_, keep_;
  std::vector<std::size_t> count_, lowSize_, highSize_;
  std::vector<double> low_, high_;  // per series keep_ values: heaps
};

// The threads a run asks for: the machine's cores for 0.
inline unsigned threadsFor(unsigned asked) {
  return asked > 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(true) on this thread and work(false) on threads - 1 more (0:
// as many as the machine has cores), and waits for them all; the work
// shares its items out itself (true: the thread that reports progress).
template <typename Work>
void onThreads(unsigned threads, Work work) {
  const unsigned count = threadsFor(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < count; ++t) pool.emplace_back(work, false);
  work(true);
  for (std::thread& t : pool) t.join();
}

}  // namespace pairwise
