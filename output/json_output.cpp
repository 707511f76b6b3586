// The JSON view of a run: the head of the document from the kept results,
// then the test findings streamed into its last key as the tests find them.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "consistency/consistency.h"
#include "methods/methods.h"
#include "output/output.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

using Json = nlohmann::ordered_json;

bool isPotentialMethod(const std::string& method) { return method == "PM" || method == "gPM"; }

// The alternatives of a run in row order: the matrix's rows, or for a group
// flow its vertices by index.
std::vector<std::string> alternativesOf(const Rmatrix& matrix, const RunDescription& run) {
  if (run.method == "gPM" && matrix.solvedFlow) {
    std::vector<std::string> names;
    for (const auto& [index, name] : matrix.solvedFlow->vertexName) names.push_back(name);
    return names;
  }
  if (run.method == "gGMM") return matrix.subjects;
  return std::vector<std::string>(
      matrix.subjects.begin(),
      matrix.subjects.begin() +
          std::min<std::size_t>(matrix.subjects.size(),
                                static_cast<std::size_t>(std::max(matrix.nrows, 0))));
}

// The names of component c in row (vertex index) order.
std::vector<std::string> componentNames(Flow& flow, int c) {
  std::vector<std::pair<int, std::string>> byIndex;
  for (const auto& entry : flow.componentPotential[c])
    byIndex.emplace_back(flow.vertexIdx[entry.first], entry.first);
  std::sort(byIndex.begin(), byIndex.end());
  std::vector<std::string> names;
  for (const auto& entry : byIndex) names.push_back(entry.second);
  return names;
}

// The text of j. Names and paths are bytes as the files hold them; a byte
// sequence that is not UTF-8 is written as U+FFFD, so the document stays
// valid JSON whatever the input's encoding.
std::string textOf(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json numberOrNull(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

Json componentsOf(Flow& flow) {
  Json list = Json::array();
  for (const auto& entry : flow.componentPotential) {
    const int c = entry.first;
    const std::vector<std::string> names = componentNames(flow, c);
    Json potentials = Json::object(), weights = Json::object();
    for (const std::string& name : names) {
      potentials[name] = numberOrNull(flow.componentPotential[c][name]);
      const auto& solved = flow.componentWeight[c];  // none where only potentials are solved
      const auto it = solved.find(name);
      if (it != solved.end()) weights[name] = numberOrNull(it->second);
    }
    Json component = Json::object();
    component["component"] = c;
    component["alternatives"] = names;
    component["potentials"] = std::move(potentials);
    component["weights"] = std::move(weights);
    component["inconsistency_deg"] = numberOrNull(flow.inconsistencyIndex[c]);
    // The critical angles the report prints beside a component of more than
    // three nodes (Halvorek's quantiles).
    const int nodes = static_cast<int>(flow.components()[c].size());
    if (nodes > 3) {
      component["max_inconsistency_deg_5pct"] = numberOrNull(flow.getIncIdx_05(nodes));
      component["max_inconsistency_deg_10pct"] = numberOrNull(flow.getIncIdx_10(nodes));
    }
    list.push_back(std::move(component));
  }
  return list;
}

Json consistencyOf(const Rmatrix& m, const std::string& method) {
  Json out = Json::object();
  if (method == "EVM") {
    out["lambda_max"] = numberOrNull(m.perronRoot);
    if (!std::isnan(m.consistencyRatio)) out["CR"] = numberOrNull(m.consistencyRatio);
    if (!std::isnan(m.saatyLambdaMax))
      out["lambda_max_saaty_cr_0.1"] = numberOrNull(m.saatyLambdaMax);
    for (const auto& [alpha, bound] : m.alonsoLambdaMax) {
      std::ostringstream key;
      key << "lambda_max_alonso_lamata_alpha_" << alpha;
      out[key.str()] = numberOrNull(bound);
    }
  } else if (method == "GMM" && !std::isnan(m.crawfordS2)) {
    out["s2"] = numberOrNull(m.crawfordS2);
    out["s2_max"] = numberOrNull(m.crawfordMaxS2);
    out["acceptable"] = m.crawfordMaxS2 > m.crawfordS2;
  }
  return out;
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

// The weights of the alternatives that have one, by name in row order.
Json weightsByName(const std::vector<std::string>& names, const std::map<int, double>& weights) {
  Json w = Json::object();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto it = weights.find(static_cast<int>(i));
    if (it != weights.end()) w[names[i]] = numberOrNull(it->second);
  }
  return w;
}

// Writes doc; with withTests its last key is "tests", whose lists tests
// streams through the sink as the findings come.
template <typename Tests>
void writeDocument(std::ostream& out, const Json& doc, bool withTests, Tests tests) {
  std::string head = textOf(doc);
  if (!withTests) {
    out << head << '\n';
    return;
  }
  // The head without its closing brace, then the findings as they come.
  head.pop_back();
  out << head << (doc.empty() ? "" : ",") << "\"tests\":{";
  JsonFindings sink(out, true);
  tests(sink);
  out << "}}\n";
}

// A criterion's verdict under the keys of the single-matrix documents, with
// the limit it is judged against and whether it passes; empty where the text
// report states no verdict, without the limit where there is none.
Json verdictOf(const HierarchyConsistency& c) {
  Json out = Json::object();
  if (c.measure.empty()) return out;
  const char* value = c.measure == "CR" ? "CR" : c.measure == "s^2" ? "s2" : "inconsistency_deg";
  const char* limit = c.measure == "CR"    ? "CR_max"
                      : c.measure == "s^2" ? "s2_max"
                                           : "max_inconsistency_deg_10pct";
  out[value] = numberOrNull(c.value);
  if (std::isnan(c.threshold)) return out;
  out[limit] = numberOrNull(c.threshold);
  out["acceptable"] = !c.exceeded;
  return out;
}

// Node i of the tree with its subtree; a criterion reached again carries
// "listed_above" and no children, as its line in the text report.
Json hierarchyNode(const HierarchyResult& result, int i) {
  const HierarchyNode& node = result.nodes[static_cast<std::size_t>(i)];
  Json j = Json::object();
  j["name"] = node.name;
  const bool criterion = node.matrix >= 0;
  if (criterion) j["file"] = result.matrices[static_cast<std::size_t>(node.matrix)].file;
  j["local_weight"] = numberOrNull(node.localWeight);
  j["global_weight"] = numberOrNull(node.globalWeight);
  if (!criterion) return j;
  j["consistency"] = verdictOf(result.matrices[static_cast<std::size_t>(node.matrix)].consistency);
  if (node.repeated) j["listed_above"] = true;
  Json children = Json::array();
  for (int child : node.children) children.push_back(hierarchyNode(result, child));
  j["children"] = std::move(children);
  return j;
}

}  // namespace

void writeJson(std::ostream& out, Rmatrix& m, const RunDescription& run) {
  const std::vector<std::string> names = alternativesOf(m, run);
  Json doc = Json::object();
  doc["method"] = run.method;
  doc["table"] = run.method[0] == 'g' ? std::string() : m.tabname;
  doc["file"] = run.path;
  doc["alternatives"] = names;
  doc["weights"] = weightsByName(
      names, run.method == "gPM" && m.solvedFlow ? m.solvedFlow->weight : m.matrixWeight);
  if (!isPotentialMethod(run.method) && run.method[0] != 'g')
    doc["consistency"] = consistencyOf(m, run.method);
  if (isPotentialMethod(run.method) && m.solvedFlow) {
    doc["components"] = componentsOf(*m.solvedFlow);
    Json notCompared = Json::array();
    if (run.method == "PM")
      for (const std::string& name : uncomparedAlternatives(m)) notCompared.push_back(name);
    doc["not_compared"] = std::move(notCompared);
  }
  if (!m.groupMembers.empty()) doc["members"] = m.groupMembers;

  writeDocument(out, doc, run.test && run.method[0] != 'g', [&](JsonFindings& sink) {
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
    if (run.method == "PM" && m.solvedFlow) {
      findRankReversals(*m.solvedFlow, sink);
      findFlowCopViolations(*m.solvedFlow, sink, run.copLimit);
    } else {
      runMatrixTests(m, sink);
    }
  });
}

void writePairsJson(std::ostream& out, Flow& flow, const RunDescription& run) {
  std::vector<std::string> names;
  for (const auto& [index, name] : flow.vertexName) names.push_back(name);
  Json doc = Json::object();
  doc["method"] = "PM";
  doc["table"] = flow.getName();
  doc["file"] = run.path;
  doc["alternatives"] = names;
  doc["weights"] = weightsByName(names, flow.weight);
  doc["components"] = componentsOf(flow);
  doc["not_compared"] = Json::array();  // every name of a list comes with a comparison
  writeDocument(out, doc, run.test, [&](JsonFindings& sink) {
    findRankReversals(flow, sink);
    findFlowCopViolations(flow, sink, run.copLimit);
  });
}

void writeHierarchyJson(std::ostream& out, const HierarchyResult& result,
                        const RunDescription& run) {
  Json doc = Json::object();
  doc["method"] = run.method;
  doc["table"] = result.matrices[0].name;
  doc["file"] = run.path;
  doc["alternatives"] = result.alternatives;
  doc["hierarchy"] = hierarchyNode(result, 0);
  Json weights = Json::object();
  for (std::size_t i = 0; i < result.alternatives.size(); ++i)
    weights[result.alternatives[i]] = numberOrNull(result.priorities[i]);
  doc["weights"] = std::move(weights);
  Json ranking = Json::array();
  for (int i : result.ranking) ranking.push_back(result.alternatives[static_cast<std::size_t>(i)]);
  doc["ranking"] = std::move(ranking);
  out << textOf(doc) << '\n';
}

}  // namespace pairwise
