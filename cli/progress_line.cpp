// The progress line of long runs on standard error.
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"

namespace pairwise {

namespace {

constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(100);

// When the process began, for lines created later in the run.
const ProgressLine::Clock::time_point kProcessStart = ProgressLine::Clock::now();

}  // namespace

ProgressLine::ProgressLine()
    : ProgressLine(std::cerr, isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1,
                   kProcessStart) {}

ProgressLine::ProgressLine(std::ostream& sink, bool terminal, Clock::time_point start)
    : sink_(sink), terminal_(terminal), start_(start) {}

ProgressLine::~ProgressLine() { clear(); }

Progress ProgressLine::progress() {
  return Progress([this](const char* what, std::uint64_t done, std::uint64_t total) {
    if (what == nullptr)
      clear();
    else
      report(what, done, total);
  });
}

// "\r" returns to the line's start, "\033[K" erases what a longer line left.
void ProgressLine::report(const char* what, std::uint64_t done, std::uint64_t total) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuiet || (shown_ && now - last_ < kInterval)) return;
  last_ = now;
  shown_ = true;
  sink_ << '\r' << what << ": " << done;
  if (total != Progress::kNoTotal) sink_ << " of " << total;
  sink_ << "\033[K" << std::flush;
}

void ProgressLine::clear() {
  if (!shown_) return;
  shown_ = false;
  sink_ << "\r\033[K" << std::flush;
}

}  // namespace pairwise
