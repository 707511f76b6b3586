// The sparse Laplace solve against the dense one on the same components:
// random comparison graphs of 100 to 2,000 nodes, sparse and complete, each
// solved both ways. Prints a Markdown row per graph with the largest
// difference of the two solutions' potentials and both times; exits 1 when a
// difference exceeds 1e-10.
// Usage: sparse_agreement
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "bench/comparison_graph.h"
#include "solver/solver.h"

using namespace pairwise;

namespace {

// Solves the flow's one component through its Laplace system, on the sparse
// path when it has more than threshold nodes (complete graphs too, which the
// solver would otherwise take in closed form); the seconds it took.
double solvedWith(Flow& flow, std::size_t threshold) {
  SparseSolveOptions options;
  options.denseThreshold = threshold;
  const auto start = std::chrono::steady_clock::now();
  flow.solve_laplace(1, options);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  constexpr double kAgreement = 1e-10;
  int apart = 0;
  std::printf(
      "| nodes | average degree | edges | max potential difference | dense s | sparse s |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int n : {100, 500, 1000, 2000}) {
    for (int degree : {4, 20, 0}) {
      auto dense = bench::comparisonGraph(n, degree);
      auto sparse = bench::comparisonGraph(n, degree);
      const double denseSeconds = solvedWith(*dense, static_cast<std::size_t>(-1));
      const double sparseSeconds = solvedWith(*sparse, 0);
      double largest = 0;
      for (const auto& [node, phi] : dense->potential)
        largest = std::max(largest, std::fabs(sparse->potential[node] - phi));
      if (!(largest <= kAgreement)) ++apart;
      std::printf("| %d | %s | %zu | %.2e | %.3f | %.3f |\n", n,
                  degree == 0 ? "complete" : std::to_string(degree).c_str(),
                  static_cast<std::size_t>(dense->Enum), largest, denseSeconds, sparseSeconds);
    }
  }
  std::printf("\ngraphs whose solutions differ by more than 1e-10: %d\n", apart);
  return apart == 0 ? 0 : 1;
}
