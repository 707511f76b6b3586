// Embedding the library: a flow solved by the cycle-space solver, and the
// fixed-point table method on a small subjects-by-variables table.
#include <iostream>

#include "fixedpoint/fixedpoint.h"
#include "graph/graph.h"

int main() {
  Flow flow("demo");  // A -> B 0.7, B -> C 0.4, A -> C 1.0 (head, tail, flow)
  flow.loadEdges({"A", "B", "C"}, {1, 2, 2}, {0, 1, 0}, {0.7, 0.4, 1.0});
  flow.makeFlow();
  flow.base = 2.718281828459045;
  flow.solve(false);  // false: the cycle-space solver instead of the Laplace system
  flow.printWeight("Weights", false, true, 8, 12);

  tabData scores("examples/scores.csv", ';');
  try {
    scores.fetchData();
  } catch (const Refusal& r) {  // bad input: the message and the tool's exit status
    std::cerr << r.what();
    return r.status();
  }
  Table(scores).solveDuality();
}
