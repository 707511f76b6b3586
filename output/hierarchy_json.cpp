// The JSON view of a decision hierarchy: the tree with every matrix's
// weights and verdict, the global priorities, the ranking, and the decision
// support asked for.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "format/json_writer.h"
#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "output/json_document.h"
#include "output/output.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {

namespace {

using json::Json;
using json::ObjectOut;
using json::putNumber;
using json::putObjects;
using json::putString;
using jsondoc::closePlainDocument;
using jsondoc::numberOrNull;
using jsondoc::openDocument;
using jsondoc::putAllWeights;
using jsondoc::putCompleted;
using jsondoc::putNames;

// The entries a criterion's matrix had completed; null for a complete one.
const std::vector<CompletedEntry>* completedOf(const MethodResult& result) {
  const std::vector<CompletedEntry>* entries = nullptr;
  if (const auto* evm = std::get_if<EvmResult>(&result)) entries = &evm->completed;
  if (const auto* gmm = std::get_if<GmmResult>(&result)) entries = &gmm->completed;
  return entries != nullptr && !entries->empty() ? entries : nullptr;
}

// A criterion's verdict under the keys of the single-matrix documents, with
// the limit it is judged against and whether it passes; empty where the text
// report states no verdict, without the limit where there is none.
void putVerdict(std::ostream& out, const HierarchyConsistency& c) {
  ObjectOut verdict(out);
  if (c.measure != Measure::None) {
    const char* value = c.measure == Measure::CR   ? "CR"
                        : c.measure == Measure::S2 ? "s2"
                                                   : "inconsistency_deg";
    const char* limit = c.measure == Measure::CR   ? "CR_max"
                        : c.measure == Measure::S2 ? "s2_max"
                                                   : "max_inconsistency_deg_10pct";
    putNumber(verdict.key(value), verdictNumber(c, 17).value);
    if (!std::isnan(c.threshold)) {
      putNumber(verdict.key(limit), c.threshold);
      verdict.key("acceptable") << (c.exceeded ? "false" : "true");
    }
  }
  verdict.close();
}

// A measured criterion: {"kind", for ratings "levels" (each level's
// "priority" and "ideal") and "ratings" (alternative to level), for data
// "values" (alternative to value) and for a curve "curve" ([x, u] pairs);
// "scores" (alternative to score).
void putMeasured(std::ostream& out, const MeasuredCriterion& c) {
  ObjectOut m(out);
  putString(m.key("kind"), measureKindName(c.kind));
  if (c.kind == MeasureKind::Ratings) {
    ObjectOut levels(m.key("levels"));
    for (std::size_t l = 0; l < c.levels.size(); ++l) {
      ObjectOut level(levels.key(c.levels[l]));
      putNumber(level.key("priority"), c.levelPriorities[l]);
      putNumber(level.key("ideal"), c.levelIdeal[l]);
      level.close();
    }
    levels.close();
    ObjectOut ratings(m.key("ratings"));
    for (std::size_t a = 0; a < c.alternatives.size(); ++a)
      putString(ratings.key(c.alternatives[a]), c.levels[static_cast<std::size_t>(c.level[a])]);
    ratings.close();
  } else {
    putAllWeights(m.key("values"), c.alternatives, c.values);
    if (c.kind == MeasureKind::Curve) {
      std::ostream& curve = m.key("curve");
      curve << '[';
      for (std::size_t k = 0; k < c.curve.size(); ++k) {
        curve << (k > 0 ? ",[" : "[");
        putNumber(curve, c.curve[k].first);
        curve << ',';
        putNumber(curve, c.curve[k].second);
        curve << ']';
      }
      curve << ']';
    }
  }
  putAllWeights(m.key("scores"), c.alternatives, c.scores);
  m.close();
}

// The members of node i's object up to its children, and "children":[ for a
// criterion; returns whether the node has that list open.
bool openHierarchyNode(std::ostream& out, const HierarchyResult& result, int i) {
  const HierarchyNode& node = result.nodes[static_cast<std::size_t>(i)];
  ObjectOut j(out);
  putString(j.key("name"), node.name);
  const bool criterion = node.matrix >= 0;
  if (criterion)
    putString(j.key("file"), result.matrices[static_cast<std::size_t>(node.matrix)].file);
  putNumber(j.key("local_weight"), node.localWeight);
  putNumber(j.key("global_weight"), node.globalWeight);
  if (!criterion) {
    j.close();
    return false;
  }
  putVerdict(j.key("consistency"),
             result.matrices[static_cast<std::size_t>(node.matrix)].consistency);
  const auto* completed =
      completedOf(result.matrices[static_cast<std::size_t>(node.matrix)].result);
  if (completed != nullptr) putCompleted(j.key("completed"), *completed);
  const HierarchyMatrix& matrix = result.matrices[static_cast<std::size_t>(node.matrix)];
  if (matrix.measured) putMeasured(j.key("measured"), *matrix.measured);
  if (node.repeated) j.key("listed_above") << "true";
  j.key("children") << '[';
  return true;
}

}  // namespace

void writeHierarchyJson(std::ostream& out, const HierarchyResult& result, const RunContext& run,
                        const HierarchySensitivity* sensitivity) {
  ObjectOut doc = openDocument(out, result.method->name, result.matrices[0].name, run.path,
                               result.alternatives);
  doc.key("hierarchy");
  // Depth first with an explicit stack: (node, next child).
  std::vector<std::pair<int, std::size_t>> stack;
  if (openHierarchyNode(out, result, 0)) stack.emplace_back(0, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const std::vector<int>& children = result.nodes[static_cast<std::size_t>(node)].children;
    if (next == children.size()) {
      out << "]}";
      stack.pop_back();
      continue;
    }
    if (next > 0) out << ',';
    const int child = children[next++];
    if (openHierarchyNode(out, result, child)) stack.emplace_back(child, 0);
  }
  putAllWeights(doc.key("weights"), result.alternatives, result.priorities);
  std::vector<std::string> ranking;
  for (int i : result.ranking) ranking.push_back(result.alternatives[static_cast<std::size_t>(i)]);
  putNames(doc.key("ranking"), ranking);
  if (result.synthesisGiven) {
    putString(doc.key("synthesis"),
              result.synthesis == Synthesis::Ideal ? "ideal" : "distributive");
    if (result.synthesis == Synthesis::Ideal) {
      putAllWeights(doc.key("scores"), result.alternatives, result.scores);
      putNumber(doc.key("score_total"), result.scoreTotal);
    }
  }
  // What may be a slip in the model, only where there is any.
  if (!result.notInModel.empty() || !result.comparedUnderOnly.empty()) {
    ObjectOut warnings(doc.key("warnings"));
    if (!result.notInModel.empty()) putNames(warnings.key("not_in_the_model"), result.notInModel);
    if (!result.comparedUnderOnly.empty()) {
      std::ostream& list = warnings.key("compared_under_only");
      putObjects(list, result.comparedUnderOnly, [&](ObjectOut& leaf, const auto& element) {
        putString(leaf.key("name"), element.name);
        putNames(leaf.key("criteria"), element.criteria);
      });
    }
    warnings.close();
  }
  if (!result.matrices.empty() && result.matrices.front().advice)
    writeHierarchyAdviceJson(doc.key("advice"), result);
  if (sensitivity != nullptr)
    writeHierarchySensitivityJson(doc.key("sensitivity"), result, *sensitivity);
  if (run.fragility != nullptr) writeFragilityJson(doc.key("fragility"), *run.fragility);
  if (run.next != nullptr) writeNextQuestionsJson(doc.key("next"), *run.next);
  closePlainDocument(out, doc);
}

}  // namespace pairwise
