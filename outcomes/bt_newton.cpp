// The Newton iteration of the Bradley-Terry fit: the log-likelihood pair by
// pair, the Hessian applied without forming it, conjugate gradients on the
// Newton system and a backtracking line search. The negative log-likelihood
// is convex (log D is a log-sum-exp of functions linear in the parameters),
// so the search converges from any start where a maximum exists.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "outcomes/bt_model.h"

namespace pairwise {
namespace bt {

namespace {

// The log-likelihood, its gradient and the pairs' curvatures from every
// pair's d and terms as termsAt(k) gives them.
template <class TermsAt>
double accumulate(const std::vector<Pair>& pairs, const Layout& layout, std::size_t size,
                  double tau, std::vector<double>& gradient, std::vector<Curvature>* curvature,
                  const TermsAt& termsAt) {
  gradient.assign(size, 0.0);
  if (curvature != nullptr) curvature->resize(pairs.size());
  double logLikelihood = 0.0;
  double gTau = 0.0, gEta = 0.0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const Pair& p = pairs[k];
    const auto [d, t] = termsAt(k);
    const double n = p.winsA + p.winsB + p.draws;
    logLikelihood += 0.5 * d * (p.winsA - p.winsB) - n * t.logD;
    if (p.draws > 0.0) logLikelihood += p.draws * tau;
    const double diff = t.first - t.second;
    const double gd = 0.5 * (p.winsA - p.winsB) - 0.5 * n * diff;
    gradient[static_cast<std::size_t>(p.a)] += gd;
    gradient[static_cast<std::size_t>(p.b)] -= gd;
    gEta += gd;
    gTau += p.draws - n * t.draw;
    if (curvature != nullptr)
      (*curvature)[k] = {0.25 * n * (t.first + t.second - diff * diff), -0.5 * n * t.draw * diff,
                         n * t.draw * (1.0 - t.draw)};
  }
  if (layout.tau >= 0) gradient[static_cast<std::size_t>(layout.tau)] = gTau;
  if (layout.eta >= 0) gradient[static_cast<std::size_t>(layout.eta)] = gEta;
  return logLikelihood;
}

}  // namespace

PairTerms pairTermsOf(const std::vector<Pair>& pairs, const Layout& layout,
                      const std::vector<double>& x) {
  const double tau = layout.tau >= 0 ? x[static_cast<std::size_t>(layout.tau)]
                                     : -std::numeric_limits<double>::infinity();
  const double eta = layout.eta >= 0 ? x[static_cast<std::size_t>(layout.eta)] : 0.0;
  PairTerms out;
  out.tau = tau;
  out.size = x.size();
  out.at.reserve(pairs.size());
  for (const Pair& p : pairs) {
    const double d = x[static_cast<std::size_t>(p.a)] - x[static_cast<std::size_t>(p.b)] + eta;
    out.at.push_back({d, termsOf(d, tau)});
  }
  return out;
}

double evaluate(const std::vector<Pair>& pairs, const Layout& layout, const std::vector<double>& x,
                std::vector<double>* gradient, std::vector<Curvature>* curvature) {
  const double tau = layout.tau >= 0 ? x[static_cast<std::size_t>(layout.tau)]
                                     : -std::numeric_limits<double>::infinity();
  const double eta = layout.eta >= 0 ? x[static_cast<std::size_t>(layout.eta)] : 0.0;
  if (gradient != nullptr)
    return accumulate(pairs, layout, x.size(), tau, *gradient, curvature, [&](std::size_t k) {
      const Pair& p = pairs[k];
      const double d = x[static_cast<std::size_t>(p.a)] - x[static_cast<std::size_t>(p.b)] + eta;
      return std::pair<double, Terms>(d, termsOf(d, tau));
    });
  // The value alone (the line search's): the same sum, term by term.
  if (curvature != nullptr) curvature->resize(pairs.size());
  double logLikelihood = 0.0;
  for (const Pair& p : pairs) {
    const double d = x[static_cast<std::size_t>(p.a)] - x[static_cast<std::size_t>(p.b)] + eta;
    const double n = p.winsA + p.winsB + p.draws;
    logLikelihood += 0.5 * d * (p.winsA - p.winsB) - n * logDenominatorOf(d, tau);
    if (p.draws > 0.0) logLikelihood += p.draws * tau;
  }
  return logLikelihood;
}

double evaluate(const std::vector<Pair>& pairs, const Layout& layout, const PairTerms& terms,
                const std::vector<int>& source, std::vector<double>& gradient,
                std::vector<Curvature>& curvature) {
  return accumulate(pairs, layout, terms.size, terms.tau, gradient, &curvature,
                    [&](std::size_t k) { return terms.at[static_cast<std::size_t>(source[k])]; });
}

void multiply(const std::vector<Pair>& pairs, const Layout& layout,
              const std::vector<Curvature>& curvature, const std::vector<double>& v,
              std::vector<double>& y) {
  y.assign(v.size(), 0.0);
  const double vTau = layout.tau >= 0 ? v[static_cast<std::size_t>(layout.tau)] : 0.0;
  const double vEta = layout.eta >= 0 ? v[static_cast<std::size_t>(layout.eta)] : 0.0;
  double yTau = 0.0, yEta = 0.0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const Pair& p = pairs[k];
    const Curvature& c = curvature[k];
    const double dd = v[static_cast<std::size_t>(p.a)] - v[static_cast<std::size_t>(p.b)] + vEta;
    const double rd = c.dd * dd + c.dt * vTau;
    y[static_cast<std::size_t>(p.a)] += rd;
    y[static_cast<std::size_t>(p.b)] -= rd;
    yEta += rd;
    yTau += c.dt * dd + c.tt * vTau;
  }
  if (layout.tau >= 0) y[static_cast<std::size_t>(layout.tau)] = yTau;
  if (layout.eta >= 0) y[static_cast<std::size_t>(layout.eta)] = yEta;
}

namespace {

double dot(const std::vector<double>& u, const std::vector<double>& v) {
  return std::inner_product(u.begin(), u.end(), v.begin(), 0.0);
}

}  // namespace

GraphSolveReport conjugateGradient(const std::vector<Pair>& pairs, const Layout& layout,
                                   const std::vector<Curvature>& curvature,
                                   const std::vector<int>& groupStarts,
                                   const std::vector<double>& rhs, double tolerance, long long cap,
                                   std::vector<double>& y) {
  const std::size_t n = rhs.size();
  // The Hessian's diagonal as the preconditioner.
  std::vector<double> diagonal(n, 0.0);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const Curvature& c = curvature[k];
    diagonal[static_cast<std::size_t>(pairs[k].a)] += c.dd;
    diagonal[static_cast<std::size_t>(pairs[k].b)] += c.dd;
    if (layout.eta >= 0) diagonal[static_cast<std::size_t>(layout.eta)] += c.dd;
    if (layout.tau >= 0) diagonal[static_cast<std::size_t>(layout.tau)] += c.tt;
  }
  for (double& d : diagonal) d = d > 0.0 ? 1.0 / d : 1.0;
  const auto apply = [&](const std::vector<double>& in, std::vector<double>& out) {
    multiply(pairs, layout, curvature, in, out);
  };
  const auto precondition = [&](const std::vector<double>& r, std::vector<double>& z) {
    for (std::size_t i = 0; i < n; ++i) z[i] = diagonal[i] * r[i];
    centre(groupStarts, z);
  };
  return matrixFreeCg(apply, precondition, rhs, tolerance, cap, 0.0, y);
}

void centre(const std::vector<int>& groupStarts, std::vector<double>& x) {
  for (std::size_t g = 0; g + 1 < groupStarts.size(); ++g) {
    const auto begin = x.begin() + groupStarts[g], end = x.begin() + groupStarts[g + 1];
    const double mean = std::accumulate(begin, end, 0.0) / static_cast<double>(end - begin);
    for (auto it = begin; it != end; ++it) *it -= mean;
  }
}

namespace {

double relativeGradient(const std::vector<double>& gradient, const std::vector<double>& scale) {
  double largest = 0.0;
  for (std::size_t i = 0; i < gradient.size(); ++i)
    largest = std::max(largest, std::fabs(gradient[i]) / scale[i]);
  return largest;
}

// Conjugate-gradient steps per Newton step at most: the iteration goes on
// from an inexact step, so a cap costs steps, never the result.
constexpr long long kStepCap = 1000;

}  // namespace

BtSolveReport newton(const std::vector<Pair>& pairs, const Layout& layout,
                     const std::vector<int>& groupStarts, const std::vector<double>& scale,
                     double tolerance, int maxIterations, std::vector<double>& x) {
  std::vector<double> gradient;
  std::vector<Curvature> curvature;
  const double value = evaluate(pairs, layout, x, &gradient, &curvature);
  return newton(pairs, layout, groupStarts, scale, tolerance, maxIterations, x, value, gradient,
                curvature);
}

BtSolveReport newton(const std::vector<Pair>& pairs, const Layout& layout,
                     const std::vector<int>& groupStarts, const std::vector<double>& scale,
                     double tolerance, int maxIterations, std::vector<double>& x, double value,
                     std::vector<double>& gradient, std::vector<Curvature>& curvature) {
  BtSolveReport report;
  std::vector<double> step, trial;
  report.gradient = relativeGradient(gradient, scale);
  while (report.gradient > tolerance && report.iterations < maxIterations) {
    // An inexact Newton step: the system solved as far as the gradient is
    // from zero (Eisenstat and Walker's choice, forcing term |g|), so that
    // the convergence stays quadratic near the optimum.
    // Below 1e-8 the iteration would chase rounding: the Newton step is
    // then exact enough for the next gradient to meet any tolerance.
    const double forcing = std::clamp(report.gradient, 1e-8, 0.1);
    // An inexact step is the design: a solve that stops at the cap still
    // moves the iteration on, whose own report says how it ended.
    report.cgSteps +=
        conjugateGradient(pairs, layout, curvature, groupStarts, gradient, forcing, kStepCap, step)
            .iterations;
    centre(groupStarts, step);
    const double slope = dot(gradient, step);
    double t = 1.0;
    double next = value;
    // Where the step's gain is below what the sum of the log-likelihood can
    // resolve, the full step is taken: the comparison of values would be
    // rounding noise there.
    const bool resolvable = slope > 1e-13 * (std::fabs(value) + 1.0);
    for (int halving = 0; halving < 60; ++halving, t *= 0.5) {
      trial = x;
      for (std::size_t i = 0; i < x.size(); ++i) trial[i] += t * step[i];
      if (!resolvable) break;  // the value would decide nothing
      next = evaluate(pairs, layout, trial, nullptr, nullptr);
      if (next >= value + 1e-4 * t * slope) break;
    }
    ++report.iterations;
    if (resolvable && !(next >= value)) break;  // no ascent left in the step's direction
    x.swap(trial);
    centre(groupStarts, x);
    value = evaluate(pairs, layout, x, &gradient, &curvature);
    report.gradient = relativeGradient(gradient, scale);
  }
  report.converged = report.gradient <= tolerance;
  return report;
}

}  // namespace bt
}  // namespace pairwise
