// The JSON view of a result: the document written key after key in one
// pass, then the test findings streamed into its last key as the tests find
// them.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "consistency/consistency.h"
#include "fragility/fragility.h"
#include "methods/decision.h"
#include "methods/measured.h"
#include "methods/methods.h"
#include "output/json_writer.h"
#include "output/output.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

using json::Json;
using json::ObjectOut;
using json::putInterval;
using json::putNumber;
using json::putObjects;
using json::putString;
using json::textOf;

Json numberOrNull(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

void putNames(std::ostream& out, const std::vector<std::string>& names) {
  out << '[';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out << ',';
    putString(out, names[i]);
  }
  out << ']';
}

// {name: weight} for the alternatives i where has(i), in row order.
template <typename Has>
void putWeights(std::ostream& out, const std::vector<std::string>& names,
                const std::vector<double>& weights, Has has) {
  ObjectOut object(out);
  for (std::size_t i = 0; i < names.size() && i < weights.size(); ++i)
    if (has(i)) putNumber(object.key(names[i]), weights[i]);
  object.close();
}

void putAllWeights(std::ostream& out, const std::vector<std::string>& names,
                   const std::vector<double>& weights) {
  putWeights(out, names, weights, [](std::size_t) { return true; });
}

// Streams findings as the members of the document's "tests" object: one key
// per block, its list opened at begin and closed at end.
class JsonFindings : public FindingsSink {
 public:
  JsonFindings(std::ostream& out, bool first) : out_(out), first_(first) {}

  void begin(FindingsBlock block, int, const std::vector<std::string>& names) override {
    names_ = &names;
    const char* key = keyOf(block);
    if (key == nullptr) return;
    openList(key);
  }
  void end(FindingsBlock block, int) override {
    const char* key = keyOf(block);
    if (key == nullptr) return;
    out_ << ']';
    // A list cut short is followed by the number of findings it leaves out.
    if (omitted_ > 0) out_ << ',' << textOf(Json(std::string(key) + "_omitted")) << ':' << omitted_;
    omitted_ = 0;
  }
  void omitted(FindingsBlock, std::uint64_t count) override { omitted_ = count; }
  // Opens the list under key; items follow through item().
  void openList(const char* key) {
    if (!first_) out_ << ',';
    first_ = false;
    out_ << textOf(Json(key)) << ":[";
    firstItem_ = true;
  }
  void item(const Json& j) {
    if (!firstItem_) out_ << ',';
    firstItem_ = false;
    out_ << textOf(j);
  }
  void intransitiveTriple(int a, int b, int c) override {
    item(Json{{"a", name(a)}, {"b", name(b)}, {"c", name(c)}});
  }
  void copViolation(int j, int k) override { item(Json{{"row", name(j)}, {"column", name(k)}}); }
  void copRatioViolation(int i, int j, int k, int l, double wij, double wkl) override {
    item(Json{{"i", name(i)},
              {"j", name(j)},
              {"k", name(k)},
              {"l", name(l)},
              {"w_ij", numberOrNull(wij)},
              {"w_kl", numberOrNull(wkl)}});
  }
  void rankReversal(FindingArc arc, double xdiff, double flow) override {
    item(Json{{"arc", arcOf(arc)},
              {"potential_difference", numberOrNull(xdiff)},
              {"flow", numberOrNull(flow)}});
  }
  void flowCopViolation(FindingArc a, FindingArc b, double xdiff, double fdiff) override {
    item(Json{{"arc_a", arcOf(a)},
              {"arc_b", arcOf(b)},
              {"potential_difference", numberOrNull(xdiff)},
              {"flow_difference", numberOrNull(fdiff)}});
  }

 private:
  static const char* keyOf(FindingsBlock block) {
    switch (block) {
      case FindingsBlock::MatrixTransitivity:
        return "transitivity";
      case FindingsBlock::MatrixCopViolation:
        return "cop_violation";
      case FindingsBlock::MatrixCopRatio:
        return "cop_ratio";
      case FindingsBlock::FlowRankReversal:
        return "rank_reversal";
      case FindingsBlock::FlowCop:
        return "flow_cop";
      case FindingsBlock::MatrixCop:
        return nullptr;  // only encloses two blocks
    }
    return nullptr;
  }
  Json name(int i) const {
    if (names_ != nullptr && i >= 0 && static_cast<std::size_t>(i) < names_->size())
      return (*names_)[static_cast<std::size_t>(i)];
    return i;
  }
  Json arcOf(FindingArc arc) const {
    return Json{{"index", arc.index}, {"tail", name(arc.tail)}, {"head", name(arc.head)}};
  }

  std::ostream& out_;
  bool first_;
  bool firstItem_ = true;
  const std::vector<std::string>* names_ = nullptr;
  std::uint64_t omitted_ = 0;  // findings of the open list not delivered
};

// The keys every document starts with.
ObjectOut openDocument(std::ostream& out, const std::string& method, const std::string& table,
                       const std::string& file, const std::vector<std::string>& alternatives) {
  ObjectOut doc(out);
  putString(doc.key("method"), method);
  putString(doc.key("table"), table);
  putString(doc.key("file"), file);
  putNames(doc.key("alternatives"), alternatives);
  return doc;
}

// With run.test, the last key "tests", whose lists tests streams through the
// sink as the findings come; then the document's closing brace and a line
// end.
template <typename Tests>
void closeDocument(std::ostream& out, ObjectOut& doc, bool withTests, Tests tests) {
  if (withTests) {
    doc.key("tests") << '{';
    JsonFindings sink(out, true);
    tests(sink);
    out << '}';
  }
  doc.close();
  out << '\n';
}

// The loader's constant lines and the matrix's diagonal and reciprocity
// faults: the findings every single matrix's document starts with.
void matrixFindingsHead(std::ostream& out, const Rmatrix& m, JsonFindings& sink) {
  sink.openList("constant_lines");
  for (int r : m.constantRows) sink.item(Json{{"row", m.subjects.at(r)}});
  for (int c : m.constantColumns) sink.item(Json{{"column", m.variables.at(c)}});
  out << ']';
  sink.openList("diagonal");
  m.findReciprocityFaults([&](int i, int j) {
    if (i == j) sink.item(Json{{"alternative", m.subjects.at(i)}});
  });
  out << ']';
  sink.openList("reciprocity");
  m.findReciprocityFaults([&](int i, int j) {
    if (i != j) sink.item(Json{{"row", m.subjects.at(i)}, {"column", m.subjects.at(j)}});
  });
  out << ']';
}

// The end of the eigenvector and geometric mean documents: with run.test
// the matrix's findings, its tests on the method's own weights last.
void closeMatrixDocument(std::ostream& out, ObjectOut& doc, const RunContext& run,
                         const std::vector<double>& weights) {
  closeDocument(out, doc, run.test && run.matrix != nullptr, [&](JsonFindings& sink) {
    matrixFindingsHead(out, *run.matrix, sink);
    runMatrixTests(*run.matrix, weightMap(weights), sink);
  });
}

void putComponents(std::ostream& out, const std::vector<PmComponent>& components) {
  putObjects(out, components, [&](ObjectOut& component, const PmComponent& c) {
    component.key("component") << c.number;
    putNames(component.key("alternatives"), c.alternatives);
    putAllWeights(component.key("potentials"), c.alternatives, c.potentials);
    putAllWeights(component.key("weights"), c.alternatives, c.weights);
    putNumber(component.key("inconsistency_deg"), c.inconsistencyDeg);
    if (!std::isnan(c.critical05Deg)) {
      putNumber(component.key("max_inconsistency_deg_5pct"), c.critical05Deg);
      putNumber(component.key("max_inconsistency_deg_10pct"), c.critical10Deg);
    }
  });
}

// The potential method's keys after "alternatives".
void putPotentialMethod(ObjectOut& doc, const PmResult& r) {
  putWeights(doc.key("weights"), r.alternatives, r.weights,
             [&](std::size_t i) { return r.componentOf[i] != 0; });
  putComponents(doc.key("components"), r.components);
  putNames(doc.key("not_compared"), r.notCompared);
}

// An incomplete matrix's completion: how it was made, and the entries it
// filled in by name.
void putCompleted(std::ostream& out, const std::vector<CompletedEntry>& entries) {
  putObjects(out, entries, [&](ObjectOut& entry, const auto& element) {
    putString(entry.key("row"), element.row);
    putString(entry.key("column"), element.column);
    putNumber(entry.key("value"), element.value);
  });
}

void putCompletion(ObjectOut& doc, const std::string& how,
                   const std::vector<CompletedEntry>& entries) {
  putString(doc.key("completion"), how);
  putCompleted(doc.key("completed"), entries);
}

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
  if (!c.measure.empty()) {
    const char* value = c.measure == "CR" ? "CR" : c.measure == "s^2" ? "s2" : "inconsistency_deg";
    const char* limit = c.measure == "CR"    ? "CR_max"
                        : c.measure == "s^2" ? "s2_max"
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

// The decision support of a single matrix's run, before its tests.
void putDecisionSupport(ObjectOut& doc, const RunContext& run) {
  if (run.advice != nullptr) writeAdviceJson(doc.key("advice"), *run.advice);
  if (run.sensitivity != nullptr) writeSensitivityJson(doc.key("sensitivity"), *run.sensitivity);
  if (run.fragility != nullptr) writeFragilityJson(doc.key("fragility"), *run.fragility);
  if (run.next != nullptr) writeNextQuestionsJson(doc.key("next"), *run.next);
}

// Where the CR's random index comes from.
void putRandomIndexSource(ObjectOut& consistency, const EvmResult& r) {
  if (r.randomIndexTable.empty()) return;
  putString(consistency.key("random_index_table"), r.randomIndexTable);
  if (!r.randomIndexFile.empty())
    putString(consistency.key("random_index_file"), r.randomIndexFile);
  if (r.randomIndexSamples > 0) {
    consistency.key("random_index_samples") << r.randomIndexSamples;
    consistency.key("random_index_seed") << r.randomIndexSeed;
    putNumber(consistency.key("random_index_standard_error"), r.randomIndexError);
  }
}

}  // namespace

void writeEvmJson(std::ostream& out, const EvmResult& r, const RunContext& run) {
  ObjectOut doc = openDocument(out, run.method, r.table, run.path, r.alternatives);
  putAllWeights(doc.key("weights"), r.alternatives, r.weights);
  ObjectOut consistency(doc.key("consistency"));
  putNumber(consistency.key("lambda_max"), r.lambdaMax);
  if (!std::isnan(r.consistencyRatio)) putNumber(consistency.key("CR"), r.consistencyRatio);
  if (!std::isnan(r.saatyLambdaMax))
    putNumber(consistency.key("lambda_max_saaty_cr_0.1"), r.saatyLambdaMax);
  for (const auto& [alpha, bound] : r.alonsoLambdaMax) {
    std::ostringstream key;
    key << "lambda_max_alonso_lamata_alpha_" << alpha;
    putNumber(consistency.key(key.str()), bound);
  }
  if (r.missingPairs > 0) {
    if (!std::isnan(r.optimalLambdaMax))
      putNumber(consistency.key("lambda_max_optimal_completion"), r.optimalLambdaMax);
    consistency.key("missing_pairs") << r.missingPairs;
    if (!std::isnan(r.randomIndex)) {
      putNumber(consistency.key("random_index"), r.randomIndex);
      putNumber(consistency.key("CR_max"), 0.1);
      putNumber(consistency.key("lambda_max_cr_0.1"), r.crLambdaMax);
    }
  } else if (!std::isnan(r.randomIndex)) {
    putNumber(consistency.key("random_index"), r.randomIndex);
  }
  putRandomIndexSource(consistency, r);
  consistency.close();
  if (r.missingPairs > 0) putCompletion(doc, r.completion, r.completed);
  putDecisionSupport(doc, run);
  closeMatrixDocument(out, doc, run, r.weights);
}

void writeGmmJson(std::ostream& out, const GmmResult& r, const RunContext& run) {
  ObjectOut doc = openDocument(out, run.method, r.table, run.path, r.alternatives);
  putAllWeights(doc.key("weights"), r.alternatives, r.weights);
  ObjectOut consistency(doc.key("consistency"));
  if (!std::isnan(r.s2)) {
    putNumber(consistency.key("s2"), r.s2);
    if (!std::isnan(r.s2Max)) {
      putNumber(consistency.key("s2_max"), r.s2Max);
      consistency.key("acceptable") << (r.acceptable() ? "true" : "false");
    }
  }
  if (r.missingPairs > 0) consistency.key("missing_pairs") << r.missingPairs;
  consistency.close();
  if (r.missingPairs > 0) putCompletion(doc, "logarithmic_least_squares", r.completed);
  putDecisionSupport(doc, run);
  closeMatrixDocument(out, doc, run, r.weights);
}

// {"resamples", "seed", "unsolved" (where some did not converge),
// "alternatives": {name: {"component", "interval" (the
// weight's), "rank_interval", "potential_interval", "standard_error"}}}.
void putBootstrap(std::ostream& out, const BootstrapResult& b) {
  ObjectOut object(out);
  putNumber(object.key("resamples"), b.resamples);
  object.key("seed") << b.seed;
  // Only where some resample's solve of a component did not converge.
  if (b.unsolved > 0) object.key("unsolved") << b.unsolved;
  ObjectOut alternatives(object.key("alternatives"));
  for (const BootstrapInterval& a : b.alternatives) {
    ObjectOut one(alternatives.key(a.name));
    one.key("component") << a.component;
    putInterval(one.key("interval"), a.weight);
    putInterval(one.key("rank_interval"), a.rank);
    putInterval(one.key("potential_interval"), a.potential);
    putNumber(one.key("standard_error"), a.standardError);
    one.close();
  }
  alternatives.close();
  object.close();
}

void writePmJson(std::ostream& out, const PmResult& r, const RunContext& run) {
  ObjectOut doc = openDocument(out, run.method, r.table, run.path, r.alternatives);
  putPotentialMethod(doc, r);
  if (run.bootstrap != nullptr) putBootstrap(doc.key("bootstrap"), *run.bootstrap);
  putDecisionSupport(doc, run);
  closeDocument(out, doc, run.test, [&](JsonFindings& sink) {
    if (run.matrix != nullptr) matrixFindingsHead(out, *run.matrix, sink);
    findRankReversals(*r.flow, sink);
    findFlowCopViolations(*r.flow, sink, run.copLimit);
  });
}

void writeGroupGmmJson(std::ostream& out, const GroupGmmResult& r, const RunContext& run) {
  ObjectOut doc = openDocument(out, run.method, "", run.path, r.alternatives);
  putAllWeights(doc.key("weights"), r.alternatives, r.weights);
  putNames(doc.key("members"), r.members);
  if (run.memberAdvice != nullptr) writeMemberAdviceJson(doc.key("advice"), *run.memberAdvice);
  closeDocument(out, doc, false, [](JsonFindings&) {});
}

void writeGroupPmJson(std::ostream& out, const GroupPmResult& r, const RunContext& run) {
  ObjectOut doc = openDocument(out, run.method, "", run.path, r.group.alternatives);
  putPotentialMethod(doc, r.group);
  putNames(doc.key("members"), r.members);
  if (run.memberAdvice != nullptr) writeMemberAdviceJson(doc.key("advice"), *run.memberAdvice);
  closeDocument(out, doc, false, [](JsonFindings&) {});
}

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
  closeDocument(out, doc, false, [](JsonFindings&) {});
}

void refuseMergedJsonNames(const std::vector<std::string>& names, const std::vector<int>& lines,
                           const std::string& writer) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string key = textOf(Json(names[i]));
    const auto [first, fresh] = seen.emplace(key, i);
    if (fresh || names[first->second] == names[i]) continue;
    const std::size_t j = first->second;
    const std::string which =
        lines.size() == names.size()
            ? "Lines " + std::to_string(lines[j]) + " and " + std::to_string(lines[i]) + " name"
            : "'" + names[j] + "' and '" + names[i] + "' are";
    refuse(kStatusRefused, "Input error! " + which +
                               " alternatives that differ only in bytes that are not UTF-8: " +
                               writer + " writes both as " + key + "\n");
  }
}

}  // namespace pairwise
