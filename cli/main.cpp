// Entry point of the pairwise command-line tool.
#include <exception>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/cli.h"
#include "pairwise/run.h"
#include "util/util.h"

namespace pairwise {

int runPairwise(int argc, char** argv) {
  Request request = parse(argc, argv);
  request.call.assign(argv, argv + argc);
  ProgressLine line;
  return run(request, std::cout, std::cerr, line.progress());
}

}  // namespace pairwise

int main(int argc, char** argv) {
  using namespace pairwise;
  // Reports are written through std::cout alone; its own buffer is faster
  // than going through C stdio for every insertion.
  std::ios::sync_with_stdio(false);
#if defined(__GLIBC__)
  // A large list builds and frees arrays of tens of megabytes one after the
  // other: served from the heap and kept there, their pages are faulted in
  // once rather than mapped afresh for every array (a third of the faults and
  // several seconds on ten million comparisons).
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  try {
    return runPairwise(argc, argv);
  } catch (const Refusal& r) {
    // What the run printed before the refusal comes first.
    std::cout.flush();
    std::ostream& out = r.toStandardError() ? std::cerr : std::cout;
    out << r.what() << std::flush;
    return r.status();
  } catch (const std::exception& e) {
    std::cout << "\n  Error! " << e.what() << "\n ... exiting!\n\n";
    return kStatusRefused;
  }
}
