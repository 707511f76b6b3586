// The least squares of a graph's edges solved again without a set of them:
// a dense graph from its Laplacian and right-hand side less the set's terms,
// a large one from its sparse Laplacian less theirs by conjugate gradients
// warm-started from a guess; and whether what is left links every node.
#include <numeric>

#include "solver/solver.h"

namespace pairwise {

namespace {

// Union-find with path halving.
struct Finder {
  std::vector<int> parent;
  explicit Finder(int n) : parent(static_cast<std::size_t>(n)) {
    std::iota(parent.begin(), parent.end(), 0);
  }
  int find(int x) {
    while (parent[static_cast<std::size_t>(x)] != x)
      x = parent[static_cast<std::size_t>(x)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    return x;
  }
};

}  // namespace

bool graphLinked(const GraphEdges& g, const std::vector<char>& removed) {
  Finder finder(g.nodes);
  int pieces = g.nodes;
  for (std::size_t e = 0; e < g.head.size(); ++e) {
    if ((!removed.empty() && removed[e]) || (!g.active.empty() && !g.active[e])) continue;
    const int a = finder.find(g.head[e]), b = finder.find(g.tail[e]);
    if (a != b) finder.parent[static_cast<std::size_t>(a)] = b, --pieces;
  }
  return pieces <= 1;
}

GraphLeastSquares::GraphLeastSquares(const GraphEdges& graph, const std::vector<double>& flow)
    : graph_(graph), flow_(flow), dense_(graph.nodes <= kDenseGraphNodes) {
  b0_ = graphRightHandSide(graph, flow);
  if (dense_)
    l0_ = denseGraphLaplacian(graph);
  else
    sparse0_ = sparseGraphLaplacian(graph);
}

Eigen::VectorXd GraphLeastSquares::solve(const std::vector<std::size_t>& set,
                                         const Eigen::VectorXd& b, const Eigen::VectorXd* guess,
                                         GraphSolveReport& report) const {
  if (dense_) {
    Eigen::MatrixXd l = l0_;
    for (std::size_t e : set) {
      const int h = graph_.head[e], t = graph_.tail[e];
      const double w = graph_.weight[e];
      l(h, h) -= w, l(t, t) -= w, l(h, t) += w, l(t, h) += w;
    }
    return solveDenseLaplacian(l, b, report);
  }
  // The set's terms subtracted; a node left without edges keeps a diagonal
  // (it cannot occur in a set that keeps the graph linked).
  std::vector<Eigen::Triplet<double>> terms;
  for (std::size_t e : set) {
    const int h = graph_.head[e], t = graph_.tail[e];
    const double w = graph_.weight[e];
    terms.emplace_back(h, h, w), terms.emplace_back(t, t, w);
    terms.emplace_back(h, t, -w), terms.emplace_back(t, h, -w);
  }
  Eigen::SparseMatrix<double> d(sparse0_.rows(), sparse0_.cols());
  d.setFromTriplets(terms.begin(), terms.end());
  return solveSparseGraphLaplacian(sparse0_ - d, b, guess, report);
}

Eigen::VectorXd GraphLeastSquares::without(const std::vector<std::size_t>& set,
                                           const Eigen::VectorXd* guess, GraphSolveReport& report,
                                           bool* linked) const {
  if (linked != nullptr) {
    std::vector<char> removed(graph_.head.size(), 0);
    for (std::size_t e : set) removed[e] = 1;
    *linked = graphLinked(graph_, removed);
  }
  Eigen::VectorXd b = b0_;
  for (std::size_t e : set) {
    const double wy = graph_.weight[e] * flow_[e];
    b(graph_.head[e]) -= wy, b(graph_.tail[e]) += wy;
  }
  return solve(set, b, guess, report);
}

Eigen::VectorXd GraphLeastSquares::verify(const std::vector<std::size_t>& set,
                                          GraphSolveReport& report, bool& linked) const {
  GraphEdges g = graph_;
  g.active.assign(g.head.size(), 1);
  for (std::size_t e : set) g.active[e] = 0;
  linked = graphLinked(g, {});
  return solveGraphLaplacian(g, graphRightHandSide(g, flow_), nullptr, report);
}

}  // namespace pairwise
