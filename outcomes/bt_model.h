// Internal to outcomes/: one pair's share of the log-likelihood, its
// gradient and its Hessian in the pair's two coordinates d (the difference
// of log-strengths with the order effect) and tau = log nu, and the Newton
// iteration over a set of pairs that the fit and the resamples share.
#pragma once

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "outcomes/outcomes.h"
#include "solver/solver.h"

namespace pairwise {
namespace bt {

// A fitted pair: its ends' positions in the parameter vector and tallies.
struct Pair {
  int a, b;
  double winsA, winsB, draws;
};

// The pair's probabilities and the log of the model's denominator
// D = e^(d/2) + e^(-d/2) + e^tau, computed without overflow; tau = -inf
// when the model has no draws.
struct Terms {
  double first, second, draw, logD;
};

// e^y where the largest of the three exponents is y = 0 exactly: one of
// them always is, and e^0 = 1 needs no call.
inline double expOrOne(double y) { return y == 0.0 ? 1.0 : std::exp(y); }

// The three terms of D divided by e^m, m the largest exponent.
struct Scaled {
  double m, ea, eb, et;
};

inline Scaled scaledOf(double d, double tau) {
  const double h = 0.5 * d;
  const double m = std::fmax(std::fabs(h), tau);
  const double et = tau == -std::numeric_limits<double>::infinity() ? 0.0 : expOrOne(tau - m);
  return {m, expOrOne(h - m), expOrOne(-h - m), et};
}

inline Terms termsOf(double d, double tau) {
  const Scaled s = scaledOf(d, tau);
  const double sum = s.ea + s.eb + s.et;
  return {s.ea / sum, s.eb / sum, s.et / sum, s.m + std::log(sum)};
}

// log D alone, the same number as termsOf's.
inline double logDenominatorOf(double d, double tau) {
  const Scaled s = scaledOf(d, tau);
  return s.m + std::log(s.ea + s.eb + s.et);
}

// The layout of the parameter vector: the fitted alternatives' log-strengths
// by position, then tau where the model has draws, then eta where the order
// effect is estimated (-1: not a parameter).
struct Layout {
  int alternatives = 0;
  int tau = -1;
  int eta = -1;
  int size() const { return alternatives + (tau >= 0) + (eta >= 0); }
};

// The negative log-likelihood's Hessian in a pair's (d, tau) coordinates,
// per unit of the pair's weight, scaled by that weight.
struct Curvature {
  double dd, dt, tt;
};

// Evaluates the log-likelihood at x; with gradient and curvature given,
// fills them (gradient of the log-likelihood, one curvature per pair).
double evaluate(const std::vector<Pair>& pairs, const Layout& layout, const std::vector<double>& x,
                std::vector<double>* gradient, std::vector<Curvature>* curvature);

// Every pair's d and terms at one parameter vector (tau and the vector's
// size beside), for fits of other tallies over the same pairs that start
// there.
struct PairTerms {
  std::vector<std::pair<double, Terms>> at;
  double tau = 0.0;
  std::size_t size = 0;
};
PairTerms pairTermsOf(const std::vector<Pair>& pairs, const Layout& layout,
                      const std::vector<double>& x);

// evaluate() at the vector of terms for pairs whose k-th has the tallies of
// its own and the place source[k] in the pairs terms were taken of: the
// same numbers, without a call of exp or log.
double evaluate(const std::vector<Pair>& pairs, const Layout& layout, const PairTerms& terms,
                const std::vector<int>& source, std::vector<double>& gradient,
                std::vector<Curvature>& curvature);

// y = H v for the negative log-likelihood's Hessian H given by the pairs'
// curvatures.
void multiply(const std::vector<Pair>& pairs, const Layout& layout,
              const std::vector<Curvature>& curvature, const std::vector<double>& v,
              std::vector<double>& y);

// Preconditioned conjugate gradients (Jacobi) on H y = rhs, rhs orthogonal
// to H's kernel (the groups' shifts, groupStarts as for centre()), to a
// relative residual of tolerance or cap steps; returns how it ended (the
// steps taken, the residual, whether it reached the tolerance). The
// preconditioned residual is projected off the kernel at every step, so the
// iterates stay orthogonal to it instead of drifting along it.
GraphSolveReport conjugateGradient(const std::vector<Pair>& pairs, const Layout& layout,
                                   const std::vector<Curvature>& curvature,
                                   const std::vector<int>& groupStarts,
                                   const std::vector<double>& rhs, double tolerance, long long cap,
                                   std::vector<double>& y);

// The groups of the parameter vector: the first position of every group's
// run of log-strengths, and the end (the parameters are laid out group by
// group). Removing each run's mean fixes the scale's free shift.
void centre(const std::vector<int>& groupStarts, std::vector<double>& x);

// Newton's method with a backtracking line search from x, to a largest
// gradient entry relative to the parameter's weight (scale) of tolerance.
BtSolveReport newton(const std::vector<Pair>& pairs, const Layout& layout,
                     const std::vector<int>& groupStarts, const std::vector<double>& scale,
                     double tolerance, int maxIterations, std::vector<double>& x);
// The same from x where the value, gradient and curvatures are known.
BtSolveReport newton(const std::vector<Pair>& pairs, const Layout& layout,
                     const std::vector<int>& groupStarts, const std::vector<double>& scale,
                     double tolerance, int maxIterations, std::vector<double>& x, double value,
                     std::vector<double>& gradient, std::vector<Curvature>& curvature);

}  // namespace bt
}  // namespace pairwise

namespace pairwise {
namespace bt {

// The fit's problem: the pairs within the groups, in parameter positions.
struct Problem {
  std::vector<Pair> pairs;
  std::vector<std::size_t> source;  // per fitted pair, its index in the table
  Layout layout;
  std::vector<int> groupStarts;  // see centre()
  std::vector<int> position;     // per alternative, -1 outside the groups
  std::vector<int> alternative;  // per position
  std::vector<double> scale;     // per parameter: the weight of its outcomes, at least 1
  double outcomes = 0.0, dropped = 0.0, draws = 0.0;
};

// groups: per group its members in the order their positions take.
Problem problemOf(const OutcomeTable& table, const std::vector<std::vector<int>>& groups,
                  bool orderEffect);

}  // namespace bt
}  // namespace pairwise
