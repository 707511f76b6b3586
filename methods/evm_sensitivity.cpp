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
// The model. Changing M(r,c) to a e^s and M(c,r) to b e^-s adds
// E = A1 e_r e_c' + B1 e_c e_r', with A1 = a (e^s - 1) and B1 = b (e^-s - 1),
// to A. A root lambda of A + E that is no root of A makes I - D V'R(lambda)U
// singular (R = (lambda I - A)^-1, U = [e_r e_c], V = [e_c e_r], D =
// diag(A1, B1)), a 2 x 2 matrix, and the Perron vector is c1 R e_r + c2 R e_c
// for its null vector (c1, c2). Near A's own Perron root lambda0, R = P /
// (lambda - lambda0) + G(lambda), P = w0 v' the spectral projector (w0 and v
// the right and left Perron vectors, v'w0 = 1), and G(lambda) = sum over m
// of C_m / lambda^(m+1) with C_0 = I - P and C_m = B C_(m-1), B = A -
// lambda0 P: a series that converges where lambda exceeds the modulus of
// every other root of A, as it does for every lambda >= n when the powers of
// B fall off fast enough, which is checked once (a reciprocal matrix has
// lambda >= n). With delta = lambda - lambda0 the pole drops out: the
// condition becomes F(delta) = delta f0 + f1 = 0, the terms of 1/delta^2
// cancelling because P has rank one; the Perron root of A + E is its
// largest root, found by safeguarded Newton steps between the bounds of the
// row sums, and the vector is w0 (c1 v_r + c2 v_c) + delta (c1 G e_r + c2
// G e_c). Every entry of G costs the length of the series, so a probe that
// reads the two changed alternatives and a few rivals costs a few hundred
// operations instead of n^2.
//
// The check. Outside the changed pair, w_v = w0_v common (1 - delta mu) +
// delta mu^2 (c1 h_r(v) + c2 h_c(v)), h_col(v) = sum over m >= 1 of
// mu^(m-1) C_m(v, col), since C_0 = I - P scales every such w0_v alike. With
// the largest entry of each column of each C_m kept, |h_col(v)| has a bound
// that holds for every v at once; an alternative whose w0_v common (1 -
// delta mu) lies further below the first one's weight than that bound
// cannot be ahead, and only the others are read (at order 1000 a handful).
// The series is cut at the smallest Perron root a changed judgement can
// give (the smallest row sum less that row's largest entry), not at n, so
// that at order 1000 some 20 terms serve.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "methods/decision.h"
#include "methods/methods.h"

namespace pairwise {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The width in tau = ln t to which a threshold is narrowed.
constexpr double kTauTolerance = 1e-12;

bool isJudgement(double x) { return std::isfinite(x) && x > 0; }

// What one probe tells: the gap ln w_first - ln w_rival to the best other
// alternative, whether the first one is still first (ahead, or tied with a
// later one), and the gap to one alternative the search follows.
struct PerronProbe {
  bool valid = false;
  double gap = 0.0;
  int rival = -1;
  bool stays = true;
  double focusGap = 0.0;
};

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
  constexpr int kMaxSteps = 1500;
  const Eigen::Index n = a.rows();
  if (x.size() != n || !(x.minCoeff() > 0)) x = Eigen::VectorXd::Constant(n, 1.0 / n);
  const double unitRoundoff = std::numeric_limits<double>::epsilon() / 2;
  const double noiseFloor = 2.0 * static_cast<double>(n + 3) * unitRoundoff;
  Eigen::VectorXd y(n);
  double previousSpread = kInfinity;
  x /= x.sum();
  for (int step = 0; step < kMaxSteps; ++step) {
    y.noalias() = a * x;
    const double total = y.sum();
    const double root = total / x.sum();
    double low = y(0) / x(0), high = low;
    for (Eigen::Index i = 1; i < n; ++i) {
      const double r = y(i) / x(i);
      low = std::min(low, r);
      high = std::max(high, r);
    }
    if (!std::isfinite(total) || !(low > 0)) return false;
    const double spread = (high - low) / root;
    if (spread == 0 || (spread <= noiseFloor && spread > previousSpread / 2) ||
        spread <= tolerance) {
      x /= x.sum();
      return true;
    }
    previousSpread = spread;
    x = y / total;
  }
  return false;
}

PerronProbe probeOf(const Eigen::VectorXd& w, int first, int focus = -1) {
  PerronProbe p;
  if (w.size() == 0 || !(w.minCoeff() > 0) || !std::isfinite(w.sum())) return p;
  p.valid = true;
  double best = -kInfinity;
  for (Eigen::Index v = 0; v < w.size(); ++v) {
    if (v == first) continue;
    const double u = std::log(w(v));
    if (u > best) {
      best = u;
      p.rival = static_cast<int>(v);
    }
  }
  p.gap = std::log(w(first)) - best;
  p.stays = p.gap > 0 || (p.gap == 0 && first < p.rival);
  p.focusGap = focus >= 0 ? std::log(w(first)) - std::log(w(focus)) : p.gap;
  return p;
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

// The model of a changed judgement's Perron vector (see the top of the file).
class PerronModel {
 public:
  PerronModel(const Eigen::MatrixXd& a, const Eigen::VectorXd& w0, double lambda0);
  bool usable() const { return usable_; }
  // Starts a judgement: M(row, column) multiplied by e^(direction tau);
  // probes read the given rivals besides row and column.
  void start(int row, int column, int direction, double given, double reciprocal,
             const std::vector<int>& rivals);
  // A probe over the rivals, the row and the column (focus among them).
  PerronProbe at(double tau, int first, int focus);
  // A probe over every alternative at tau: the row, the column, the first
  // one and the rivals read, and every other alternative whose weight the
  // bound on its move does not keep below the first one's. Invalid where
  // the model fails or cannot show every weight positive.
  PerronProbe whole(double tau, int first);
  // The whole vector at tau (summing to 1); false where the model fails.
  bool vector(double tau, Eigen::VectorXd& w);
  // Where a rival, the row or the column is first expected to reach the
  // first alternative: the ratio of its weight to the first one's, moving as
  // it does at tau = 0, taken linear in t = e^tau. The tau (infinity where
  // none closes in) and that alternative.
  std::pair<double, int> guess(int first);

 private:
  // delta = lambda - lambda0 and (c1, c2) at tau; false where not found.
  bool solve(double tau);
  // G(lambda0 + delta) e_col at row `row`, from the series cut at cut_.
  double entry(const std::vector<double>& k) const;
  // The four entries of the changed pair and their derivatives in lambda.
  void pairEntries(double g[4], double d[4]) const;
  void gather(std::vector<double>& k, int row, int col) const;
  std::size_t cutAt(double mu) const;

  bool usable_ = false;
  Eigen::Index n_ = 0;
  double lambda0_ = 0;
  Eigen::VectorXd w0_, v_;
  std::vector<Eigen::MatrixXd> c_;  // C_0, C_1, ...
  std::vector<double> norm_;        // largest entry of each C_m
  Eigen::VectorXd rowSum_;
  std::vector<double> columnMax_;  // per column, per term: the largest entry off the diagonal
  std::vector<int> byWeight_;      // the alternatives by w0, largest first
  std::vector<int> extremeRows_;   // the three of smallest and of largest row sum
  // The judgement.
  int row_ = 0, column_ = 0, direction_ = 1;
  double given_ = 0, reciprocal_ = 0;
  std::vector<double> krr_, krc_, kcr_, kcc_;
  std::vector<int> rivals_;
  std::vector<std::vector<double>> kvr_, kvc_;
  double lastDelta_ = 0;
  bool haveLast_ = false;
  // The last solve.
  double mu_ = 0;
  std::size_t cut_ = 0;
  double delta_ = 0, c1_ = 0, c2_ = 0;
  std::array<double, 2> gr_{}, gc_{};  // G e_row and G e_column at the row and the column
};

PerronModel::PerronModel(const Eigen::MatrixXd& a, const Eigen::VectorXd& w0, double lambda0)
    : n_(a.rows()), lambda0_(lambda0), w0_(w0 / w0.sum()) {
  // A reciprocal matrix has every Perron root at least n, where the series
  // must converge; another matrix keeps to the direct probes.
  for (Eigen::Index i = 0; i < n_; ++i)
    for (Eigen::Index j = 0; j < n_; ++j)
      if (!(std::fabs(a(i, j) * a(j, i) - 1) <= 1e-12)) return;
  Eigen::VectorXd left;
  double root = 0;
  if (!perronByPowerIteration(a.transpose(), left, root)) return;
  v_ = left / left.dot(w0_);
  const Eigen::MatrixXd p = w0_ * v_.transpose();
  const Eigen::MatrixXd b = a - lambda0_ * p;
  rowSum_ = a.rowwise().sum();
  // The smallest Perron root a changed judgement can give: the Perron root
  // is at least the smallest row sum, and a change takes from a row at most
  // its largest entry off the diagonal; and at least n.
  double lowest = kInfinity;
  for (Eigen::Index i = 0; i < n_; ++i) {
    double largest = 0;
    for (Eigen::Index j = 0; j < n_; ++j)
      if (j != i) largest = std::max(largest, a(i, j));
    lowest = std::min(lowest, rowSum_(i) - largest);
  }
  lowest = std::max(lowest, static_cast<double>(n_));
  // The series is cut where its terms at that root fall below a 1e-17 of
  // the first, within 160 terms and 384 MiB; otherwise it does not serve.
  constexpr std::size_t kMaxTerms = 160;
  const double budget = 384.0 * 1024 * 1024 / (8.0 * static_cast<double>(n_ * n_));
  const double mu = 1.0 / lowest;
  c_.push_back(Eigen::MatrixXd::Identity(n_, n_) - p);
  norm_.push_back(c_.back().cwiseAbs().maxCoeff());
  double scale = 1;
  int small = 0;
  while (small < 2) {
    if (c_.size() >= kMaxTerms || static_cast<double>(c_.size()) >= budget) return;
    c_.push_back(b * c_.back());
    norm_.push_back(c_.back().cwiseAbs().maxCoeff());
    scale *= mu;
    if (!std::isfinite(norm_.back())) return;
    small = norm_.back() * scale <= 1e-17 * norm_.front() ? small + 1 : 0;
  }
  // The largest entry off the diagonal of each column of each term, for the
  // bound on how far the alternatives that a probe does not read move.
  columnMax_.resize(c_.size() * static_cast<std::size_t>(n_));
  for (std::size_t m = 0; m < c_.size(); ++m)
    for (Eigen::Index j = 0; j < n_; ++j) {
      double largest = 0;
      for (Eigen::Index i = 0; i < n_; ++i)
        if (i != j) largest = std::max(largest, std::fabs(c_[m](i, j)));
      columnMax_[static_cast<std::size_t>(j) * c_.size() + m] = largest;
    }
  std::vector<int> rows(static_cast<std::size_t>(n_));
  for (Eigen::Index i = 0; i < n_; ++i) rows[static_cast<std::size_t>(i)] = static_cast<int>(i);
  std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) { return rowSum_(x) < rowSum_(y); });
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (k < 3 || k + 3 >= rows.size()) extremeRows_.push_back(rows[k]);
  byWeight_.resize(static_cast<std::size_t>(n_));
  for (Eigen::Index i = 0; i < n_; ++i)
    byWeight_[static_cast<std::size_t>(i)] = static_cast<int>(i);
  std::stable_sort(byWeight_.begin(), byWeight_.end(),
                   [&](int x, int y) { return w0_(x) > w0_(y); });
  usable_ = true;
}

void PerronModel::gather(std::vector<double>& k, int row, int col) const {
  k.resize(c_.size());
  for (std::size_t m = 0; m < c_.size(); ++m) k[m] = c_[m](row, col);
}

void PerronModel::start(int row, int column, int direction, double given, double reciprocal,
                        const std::vector<int>& rivals) {
  row_ = row;
  column_ = column;
  direction_ = direction;
  given_ = given;
  reciprocal_ = reciprocal;
  gather(krr_, row, row);
  gather(krc_, row, column);
  gather(kcr_, column, row);
  gather(kcc_, column, column);
  rivals_ = rivals;
  kvr_.resize(rivals.size());
  kvc_.resize(rivals.size());
  for (std::size_t i = 0; i < rivals.size(); ++i) {
    gather(kvr_[i], rivals[i], row);
    gather(kvc_[i], rivals[i], column);
  }
  haveLast_ = false;
}

double PerronModel::entry(const std::vector<double>& k) const {
  double sum = k[cut_];
  for (std::size_t m = cut_; m-- > 0;) sum = sum * mu_ + k[m];
  return sum * mu_;
}

void PerronModel::pairEntries(double g[4], double d[4]) const {
  // Four Horner chains side by side, each with its derivative: sum k_m
  // mu^(m+1) and d/dlambda of it, -mu^2 sum (m+1) k_m mu^m.
  const std::vector<double>* k[4] = {&krr_, &krc_, &kcr_, &kcc_};
  double p[4], q[4];
  for (int e = 0; e < 4; ++e) {
    p[e] = (*k[e])[cut_];
    q[e] = static_cast<double>(cut_ + 1) * (*k[e])[cut_];
  }
  for (std::size_t m = cut_; m-- > 0;) {
    const double weight = static_cast<double>(m + 1);
    for (int e = 0; e < 4; ++e) {
      p[e] = p[e] * mu_ + (*k[e])[m];
      q[e] = q[e] * mu_ + weight * (*k[e])[m];
    }
  }
  for (int e = 0; e < 4; ++e) {
    g[e] = p[e] * mu_;
    d[e] = -mu_ * mu_ * q[e];
  }
}

std::pair<double, int> PerronModel::guess(int first) {
  // dw/dtau at 0 = G(lambda0) (a w0_c e_r - b w0_r e_c) times direction,
  // up to a multiple of w0 that no ratio sees.
  mu_ = 1 / lambda0_;
  cut_ = cutAt(mu_);
  std::vector<int> movers{row_, column_};
  std::vector<const std::vector<double>*> kr{&krr_, &kcr_}, kc{&krc_, &kcc_};
  for (std::size_t i = 0; i < rivals_.size(); ++i) {
    if (rivals_[i] == row_ || rivals_[i] == column_) continue;
    movers.push_back(rivals_[i]);
    kr.push_back(&kvr_[i]);
    kc.push_back(&kvc_[i]);
  }
  const double up = direction_ * given_ * w0_(column_);
  const double down = direction_ * reciprocal_ * w0_(row_);
  double rateFirst = kInfinity;
  std::vector<double> rate(movers.size());
  for (std::size_t i = 0; i < movers.size(); ++i) {
    rate[i] = (up * entry(*kr[i]) - down * entry(*kc[i])) / w0_(movers[i]);
    if (movers[i] == first) rateFirst = rate[i];
  }
  std::pair<double, int> best{kInfinity, -1};
  if (!std::isfinite(rateFirst)) return best;
  for (std::size_t i = 0; i < movers.size(); ++i) {
    const double closing = rate[i] - rateFirst;
    if (movers[i] == first) continue;
    const double gap = std::log(w0_(first) / w0_(movers[i]));
    // w_v / w_first = e^-gap (1 + closing (t - 1)) reaches 1.
    const double tau = closing > 0 ? std::log1p(std::expm1(gap) / closing) : kInfinity;
    if (best.second < 0 || tau < best.first) best = {tau, movers[i]};
  }
  return best;
}

// The longest prefix of the series that still matters at mu: cut where two
// terms in a row fall below a 1e-17 of the first.
std::size_t PerronModel::cutAt(double mu) const {
  double scale = 1;
  int small = 0;
  for (std::size_t m = 1; m < norm_.size(); ++m) {
    scale *= mu;
    small = norm_[m] * scale <= 1e-17 * norm_.front() ? small + 1 : 0;
    if (small == 2) return m;
  }
  return norm_.size() - 1;
}

bool PerronModel::solve(double tau) {
  const double s = direction_ * tau;
  const double a1 = given_ * std::expm1(s), b1 = reciprocal_ * std::expm1(-s);
  // The Perron root lies between the smallest and the largest row sum, and
  // at n or above.
  double low = std::min(rowSum_(row_) + a1, rowSum_(column_) + b1);
  double high = std::max(rowSum_(row_) + a1, rowSum_(column_) + b1);
  for (int i : extremeRows_)
    if (i != row_ && i != column_) {
      low = std::min(low, rowSum_(i));
      high = std::max(high, rowSum_(i));
    }
  low = std::max(low, static_cast<double>(n_));
  double lo = low - lambda0_, hi = high - lambda0_;
  if (!(lo <= hi)) return false;
  cut_ = cutAt(1 / low);
  const double prc = w0_(row_) * v_(column_), pcr = w0_(column_) * v_(row_);
  const double prr = w0_(row_) * v_(row_), pcc = w0_(column_) * v_(column_);
  double grr = 0, grc = 0, gcr = 0, gcc = 0;
  // F(delta) and F'(delta).
  const auto f = [&](double delta, double& df) {
    mu_ = 1 / (lambda0_ + delta);
    double g[4], d[4];
    pairEntries(g, d);
    grr = g[0];
    grc = g[1];
    gcr = g[2];
    gcc = g[3];
    const double drr = d[0], drc = d[1], dcr = d[2], dcc = d[3];
    const double u = 1 - a1 * gcr, v = 1 - b1 * grc;
    const double f0 = u * v - a1 * b1 * gcc * grr;
    const double f1 = -b1 * prc * u - a1 * pcr * v - a1 * b1 * (pcc * grr + prr * gcc);
    const double f0d = -a1 * dcr * v - b1 * drc * u - a1 * b1 * (dcc * grr + gcc * drr);
    const double f1d = a1 * b1 * (prc * dcr + pcr * drc) - a1 * b1 * (pcc * drr + prr * dcc);
    df = f0 + delta * f0d + f1d;
    return delta * f0 + f1;
  };
  // Newton steps from the last root (or the first-order change of the
  // root); where they leave the bounds or do not settle, safeguarded steps
  // within the bounds, which must enclose one sign change.
  double slope = 0;
  double delta = haveLast_ ? lastDelta_ : a1 * pcr + b1 * prc;
  if (!(delta > lo && delta < hi)) delta = 0.5 * (lo + hi);
  bool settled = false;
  for (int step = 0; step < 12 && !settled; ++step) {
    const double value = f(delta, slope);
    const double next = delta - value / slope;
    if (!(next > lo && next < hi)) break;
    settled = value == 0 || std::fabs(next - delta) <= 1e-15 * std::fabs(next);
    delta = next;
  }
  if (!settled) {
    if (f(lo, slope) > 0 || f(hi, slope) < 0) return false;
    for (int step = 0; step < 200; ++step) {
      const double value = f(delta, slope);
      if (value == 0) break;
      if (value < 0)
        lo = delta;
      else
        hi = delta;
      double next = delta - value / slope;
      if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
      const double moved = std::fabs(next - delta);
      delta = next;
      if (moved <= 1e-15 * std::fabs(delta) || hi - lo <= 1e-15 * std::fabs(delta)) break;
    }
  }
  f(delta, slope);  // the entries at the root
  delta_ = delta;
  lastDelta_ = delta;
  haveLast_ = true;
  // The null vector of I - D V'R U, scaled by delta: from the row of larger
  // entries.
  const double rcr = pcr + delta * gcr, rcc = pcc + delta * gcc;
  const double rrr = prr + delta * grr, rrc = prc + delta * grc;
  const double n1a = a1 * rcc, n1b = delta - a1 * rcr;
  const double n2a = delta - b1 * rrc, n2b = b1 * rrr;
  if (std::max(std::fabs(n1a), std::fabs(n1b)) >= std::max(std::fabs(n2a), std::fabs(n2b))) {
    c1_ = n1a;
    c2_ = n1b;
  } else {
    c1_ = n2a;
    c2_ = n2b;
  }
  gr_ = {grr, gcr};
  gc_ = {grc, gcc};
  return std::isfinite(c1_) && std::isfinite(c2_) && (c1_ != 0 || c2_ != 0);
}

PerronProbe PerronModel::at(double tau, int first, int focus) {
  PerronProbe p;
  if (!solve(tau)) return p;
  const double common = c1_ * v_(row_) + c2_ * v_(column_);
  // w_v for the row, the column and the rivals.
  std::vector<std::pair<int, double>> w{
      {row_, w0_(row_) * common + delta_ * (c1_ * gr_[0] + c2_ * gc_[0])},
      {column_, w0_(column_) * common + delta_ * (c1_ * gr_[1] + c2_ * gc_[1])}};
  for (std::size_t i = 0; i < rivals_.size(); ++i) {
    const int v = rivals_[i];
    if (v == row_ || v == column_) continue;
    w.emplace_back(v, w0_(v) * common + delta_ * (c1_ * entry(kvr_[i]) + c2_ * entry(kvc_[i])));
  }
  double wx = 0;
  for (const auto& [v, value] : w)
    if (v == first) wx = value;
  const double sign = wx < 0 ? -1 : 1;
  double best = -kInfinity;
  for (const auto& [v, value] : w) {
    if (!(sign * value > 0)) return p;
    if (v == first) continue;
    const double u = std::log(sign * value);
    if (u > best || (u == best && v < p.rival)) {
      best = u;
      p.rival = v;
    }
  }
  if (!(sign * wx > 0) || p.rival < 0) return p;
  p.gap = std::log(sign * wx) - best;
  p.stays = p.gap > 0 || (p.gap == 0 && first < p.rival);
  for (const auto& [v, value] : w)
    if (v == focus) {
      p.focusGap = std::log(sign * wx) - std::log(sign * value);
      p.valid = true;
    }
  return p;
}

PerronProbe PerronModel::whole(double tau, int first) {
  PerronProbe p;
  if (!solve(tau)) return p;
  const double common = c1_ * v_(row_) + c2_ * v_(column_);
  // w_v = w0_v common + delta mu (c1 g_r(v) + c2 g_c(v)), g_col(v) = sum
  // mu^m C_m(v, col). For v outside the pair the first term, C_0(v, col) =
  // -w0_v v_col, scales w0_v alike, so w_v lies within `move` of w0_v
  // common (1 - delta mu): read exactly for the row, the column and every
  // alternative that the bound does not keep behind the first one.
  std::vector<double> kr, kc;
  const auto weight = [&](int v) {
    gather(kr, v, row_);
    gather(kc, v, column_);
    return w0_(v) * common + delta_ * (c1_ * entry(kr) + c2_ * entry(kc));
  };
  double boundRow = 0, boundColumn = 0;
  const std::size_t terms = c_.size();
  for (std::size_t m = cut_; m >= 1; --m) {
    boundRow = (boundRow + columnMax_[static_cast<std::size_t>(row_) * terms + m]) * mu_;
    boundColumn = (boundColumn + columnMax_[static_cast<std::size_t>(column_) * terms + m]) * mu_;
  }
  const double move =
      std::fabs(delta_ * mu_) * (std::fabs(c1_) * boundRow + std::fabs(c2_) * boundColumn);
  const double scale = common * (1 - delta_ * mu_);
  const double wx = weight(first);
  const double sign = wx < 0 ? -1 : 1;
  if (!(sign * wx > 0)) return p;
  // Where the bound does not show every weight positive (the smallest
  // above 0), or leaves many to read, the whole vector.
  const auto wholeVector = [&]() {
    Eigen::VectorXd w;
    return vector(tau, w) ? probeOf(w, first) : PerronProbe();
  };
  if (!(sign * scale > 0) || !std::isfinite(move) ||
      !(sign * w0_(byWeight_.back()) * scale - move > 0))
    return wholeVector();
  std::vector<std::pair<int, double>> read;
  read.emplace_back(row_, weight(row_));
  read.emplace_back(column_, weight(column_));
  for (int v : byWeight_) {
    if (v == row_ || v == column_ || v == first) continue;
    if (sign * w0_(v) * scale + move < sign * wx) break;
    if (read.size() * 8 > static_cast<std::size_t>(n_)) return wholeVector();
    read.emplace_back(v, weight(v));
  }
  double best = -kInfinity;
  for (const auto& [v, value] : read) {
    if (!(sign * value > 0) || !std::isfinite(value)) return p;
    if (v == first) continue;
    const double u = std::log(sign * value);
    if (u > best || (u == best && v < p.rival)) {
      best = u;
      p.rival = v;
    }
  }
  if (p.rival < 0) {
    // Only the changed pair and the first one: the first stays ahead of
    // what the bound keeps below it.
    p.valid = true;
    return p;
  }
  p.gap = std::log(sign * wx) - best;
  p.stays = p.gap > 0 || (p.gap == 0 && first < p.rival);
  p.valid = true;
  return p;
}

bool PerronModel::vector(double tau, Eigen::VectorXd& w) {
  if (!solve(tau)) return false;
  Eigen::VectorXd gr = c_[cut_].col(row_), gc = c_[cut_].col(column_);
  for (std::size_t m = cut_; m-- > 0;) {
    gr = gr * mu_ + c_[m].col(row_);
    gc = gc * mu_ + c_[m].col(column_);
  }
  w = w0_ * (c1_ * v_(row_) + c2_ * v_(column_)) + delta_ * mu_ * (c1_ * gr + c2_ * gc);
  if (w.sum() < 0) w = -w;
  if (!(w.minCoeff() > 0) || !std::isfinite(w.sum())) return false;
  w /= w.sum();
  return true;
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
