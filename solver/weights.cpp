// Potentials to weights: base^potential normalised per component, and the
// mean-removal and vector-to-map helpers.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "solver/solver.h"

namespace pairwise {

void Flow::makeWeight() {
  // Names come in order, so every map grows at its end.
  for (const auto& [c, potentials] : componentPotential) {
    std::map<std::string, double> w;
    double sum = 0.0;
    for (const auto& [name, phi] : potentials) {
      double x = std::pow(base, phi);
      sum += x;
      w.emplace_hint(w.end(), name, x);
    }
    // Potentials of some 700 and more (margins in the hundreds, ratios near
    // the top of a double's range) overflow base^phi; then the weights come
    // from the potentials less the largest, which leaves the leader at
    // base^0 = 1. Only then: shifting changes the last bits of every weight.
    if (!std::isfinite(sum) || !(sum > 0.0)) {
      double top = -std::numeric_limits<double>::infinity();
      for (const auto& [name, phi] : potentials) top = std::max(top, phi);
      sum = 0.0;
      auto at = w.begin();
      for (const auto& [name, phi] : potentials) {
        at->second = std::pow(base, phi - top);
        sum += at->second;
        ++at;
      }
    }
    for (auto& entry : w) entry.second = entry.second / sum;
    componentWeight[c] = std::move(w);
  }
  // The names are looked up in name order, where the searches stay near;
  // the weights go in by node, each next to the last, in place of a search
  // per node in name order.
  std::vector<std::pair<int, double>> byNode;
  for (const auto& [c, weights] : componentWeight)
    for (const auto& [name, w] : weights) byNode.emplace_back(vertexIdx[name], w);
  std::stable_sort(byNode.begin(), byNode.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto at = byNode.empty() ? weight.end() : weight.lower_bound(byNode.front().first);
  for (const auto& [node, w] : byNode) at = std::next(weight.insert_or_assign(at, node, w));
}

void scaleWeightsByLargest(std::vector<double>& weights) {
  if (weights.empty()) return;
  double largest = 0.0;
  bool equal = true;
  for (double w : weights) {
    largest = std::max(largest, w);
    equal = equal && w == weights.front();
  }
  if (equal) {
    std::fill(weights.begin(), weights.end(), 1.0);
    return;
  }
  if (!(largest > 0.0) || !std::isfinite(largest)) return;
  // largest = m 2^e with m in [0.5, 1): the even power 2^-(e - 1) or 2^-e
  // takes it into [1, 4).
  int e = 0;
  std::frexp(largest, &e);
  const int shift = (e - 1) % 2 == 0 ? e - 1 : e - 2;
  if (shift == 0) return;
  for (double& w : weights) w = std::ldexp(w, -shift);
}

namespace {

// The one mean removal of the solver: the values summed in their order, the
// sum divided by their count, and that mean subtracted from each. value(x)
// gives the number held by element x of the range, as a reference.
template <typename Range, typename Value>
void subtractMean(Range& range, Value value) {
  std::size_t n = 0;
  double sum = 0.0;
  for (auto& x : range) {
    sum += value(x);
    ++n;
  }
  if (n == 0) return;
  const double mean = sum / static_cast<double>(n);
  for (auto& x : range) value(x) -= mean;
}

}  // namespace

void Flow::normalizePotentialEigen(Eigen::VectorXd& x) {
  subtractMean(x, [](double& v) -> double& { return v; });
}

void Flow::normalizePotential(std::map<int, double>& m) {
  subtractMean(m, [](std::pair<const int, double>& entry) -> double& { return entry.second; });
}

std::map<int, double> Flow::eigenVector2map(const Eigen::VectorXd& v) {
  std::map<int, double> m;
  for (Eigen::Index i = 0; i < v.size(); ++i) m[static_cast<int>(i)] = v(i);
  return m;
}

}  // namespace pairwise
