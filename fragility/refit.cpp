// The fragility of the eigenvector method's first place: its weights are no
// least squares, so every step of the search re-fits the matrix (the
// judgements removed left missing on both sides, the matrix completed
// optimally as the method completes any incomplete matrix). Greedy: each
// step removes the judgement whose removal lowers the leader's lead most,
// every candidate re-fitted; then the set is pruned and re-fitted once more.
#include <cmath>

#include "advice/advice.h"
#include "fragility/fragility.h"
#include "pairwise/inputs.h"

namespace pairwise {

namespace {

// The most alternatives whose judgements are searched by re-fits: a step
// re-fits each of up to n(n-1)/2 judgements.
constexpr int kMostRefitAlternatives = 15;
// A lead this close to 0 (in ln of the weight ratio) is a tie.
constexpr double kTie = 1e-9;

struct Judgement {
  int row, column;
};

class Refitter {
 public:
  Refitter(const Rmatrix& matrix, std::vector<Judgement> judgements)
      : judgements_(std::move(judgements)) {
    base_.name = matrix.tabname;
    base_.alternatives = rowNames(matrix);
    base_.entries = matrix.data;
    graph_.nodes = matrix.nrows;
    for (const Judgement& j : judgements_) {
      graph_.head.push_back(j.row);
      graph_.tail.push_back(j.column);
      graph_.weight.push_back(1.0);
    }
  }
  // ln of the weights without the set; empty when it unlinks the matrix or
  // the method finds no weights.
  std::vector<double> fit(const std::vector<std::size_t>& set) const {
    GraphEdges g = graph_;
    g.active.assign(judgements_.size(), 1);
    ComparisonMatrix m = base_;
    for (std::size_t e : set) {
      g.active[e] = 0;
      const Judgement& j = judgements_[e];
      m.entries[static_cast<std::size_t>(j.row)][static_cast<std::size_t>(j.column)] = kUnknown;
      m.entries[static_cast<std::size_t>(j.column)][static_cast<std::size_t>(j.row)] = kUnknown;
    }
    if (!evidenceLinked(g)) return {};
    const EvmResult r = solveEvm(*rmatrixOf(m, false));
    std::vector<double> logs;
    for (double w : r.weights) logs.push_back(std::log(w));
    return logs;
  }
  std::size_t size() const { return judgements_.size(); }

 private:
  ComparisonMatrix base_;
  std::vector<Judgement> judgements_;
  GraphEdges graph_;
};

}  // namespace

FragilityCertificate certifyEvm(const Rmatrix& matrix, const EvmResult& result,
                                const std::string& first, const std::string& second) {
  FragilityCertificate cert;
  cert.kind = "judgements";
  if (matrix.nrows > kMostRefitAlternatives)
    refuse(kStatusUsage, " --fragility with -m EVM: up to " +
                             std::to_string(kMostRefitAlternatives) +
                             " alternatives (each step re-fits the matrix once per judgement); "
                             "-m GMM or PM fit larger ones by least squares\n");
  std::vector<Judgement> judgements;
  std::vector<EvidenceItem> items;
  const auto given = [](double x) { return std::isfinite(x) && x > 0; };
  for (int i = 0; i < matrix.nrows; ++i)
    for (int j = i + 1; j < matrix.nrows; ++j) {
      const double above = matrix.data[i][j], below = matrix.data[j][i];
      if (!given(above) || !given(below)) continue;
      const bool upper = writtenAbove(above, below);
      const int r = upper ? i : j, c = upper ? j : i;
      judgements.push_back({r, c});
      EvidenceItem item;
      item.preferred = result.alternatives[static_cast<std::size_t>(r)];
      item.other = result.alternatives[static_cast<std::size_t>(c)];
      item.value = matrix.data[r][c];
      items.push_back(item);
    }
  cert.evidence = items.size();
  cert.totalWeight = static_cast<double>(items.size());
  cert.alternatives = result.alternatives.size();
  cert.search = "greedy, every step re-fitted by the eigenvector method, pruned";
  std::vector<double> x0;
  for (double w : result.weights) x0.push_back(std::log(w));
  if (x0.size() < 2) {
    cert.note = "no set found: fewer than two alternatives are weighed";
    return cert;
  }
  int leader = 0, rival = -1;
  if (!first.empty()) {
    leader = alternativePosition(result.alternatives, first);
    rival = alternativePosition(result.alternatives, second);
    if (x0[static_cast<std::size_t>(rival)] > x0[static_cast<std::size_t>(leader)])
      std::swap(leader, rival);
    cert.pair = true;
    cert.challenger = result.alternatives[static_cast<std::size_t>(rival)];
  } else {
    for (std::size_t i = 1; i < x0.size(); ++i)
      if (x0[i] > x0[static_cast<std::size_t>(leader)]) leader = static_cast<int>(i);
  }
  cert.leader = result.alternatives[static_cast<std::size_t>(leader)];
  cert.gapBefore = leadOf(x0, leader, rival);
  const Refitter refit(matrix, judgements);
  RefitProblem problem;
  problem.items = refit.size();
  problem.mostSteps = refit.size();
  problem.start = x0;
  problem.leader = leader;
  problem.rival = rival;
  problem.tie = kTie;
  problem.fit = [&](const std::vector<std::size_t>& set) { return refit.fit(set); };
  const RefitSearch search = searchByRefits(problem);
  cert.lowerBound = search.lowerBound;
  if (!search.changed) {
    cert.note = "no set found: no removal that keeps the judgements linked was seen to change it";
    return cert;
  }
  const std::vector<std::size_t>& set = search.set;
  const std::vector<double>& check = search.check;
  cert.verification.method = "eigenvector method, re-fitted";
  cert.verification.residual = kUnknown;  // a re-fit, not a linear solve
  cert.verification.converged = search.confirmed;
  if (!cert.verification.converged) {
    cert.note = "no set found: the re-fit without the set did not confirm it";
    return cert;
  }
  int now = -1;
  cert.gapAfter = leadOf(check, leader, rival, &now);
  cert.challenger = result.alternatives[static_cast<std::size_t>(now)];
  cert.gapBefore = x0[static_cast<std::size_t>(leader)] - x0[static_cast<std::size_t>(now)];
  cert.found = true;
  for (std::size_t e : set) {
    cert.removed.push_back(items[e]);
    cert.removedWeight += 1.0;
  }
  if (cert.removed.size() == 1) cert.lowerBound = 1;
  return cert;
}

}  // namespace pairwise
