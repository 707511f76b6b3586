// The model of a changed judgement's Perron vector, for the thresholds of
// the eigenvector method (sensitivity/perron_model.cpp): probes of the changed
// vector in a few hundred operations instead of a power iteration.
#pragma once

#include <Eigen/Dense>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace pairwise {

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

// The probe of a whole vector w: the best other alternative than `first`
// and the gaps; invalid where w is not positive.
PerronProbe probeOf(const Eigen::VectorXd& w, int first, int focus = -1);

// The model of a changed judgement's Perron vector (see
// sensitivity/perron_model.cpp).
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

}  // namespace pairwise
