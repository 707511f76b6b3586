// Potentials to weights: base^potential normalised per component, and the
// mean-removal and vector-to-map helpers.
#include <cmath>

#include "solver/solver.h"

namespace pairwise {

void Flow::makeWeight() {
  for (const auto& [c, potentials] : componentPotential) {
    std::map<std::string, double> w;
    double sum = 0.0;
    for (const auto& [name, phi] : potentials) {
      double x = std::pow(base, phi);
      sum += x;
      w[name] = x;
    }
    for (auto& entry : w) entry.second = entry.second / sum;
    componentWeight[c] = std::move(w);
  }
  for (const auto& [c, weights] : componentWeight) {
    for (const auto& [name, w] : weights) {
      weight[vertexIdx[name]] = w;
      weightByName[name] = w;
    }
  }
}

void Flow::normalizePotentialEigen(Eigen::VectorXd& x) {
  const Eigen::Index n = x.size();
  if (n == 0) return;
  double sum = 0.0;
  for (Eigen::Index i = 0; i < n; ++i) sum += x(i);
  const double mean = sum / static_cast<double>(n);
  for (Eigen::Index i = 0; i < n; ++i) x(i) -= mean;
}

void Flow::normalizePotential(std::map<int, double>& m) {
  if (m.empty()) return;
  double sum = 0.0;
  for (const auto& entry : m) sum += entry.second;
  const double mean = sum / static_cast<double>(m.size());
  for (auto& entry : m) entry.second -= mean;
}

std::map<int, double> Flow::eigenVector2map(const Eigen::VectorXd& v) {
  std::map<int, double> m;
  for (Eigen::Index i = 0; i < v.size(); ++i) m[static_cast<int>(i)] = v(i);
  return m;
}

}  // namespace pairwise
