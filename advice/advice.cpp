// Advice on a matrix: the judgements that deviate most from the weights (the
// "most inconsistent judgements" of the AHP tools), the value the weights
// imply for each, the nearest value of Saaty's scale, and the consistency
// measure with that one judgement replaced.
//
// The deviation of M(i,j) from the weights is e = M(i,j) w_j / w_i (Saaty's
// epsilon); a judgement that agrees with the weights has e = 1, and one that
// overstates or understates them by a factor f has max(e, 1/e) = f. Under PM
// e is the exponential of the edge's residual, its flow minus the fitted
// difference of potentials.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "advice/advice.h"
#include "format/format.h"
#include "methods/methods.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

// The largest order whose advice looks for a sequence of changes (the
// limits' tables end there).
constexpr int kMostSteppedAlternatives = 15;

// One judgement in the running for the advice: its deviation and its place
// in matrix order (ties keep that order).
struct Candidate {
  double deviation;
  std::size_t order;
  int row;
  int column;
  std::size_t edge;  // PM: the edge; unused otherwise
  double key = 0;    // the deviation on the ranking grid
};

// Deviations are ranked on a grid of 1e-12 in their logarithm: deviations
// that are equal in exact arithmetic (every judgement of a 3 x 3 matrix
// deviates alike) and a few ulps apart as computed rank as ties, in matrix
// order.
double rankKey(double deviation) { return std::round(std::log(deviation) * 1e12); }

// The k candidates of largest deviation seen so far, in a heap whose top is
// the one that would go first: a judgement costs log k, whatever the order
// of the matrix.
class Largest {
 public:
  explicit Largest(int k) : k_(static_cast<std::size_t>(std::max(k, 0))) {}
  void offer(Candidate c) {
    if (k_ == 0) return;
    c.key = rankKey(c.deviation);
    if (heap_.size() < k_) {
      heap_.push_back(c);
      std::push_heap(heap_.begin(), heap_.end(), before);
    } else if (before(c, heap_.front())) {
      std::pop_heap(heap_.begin(), heap_.end(), before);
      heap_.back() = c;
      std::push_heap(heap_.begin(), heap_.end(), before);
    }
  }
  // Largest first, ties in order.
  std::vector<Candidate> take() {
    std::sort(heap_.begin(), heap_.end(), before);
    return std::move(heap_);
  }

 private:
  static bool before(const Candidate& a, const Candidate& b) {
    if (a.key != b.key) return a.key > b.key;
    return a.order < b.order;
  }
  std::size_t k_;
  std::vector<Candidate> heap_;
};

bool isJudgement(double x) { return std::isfinite(x) && x > 0; }

// The judgements of a matrix under EVM and GMM: one per pair whose two
// entries are positive numbers, written as its entry of at least 1 (of a
// tie, the one above the diagonal); deviation from the weights w.
std::vector<Candidate> pairCandidates(const Rmatrix& matrix, const std::vector<double>& w, int k) {
  Largest all(k);
  const int n = matrix.nrows;
  if (static_cast<int>(w.size()) != n) return all.take();
  std::size_t order = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j, ++order) {
      const double above = matrix.data[i][j], below = matrix.data[j][i];
      if (!isJudgement(above) || !isJudgement(below)) continue;
      const bool upper = writtenAbove(above, below);
      const int r = upper ? i : j, c = upper ? j : i;
      const double e = matrix.data[r][c] * w[c] / w[r];
      if (!(e > 0) || !std::isfinite(e)) continue;
      all.offer({std::max(e, 1 / e), order, r, c, 0});
    }
  }
  return all.take();
}

// The consistency ratio of a Perron root as the eigenvector method reports
// it (rounded to three decimals), or the root itself where no random index
// is known.
double evmMeasureOf(double lambda, int n, bool ratio) {
  if (!ratio) return lambda;
  const double md = static_cast<double>(n);
  const double ri = randomIndexTable().at(n);
  double cr = std::round(((lambda - md) / (md - 1)) / ri * 1000) / 1000;
  if (cr == 0) cr = 0;
  return cr;
}

// The Perron root of a positive matrix: by power iteration, or from the
// decomposition where the iteration does not settle.
double perronRoot(const Eigen::MatrixXd& a) {
  Eigen::VectorXd vector;
  double lambda = 0;
  if (perronByPowerIteration(a, vector, lambda)) return lambda;
  perronByDecomposition(a, vector, lambda);
  return lambda;
}

// Crawford's squared deviance of the matrix with M(r,c) = v and M(c,r) = 1/v,
// from the log-weights u of the matrix as given: the geometric means of rows
// r and c move by the change of their logarithm over n.
double s2With(const Rmatrix& matrix, const std::vector<double>& u, int r, int c, double v) {
  const int n = matrix.nrows;
  std::vector<double> lw = u;
  const double nd = static_cast<double>(n);
  lw[r] += (std::log(v) - std::log(matrix.data[r][c])) / nd;
  lw[c] += (-std::log(v) - std::log(matrix.data[c][r])) / nd;
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      double entry = matrix.data[i][j];
      if (i == r && j == c) entry = v;
      if (i == c && j == r) entry = 1 / v;
      const double e = std::log(entry) - lw[i] + lw[j];
      total += e * e;
    }
  }
  return total / static_cast<double>((n - 2) * (n - 1) / 2);
}

// x = L+ b on the vertices of one component, L its Laplacian over the given
// edges (parallel edges counted), b summing to zero: conjugate gradients
// preconditioned by the degrees, to a relative residual of 1e-14 or the
// rounding floor. A complete component (L = m I - J on the vectors summing
// to zero) takes one step. A solve that does not converge is refused.
std::vector<double> laplacianSolve(std::size_t nodes, const std::vector<int>& head,
                                   const std::vector<int>& tail, const std::vector<double>& b) {
  std::vector<double> degree(nodes, 0.0), x;
  for (std::size_t e = 0; e < head.size(); ++e) {
    degree[static_cast<std::size_t>(head[e])] += 1;
    degree[static_cast<std::size_t>(tail[e])] += 1;
  }
  const auto apply = [&](const std::vector<double>& in, std::vector<double>& out) {
    for (std::size_t i = 0; i < nodes; ++i) out[i] = degree[i] * in[i];
    for (std::size_t e = 0; e < head.size(); ++e) {
      const auto h = static_cast<std::size_t>(head[e]), t = static_cast<std::size_t>(tail[e]);
      out[h] -= in[t];
      out[t] -= in[h];
    }
  };
  const auto precondition = [&](const std::vector<double>& r, std::vector<double>& z) {
    for (std::size_t i = 0; i < nodes; ++i) z[i] = degree[i] > 0 ? r[i] / degree[i] : 0;
  };
  // |L|_inf is twice the largest degree.
  const double norm = 2 * (degree.empty() ? 0.0 : *std::max_element(degree.begin(), degree.end()));
  const GraphSolveReport report =
      matrixFreeCg(apply, precondition, b, 1e-14, static_cast<long long>(10 * nodes + 10), norm, x);
  if (!report.converged)
    refuseUnsolved("The advice's effective resistance on a component of " + std::to_string(nodes) +
                       " alternatives",
                   report);
  return x;
}

// The inconsistency angle as the solver states it: the angle between the
// flow vector F and its fitted part AX, from |F|^2 and |AX|^2 (F.AX = |AX|^2,
// AX being F's projection), in degrees rounded to two decimals.
double angleOf(double flowSquared, double fittedSquared) {
  if (!(fittedSquared > 0) || !(flowSquared > 0)) return kUnknown;
  return inconsistencyAngle(std::sqrt(fittedSquared) / std::sqrt(flowSquared));
}

}  // namespace

void writeAdviceMeasure(std::ostream& out, Measure measure, double value) {
  out << value;
  if (measure == Measure::Angle && !std::isnan(value)) out << "\xC2\xB0";
}

std::string saatyText(double x) {
  std::ostringstream os;
  if (x < 1)
    os << "1/" << std::round(1 / x);
  else
    os << x;
  return os.str();
}

SolvedEdges solvedEdgesOf(const PmResult& result) {
  SolvedEdges v;
  const Flow& flow = *result.flow;
  const std::size_t edges = flow.structure().edgeCount();
  v.head.assign(flow.idxin_.begin(), flow.idxin_.begin() + static_cast<std::ptrdiff_t>(edges));
  v.tail.assign(flow.idxout_.begin(), flow.idxout_.begin() + static_cast<std::ptrdiff_t>(edges));
  v.flow.assign(flow.df_.begin(), flow.df_.begin() + static_cast<std::ptrdiff_t>(edges));
  v.potential.assign(result.alternatives.size(), kUnknown);
  for (const auto& [vertex, phi] : flow.potential)
    if (vertex >= 0 && static_cast<std::size_t>(vertex) < v.potential.size())
      v.potential[static_cast<std::size_t>(vertex)] = phi;
  v.component = result.componentOf;
  return v;
}

double nearestSaatyValue(double x) {
  if (!(x > 0)) return kUnknown;
  if (x >= 1) return std::min(9.0, std::max(1.0, std::round(x)));
  return 1 / std::min(9.0, std::max(1.0, std::round(1 / x)));
}

MatrixAdvice adviseEvm(const Rmatrix& matrix, const EvmResult& result, int k) {
  MatrixAdvice advice;
  advice.table = result.table;
  advice.alternatives = result.alternatives;
  const bool ratio = !std::isnan(result.consistencyRatio);
  advice.measure = ratio ? Measure::CR : Measure::LambdaMax;
  const std::vector<Candidate> chosen = pairCandidates(matrix, result.weights, k);
  if (chosen.empty()) return advice;
  const int n = matrix.nrows;
  Eigen::MatrixXd a(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = matrix.data[i][j];
  const double before = ratio ? result.consistencyRatio : result.lambdaMax;
  for (const Candidate& c : chosen) {
    JudgementAdvice j;
    j.row = c.row;
    j.column = c.column;
    j.given = matrix.data[c.row][c.column];
    j.consistent = result.weights[c.row] / result.weights[c.column];
    j.saaty = nearestSaatyValue(j.consistent);
    j.deviation = c.deviation;
    j.before = before;
    // Only the K chosen entries are solved again, each on its own copy.
    const double keepRC = a(c.row, c.column), keepCR = a(c.column, c.row);
    a(c.row, c.column) = j.consistent;
    a(c.column, c.row) = 1 / j.consistent;
    j.after = evmMeasureOf(perronRoot(a), n, ratio);
    a(c.row, c.column) = keepRC;
    a(c.column, c.row) = keepCR;
    advice.judgements.push_back(j);
  }
  if (n <= kMostSteppedAlternatives) addAdviceSteps(matrix, MethodResult(result), advice);
  return advice;
}

MatrixAdvice adviseGmm(const Rmatrix& matrix, const GmmResult& result, int k) {
  MatrixAdvice advice;
  advice.table = result.table;
  advice.alternatives = result.alternatives;
  advice.measure = Measure::S2;
  const std::vector<Candidate> chosen = pairCandidates(matrix, result.weights, k);
  std::vector<double> u(result.weights.size());
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = std::log(result.weights[i]);
  for (const Candidate& c : chosen) {
    JudgementAdvice j;
    j.row = c.row;
    j.column = c.column;
    j.given = matrix.data[c.row][c.column];
    j.consistent = result.weights[c.row] / result.weights[c.column];
    j.saaty = nearestSaatyValue(j.consistent);
    j.deviation = c.deviation;
    j.before = result.s2;
    if (!std::isnan(result.s2)) j.after = s2With(matrix, u, c.row, c.column, j.consistent);
    advice.judgements.push_back(j);
  }
  if (matrix.nrows <= kMostSteppedAlternatives)
    addAdviceSteps(matrix, MethodResult(result), advice);
  return advice;
}

MatrixAdvice advisePm(const Rmatrix& matrix, const PmResult& result, int k) {
  MatrixAdvice advice;
  advice.table = result.table;
  advice.alternatives = result.alternatives;
  advice.measure = Measure::Angle;
  const SolvedEdges v = solvedEdgesOf(result);
  Largest all(k);
  for (std::size_t e = 0; e < v.flow.size(); ++e) {
    const int h = v.head[e], t = v.tail[e];
    const double fitted =
        v.potential[static_cast<std::size_t>(h)] - v.potential[static_cast<std::size_t>(t)];
    const double residual = v.flow[e] - fitted;
    if (!std::isfinite(residual)) continue;
    // Matrix order: by the pair's place above the diagonal, as under EVM
    // and GMM.
    const auto n = static_cast<std::size_t>(v.potential.size());
    const auto low = static_cast<std::size_t>(std::min(h, t));
    const auto high = static_cast<std::size_t>(std::max(h, t));
    all.offer({std::exp(std::fabs(residual)), (low * n + high) * 2 + (h > t ? 1 : 0), h, t, e});
  }
  const std::vector<Candidate> chosen = all.take();

  // Per component touched: |F|^2 and |AX|^2 over its edges.
  std::map<int, std::pair<double, double>> squares;
  for (const Candidate& c : chosen) squares[v.component[static_cast<std::size_t>(c.row)]];
  for (std::size_t e = 0; e < v.flow.size(); ++e) {
    const auto found = squares.find(v.component[static_cast<std::size_t>(v.head[e])]);
    if (found == squares.end()) continue;
    const double fitted = v.potential[static_cast<std::size_t>(v.head[e])] -
                          v.potential[static_cast<std::size_t>(v.tail[e])];
    found->second.first += v.flow[e] * v.flow[e];
    found->second.second += fitted * fitted;
  }
  // Each component touched, its vertices numbered from 0 and its edges.
  struct ComponentGraph {
    std::size_t nodes = 0;
    std::vector<int> local, heads, tails;
  };
  std::map<int, ComponentGraph> graphs;
  for (const Candidate& c : chosen) {
    const int comp = v.component[static_cast<std::size_t>(c.row)];
    JudgementAdvice j;
    j.row = c.row;
    j.column = c.column;
    j.given = matrix.data[c.row][c.column];
    const double fitted = v.potential[static_cast<std::size_t>(c.row)] -
                          v.potential[static_cast<std::size_t>(c.column)];
    j.consistent = std::exp(fitted);
    j.saaty = nearestSaatyValue(j.consistent);
    j.deviation = c.deviation;
    for (const PmComponent& pc : result.components)
      if (pc.number == comp) j.before = pc.inconsistencyDeg;
    // The edge's flow f replaced by its fitted difference: F moves by
    // d = fitted - f along the edge, AX by d times the edge's column of
    // A L+ A', whose entry on the edge is its effective resistance.
    ComponentGraph& g = graphs[comp];
    if (g.local.empty()) {
      g.local.assign(v.component.size(), -1);
      for (std::size_t x = 0; x < v.component.size(); ++x)
        if (v.component[x] == comp) g.local[x] = static_cast<int>(g.nodes++);
      for (std::size_t e = 0; e < v.flow.size(); ++e) {
        if (g.local[static_cast<std::size_t>(v.head[e])] < 0) continue;
        g.heads.push_back(g.local[static_cast<std::size_t>(v.head[e])]);
        g.tails.push_back(g.local[static_cast<std::size_t>(v.tail[e])]);
      }
    }
    const std::size_t nodes = g.nodes;
    const std::vector<int>& local = g.local;
    const std::vector<int>& heads = g.heads;
    const std::vector<int>& tails = g.tails;
    std::vector<double> b(nodes, 0.0);
    const auto lh = static_cast<std::size_t>(local[static_cast<std::size_t>(c.row)]);
    const auto lt = static_cast<std::size_t>(local[static_cast<std::size_t>(c.column)]);
    b[lh] = 1;
    b[lt] = -1;
    const std::vector<double> x = laplacianSolve(nodes, heads, tails, b);
    const double resistance = x[lh] - x[lt];
    const double d = fitted - v.flow[c.edge];
    const auto [flowSquared, fittedSquared] = squares[comp];
    j.after = angleOf(flowSquared + 2 * d * v.flow[c.edge] + d * d,
                      fittedSquared + 2 * d * fitted + d * d * resistance);
    advice.judgements.push_back(j);
  }
  if (matrix.nrows <= kMostSteppedAlternatives)
    addAdviceSteps(matrix, MethodResult(result), advice);
  return advice;
}

void printAdvice(std::ostream& out, const MatrixAdvice& advice) {
  const std::size_t count = advice.judgements.size();
  if (count == 0) {
    out << "  Advice: no judgement to revisit\n\n";
    return;
  }
  std::ostringstream title;
  title << "Advice: ";
  if (count == 1)
    title << "the judgement";
  else
    title << "the " << count << " judgements";
  title << " furthest from the weights";
  out << "  " << title.str() << "\n  " << std::string(title.str().size(), '-') << "\n";
  std::size_t width = std::string("judgement").size();
  for (const JudgementAdvice& j : advice.judgements)
    width = std::max(
        width, textColumns(advice.alternatives[j.row] + " : " + advice.alternatives[j.column]));
  const std::string label =
      advice.measure == Measure::LambdaMax ? "lambda" : measureName(advice.measure);
  out << "  " << padded("judgement", width, true) << padded("given", 12) << padded("consistent", 12)
      << padded("Saaty", 8) << padded("deviation", 12) << padded(label + " after", 14) << "\n";
  bool sameBefore = true;
  const double first = advice.judgements.front().before;
  for (const JudgementAdvice& j : advice.judgements) {
    sameBefore = sameBefore && (j.before == first || (std::isnan(j.before) && std::isnan(first)));
    std::ostringstream given, consistent, deviation, after;
    given << j.given;
    consistent << j.consistent;
    deviation << j.deviation;
    writeAdviceMeasure(after, advice.measure, j.after);
    out << "  "
        << padded(advice.alternatives[j.row] + " : " + advice.alternatives[j.column], width, true)
        << padded(given.str(), 12) << padded(consistent.str(), 12) << padded(saatyText(j.saaty), 8)
        << padded(deviation.str(), 12) << padded(after.str(), 14) << "\n";
  }
  out << "  (after: with that judgement alone replaced by its consistent value";
  if (sameBefore && !std::isnan(first)) {
    out << "; " << label << " = ";
    writeAdviceMeasure(out, advice.measure, first);
    out << " now";
  }
  out << ")\n";
  if (advice.stepsNeeded) printAdviceSteps(out, advice, label);
  out << "\n";
}

}  // namespace pairwise
