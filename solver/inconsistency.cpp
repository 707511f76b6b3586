// Inconsistency index: the angle between a component's flow vector and its
// fitted potential differences, with tabulated critical angles.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

#include "solver/solver.h"

namespace pairwise {

// Critical angles of the inconsistency index (5% and 10% quantiles, degrees)
// for components of 4 to 15 nodes, as tabulated by Halvorek.
const std::map<int, double>& incIdx05Table() {
  static const std::map<int, double> table{
      {4, 5.32},   {5, 9.9},    {6, 12.7},   {7, 14.68},
      {8, 16.13},  {9, 17.23},  {10, 18.03}, {11, 18.78},
      {12, 19.3},  {13, 19.79}, {14, 20.2},  {15, 20.55}};
  return table;
}

const std::map<int, double>& incIdx10Table() {
  static const std::map<int, double> table{
      {4, 7.65},   {5, 11.75},  {6, 14.25},  {7, 16.01},
      {8, 17.3},   {9, 18.29},  {10, 19.0},  {11, 19.67},
      {12, 20.13}, {13, 20.57}, {14, 20.95}, {15, 21.25}};
  return table;
}

namespace {

// pi to the 16 significant digits that make the double nearest to it.
constexpr double kPi = 3.141592653589793;

double lookup(const std::map<int, double>& table, int n) {
  auto it = table.find(n);
  return it == table.end() ? 0.0 : it->second;
}

}  // namespace

std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int c) {
  // The component's edges are its tree edges and its chords, so they are
  // gathered in time linear in the component instead of scanning every edge.
  std::vector<int> edges;
  auto tree = trees.find(c);
  if (tree != trees.end() && tree->second) {
    edges = tree->second->edges;
    const std::vector<int>& ch = chords[c];
    edges.insert(edges.end(), ch.begin(), ch.end());
    std::sort(edges.begin(), edges.end());
  } else {
    const std::set<int>& nodes = components[c];
    for (std::size_t e = 0; e < idxin_.size() && e < idxout_.size(); ++e)
      if (nodes.count(idxin_[e]) && nodes.count(idxout_[e]))
        edges.push_back(static_cast<int>(e));
  }
  Eigen::VectorXd F(static_cast<Eigen::Index>(edges.size()));
  Eigen::VectorXd AX(static_cast<Eigen::Index>(edges.size()));
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const int e = edges[i];
    const auto k = static_cast<Eigen::Index>(i);
    F(k) = df_[e];
    AX(k) = potential[idxin_[e]] - potential[idxout_[e]];
  }
  std::map<std::string, Eigen::VectorXd> vectors;
  vectors["F"] = F;
  vectors["AX"] = AX;
  return vectors;
}

double Flow::setInconsistencyIndex(int c) {
  std::map<std::string, Eigen::VectorXd> v = setComponentFlowVector(c);
  const Eigen::VectorXd& F = v["F"];
  const Eigen::VectorXd& AX = v["AX"];
  double q = F.dot(AX) / (AX.norm() * F.norm());
  if (q > 1.0) q = 1.0;  // rounding may push a consistent flow above 1
  const double angle = std::acos(q) * 180.0 / kPi;
  return std::round(angle * 100.0) / 100.0;
}

double Flow::getIncIdx_05(int n) { return lookup(incIdx05Table(), n); }

double Flow::getIncIdx_10(int n) { return lookup(incIdx10Table(), n); }

void Flow::printInconsistency(int c, int w) {
  const int n = static_cast<int>(components[c].size());
  const std::string& u = incUnit;
  std::cout << std::setw(w) << "inc = " << inconsistencyIndex[c] << u << "\n";
  if (n > 3) {
    std::cout << std::setw(w + 9) << "max inc (5% quantile) = " << getIncIdx_05(n)
              << u << " (Halvorek)" << "\n";
    std::cout << std::setw(w + 10) << "max inc (10% quantile) = " << getIncIdx_10(n)
              << u << " (Halvorek)" << "\n\n";
  }
}

}  // namespace pairwise
