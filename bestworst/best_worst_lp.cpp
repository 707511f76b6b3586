// The linear best-worst model (Rezaei, Omega 64, 2016) solved by a dense
// simplex of its own.
//
// The model min xi s.t. |w_B - a_Bj w_j| <= xi, |w_j - a_jW w_W| <= xi,
// sum w = 1, w >= 0 is homogeneous but for the sum. With v = w / xi it
// becomes: max sum v s.t. +-(v_B - a_Bj v_j) <= 1, +-(v_j - a_jW v_W) <= 1,
// v >= 0, whose origin is a feasible vertex, so one phase of the simplex
// method suffices; an optimum v gives w = v / sum v and xi = 1 / sum v,
// and an unbounded ray is a consistent set of judgements (xi = 0), the ray
// itself the weights. Bland's rule (smallest index enters and leaves)
// keeps the simplex from cycling on the degenerate vertices this model has.
#include <cmath>
#include <vector>

#include "bestworst/best_worst.h"

namespace pairwise {

namespace {

// Pivots and ratio tests compare with this: the tableau's entries are
// judgements of 1..9 and their products, some thousand pivots at most, so
// rounding errors stay far below it while a true nonzero entry (at least
// of the order of 1/9^2 of the others) is far above it.
constexpr double kTolerance = 1e-11;

}  // namespace

BestWorstLinear solveLinearBestWorst(const BestWorstInput& input) {
  const int n = static_cast<int>(input.alternatives.size());
  const int b = input.best, w = input.worst;
  // The rows as coefficient pairs: coefficient of v_p, of v_q, and <= 1.
  struct Row {
    int p, q;
    double cp, cq;
  };
  std::vector<Row> rows;
  for (int j = 0; j < n; ++j) {
    if (j == b) continue;
    const double a = input.bestToOthers[static_cast<std::size_t>(j)];
    rows.push_back({b, j, 1, -a});
    rows.push_back({b, j, -1, a});
  }
  for (int j = 0; j < n; ++j) {
    if (j == b || j == w) continue;  // the pair (B, W) is given above
    const double a = input.othersToWorst[static_cast<std::size_t>(j)];
    rows.push_back({j, w, 1, -a});
    rows.push_back({j, w, -1, a});
  }
  const int m = static_cast<int>(rows.size());
  const int cols = n + m;  // v, then the slacks
  // tableau[i] holds row i's coefficients and, last, its right-hand side.
  std::vector<std::vector<double>> tableau(static_cast<std::size_t>(m),
                                           std::vector<double>(cols + 1, 0.0));
  std::vector<int> basis(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    auto& t = tableau[static_cast<std::size_t>(i)];
    const Row& r = rows[static_cast<std::size_t>(i)];
    t[static_cast<std::size_t>(r.p)] += r.cp;
    t[static_cast<std::size_t>(r.q)] += r.cq;
    t[static_cast<std::size_t>(n + i)] = 1;
    t[static_cast<std::size_t>(cols)] = 1;
    basis[static_cast<std::size_t>(i)] = n + i;
  }
  // Reduced costs of max sum v: -1 for each v, 0 for each slack.
  std::vector<double> cost(static_cast<std::size_t>(cols), 0.0);
  for (int j = 0; j < n; ++j) cost[static_cast<std::size_t>(j)] = -1;

  BestWorstLinear result;
  const int limit = 50 * (cols + 1);
  for (; result.pivots < limit; ++result.pivots) {
    int enter = -1;
    for (int j = 0; j < cols && enter < 0; ++j)
      if (cost[static_cast<std::size_t>(j)] < -kTolerance) enter = j;
    if (enter < 0) {
      // Optimal: read v off the basis.
      std::vector<double> v(static_cast<std::size_t>(n), 0.0);
      for (int i = 0; i < m; ++i)
        if (basis[static_cast<std::size_t>(i)] < n)
          v[static_cast<std::size_t>(basis[static_cast<std::size_t>(i)])] =
              tableau[static_cast<std::size_t>(i)][static_cast<std::size_t>(cols)];
      double sum = 0;
      for (double x : v) sum += x;
      result.weights.resize(static_cast<std::size_t>(n));
      for (int j = 0; j < n; ++j)
        result.weights[static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(j)] / sum;
      result.xi = 1 / sum;
      result.termination = BestWorstTermination::Optimal;
      std::vector<bool> basic(static_cast<std::size_t>(cols), false);
      for (int i : basis) basic[static_cast<std::size_t>(i)] = true;
      result.unique = true;
      for (int j = 0; j < cols; ++j)
        if (!basic[static_cast<std::size_t>(j)] && cost[static_cast<std::size_t>(j)] <= kTolerance)
          result.unique = false;
      return result;
    }
    int leave = -1;
    double best = 0;
    for (int i = 0; i < m; ++i) {
      const auto& t = tableau[static_cast<std::size_t>(i)];
      const double a = t[static_cast<std::size_t>(enter)];
      if (a <= kTolerance) continue;
      const double ratio = t[static_cast<std::size_t>(cols)] / a;
      if (leave < 0 || ratio < best - kTolerance ||
          (ratio <= best + kTolerance &&
           basis[static_cast<std::size_t>(i)] < basis[static_cast<std::size_t>(leave)])) {
        leave = i;
        best = ratio;
      }
    }
    if (leave < 0) {
      // Unbounded: the ray (v_enter = 1, the basic v falling by the column)
      // satisfies every judgement exactly.
      std::vector<double> v(static_cast<std::size_t>(n), 0.0);
      if (enter < n) v[static_cast<std::size_t>(enter)] = 1;
      for (int i = 0; i < m; ++i)
        if (basis[static_cast<std::size_t>(i)] < n)
          v[static_cast<std::size_t>(basis[static_cast<std::size_t>(i)])] =
              -tableau[static_cast<std::size_t>(i)][static_cast<std::size_t>(enter)];
      double sum = 0;
      for (double x : v) sum += x;
      result.weights.resize(static_cast<std::size_t>(n));
      for (int j = 0; j < n; ++j)
        result.weights[static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(j)] / sum;
      result.xi = 0;
      result.termination = BestWorstTermination::Consistent;
      result.unique = true;  // a consistent set of judgements fixes every ratio
      return result;
    }
    // Pivot on (leave, enter).
    auto& pivotRow = tableau[static_cast<std::size_t>(leave)];
    const double p = pivotRow[static_cast<std::size_t>(enter)];
    for (double& x : pivotRow) x /= p;
    for (int i = 0; i < m; ++i) {
      if (i == leave) continue;
      auto& t = tableau[static_cast<std::size_t>(i)];
      const double f = t[static_cast<std::size_t>(enter)];
      if (f == 0) continue;
      for (int j = 0; j <= cols; ++j)
        t[static_cast<std::size_t>(j)] -= f * pivotRow[static_cast<std::size_t>(j)];
    }
    const double f = cost[static_cast<std::size_t>(enter)];
    for (int j = 0; j < cols; ++j)
      cost[static_cast<std::size_t>(j)] -= f * pivotRow[static_cast<std::size_t>(j)];
    basis[static_cast<std::size_t>(leave)] = enter;
  }
  result.termination = BestWorstTermination::PivotLimit;
  return result;
}

}  // namespace pairwise
