// Potentials to weights: base^potential normalised per component, and the
// mean-removal and vector-to-map helpers.
#include <cmath>
#include <vector>

#include "solver/solver.h"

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

namespace {

// The one mean removal of the solver: the values summed in their order, the
// sum divided by their count, and that mean subtracted from each. value(i)
// is the i-th of n values, as a reference.
template <typename Value>
void subtractMean(std::size_t n, Value value) {
  if (n == 0) return;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += value(i);
  const double mean = sum / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) value(i) -= mean;
}

}  // namespace

void Flow::normalizePotentialEigen(Eigen::VectorXd& x) {
  subtractMean(static_cast<std::size_t>(x.size()),
               [&](std::size_t i) -> double& { return x(static_cast<Eigen::Index>(i)); });
}

void Flow::normalizePotential(std::map<int, double>& m) {
  std::vector<double*> values;
  values.reserve(m.size());
  for (auto& entry : m) values.push_back(&entry.second);
  subtractMean(values.size(), [&](std::size_t i) -> double& { return *values[i]; });
}

std::map<int, double> Flow::eigenVector2map(const Eigen::VectorXd& v) {
  std::map<int, double> m;
  for (Eigen::Index i = 0; i < v.size(); ++i) m[static_cast<int>(i)] = v(i);
  return m;
}
