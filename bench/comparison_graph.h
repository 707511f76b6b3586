// Random comparison graphs for the benchmarks of the Laplace solve.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graph/graph.h"

namespace pairwise::bench {

// A connected random comparison graph of n nodes with about degree * n / 2
// edges: a random tree plus random pairs, flows the score differences plus
// noise. degree 0 asks for the complete graph.
inline std::unique_ptr<Flow> comparisonGraph(int n, int degree) {
  std::mt19937 rng(static_cast<unsigned>(n * 31 + degree));
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> score(static_cast<std::size_t>(n));
  for (double& x : score) x = 2.0 * normal(rng);
  std::vector<int> heads, tails;
  std::vector<double> flows;
  auto add = [&](int a, int b) {
    const double d =
        score[static_cast<std::size_t>(a)] - score[static_cast<std::size_t>(b)] + 0.5 * normal(rng);
    heads.push_back(d >= 0 ? a : b);
    tails.push_back(d >= 0 ? b : a);
    flows.push_back(d >= 0 ? d : -d);
  };
  if (degree == 0) {
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) add(a, b);
  } else {
    for (int v = 1; v < n; ++v) add(v, static_cast<int>(rng() % static_cast<unsigned>(v)));
    for (long long e = n - 1; e < static_cast<long long>(degree) * n / 2; ++e) {
      const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
      const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
      if (a != b) add(a, b);
    }
  }
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
  auto flow = std::make_unique<Flow>("bench");
  flow->loadEdges(names, heads, tails, flows);
  flow->makeFlow();
  return flow;
}

}  // namespace pairwise::bench
