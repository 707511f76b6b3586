// The comparison graph in Graphviz's language: an alternative per node, a
// judgement per edge from the preferred alternative; a hierarchy's tree.
#include <cmath>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "advice/advice.h"
#include "format/html_page.h"
#include "hierarchy/hierarchy.h"
#include "html/html.h"

namespace pairwise {

namespace {

// A string in double quotes as Graphviz reads it (UTF-8, its default).
std::string quoted(const std::string& text) {
  // The text is first brought to UTF-8 and then copied character by character: a quote or
  // backslash gets a backslash before it, so that it cannot end the string or start an escape. A
  // name such as 5" pipe becomes "5\" pipe".
  std::string q = "\"";
  for (char c : html::asUtf8(text)) {
    if (c == '"' || c == '\\') q += '\\';
    // A line break is written as backslash and n, which Graphviz reads as a new line in a label.
    // This backslash is appended directly, past the test above, so it is not doubled.
    if (c == '\n') {
      q += "\\n";
      continue;
    }
    q += c;
  }
  return q + '"';
}

// The node ids are positions: n0, n1 and so on. The edge writers use the same indices, so names
// must be in the order of the matrix or of the solved edges. A name without a weight at its
// position is labelled with kUnknown instead of reading past the end.
void nodes(std::ostream& out, const std::vector<std::string>& names,
           const std::vector<double>& weights) {
  for (std::size_t i = 0; i < names.size(); ++i)
    out << "  n" << i << " [label="
        << quoted(names[i] + "\n" + html::number(i < weights.size() ? weights[i] : kUnknown))
        << "];\n";
}

// EVM and GMM: every given pair once, from the preferred alternative.
void matrixEdges(std::ostream& out, const Rmatrix& matrix) {
  // The loops visit the cells above the diagonal and look up the mirrored cell with each, which
  // gives at most one edge per pair and none from an alternative to itself.
  const Eigen::MatrixXd a = entriesOf(matrix);
  for (Eigen::Index i = 0; i < a.rows(); ++i)
    for (Eigen::Index j = i + 1; j < a.cols(); ++j) {
      const double above = a(i, j), below = a(j, i);
      // Neither direction was given, so the pair has no judgement and gets no edge.
      if (std::isnan(above) && std::isnan(below)) continue;
      // With one cell given, the edge starts at the row of that cell; with both, writtenAbove
      // chooses. If a(0, 1) is 3 and a(1, 0) is NaN, the edge is n0 -> n1 with label 3; if just
      // a(1, 0) is given as 2, it is n1 -> n0 with label 2.
      const bool fromRow = std::isnan(below) || (!std::isnan(above) && writtenAbove(above, below));
      const double value = fromRow ? above : below;
      out << "  n" << (fromRow ? i : j) << " -> n" << (fromRow ? j : i)
          << " [label=" << quoted(html::number(value)) << "];\n";
    }
}

// PM: every edge of the solved flow, from the preferred alternative (the
// head), its value e^flow and its residual: the flow less the difference of
// the potentials.
void flowEdges(std::ostream& out, const PmResult& pm) {
  const SolvedEdges edges = solvedEdgesOf(pm);
  for (std::size_t e = 0; e < edges.flow.size(); ++e) {
    // For a flow of 1.1 between potentials 0.7 at the head and -0.2 at the tail, the residual is
    // 1.1 - 0.9 = 0.2. The label shows e^1.1, about 3, as the value, while the residual stays on
    // the logarithmic scale.
    const double residual =
        edges.flow[e] - (edges.potential[edges.head[e]] - edges.potential[edges.tail[e]]);
    out << "  n" << edges.head[e] << " -> n" << edges.tail[e] << " [label="
        << quoted(html::number(std::exp(edges.flow[e])) + "\nresidual " + html::number(residual))
        << "];\n";
  }
}

}  // namespace

// One generic visitor serves the whole variant. The if constexpr branches are needed because a
// result type has to provide just the members that its own branch names.
void writeResultDot(std::ostream& out, const MethodResult& result, const RunContext& run) {
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        // Points into the visited result, either at the PM result itself or at the group's PM
        // solution, and stays null for the other methods. It is used within this visit and owns
        // nothing.
        const PmResult* pm = nullptr;
        if constexpr (std::is_same_v<R, PmResult>) pm = &r;
        if constexpr (std::is_same_v<R, GroupPmResult>) pm = &r.group;
        if constexpr (std::is_same_v<R, GroupPmResult>)
          out << "digraph " << quoted(r.joinedName) << " {\n";
        else if constexpr (std::is_same_v<R, GroupGmmResult>)
          out << "digraph " << quoted(run.path) << " {\n";
        else
          out << "digraph " << quoted(r.table) << " {\n";
        out << "  node [shape=box];\n";
        // PM edges come from the solved flow, not from run.matrix, so this branch needs no matrix.
        if (pm != nullptr) {
          nodes(out, pm->alternatives, pm->weights);
          flowEdges(out, *pm);
        } else if constexpr (!std::is_same_v<R, GroupPmResult>) {
          nodes(out, r.alternatives, r.weights);
          // A group GMM result is drawn as nodes without edges, and so is another result when the
          // run has no matrix.
          if constexpr (!std::is_same_v<R, GroupGmmResult>)
            if (run.matrix != nullptr) matrixEdges(out, *run.matrix);
        }
        out << "}\n";
      },
      result);
}

// The graph is named after the first matrix, so result.matrices must not be empty.
void writeHierarchyDot(std::ostream& out, const HierarchyResult& result) {
  out << "digraph " << quoted(result.matrices.front().name) << " {\n  node [shape=box];\n";
  // A node per criterion and leaf by name: a name is one node wherever it
  // is listed.
  std::vector<std::string> names;
  std::vector<double> weights;
  // One entry per matrix, in the order of result.matrices: the number in a node id "c3" is
  // therefore the matrix index that childMatrix refers to.
  for (const HierarchyMatrix& matrix : result.matrices) {
    names.push_back(matrix.name);
    weights.push_back(matrix.globalPriority);
  }
  const std::vector<std::string>& leaves = result.alternatives;
  std::map<std::string, std::size_t> leafIndex;
  // Leaves are found by name, since a matrix holds the names of its leaves and not their positions
  // in result.alternatives.
  for (std::size_t a = 0; a < leaves.size(); ++a) leafIndex[leaves[a]] = a;
  for (std::size_t i = 0; i < names.size(); ++i)
    out << "  c" << i << " [label=" << quoted(names[i] + "\n" + html::number(weights[i])) << "];\n";
  for (std::size_t a = 0; a < leaves.size(); ++a)
    out << "  a" << a << " [shape=ellipse, label="
        << quoted(leaves[a] + "\n" + html::number(result.priorities[a])) << "];\n";
  for (std::size_t m = 0; m < result.matrices.size(); ++m) {
    const HierarchyMatrix& matrix = result.matrices[m];
    for (std::size_t r = 0; r < matrix.alternatives.size(); ++r) {
      std::string target;
      // A child index of 0 or more leads to another criterion's node; a negative one marks a leaf,
      // which is looked up by name. A name that is not among the result's alternatives gets no
      // edge.
      if (matrix.childMatrix[r] >= 0) {
        target = "c" + std::to_string(matrix.childMatrix[r]);
      } else {
        const auto found = leafIndex.find(matrix.alternatives[r]);
        if (found == leafIndex.end()) continue;
        target = "a" + std::to_string(found->second);
      }
      out << "  c" << m << " -> " << target
          << " [label=" << quoted(html::number(matrix.synthesisWeights[r])) << "];\n";
    }
  }
  out << "}\n";
}

}  // namespace pairwise
