// The next question of a decision hierarchy: of every missing pair of the
// model's matrices, those whose answer is expected to reduce most the
// variance of the gap between the first two leaves' global priorities.
//
// Each matrix's log-weights x are its judgements' least squares, of
// covariance s^2 L+ (s^2 its residual variance, or where it has no degree
// of freedom the model's pooled one, 1 when no matrix has one). To first
// order (the delta method) the gap g = P_first - P_second moves with x as
// h_j = w_j (c_j - sum_i c_i w_i), c_i = dg/dw_i = G (S_i(first) -
// S_i(second)), G the matrix's global priority and S_i(leaf) the share of
// the leaf below its i-th alternative (1 or 0 for a leaf itself). One more
// comparison of i and j in that matrix then takes
//   s^2 (h' L+ a)^2 / (1 + a' L+ a)
// off the gap's variance, a = e_i - e_j.
#include <cmath>
#include <map>

#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"

namespace pairwise {

namespace {

// S_m(leaf) for every matrix m: the leaf's share below m.
void sharesBelow(const HierarchyResult& model, int m, const std::map<std::string, int>& leaf,
                 std::vector<std::vector<double>>& shares, std::vector<char>& done) {
  if (done[static_cast<std::size_t>(m)]) return;
  const HierarchyMatrix& hm = model.matrices[static_cast<std::size_t>(m)];
  std::vector<double> s(model.alternatives.size(), 0.0);
  for (std::size_t i = 0; i < hm.alternatives.size(); ++i) {
    const int child = hm.childMatrix[i];
    if (child >= 0) {
      sharesBelow(model, child, leaf, shares, done);
      for (std::size_t a = 0; a < s.size(); ++a)
        s[a] += hm.localWeights[i] * shares[static_cast<std::size_t>(child)][a];
    } else {
      s[static_cast<std::size_t>(leaf.at(hm.alternatives[i]))] += hm.localWeights[i];
    }
  }
  shares[static_cast<std::size_t>(m)] = s;
  done[static_cast<std::size_t>(m)] = 1;
}

}  // namespace

NextQuestions nextOfHierarchy(const HierarchyResult& model, int k) {
  NextQuestions out;
  if (model.ranking.size() < 2) {
    out.note = "fewer than two alternatives";
    return out;
  }
  const int first = model.ranking[0], second = model.ranking[1];
  out.leader = model.alternatives[static_cast<std::size_t>(first)];
  out.second = model.alternatives[static_cast<std::size_t>(second)];
  std::map<std::string, int> leaf;
  for (std::size_t i = 0; i < model.alternatives.size(); ++i)
    leaf[model.alternatives[i]] = static_cast<int>(i);
  std::vector<std::vector<double>> shares(model.matrices.size());
  std::vector<char> done(model.matrices.size(), 0);
  sharesBelow(model, 0, leaf, shares, done);
  // Per matrix: its judgements as a least squares, L+, s^2 and h.
  struct Local {
    Eigen::MatrixXd pinv;
    Eigen::VectorXd h;
    double rss = 0;
    long dof = 0;
    std::vector<std::vector<char>> given;
  };
  std::vector<Local> locals(model.matrices.size());
  double pooledRss = 0;
  long pooledDof = 0;
  out.variance = 0;
  for (std::size_t m = 0; m < model.matrices.size(); ++m) {
    const HierarchyMatrix& hm = model.matrices[m];
    // A measured criterion's source is its levels' matrix, not a comparison
    // of the criterion's alternatives.
    if (hm.source == nullptr || hm.panel || hm.measured) continue;
    const Rmatrix& s = *hm.source;
    const int n = s.nrows;
    FragilityEvidence ev;
    ev.graph.nodes = n;
    Local& l = locals[m];
    l.given.assign(static_cast<std::size_t>(n), std::vector<char>(static_cast<std::size_t>(n), 0));
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const double above = s.data[i][j], below = s.data[j][i];
        if (!(std::isfinite(above) && above > 0 && std::isfinite(below) && below > 0)) continue;
        l.given[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1;
        ev.graph.head.push_back(i), ev.graph.tail.push_back(j), ev.graph.weight.push_back(1.0);
        ev.flow.push_back((std::log(above) - std::log(below)) / 2);
      }
    if (n < 2 || !evidenceLinked(ev.graph)) continue;
    GraphSolveReport report;
    l.pinv = graphLaplacianPseudoInverse(ev.graph, report);
    if (!report.converged) {
      l.pinv.resize(0, 0);
      continue;
    }
    const Eigen::VectorXd x = fitEvidence(ev, report);
    for (std::size_t e = 0; e < ev.flow.size(); ++e) {
      const double r = ev.flow[e] - (x(ev.graph.head[e]) - x(ev.graph.tail[e]));
      l.rss += r * r;
    }
    l.dof = static_cast<long>(ev.flow.size()) - n + 1;
    pooledRss += l.rss;
    pooledDof += l.dof;
    std::vector<double> c(static_cast<std::size_t>(n), 0.0);
    double mean = 0;
    for (int i = 0; i < n; ++i) {
      const int child = hm.childMatrix[static_cast<std::size_t>(i)];
      double d = 0;
      if (child >= 0)
        d = shares[static_cast<std::size_t>(child)][static_cast<std::size_t>(first)] -
            shares[static_cast<std::size_t>(child)][static_cast<std::size_t>(second)];
      else
        d = (leaf.at(hm.alternatives[static_cast<std::size_t>(i)]) == first ? 1.0 : 0.0) -
            (leaf.at(hm.alternatives[static_cast<std::size_t>(i)]) == second ? 1.0 : 0.0);
      c[static_cast<std::size_t>(i)] = hm.globalPriority * d;
      mean += c[static_cast<std::size_t>(i)] * hm.localWeights[static_cast<std::size_t>(i)];
    }
    l.h = Eigen::VectorXd(n);
    for (int j = 0; j < n; ++j)
      l.h(j) =
          hm.localWeights[static_cast<std::size_t>(j)] * (c[static_cast<std::size_t>(j)] - mean);
  }
  const double pooled = pooledDof > 0 ? pooledRss / static_cast<double>(pooledDof) : 1.0;
  out.noise = pooledDof > 0 ? pooled : kUnknown;
  struct Scored {
    double reduction;
    std::size_t m;
    int i, j;
  };
  std::vector<Scored> scored;
  for (std::size_t m = 0; m < locals.size(); ++m) {
    const Local& l = locals[m];
    if (l.pinv.size() == 0) continue;
    const double s2 = l.dof > 0 ? l.rss / static_cast<double>(l.dof) : pooled;
    const Eigen::VectorXd z = l.pinv * l.h;
    out.variance += s2 * l.h.dot(z);
    const int n = static_cast<int>(l.h.size());
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        if (l.given[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) continue;
        const double r = l.pinv(i, i) + l.pinv(j, j) - 2 * l.pinv(i, j);
        const double dz = z(i) - z(j);
        scored.push_back({s2 * dz * dz / (1 + r), m, i, j});
      }
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.reduction > b.reduction; });
  for (std::size_t q = 0; q < scored.size() && q < static_cast<std::size_t>(k); ++q) {
    const HierarchyMatrix& hm = model.matrices[scored[q].m];
    NextPair pair;
    pair.matrix = hm.name;
    pair.first = hm.alternatives[static_cast<std::size_t>(scored[q].i)];
    pair.second = hm.alternatives[static_cast<std::size_t>(scored[q].j)];
    pair.reduction = scored[q].reduction;
    pair.share = out.variance > 0 ? scored[q].reduction / out.variance : kUnknown;
    out.pairs.push_back(pair);
  }
  out.hierarchy = true;
  return out;
}

}  // namespace pairwise
