// The text report of a decision hierarchy: every matrix's (or measured
// criterion's) report in report order, the tree with local and global
// weights and verdicts, and the ranking.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "advice/advice.h"
#include "format/number_text.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "methods/methods.h"
#include "panel/panel.h"
#include "text/text.h"
#include "util/text_columns.h"

namespace pairwise {

namespace {

// Turns a solved hierarchy into text and computes no weights of its own. printHierarchy walks the
// matrices in stored order, lets the chosen method write each one's report, and ends with
// printHierarchyTree, which can also be called alone. The tree takes its nodes in stored order and
// reaches a node's verdict through the node's index into the matrices; verdictText returns an
// empty string where nothing was measured, and the tree then leaves the verdict off. There must be
// at least one matrix, since the first one's name is printed as the goal.
std::string verdictText(const HierarchyConsistency& c) {
  if (c.measure == Measure::None) return "";
  std::ostringstream os;
  const VerdictNumber shown = verdictNumber(c, 6);
  // Only the value is written with the digit count verdictNumber chose; the precision goes back to
  // 6 so that the threshold below doesn't inherit it.
  os << measureName(c.measure) << " = " << std::setprecision(shown.digits) << shown.value
     << std::setprecision(6);
  // The two bytes are the degree sign in UTF-8; it follows both the value and the threshold.
  const char* unit = c.measure == Measure::Angle ? "\xC2\xB0" : "";
  os << unit;
  if (c.measure == Measure::S2) os << (c.exceeded ? " (too big deviance)" : " (deviance OK)");
  if (c.exceeded) os << "  ! over " << c.threshold << unit;
  return os.str();
}

}  // namespace

void printHierarchy(std::ostream& out, const HierarchyResult& result, bool test,
                    bool panelMembers) {
  for (const HierarchyMatrix& m : result.matrices) {
    // A criterion with measured data and no matrix has only its table, and the continue keeps the
    // null source from being dereferenced below. An entry with both gets the matrix's report first
    // and the table last.
    if (m.measured && !m.source) {
      printMeasuredCriterion(out, *m.measured, m.name, m.synthesisWeights);
      continue;
    }
    m.source->printLoadWarnings(out);
    m.source->showSource(out, 10);
    if (test) m.source->testRMatrix(out);
    RunContext run;
    run.method = result.method->name;
    run.path = m.file;
    // The context borrows the matrix from result, so it is built afresh for each entry and used
    // only within this pass.
    run.matrix = m.source.get();
    run.test = test;
    result.method->text(out, m.result, run);
    if (m.advice) printAdvice(out, *m.advice);
    if (panelMembers && m.panel) printPanelBlock(out, *m.panel, true);
    if (m.measured) printMeasuredCriterion(out, *m.measured, m.name, m.synthesisWeights);
  }
  printHierarchyTree(out, result);
}

void printHierarchyTree(std::ostream& out, const HierarchyResult& result) {
  printMethodBanner(out, "HIERARCHY (" + std::string(result.method->name) + ")", "goal",
                    result.matrices[0].name);
  if (result.synthesisGiven)
    out << (result.synthesis == Synthesis::Ideal
                ? "  synthesis: ideal (each criterion's alternatives divided by the largest;\n"
                  "  global priorities normalised to sum 1)\n\n"
                : "  synthesis: distributive\n\n");
  std::size_t width = 4;  // "node"
  // Each level indents by two columns: a name of 5 columns at depth 2 needs 2 * 2 + 5 = 9.
  for (const HierarchyNode& node : result.nodes)
    width = std::max(width, 2 * static_cast<std::size_t>(node.depth) + textColumns(node.name));
  out << "  " << std::left << std::setw(static_cast<int>(width)) << "node" << std::right
      << std::setw(12) << "local" << std::setw(12) << "global"
      << "   consistency\n";
  std::string line;
  for (const HierarchyNode& node : result.nodes) {
    const std::size_t indent = 2 * static_cast<std::size_t>(node.depth);
    line.assign("  ");
    line.append(indent, ' ');
    // The name's field shrinks by the indent, so the numbers line up at every depth: with width 9
    // and indent 4, 5 columns are left. The test keeps the unsigned subtraction from wrapping.
    appendPadded(line, node.name, width > indent ? width - indent : 0, true);
    appendGeneral(line, node.localWeight, 12);
    appendGeneral(line, node.globalWeight, 12);
    // A negative index marks a node without a matrix, so it is tested before indexing.
    if (node.matrix >= 0) {
      const std::string verdict = verdictText(result.matrices[node.matrix].consistency);
      if (!verdict.empty()) line += "   " + verdict;
      if (node.repeated) line += "   (listed above)";
    }
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }

  std::size_t nameWidth = 0;
  for (const std::string& name : result.alternatives)
    nameWidth = std::max(nameWidth, textColumns(name));
  out << "\n  Ranking (global priority)\n  -------------------------\n";
  int rank = 0;
  // The ranking holds positions into alternatives and priorities, best first as given. The number
  // printed is the place in that list, so equal priorities still get different numbers.
  for (int i : result.ranking)
    out << "  " << std::setw(4) << ++rank << ". " << padded(result.alternatives[i], nameWidth, true)
        << "  " << result.priorities[i] << "\n";
  if (!result.notInModel.empty() || !result.comparedUnderOnly.empty()) out << "\n";
  for (std::size_t i = 0; i < result.notInModel.size(); ++i)
    out << (i == 0 ? "  not in the model: " : ", ") << result.notInModel[i]
        << (i + 1 == result.notInModel.size() ? "\n" : "");
  // One line per count of criteria, the leaves in order.
  const auto& partial = result.comparedUnderOnly;
  // Only neighbours are compared, so entries with the same count must stand together: counts 1, 1,
  // 2 give two lines, while 1, 2, 1 would give three.
  for (std::size_t i = 0; i < partial.size(); ++i) {
    const bool first = i == 0 || partial[i].criteria.size() != partial[i - 1].criteria.size();
    if (first)
      out << "  compared under only " << partial[i].criteria.size() << " of " << result.leafCriteria
          << " criteria: ";
    else
      out << ", ";
    out << partial[i].name;
    if (i + 1 == partial.size() || partial[i + 1].criteria.size() != partial[i].criteria.size())
      out << "\n";
  }
  out << std::endl;
}

}  // namespace pairwise
