// Iterative solves that report how they ended: Eigen's conjugate gradients
// from a start on an assembled sparse matrix, and preconditioned conjugate
// gradients on a matrix applied without forming it.
#include <Eigen/IterativeLinearSolvers>
#include <cmath>

#include "solver/solver.h"

namespace pairwise {

Eigen::VectorXd conjugateGradientsFrom(const Eigen::SparseMatrix<double>& l,
                                       const Eigen::VectorXd& b, const Eigen::VectorXd& x0,
                                       const IterativeOptions& options, GraphSolveReport& report) {
  report = GraphSolveReport();
  report.method = "conjugate gradients";
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> cg;
  cg.setTolerance(options.tolerance);
  cg.setMaxIterations(options.cap > 0 ? static_cast<Eigen::Index>(options.cap)
                                      : 10 * l.rows() + 1000);
  cg.compute(l);
  Eigen::VectorXd x = cg.solveWithGuess(b, x0);
  report.iterations = cg.iterations();
  report.residual = cg.error();
  report.converged = cg.info() == Eigen::Success && cg.error() <= options.tolerance;
  report.end = report.converged ? CgEnd::Converged : CgEnd::Cap;
  return x;
}

namespace {

double dot(const std::vector<double>& u, const std::vector<double>& v) {
  double s = 0;
  for (std::size_t i = 0; i < u.size(); ++i) s += u[i] * v[i];
  return s;
}

}  // namespace

GraphSolveReport matrixFreeCg(const VectorOperator& apply, const VectorOperator& precondition,
                              const std::vector<double>& b, double tolerance, long long cap,
                              double aNorm, std::vector<double>& x) {
  GraphSolveReport report;
  report.method = "conjugate gradients";
  const std::size_t n = b.size();
  x.assign(n, 0.0);
  std::vector<double> r = b, z(n), p(n), q(n);
  const double bNorm = std::sqrt(dot(b, b));
  if (bNorm == 0.0) {
    report.converged = true;
    return report;
  }
  precondition(r, z);
  p = z;
  double rz = dot(r, z);
  bool reached = false, brokeDown = false;
  double rNorm = bNorm;
  // Where a floor is asked for, the iterate of the smallest residual so far:
  // past its rounding level the recurrence can climb again, far above it.
  const bool keepBest = aNorm > 0;
  std::vector<double> best;
  double bestNorm = bNorm;
  long long step = 0;
  while (step < cap) {
    apply(p, q);
    const double pq = dot(p, q);
    if (!(pq > 0.0)) {
      brokeDown = true;
      break;
    }
    const double alpha = rz / pq;
    for (std::size_t i = 0; i < n; ++i) {
      x[i] += alpha * p[i];
      r[i] -= alpha * q[i];
    }
    ++step;
    rNorm = std::sqrt(dot(r, r));
    if (rNorm <= tolerance * bNorm) {
      reached = true;
      break;
    }
    if (keepBest && rNorm < bestNorm) {
      bestNorm = rNorm;
      best = x;
    }
    precondition(r, z);
    const double rzNext = dot(r, z);
    const double beta = rzNext / rz;
    rz = rzNext;
    for (std::size_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
  }
  report.iterations = step;
  report.residual = rNorm / bNorm;
  if (reached) {
    report.converged = true;
    report.end = CgEnd::Converged;
    return report;
  }
  report.end = brokeDown ? CgEnd::Stalled : CgEnd::Cap;
  if (keepBest) {
    // The residual of the best iterate recomputed from it, held against
    // what rounding leaves.
    if (!best.empty()) x.swap(best);
    std::vector<double> ax(n);
    apply(x, ax);
    double squares = 0;
    for (std::size_t i = 0; i < n; ++i) squares += (b[i] - ax[i]) * (b[i] - ax[i]);
    report.residual = std::sqrt(squares) / bNorm;
    const double floor = cgRoundingFloor(aNorm, std::sqrt(dot(x, x)), bNorm);
    if (report.residual <= floor) {
      report.converged = true;
      report.end = CgEnd::ConvergedAtFloor;
    }
  }
  return report;
}

}  // namespace pairwise
