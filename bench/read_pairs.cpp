// Times readPairs on one comparison list: prints the seconds of the whole
// call, the seconds until the list was read (readPairs tells its progress
// callback it has finished when the last line is parsed, before it builds
// the flow) in wall-clock time and in the process's CPU time, and the counts
// of alternatives and comparisons.
// Usage: read_pairs LIST.csv [repeats]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "lists/lists.h"
#include "methods/methods.h"

using namespace pairwise;

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: read_pairs LIST.csv [repeats]\n";
    return 2;
  }
  const int repeats = argc == 3 ? std::atoi(argv[2]) : 1;
  using Clock = std::chrono::steady_clock;
  try {
    for (int r = 0; r < repeats; ++r) {
      const Clock::time_point start = Clock::now();
      Clock::time_point read = start;
      const double cpuStart = cpuSeconds();
      double cpuRead = cpuStart;
      const Progress progress([&](const char* what, std::uint64_t, std::uint64_t) {
        if (what == nullptr) {
          read = Clock::now();
          cpuRead = cpuSeconds();
        }
      });
      std::unique_ptr<Flow> flow = readPairs(argv[1], ';', progress);
      const Clock::time_point end = Clock::now();
      const std::chrono::duration<double> whole = end - start, reading = read - start;
      std::printf(
          "readPairs %.3f s, lines read in %.3f s (CPU %.3f s), %zu alternatives, %zu "
          "comparisons\n",
          whole.count(), reading.count(), cpuRead - cpuStart, flow->vnames.size(),
          static_cast<std::size_t>(flow->getEnum()));
      std::fflush(stdout);
    }
  } catch (const Refusal& r) {
    std::cout << r.what();
    return r.status();
  }
  return 0;
}
