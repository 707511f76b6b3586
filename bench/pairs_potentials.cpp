// Writes the potentials of a comparison list as "name potential" lines with
// 17 significant digits, for comparing pairwise's solution with a peer's.
// Usage: pairs_potentials LIST.csv OUT
#include <cstdio>
#include <iostream>

#include "lists/lists.h"
#include "methods/methods.h"

using namespace pairwise;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pairs_potentials LIST.csv OUT\n";
    return 2;
  }
  try {
    std::unique_ptr<Flow> flow = readPairs(argv[1], ';');
    flow->solve(true);
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) return 1;
    for (const auto& [node, phi] : flow->potential)
      std::fprintf(out, "%s %.17g\n", flow->vnames[static_cast<std::size_t>(node)].c_str(), phi);
    std::fclose(out);
  } catch (const Refusal& r) {
    std::cout << r.what();
    return r.status();
  }
  return 0;
}
