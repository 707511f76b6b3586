// The power iteration for the Perron vector of a positive matrix, stopped
// where the Collatz-Wielandt bounds of its root meet at rounding level.
#include <cmath>
#include <limits>

#include "solver/solver.h"

namespace pairwise {

// Why it converges: a strictly positive matrix has, by Perron and Frobenius,
// a simple real root lambda above the modulus of every other eigenvalue, and
// a positive start has a positive component along its positive eigenvector,
// so the error shrinks by |lambda_2| / lambda per step.
//
// When to stop: x stays positive, so the ratios r_i = (A x)_i / x_i are
// defined, and min r_i <= lambda <= max r_i (Collatz and Wielandt). Their
// spread bounds both the error of lambda and the residual:
// |A x - lambda x|_1 <= (max r - min r) |x|_1. At the fixed point each
// computed ratio is within (n + 3) unit roundoffs of lambda (n for a dot
// product of positive terms, 1 for the division, 2 for the rounding of x
// itself; one more where the shift is added), so a spread within twice that
// is rounding noise that no further step can be told from. Iteration goes on
// while the spread still halves per step and stops at the first step below
// that floor that gains less, or when the spread is 0.
PowerIterationReport perronPowerIteration(const Eigen::MatrixXd& a, Eigen::VectorXd& x,
                                          double& lambda, const PowerIterationOptions& options) {
  PowerIterationReport report;
  const Eigen::Index n = a.rows();
  const double shift = options.shift;
  const double unitRoundoff = std::numeric_limits<double>::epsilon() / 2;
  const double noiseFloor = options.floor > 0
                                ? options.floor
                                : 2.0 * static_cast<double>(n + (shift > 0 ? 4 : 3)) * unitRoundoff;
  if (x.size() != n || (n > 0 && !(x.minCoeff() > 0))) {
    x = Eigen::VectorXd::Constant(n, 1.0 / static_cast<double>(n));
    if (options.normalizeStart) x /= x.sum();
  } else if (options.normalizeStart) {
    x /= x.sum();
  }
  Eigen::VectorXd y(n);
  double previousSpread = std::numeric_limits<double>::infinity();
  for (int step = 0; step < options.maxSteps; ++step) {
    report.iterations = step + 1;
    y.noalias() = a * x;
    if (shift > 0) y += shift * x;
    const double total = y.sum();
    const double root = total / x.sum();
    double low = y(0) / x(0), high = low;
    for (Eigen::Index i = 1; i < n; ++i) {
      const double r = y(i) / x(i);
      low = std::min(low, r);
      high = std::max(high, r);
    }
    if (!std::isfinite(total) || !(low > 0)) return report;  // overflow or underflow
    const double spread = (high - low) / root;
    report.spread = spread;
    if (spread == 0 || (spread <= noiseFloor && spread > previousSpread / 2) ||
        spread <= options.tolerance) {
      // 1'A x / 1'x of the converged x
      lambda = shift > 0 ? (a * x).sum() / x.sum() : root;
      x /= x.sum();
      report.converged = true;
      return report;
    }
    previousSpread = spread;
    x = y / total;
  }
  return report;
}

}  // namespace pairwise
