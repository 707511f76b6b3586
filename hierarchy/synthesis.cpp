// The synthesis of a hierarchy: the weights each matrix hands down, the
// global priorities of criteria and leaves, and the tree of lines.
//
// Distributive synthesis (Saaty, "The analytic hierarchy process", 1980)
// multiplies the local weights along every path, so the leaves' global
// priorities sum to 1. Ideal synthesis (Belton and Gear, "On a short-coming
// of Saaty's method of analytic hierarchies", Omega 11, 1983; Saaty's ideal
// mode, "Rank from comparisons and from ratings in the analytic hierarchy/
// network processes", EJOR 168, 2006) divides each leaf-comparing
// criterion's priorities by their largest, so the best alternative under a
// criterion receives the criterion's whole weight; the sums over the paths
// are the leaves' scores, and the global priorities are the scores divided
// by their total. Criteria-comparing matrices keep their local weights in
// both.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "hierarchy/synthesis.h"
#include "util/member_refusal.h"

namespace pairwise {

namespace {

// Global priorities lie in [0, 1]; the ranking compares them in units of 1e-12.
constexpr double kRankingGrid = 1e12;

bool comparesLeaves(const HierarchyMatrix& m) {
  return !m.childMatrix.empty() && m.childMatrix[0] < 0;
}

}  // namespace

void refuseMeasuredCriteria(const HierarchyResult& result) {
  std::set<std::string> criteria;
  for (std::size_t m = 1; m < result.matrices.size(); ++m) {
    std::string name = result.matrices[m].name;
    trim(name, " \t");
    criteria.insert(name);
  }
  for (const HierarchyMatrix& m : result.matrices) {
    if (!m.measured) continue;
    for (std::size_t k = 0; k < m.alternatives.size(); ++k) {
      std::string name = m.alternatives[k];
      trim(name, " \t");
      if (criteria.count(name) == 0) continue;
      refuseInFile(m.file, "Input error! Line " + std::to_string(m.measured->lines[k]) +
                               ", cell 1: '" + name + "' is a criterion of the model; a " +
                               measureKindName(m.measured->kind) +
                               " table measures alternatives\n");
    }
  }
}

void solveMeasured(HierarchyMatrix& m, const MethodDescriptor& method) {
  auto measured = std::make_shared<MeasuredCriterion>(*m.measured);
  if (m.source) {
    m.result = method.onMatrix(*m.source, Progress());
    m.consistency = method.verdict(m.result);
    scoreRatings(*measured, method.localWeights(m.result));
  }
  m.localWeights = measuredLocalWeights(*measured);
  m.measured = std::move(measured);
}

void synthesise(HierarchyResult& result, const std::vector<int>& order) {
  const bool ideal = result.synthesis == Synthesis::Ideal;
  for (HierarchyMatrix& m : result.matrices) {
    m.synthesisWeights = m.localWeights;
    if (!ideal || !comparesLeaves(m)) continue;
    if (m.measured && m.measured->absolute()) {
      m.synthesisWeights = m.measured->scores;
      continue;
    }
    const double top = *std::max_element(m.localWeights.begin(), m.localWeights.end());
    for (double& w : m.synthesisWeights) w /= top;
  }
  // Parents before children, each matrix's priority handed down to its
  // criteria; leaves are summed in buildTree.
  result.matrices[0].globalPriority = 1.0;
  for (int m : order) {
    const HierarchyMatrix& parent = result.matrices[m];
    for (std::size_t k = 0; k < parent.alternatives.size(); ++k)
      if (parent.childMatrix[k] >= 0)
        result.matrices[parent.childMatrix[k]].globalPriority +=
            parent.globalPriority * parent.synthesisWeights[k];
  }
  result.scoreTotal = 1.0;
  if (!ideal) return;
  double total = 0.0;
  for (const HierarchyMatrix& m : result.matrices) {
    if (!comparesLeaves(m)) continue;
    double sum = 0.0;
    for (double w : m.synthesisWeights) sum += w;
    total += m.globalPriority * sum;
  }
  result.scoreTotal = total;
}

// The tree of lines, depth first from the goal; a criterion's children are
// listed at its first line only.
void buildTree(HierarchyResult& result) {
  std::vector<bool> expanded(result.matrices.size(), false);
  HierarchyNode goal;
  goal.name = result.matrices[0].name;
  goal.matrix = 0;
  std::size_t lines = 1;  // at most: every matrix expanded once
  for (const HierarchyMatrix& m : result.matrices) lines += m.alternatives.size();
  result.nodes.reserve(lines);
  result.nodes.push_back(goal);
  expanded[0] = true;
  std::map<std::string, std::size_t> leafIndex;
  struct Frame {
    int node;
    std::size_t next;
  };
  std::vector<Frame> stack{{0, 0}};
  // Criteria that rate or compare the same leaves in the same order (as
  // measured criteria over one list of alternatives do) look them up once.
  const std::vector<std::string>* lastLeaves = nullptr;
  std::vector<std::size_t> lastIndex;
  bool sameLeaves = false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const int parentNode = top.node;
    const HierarchyMatrix& parent = result.matrices[result.nodes[parentNode].matrix];
    if (top.next == parent.alternatives.size()) {
      stack.pop_back();
      continue;
    }
    const std::size_t k = top.next++;
    HierarchyNode line;
    line.name = parent.alternatives[k];
    line.depth = result.nodes[parentNode].depth + 1;
    line.matrix = parent.childMatrix[k];
    line.localWeight = parent.synthesisWeights[k];
    line.globalWeight = parent.globalPriority * line.localWeight;
    const int index = static_cast<int>(result.nodes.size());
    result.nodes[parentNode].children.push_back(index);
    if (line.matrix < 0) {
      if (k == 0) {
        sameLeaves = lastLeaves != nullptr && *lastLeaves == parent.alternatives;
        if (!sameLeaves) {
          lastLeaves = &parent.alternatives;
          lastIndex.assign(parent.alternatives.size(), 0);
        }
      }
      if (!sameLeaves) {
        const auto [leaf, fresh] = leafIndex.emplace(line.name, result.alternatives.size());
        if (fresh) {
          result.alternatives.push_back(line.name);
          result.scores.push_back(0.0);
        }
        lastIndex[k] = leaf->second;
      }
      result.scores[lastIndex[k]] += line.globalWeight;
      if (result.synthesis == Synthesis::Ideal) line.globalWeight /= result.scoreTotal;
      result.nodes.push_back(std::move(line));
      continue;
    }
    const bool first = !expanded[line.matrix];
    line.repeated = !first;
    expanded[line.matrix] = true;
    result.nodes.push_back(std::move(line));
    if (first) stack.push_back({index, 0});
  }
  result.priorities = result.scores;
  if (result.synthesis == Synthesis::Ideal)
    for (double& p : result.priorities) p /= result.scoreTotal;
  result.ranking.resize(result.alternatives.size());
  for (std::size_t i = 0; i < result.ranking.size(); ++i) result.ranking[i] = static_cast<int>(i);
  // Priorities are ranked on a grid of 1e-12: equal priorities that an
  // eigen-solver or a linear solve leaves a few ulps apart, far below the six
  // printed digits, rank as ties, in order of first appearance.
  std::vector<double> key(result.priorities.size());
  for (std::size_t i = 0; i < key.size(); ++i)
    key[i] = std::round(result.priorities[i] * kRankingGrid);
  std::stable_sort(result.ranking.begin(), result.ranking.end(),
                   [&](int a, int b) { return key[a] > key[b]; });
}

// The leaves that fewer of the leaf-comparing criteria list than list the
// most listed leaf. After the walk every matrix compares either criteria or
// leaves.
void findPartialLeaves(HierarchyResult& result) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < result.alternatives.size(); ++i) index[result.alternatives[i]] = i;
  std::vector<std::vector<int>> under(result.alternatives.size());
  const std::vector<std::string>* last = nullptr;  // the same leaves are looked up once
  std::vector<std::size_t> leafOf;
  for (std::size_t m = 0; m < result.matrices.size(); ++m) {
    const HierarchyMatrix& matrix = result.matrices[m];
    if (matrix.childMatrix.empty() || matrix.childMatrix[0] >= 0) continue;
    ++result.leafCriteria;
    if (last == nullptr || *last != matrix.alternatives) {
      last = &matrix.alternatives;
      leafOf.clear();
      for (const std::string& leaf : matrix.alternatives) leafOf.push_back(index[leaf]);
    }
    for (std::size_t leaf : leafOf) under[leaf].push_back(static_cast<int>(m));
  }
  std::size_t most = 0;
  for (const auto& criteria : under) most = std::max(most, criteria.size());
  for (std::size_t count = 1; count < most; ++count)
    for (std::size_t i = 0; i < under.size(); ++i)
      if (under[i].size() == count) {
        std::vector<std::string> criteria;
        for (int m : under[i])
          criteria.push_back(result.matrices[static_cast<std::size_t>(m)].name);
        result.comparedUnderOnly.push_back({result.alternatives[i], std::move(criteria)});
      }
}

}  // namespace pairwise
