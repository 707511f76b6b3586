// Preconditioned conjugate gradients on a symmetric sparse matrix, with the
// arithmetic of Eigen's ConjugateGradient (Lower|Upper) step for step, and an
// end for a solve whose residual has sunk to its rounding floor and stopped
// falling there.
#pragma once

#include <Eigen/SparseCore>
#include <cmath>
#include <limits>

namespace pairwise {

// How a conjugate-gradient solve ended.
enum class CgEnd {
  Converged,         // the relative residual fell below the tolerance
  ConvergedAtFloor,  // it stopped falling where rounding leaves it, and the
                     // backward error of x is within kCgBackwardErrorUlps
  Stalled,           // it stopped falling, but x's backward error is larger
  Cap,               // the iteration cap came first
};

// The plain text of an end, for reports.
inline const char* cgEndName(CgEnd end) {
  switch (end) {
    case CgEnd::Converged:
      return "converged";
    case CgEnd::ConvergedAtFloor:
      return "converged at the rounding floor";
    case CgEnd::Stalled:
      return "stalled";
    case CgEnd::Cap:
      return "stopped at the iteration cap";
  }
  return "";
}

struct CgResult {
  Eigen::VectorXd x;
  // The steps taken as Eigen counts them: the cap when stopped there,
  // otherwise the steps before the one that ended the solve.
  long long iterations = 0;
  // |b - Ax| / |b|: the recurrence's estimate when converged or at the cap
  // (Eigen's error()), and the residual recomputed from x when the solve
  // stopped falling.
  double residual = 0.0;
  // The largest relative residual that rounding can account for on this
  // system and x (see cgRoundingFloor); 0 where it was not needed.
  double floor = 0.0;
  CgEnd end = CgEnd::Cap;
};

// A solve whose residual stopped falling is accepted when its normwise
// backward error |b - Ax| / (|A| |x| + |b|) is at most this many units of
// rounding: then x solves a system whose matrix and right-hand side are within
// that many roundings of A and b in norm. One product Ax computed in floating
// point already errs by up to m eps |A| |x| with m the entries of a row (a few
// for a chain, rarely more than some dozens on a comparison list), and the
// recurrence adds about one such error per step in the stalled regime; 64
// leaves room for both, while a solve that broke down (a residual of 1e-6
// against a floor of 1e-14) stays far above it.
constexpr double kCgBackwardErrorUlps = 64;

// The residual of a solve counts as being in the rounding regime once the
// recurrence's relative residual is within this factor of the floor
// 64 eps (|A| |x| + |b|) / |b|: the recurrence can run below or above the
// recomputed residual by about that much after it loses its accuracy.
constexpr double kCgRoundingRegime = 16;

// In the rounding regime, a solve whose residual has not halved for this many
// steps has stopped falling. The count only matters in that regime: above it
// a residual may lie flat for long stretches (a long path under the diagonal
// preconditioner) and still converge, so there the solve goes on to its cap
// as before. Within it, a solve that still converges halves its residual in
// far fewer steps (a tree-preconditioned one ends within one step per node
// pair off the tree, and its last steps each cut the residual by orders of
// magnitude), while 200 steps on a Laplacian of 100,000 nodes cost 0.1 to
// 0.2 s, against minutes for the cap.
constexpr long long kCgStallSteps = 200;

// |A|_inf, the largest absolute row sum: an upper bound of the spectral norm
// of a symmetric matrix (and within a factor of two of it on a Laplacian,
// whose largest eigenvalue is at least its largest degree).
inline double infinityNorm(const Eigen::SparseMatrix<double>& a) {
  double largest = 0.0;
  for (Eigen::Index k = 0; k < a.outerSize(); ++k) {
    double sum = 0.0;
    for (Eigen::SparseMatrix<double>::InnerIterator it(a, k); it; ++it) sum += std::abs(it.value());
    largest = std::max(largest, sum);
  }
  return largest;
}

// The relative residual |b - Ax| / |b| that kCgBackwardErrorUlps roundings
// account for.
inline double cgRoundingFloor(double aNorm, double xNorm, double bNorm) {
  return kCgBackwardErrorUlps * std::numeric_limits<double>::epsilon() * (aNorm * xNorm + bNorm) /
         bNorm;
}

// Solves Ax = b from x = 0 with the preconditioner's solve(r), to the
// relative residual tolerance within cap steps. Every operation is the one
// Eigen's ConjugateGradient with Lower|Upper performs, in its order and on
// the same expressions (the column-major matrix is applied through its
// transpose, a row-major view of the same symmetric matrix), so that a solve
// that converges gives the same bits as Eigen's. Besides, a residual that
// sinks into the rounding regime and stops falling there ends the solve after
// kCgStallSteps: at the floor or stalled, by x's backward error.
template <typename Preconditioner>
CgResult conjugateGradient(const Eigen::SparseMatrix<double>& a, const Eigen::VectorXd& b,
                           const Preconditioner& preconditioner, double tolerance, long long cap) {
  using Vector = Eigen::VectorXd;
  const auto rowMajor = a.transpose();
  CgResult result;
  result.x = Vector::Zero(b.size());
  Vector& x = result.x;
  Vector r = b - rowMajor * x;
  const double bNorm2 = b.squaredNorm();
  if (bNorm2 == 0) {
    x.setZero();
    result.end = CgEnd::Converged;
    return result;
  }
  const double threshold =
      std::max(tolerance * tolerance * bNorm2, std::numeric_limits<double>::min());
  double rNorm2 = r.squaredNorm();
  if (rNorm2 < threshold) {
    result.residual = std::sqrt(rNorm2 / bNorm2);
    result.end = result.residual <= tolerance ? CgEnd::Converged : CgEnd::Cap;
    return result;
  }
  const double bNorm = std::sqrt(bNorm2);
  const double aNorm = infinityNorm(a);
  Vector p(b.size());
  p = preconditioner.solve(r);
  Vector z(b.size()), ap(b.size());
  double rz = r.dot(p);
  // The smallest residual so far; the residual of the step that last halved
  // the one before (as squares), and that step.
  double smallest = rNorm2;
  double reference = rNorm2;
  long long halvedAt = 0;
  bool stopped = false;
  long long i = 0;
  while (i < cap) {
    ap.noalias() = rowMajor * p;
    const double alpha = rz / p.dot(ap);
    x += alpha * p;
    r -= alpha * ap;
    rNorm2 = r.squaredNorm();
    if (rNorm2 < threshold) break;
    smallest = std::min(smallest, rNorm2);
    if (rNorm2 < 0.25 * reference) {
      reference = rNorm2;
      halvedAt = i;
    }
    // A NaN or infinite residual ends the solve at once: it never falls again.
    const bool broken = !std::isfinite(rNorm2);
    if (broken || i - halvedAt >= kCgStallSteps) {
      const double floor = cgRoundingFloor(aNorm, x.norm(), bNorm);
      if (broken || std::sqrt(smallest / bNorm2) <= kCgRoundingRegime * floor) {
        stopped = true;
        break;
      }
      halvedAt = i;  // above the regime: look again after as many steps
    }
    z = preconditioner.solve(r);
    const double rzOld = rz;
    rz = r.dot(z);
    const double beta = rz / rzOld;
    p = z + beta * p;
    ++i;
  }
  result.iterations = i;
  if (!stopped) {
    result.residual = std::sqrt(rNorm2 / bNorm2);
    // As Eigen's info(): converged when the estimate is within the tolerance.
    result.end = result.residual <= tolerance ? CgEnd::Converged : CgEnd::Cap;
    return result;
  }
  result.residual = (b - rowMajor * x).norm() / bNorm;
  result.floor = cgRoundingFloor(aNorm, x.norm(), bNorm);
  result.end = result.residual <= result.floor ? CgEnd::ConvergedAtFloor : CgEnd::Stalled;
  return result;
}

}  // namespace pairwise
