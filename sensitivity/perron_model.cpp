// The model of a changed judgement's Perron vector. Changing M(r,c) to a
// e^s and M(c,r) to b e^-s adds E = A1 e_r e_c' + B1 e_c e_r', with A1 =
// a (e^s - 1) and B1 = b (e^-s - 1), to A. A root lambda of A + E that is no root of A makes I - D
// V'R(lambda)U singular (R = (lambda I - A)^-1, U = [e_r e_c], V = [e_c e_r], D = diag(A1, B1)), a
// 2 x 2 matrix, and the Perron vector is c1 R e_r + c2 R e_c for its null vector (c1, c2). Near A's
// own Perron root lambda0, R = P / (lambda - lambda0) + G(lambda), P = w0 v' the spectral projector
// (w0 and v the right and left Perron vectors, v'w0 = 1), and G(lambda) = sum over m of C_m /
// lambda^(m+1) with C_0 = I - P and C_m = B C_(m-1), B = A - lambda0 P: a series that converges
// where lambda exceeds the modulus of every other root of A, as it does for every lambda >= n when
// the powers of B fall off fast enough, which is checked once (a reciprocal matrix has lambda >=
// n). With delta = lambda - lambda0 the pole drops out: the condition becomes F(delta) = delta f0 +
// f1 = 0, the terms of 1/delta^2 cancelling because P has rank one; the Perron root of A + E is its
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
#include "sensitivity/perron_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "methods/methods.h"

namespace pairwise {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

PerronProbe probeOf(const Eigen::VectorXd& w, int first, int focus) {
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

}  // namespace pairwise
