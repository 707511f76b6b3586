// Edgelist reports: the edge list with its node names, and the bare edges.
#include <iomanip>
#include <iostream>

#include "graph/graph.h"

namespace pairwise {

namespace {

void printEdgeLines(const Edgelist& list, const std::vector<double>& values,
                    int indent) {
  std::cout << std::setw(indent) << "    idxin: ";
  cprint(list.idxin_, ",");
  std::cout << " (size: " << list.idxin_.size() << ")" << std::endl;
  std::cout << std::setw(indent) << "   idxout: ";
  cprint(list.idxout_, ",");
  std::cout << std::endl;
  std::cout << std::setw(indent) << "       df: ";
  cprint(values, ",");
  std::cout << std::endl;
}

}  // namespace

void Edgelist::showEdgelist(bool fromSource, int indent) {
  makePositive();
  const std::vector<double> values = fromSource ? df_source : df_;
  std::cout << std::setw(indent + 6) << "  Showing edgelist: (" << name
            << "): " << std::endl;
  if (!vnames.empty()) {
    std::cout << std::setw(indent) << "    names: "
              << "{" << sjoin(vnames, ',') << "}"
              << " (size: " << vnames.size() << ")" << std::endl;
  }
  if (Nnum != 0) {
    printEdgeLines(*this, values, indent);
  } else {
    std::cout << std::setw(indent) << "    edges: {}" << std::endl;
  }
  std::cout << "\n";
}

void Edgelist::showEdges(bool fromSource, int indent) {
  const std::vector<double> values = fromSource ? df_source : df_;
  std::cout << std::setw(indent + 6) << "  Showing edges: (" << name << ")"
            << std::endl;
  printEdgeLines(*this, values, indent);
}

}  // namespace pairwise
