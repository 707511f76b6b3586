// The Laplace system of a large component without a dense matrix: the
// sparse graph Laplacian solved by conjugate gradients with a diagonal
// preconditioner. The Laplacian is singular with the all-ones kernel; the
// right-hand side sums to zero over a component, so the iteration stays
// consistent and the solution is fixed afterwards by removing its mean.
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <sstream>

#include "solver/solver.h"

namespace pairwise {

std::size_t& sparseLaplaceThreshold() {
  // Measured with bench/core_bench (LaplaceSolve, the whole solve of one
  // component): on a complete graph the two paths take the same time at 100
  // nodes (0.17 ms) and the sparse one wins from there on (200: 0.72 against
  // 0.91 ms; 800: 11 against 37 ms); on random graphs of average degree 4 to
  // 20 the sparse one is twice as fast at 100 nodes and five times at 200.
  // The threshold stays at 400 all the same: the consistency tests print
  // potential differences down to rounding (an Xdiff of 2.2e-16 by the dense
  // solve reads 5.6e-16 by the sparse one on a complete 300-node matrix), so
  // moving a size class from one path to the other changes its reports.
  static std::size_t threshold = 400;
  return threshold;
}

std::size_t& sparseIterationCapOverride() {
  static std::size_t cap = 0;  // 0: the cap that solveSparseLaplace derives
  return cap;
}

namespace {

// The relative residual |b - Lx| / |b| that the iteration has to reach.
constexpr double kTolerance = 1e-12;

// The graph Laplacian of component c in compressed form, assembled straight
// from the edges in linear time and memory: every row's columns ascending,
// parallel edges summed, an edge whose head is its tail left out. The same
// matrix as summed (row, column, value) triplets give, without holding four
// triplets per edge.
Eigen::SparseMatrix<double> laplacianOf(const Flow& flow, int c, Eigen::Index n) {
  const std::vector<int>& position = flow.localIndex();
  const FlowStructure& s = flow.structure();
  const auto rows = static_cast<std::size_t>(n);
  // The neighbours of every row (one entry per edge end), in edge order.
  std::vector<int> start(rows + 1, 0);
  auto ends = [&](int e, int& w, int& J) {
    w = position[static_cast<std::size_t>(s.tail(e))];
    J = position[static_cast<std::size_t>(s.head(e))];
    return w != J && w >= 0 && J >= 0 && w < n && J < n;
  };
  s.forEachEdgeOf(c, [&](int e) {
    int w = 0, J = 0;
    if (!ends(e, w, J)) return;
    ++start[static_cast<std::size_t>(w) + 1];
    ++start[static_cast<std::size_t>(J) + 1];
  });
  for (std::size_t r = 0; r < rows; ++r) start[r + 1] += start[r];
  std::vector<int> unsorted(static_cast<std::size_t>(start[rows]));
  {
    std::vector<int> next(start.begin(), start.end() - 1);
    s.forEachEdgeOf(c, [&](int e) {
      int w = 0, J = 0;
      if (!ends(e, w, J)) return;
      unsorted[static_cast<std::size_t>(next[static_cast<std::size_t>(w)]++)] = J;
      unsorted[static_cast<std::size_t>(next[static_cast<std::size_t>(J)]++)] = w;
    });
  }
  // The matrix is symmetric: visiting the rows in ascending order and
  // writing row r into the lists of its neighbours leaves every list sorted.
  std::vector<int> sorted(unsorted.size());
  {
    std::vector<int> next(start.begin(), start.end() - 1);
    for (std::size_t r = 0; r < rows; ++r)
      for (int k = start[r]; k < start[r + 1]; ++k) {
        const auto j = static_cast<std::size_t>(unsorted[static_cast<std::size_t>(k)]);
        sorted[static_cast<std::size_t>(next[j]++)] = static_cast<int>(r);
      }
  }
  std::vector<int>().swap(unsorted);
  // Distinct columns per row plus the diagonal.
  Eigen::Index nonZeros = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    ++nonZeros;
    for (int k = start[r]; k < start[r + 1]; ++k)
      if (k == start[r] ||
          sorted[static_cast<std::size_t>(k)] != sorted[static_cast<std::size_t>(k) - 1])
        ++nonZeros;
  }
  Eigen::SparseMatrix<double> laplace(n, n);
  laplace.resizeNonZeros(nonZeros);
  int* outer = laplace.outerIndexPtr();
  int* inner = laplace.innerIndexPtr();
  double* value = laplace.valuePtr();
  int at = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    outer[r] = at;
    const int row = static_cast<int>(r);
    bool diagonal = false;
    auto putDiagonal = [&] {
      inner[at] = row;
      value[at++] = static_cast<double>(start[r + 1] - start[r]);  // the degree
      diagonal = true;
    };
    for (int k = start[r]; k < start[r + 1]; ++k) {
      const int j = sorted[static_cast<std::size_t>(k)];
      if (!diagonal && j > row) putDiagonal();
      if (k > start[r] && j == sorted[static_cast<std::size_t>(k) - 1]) {
        value[at - 1] -= 1.0;
      } else {
        inner[at] = j;
        value[at++] = -1.0;
      }
    }
    if (!diagonal) putDiagonal();
  }
  outer[rows] = at;
  return laplace;
}

// The diagonal preconditioner, which the conjugate gradient applies once per
// iteration: each application also reports the iteration on the progress
// line. The arithmetic is the plain preconditioner's.
class ReportingPreconditioner : public Eigen::DiagonalPreconditioner<double> {
 public:
  template <typename Rhs>
  auto solve(const Eigen::MatrixBase<Rhs>& b) const {
    if (progress_ != nullptr) progress_->report("conjugate-gradient iterations", applied_++);
    return Eigen::DiagonalPreconditioner<double>::solve(b);
  }
  void setProgress(const Progress* progress) { progress_ = progress; }

 private:
  const Progress* progress_ = nullptr;
  mutable std::uint64_t applied_ = 0;
};

}  // namespace

Eigen::VectorXd solveSparseLaplace(Flow& flow, int c, SparseSolveReport* report) {
  flow.makeFlowDiffEigen(c);
  Eigen::VectorXd b = flow.flowDiffEigen;
  const auto n = static_cast<Eigen::Index>(flow.components()[c].size());
  const Eigen::SparseMatrix<double> laplace = laplacianOf(flow, c, n);
  b.array() -= b.mean();  // rounding may leave a component of the kernel
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper,
                           ReportingPreconditioner>
      cg;
  cg.setTolerance(kTolerance);
  // In exact arithmetic conjugate gradients end within n steps on an n x n
  // system (here within n - 1, the Laplacian's rank, since b lies in its
  // range). In floating point the search directions lose their conjugacy and
  // the residual can take more steps than that to fall to the tolerance; ten
  // times n is room for that loss, not a proven bound. The 1000 keeps the cap
  // at 1000 or more, which is the larger part for components below 100 nodes,
  // where extra steps cost next to nothing.
  const std::size_t cap = sparseIterationCapOverride() != 0
                              ? sparseIterationCapOverride()
                              : static_cast<std::size_t>(10 * n + 1000);
  cg.setMaxIterations(static_cast<Eigen::Index>(cap));
  cg.preconditioner().setProgress(&flow.progress);
  cg.compute(laplace);
  Eigen::VectorXd x = cg.solve(b);
  // info() is NoConvergence when the error is above the tolerance; a NaN
  // error fails the comparison as well.
  const bool converged = cg.info() == Eigen::Success && cg.error() <= kTolerance;
  if (report != nullptr) {
    report->iterations = static_cast<long long>(cg.iterations());
    report->residual = cg.error();
    report->converged = converged;
  }
  if (!converged) {
    std::ostringstream message;
    message << "Solver error! The potentials of component " << c << " (" << n
            << " alternatives) did not converge: " << cg.iterations()
            << " iterations reached relative residual " << cg.error() << " against the tolerance "
            << kTolerance << "\n";
    refuse(kStatusRefused, message.str());
  }
  flow.normalizePotentialEigen(x);
  return x;
}

}  // namespace pairwise
