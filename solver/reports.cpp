// Potential and weight reports: one block per solved component, each closed
// by its inconsistency lines; plus the vertex and inconsistency listings.
#include <iterator>
#include <ostream>

#include "solver/solver.h"

namespace pairwise {

namespace {

// "Comp_<c> (node -> <what>)".
std::string blockHeader(int c, const char* what) {
  return "Comp_" + std::to_string(c) + " (node -> " + what + ")";
}

// A node name "i.j" is labelled "i.j(j-1)"; any other name stands for itself.
std::string weightLabel(const std::string& name) {
  const std::pair<int, int> position = splitPosition(name);
  if (position == std::pair<int, int>(0, 0)) return name;
  return name + "(" + std::to_string(static_cast<long long>(position.second) - 1) + ")";
}

}  // namespace

void Flow::printPotential(std::ostream& out, std::string title, bool sorted, bool /*flag*/,
                          int width1, int width2) {
  if (!title.empty()) out << title << std::endl;
  std::map<int, std::map<std::string, double>> blocks;
  for (const auto& [c, potentials] : componentPotential) {
    // Labels follow their names' order but for names with bytes below '(':
    // each goes in next to the last, or is searched for where it does not.
    std::map<std::string, double>& block = blocks[c];
    auto at = block.end();
    for (const auto& [name, value] : potentials)
      at = std::next(
          block.insert_or_assign(at, name + "(" + std::to_string(vertexIdx[name]) + ")", value));
  }
  for (auto& [c, block] : blocks) {
    const std::string header = blockHeader(c, "X");
    if (xrange.first != xrange.second) affineMapTransform(block, xrange);
    if (sorted)
      showSortedMap(out, block, header, width1, width2);
    else
      showMap(out, block, header, width1, width2);
    printInconsistency(out, c, width2 - 2);
  }
  out << std::endl;
}

void Flow::printWeight(std::ostream& out, std::string title, bool sorted, bool /*flag*/, int width1,
                       int width2) {
  if (!title.empty()) out << title << std::endl;
  std::map<int, std::map<std::string, double>> blocks;
  for (const auto& [c, weights] : componentWeight) {
    std::map<std::string, double>& block = blocks[c];
    auto at = block.end();
    for (const auto& [name, value] : weights)
      at = std::next(block.insert_or_assign(at, weightLabel(name), value));
  }
  for (const auto& [c, block] : blocks) {
    const std::string header = blockHeader(c, "W");
    if (sorted)
      showSortedMap(out, block, header, width1, width2);
    else
      showMap(out, block, header, width2, 8);
    printInconsistency(out, c, width2 - 2);
  }
  out << "\n";
}

void Flow::printVertices(std::ostream& out) {
  for (const std::string& v : vnames) out << vertexIdx[v] << "." << v << ", ";
  out << "\n";
}

void Flow::showInconsistency(std::ostream& out) { showMap(out, inconsistencyIndex, "inc:", 8, 8); }

}  // namespace pairwise
