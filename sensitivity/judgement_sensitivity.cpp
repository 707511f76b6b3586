// Thresholds of the judgements of one matrix: by what factor each may be
// multiplied or divided before another alternative is first, in closed form
// under GMM and PM, and the text section that lists them.
//
// Under GMM the logarithm of a weight is the mean of its row's logarithms, so
// multiplying M(r,c) by t (and dividing M(c,r) by t) adds ln t / n to ln w_r,
// takes it from ln w_c and leaves every other weight's logarithm where it is
// (up to the normalisation, which no order sees). Under PM the potentials
// solve L phi = A'F; the edge's flow grows by ln t, and the potentials by
// ln t times L+ (e_head - e_tail). Either way every log-weight is linear in
// tau = ln t, and the first tau at which another alternative reaches the
// first one is a quotient.
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>

#include "format/format.h"
#include "methods/methods.h"
#include "sensitivity/sensitivity.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The first alternative to reach the first one as tau grows from 0.
struct Overtake {
  double tau = kInfinity;
  int rival = -1;
  double rate = 0.0;
};

// Candidate v, gap = u_first - u_v >= 0 behind the first one and closing at
// `rate` per unit of tau, reaches it at gap / rate. The earliest wins; of
// those at the same tau the fastest (it is ahead just beyond), then the
// lowest index.
void consider(Overtake& best, double gap, double rate, int v) {
  if (!(rate > 0)) return;
  const double tau = std::max(gap, 0.0) / rate;
  if (!(tau <= best.tau)) return;
  if (tau == best.tau && (rate < best.rate || (rate == best.rate && v > best.rival))) return;
  best = {tau, v, rate};
}

// The factor of an overtaking, NaN beyond kMaxJudgementFactor.
void setThreshold(const Overtake& o, double& factor, int& rival) {
  if (o.rival < 0 || !(o.tau <= std::log(kMaxJudgementFactor))) {
    factor = kUnknown;
    rival = -1;
    return;
  }
  factor = std::exp(o.tau);
  rival = o.rival;
}

bool isJudgement(double x) { return std::isfinite(x) && x > 0; }

// The first alternative by u over the given indices (ties: lowest index), and
// the best four in that order.
std::vector<int> bestFour(const std::vector<double>& u, const std::vector<int>& among) {
  std::vector<int> order = among;
  const auto ahead = [&](int a, int b) { return u[a] > u[b] || (u[a] == u[b] && a < b); };
  const std::size_t keep = std::min<std::size_t>(4, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end(),
                    ahead);
  order.resize(keep);
  return order;
}

// Thresholds of a judgement that moves only u_r (by rate) and u_c (by
// -rate) per unit of tau, the other alternatives staying put: the
// candidates are r, c and the best alternatives that do not move.
void sparseThresholds(JudgementThreshold& j, const std::vector<double>& u,
                      const std::vector<int>& best, double rate) {
  const int x = j.first;
  for (int direction : {1, -1}) {
    const auto rateOf = [&](int v) {
      return v == j.row ? direction * rate : v == j.column ? -direction * rate : 0.0;
    };
    Overtake o;
    std::vector<int> candidates{j.row, j.column};
    candidates.insert(candidates.end(), best.begin(), best.end());
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      const int v = candidates[k];
      if (v == x || std::find(candidates.begin(), candidates.begin() + static_cast<long>(k), v) !=
                        candidates.begin() + static_cast<long>(k))
        continue;
      consider(o, u[x] - u[v], rateOf(v) - rateOf(x), v);
    }
    if (direction > 0)
      setThreshold(o, j.up, j.upFirst);
    else
      setThreshold(o, j.down, j.downFirst);
  }
}

}  // namespace

SolvedComponent solvedComponentOf(const SolvedEdges& v, int component) {
  SolvedComponent c;
  const std::size_t vertices = v.potential.size();
  c.local.assign(vertices, -1);
  for (std::size_t x = 0; x < vertices; ++x)
    if (v.component[x] == component) {
      c.local[x] = static_cast<int>(c.nodes.size());
      c.nodes.push_back(static_cast<int>(x));
    }
  if (c.nodes.size() < 2) return c;
  const auto m = static_cast<Eigen::Index>(c.nodes.size());
  Eigen::MatrixXd laplacian = Eigen::MatrixXd::Zero(m, m);
  for (std::size_t e = 0; e < v.flow.size(); ++e) {
    const int h = c.local[static_cast<std::size_t>(v.head[e])];
    const int t = c.local[static_cast<std::size_t>(v.tail[e])];
    if (h < 0) continue;
    c.edges.push_back(e);
    laplacian(h, h) += 1;
    laplacian(t, t) += 1;
    laplacian(h, t) -= 1;
    laplacian(t, h) -= 1;
  }
  // A complete component with one edge per pair has L+ = (I - J/m) / m, so
  // an edge moves its head by ln t / m, its tail by -ln t / m and nothing
  // else, as GMM does.
  c.simple = c.edges.size() * 2 == c.nodes.size() * (c.nodes.size() - 1);
  for (Eigen::Index a = 0; a < m && c.simple; ++a)
    for (Eigen::Index b = a + 1; b < m && c.simple; ++b) c.simple = laplacian(a, b) == -1;
  if (!c.simple) {
    GraphSolveReport report;
    c.plus = laplacianPseudoInverse(laplacian, report);
    if (!report.converged)
      refuseUnsolved("The thresholds' pseudo-inverse of component " + std::to_string(component),
                     report);
  }
  return c;
}

void sortBySensitivity(MatrixSensitivity& s) {
  // Factors are ranked on a grid of 1e-12 in ln t, so that factors equal in
  // exact arithmetic rank as ties, in matrix order.
  const auto key = [](const JudgementThreshold& j) {
    return std::round(std::log(j.smallest()) * 1e12);
  };
  std::stable_sort(
      s.judgements.begin(), s.judgements.end(),
      [&](const JudgementThreshold& a, const JudgementThreshold& b) { return key(a) < key(b); });
}

namespace {

std::string factorText(double factor) {
  if (std::isnan(factor)) return "never";
  std::ostringstream os;
  os << factor;
  return os.str();
}

}  // namespace

double JudgementThreshold::smallest() const {
  const double a = std::isnan(up) ? kInfinity : up;
  const double b = std::isnan(down) ? kInfinity : down;
  return std::min(a, b);
}

MatrixSensitivity gmmSensitivity(const Rmatrix& matrix, const GmmResult& result,
                                 const Progress& progress) {
  MatrixSensitivity s;
  s.table = result.table;
  s.alternatives = result.alternatives;
  const int n = matrix.nrows;
  if (static_cast<int>(result.weights.size()) != n || n < 2) return s;
  std::vector<double> u(static_cast<std::size_t>(n));
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    u[i] = std::log(result.weights[i]);
    all[i] = i;
  }
  const std::vector<int> best = bestFour(u, all);
  for (int i = 0; i < n; ++i) {
    progress.report("judgements weighed", static_cast<std::uint64_t>(i),
                    static_cast<std::uint64_t>(n));
    for (int j = i + 1; j < n; ++j) {
      if (!isJudgement(matrix.data[i][j]) || !isJudgement(matrix.data[j][i])) continue;
      const bool upper = writtenAbove(matrix.data[i][j], matrix.data[j][i]);
      JudgementThreshold t;
      t.row = upper ? i : j;
      t.column = upper ? j : i;
      t.given = matrix.data[t.row][t.column];
      t.first = best.front();
      sparseThresholds(t, u, best, 1.0 / n);
      s.judgements.push_back(t);
    }
  }
  progress.finished();
  sortBySensitivity(s);
  return s;
}

MatrixSensitivity pmSensitivity(const Rmatrix& matrix, const PmResult& result,
                                const Progress& progress) {
  MatrixSensitivity s;
  s.table = result.table;
  s.alternatives = result.alternatives;
  const SolvedEdges v = solvedEdgesOf(result);
  std::size_t done = 0;
  for (const PmComponent& component : result.components) {
    const int comp = component.number;
    const SolvedComponent sc = solvedComponentOf(v, comp);
    const std::vector<int>& nodes = sc.nodes;
    const std::vector<int>& local = sc.local;
    const std::vector<std::size_t>& edges = sc.edges;
    if (nodes.size() < 2) continue;
    const std::vector<int> best = bestFour(v.potential, nodes);
    const auto m = static_cast<Eigen::Index>(nodes.size());
    const bool simple = sc.simple;
    const Eigen::MatrixXd& pseudoInverse = sc.plus;
    for (std::size_t e : edges) {
      progress.report("judgements weighed", done++, v.flow.size());
      JudgementThreshold t;
      t.row = v.head[e];
      t.column = v.tail[e];
      t.given = matrix.data[t.row][t.column];
      t.first = best.front();
      if (simple) {
        sparseThresholds(t, v.potential, best, 1.0 / static_cast<double>(m));
      } else {
        const Eigen::Index h = local[static_cast<std::size_t>(t.row)];
        const Eigen::Index tl = local[static_cast<std::size_t>(t.column)];
        const int x = t.first;
        const Eigen::Index lx = local[static_cast<std::size_t>(x)];
        for (int direction : {1, -1}) {
          Overtake o;
          const double zx = pseudoInverse(lx, h) - pseudoInverse(lx, tl);
          for (int node : nodes) {
            if (node == x) continue;
            const Eigen::Index ln = local[static_cast<std::size_t>(node)];
            const double z = pseudoInverse(ln, h) - pseudoInverse(ln, tl);
            consider(o, v.potential[x] - v.potential[node], direction * (z - zx), node);
          }
          if (direction > 0)
            setThreshold(o, t.up, t.upFirst);
          else
            setThreshold(o, t.down, t.downFirst);
        }
      }
      s.judgements.push_back(t);
    }
  }
  progress.finished();
  // Matrix order first: by the pair's place above the diagonal.
  std::stable_sort(s.judgements.begin(), s.judgements.end(),
                   [](const JudgementThreshold& a, const JudgementThreshold& b) {
                     const auto place = [](const JudgementThreshold& j) {
                       return std::make_pair(std::min(j.row, j.column), std::max(j.row, j.column));
                     };
                     return place(a) < place(b);
                   });
  sortBySensitivity(s);
  return s;
}

void printJudgementSensitivity(std::ostream& out, const MatrixSensitivity& s) {
  if (s.judgements.empty()) {
    out << "  Sensitivity: no judgement\n\n";
    return;
  }
  bool oneFirst = true;
  for (const JudgementThreshold& j : s.judgements)
    oneFirst = oneFirst && j.first == s.judgements.front().first;
  const std::string title = oneFirst ? "Sensitivity of the first place (" +
                                           s.alternatives[s.judgements.front().first] + ")"
                                     : "Sensitivity of the first place of each component";
  out << "  " << title << "\n  " << std::string(textColumns(title), '-') << "\n";
  std::size_t width = std::string("judgement").size();
  std::size_t names = std::string("then first").size();
  std::size_t firsts = std::string("first").size();
  for (const JudgementThreshold& j : s.judgements) {
    width = std::max(width, textColumns(s.alternatives[j.row] + " : " + s.alternatives[j.column]));
    for (int v : {j.upFirst, j.downFirst, j.first})
      if (v >= 0) names = std::max(names, textColumns(s.alternatives[v]));
    firsts = std::max(firsts, textColumns(s.alternatives[j.first]));
  }
  out << "  " << padded("judgement", width, true);
  if (!oneFirst) out << "  " << padded("first", firsts, true);
  out << padded("given", 12) << padded("x t", 14) << "   " << padded("then first", names, true)
      << padded("/ t", 14) << "   " << padded("then first", names, true) << "\n";
  for (const JudgementThreshold& j : s.judgements) {
    std::ostringstream given;
    given << j.given;
    std::string line =
        "  " + padded(s.alternatives[j.row] + " : " + s.alternatives[j.column], width, true);
    if (!oneFirst) line += "  " + padded(s.alternatives[j.first], firsts, true);
    line += padded(given.str(), 12) + padded(factorText(j.up), 14) + "   " +
            padded(j.upFirst >= 0 ? s.alternatives[j.upFirst] : "", names, true) +
            padded(factorText(j.down), 14) + "   " +
            padded(j.downFirst >= 0 ? s.alternatives[j.downFirst] : "", names, true);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
  out << "  (x t: the judgement multiplied by t, / t: divided by t, its reciprocal\n"
      << "  entry divided or multiplied alike; never: not within a factor of "
      << kMaxJudgementFactor << ")\n\n";
}

}  // namespace pairwise
