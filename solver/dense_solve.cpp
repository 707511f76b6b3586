// Dense solves of symmetric positive definite systems by one LDLT
// factorisation (diagonal pivoting, lower triangle): a right-hand side, the
// inverse and the Laplacian's pseudo-inverse, each checked by its residual,
// and the refusal of a caller whose solve did not converge.
#include <Eigen/Dense>
#include <cmath>
#include <sstream>

#include "solver/solver.h"

namespace pairwise {

namespace {

// |A|_inf, the largest absolute row sum: an upper bound of a symmetric
// matrix's spectral norm.
double largestRowSum(const Eigen::MatrixXd& a) {
  return a.rows() == 0 ? 0.0 : a.cwiseAbs().rowwise().sum().maxCoeff();
}

// Fills the report's residual and verdict for x solving a x = b.
void judge(const Eigen::MatrixXd& a, const Eigen::VectorXd& b, const Eigen::VectorXd& x,
           bool factored, GraphSolveReport& report) {
  const Eigen::VectorXd r = b - a * x;
  const double bNorm = b.norm();
  report.residual = bNorm > 0 ? r.norm() / bNorm : r.norm();
  const double scale = largestRowSum(a) * x.norm() + bNorm;
  const double backward = scale > 0 ? r.norm() / scale : r.norm();
  // Comparisons with NaN are false: a NaN anywhere is not converged.
  report.converged = factored && x.allFinite() && backward <= kDenseBackwardError;
  report.end = report.converged ? CgEnd::Converged : CgEnd::Stalled;
}

}  // namespace

Eigen::VectorXd solveDenseSymmetric(const Eigen::MatrixXd& a, const Eigen::VectorXd& b,
                                    GraphSolveReport& report) {
  report = GraphSolveReport();
  report.method = "LDLT";
  const Eigen::LDLT<Eigen::MatrixXd> factor(a);
  Eigen::VectorXd x = factor.solve(b);
  judge(a, b, x, factor.info() == Eigen::Success, report);
  return x;
}

Eigen::MatrixXd inverseOfSymmetric(const Eigen::MatrixXd& a, GraphSolveReport& report) {
  report = GraphSolveReport();
  report.method = "LDLT";
  const Eigen::Index n = a.rows();
  const Eigen::LDLT<Eigen::MatrixXd> factor(a);
  Eigen::MatrixXd inverse = factor.solve(Eigen::MatrixXd::Identity(n, n));
  const Eigen::VectorXd v = Eigen::VectorXd::LinSpaced(n, 1.0, static_cast<double>(n));
  judge(a, v, inverse * v, factor.info() == Eigen::Success && inverse.allFinite(), report);
  return inverse;
}

Eigen::MatrixXd laplacianPseudoInverse(const Eigen::MatrixXd& laplacian, GraphSolveReport& report,
                                       DenseFactorisation factorisation) {
  report = GraphSolveReport();
  const bool cholesky = factorisation == DenseFactorisation::Cholesky;
  report.method = cholesky ? "Cholesky" : "LDLT";
  const Eigen::Index n = laplacian.rows();
  if (n == 0) {
    report.converged = true;
    return Eigen::MatrixXd();
  }
  const double share = 1.0 / static_cast<double>(n);
  const Eigen::MatrixXd shifted = laplacian.array() + share;
  const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(n, n);
  Eigen::MatrixXd plus;
  bool factored = false;
  if (cholesky) {
    const Eigen::LLT<Eigen::MatrixXd> factor(shifted);
    factored = factor.info() == Eigen::Success;
    plus = factored ? Eigen::MatrixXd(factor.solve(identity)) : Eigen::MatrixXd::Zero(n, n);
  } else {
    const Eigen::LDLT<Eigen::MatrixXd> factor(shifted);
    factored = factor.info() == Eigen::Success;
    plus = factor.solve(identity);
  }
  plus.array() -= share;
  // L L+ v = v for every v summing to zero.
  const Eigen::VectorXd v = Eigen::VectorXd::LinSpaced(n, 1.0, static_cast<double>(n)).array() -
                            (static_cast<double>(n) + 1.0) / 2.0;
  judge(laplacian, v, plus * v, factored && plus.allFinite(), report);
  return plus;
}

void refuseUnsolved(const std::string& what, const GraphSolveReport& report) {
  std::ostringstream message;
  message << "Solver error! " << what << " did not converge (" << report.method << ", "
          << report.iterations << " iterations, relative residual " << report.residual << ", "
          << cgEndName(report.end) << ")\n";
  refuse(kStatusRefused, message.str());
}

}  // namespace pairwise
