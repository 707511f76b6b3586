// Preparing a loaded flow for solving: optional normalisation and
// aggregation of its edges, then its derived structure (topology, spanning
// forest, components; the basic cycles follow on first use), and the input
// check.

#include "solver/solver.h"

namespace pairwise {

void Flow::makeFlow() {
  if (flownorm > 0.0) normalize(flownorm);
  if (aggmethod == "sum" || aggmethod == "average") aggregate();
  setTopology();
  setSpanningForest();
  setConnectedComponents();
  testInput();
  loaded["make"] = true;
}

void Flow::testInput() {
  if (getName().empty()) refuse(kStatusRefused, "\nInput error!  name is nor settled.\n\n");
  if (Nnum == 0 || Enum == 0) refuse(kStatusRefused, "  Load error ");
}

}  // namespace pairwise
