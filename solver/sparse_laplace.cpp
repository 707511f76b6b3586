// The Laplace system of a large component without a dense matrix: the
// sparse graph Laplacian solved by conjugate gradients, preconditioned by a
// spanning tree where few node pairs lie off it (trees, chains, stars) and by
// the diagonal otherwise. The Laplacian is singular with the all-ones kernel; the
// right-hand side sums to zero over a component, so the iteration stays
// consistent and the solution is fixed afterwards by removing its mean.
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <sstream>

#include "solver/conjugate_gradient.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

// The relative residual |b - Lx| / |b| that the iteration has to reach.
constexpr double kTolerance = 1e-12;

// Up to this many node pairs off the spanning tree (or a fiftieth of the
// nodes, where that is more), the tree preconditions the iteration.
constexpr long long kTreePreconditionedPairs = 100;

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
  // The edges' weights beside their ends, where the flow has any.
  const bool weighted = flow.weighted();
  std::vector<double> unsortedWeight(weighted ? unsorted.size() : 0);
  {
    std::vector<int> next(start.begin(), start.end() - 1);
    s.forEachEdgeOf(c, [&](int e) {
      int w = 0, J = 0;
      if (!ends(e, w, J)) return;
      const auto atW = static_cast<std::size_t>(next[static_cast<std::size_t>(w)]++);
      const auto atJ = static_cast<std::size_t>(next[static_cast<std::size_t>(J)]++);
      unsorted[atW] = J;
      unsorted[atJ] = w;
      if (weighted) {
        unsortedWeight[atW] = flow.edgeWeight[static_cast<std::size_t>(e)];
        unsortedWeight[atJ] = flow.edgeWeight[static_cast<std::size_t>(e)];
      }
    });
  }
  // The matrix is symmetric: visiting the rows in ascending order and
  // writing row r into the lists of its neighbours leaves every list sorted.
  // An entry and its mirror carry the same edge, so the weight moves along.
  std::vector<int> sorted(unsorted.size());
  std::vector<double> sortedWeight(unsortedWeight.size());
  {
    std::vector<int> next(start.begin(), start.end() - 1);
    for (std::size_t r = 0; r < rows; ++r)
      for (int k = start[r]; k < start[r + 1]; ++k) {
        const auto j = static_cast<std::size_t>(unsorted[static_cast<std::size_t>(k)]);
        const auto at = static_cast<std::size_t>(next[j]++);
        sorted[at] = static_cast<int>(r);
        if (weighted) sortedWeight[at] = unsortedWeight[static_cast<std::size_t>(k)];
      }
  }
  std::vector<int>().swap(unsorted);
  std::vector<double>().swap(unsortedWeight);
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
    // The degree: the number of edge ends, or the sum of their weights.
    double degree = static_cast<double>(start[r + 1] - start[r]);
    if (weighted) {
      degree = 0.0;
      for (int k = start[r]; k < start[r + 1]; ++k)
        degree += sortedWeight[static_cast<std::size_t>(k)];
    }
    auto putDiagonal = [&] {
      inner[at] = row;
      value[at++] = degree;
      diagonal = true;
    };
    for (int k = start[r]; k < start[r + 1]; ++k) {
      const int j = sorted[static_cast<std::size_t>(k)];
      const double weight = weighted ? sortedWeight[static_cast<std::size_t>(k)] : 1.0;
      if (!diagonal && j > row) putDiagonal();
      if (k > start[r] && j == sorted[static_cast<std::size_t>(k) - 1]) {
        value[at - 1] -= weight;
      } else {
        inner[at] = j;
        value[at++] = -weight;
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

// A spanning tree of a component in local indices: the nodes in the order
// they joined it (the root first) and each one's parent.
struct SpanningTree {
  std::vector<int> order;
  std::vector<int> parent;
};

SpanningTree spanningTreeOf(const Flow& flow, int c, Eigen::Index n) {
  const std::vector<int>& position = flow.localIndex();
  const FlowStructure& s = flow.structure();
  SpanningTree tree;
  const auto size = static_cast<std::size_t>(n);
  tree.parent.assign(size, -1);
  std::vector<char> in(size, 0);
  const int root = position[static_cast<std::size_t>(s.root(c))];
  tree.order.push_back(root);
  in[static_cast<std::size_t>(root)] = 1;
  // Every tree edge, in the order added, joins one new node.
  for (int e : s.treeEdges()[c]) {
    const int h = position[static_cast<std::size_t>(s.head(e))];
    const int t = position[static_cast<std::size_t>(s.tail(e))];
    const int child = in[static_cast<std::size_t>(h)] ? t : h;
    in[static_cast<std::size_t>(child)] = 1;
    tree.parent[static_cast<std::size_t>(child)] = child == h ? t : h;
    tree.order.push_back(child);
  }
  return tree;
}

// The preconditioner of a component with few cycles: the Laplacian of a
// spanning tree, its edges weighted as the whole Laplacian weighs them
// (parallel edges summed), solved exactly in two passes over the tree. The
// conjugate gradient then ends within one step more than the component has
// node pairs off the tree: one step for a chain, a star or any tree, where the
// diagonal preconditioner needs about as many steps as the longest path.
class TreePreconditioner {
 public:
  using StorageIndex = int;
  enum { ColsAtCompileTime = Eigen::Dynamic, MaxColsAtCompileTime = Eigen::Dynamic };

  void setTree(SpanningTree tree) { tree_ = std::move(tree); }
  void setProgress(const Progress* progress) { progress_ = progress; }

  template <typename Matrix>
  TreePreconditioner& analyzePattern(const Matrix&) {
    return *this;
  }
  template <typename Matrix>
  TreePreconditioner& factorize(const Matrix& laplace) {
    weight_.assign(tree_.parent.size(), 1.0);
    for (int v : tree_.order) {
      const int p = tree_.parent[static_cast<std::size_t>(v)];
      if (p >= 0) weight_[static_cast<std::size_t>(v)] = -laplace.coeff(v, p);
    }
    return *this;
  }
  template <typename Matrix>
  TreePreconditioner& compute(const Matrix& laplace) {
    return factorize(laplace);
  }

  // z with L_T z = r and mean 0: the sum of r over the subtree below v flows
  // through v's edge to its parent, so z_v = z_parent + sum / weight.
  template <typename Rhs>
  Eigen::VectorXd solve(const Eigen::MatrixBase<Rhs>& r) const {
    if (progress_ != nullptr) progress_->report("conjugate-gradient iterations", applied_++);
    Eigen::VectorXd sum = r;
    for (std::size_t i = tree_.order.size(); i-- > 1;) {
      const int v = tree_.order[i];
      sum(tree_.parent[static_cast<std::size_t>(v)]) += sum(v);
    }
    Eigen::VectorXd z(sum.size());
    z(tree_.order[0]) = 0.0;
    for (std::size_t i = 1; i < tree_.order.size(); ++i) {
      const int v = tree_.order[i];
      const auto k = static_cast<std::size_t>(v);
      z(v) = z(tree_.parent[k]) + sum(v) / weight_[k];
    }
    z.array() -= z.mean();
    return z;
  }
  Eigen::ComputationInfo info() const { return Eigen::Success; }

 private:
  SpanningTree tree_;
  std::vector<double> weight_;  // of each node's edge to its parent
  const Progress* progress_ = nullptr;
  mutable std::uint64_t applied_ = 0;
};

// Conjugate gradients on the Laplacian with preconditioner P (set up by
// prepare), to the tolerance within the cap.
template <typename P, typename Prepare>
CgResult iterate(const Eigen::SparseMatrix<double>& laplace, const Eigen::VectorXd& b,
                 std::size_t cap, Prepare prepare) {
  P preconditioner;
  prepare(preconditioner);
  preconditioner.compute(laplace);
  return conjugateGradient(laplace, b, preconditioner, kTolerance, static_cast<long long>(cap));
}

}  // namespace

Eigen::VectorXd solveSparseLaplace(Flow& flow, int c, SparseSolveReport* report,
                                   const SparseSolveOptions& options) {
  flow.makeFlowDiffEigen(c);
  Eigen::VectorXd b = flow.flowDiffEigen;
  const auto n = static_cast<Eigen::Index>(flow.components()[c].size());
  const Eigen::SparseMatrix<double> laplace = laplacianOf(flow, c, n);
  b.array() -= b.mean();  // rounding may leave a component of the kernel
  // In exact arithmetic conjugate gradients end within n steps on an n x n
  // system (here within n - 1, the Laplacian's rank, since b lies in its
  // range). In floating point the search directions lose their conjugacy and
  // the residual can take more steps than that to fall to the tolerance; ten
  // times n is room for that loss, not a proven bound. The 1000 keeps the cap
  // at 1000 or more, which is the larger part for components below 100 nodes,
  // where extra steps cost next to nothing.
  const std::size_t cap =
      options.iterationCap != 0 ? options.iterationCap : static_cast<std::size_t>(10 * n + 1000);
  // The node pairs off a spanning tree: the rank of what the tree's Laplacian
  // leaves out. Few of them, and the tree is the better preconditioner.
  const long long pairs = (static_cast<long long>(laplace.nonZeros()) - n) / 2;
  const long long offTree = pairs - (n - 1);
  const SparsePreconditioner choice = options.preconditioner;
  const bool fewCycles = choice == SparsePreconditioner::ByShape
                             ? offTree <= std::max<long long>(kTreePreconditionedPairs, n / 50)
                             : choice == SparsePreconditioner::SpanningTree;
  // A component without cycles (its node pairs form a tree, parallel edges
  // summed) has the tree's Laplacian for its own: the two passes over the
  // tree solve it exactly, where the iteration would only repeat that solve
  // and stall on the rounding of its residual (a chain of 100,000).
  if (offTree == 0 && choice != SparsePreconditioner::Diagonal) {
    TreePreconditioner tree;
    tree.setTree(spanningTreeOf(flow, c, n));
    tree.setProgress(&flow.progress);
    tree.factorize(laplace);
    Eigen::VectorXd x = tree.solve(b);
    if (report != nullptr) {
      const double bNorm = b.norm();
      report->iterations = 0;
      report->residual = bNorm > 0 ? (b - laplace * x).norm() / bNorm : 0.0;
      report->floor = 0.0;
      report->end = CgEnd::Converged;
      report->converged = true;
    }
    flow.normalizePotentialEigen(x);
    return x;
  }
  const CgResult run =
      fewCycles
          ? iterate<TreePreconditioner>(laplace, b, cap,
                                        [&](TreePreconditioner& p) {
                                          p.setTree(spanningTreeOf(flow, c, n));
                                          p.setProgress(&flow.progress);
                                        })
          : iterate<ReportingPreconditioner>(laplace, b, cap, [&](ReportingPreconditioner& p) {
              p.setProgress(&flow.progress);
            });
  const bool converged = run.end == CgEnd::Converged || run.end == CgEnd::ConvergedAtFloor;
  if (report != nullptr) {
    report->iterations = run.iterations;
    report->residual = run.residual;
    report->floor = run.floor;
    report->end = run.end;
    report->converged = converged;
  }
  if (!converged) {
    std::ostringstream message;
    message << "Solver error! The potentials of component " << c << " (" << n << " alternatives) ";
    if (run.end == CgEnd::Stalled)
      message << "stalled: after " << run.iterations << " iterations the relative residual "
              << run.residual << " stopped falling above the rounding floor " << run.floor << "\n";
    else
      message << "did not converge: " << run.iterations << " iterations reached relative residual "
              << run.residual << " against the tolerance " << kTolerance << "\n";
    refuse(kStatusRefused, message.str());
  }
  Eigen::VectorXd x = run.x;
  flow.normalizePotentialEigen(x);
  return x;
}

}  // namespace pairwise
