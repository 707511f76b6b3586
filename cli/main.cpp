// Entry point of the pairwise command-line tool.
#include <exception>
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  using namespace pairwise;
  // Reports are written through std::cout alone; its own buffer is faster
  // than going through C stdio for every insertion.
  std::ios::sync_with_stdio(false);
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
