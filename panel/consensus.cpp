// A panel's consensus: Goepel's S* and the geometric consistency index.
#include "panel/consensus.h"
#include "util/text_columns.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace pairwise {

namespace {

// The largest judgement of Saaty's scale, which bounds how unequal one
// member's priorities can be (Goepel's M).
constexpr double kScaleTop = 9;

double shannonEntropy(const std::vector<double>& w) {
  double h = 0;
  for (double x : w)
    if (x > 0) h -= x * std::log(x);
  return h;
}

// The members' judgements on pair (i, j), weighted geometric mean over the
// members not left out that answered it; NaN when none did.
double groupJudgement(const Panel& panel, const PanelResult& result, std::size_t pair) {
  double logs = 0, weights = 0;
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    if (result.members[m].leftOut) continue;
    const double a = panel.judgementsOf(m)[pair];
    if (std::isnan(a) || !(a > 0)) continue;
    logs += panel.memberWeights[m] * std::log(a);
    weights += panel.memberWeights[m];
  }
  return weights > 0 ? std::exp(logs / weights) : kUnknown;
}

Eigen::MatrixXd matrixOfPairs(const Panel& panel, const std::vector<double>& pairs) {
  const std::size_t n = panel.alternatives.size();
  Eigen::MatrixXd a =
      Eigen::MatrixXd::Ones(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const double x = pairs[panel.pairIndex(i, j)];
      a(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = x;
      a(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(i)) = 1 / x;
    }
  return a;
}

}  // namespace

double geometricConsistencyIndex(const Eigen::MatrixXd& a) {
  const Eigen::Index n = a.rows();
  if (n < 3 || a.cols() != n) return kUnknown;
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = 0; j < n; ++j)
      if (!(a(i, j) > 0) || !std::isfinite(a(i, j))) return kUnknown;
  Eigen::VectorXd logW(n);  // ln of the row geometric means
  for (Eigen::Index i = 0; i < n; ++i) logW(i) = a.row(i).array().log().mean();
  double sum = 0;
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = i + 1; j < n; ++j) {
      const double e = std::log(a(i, j)) - logW(i) + logW(j);
      sum += e * e;
    }
  const double nd = static_cast<double>(n);
  return 2 * sum / ((nd - 1) * (nd - 2));
}

double gciLimit(std::size_t n) {
  // Aguarón and Moreno-Jiménez, European Journal of Operational Research
  // 147(1), 2003: the GCI that corresponds to Saaty's CR = 0.1.
  if (n < 3) return kUnknown;
  return n == 3 ? 0.31 : n == 4 ? 0.35 : 0.37;
}

std::string consensusWords(double sStar) {
  // AHP-OS's scale of the consensus indicator (Goepel 2018).
  if (std::isnan(sStar)) return "";
  if (sStar < 0.5) return "very low";
  if (sStar < 0.65) return "low";
  if (sStar < 0.75) return "moderate";
  if (sStar < 0.85) return "high";
  return "very high";
}

PanelConsensus measureConsensus(const Panel& panel, const PanelResult& result) {
  PanelConsensus c;
  const std::size_t n = panel.alternatives.size();
  // S* (Goepel, Int. J. of the Analytic Hierarchy Process 10(3), 2018, after
  // Jost's partition of diversity): with D_alpha = exp(mean of the members'
  // entropies), D_gamma = exp(entropy of the members' mean priorities) and
  // D_beta = D_gamma / D_alpha, S* = (1/D_beta - D_min/n) / (1 - D_min/n),
  // where D_min is the diversity of the most unequal priorities the scale
  // allows, (M, 1, .., 1) / (M + n - 1), and n the largest diversity. S* is
  // 1 when all members agree and 0 when their priorities are as far apart
  // as the scale allows.
  std::vector<double> mean(n, 0.0);
  double alpha = 0;
  for (const PanelMember& m : result.members) {
    if (m.leftOut || m.weights.size() != n) continue;
    ++c.members;
    alpha += shannonEntropy(m.weights);
    for (std::size_t i = 0; i < n; ++i) mean[i] += m.weights[i];
  }
  if (c.members >= 2 && n >= 2) {
    const double k = static_cast<double>(c.members);
    for (double& x : mean) x /= k;
    c.alphaEntropy = alpha / k;
    c.gammaEntropy = shannonEntropy(mean);
    c.alphaDiversity = std::exp(c.alphaEntropy);
    c.gammaDiversity = std::exp(c.gammaEntropy);
    c.betaDiversity = c.gammaDiversity / c.alphaDiversity;
    std::vector<double> unequal(n, 1 / (kScaleTop + static_cast<double>(n) - 1));
    unequal[0] = kScaleTop / (kScaleTop + static_cast<double>(n) - 1);
    const double floor = std::exp(shannonEntropy(unequal)) / static_cast<double>(n);
    c.sStar = (1 / c.betaDiversity - floor) / (1 - floor);
    c.words = consensusWords(c.sStar);
  }
  std::vector<double> group(panel.pairCount());
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    const double* pairs = panel.judgementsOf(m);
    c.memberGci.push_back(
        geometricConsistencyIndex(matrixOfPairs(panel, {pairs, pairs + panel.pairCount()})));
  }
  for (std::size_t p = 0; p < group.size(); ++p) group[p] = groupJudgement(panel, result, p);
  c.groupGci = geometricConsistencyIndex(matrixOfPairs(panel, group));
  c.gciLimit = gciLimit(n);
  return c;
}

void printConsensus(std::ostream& out, const PanelResult& result, const PanelConsensus& c) {
  out << "    consensus\n    ---------\n";
  if (std::isnan(c.sStar)) {
    out << "      S* = - (fewer than two members weighed)\n";
  } else {
    out << "      S* = " << 100 * c.sStar << " % (" << c.words << "; " << c.members
        << " members; diversity alpha " << c.alphaDiversity << ", beta " << c.betaDiversity
        << ", gamma " << c.gammaDiversity << ")\n";
  }
  out << "      GCI (limit " << c.gciLimit << "):\n";
  std::size_t width = 5;
  for (const PanelMember& m : result.members) width = std::max(width, textColumns(m.name));
  const auto line = [&](const std::string& name, double gci, bool leftOut) {
    out << "        " << padded(name, width, true) << " " << std::setw(12);
    if (std::isnan(gci))
      out << "-";
    else
      out << gci;
    if (!std::isnan(gci) && !std::isnan(c.gciLimit))
      out << (gci > c.gciLimit ? "  ! over" : "  <=") << " " << c.gciLimit;
    out << (leftOut ? " (left out)" : "") << "\n";
  };
  line("group", c.groupGci, false);
  for (std::size_t m = 0; m < result.members.size(); ++m)
    line(result.members[m].name, c.memberGci[m], result.members[m].leftOut);
  out << "\n";
}

}  // namespace pairwise
