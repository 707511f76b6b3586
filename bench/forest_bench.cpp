// Micro-benchmark of flow preparation: topology, spanning forest,
// components and, on request, the basic cycles, on the two largest shapes the tool meets: a group
// flow of many members over few alternatives, and the flow of one complete
// matrix of many alternatives.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/graph.h"

using namespace pairwise;

namespace {

struct EdgeLists {
  std::vector<std::string> names;
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
};

// A fixed linear congruential sequence, so every run sees the same graphs.
class Sequence {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_ = 42;
};

// One edge per node pair from the lower weight into the higher one, in the
// row-major order of a comparison matrix, as one member's matrix gives it.
void addMatrixEdges(int n, Sequence& seq, EdgeLists& lists, std::size_t cap) {
  std::vector<double> w(n);
  for (double& x : w) x = 1 + 8 * seq.next();
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      if (j == k || w[j] < w[k] || lists.heads.size() >= cap) continue;
      lists.heads.push_back(j);
      lists.tails.push_back(k);
      lists.flows.push_back(std::log(w[j] / w[k]));
    }
  }
}

EdgeLists groupFlow(int nodes, std::size_t edges) {
  EdgeLists lists;
  for (int i = 0; i < nodes; ++i) lists.names.push_back("a" + std::to_string(i));
  Sequence seq;
  while (lists.heads.size() < edges) addMatrixEdges(nodes, seq, lists, edges);
  return lists;
}

EdgeLists completeFlow(int nodes) {
  EdgeLists lists;
  for (int i = 0; i < nodes; ++i) lists.names.push_back("a" + std::to_string(i));
  Sequence seq;
  addMatrixEdges(nodes, seq, lists, SIZE_MAX);
  return lists;
}

// Prepares the flow as makeFlow does; withCycles also builds every basic
// cycle, which makeFlow leaves to their first reader.
void prepare(benchmark::State& state, const EdgeLists& lists, bool withCycles) {
  std::size_t chords = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto flow = std::make_unique<Flow>("bench");
    flow->loadEdges(lists.names, lists.heads, lists.tails, lists.flows);
    state.ResumeTiming();
    flow->setTopology();
    flow->setSpanningForest();
    if (withCycles) flow->setBasicCycles();
    flow->setConnectedComponents();
    chords = 0;
    for (int k = 1; k <= flow->ncomp; ++k) chords += flow->chords()[k].size();
    benchmark::DoNotOptimize(chords);
    state.PauseTiming();
    flow.reset();
    state.ResumeTiming();
  }
  state.counters["edges"] = static_cast<double>(lists.heads.size());
  state.counters["chords"] = static_cast<double>(chords);
}

void BM_GroupFlow400kEdges9Nodes(benchmark::State& state) {
  static const EdgeLists lists = groupFlow(9, 400000);
  prepare(state, lists, state.range(0) != 0);
}

void BM_CompleteFlow1000Nodes(benchmark::State& state) {
  static const EdgeLists lists = completeFlow(1000);
  prepare(state, lists, state.range(0) != 0);
}

}  // namespace

// Argument 0: as makeFlow prepares; 1: with every basic cycle built too.
BENCHMARK(BM_GroupFlow400kEdges9Nodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteFlow1000Nodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
