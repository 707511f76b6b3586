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
#include "format/json_writer.h"
#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "lists/bootstrap.h"
#include "methods/methods.h"
#include "output/json_document.h"
#include "output/output.h"
#include "sensitivity/sensitivity.h"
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
using jsondoc::numberOrNull;
using jsondoc::openDocument;
using jsondoc::putAllWeights;
using jsondoc::putCompleted;
using jsondoc::putNames;
using jsondoc::putWeights;

// Streams findings as the members of the document's "tests" object: one key
// per block, its list opened at begin and closed at end.
class JsonFindings : public FindingsSink {
 public:
  // Findings are written the moment they arrive, so none are held in memory and the commas must be
  // decided on the way. The flag first says whether the enclosing object has no member yet;
  // closeDocument() passes true because it has just written the opening brace. Matrix findings are
  // put in by matrixFindingsHead() through openList() and item(), and the test functions drive the
  // same sink through begin(), the finding calls and end().
  JsonFindings(std::ostream& out, bool first) : out_(out), first_(first) {}

  // The address of the names is kept, not a copy, so the vector must stay alive while findings of
  // this block are delivered. It is set even for a block without a key, before the early return.
  void begin(FindingsBlock block, int, const std::vector<std::string>& names) override {
    names_ = &names;
    const char* key = keyOf(block);
    if (key == nullptr) return;
    openList(key);
  }
  // A block that opened no list must not close one, so this asks keyOf() the same question as
  // begin().
  void end(FindingsBlock block, int) override {
    const char* key = keyOf(block);
    if (key == nullptr) return;
    // With 12 findings left out of "cop_ratio" this gives
    // "cop_ratio":[...],"cop_ratio_omitted":12. The count is cleared afterwards, or the next list
    // would report it as well.
    out_ << ']';
    // A list cut short is followed by the number of findings it leaves out.
    if (omitted_ > 0) out_ << ',' << textOf(Json(std::string(key) + "_omitted")) << ':' << omitted_;
    omitted_ = 0;
  }
  // The count is only remembered, because the list is still open; it must therefore come before
  // end(). A second call replaces the first.
  void omitted(FindingsBlock, std::uint64_t count) override { omitted_ = count; }
  // Opens the list under key; items follow through item().
  void openList(const char* key) {
    // The comma separates this list from the previous member. The caller must write the closing
    // bracket before opening another list.
    if (!first_) out_ << ',';
    first_ = false;
    out_ << textOf(Json(key)) << ":[";
    firstItem_ = true;
  }
  void item(const Json& j) {
    // The flag is reset by openList(), so the first item of each list goes without a comma.
    if (!firstItem_) out_ << ',';
    firstItem_ = false;
    out_ << textOf(j);
  }
  void intransitiveTriple(int a, int b, int c) override {
    item(Json{{"a", name(a)}, {"b", name(b)}, {"c", name(c)}});
  }
  void copViolation(int j, int k) override { item(Json{{"row", name(j)}, {"column", name(k)}}); }
  void copRatioViolation(int i, int j, int k, int l, double wij, double wkl) override {
    // Weights that are not finite are written as null, which keeps the item's set of keys the
    // same.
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
  // Null means the block has no list of its own. The blocks inside MatrixCop then become members
  // of "tests" side by side, not nested.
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
  // An index outside the names, or one used before any begin(), is written as a number, so the
  // finding is still reported.
  Json name(int i) const {
    if (names_ != nullptr && i >= 0 && static_cast<std::size_t>(i) < names_->size())
      return (*names_)[static_cast<std::size_t>(i)];
    return i;
  }
  // The arc's own index is kept beside the names of its ends, as several arcs may join the same
  // two alternatives.
  Json arcOf(FindingArc arc) const {
    return Json{{"index", arc.index}, {"tail", name(arc.tail)}, {"head", name(arc.head)}};
  }

  std::ostream& out_;
  bool first_;
  bool firstItem_ = true;
  const std::vector<std::string>* names_ = nullptr;
  std::uint64_t omitted_ = 0;  // findings of the open list not delivered
};

// With run.test, the last key "tests", whose lists tests streams through the
// sink as the findings come; then the document's closing brace and a line
// end.
template <typename Tests>
void closeDocument(std::ostream& out, ObjectOut& doc, bool withTests, Tests tests) {
  // The braces of "tests" are written by hand because the sink manages its own commas. If no list
  // is opened the result is an empty object, which is still valid JSON.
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
  // These lists bypass begin() and end(), so names are taken from the matrix and each list is
  // closed here by hand.
  sink.openList("constant_lines");
  for (int r : m.constantRows) sink.item(Json{{"row", m.subjects.at(r)}});
  for (int c : m.constantColumns) sink.item(Json{{"column", m.variables.at(c)}});
  out << ']';
  sink.openList("diagonal");
  // The faults are searched twice, once for the diagonal and once for the pairs off it. One search
  // could deliver both kinds mixed, and only one list can be open at a time.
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
  // Tests need the matrix itself, so without one the document closes with no "tests" key even if
  // they were requested. The head comes first, then the tests on these weights.
  closeDocument(out, doc, run.test && run.matrix != nullptr, [&](JsonFindings& sink) {
    matrixFindingsHead(out, *run.matrix, sink);
    runMatrixTests(*run.matrix, weightMap(weights), sink);
  });
}

void putComponents(std::ostream& out, const std::vector<PmComponent>& components) {
  // Potentials and weights are keyed by the component's own alternatives, so both follow that
  // list's order and not the whole table's.
  putObjects(out, components, [&](ObjectOut& component, const PmComponent& c) {
    component.key("component") << c.number;
    putNames(component.key("alternatives"), c.alternatives);
    putAllWeights(component.key("potentials"), c.alternatives, c.potentials);
    putAllWeights(component.key("weights"), c.alternatives, c.weights);
    putNumber(component.key("inconsistency_deg"), c.inconsistencyDeg);
    // The 5 % limit decides for both: where it is NaN neither limit is written, so the two must be
    // set together.
    if (!std::isnan(c.critical05Deg)) {
      putNumber(component.key("max_inconsistency_deg_5pct"), c.critical05Deg);
      putNumber(component.key("max_inconsistency_deg_10pct"), c.critical10Deg);
    }
  });
}

// The potential method's keys after "alternatives".
void putPotentialMethod(ObjectOut& doc, const PmResult& r) {
  // Component 0 marks an alternative that belongs to none. Its weight is left out instead of being
  // written as a number; componentOf is indexed by row like the weights.
  putWeights(doc.key("weights"), r.alternatives, r.weights,
             [&](std::size_t i) { return r.componentOf[i] != 0; });
  putComponents(doc.key("components"), r.components);
  putNames(doc.key("not_compared"), r.notCompared);
}

// An incomplete matrix's completion: how it was made, and the entries it
// filled in by name.
void putCompletion(ObjectOut& doc, const std::string& how,
                   const std::vector<CompletedEntry>& entries) {
  putString(doc.key("completion"), how);
  putCompleted(doc.key("completed"), entries);
}

// The decision support of a single matrix's run, before its tests.
void putDecisionSupport(ObjectOut& doc, const RunContext& run) {
  // A null pointer means that part was not provided, and its key is then absent.
  if (run.advice != nullptr) writeAdviceJson(doc.key("advice"), *run.advice);
  if (run.sensitivity != nullptr) writeSensitivityJson(doc.key("sensitivity"), *run.sensitivity);
  if (run.fragility != nullptr) writeFragilityJson(doc.key("fragility"), *run.fragility);
  if (run.next != nullptr) writeNextQuestionsJson(doc.key("next"), *run.next);
}

// Where the CR's random index comes from.
void putRandomIndexSource(ObjectOut& consistency, const EvmResult& r) {
  // Without a table name there is no source to describe, so the file and sampling keys are dropped
  // too.
  if (r.randomIndexTable.empty()) return;
  putString(consistency.key("random_index_table"), r.randomIndexTable);
  if (!r.randomIndexFile.empty())
    putString(consistency.key("random_index_file"), r.randomIndexFile);
  // Seed and standard error only mean something for an index estimated from samples.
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
  // This object shares the stream with doc, so it has to be closed before doc gets its next key,
  // the completion or the decision support.
  ObjectOut consistency(doc.key("consistency"));
  putNumber(consistency.key("lambda_max"), r.lambdaMax);
  if (!std::isnan(r.consistencyRatio)) putNumber(consistency.key("CR"), r.consistencyRatio);
  if (!std::isnan(r.saatyLambdaMax))
    putNumber(consistency.key("lambda_max_saaty_cr_0.1"), r.saatyLambdaMax);
  for (const auto& [alpha, bound] : r.alonsoLambdaMax) {
    // The stream formats alpha in its short form, so 0.1 gives a key ending in "alpha_0.1";
    // std::to_string would give "0.100000" and change the key.
    std::ostringstream key;
    key << "lambda_max_alonso_lamata_alpha_" << alpha;
    putNumber(consistency.key(key.str()), bound);
  }
  // An incomplete matrix gets its own limit: the eigenvalue at which the ratio reaches 0.1 is
  // written beside the index. Without a random index no such limit exists and the three keys are
  // left out.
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
    // For a complete matrix the index alone is added, without the keys of the limit.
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
  // The keys are nested by what they depend on: no s2, no limit; no limit, no verdict. Thus
  // "acceptable" never appears without the two figures it compares.
  if (!std::isnan(r.s2)) {
    putNumber(consistency.key("s2"), r.s2);
    if (!std::isnan(r.s2Max)) {
      putNumber(consistency.key("s2_max"), r.s2Max);
      consistency.key("acceptable") << (r.acceptable() ? "true" : "false");
    }
  }
  if (r.missingPairs > 0) consistency.key("missing_pairs") << r.missingPairs;
  consistency.close();
  // The completion's name is fixed here, whereas the eigenvector result brings its own.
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
    // Each alternative's object is opened inside "alternatives" and closed before the next name is
    // written. The component number goes with it because the intervals belong to that component's
    // solution.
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
  // Unlike the matrix methods, these tests run on the flow and need no matrix; only the head of
  // matrix findings depends on one. The flow pointer is dereferenced, so it must be set whenever
  // tests are requested.
  closeDocument(out, doc, run.test, [&](JsonFindings& sink) {
    if (run.matrix != nullptr) matrixFindingsHead(out, *run.matrix, sink);
    findRankReversals(*r.flow, sink);
    // The limit goes to the search itself, and what it leaves out can come back through omitted().
    findFlowCopViolations(*r.flow, sink, run.copLimit);
  });
}

void writeGroupGmmJson(std::ostream& out, const GroupGmmResult& r, const RunContext& run) {
  // A group result has no single table, so the table's name is written as an empty string.
  ObjectOut doc = openDocument(out, run.method, "", run.path, r.alternatives);
  putAllWeights(doc.key("weights"), r.alternatives, r.weights);
  putNames(doc.key("members"), r.members);
  if (run.memberAdvice != nullptr) writeMemberAdviceJson(doc.key("advice"), *run.memberAdvice);
  // With false the lambda is never run; it is there because closeDocument() needs something to
  // call.
  closeDocument(out, doc, false, [](JsonFindings&) {});
}

void writeGroupPmJson(std::ostream& out, const GroupPmResult& r, const RunContext& run) {
  ObjectOut doc = openDocument(out, run.method, "", run.path, r.group.alternatives);
  // The group's combined result has the same form as a single one, so weights, components and
  // names not compared are written by the same function.
  putPotentialMethod(doc, r.group);
  putNames(doc.key("members"), r.members);
  if (run.memberAdvice != nullptr) writeMemberAdviceJson(doc.key("advice"), *run.memberAdvice);
  closeDocument(out, doc, false, [](JsonFindings&) {});
}

void refuseMergedJsonNames(const std::vector<std::string>& names, const std::vector<int>& lines,
                           const std::string& writer) {
  // Maps each name's JSON text to the index of the first name that produced it, so collisions are
  // found in one pass over the names.
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string key = textOf(Json(names[i]));
    const auto [first, fresh] = seen.emplace(key, i);
    // Two names with identical bytes are not a case for this check and pass. Only different bytes
    // with one JSON text go on, since their keys would merge in an object.
    if (fresh || names[first->second] == names[i]) continue;
    const std::size_t j = first->second;
    // Line numbers are used only when there is one for each name; an empty or shorter list falls
    // back to quoting the two names.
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
