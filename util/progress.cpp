// The progress line of long runs on standard error.
#include <unistd.h>

#include "util/util.h"

namespace pairwise {

namespace {

struct ProgressState {
  std::ostream* sink = &std::cerr;
  bool terminal = isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1;
  Progress::Clock::time_point start = Progress::Clock::now();
  Progress::Clock::time_point last{};
  bool shown = false;
};

// Built during static initialisation, so its start is the process's.
ProgressState gProgress;

constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

namespace {

// Whether a line is due now: on a terminal, after the quiet first second, at
// most once per interval. Marks it shown when it is.
bool lineDue() {
  if (!gProgress.terminal) return false;
  const Progress::Clock::time_point now = Progress::Clock::now();
  if (now - gProgress.start < kQuiet || (gProgress.shown && now - gProgress.last < kInterval))
    return false;
  gProgress.last = now;
  gProgress.shown = true;
  return true;
}

}  // namespace

// "\r" returns to the line's start, "\033[K" erases what a longer line left.
void Progress::report(const char* what, std::uint64_t done, std::uint64_t total) {
  if (lineDue())
    *gProgress.sink << '\r' << what << ": " << done << " of " << total << "\033[K" << std::flush;
}

void Progress::report(const char* what, std::uint64_t done) {
  if (lineDue()) *gProgress.sink << '\r' << what << ": " << done << "\033[K" << std::flush;
}

void Progress::clear() {
  if (!gProgress.shown) return;
  gProgress.shown = false;
  *gProgress.sink << "\r\033[K" << std::flush;
}

void Progress::redirect(std::ostream* sink, bool terminal, Clock::time_point start) {
  gProgress = ProgressState{};
  gProgress.sink = sink;
  gProgress.terminal = terminal;
  gProgress.start = start;
}

}  // namespace pairwise
