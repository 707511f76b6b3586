// Inconsistency index: the angle between a component's flow vector and its
// fitted potential differences, with tabulated critical angles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>

#include "solver/solver.h"

namespace pairwise {

// Critical angles of the inconsistency index (5% and 10% quantiles, degrees)
// for components of 4 to 15 nodes, as tabulated by Halvorek.
const std::map<int, double>& incIdx05Table() {
  static const std::map<int, double> table{{4, 5.32},  {5, 9.9},    {6, 12.7},   {7, 14.68},
                                           {8, 16.13}, {9, 17.23},  {10, 18.03}, {11, 18.78},
                                           {12, 19.3}, {13, 19.79}, {14, 20.2},  {15, 20.55}};
  return table;
}

const std::map<int, double>& incIdx10Table() {
  static const std::map<int, double> table{{4, 7.65},   {5, 11.75},  {6, 14.25},  {7, 16.01},
                                           {8, 17.3},   {9, 18.29},  {10, 19.0},  {11, 19.67},
                                           {12, 20.13}, {13, 20.57}, {14, 20.95}, {15, 21.25}};
  return table;
}

namespace {

double lookup(const std::map<int, double>& table, int n) {
  auto it = table.find(n);
  return it == table.end() ? 0.0 : it->second;
}

// The vectors of component c: its edges in ascending order, their flows F
// when `flows` is given, and their fitted differences AX. The potentials of
// the component's nodes are looked up once each (an absent one enters as 0,
// as any lookup would) and then read by position.
void componentVectors(Flow& f, int c, Eigen::VectorXd* flows, Eigen::VectorXd& fitted) {
  const Span<int> nodes = f.components()[c];
  const std::vector<int>& position = f.localIndex();
  std::vector<double> phi(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) phi[i] = f.potential[nodes[i]];
  auto at = [&](int v) {
    const auto i = static_cast<std::size_t>(v);
    if (v >= 0 && i < position.size()) {
      const auto p = static_cast<std::size_t>(position[i]);
      if (position[i] >= 0 && p < nodes.size() && nodes[p] == v) return phi[p];
    }
    return f.potential[v];
  };
  const auto size = static_cast<Eigen::Index>(f.structure().edgeCountOf(c));
  if (flows) flows->resize(size);
  fitted.resize(size);
  Eigen::Index k = 0;
  f.structure().forEachEdgeOf(c, [&](int e) {
    if (k == size) return;  // only for trees grown by hand over shared edges
    const auto i = static_cast<std::size_t>(e);
    // A weighted edge counts as its flow and fit scaled by the root of its
    // weight, as in the least squares.
    const double scale = f.weighted() ? std::sqrt(f.edgeWeight[i]) : 1.0;
    if (flows) (*flows)(k) = scale * f.df_[i];
    fitted(k) = scale * (at(f.idxin_[i]) - at(f.idxout_[i]));
    ++k;
  });
}

}  // namespace

std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int c) {
  std::map<std::string, Eigen::VectorXd> vectors;
  componentVectors(*this, c, &vectors["F"], vectors["AX"]);
  return vectors;
}

// The angle between F and AX, from the vectors of setComponentFlowVector.
// When the component holds every edge, F is all of df_ in order and is read
// in place, provided df_ lies as Eigen aligns a vector of its own: the
// products and norms then run exactly as on a copy.
double Flow::setInconsistencyIndex(int c) {
  Eigen::VectorXd AX;
  double q = 0.0;
  double flowNorm = 0.0;
  const std::size_t edges = structure().edgeCount();
  const bool inPlace = !weighted() && structure().edgeCountOf(c) == edges && df_.size() >= edges &&
                       reinterpret_cast<std::uintptr_t>(df_.data()) % EIGEN_MAX_ALIGN_BYTES == 0;
  if (inPlace) {
    componentVectors(*this, c, nullptr, AX);
    const Eigen::Map<const Eigen::VectorXd, Eigen::AlignedMax> F(df_.data(),
                                                                 static_cast<Eigen::Index>(edges));
    q = F.dot(AX) / (AX.norm() * F.norm());
    flowNorm = F.norm();
  } else {
    Eigen::VectorXd F;
    componentVectors(*this, c, &F, AX);
    if (edgeSpread.empty()) {
      q = F.dot(AX) / (AX.norm() * F.norm());
      flowNorm = F.norm();
    } else {
      // A reduced edge's comparisons spread about its flow: their squares
      // add to the flow vector's length what the edge's own flow lacks.
      double squares = F.squaredNorm();
      structure().forEachEdgeOf(c,
                                [&](int e) { squares += edgeSpread[static_cast<std::size_t>(e)]; });
      flowNorm = std::sqrt(squares);
      q = F.dot(AX) / (AX.norm() * flowNorm);
    }
  }
  // Potentials that fit nothing (a flow wholly in the cycle space, such as a
  // pure cycle of judgements) leave AX zero: the flow is orthogonal to every
  // potential difference, 90 degrees. A zero flow stays 0/0.
  if (std::isnan(q) && AX.norm() == 0.0 && flowNorm > 0.0) q = 0.0;
  return inconsistencyAngle(q);
}

double inconsistencyAngle(double q) {
  if (q > 1.0) q = 1.0;  // rounding may push a consistent flow above 1
  const double angle = std::acos(q) * 180.0 / kPi;
  return std::round(angle * 100.0) / 100.0;
}

double Flow::getIncIdx_05(int n) { return lookup(incIdx05Table(), n); }

double Flow::getIncIdx_10(int n) { return lookup(incIdx10Table(), n); }

void Flow::printInconsistency(std::ostream& out, int c, int w) {
  const int n = static_cast<int>(components()[c].size());
  const std::string& u = incUnit;
  out << std::setw(w) << "inc = " << inconsistencyIndex[c] << u << "\n";
  if (incIdx05Table().count(n) != 0) {
    out << std::setw(w + 9) << "max inc (5% quantile) = " << getIncIdx_05(n) << u << " (Halvorek)"
        << "\n";
    out << std::setw(w + 10) << "max inc (10% quantile) = " << getIncIdx_10(n) << u << " (Halvorek)"
        << "\n\n";
  }
}

}  // namespace pairwise
