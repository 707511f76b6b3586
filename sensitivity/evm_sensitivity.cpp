// Thresholds of the judgements of one matrix under the eigenvector method,
// searched: the Perron vector has no closed form in one entry, so the factor
// at which another alternative reaches the first one is bracketed and then
// narrowed to 1e-12 in ln t (a relative 1e-12 of t, well inside the 1e-9
// asked for). The first tau found is taken for the threshold: between 0 and
// it the first alternative is first at every probe, and the weights move
// smoothly in tau.
//
// A probe is the Perron vector of the matrix with the one judgement changed.
// Solving the matrix afresh for each (a power iteration of n^2 operations a
// step) makes a matrix of order 100 take seconds, so from order 12 on the
// probes come from a model of the change instead, and each threshold the
// model finds is checked on both sides of it over every alternative: the
// changed pair and the leaders exactly, every other alternative by a bound
// on how far its weight can move (below); where a check fails, the
// judgement is searched again with the matrix itself.
//
// The probes of the model of the changed vector are in sensitivity/perron_model.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "methods/methods.h"
#include "sensitivity/perron_model.h"
#include "sensitivity/sensitivity.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The width in tau = ln t to which a threshold is narrowed.
constexpr double kTauTolerance = 1e-12;

bool isJudgement(double x) { return std::isfinite(x) && x > 0; }

// A probe at tau, following the alternative `focus`.
using Probe = std::function<PerronProbe(double tau, int focus)>;

// The threshold of one direction: the tau at which the first alternative
// stops being first and the one that is then; rival -1 for never.
struct ThresholdSearch {
  double tau = kInfinity;
  int rival = -1;
  double below = 0.0;   // the last tau probed at which the first one stayed first
  bool failed = false;  // a probe could not be made
};

// Probes by the Perron vector of the matrix itself, with the judgement
// (row, column) multiplied by e^(direction tau) and its reciprocal entry
// divided alike.
class DirectPerronProbe {
 public:
  DirectPerronProbe(const Eigen::MatrixXd& a, const Eigen::VectorXd& w0);
  void start(int row, int column, int direction);
  // With a tolerance: to the accuracy a gap of 10 times it needs.
  PerronProbe at(double tau, int first, int focus, double tolerance = 0);
  // The vector the next probe starts from.
  void warm(const Eigen::VectorXd& w) { warm_ = w; }

 private:
  Eigen::MatrixXd a_;
  Eigen::VectorXd w0_;
  Eigen::VectorXd warm_;
  int row_ = 0, column_ = 0, direction_ = 1;
  double given_ = 0, reciprocal_ = 0;
};

// Power iteration x <- A x / 1'A x from the given positive start, stopped as
// perronByPowerIteration stops (the spread of the ratios (Ax)_i / x_i at
// rounding level and no longer halving). False when it does not settle.
//
// With a tolerance it stops as soon as the spread, which bounds the relative
// error of the vector's components to first order, is within it: a check of
// which alternative is ahead needs no more.
bool perronFrom(const Eigen::MatrixXd& a, Eigen::VectorXd& x, double tolerance = 0) {
  PowerIterationOptions options;
  options.tolerance = tolerance;
  options.normalizeStart = true;
  double lambda = 0;
  return perronPowerIteration(a, x, lambda, options).converged;
}

DirectPerronProbe::DirectPerronProbe(const Eigen::MatrixXd& a, const Eigen::VectorXd& w0)
    : a_(a), w0_(w0) {}

void DirectPerronProbe::start(int row, int column, int direction) {
  row_ = row;
  column_ = column;
  direction_ = direction;
  given_ = a_(row, column);
  reciprocal_ = a_(column, row);
  warm_ = w0_;
}

PerronProbe DirectPerronProbe::at(double tau, int first, int focus, double tolerance) {
  const double s = direction_ * tau;
  a_(row_, column_) = given_ * std::exp(s);
  a_(column_, row_) = reciprocal_ * std::exp(-s);
  Eigen::VectorXd w = warm_;
  if (!perronFrom(a_, w, tolerance)) {
    // A large changed pair gives a root near -lambda that stalls the
    // iteration; shifted by an estimate of lambda it no longer does.
    // Failing that, the decomposition.
    const double estimate = (a_ * warm_).sum() / warm_.sum();
    double lambda = 0;
    if (!(estimate > 0) || !perronByPowerIteration(a_, w, lambda, estimate)) {
      perronByDecomposition(a_, w, lambda);
      if (w.size() > 0) w /= w.sum();
    }
  }
  a_(row_, column_) = given_;
  a_(column_, row_) = reciprocal_;
  const PerronProbe p = probeOf(w, first, focus);
  if (p.valid) warm_ = w;
  return p;
}

// The threshold of one direction. The search follows one rival v at a time
// through phi = w_v / w_first - 1, which is close to linear in t = e^tau
// (the changed entry enters the Perron vector about linearly), while the
// bracket is kept by whether the first alternative is still first. From
// `guess` (or a small step) tau grows by the secant of phi in t through the
// last two probes, the first from tau = 0, until the first alternative is no
// longer first or tauMax is reached; then the bracket is narrowed by the
// Illinois variant of regula falsi on phi of the rival ahead at its upper
// end, to kTauTolerance in tau. gapAtZero(v) is ln w_first - ln w_v at 0.
ThresholdSearch searchThreshold(const Probe& probe, double tauMax, int focus,
                                const std::function<double(int)>& gapAtZero, double guess) {
  ThresholdSearch result;
  const auto phiOf = [](double gap) { return std::expm1(-gap); };
  double lo = 0, previousT = 1, previousPhi = phiOf(gapAtZero(focus));
  double tau = guess > 0 && std::isfinite(guess) ? std::min(guess, tauMax) : std::min(0.05, tauMax);
  PerronProbe at;
  while (true) {
    at = probe(tau, focus);
    if (!at.valid) {
      result.failed = true;
      return result;
    }
    if (!at.stays) break;
    lo = tau;
    if (tau >= tauMax) {  // never
      result.below = tau;
      return result;
    }
    const double t = std::exp(tau), phi = phiOf(at.focusGap);
    double next = 2 * tau;
    if (phi > previousPhi) {
      const double root = t - phi * (t - previousT) / (phi - previousPhi);
      if (root > t) next = std::log(root) + 0.05 * (std::log(root) - tau);
      next = std::min(std::max(next, tau * 1.02), tau * 4);
    }
    previousT = t;
    previousPhi = phi;
    tau = std::min(next, tauMax);
  }
  double hi = tau;
  int rival = at.rival;
  // The rival ahead at the upper end, and its phi at both ends.
  const auto follow = [&](int v, double& phiLo) -> bool {
    if (lo == 0) {
      phiLo = phiOf(gapAtZero(v));
      return true;
    }
    const PerronProbe back = probe(lo, v);
    if (!back.valid || !back.stays) return false;
    phiLo = phiOf(back.focusGap);
    return true;
  };
  focus = rival;
  double phiHi = phiOf(at.gap), phiLo = 0;
  if (!follow(focus, phiLo)) {
    result.failed = true;
    return result;
  }
  int side = 0, stuck = 0;
  for (int step = 0; step < 400 && hi - lo > kTauTolerance; ++step) {
    const double tlo = std::exp(lo), thi = std::exp(hi);
    double mid = 0.5 * (lo + hi);
    if (stuck < 2 && phiHi - phiLo > 0) mid = std::log(tlo - phiLo * (thi - tlo) / (phiHi - phiLo));
    if (!(mid > lo && mid < hi)) mid = 0.5 * (lo + hi);
    at = probe(mid, focus);
    if (!at.valid) {
      result.failed = true;
      return result;
    }
    if (at.stays) {
      lo = mid;
      phiLo = phiOf(at.focusGap);
      if (side == -1) {
        phiHi /= 2;
        ++stuck;
      } else {
        stuck = 0;
      }
      side = -1;
      continue;
    }
    hi = mid;
    rival = at.rival;
    if (rival != focus) {
      // Another rival is ahead first: follow it from here.
      focus = rival;
      phiHi = phiOf(at.gap);
      if (!follow(focus, phiLo)) {
        result.failed = true;
        return result;
      }
      side = 0;
      stuck = 0;
      continue;
    }
    phiHi = phiOf(at.gap);
    if (side == 1) {
      phiLo /= 2;
      ++stuck;
    } else {
      stuck = 0;
    }
    side = 1;
  }
  result.tau = hi;
  result.rival = rival;
  result.below = lo;
  return result;
}

}  // namespace

MatrixSensitivity evmSensitivity(const Rmatrix& matrix, const EvmResult& result,
                                 const Progress& progress) {
  return evmSensitivityChecked(matrix, result, false, progress);
}

MatrixSensitivity evmSensitivityChecked(const Rmatrix& matrix, const EvmResult& result,
                                        bool onMatrix, const Progress& progress) {
  // From this order on the model makes the probes (below it a probe of the
  // matrix itself costs about as much).
  constexpr int kModelOrder = 12;
  MatrixSensitivity s;
  s.table = result.table;
  s.alternatives = result.alternatives;
  const int n = matrix.nrows;
  if (static_cast<int>(result.weights.size()) != n || n < 2) return s;
  Eigen::MatrixXd a(n, n);
  Eigen::VectorXd w0(n);
  for (int i = 0; i < n; ++i) {
    w0(i) = result.weights[i];
    for (int j = 0; j < n; ++j) a(i, j) = matrix.data[i][j];
  }
  if (!(w0.minCoeff() > 0)) return s;
  int first = 0;
  for (int i = 1; i < n; ++i)
    if (w0(i) > w0(first)) first = i;
  // The rivals a model probe reads besides the changed pair: the best four.
  std::vector<int> rivals(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) rivals[i] = i;
  std::stable_sort(rivals.begin(), rivals.end(), [&](int x, int y) { return w0(x) > w0(y); });
  rivals.resize(std::min<std::size_t>(4, rivals.size()));

  const double tauMax = std::log(kMaxJudgementFactor);
  const std::function<double(int)> gapAtZero = [&](int v) {
    return std::log(w0(first)) - std::log(w0(v));
  };
  const int runnerUp = probeOf(w0, first).rival;
  DirectPerronProbe direct(a, w0);
  std::unique_ptr<PerronModel> model;
  if (n >= kModelOrder) model = std::make_unique<PerronModel>(a, w0, result.lambdaMax);
  const bool modelled = model && model->usable();

  // The threshold of one direction by the model, checked on the matrix
  // itself a little below and above it; false where the model fails or the
  // check does.
  const auto byModel = [&](const JudgementThreshold& t, int direction, ThresholdSearch& found) {
    std::vector<int> watched = rivals;
    for (int attempt = 0; attempt < 3; ++attempt) {
      model->start(t.row, t.column, direction, a(t.row, t.column), a(t.column, t.row), watched);
      const auto [guess, expected] = model->guess(first);
      found = searchThreshold([&](double tau, int focus) { return model->at(tau, first, focus); },
                              tauMax, expected, gapAtZero, guess);
      if (found.failed) return false;
      const double margin = 1e-10 * std::max(1.0, found.below);
      const double below = found.rival < 0 ? tauMax : std::max(0.0, found.tau - margin);
      // An alternative the probes did not read may have come first.
      const PerronProbe whole = model->whole(below, first);
      if (!whole.valid) return false;
      if (!whole.stays) {
        if (std::find(watched.begin(), watched.end(), whole.rival) != watched.end()) return false;
        watched.push_back(whole.rival);
        continue;
      }
      if (found.rival < 0) return true;
      const double above = std::min(tauMax, found.tau + margin);
      const PerronProbe after = model->whole(above, first);
      if (!after.valid || after.stays) return false;
      found.rival = after.rival;
      if (!onMatrix) return true;
      // The same two checks on the matrix itself, to a tenth of the gap the
      // model sees there.
      Eigen::VectorXd w;
      for (const auto& [tau, gap, ahead] :
           {std::tuple{below, whole.gap, true}, std::tuple{above, after.gap, false}}) {
        if (!model->vector(tau, w)) return false;
        direct.start(t.row, t.column, direction);
        direct.warm(w);
        const PerronProbe checked = direct.at(tau, first, -1, std::fabs(gap) / 10);
        if (checked.stays != ahead || (!ahead && checked.rival != found.rival)) return false;
      }
      return true;
    }
    return false;
  };

  const std::uint64_t pairs = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n - 1) / 2;
  std::uint64_t done = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j, ++done) {
      if ((done & 63) == 0) progress.report("judgements weighed", done, pairs);
      if (!isJudgement(matrix.data[i][j]) || !isJudgement(matrix.data[j][i])) continue;
      const bool upper = writtenAbove(matrix.data[i][j], matrix.data[j][i]);
      JudgementThreshold t;
      t.row = upper ? i : j;
      t.column = upper ? j : i;
      t.given = matrix.data[t.row][t.column];
      t.first = first;
      for (int direction : {1, -1}) {
        ThresholdSearch found;
        if (!modelled || !byModel(t, direction, found)) {
          direct.start(t.row, t.column, direction);
          found =
              searchThreshold([&](double tau, int focus) { return direct.at(tau, first, focus); },
                              tauMax, runnerUp, gapAtZero, 0.0);
        }
        double& factor = direction > 0 ? t.up : t.down;
        int& rival = direction > 0 ? t.upFirst : t.downFirst;
        if (!found.failed && found.rival >= 0 && found.tau <= tauMax) {
          factor = std::exp(found.tau);
          rival = found.rival;
        }
      }
      s.judgements.push_back(t);
    }
  }
  progress.finished();
  sortBySensitivity(s);
  return s;
}

}  // namespace pairwise
