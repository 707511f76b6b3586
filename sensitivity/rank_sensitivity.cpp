// Sensitivity beyond the first place (--sensitivity all): for every two
// adjacent ranks, the single change that ties them soonest, and its text
// section.
//
// Of a matrix: under GMM a judgement M(r,c) multiplied by t = e^tau adds
// tau / n to ln w_r and takes it from ln w_c; under PM the potentials move by
// tau L+ (e_head - e_tail) (tau / m and -tau / m on a complete component
// with one edge per pair). The gap ln w_a - ln w_b of the two ranks is linear
// in tau, so the factor that closes it is exp(gap / rate), exact. The
// judgement of the smallest factor wins (either way), of equal factors (on a
// grid of 1e-12 in tau) the one first in matrix order. Only the order of the
// two is followed: a third alternative may pass either of them first.
//
// Under EVM the ties are searched (sensitivity/evm_rank_sensitivity.cpp).
//
// Of a hierarchy: the crossovers of every criterion (exact, see
// sensitivity/hierarchy_sensitivity.cpp) that involve the two leaves, the one
// nearest to its criterion's weight winning (ties: the criterion first in
// report order).
#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "format/format.h"
#include "format/number_text.h"
#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "sensitivity/sensitivity.h"
#include "util/util.h"

namespace pairwise {

namespace {

bool isJudgement(double x) { return std::isfinite(x) && x > 0; }

// The best judgement so far for one pair of ranks.
struct Nearest {
  double tau = std::log(kMaxJudgementFactor);  // beyond it: never
  bool found = false;
  int row = -1, column = -1;
  bool up = true;
  std::pair<int, int> place{0, 0};

  // Judgement M(row, column) closing the gap at `rate` per unit of tau when
  // multiplied (and at -rate when divided).
  void consider(int row, int column, double gap, double rate) {
    if (!(rate != 0)) return;
    const double tau = std::max(gap, 0.0) / std::fabs(rate);
    const std::pair<int, int> at{std::min(row, column), std::max(row, column)};
    if (found) {
      const double key = std::round(tau * 1e12), bestKey = std::round(this->tau * 1e12);
      if (key > bestKey || (key == bestKey && !(at < place))) return;
    } else if (!(tau <= this->tau)) {
      return;
    }
    this->tau = tau;
    found = true;
    this->row = row;
    this->column = column;
    up = rate > 0;
    place = at;
  }

  void into(RankThreshold& t, const Rmatrix& matrix) const {
    if (!found) return;
    t.row = row;
    t.column = column;
    t.given = matrix.data[row][column];
    t.up = up;
    t.factor = std::exp(tau);
  }
};

// The judgement written for the pair {i, j}, if both entries are given.
bool judgementOf(const Rmatrix& matrix, int i, int j, int& row, int& column) {
  const int a = std::min(i, j), b = std::max(i, j);
  if (!isJudgement(matrix.data[a][b]) || !isJudgement(matrix.data[b][a])) return false;
  const bool upper = writtenAbove(matrix.data[a][b], matrix.data[b][a]);
  row = upper ? a : b;
  column = upper ? b : a;
  return true;
}

// The places of the given vertices by u, highest first, ties by index.
std::vector<int> ranked(const std::vector<double>& u, std::vector<int> among) {
  std::stable_sort(among.begin(), among.end(), [&](int a, int b) { return u[a] > u[b]; });
  return among;
}

// The pairs of adjacent ranks of `order` where only the judgements touching
// the two move them, each endpoint by `rate` per unit of tau (GMM; PM on a
// complete simple component): O(n) judgements a pair.
void sparseRanks(const Rmatrix& matrix, const std::vector<double>& u, const std::vector<int>& order,
                 double rate, int component, std::vector<RankThreshold>& out) {
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    const int a = order[k], b = order[k + 1];
    Nearest best;
    const double gap = u[a] - u[b];
    for (int v : order)
      for (int end : {a, b}) {
        if (v == end || (end == b && v == a)) continue;
        int row = 0, column = 0;
        if (!judgementOf(matrix, end, v, row, column)) continue;
        // Multiplying M(row, column) raises u_row, lowers u_column.
        const auto move = [&](int x) { return x == row ? rate : x == column ? -rate : 0.0; };
        best.consider(row, column, gap, move(b) - move(a));
      }
    RankThreshold t;
    t.rank = static_cast<int>(k) + 1;
    t.ahead = a;
    t.behind = b;
    t.component = component;
    best.into(t, matrix);
    out.push_back(t);
  }
}

void gmmRanks(const Rmatrix& matrix, const GmmResult& r, MatrixSensitivity& s) {
  const int n = matrix.nrows;
  if (static_cast<int>(r.weights.size()) != n || n < 2) return;
  std::vector<double> u(static_cast<std::size_t>(n));
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    u[i] = std::log(r.weights[i]);
    all[i] = i;
  }
  sparseRanks(matrix, u, ranked(u, all), 1.0 / n, 0, s.ranks);
}

void pmRanks(const Rmatrix& matrix, const PmResult& r, MatrixSensitivity& s) {
  const SolvedEdges v = solvedEdgesOf(r);
  for (const PmComponent& component : r.components) {
    const SolvedComponent sc = solvedComponentOf(v, component.number);
    const std::vector<int>& nodes = sc.nodes;
    const std::vector<int>& local = sc.local;
    const std::vector<std::size_t>& edges = sc.edges;
    if (nodes.size() < 2) continue;
    const std::vector<int> order = ranked(v.potential, nodes);
    const auto m = static_cast<Eigen::Index>(nodes.size());
    const bool simple = sc.simple;
    if (simple) {
      sparseRanks(matrix, v.potential, order, 1.0 / static_cast<double>(m), component.number,
                  s.ranks);
      continue;
    }
    const Eigen::MatrixXd& plus = sc.plus;
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
      const int a = order[k], b = order[k + 1];
      const Eigen::Index la = local[static_cast<std::size_t>(a)];
      const Eigen::Index lb = local[static_cast<std::size_t>(b)];
      Nearest best;
      for (std::size_t e : edges) {
        const Eigen::Index h = local[static_cast<std::size_t>(v.head[e])];
        const Eigen::Index t = local[static_cast<std::size_t>(v.tail[e])];
        const double rate = (plus(lb, h) - plus(lb, t)) - (plus(la, h) - plus(la, t));
        best.consider(v.head[e], v.tail[e], v.potential[a] - v.potential[b], rate);
      }
      RankThreshold t;
      t.rank = static_cast<int>(k) + 1;
      t.ahead = a;
      t.behind = b;
      t.component = component.number;
      best.into(t, matrix);
      s.ranks.push_back(t);
    }
  }
}

}  // namespace

void addRankThresholds(const Rmatrix& matrix, const MethodResult& result, MatrixSensitivity& s) {
  s.allRanks = true;
  s.ranks.clear();
  if (const auto* gmm = std::get_if<GmmResult>(&result))
    gmmRanks(matrix, *gmm, s);
  else if (const auto* pm = std::get_if<PmResult>(&result))
    pmRanks(matrix, *pm, s);
  else if (const auto* evm = std::get_if<EvmResult>(&result))
    evmRankThresholds(matrix, *evm, s);
}

void addRankCrossovers(const HierarchyResult& r, HierarchySensitivity& s) {
  s.allRanks = true;
  s.ranks.clear();
  for (std::size_t k = 0; k + 1 < r.ranking.size(); ++k) {
    RankThreshold t;
    t.rank = static_cast<int>(k) + 1;
    t.ahead = r.ranking[k];
    t.behind = r.ranking[k + 1];
    double nearest = 2.0;
    for (std::size_t c = 0; c < s.criteria.size(); ++c) {
      const CriterionSensitivity& criterion = s.criteria[c];
      for (const Crossover& x : criterion.crossovers) {
        const bool pair = (x.passes == t.ahead && x.passed == t.behind) ||
                          (x.passes == t.behind && x.passed == t.ahead);
        const double change = std::fabs(x.w - criterion.weight);
        // Changes equal on a grid of 1e-12 keep the criterion listed first.
        if (!pair || !(std::round(change * 1e12) < std::round(nearest * 1e12))) continue;
        nearest = change;
        t.criterion = static_cast<int>(c);
        t.w = x.w;
      }
    }
    s.ranks.push_back(t);
  }
}

void printRankThresholds(std::ostream& out, const MatrixSensitivity& s) {
  bool components = false;
  for (const RankThreshold& t : s.ranks) components = components || t.component > 1;
  const std::string title = "Sensitivity of every rank";
  out << "  " << title << "\n  " << std::string(title.size(), '-') << "\n";
  if (s.ranks.empty()) {
    out << "  (no two ranks)\n\n";
    return;
  }
  const auto name = [&](int i) { return s.alternatives[static_cast<std::size_t>(i)]; };
  std::size_t ahead = std::string("ahead").size(), behind = std::string("behind").size();
  std::size_t judgement = std::string("judgement").size();
  for (const RankThreshold& t : s.ranks) {
    ahead = std::max(ahead, textColumns(name(t.ahead)));
    behind = std::max(behind, textColumns(name(t.behind)));
    if (t.row >= 0)
      judgement = std::max(judgement, textColumns(name(t.row) + " : " + name(t.column)));
  }
  out << "  " << (components ? "comp  " : "") << padded("rank", 4) << "  "
      << padded("ahead", ahead, true) << "  " << padded("behind", behind, true) << "  "
      << padded("judgement", judgement, true) << padded("given", 12) << "     "
      << "factor"
      << "\n";
  for (const RankThreshold& t : s.ranks) {
    std::string line = "  ";
    if (components) line += padded(std::to_string(t.component), 4) + "  ";
    line += padded(std::to_string(t.rank), 4) + "  " + padded(name(t.ahead), ahead, true) + "  " +
            padded(name(t.behind), behind, true) + "  ";
    if (t.row < 0) {
      line += "never";
    } else {
      line += padded(name(t.row) + " : " + name(t.column), judgement, true) +
              padded(numberText(t.given), 12) + "   " + (t.up ? "x " : "/ ") + numberText(t.factor);
    }
    out << line << "\n";
  }
  out << "  (the judgement whose change by the smallest factor ties the two ranks,\n"
      << "  x: multiplied, /: divided, the rest as given; never: not within a factor of "
      << kMaxJudgementFactor << ")\n";
  if (s.unsettled > 0)
    out << "  " << s.unsettled << " solves of a changed matrix did not settle: those judgements "
        << "were searched no further, and a smaller factor may lie there\n";
  out << "\n";
}

void printRankCrossovers(std::ostream& out, const HierarchyResult& r,
                         const HierarchySensitivity& s) {
  const std::string title = "Sensitivity of every rank";
  out << "  " << title << "\n  " << std::string(title.size(), '-') << "\n";
  if (s.ranks.empty()) {
    out << "  (no two ranks)\n\n";
    return;
  }
  const auto name = [&](int i) { return r.alternatives[static_cast<std::size_t>(i)]; };
  const auto criterionName = [&](const RankThreshold& t) {
    const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(t.criterion)];
    const HierarchyMatrix& parent = r.matrices[static_cast<std::size_t>(c.parent)];
    return parent.alternatives[static_cast<std::size_t>(c.position)] + " (" + parent.name + ")";
  };
  std::size_t ahead = std::string("ahead").size(), behind = std::string("behind").size();
  std::size_t criterion = std::string("criterion").size();
  for (const RankThreshold& t : s.ranks) {
    ahead = std::max(ahead, textColumns(name(t.ahead)));
    behind = std::max(behind, textColumns(name(t.behind)));
    if (t.criterion >= 0) criterion = std::max(criterion, textColumns(criterionName(t)));
  }
  out << "  " << padded("rank", 4) << "  " << padded("ahead", ahead, true) << "  "
      << padded("behind", behind, true) << "  " << padded("criterion", criterion, true)
      << padded("weight", 12) << padded("tie at", 12) << "\n";
  for (const RankThreshold& t : s.ranks) {
    std::string line = "  " + padded(std::to_string(t.rank), 4) + "  " +
                       padded(name(t.ahead), ahead, true) + "  " +
                       padded(name(t.behind), behind, true) + "  ";
    if (t.criterion < 0) {
      line += "never";
    } else {
      const double weight = s.criteria[static_cast<std::size_t>(t.criterion)].weight;
      line += padded(criterionName(t), criterion, true) + padded(numberText(weight), 12) +
              padded(numberText(t.w), 12);
    }
    out << line << "\n";
  }
  out << "  (the criterion whose local weight, its siblings keeping their proportions,\n"
      << "  ties the two leaves after the smallest change; never: no weight in [0, 1])\n\n";
}

}  // namespace pairwise
