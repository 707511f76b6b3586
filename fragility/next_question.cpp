// The next question: which pair, compared once more, is expected to reduce
// most the variance of the gap between the first two alternatives.
//
// The answer is assumed to follow the least-squares model of the evidence:
// ln r = x_i - x_j + e with e of mean 0 and the variance s^2 of one
// comparison of weight 1, independent of every other answer. The gap
// x_a - x_b then has variance s^2 d' L+ d (d = e_a - e_b, L the weighted
// Laplacian), and one more comparison of i and j lowers it by
//   s^2 (z_i - z_j)^2 / (1 + R_ij),  z = L+ d,  R_ij = (e_i - e_j)' L+ (e_i - e_j)
// (Sherman and Morrison), whatever the answer turns out to be. A
// questionnaire with nothing answered yet starts from a star (every
// alternative against the first) and adds each time the pair of largest
// R_ij, the one that most raises the determinant of the information
// (det(L + a a') = det L (1 + R)).
#include <algorithm>
#include <cmath>
#include <map>

#include "fragility/fragility.h"

namespace pairwise {

NextQuestions nextQuestions(const FragilityEvidence& ev, int a, int b, int k, double noise,
                            bool uncomparedOnly) {
  NextQuestions out;
  out.leader = ev.names[static_cast<std::size_t>(a)];
  out.second = ev.names[static_cast<std::size_t>(b)];
  out.noise = noise;
  const int n = ev.graph.nodes;
  if (n > kDenseGraphNodes) {
    out.note = "past " + std::to_string(kDenseGraphNodes) +
               " alternatives in one component the effective resistances are not computed";
    return out;
  }
  GraphSolveReport report;
  const Eigen::MatrixXd p = graphLaplacianPseudoInverse(ev.graph, report);
  if (!report.converged) {
    out.note = "the Laplacian's pseudo-inverse did not solve to its tolerance";
    return out;
  }
  const Eigen::VectorXd z = p.col(a) - p.col(b);
  out.variance = z(a) - z(b);  // d' L+ d, in units of s^2
  std::map<std::pair<int, int>, int> compared;
  for (std::size_t e = 0; e < ev.graph.head.size(); ++e)
    ++compared[std::minmax(ev.graph.head[e], ev.graph.tail[e])];
  struct Scored {
    double reduction;
    int i, j;
  };
  std::vector<Scored> scored;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (uncomparedOnly && compared.count({i, j}) != 0) continue;
      const double r = p(i, i) + p(j, j) - 2 * p(i, j);
      const double dz = z(i) - z(j);
      scored.push_back({dz * dz / (1 + r), i, j});
    }
  // The largest reduction first; equal ones (on a grid of 1e-12 of the
  // variance) in pair order.
  const double grid = 1e-12 * std::max(out.variance, 1e-300);
  std::stable_sort(scored.begin(), scored.end(), [&](const Scored& x, const Scored& y) {
    return std::round(x.reduction / grid) > std::round(y.reduction / grid);
  });
  for (std::size_t q = 0; q < scored.size() && q < static_cast<std::size_t>(k); ++q) {
    NextPair pair;
    pair.first = ev.names[static_cast<std::size_t>(scored[q].i)];
    pair.second = ev.names[static_cast<std::size_t>(scored[q].j)];
    const auto found = compared.find({scored[q].i, scored[q].j});
    pair.compared = found == compared.end() ? 0 : found->second;
    pair.reduction = scored[q].reduction;
    pair.share = out.variance > 0 ? scored[q].reduction / out.variance : kUnknown;
    out.pairs.push_back(pair);
  }
  return out;
}

NextQuestions questionnaireOrder(const std::vector<std::string>& names, int k) {
  NextQuestions out;
  out.questionnaire = true;
  const int n = static_cast<int>(names.size());
  GraphEdges g;
  g.nodes = n;
  std::vector<std::vector<char>> asked(static_cast<std::size_t>(n),
                                       std::vector<char>(static_cast<std::size_t>(n), 0));
  const auto add = [&](int i, int j, double resistance) {
    g.head.push_back(i), g.tail.push_back(j), g.weight.push_back(1.0);
    asked[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1;
    NextPair pair;
    pair.first = names[static_cast<std::size_t>(i)];
    pair.second = names[static_cast<std::size_t>(j)];
    pair.reduction = resistance;  // R before asking; ln(1 + R) of information gained
    out.pairs.push_back(pair);
  };
  const int total = n * (n - 1) / 2;
  const int wanted = std::min(total, k);
  for (int j = 1; j < n && static_cast<int>(out.pairs.size()) < wanted; ++j)
    add(0, j, kUnknown);  // unlinked before: no resistance
  Eigen::MatrixXd p;
  while (static_cast<int>(out.pairs.size()) < wanted) {
    GraphSolveReport report;
    p = graphLaplacianPseudoInverse(g, report);
    if (!report.converged) {
      out.note = "the Laplacian's pseudo-inverse did not solve to its tolerance";
      return out;
    }
    double best = -1;
    int bi = -1, bj = -1;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        if (asked[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) continue;
        const double r = p(i, i) + p(j, j) - 2 * p(i, j);
        if (r > best * (1 + 1e-12)) best = r, bi = i, bj = j;
      }
    add(bi, bj, best);
  }
  return out;
}

}  // namespace pairwise
