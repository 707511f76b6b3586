// Embedding the library: the potential method on a comparison matrix with
// its results read back, a flow solved by the cycle-space solver, and the
// fixed-point table method on a small subjects-by-variables table. Run from
// the top of the source tree (it reads examples/).
#include <iostream>

#include "fixedpoint/fixedpoint.h"
#include "graph/graph.h"
#include "table/table.h"

int main() {
  pairwise::Rmatrix cars("examples/consistent3.csv", ';');
  cars.fetchData();
  cars.setMatrix(false);  // false: the ratios as given, no logarithms
  cars.solvePM(false);    // prints its report; false: no consistency tests
  for (const auto& [row, weight] : cars.matrixWeight)
    std::cout << cars.subjects[row] << ": weight " << weight << ", potential "
              << cars.potential[row] << "\n";

  pairwise::Flow flow("demo");  // A -> B 0.7, B -> C 0.4, A -> C 1.0 (head, tail, flow)
  flow.loadEdges({"A", "B", "C"}, {1, 2, 2}, {0, 1, 0}, {0.7, 0.4, 1.0});
  flow.makeFlow();
  flow.base = 2.718281828459045;
  flow.solve(false);  // false: the cycle-space solver instead of the Laplace system
  flow.printWeight("Weights", false, true, 8, 12);

  pairwise::tabData scores("examples/scores.csv", ';');
  try {
    scores.fetchData();
  } catch (const pairwise::Refusal& r) {  // bad input: the message and the tool's exit status
    std::cerr << r.what();
    return r.status();
  }
  pairwise::Table(scores).solveDuality();
}
