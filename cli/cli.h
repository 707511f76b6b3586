// Command line: the option table and its parser, the progress line on
// standard error, and main's call of the driver (driver/driver.h). Not part
// of the installed library: an embedder runs a Request itself
// (pairwise/run.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "bestworst/best_worst.h"
#include "methods/methods.h"
#include "methods/random_index.h"
#include "outcomes/outcomes.h"
#include "output/output.h"
#include "pairwise/progress.h"
#include "pairwise/request.h"
#include "panel/panel.h"
#include "solver/solver.h"

namespace pairwise {

// The Request the options are read into: pairwise/request.h.

// Declares the options, reads them into a Request and answers what needs no
// input by throwing a Refusal: help and version with status 0, no
// arguments, a missing -f and parse errors with status 2 (on standard error
// when the arguments ask for --format json or csv).
Request parse(int argc, char** argv);

// A self-overwriting progress line ("what: done of total", or "what: done"
// where no total is known). It shows only while the sink counts as a
// terminal (by default: standard error is one and standard output is not,
// as a report on the terminal shows its own progress), once the run has
// lasted more than a second, at most ten times a second. Erased at every
// finished phase and when the object goes.
class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  ProgressLine();  // standard error, as a terminal when it is one
  ProgressLine(std::ostream& sink, bool terminal, Clock::time_point start);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The Progress whose reports this line shows.
  Progress progress();
  void report(const char* what, std::uint64_t done, std::uint64_t total);
  void clear();

 private:
  std::ostream& sink_;
  bool terminal_;
  Clock::time_point start_;
  Clock::time_point last_{};
  bool shown_ = false;
};

// The whole program behind main(): the options parsed and run by the
// driver; returns the exit status. A refusal of the options is a Refusal
// thrown to main.
int runPairwise(int argc, char** argv);

}  // namespace pairwise
