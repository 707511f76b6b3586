// The least squares of a comparison list with an order effect: every
// comparison of a first-named alternative f with a second-named s fits
// y = x_f - x_s + eta, eta the first-named side's advantage, one unknown
// shared by every component.
//
// On edge e (tail t into head h, flow y_e, weight w_e, o_e = +1 when h was
// named first, -1 when t was) the model is y_e = x_h - x_t + o_e eta. The
// normal equations are
//   [ L   c ] [ x   ]   [ b ]      c = sum_e w_e o_e a_e,  s = sum_e w_e,
//   [ c'  s ] [ eta ] = [ t ],     b = sum_e w_e y_e a_e,  t = sum_e w_e o_e y_e,
// with L the weighted Laplacian and a_e the incidence vector (+1 at h, -1
// at t). L is block diagonal over the components and c sums to zero on each,
// so with u = L+ b and v = L+ c (per component) the Schur complement gives
//   eta = (t - c'u) / (s - c'v),  x = u - eta v,
// and the covariance sigma^2 [ L+ + v v' / q , -v / q ; -v' / q , 1 / q ],
// q = s - c'v, sigma^2 the residual sum of squares over the degrees of
// freedom (comparisons less the potentials' n - 1 per component, less one).
// A reduced edge counts its comparisons and adds its spread to the residuals.
#include <cmath>
#include <limits>

#include "solver/solver.h"

namespace pairwise {

namespace {

// q = s - c'v below this fraction of s: the order is confounded with the
// potentials (the signs o are a difference of potentials on every edge, as
// on a tree whose pairs are each named one way), and eta has no estimate.
constexpr double kConfounded = 1e-10;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

OrderEffectFit fitOrderEffect(const Flow& flow) {
  OrderEffectFit fit;
  fit.solver.converged = true;
  const FlowStructure& s = flow.structure();
  const std::vector<int>& position = flow.localIndex();
  const std::size_t edges = std::min(s.edgeCount(), flow.df_.size());
  if (flow.edgeFirstNamed.size() < edges)
    refuse(kStatusRefused, "Solver error! The list was read without the order of its names\n");
  auto weightOf = [&](std::size_t e) { return flow.weighted() ? flow.edgeWeight[e] : 1.0; };
  double sumWeight = 0.0, sumOrdered = 0.0, cu = 0.0, cv = 0.0;
  struct Part {
    GraphEdges graph;
    std::vector<int> edges;
    Eigen::VectorXd u, v;
  };
  std::vector<Part> parts;
  const int components = flow.ncomp;
  for (int c = 1; c <= components; ++c) {
    const Span<int> nodes = flow.components()[c];
    if (nodes.size() < 2) continue;
    Part part;
    part.graph.nodes = static_cast<int>(nodes.size());
    std::vector<double> flows;
    Eigen::VectorXd cvec = Eigen::VectorXd::Zero(part.graph.nodes);
    s.forEachEdgeOf(c, [&](int e) {
      const auto i = static_cast<std::size_t>(e);
      const int h = position[static_cast<std::size_t>(s.head(e))];
      const int t = position[static_cast<std::size_t>(s.tail(e))];
      const double w = weightOf(i), o = flow.edgeFirstNamed[i];
      part.graph.head.push_back(h);
      part.graph.tail.push_back(t);
      part.graph.weight.push_back(w);
      part.edges.push_back(e);
      flows.push_back(flow.df_[i]);
      cvec(h) += w * o;
      cvec(t) -= w * o;
      sumWeight += w;
      sumOrdered += w * o * flow.df_[i];
    });
    const Eigen::VectorXd b = graphRightHandSide(part.graph, flows);
    GraphSolveReport first, second;
    part.u = solveGraphLaplacian(part.graph, b, nullptr, first);
    part.v = solveGraphLaplacian(part.graph, cvec, nullptr, second);
    for (const GraphSolveReport* r : {&first, &second}) {
      fit.solver.method = r->method;
      fit.solver.iterations += r->iterations;
      fit.solver.residual = std::max(fit.solver.residual, r->residual);
      fit.solver.converged = fit.solver.converged && r->converged;
    }
    cu += cvec.dot(part.u);
    cv += cvec.dot(part.v);
    parts.push_back(std::move(part));
    fit.components.push_back(c);
  }
  const double q = sumWeight - cv;
  if (parts.empty() || !(q > kConfounded * sumWeight))
    refuse(kStatusRefused,
           "Input error! The order effect cannot be told from the potentials: on these "
           "comparisons the first-named side's advantage is a difference of potentials (a list "
           "needs a cycle or a pair named both ways)\n");
  fit.eta = (sumOrdered - cu) / q;
  // Residuals and degrees of freedom over every comparison.
  double residual = 0.0;
  long long comparisons = 0, potentials = 0;
  for (Part& part : parts) {
    const Eigen::VectorXd x = part.u - fit.eta * part.v;
    for (std::size_t k = 0; k < part.edges.size(); ++k) {
      const auto e = static_cast<std::size_t>(part.edges[k]);
      const double r = flow.df_[e] - (x(part.graph.head[k]) - x(part.graph.tail[k])) -
                       flow.edgeFirstNamed[e] * fit.eta;
      residual += part.graph.weight[k] * r * r;
      if (flow.reduced()) {
        residual += flow.edgeSpread[e];
        comparisons += static_cast<long long>(flow.edgeComparisons[e]);
      } else {
        ++comparisons;
      }
    }
    potentials += part.graph.nodes - 1;
    fit.potentials.emplace_back(x.data(), x.data() + x.size());
  }
  fit.freedom = comparisons - potentials - 1;
  const double variance = fit.freedom > 0 ? residual / static_cast<double>(fit.freedom) : kNaN;
  fit.etaStandardError = std::sqrt(variance / q);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const Part& part = parts[k];
    std::vector<double> se(static_cast<std::size_t>(part.graph.nodes), kNaN);
    if (fit.freedom > 0 && part.graph.nodes <= kDenseGraphNodes) {
      GraphSolveReport report;
      const Eigen::MatrixXd inverse = graphLaplacianPseudoInverse(part.graph, report);
      fit.solver.converged = fit.solver.converged && report.converged;
      for (int i = 0; i < part.graph.nodes; ++i)
        se[static_cast<std::size_t>(i)] =
            std::sqrt(std::max(0.0, variance * (inverse(i, i) + part.v(i) * part.v(i) / q)));
    }
    fit.standardErrors.push_back(std::move(se));
  }
  return fit;
}

}  // namespace pairwise
