// The potential method: the matrix's flow solved for potentials and weights,
// with the potential and weight reports and, on request, the flow tests.
#include <iostream>

#include "methods/methods.h"

namespace pairwise {

void Rmatrix::solvePM(bool test) { solvePM(setFlow(), test); }

std::shared_ptr<Flow> Rmatrix::solvePM(std::shared_ptr<Flow> flow, bool test) {
  if (pmBase <= 1) refuse(kStatusRefused, "Base should be > 1.\n");
  flow->base = pmBase;
  flow->solve(true);
  // Kept for a calling program, keyed by row like the other methods' weights:
  // the weights replace matrixWeight, the potentials the potential member of
  // the matrix's own Flow base. A row compared with no other has no entry.
  matrixWeight = flow->weight;
  potential = flow->potential;
  solvedFlow = flow;  // components, potentials and angles for the other views
  printPotentialMethod(*flow, uncomparedAlternatives(*this), test, copListLimit);
  return flow;
}

void printPotentialMethod(Flow& flow, const std::vector<std::string>& uncompared, bool test,
                          std::uint64_t copLimit) {
  printMethodBanner("POTENTIAL METHOD", "table", flow.getName());
  flow.printPotential("  Potential\n  ---------", false, true, 9, 11);
  flow.printWeight("  Weight\n  ------", false, true, 8, 12);
  // Alternatives without an edge are in no component and in neither report.
  if (!uncompared.empty()) {
    std::cout << "  not compared: ";
    for (std::size_t i = 0; i < uncompared.size(); ++i)
      std::cout << (i > 0 ? ", " : "") << uncompared[i];
    std::cout << "\n";
  }
  if (test) {
    flow.testRankReversal();
    flow.testCOP(copLimit);
  }
}

}  // namespace pairwise
