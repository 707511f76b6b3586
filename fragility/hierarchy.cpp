// The fragility of a hierarchy's first place: the judgements across the
// model's matrices whose removal changes it. Every step re-fits the one
// matrix that loses a judgement (the method on the matrix with that pair
// left out: EVM completing it optimally, GMM and PM by least squares over
// the rest) and adds the global priorities up again over every path. Greedy:
// each step removes the judgement whose removal lowers the leader's lead in
// global priority most; then the set is pruned and the model re-fitted
// once more from the files' judgements.
#include <algorithm>
#include <cmath>
#include <map>

#include "advice/advice.h"
#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "pairwise/inputs.h"

namespace pairwise {

namespace {

// The most judgements a model's search weighs: each step re-fits one matrix
// per judgement.
constexpr std::size_t kMostModelJudgements = 2000;
// A lead in global priority this close to 0 is a tie.
constexpr double kTie = 1e-12;

struct ModelJudgement {
  int matrix, row, column;
};

class ModelRefitter {
 public:
  explicit ModelRefitter(const HierarchyResult& model) : model_(model) {
    for (std::size_t i = 0; i < model.alternatives.size(); ++i)
      leaf_[model.alternatives[i]] = static_cast<int>(i);
    for (std::size_t m = 0; m < model.matrices.size(); ++m) {
      const HierarchyMatrix& hm = model.matrices[m];
      local_.push_back(hm.localWeights);
      // A panel's criterion is judged by its members; its aggregate is not
      // a file's judgements.
      // A measured criterion's source is its levels' matrix, not a
      // comparison of the criterion's alternatives.
      if (hm.panel || hm.source == nullptr || hm.measured) continue;
      const Rmatrix& s = *hm.source;
      for (int i = 0; i < s.nrows; ++i)
        for (int j = i + 1; j < s.nrows; ++j) {
          const double above = s.data[i][j], below = s.data[j][i];
          if (!(std::isfinite(above) && above > 0 && std::isfinite(below) && below > 0)) continue;
          const bool upper = writtenAbove(above, below);
          judgements_.push_back({static_cast<int>(m), upper ? i : j, upper ? j : i});
        }
    }
  }
  const std::vector<ModelJudgement>& judgements() const { return judgements_; }

  // The local weights of matrix m without the judgements of `set` that lie
  // in it; empty when the method cannot weigh it so.
  std::vector<double> localWithout(int m, const std::vector<std::size_t>& set) const {
    const HierarchyMatrix& hm = model_.matrices[static_cast<std::size_t>(m)];
    ComparisonMatrix c{hm.source->tabname, rowNames(*hm.source), hm.source->data};
    GraphEdges g;
    g.nodes = hm.source->nrows;
    bool any = false;
    for (const ModelJudgement& j : judgements_)
      if (j.matrix == m) g.head.push_back(j.row), g.tail.push_back(j.column), g.weight.push_back(1);
    g.active.assign(g.head.size(), 1);
    std::size_t first = 0;
    while (first < judgements_.size() && judgements_[first].matrix != m) ++first;
    for (std::size_t e : set) {
      const ModelJudgement& j = judgements_[e];
      if (j.matrix != m) continue;
      any = true;
      g.active[e - first] = 0;
      c.entries[static_cast<std::size_t>(j.row)][static_cast<std::size_t>(j.column)] = kUnknown;
      c.entries[static_cast<std::size_t>(j.column)][static_cast<std::size_t>(j.row)] = kUnknown;
    }
    if (!any) return hm.localWeights;
    if (!evidenceLinked(g)) return {};
    try {
      const MethodDescriptor& method = *model_.method;
      std::vector<double> w =
          method.localWeights(method.onMatrix(*rmatrixOf(c, false), Progress()));
      return w.size() == static_cast<std::size_t>(g.nodes) ? w : std::vector<double>();
    } catch (const Refusal&) {
      return {};
    }
  }

  // The leaves' global priorities from every matrix's local weights.
  // Under ideal synthesis a leaf-comparing matrix's weights are divided by
  // their largest and the priorities normalised to sum 1, as the model's.
  std::vector<double> priorities(const std::vector<std::vector<double>>& local) const {
    std::vector<double> p(model_.alternatives.size(), 0.0);
    descend(local, 0, 1.0, p);
    if (model_.synthesis == Synthesis::Ideal) {
      double total = 0;
      for (double x : p) total += x;
      if (total > 0)
        for (double& x : p) x /= total;
    }
    return p;
  }
  std::vector<std::vector<double>> locals() const { return local_; }

 private:
  void descend(const std::vector<std::vector<double>>& local, int m, double weight,
               std::vector<double>& p) const {
    const HierarchyMatrix& hm = model_.matrices[static_cast<std::size_t>(m)];
    const std::vector<double>& given = local[static_cast<std::size_t>(m)];
    std::vector<double> used = given;
    if (given == hm.localWeights) {
      used = hm.synthesisWeights;
    } else if (model_.synthesis == Synthesis::Ideal && !hm.childMatrix.empty() &&
               hm.childMatrix[0] < 0) {
      const double top = *std::max_element(given.begin(), given.end());
      for (double& w : used) w /= top;
    }
    for (std::size_t i = 0; i < hm.alternatives.size(); ++i) {
      const double w = weight * used[i];
      if (hm.childMatrix[i] >= 0)
        descend(local, hm.childMatrix[i], w, p);
      else
        p[static_cast<std::size_t>(leaf_.at(hm.alternatives[i]))] += w;
    }
  }

  const HierarchyResult& model_;
  std::map<std::string, int> leaf_;
  std::vector<std::vector<double>> local_;
  std::vector<ModelJudgement> judgements_;
};

}  // namespace

FragilityCertificate certifyHierarchy(const HierarchyResult& model, const std::string& first,
                                      const std::string& second) {
  FragilityCertificate cert;
  cert.kind = "judgements";
  cert.scale = "in global priority";
  cert.acrossMatrices = true;
  cert.search = "greedy over every matrix's judgements, each step re-fitted, pruned";
  const ModelRefitter refit(model);
  const std::vector<ModelJudgement>& all = refit.judgements();
  if (all.size() > kMostModelJudgements)
    refuse(kStatusUsage, " --fragility with --hierarchy: models of up to " +
                             std::to_string(kMostModelJudgements) +
                             " judgements (each step re-fits a matrix per judgement)\n");
  cert.evidence = all.size();
  cert.totalWeight = static_cast<double>(all.size());
  cert.alternatives = model.alternatives.size();
  const std::vector<double>& p0 = model.priorities;
  if (p0.size() < 2) {
    cert.note = "no set found: fewer than two alternatives";
    return cert;
  }
  int leader = model.ranking.front(), rival = -1;
  if (!first.empty()) {
    leader = alternativePosition(model.alternatives, first);
    rival = alternativePosition(model.alternatives, second);
    if (p0[static_cast<std::size_t>(rival)] > p0[static_cast<std::size_t>(leader)])
      std::swap(leader, rival);
    cert.pair = true;
    cert.challenger = model.alternatives[static_cast<std::size_t>(rival)];
  }
  cert.leader = model.alternatives[static_cast<std::size_t>(leader)];
  cert.gapBefore = leadOf(p0, leader, rival);
  // The model without a set: every matrix touched re-fitted.
  const auto without = [&](const std::vector<std::size_t>& set) {
    std::vector<std::vector<double>> local = refit.locals();
    std::map<int, bool> touched;
    for (std::size_t e : set) touched[all[e].matrix] = true;
    for (const auto& [m, yes] : touched) {
      local[static_cast<std::size_t>(m)] = refit.localWithout(m, set);
      if (local[static_cast<std::size_t>(m)].empty()) return std::vector<double>();
    }
    return refit.priorities(local);
  };
  RefitProblem problem;
  problem.items = all.size();
  problem.mostSteps = all.size();
  problem.start = p0;
  problem.leader = leader;
  problem.rival = rival;
  problem.tie = kTie;
  problem.fit = without;
  const RefitSearch search = searchByRefits(problem);
  cert.lowerBound = search.lowerBound;
  if (!search.changed) {
    cert.note = "no set found: no removal that keeps every matrix linked was seen to change it";
    return cert;
  }
  const std::vector<std::size_t>& set = search.set;
  const std::vector<double>& check = search.check;
  cert.verification.method = "every matrix touched re-fitted by the method";
  cert.verification.residual = kUnknown;
  cert.verification.converged = search.confirmed;
  if (!cert.verification.converged) {
    cert.note = "no set found: the re-fit without the set did not confirm it";
    return cert;
  }
  int now = -1;
  cert.gapAfter = leadOf(check, leader, rival, &now);
  cert.challenger = model.alternatives[static_cast<std::size_t>(now)];
  cert.gapBefore = p0[static_cast<std::size_t>(leader)] - p0[static_cast<std::size_t>(now)];
  cert.found = true;
  for (std::size_t e : set) {
    const ModelJudgement& j = all[e];
    const HierarchyMatrix& hm = model.matrices[static_cast<std::size_t>(j.matrix)];
    EvidenceItem item;
    item.preferred = hm.alternatives[static_cast<std::size_t>(j.row)];
    item.other = hm.alternatives[static_cast<std::size_t>(j.column)];
    item.value = hm.source->data[j.row][j.column];
    item.matrix = hm.name;
    cert.removed.push_back(item);
    cert.removedWeight += 1.0;
  }
  if (cert.removed.size() == 1) cert.lowerBound = 1;
  return cert;
}

}  // namespace pairwise
