// The ties of every two adjacent ranks under the eigenvector method
// (--sensitivity all), searched: the Perron vector has no closed form in one
// entry. Each judgement is moved both ways, tau = ln t in steps of kStep out
// to ln kMaxJudgementFactor, the vector of the changed matrix solved afresh
// at each step (a power iteration from the step before, the decomposition
// of the balanced matrix where that does not settle); where the one
// behind has come ahead of the one ahead the step is bisected to kTauTolerance,
// so that every threshold reported is bracketed by two solves of the changed
// matrix: just below it the order is the given one, just beyond it swapped.
// A step stops as soon as no pair can find a smaller factor further out.
// A solve that does not settle ends that judgement's search that way and is
// counted (MatrixSensitivity::unsettled), and the views say so.
//
// Every judgement of every pair costs up to 2 * 415 solves of n^2 a step,
// so the search is refused beyond kMostRanked alternatives (GMM and PM give
// the same table in closed form at any order).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "sensitivity/sensitivity.h"
#include "solver/solver.h"
#include "util/util.h"

namespace pairwise {

namespace {

constexpr double kStep = 0.05;
constexpr double kTauTolerance = 1e-12;
constexpr int kMostRanked = 30;

bool isJudgement(double x) { return std::isfinite(x) && x > 0; }

// The Perron vector of a positive matrix by power iteration from x (summing
// to 1 on return), stopped once the spread of (Ax)_i / x_i is at rounding
// level and no longer halving. False when it does not settle.
bool perronOf(const Eigen::MatrixXd& a, Eigen::VectorXd& x) {
  PowerIterationOptions options;
  options.maxSteps = 200;  // warm starts settle in a few; beyond, the solver
  options.normalizeStart = true;
  double lambda = 0;
  return perronPowerIteration(a, x, lambda, options).converged;
}

// The matrix with M(row, column) multiplied by e^(direction tau), its
// reciprocal entry divided alike, solved from `start`.
class ChangedMatrix {
 public:
  ChangedMatrix(const Eigen::MatrixXd& a, int row, int column, int direction)
      : a_(a), row_(row), column_(column), direction_(direction) {}
  bool solve(double tau, Eigen::VectorXd& x) {
    const double t = std::exp(direction_ * tau);
    a_(row_, column_) = given_ * t;
    a_(column_, row_) = reciprocal_ / t;
    if (perronOf(a_, x)) return true;
    // A second root close to the first (a judgement moved far out) leaves
    // the iteration crawling: the decomposition of the balanced matrix, as
    // the method itself falls back on, stands in.
    Eigen::VectorXd perron;
    double lambda = 0;
    perronByDecomposition(a_, perron, lambda);
    if (perron.size() != x.size() || !perron.allFinite()) return false;
    if (perron.sum() < 0) perron = -perron;
    if (!(perron.minCoeff() > 0)) return false;
    x = perron / perron.sum();
    return true;
  }

 private:
  Eigen::MatrixXd a_;
  int row_, column_, direction_;
  double given_ = a_(row_, column_), reciprocal_ = a_(column_, row_);
};

}  // namespace

void evmRankThresholds(const Rmatrix& matrix, const EvmResult& result, MatrixSensitivity& s) {
  const int n = matrix.nrows;
  if (static_cast<int>(result.weights.size()) != n || n < 2) return;
  if (n > kMostRanked)
    refuse(kStatusRefused,
           "Input error! --sensitivity all under EVM searches every judgement "
           "for every rank, for matrices of up to " +
               std::to_string(kMostRanked) + " alternatives; this one has " + std::to_string(n) +
               ". -m GMM or PM give every rank's thresholds in closed form\n");
  Eigen::MatrixXd a(n, n);
  Eigen::VectorXd w0(n);
  for (int i = 0; i < n; ++i) {
    w0(i) = result.weights[i];
    for (int j = 0; j < n; ++j) a(i, j) = matrix.data[i][j];
  }
  if (!(w0.minCoeff() > 0)) return;
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return w0(x) > w0(y); });
  const std::size_t pairs = order.size() - 1;
  const double tauMax = std::log(kMaxJudgementFactor);
  std::vector<double> best(pairs, tauMax);
  std::vector<RankThreshold> found(pairs);
  for (std::size_t k = 0; k < pairs; ++k) {
    found[k].rank = static_cast<int>(k) + 1;
    found[k].ahead = order[k];
    found[k].behind = order[k + 1];
  }
  const auto swapped = [&](const Eigen::VectorXd& w, std::size_t k) {
    return w(order[k + 1]) > w(order[k]);
  };
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!isJudgement(a(i, j)) || !isJudgement(a(j, i))) continue;
      const bool upper = writtenAbove(a(i, j), a(j, i));
      const int row = upper ? i : j, column = upper ? j : i;
      for (int direction : {1, -1}) {
        ChangedMatrix changed(a, row, column, direction);
        Eigen::VectorXd w = w0, before = w0;
        double previous = 0;
        std::vector<bool> done(pairs, false);
        for (double tau = kStep; previous < tauMax; tau += kStep) {
          tau = std::min(tau, tauMax);
          bool open = false;
          for (std::size_t k = 0; k < pairs; ++k) open = open || (!done[k] && previous < best[k]);
          if (!open) break;
          if (!changed.solve(tau, w)) {
            ++s.unsettled;  // the judgement is searched no further this way
            break;
          }
          for (std::size_t k = 0; k < pairs; ++k) {
            if (done[k] || !(previous < best[k]) || !swapped(w, k)) continue;
            done[k] = true;
            // Bisected: swapped at hi, in the given order at lo.
            double lo = previous, hi = tau;
            Eigen::VectorXd probe = before;
            bool solved = true;
            while (hi - lo > kTauTolerance && solved) {
              const double mid = (lo + hi) / 2;
              solved = changed.solve(mid, probe);
              if (solved && swapped(probe, k))
                hi = mid;
              else
                lo = mid;
            }
            if (!solved) ++s.unsettled;
            if (!solved || !(hi < best[k])) continue;
            // Ties on the grid of kTauTolerance keep the judgement found
            // first (matrix order, multiplied before divided).
            if (found[k].row >= 0 &&
                std::round(hi / kTauTolerance) >= std::round(best[k] / kTauTolerance))
              continue;
            best[k] = hi;
            found[k].row = row;
            found[k].column = column;
            found[k].given = a(row, column);
            found[k].up = direction > 0;
            found[k].factor = std::exp(hi);
          }
          before = w;
          previous = tau;
        }
      }
    }
  s.ranks.insert(s.ranks.end(), found.begin(), found.end());
}

}  // namespace pairwise
