// A part of solver/solver.h: how a solve ended, and the solves of a matrix
// rather than of a flow, dense and iterative, and the power iteration, each
// reporting how it ended.
#pragma once

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "solver/conjugate_gradient.h"

namespace pairwise {

// How a solve of GraphEdges ended: the method ("Cholesky", "conjugate
// gradients"), its iterations (0 for a factorisation), the relative residual
// it reached and whether that met the method's tolerance.
struct GraphSolveReport {
  const char* method = "";
  long long iterations = 0;
  double residual = 0;
  bool converged = false;
  CgEnd end = CgEnd::Converged;  // of an iterative solve
};
// Defined in solver/dense_solve.cpp. Dense factorisations (LDLT, diagonal
// pivoting) of symmetric positive definite matrices. Each fills a report
// (method "LDLT", iterations 0): the relative residual |b - A x| / |b| it
// left, and converged when everything is finite and the normwise backward
// error |b - A x| / (|A| |x| + |b|) is within kDenseBackwardError.
constexpr double kDenseBackwardError = 1e-8;
// x with A x = b.
Eigen::VectorXd solveDenseSymmetric(const Eigen::MatrixXd& a, const Eigen::VectorXd& b,
                                    GraphSolveReport& report);
// A^-1, checked on one right-hand side (A^-1 v for v_i = i + 1).
Eigen::MatrixXd inverseOfSymmetric(const Eigen::MatrixXd& a, GraphSolveReport& report);
// L+ = (L + J/n)^-1 - J/n of the dense Laplacian of a linked graph (J all
// ones): the pseudo-inverse behind standard errors and thresholds, checked on
// a vector summing to zero. L + J/n is factored by LDLT or by Cholesky (LLT,
// "Cholesky" in the report): both are sound, and each caller keeps the one
// whose digits its reports have always printed.
enum class DenseFactorisation { Ldlt, Cholesky };
Eigen::MatrixXd laplacianPseudoInverse(const Eigen::MatrixXd& laplacian, GraphSolveReport& report,
                                       DenseFactorisation factorisation = DenseFactorisation::Ldlt);
// "Solver error! <what> did not converge: ..." with the report's numbers,
// status 1: the refusal of a caller whose solve did not converge.
[[noreturn]] void refuseUnsolved(const std::string& what, const GraphSolveReport& report);

// Defined in solver/iterative_solve.cpp.
// Where an iterative solve stops: the relative residual |r| / |b| the
// recurrence has to reach and the most steps it may take (0: the solve's
// own cap). Tests pass a tiny cap to see a solve that does not converge.
struct IterativeOptions {
  double tolerance = 1e-12;
  long long cap = 0;
};
// Conjugate gradients (Eigen's, preconditioned by the diagonal) on a
// symmetric matrix from a start x0: x with l x = b to the tolerance within
// the cap (0: 10 n + 1000). The report holds Eigen's iterations and residual
// estimate; converged when Eigen reports success within the tolerance.
Eigen::VectorXd conjugateGradientsFrom(const Eigen::SparseMatrix<double>& l,
                                       const Eigen::VectorXd& b, const Eigen::VectorXd& x0,
                                       const IterativeOptions& options, GraphSolveReport& report);
// out = A in for a matrix that is never formed.
using VectorOperator = std::function<void(const std::vector<double>& in, std::vector<double>& out)>;
// Preconditioned conjugate gradients from x = 0 on a symmetric positive
// semi-definite A applied by `apply`, with z = M^-1 r from `precondition`,
// b in A's range: steps until the recurrence's |r| falls to tolerance |b|,
// p'Ap stops being positive or the cap (every step counted). The report's
// iterations are the steps, its residual the recurrence's |r| / |b|. A
// solve that ends above the tolerance is held against the rounding floor
// (see solver/conjugate_gradient.h) of aNorm, an upper bound of |A| (0: no
// floor): x is then the iterate of the smallest residual the recurrence met,
// its residual recomputed from it, and the solve converged at the floor when
// that is within the floor.
GraphSolveReport matrixFreeCg(const VectorOperator& apply, const VectorOperator& precondition,
                              const std::vector<double>& b, double tolerance, long long cap,
                              double aNorm, std::vector<double>& x);

// Defined in solver/power_iteration.cpp. The Perron vector of a strictly
// positive matrix by power iteration x <- (A + shift I) x / 1'(A + shift I) x
// from x (a positive start, or the uniform vector when x is none; divided by
// its sum first where normalizeStart), stopped when the spread of the ratios
// ((A + shift I) x)_i / x_i, relative to the root, is at rounding level and
// no longer halving (rounding level: floor, or where that is 0, 2 (n + 3)
// unit roundoffs, one more with a shift), is 0, or is within the tolerance.
// The report: the steps,
// the last spread, and converged, with x summing to 1 and lambda its root
// 1'A x / 1'x; not converged when the iteration overflows, underflows or
// takes maxSteps without settling.
struct PowerIterationOptions {
  int maxSteps = 1500;
  double shift = 0;
  double tolerance = 0;
  double floor = 0;
  bool normalizeStart = false;
};
struct PowerIterationReport {
  int iterations = 0;
  double spread = std::numeric_limits<double>::quiet_NaN();
  bool converged = false;
};
PowerIterationReport perronPowerIteration(const Eigen::MatrixXd& a, Eigen::VectorXd& x,
                                          double& lambda, const PowerIterationOptions& options);

}  // namespace pairwise
