// The potential method: the matrix's flow solved for potentials and weights,
// its result read off the solved flow, and its text report.
#include <algorithm>
#include <ostream>

#include "methods/methods.h"
#include "solver/solver.h"

namespace pairwise {

// Turns a flow that has already been solved into the result the reports read. It calls no solver
// itself, so potentials, weights and inconsistency must be in the flow beforehand. The result
// keeps shared ownership of the flow, which printPotentialMethod later prints from.
PmResult pmResultOf(std::shared_ptr<Flow> flow, std::vector<std::string> notCompared) {
  PmResult result;
  result.table = flow->getName();
  // Names are appended in the order vertexName yields them, whereas weights and component numbers
  // are placed by index. The two match as long as that order runs 0, 1, 2 and so on.
  for (const auto& [index, name] : flow->vertexName) result.alternatives.push_back(name);
  // An alternative the flow gave no weight stays NaN, and one outside the components keeps
  // component number 0.
  result.weights.assign(result.alternatives.size(), kUnknown);
  result.componentOf.assign(result.alternatives.size(), 0);
  for (const auto& [index, w] : flow->weight)
    if (index >= 0 && static_cast<std::size_t>(index) < result.weights.size())
      result.weights[static_cast<std::size_t>(index)] = w;
  for (const auto& entry : flow->componentPotential) {
    const int c = entry.first;
    PmComponent component;
    component.number = c;
    // The component's names in row (vertex index) order: its nodes ascending,
    // whose potentials and weights the solve entered by node.
    const bool weighed = !flow->componentWeight[c].empty();
    for (int k : flow->components()[c]) {
      const auto node = static_cast<std::size_t>(k);
      component.alternatives.push_back(flow->vnames[node]);
      component.potentials.push_back(flow->potential[k]);
      // Without component weights the list stays empty instead of filling with NaN, so it is
      // either empty or as long as component.alternatives.
      if (weighed) {
        const auto it = flow->weight.find(k);
        component.weights.push_back(it == flow->weight.end() ? kUnknown : it->second);
        if (node < result.componentOf.size()) result.componentOf[node] = c;
      }
    }
    component.inconsistencyDeg = flow->inconsistencyIndex[c];
    // The critical angles the report prints beside a component whose size
    // Halvorek's quantiles cover (4 to 15 nodes).
    const int nodes = static_cast<int>(flow->components()[c].size());
    // Presence in the 5% table decides for both angles; for other sizes they keep the defaults of
    // PmComponent.
    if (incIdx05Table().count(nodes) != 0) {
      component.critical05Deg = flow->getIncIdx_05(nodes);
      component.critical10Deg = flow->getIncIdx_10(nodes);
    }
    result.components.push_back(std::move(component));
  }
  result.notCompared = std::move(notCompared);
  // Moved last, because the loop above still reads through the pointer.
  result.flow = std::move(flow);
  return result;
}

// Solves with the natural base and lends the flow the progress callback for the solve alone. The
// result keeps the flow, so a callback left in place would live on with it.
PmResult solvePmOnFlow(std::shared_ptr<Flow> flow, std::vector<std::string> notCompared,
                       const Progress& progress) {
  flow->base = kNaturalBase;
  flow->progress = progress;
  flow->solve(true);
  flow->progress = Progress();
  return pmResultOf(std::move(flow), std::move(notCompared));
}

void requireTwoAlternatives(const Rmatrix& matrix) {
  if (matrix.nrows >= 2) return;
  refuse(kStatusRefused, "Input error! The potential method compares two alternatives or more; '" +
                             matrix.tabname + "' has " + std::to_string(matrix.nrows) + "\n");
}

// The size check comes first, so a matrix with fewer than two alternatives is refused before a
// flow is built.
PmResult solvePm(const Rmatrix& matrix, const Progress& progress) {
  requireTwoAlternatives(matrix);
  return solvePmOnFlow(matrix.setFlow(), uncomparedAlternatives(matrix), progress);
}

// Unlike solvePm this takes the base from pmBase, and it copies weights and potentials back into
// the matrix. The flow is passed to pmResultOf by copy of the pointer, since it is read again
// afterwards.
void Rmatrix::solvePM(std::ostream& out, bool test) {
  requireTwoAlternatives(*this);
  if (pmBase <= 1) refuse(kStatusRefused, "Base should be > 1.\n");
  std::shared_ptr<Flow> flow = setFlow();
  flow->base = pmBase;
  flow->solve(true);
  const PmResult result = pmResultOf(flow, uncomparedAlternatives(*this));
  matrixWeight = flow->weight;
  potential = flow->potential;
  printPotentialMethod(out, result, test);
}

void printNotCompared(std::ostream& out, const std::vector<std::string>& names) {
  if (names.empty()) return;
  out << "  not compared: ";
  for (std::size_t i = 0; i < names.size(); ++i) out << (i > 0 ? ", " : "") << names[i];
  out << "\n";
}

// Needs a result whose flow is set, as it is dereferenced at once. Isolated components are listed
// ahead of the banner, and copLimit matters only when test is set.
void printPotentialMethod(std::ostream& out, const PmResult& result, bool test,
                          std::uint64_t copLimit) {
  Flow& flow = *result.flow;
  for (const auto& [c, node] : flow.isolatedComponents)
    out << " Component_" << c << " is isolated: "
        << "{" << node << "}\n";
  printMethodBanner(out, "POTENTIAL METHOD", "table", result.table);
  flow.printPotential(out, "  Potential\n  ---------", false, true, 9, 11);
  flow.printWeight(out, "  Weight\n  ------", false, true, 8, 12);
  // Alternatives without an edge are in no component and in neither report.
  printNotCompared(out, result.notCompared);
  if (test) {
    flow.testRankReversal(out);
    flow.testCOP(out, copLimit);
  }
}

}  // namespace pairwise
