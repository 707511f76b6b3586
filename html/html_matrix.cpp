// The HTML report of a method's result: a matrix under EVM, GMM or PM, a
// comparison list, a group method's consensus.
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "format/html_page.h"
#include "fragility/fragility.h"
#include "html/html.h"
#include "html/html_decision.h"
#include "lists/bootstrap.h"
#include "methods/random_index.h"

namespace pairwise {

namespace html {

// The checks run in a fixed order: no measure, then no finite limit, then the exceeded flag. The
// flag is taken as the caller set it and is not worked out again here, so whoever fills a
// HierarchyConsistency decides what a NaN value or an exact tie with the limit means. The result
// is plain text, which callers escape before writing it.
std::string verdictSentence(const HierarchyConsistency& verdict) {
  if (verdict.measure == Measure::None)
    return "No consistency verdict: the method states none here.";
  const std::string measure = verdict.measure == Measure::Angle ? "the inconsistency angle"
                              : verdict.measure == Measure::S2
                                  ? "Crawford's squared deviance s\xC2\xB2"
                                  : "the consistency ratio CR";
  // Only the angle carries a unit. It is appended to both the value and the limit, so the two read
  // alike.
  const std::string unit = verdict.measure == Measure::Angle ? "\xC2\xB0" : "";
  // Four digits, or as many as show the side of the limit (a CR of 0.1003).
  const VerdictNumber shown = verdictNumber(verdict, 4);
  std::string value = number(shown.value);
  // With more than four digits needed, the usual formatting could round the value onto the limit:
  // 0.100004 against 0.1 would read as 0.1, above the limit 0.1. The digits chosen by
  // verdictNumber are therefore printed directly. A value that is not finite stays with number().
  if (shown.digits != 4 && std::isfinite(shown.value)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", shown.digits, shown.value);
    value = text;
  }
  value += unit;
  // This must come before the exceeded test: without a finite limit the flag is normally false,
  // and the sentence would otherwise claim a pass.
  if (!std::isfinite(verdict.threshold))
    return "No verdict: " + measure + " is " + value + ", and there is no limit for this order.";
  const std::string limit = number(verdict.threshold) + unit;
  const std::string against = verdict.measure == Measure::Angle ? " (the 10% critical angle)"
                              : verdict.measure == Measure::S2  ? " (Crawford's limit)"
                                                                : "";
  if (verdict.exceeded)
    return "Fails: " + measure + " is " + value + ", above the limit " + limit + against + ".";
  return "Passes: " + measure + " is " + value + ", within the limit " + limit + against + ".";
}

}  // namespace html

namespace {

using html::escape;
using html::number;

std::string subtitleOf(const RunContext& run) {
  return "Method " + run.method + " on " + run.path + ".";
}

// The weights as bars sorted by weight (the first kHtmlShown) and their
// table. names[i] and weights[i] go together; extra[i] adds cells (header
// extraHeader) to the table.
void weightsSection(std::ostream& out, const std::string& id, const std::string& title,
                    const std::vector<std::string>& names, const std::vector<double>& weights) {
  // The order holds indices into weights, which also index names, so both vectors must list the
  // alternatives in the same sequence. The rank shown is the position in this order plus one.
  const std::vector<std::size_t> order = html::byWeight(weights);
  std::vector<html::Bar> bars;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < order.size() && r < kHtmlShown; ++r) {
    html::Bar bar;
    // The bar receives the name as it is, while the table cell below is escaped here before it is
    // handed over.
    bar.label = names[order[r]];
    bar.value = weights[order[r]];
    bars.push_back(bar);
    rows.push_back({std::to_string(r + 1), escape(names[order[r]]), number(weights[order[r]])});
  }
  html::barChart(out, id, title, bars);
  // The count comes from the whole order, not from the rows built, so the reader learns how many
  // entries the cut left out of view.
  if (order.size() > kHtmlShown)
    out << "<p class=\"note\">" << order.size() << " alternatives have a weight; the chart and the "
        << "table show the first " << kHtmlShown << " by weight. The JSON and CSV formats list "
        << "every weight.</p>\n";
  html::table(out, title, {"Rank", "Alternative", "Weight"}, rows, "ntn");
}

// The matrix as a table, every given judgement shaded by |ln e_ij|; missing
// entries marked, with the value a completion gave them; with advice, the
// advised judgements framed and numbered.
void cellTable(std::ostream& out, const Rmatrix& matrix, const std::vector<double>& weights,
               const std::vector<int>* componentOf, const std::vector<CompletedEntry>* completed,
               const MatrixAdvice* advice) {
  // Names, entries, weights and componentOf are all read with the same row index, so weights and
  // componentOf must follow the matrix's row order. Advice and completed entries are matched by
  // name instead.
  const std::vector<std::string> names = rowNames(matrix);
  const Eigen::MatrixXd a = entriesOf(matrix);
  const std::size_t n = names.size();
  // The key is the pair (row name, column name), because the advice indexes its own list of
  // alternatives. Only the advised direction is entered, so the reciprocal cell is framed only if
  // the advice lists it too. Were a pair listed twice, emplace would keep the first, lower number.
  // The number is k + 1, to match the rows of the advice table.
  std::map<std::pair<std::string, std::string>, std::size_t> advised;
  if (advice != nullptr)
    for (std::size_t k = 0; k < advice->judgements.size(); ++k) {
      const JudgementAdvice& j = advice->judgements[k];
      advised.emplace(std::make_pair(advice->alternatives[static_cast<std::size_t>(j.row)],
                                     advice->alternatives[static_cast<std::size_t>(j.column)]),
                      k + 1);
    }
  // A completed entry is stored in both directions, since either cell of the pair may be looked
  // up: 4 for (A, B) also gives 0.25 for (B, A).
  std::map<std::pair<std::string, std::string>, double> filled;
  if (completed != nullptr)
    for (const CompletedEntry& entry : *completed) {
      filled[{entry.row, entry.column}] = entry.value;
      filled[{entry.column, entry.row}] = 1.0 / entry.value;
    }
  out << "<h2>Judgements</h2>\n<p>Each cell holds the judgement a<sub>ij</sub> (row i over "
         "column j) and, under it, |ln e<sub>ij</sub>| with e<sub>ij</sub> = a<sub>ij</sub> "
         "w<sub>j</sub> / w<sub>i</sub>: 0 where the judgement agrees with the weights. The "
         "darker the cell, the further the judgement lies from what the weights imply (black at "
         "|ln e| = ln 9 and beyond). Hatched cells are missing.";
  // The advice table has to follow this one on the page, which is why decisionSection runs after
  // the matrix is written.
  if (!advised.empty())
    out << " Framed cells marked #k are the judgements to revisit, numbered as in the table "
           "of advice below.";
  out << "</p>\n";
  out << "<table class=\"matrix\"><caption>The judgements of " << escape(matrix.tabData::filename)
      << "</caption><thead><tr><th scope=\"col\"></th>";
  for (const std::string& name : names) out << "<th scope=\"col\">" << escape(name) << "</th>";
  out << "</tr></thead><tbody>\n";
  for (std::size_t i = 0; i < n; ++i) {
    out << "<tr><th scope=\"row\" class=\"text\">" << escape(names[i]) << "</th>";
    for (std::size_t j = 0; j < n; ++j) {
      const double aij = a(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j));
      // NaN is how the entries mark a missing judgement. It is handled first, so that the code
      // below works on given values only.
      if (std::isnan(aij)) {
        out << "<td class=\"missing\">missing";
        const auto found = filled.find({names[i], names[j]});
        if (found != filled.end())
          out << "<small>completed " << number(found->second) << "</small>";
        out << "</td>";
        continue;
      }
      // A null componentOf means that all weights share one scale, as under EVM and GMM. Otherwise
      // 0 stands for belonging to no component, and two such alternatives must not count as linked
      // to each other, hence the test for non-zero before the comparison.
      const bool sameComponent = componentOf == nullptr ||
                                 ((*componentOf)[i] != 0 && (*componentOf)[i] == (*componentOf)[j]);
      // A deviation is shown only where it means something: off the diagonal, with both weights on
      // one scale and finite, and with a positive judgement, as the logarithm needs. The size
      // tests cover a method that returned an empty weight vector.
      const bool known = i != j && sameComponent && i < weights.size() && j < weights.size() &&
                         std::isfinite(weights[i]) && std::isfinite(weights[j]) && aij > 0;
      const auto mark = advised.find({names[i], names[j]});
      const std::string cellClass = mark == advised.end() ? "cell" : "cell advised";
      const std::string marker =
          mark == advised.end()
              ? ""
              : "<span class=\"advice\">#" + std::to_string(mark->second) + "</span>";
      // A cell without a deviation still shows its judgement and any advice mark, but gets no
      // shade and no second figure.
      if (!known) {
        out << "<td class=\"" << cellClass << "\">" << number(aij) << marker << "</td>";
        continue;
      }
      // With a judgement of 3 and weights 0.5 for the row and 0.25 for the column, the weights
      // imply 2, so the ratio is 1.5 and the deviation ln 1.5, about 0.405. Divided by ln 9 that
      // is about 0.185, and the grey level becomes 255 - 24 = 231. The absolute value makes a
      // judgement and its reciprocal equally dark.
      const double deviation = std::fabs(std::log(aij * weights[j] / weights[i]));
      // The cap gives every deviation beyond ln 9 the same shade. As fmin returns its other
      // argument when one is NaN, lround below gets a finite number even if both weights are zero.
      const double darkness = std::fmin(deviation / std::log(9.0), 1.0);
      const int grey = static_cast<int>(std::lround(255 - 130 * darkness));
      out << "<td class=\"" << cellClass << "\" style=\"background:rgb(" << grey << ',' << grey
          << ',' << grey << ")\">" << number(aij) << marker << "<small>" << number(deviation)
          << "</small></td>";
    }
    out << "</tr>\n";
  }
  out << "</tbody></table>\n";
}

void verdictParagraph(std::ostream& out, const HierarchyConsistency& verdict) {
  out << "<p class=\"verdict\">" << escape(html::verdictSentence(verdict)) << "</p>\n";
}

void notComparedSection(std::ostream& out, const std::vector<std::string>& names) {
  if (names.empty()) return;
  out << "<h2>Not compared</h2>\n<p>" << names.size()
      << (names.size() == 1 ? " alternative is" : " alternatives are")
      << " compared with no other and " << (names.size() == 1 ? "has" : "have")
      << " no weight:</p>\n<ul>";
  // The post-increment lets exactly kHtmlShown names through. The next one is replaced by the
  // closing item and ends the loop, so three names over the cap give "and 3 more". The heading
  // above still states the full count.
  std::size_t shown = 0;
  for (const std::string& name : names) {
    if (shown++ == kHtmlShown) {
      out << "<li>and " << names.size() - kHtmlShown << " more</li>";
      break;
    }
    out << "<li>" << escape(name) << "</li>";
  }
  out << "</ul>\n";
}

HierarchyConsistency componentVerdict(const PmComponent& component) {
  HierarchyConsistency verdict;
  verdict.measure = Measure::Angle;
  verdict.value = component.inconsistencyDeg;
  verdict.threshold = component.critical10Deg;
  // The comparison is negated so that a NaN angle against a finite limit counts as exceeded
  // instead of passing. A component for which tiesOnly() holds is never marked as exceeded.
  // Without a finite limit the flag stays false, and verdictSentence reports the lack of a limit
  // before it looks at the flag.
  verdict.exceeded = std::isfinite(verdict.threshold) && !(verdict.value <= verdict.threshold) &&
                     !component.tiesOnly();
  return verdict;
}

// A large result: the first kHtmlShown and, for a comparison list, the last
// kHtmlTail by weight as bars (with the bootstrap's intervals), the size of
// the rest, and the components in a table.
void rankedSection(std::ostream& out, const PmResult& pm, const BootstrapResult* bootstrap,
                   bool list) {
  // Intervals are looked up by name, so the bootstrap may list the alternatives in another order
  // than the result. The map points into the bootstrap's own vector and copies nothing, so that
  // vector must stay unchanged while the section is written.
  std::map<std::string, const BootstrapInterval*> intervals;
  if (bootstrap != nullptr)
    for (const BootstrapInterval& interval : bootstrap->alternatives)
      intervals[interval.name] = &interval;
  const std::vector<std::size_t> order = html::byWeight(pm.weights);
  const std::size_t count = order.size();
  const std::size_t head = std::min(count, kHtmlShown);
  // The tail never overlaps the head. If the limits were 50 and 10, a list of 200 would show 50
  // and 10 and leave out 140, ranks 51 to 190; a list of 55 would show 50 and then the remaining
  // 5, with no gap; a list of 40 would have no tail. A matrix gets no tail at all.
  const std::size_t tail = !list ? 0 : count > kHtmlShown + kHtmlTail ? kHtmlTail : count - head;
  // Writes one chart and its table for the positions from (included) to to (excluded) in the
  // weight order. Positions count from 0 and the printed ranks from 1, so the bottom part keeps
  // the ranks of the whole list.
  const auto part = [&](const std::string& id, const std::string& title, std::size_t from,
                        std::size_t to) {
    std::vector<html::Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = from; r < to; ++r) {
      const std::size_t i = order[r];
      html::Bar bar;
      bar.label = pm.alternatives[i];
      bar.value = pm.weights[i];
      std::vector<std::string> row = {std::to_string(r + 1), escape(pm.alternatives[i]),
                                      std::to_string(pm.componentOf[i]), number(pm.weights[i])};
      const auto found = intervals.find(pm.alternatives[i]);
      // With a bootstrap, each row must gain exactly four cells to match the four extra headers
      // below.
      if (bootstrap != nullptr) {
        if (found != intervals.end()) {
          const BootstrapInterval& in = *found->second;
          bar.interval = true;
          bar.low = in.weight.first;
          bar.high = in.weight.second;
          row.insert(row.end(), {number(in.weight.first), number(in.weight.second),
                                 number(in.rank.first) + " to " + number(in.rank.second),
                                 number(in.standardError)});
        } else {
          // An alternative the bootstrap has no interval for still fills its four columns with the
          // unknown value, and its bar gets no whiskers.
          row.insert(row.end(), 4, number(kUnknown));
        }
      }
      bars.push_back(bar);
      rows.push_back(row);
    }
    html::barChart(out, id, title, bars);
    std::vector<std::string> header = {"Rank", "Alternative", "Component", "Weight"};
    if (bootstrap != nullptr)
      header.insert(header.end(), {"2.5%", "97.5%", "Rank interval", "Standard error"});
    html::table(out, title, header, rows, "ntnn");
  };
  out << "<h2>Weights</h2>\n";
  if (bootstrap != nullptr)
    out << "<p>The whiskers are the 2.5% and 97.5% percentiles of each weight over "
        << bootstrap->resamples << " resamples of the comparisons (seed " << bootstrap->seed
        << ").</p>\n";
  part("top", "The first " + std::to_string(head) + " alternatives by weight", 0, head);
  // The first rank left out is head + 1 and the last is count - tail. When head and tail together
  // cover the list there is no gap and no note.
  if (count > head + tail)
    out << "<p class=\"note\">" << count - head - tail << " alternatives between rank " << head + 1
        << " and rank " << count - tail << " are not shown here; the JSON and CSV formats list "
        << "every weight.</p>\n";
  if (tail > 0)
    part("bottom", "The last " + std::to_string(tail) + " alternatives by weight", count - tail,
         count);
  out << "<h2>Components</h2>\n<p>Weights compare only within a component: the alternatives "
         "that comparisons link.</p>\n";
  std::vector<std::vector<std::string>> rows;
  for (const PmComponent& component : pm.components) {
    // Components are listed in the result's own order, not sorted, up to the same cap as the
    // alternatives. The note below the table counts the rest.
    if (rows.size() == kHtmlShown) break;
    rows.push_back({std::to_string(component.number), std::to_string(component.alternatives.size()),
                    number(component.inconsistencyDeg), number(component.critical10Deg),
                    escape(html::verdictSentence(componentVerdict(component)))});
  }
  html::table(out, "The components",
              {"Component", "Alternatives", "Inconsistency (\xC2\xB0)",
               "10% critical angle (\xC2\xB0)", "Verdict"},
              rows, "nnnnt");
  if (pm.components.size() > kHtmlShown)
    out << "<p class=\"note\">" << pm.components.size() - kHtmlShown
        << " more components are not listed.</p>\n";
  notComparedSection(out, pm.notCompared);
}

// A run without a matrix came from a comparison list, or from members whose flows were joined, and
// takes the ranked layout whatever its size. A small matrix instead gets one section per
// component, since weights of different components must not be ranked together.
void pmPage(std::ostream& out, const PmResult& pm, const RunContext& run) {
  if (pm.alternatives.size() > kHtmlShown || run.matrix == nullptr) {
    rankedSection(out, pm, run.bootstrap, run.matrix == nullptr);
  } else {
    for (const PmComponent& component : pm.components) {
      const std::string title = "Component " + std::to_string(component.number);
      out << "<h2>" << title << "</h2>\n";
      verdictParagraph(out, componentVerdict(component));
      std::vector<double> weights = component.weights;
      // A component without weights gets one unknown value per alternative, which keeps names and
      // weights the same length for weightsSection.
      if (weights.empty()) weights.assign(component.alternatives.size(), kUnknown);
      // The component number makes the chart's id distinct, as one page can hold several of these
      // charts.
      weightsSection(out, "component-" + std::to_string(component.number),
                     "The weights of component " + std::to_string(component.number),
                     component.alternatives, weights);
    }
    notComparedSection(out, pm.notCompared);
  }
  // Passing componentOf keeps cellTable from comparing weights across components. No completed
  // entries are passed, so missing cells are shown as missing without a value.
  if (run.matrix != nullptr && pm.alternatives.size() <= kHtmlShown)
    cellTable(out, *run.matrix, pm.weights, &pm.componentOf, nullptr, run.advice);
  else if (run.matrix != nullptr)
    out << "<p class=\"note\">The matrix compares " << pm.alternatives.size()
        << " alternatives, more than " << kHtmlShown << ": its cell table is left out.</p>\n";
}

// The decision support the run asked for: the advice on the matrix or on
// each member of a group, and the matrix's thresholds.
void decisionSection(std::ostream& out, const RunContext& run) {
  // Each part hangs on its own pointer in the run: null means that part is skipped, and the parts
  // do not depend on one another. A run with none of them writes nothing here.
  if (run.advice != nullptr) {
    out << "<h2>Judgements to revisit</h2>\n<p>The judgements furthest from the weights: the "
           "given value, the value the weights imply (w<sub>row</sub> / w<sub>column</sub>), the "
           "nearest value of Saaty's scale, the deviation max(e, 1/e), and the consistency "
           "measure now and with that judgement alone replaced by its consistent value.</p>\n";
    html::adviceTable(out, "The judgements to revisit", *run.advice);
  }
  if (run.memberAdvice != nullptr) {
    out << "<h2>Judgements to revisit</h2>\n<p>Per member, the judgements furthest from the "
           "member's own weights, as in a single matrix's advice.</p>\n";
    for (const auto& [member, advice] : *run.memberAdvice)
      html::adviceTable(out, "The judgements to revisit of " + member, advice);
  }
  if (run.fragility != nullptr) writeFragilityHtml(out, *run.fragility);
  if (run.next != nullptr) writeNextQuestionsHtml(out, *run.next);
  if (run.sensitivity != nullptr) {
    out << "<h2>Sensitivity of the first place</h2>\n<p>For each judgement, the factor by "
           "which it may be multiplied or divided (its reciprocal entry divided or multiplied "
           "alike) before another alternative comes first, and which one; never: not within a "
           "factor of "
        << number(kMaxJudgementFactor) << ".</p>\n";
    html::thresholdsTable(out, "The thresholds, most sensitive first", *run.sensitivity);
    // The second table draws on the same sensitivity result and appears only if that result covers
    // all ranks, not just the first.
    if (run.sensitivity->allRanks) html::rankThresholdsTable(out, *run.sensitivity);
  }
}

// EVM and GMM on one matrix.
template <typename Result>
void matrixPage(std::ostream& out, const Result& result, const RunContext& run,
                const HierarchyConsistency& verdict, const std::vector<CompletedEntry>& completed) {
  out << "<h2>Consistency</h2>\n";
  verdictParagraph(out, verdict);
  // The test is made at compile time, so the GMM version of this template never has to compile a
  // call made for an EvmResult. An empty sentence leaves no empty paragraph behind.
  if constexpr (std::is_same_v<Result, EvmResult>) {
    const std::string source = randomIndexSentence(result);
    if (!source.empty()) out << "<p>" << escape(source) << "</p>\n";
  }
  if (result.missingPairs > 0)
    out << "<p>" << result.missingPairs << " pairs are missing; the method completed them.</p>\n";
  out << "<h2>Weights</h2>\n";
  // Empty weights are replaced by unknown values for the chart and table only. cellTable below
  // still gets the empty vector, and its size tests then leave the cells unshaded.
  weightsSection(out, "weights", "The weights, highest first", result.alternatives,
                 result.weights.empty() ? std::vector<double>(result.alternatives.size(), kUnknown)
                                        : result.weights);
  if (run.matrix == nullptr) return;
  if (result.alternatives.size() <= kHtmlShown)
    cellTable(out, *run.matrix, result.weights, nullptr, &completed, run.advice);
  else
    out << "<p class=\"note\">The matrix compares " << result.alternatives.size()
        << " alternatives, more than " << kHtmlShown << ": its cell table is left out.</p>\n";
}

}  // namespace

// Every branch opens its page first, then writes the result and then the decision sections; the
// single endPage after the visit closes whichever page was opened. The EVM and GMM branches need
// run.method to be a name that findMethod resolves, because they ask the descriptor for the
// verdict. The potential method builds its verdicts per component instead.
void writeResultHtml(std::ostream& out, const MethodResult& result, const RunContext& run) {
  const MethodDescriptor* method = findMethod(run.method);
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, EvmResult>) {
          html::beginPage(out, "Eigenvector method: " + r.table, subtitleOf(run));
          matrixPage(out, r, run, method->verdict(result), r.completed);
          decisionSection(out, run);
        } else if constexpr (std::is_same_v<R, GmmResult>) {
          html::beginPage(out, "Geometric mean method: " + r.table, subtitleOf(run));
          matrixPage(out, r, run, method->verdict(result), r.completed);
          decisionSection(out, run);
        } else if constexpr (std::is_same_v<R, PmResult>) {
          html::beginPage(out, "Potential method: " + r.table, subtitleOf(run));
          pmPage(out, r, run);
          decisionSection(out, run);
        } else if constexpr (std::is_same_v<R, GroupGmmResult>) {
          html::beginPage(out, "Group geometric mean", subtitleOf(run));
          out << "<h2>Consensus</h2>\n<p>The geometric mean of " << r.members.size()
              << " members' weights.</p>\n";
          weightsSection(out, "weights", "The consensus weights, highest first", r.alternatives,
                         r.weights);
          decisionSection(out, run);
        } else {
          // This last branch takes whatever type is left in the variant and reads its members,
          // joinedName and group. A new result type without those would fail to compile here until
          // it gets a branch of its own.
          html::beginPage(out, "Group potential method: " + r.joinedName, subtitleOf(run));
          out << "<p>The flows of " << r.members.size() << " members joined.</p>\n";
          pmPage(out, r.group, run);
          decisionSection(out, run);
        }
      },
      result);
  html::endPage(out);
}

}  // namespace pairwise
