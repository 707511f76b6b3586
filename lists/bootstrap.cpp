// How sure a comparison list's ranking is: the comparisons resampled with
// replacement and the list solved again for each resample, and, for small
// components, the least-squares standard errors of the potentials.
//
// A resample draws as many comparisons as the list holds; a comparison drawn
// k times weighs k times its weight, so every resample is the weighted least
// squares of the original edges, solved on their Laplacian by conjugate
// gradients warm-started from the full solution. Within a component that a
// resample splits, the pieces keep the full solution's offsets (the
// iteration changes the potentials only within the Laplacian's range); an
// alternative with no comparison drawn has no value in that resample.
#include "lists/bootstrap.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

#include "format/format.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

constexpr double kTolerance = 1e-10;

// The edges of a solved flow in component-local positions.
struct LocalEdges {
  std::vector<int> component;  // per edge: its component's index in result.components
  std::vector<int> head, tail;
  std::vector<double> flow, weight;
  // Per edge of a reduced list: its comparisons and their spread about the
  // edge's flow (empty otherwise: one comparison each, no spread).
  std::vector<double> comparisons, spread;
  std::vector<std::vector<int>> ofComponent;  // the edges of each component
};

// The potentials of every component for one set of edge multiplicities;
// NaN for an alternative that no drawn comparison reaches.
class ResampleSolver {
 public:
  ResampleSolver(const PmResult& result, const LocalEdges& edges, const IterativeOptions& options)
      : result_(result), edges_(edges), options_(options), graphs_(result.components.size()) {
    // Every component's edges once, shared by the resamples of every thread.
    for (std::size_t k = 0; k < graphs_.size(); ++k) {
      GraphEdges& g = graphs_[k];
      g.nodes = static_cast<int>(result.components[k].alternatives.size());
      for (int edge : edges.ofComponent[k]) {
        const auto e = static_cast<std::size_t>(edge);
        g.head.push_back(edges.head[e]);
        g.tail.push_back(edges.tail[e]);
        g.weight.push_back(edges.weight[e]);
      }
    }
  }

  std::vector<std::vector<double>> solve(const std::vector<std::uint32_t>& count) const {
    std::vector<std::vector<double>> potentials(result_.components.size());
    for (std::size_t k = 0; k < result_.components.size(); ++k)
      potentials[k] = solveComponent(static_cast<int>(k), count);
    return potentials;
  }

 private:
  std::vector<double> solveComponent(int k, const std::vector<std::uint32_t>& count) const {
    const PmComponent& c = result_.components[static_cast<std::size_t>(k)];
    const auto n = static_cast<Eigen::Index>(c.alternatives.size());
    const std::vector<int>& ofComponent = edges_.ofComponent[static_cast<std::size_t>(k)];
    // The draws of the component's edges, each weighing its weight times
    // its draws.
    std::vector<std::uint32_t> times(ofComponent.size());
    Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
    std::vector<char> present(static_cast<std::size_t>(n), 0);
    for (std::size_t j = 0; j < ofComponent.size(); ++j) {
      const auto e = static_cast<std::size_t>(ofComponent[j]);
      times[j] = count[e];
      if (count[e] == 0) continue;
      const double w = edges_.weight[e] * count[e];
      const int h = edges_.head[e], t = edges_.tail[e];
      b(h) += w * edges_.flow[e];
      b(t) -= w * edges_.flow[e];
      present[static_cast<std::size_t>(h)] = present[static_cast<std::size_t>(t)] = 1;
    }
    std::vector<double> x(c.potentials.begin(), c.potentials.end());
    if (n < 2) return x;
    const Eigen::VectorXd guess = Eigen::Map<const Eigen::VectorXd>(c.potentials.data(), n);
    Eigen::VectorXd solved = guess;
    if (b.norm() > 0.0) {
      GraphSolveReport report;
      solved =
          conjugateGradientsFrom(sparseGraphLaplacian(graphs_[static_cast<std::size_t>(k)], times),
                                 b, guess, options_, report);
      // A solve that did not reach the tolerance gives no values: the
      // component is left out of this resample, and counted.
      if (!report.converged) {
        ++unsolved_;
        return std::vector<double>(x.size(), std::numeric_limits<double>::quiet_NaN());
      }
    }
    double sum = 0.0;
    int reached = 0;
    for (Eigen::Index i = 0; i < n; ++i)
      if (present[static_cast<std::size_t>(i)]) sum += solved(i), ++reached;
    const double mean = reached > 0 ? sum / reached : 0.0;
    for (Eigen::Index i = 0; i < n; ++i)
      x[static_cast<std::size_t>(i)] = present[static_cast<std::size_t>(i)]
                                           ? solved(i) - mean
                                           : std::numeric_limits<double>::quiet_NaN();
    return x;
  }

  const PmResult& result_;
  const LocalEdges& edges_;
  const IterativeOptions options_;
  std::vector<GraphEdges> graphs_;

 public:
  // Component solves of every resample so far that did not converge.
  mutable std::atomic<long> unsolved_{0};
};

LocalEdges localEdges(const PmResult& result) {
  const Flow& flow = *result.flow;
  // Each alternative's component and position within it.
  std::map<std::string, std::pair<int, int>> place;
  for (std::size_t k = 0; k < result.components.size(); ++k)
    for (std::size_t i = 0; i < result.components[k].alternatives.size(); ++i)
      place[result.components[k].alternatives[i]] = {static_cast<int>(k), static_cast<int>(i)};
  std::vector<std::pair<int, int>> byNode(flow.vnames.size(), {-1, -1});
  for (std::size_t v = 0; v < flow.vnames.size(); ++v) {
    const auto it = place.find(flow.vnames[v]);
    if (it != place.end()) byNode[v] = it->second;
  }
  LocalEdges edges;
  const std::size_t count = std::min(flow.idxin_.size(), flow.df_.size());
  for (std::size_t e = 0; e < count; ++e) {
    const auto h = byNode[static_cast<std::size_t>(flow.idxin_[e])];
    const auto t = byNode[static_cast<std::size_t>(flow.idxout_[e])];
    edges.component.push_back(h.first == t.first ? h.first : -1);
    edges.head.push_back(h.second);
    edges.tail.push_back(t.second);
    edges.flow.push_back(flow.df_[e]);
    edges.weight.push_back(flow.weighted() ? flow.edgeWeight[e] : 1.0);
    if (flow.reduced()) {
      edges.comparisons.push_back(flow.edgeComparisons[e]);
      edges.spread.push_back(flow.edgeSpread[e]);
    }
  }
  edges.ofComponent.resize(result.components.size());
  for (std::size_t e = 0; e < edges.component.size(); ++e)
    if (edges.component[e] >= 0)
      edges.ofComponent[static_cast<std::size_t>(edges.component[e])].push_back(
          static_cast<int>(e));
  return edges;
}

}  // namespace

double quantile(std::vector<double> values, double q) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
               values.end());
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

namespace {

// Weights (e^phi normalised over the alternatives present) and ranks (1 for
// the highest potential; equal potentials share the better rank) of one
// component's potentials.
void weightsAndRanks(const std::vector<double>& phi, std::vector<double>& weight,
                     std::vector<double>& rank) {
  const std::size_t n = phi.size();
  weight.assign(n, std::numeric_limits<double>::quiet_NaN());
  rank.assign(n, std::numeric_limits<double>::quiet_NaN());
  double sum = 0.0;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isnan(phi[i])) sum += std::exp(phi[i]), order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return phi[a] > phi[b]; });
  // As the solve weighs them: where e^phi overflows, from the potentials less
  // the largest (the first in this order).
  double shift = 0.0;
  if ((!std::isfinite(sum) || !(sum > 0.0)) && !order.empty()) {
    shift = phi[order.front()];
    sum = 0.0;
    for (std::size_t i : order) sum += std::exp(phi[i] - shift);
  }
  for (std::size_t r = 0; r < order.size(); ++r) {
    const std::size_t i = order[r];
    weight[i] = std::exp(phi[i] - shift) / sum;
    rank[i] =
        r > 0 && phi[order[r - 1]] == phi[i] ? rank[order[r - 1]] : static_cast<double>(r + 1);
  }
}

// sigma^2 (L+)_ii for a component: the residual variance over the degrees of
// freedom (comparisons less the alternatives plus one) times the diagonal of
// the weighted Laplacian's pseudo-inverse; NaN without a degree of freedom
// or where the pseudo-inverse does not solve to its tolerance.
std::vector<double> standardErrors(const PmComponent& c, int k, const LocalEdges& edges) {
  const auto n = static_cast<Eigen::Index>(c.alternatives.size());
  Eigen::MatrixXd laplace = Eigen::MatrixXd::Zero(n, n);
  double residual = 0.0;
  long long m = 0;
  for (int edge : edges.ofComponent[static_cast<std::size_t>(k)]) {
    const auto e = static_cast<std::size_t>(edge);
    const int h = edges.head[e], t = edges.tail[e];
    const double w = edges.weight[e];
    laplace(h, h) += w;
    laplace(t, t) += w;
    laplace(h, t) -= w;
    laplace(t, h) -= w;
    const double r = edges.flow[e] - (c.potentials[static_cast<std::size_t>(h)] -
                                      c.potentials[static_cast<std::size_t>(t)]);
    residual += w * r * r;
    if (edges.comparisons.empty()) {
      ++m;
    } else {
      residual += edges.spread[e];
      m += static_cast<long long>(edges.comparisons[e]);
    }
  }
  std::vector<double> se(c.alternatives.size(), std::numeric_limits<double>::quiet_NaN());
  const long long freedom = m - (n - 1);
  if (freedom <= 0) return se;
  const double variance = residual / static_cast<double>(freedom);
  GraphSolveReport report;
  const Eigen::MatrixXd plus = laplacianPseudoInverse(laplace, report);
  // Weights so far apart that the factorisation cannot resolve the light
  // ones leave no standard errors rather than unsound ones.
  if (!report.converged) return se;
  for (Eigen::Index i = 0; i < n; ++i)
    se[static_cast<std::size_t>(i)] = std::sqrt(std::max(0.0, variance * plus(i, i)));
  return se;
}

}  // namespace

std::vector<double> potentialStandardErrors(const PmResult& result) {
  const LocalEdges edges = localEdges(result);
  std::vector<double> all;
  for (std::size_t k = 0; k < result.components.size(); ++k) {
    const PmComponent& c = result.components[k];
    std::vector<double> se(c.alternatives.size(), std::numeric_limits<double>::quiet_NaN());
    if (c.alternatives.size() <= kStandardErrorLimit)
      se = standardErrors(c, static_cast<int>(k), edges);
    all.insert(all.end(), se.begin(), se.end());
  }
  return all;
}

BootstrapResult bootstrapList(const PmResult& result, int resamples, std::uint64_t seed,
                              const Progress& progress, unsigned threads) {
  IterativeOptions solve;
  solve.tolerance = kTolerance;
  return bootstrapList(result, resamples, seed, progress, threads, solve);
}

BootstrapResult bootstrapList(const PmResult& result, int resamples, std::uint64_t seed,
                              const Progress& progress, unsigned threads,
                              const IterativeOptions& solve) {
  if (result.flow && result.flow->reduced())
    refuse(kStatusUsage,
           " --bootstrap: resamples single comparisons, which a reduced list does not hold\n");
  BootstrapResult out;
  out.resamples = resamples;
  out.seed = seed;
  const LocalEdges edges = localEdges(result);
  // A resample's iteration stops at a residual relative to its largest
  // terms: weights more than a million apart within one component leave
  // the light comparisons unresolved (potentials far off, weights of 0), so
  // such a list is refused rather than given intervals that are not sound.
  constexpr double kWeightSpread = 1e6;
  {
    std::vector<double> lightest(result.components.size(), 0.0), heaviest(lightest);
    for (std::size_t e = 0; e < edges.head.size(); ++e) {
      const int k = edges.component[e];
      if (k < 0) continue;
      const auto c = static_cast<std::size_t>(k);
      const double w = edges.weight[e];
      if (heaviest[c] == 0.0) lightest[c] = w;
      lightest[c] = std::min(lightest[c], w);
      heaviest[c] = std::max(heaviest[c], w);
    }
    for (std::size_t c = 0; c < heaviest.size(); ++c)
      if (heaviest[c] > kWeightSpread * lightest[c])
        refuse(kStatusRefused,
               "Input error! --bootstrap: the weights of component " + std::to_string(c + 1) +
                   " lie more than a million apart (the largest is " +
                   tableNumber(heaviest[c] / lightest[c]) +
                   " times the smallest); its resamples cannot be solved to the light "
                   "comparisons' accuracy\n");
  }
  const std::size_t m = edges.head.size();
  const std::size_t components = result.components.size();
  // Every alternative of a component at offset[k] + i.
  std::vector<std::size_t> offset(components + 1, 0);
  for (std::size_t k = 0; k < components; ++k)
    offset[k + 1] = offset[k] + result.components[k].alternatives.size();
  const std::size_t width = offset[components];
  // The potentials at [0, width), the weights at [width, 2 width), the
  // ranks at [2 width, 3 width): only their tails are kept.
  TailQuantiles tails(3 * width, resamples);
  // A lock per stretch of the series, so that threads adding their
  // resamples rarely wait for each other: each starts at its own stretch.
  constexpr std::size_t kStretches = 64;
  const std::size_t stretch = (3 * width + kStretches - 1) / kStretches;
  std::vector<std::mutex> locks(kStretches);
  const ResampleSolver solver(result, edges, solve);
  // Resample s draws from its own generator, seeded from the seed and s, so
  // the bytes do not depend on how the resamples are shared out.
  auto resample = [&](int s, std::vector<std::uint32_t>& count, std::vector<double>& w,
                      std::vector<double>& r, std::vector<double>& row) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(s)};
    std::mt19937_64 rng(sequence);
    std::fill(count.begin(), count.end(), 0u);
    for (std::size_t i = 0; i < m; ++i) ++count[static_cast<std::size_t>(rng() % m)];
    const std::vector<std::vector<double>> potentials = solver.solve(count);
    for (std::size_t k = 0; k < components; ++k) {
      weightsAndRanks(potentials[k], w, r);
      for (std::size_t i = 0; i < potentials[k].size(); ++i) {
        row[offset[k] + i] = potentials[k][i];
        row[width + offset[k] + i] = w[i];
        row[2 * width + offset[k] + i] = r[i];
      }
    }
    for (std::size_t j = 0; j < kStretches; ++j) {
      const std::size_t part = (static_cast<std::size_t>(s) + j) % kStretches;
      const std::lock_guard<std::mutex> lock(locks[part]);
      for (std::size_t x = part * stretch; x < std::min(row.size(), (part + 1) * stretch); ++x)
        tails.add(x, row[x]);
    }
  };
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  // The calling thread reports the progress between its resamples.
  auto work = [&](bool report) {
    std::vector<std::uint32_t> count(m);
    std::vector<double> w, r, row(3 * width);
    for (int s = next++; s < resamples; s = next++) {
      if (report)
        progress.report("bootstrap resamples", static_cast<std::uint64_t>(done.load()),
                        static_cast<std::uint64_t>(resamples));
      resample(s, count, w, r, row);
      ++done;
    }
  };
  onThreads(threads, work);
  progress.finished();

  for (std::size_t k = 0; k < components; ++k) {
    const PmComponent& c = result.components[k];
    std::vector<double> se(c.alternatives.size(), std::numeric_limits<double>::quiet_NaN());
    if (c.alternatives.size() <= kStandardErrorLimit)
      se = standardErrors(c, static_cast<int>(k), edges);
    for (std::size_t i = 0; i < c.alternatives.size(); ++i) {
      BootstrapInterval a;
      a.name = c.alternatives[i];
      a.component = c.number;
      const std::size_t x = offset[k] + i;
      a.potential = {tails.quantile(x, 0.025), tails.quantile(x, 0.975)};
      a.weight = {tails.quantile(width + x, 0.025), tails.quantile(width + x, 0.975)};
      a.rank = {tails.quantile(2 * width + x, 0.025), tails.quantile(2 * width + x, 0.975)};
      a.standardError = se[i];
      out.alternatives.push_back(std::move(a));
    }
  }
  out.unsolved = solver.unsolved_.load();
  return out;
}

}  // namespace pairwise
