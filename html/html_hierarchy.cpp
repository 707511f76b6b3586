// The HTML report of a decision hierarchy: the tree, the global priorities
// split by top criterion, and the criteria's sensitivity charts.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "format/html_page.h"
#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "html/html.h"
#include "html/html_decision.h"

namespace pairwise {

namespace {

using html::escape;
using html::number;

// The tree as nested lists, written without recursion.
void treeSection(std::ostream& out, const HierarchyResult& result) {
  out << "<h2>The hierarchy</h2>\n<p>Each node with its local weight (under its parent) and "
         "its global weight (its share of the goal along this line).</p>\n";
  // The number of lists open at this point. Each open list has one item still open, and the
  // closing loops rely on that. The nodes must come in depth-first order, a parent directly before
  // its subtree.
  int open = 0;
  for (std::size_t k = 0; k < result.nodes.size(); ++k) {
    const HierarchyNode& node = result.nodes[k];
    const int depth = node.depth + 1;
    // Going deeper opens a list inside the parent's item, which was left open for this purpose.
    // The root has depth 0 and so gets the outermost list.
    while (open < depth) {
      out << "<ul class=\"tree\">";
      ++open;
    }
    // Going back up closes, for each level left, the last item and its list.
    while (open > depth) {
      out << "</li></ul>";
      --open;
    }
    // Closes the previous item on the same level; a first child has none. For depths 0, 1, 2, 1
    // the last node first closes one level with "</li></ul>", and this line then ends the first
    // depth-1 item before the new one starts.
    if (k > 0 && result.nodes[k - 1].depth + 1 >= depth) out << "</li>";
    out << "\n<li><strong>" << escape(node.name) << "</strong>";
    // The first node is the goal, which has no parent and therefore no local weight to show.
    if (k > 0)
      out << " \xE2\x80\x94 local " << number(node.localWeight) << ", global "
          << number(node.globalWeight);
    // Nodes without a matrix are leaves and end here. For the others the order of the tests
    // matters: a repeated node just refers back to its first listing, and a measured criterion
    // without a source has no levels' matrix, so there is no verdict to print.
    if (node.matrix >= 0) {
      if (node.repeated)
        out << " (its children are listed above)";
      else if (result.matrices[node.matrix].measured && !result.matrices[node.matrix].source)
        out << " <em>Measured by data ("
            << measureKindName(result.matrices[node.matrix].measured->kind) << ").</em>";
      else
        out << " <em>"
            << (result.matrices[node.matrix].measured ? "Rated on levels; the levels' matrix: "
                                                      : "")
            << escape(html::verdictSentence(result.matrices[node.matrix].consistency)) << "</em>";
    }
  }
  // Closes whatever the last node left open. With no nodes at all nothing was opened and nothing
  // is closed.
  while (open > 0) {
    out << "</li></ul>";
    --open;
  }
  out << "\n";
}

// share[m][leaf]: the part of matrix m's unit weight that reaches each leaf,
// over every path below m; computed children first without recursion.
std::vector<std::vector<double>> leafShares(const HierarchyResult& result) {
  // Works depth first with a stack of its own, so a deep model does not use up the call stack. The
  // matrices must form no cycle: a child still waiting for its own children has an empty share and
  // would add nothing to its parent.
  std::map<std::string, std::size_t> leafIndex;
  for (std::size_t a = 0; a < result.alternatives.size(); ++a)
    leafIndex[result.alternatives[a]] = a;
  const std::size_t matrices = result.matrices.size();
  std::vector<std::vector<double>> share(matrices);
  std::vector<int> state(matrices, 0);  // 0 new, 1 waiting for children, 2 done
  for (std::size_t root = 0; root < matrices; ++root) {
    if (state[root] != 0) continue;
    std::vector<int> stack = {static_cast<int>(root)};
    while (!stack.empty()) {
      const int m = stack.back();
      const HierarchyMatrix& matrix = result.matrices[m];
      // On first sight a matrix stays on the stack and its unfinished children go on top. When it
      // surfaces again they are done, and their shares can be read.
      if (state[m] == 0) {
        state[m] = 1;
        for (int child : matrix.childMatrix)
          if (child >= 0 && state[child] == 0) stack.push_back(child);
        continue;
      }
      stack.pop_back();
      // A criterion listed under two parents can be pushed twice before it is first handled. The
      // upper copy does the work and the lower one is dropped here.
      if (state[m] == 2) continue;
      std::vector<double> sum(result.alternatives.size(), 0.0);
      for (std::size_t r = 0; r < matrix.alternatives.size(); ++r) {
        const double w = matrix.synthesisWeights[r];
        // A leaf receives the weight of its line directly. The += matters for the total: a leaf
        // can be reached by several paths, and their parts add up.
        if (matrix.childMatrix[r] < 0) {
          const auto found = leafIndex.find(matrix.alternatives[r]);
          if (found != leafIndex.end()) sum[found->second] += w;
        } else {
          // The child's shares are scaled by the weight of the line that leads to it: a weight of
          // 0.4 and a share of 0.25 below add 0.1 to that leaf.
          const std::vector<double>& below = share[matrix.childMatrix[r]];
          for (std::size_t a = 0; a < below.size(); ++a) sum[a] += w * below[a];
        }
      }
      share[m] = std::move(sum);
      state[m] = 2;
    }
  }
  return share;
}

// The leaves in ranking order, the first kHtmlShown.
std::vector<int> shownLeaves(const HierarchyResult& result) {
  // Taking the smaller of the two sizes keeps the end iterator within the ranking when there are
  // fewer than kHtmlShown leaves.
  std::vector<int> leaves(result.ranking.begin(),
                          result.ranking.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                       result.ranking.size(), kHtmlShown)));
  return leaves;
}

void prioritiesSection(std::ostream& out, const HierarchyResult& result) {
  // The first matrix is taken as the goal, and its lines are the criteria by which each bar is
  // split.
  const HierarchyMatrix& goal = result.matrices.front();
  const std::vector<std::vector<double>> share = leafShares(result);
  std::map<std::string, std::size_t> leafIndex;
  for (std::size_t a = 0; a < result.alternatives.size(); ++a)
    leafIndex[result.alternatives[a]] = a;
  const std::vector<int> leaves = shownLeaves(result);
  std::vector<std::string> labels;
  std::vector<std::vector<double>> parts;
  std::vector<std::vector<std::string>> rows;
  for (int a : leaves) {
    labels.push_back(result.alternatives[a]);
    std::vector<double> bar;
    std::vector<std::string> row = {escape(result.alternatives[a]), number(result.priorities[a])};
    for (std::size_t r = 0; r < goal.alternatives.size(); ++r) {
      double part = 0;
      // A criterion passes on its weight times the leaf's share below it. A leaf listed directly
      // under the goal gets that line's weight in its own bar and 0 in the others, so each bar has
      // one part per line of the goal.
      if (goal.childMatrix[r] >= 0)
        part = goal.synthesisWeights[r] * share[goal.childMatrix[r]][a];
      else if (goal.alternatives[r] == result.alternatives[a])
        part = goal.synthesisWeights[r];
      // Ideal weights give parts of a score, and dividing by the scores' total makes them parts of
      // the priority: weight 0.6 times share 0.5 is 0.3, which with a total of 1.5 becomes 0.2.
      if (result.synthesis == Synthesis::Ideal) part /= result.scoreTotal;
      bar.push_back(part);
      row.push_back(number(part));
    }
    parts.push_back(bar);
    rows.push_back(row);
  }
  out << "<h2>Global priorities</h2>\n<p>Each alternative's global priority, split by the "
         "criterion under the goal it comes through.</p>\n";
  // The parts of a bar are in the order of goal.alternatives, which is passed along to name them;
  // the table's "From" columns use the same order.
  html::stackedBarChart(out, "priorities", "The global priorities, highest first", labels,
                        goal.alternatives, parts);
  if (result.alternatives.size() > leaves.size())
    out << "<p class=\"note\">The model has " << result.alternatives.size()
        << " alternatives; the chart and the table show the first " << leaves.size() << ".</p>\n";
  std::vector<std::string> header = {"Alternative", "Global priority"};
  for (const std::string& name : goal.alternatives) header.push_back("From " + name);
  html::table(out, "The global priorities and their parts", header, rows);
}

void sensitivitySection(std::ostream& out, const HierarchyResult& result,
                        const HierarchySensitivity& sensitivity) {
  const bool ideal = result.synthesis == Synthesis::Ideal;
  // Under ideal synthesis the charts show the scores, which are linear in
  // the weight; the priorities are the scores over their total.
  const std::string what = ideal ? "score" : "global priority";
  out << "<h2>Sensitivity</h2>\n<p>For each criterion, every alternative's " << what
      << " as the criterion's local weight moves from 0 to 1 while its siblings keep their "
         "proportions. The dashed line marks the current weight; the numbered circles mark where "
         "two alternatives change order, numbered as in the table of crossings.</p>\n";
  if (ideal)
    out << "<p>Under ideal synthesis an alternative's score is the sum over its paths of the "
           "products of the weights, each criterion's alternatives divided by the largest; its "
           "global priority is its score divided by the scores' total, so the order is the "
           "scores' order.</p>\n";
  const std::vector<int> leaves = shownLeaves(result);
  // A lookup by leaf index, so the crossings below can be filtered without searching the list of
  // shown leaves.
  std::vector<bool> shown(result.alternatives.size(), false);
  for (int a : leaves) shown[a] = true;
  // Limits the numbered circles in the chart; the table of crossings goes on beyond it.
  constexpr std::size_t kLabelled = 12;
  for (std::size_t c = 0; c < sensitivity.criteria.size(); ++c) {
    const CriterionSensitivity& criterion = sensitivity.criteria[c];
    const HierarchyMatrix& parent = result.matrices[criterion.parent];
    const std::string name = parent.alternatives[criterion.position];
    // The analysis gives slopes as pairs of leaf and value. A leaf it does not list keeps 0, and
    // its line is flat.
    std::vector<double> slope(result.alternatives.size(), 0.0);
    for (const auto& [leaf, s] : criterion.slope) slope[leaf] = s;
    // At the ends of the range the scores the analysis computed afresh over
    // every path (where it was asked for them); in between they follow the
    // slopes.
    const std::vector<double>& atZero = criterion.scoresAtZero;
    const std::vector<double>& atOne = criterion.scoresAtOne;
    // The value of leaf a at weight w, on the line through its current score. With a score of 0.30
    // at weight 0.4 and slope 0.5, w = 0.6 gives 0.30 + 0.2 * 0.5 = 0.40. The exact comparisons
    // work because the ends are asked for as the constants 0 and 1; the size tests cover end
    // scores that were not computed.
    const auto at = [&](int a, double w) {
      if (w == 0.0 && static_cast<std::size_t>(a) < atZero.size()) return atZero[a];
      if (w == 1.0 && static_cast<std::size_t>(a) < atOne.size()) return atOne[a];
      return result.scores[a] + (w - criterion.weight) * slope[a];
    };
    std::vector<std::string> names;
    std::vector<double> from, to;
    std::vector<std::vector<std::string>> rows;
    // names, from, to and rows are filled together, so position k is the same leaf in the chart's
    // lines and in the table.
    for (int a : leaves) {
      names.push_back(result.alternatives[a]);
      from.push_back(at(a, 0));
      to.push_back(at(a, 1));
      rows.push_back({escape(result.alternatives[a]), number(at(a, 0)), number(result.scores[a]),
                      number(at(a, 1))});
    }
    std::vector<html::Crossing> crossings;
    std::vector<std::vector<std::string>> crossingRows;
    for (const Crossover& x : criterion.crossovers) {
      // A crossing with a leaf outside the shown ones is left out, since the chart has no line for
      // that leaf.
      if (!shown[x.passes] || !shown[x.passed]) continue;
      const std::string label = result.alternatives[x.passes] + " passes " +
                                result.alternatives[x.passed] + " at " + number(x.w);
      // Circle and row are added in the same pass, which keeps their numbers equal. After
      // kLabelled circles only the rows go on: 15 crossings give 12 circles and 15 rows, and the
      // note below the table says so.
      if (crossings.size() < kLabelled) crossings.push_back({x.w, at(x.passes, x.w), label});
      crossingRows.push_back({std::to_string(crossingRows.size() + 1), number(x.w),
                              escape(result.alternatives[x.passes]),
                              escape(result.alternatives[x.passed]), number(at(x.passes, x.w))});
    }
    const std::string title = std::string(ideal ? "Scores" : "Global priorities") +
                              " against the weight of " + name + " under " + parent.name;
    out << "<h3>" << escape(name) << " under " << escape(parent.name) << "</h3>\n";
    // The criterion's position is part of the id, so each chart on the page has its own even if
    // two criteria share a name.
    html::lineChart(out, "sensitivity-" + std::to_string(c + 1), title,
                    "the local weight of " + name, names, from, to, criterion.weight, crossings);
    out << "<p>Current local weight " << number(criterion.weight) << ".</p>\n";
    html::table(out,
                std::string(ideal ? "The scores" : "The global priorities") +
                    " at the weights 0, now and 1",
                {"Alternative", "At 0", "Now (" + number(criterion.weight) + ")", "At 1"}, rows);
    if (crossingRows.empty())
      out << "<p>No two alternatives change order as this weight moves.</p>\n";
    else
      html::table(out, "Where two alternatives change order (numbered as in the chart)",
                  {"No.", "Weight", "Passes", "Passed", ideal ? "Score" : "Priority"}, crossingRows,
                  "nnttn");
    if (crossingRows.size() > crossings.size())
      out << "<p class=\"note\">The chart numbers the first " << crossings.size()
          << " crossings.</p>\n";
  }
}

// With --advise, each matrix's judgements to revisit.
void adviceSection(std::ostream& out, const HierarchyResult& result) {
  // A first pass looks for a matrix with advice, so that the heading and its explanation are not
  // written above nothing.
  bool any = false;
  for (const HierarchyMatrix& matrix : result.matrices) any = any || matrix.advice != nullptr;
  if (!any) return;
  out << "<h2>Judgements to revisit</h2>\n<p>Per matrix of the model, the judgements furthest "
         "from its weights: the given value, the value the weights imply (w<sub>row</sub> / "
         "w<sub>column</sub>), the nearest value of Saaty's scale, the deviation max(e, 1/e), and "
         "the consistency measure now and with that judgement alone replaced by its consistent "
         "value.</p>\n";
  // Matrices without advice are skipped, and the others follow in the model's order, each named in
  // its caption.
  for (const HierarchyMatrix& matrix : result.matrices)
    if (matrix.advice != nullptr)
      html::adviceTable(out, "The judgements to revisit of " + matrix.name, *matrix.advice);
}

}  // namespace

// The title and the priorities both read the first matrix, so the result needs at least one. The
// sections are written straight to the stream in reading order, between beginPage and endPage. The
// sensitivity may be null.
void writeHierarchyHtml(std::ostream& out, const HierarchyResult& result, const RunContext& run,
                        const HierarchySensitivity* sensitivity) {
  // The synthesis is named in the subtitle if result.synthesisGiven is set; otherwise the subtitle
  // ends after the model's path.
  html::beginPage(out, "Decision hierarchy: " + result.matrices.front().name,
                  "Method " + run.method + " on the model of " + run.path + "." +
                      (!result.synthesisGiven                 ? ""
                       : result.synthesis == Synthesis::Ideal ? " Ideal synthesis."
                                                              : " Distributive synthesis."));
  treeSection(out, result);
  prioritiesSection(out, result);
  if (sensitivity != nullptr) sensitivitySection(out, result, *sensitivity);
  // The ties of all ranks need both a sensitivity and its allRanks flag; the pointer is tested
  // first because the flag is read through it.
  if (sensitivity != nullptr && sensitivity->allRanks)
    html::rankCrossoversTable(out, result, *sensitivity);
  adviceSection(out, result);
  // The fragility and the next questions are optional parts of the run, and a null pointer leaves
  // out the section.
  if (run.fragility != nullptr) writeFragilityHtml(out, *run.fragility);
  if (run.next != nullptr) writeNextQuestionsHtml(out, *run.next);
  html::endPage(out);
}

}  // namespace pairwise
