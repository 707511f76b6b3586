// The HTML report of a panel: the members' weights around the aggregate and
// the members' agreement.
#include <cmath>
#include <string>
#include <vector>

#include "format/html_page.h"
#include "fragility/fragility.h"
#include "html/html.h"
#include "html/html_decision.h"
#include "panel/consensus.h"

namespace pairwise {

// Writes one panel result to a stream as an HTML page, section by section between beginPage and
// endPage. The alternatives are ranked by aggregate weight and cut to kHtmlShown once, and that
// list of indices drives both the chart and the weight table, so the two agree in content and
// order. The agreement section reads result.agreement, whose indices point into the result's
// alternatives and members. The closing sections come from pointers in run, and a null pointer
// leaves its section out.
void writePanelHtml(std::ostream& out, const PanelResult& result, const RunContext& run) {
  using html::escape;
  using html::number;
  const std::string method = result.groupMethod.empty() ? result.method : result.groupMethod;
  html::beginPage(out, "Panel: " + result.table,
                  "Method " + method + " on " + run.path + ", aggregated by " +
                      aggregationName(result.aggregation) + ".");
  const std::size_t n = result.alternatives.size();
  // The alternatives by aggregate weight, the first kHtmlShown.
  std::vector<std::size_t> order = html::byWeight(result.weights);
  // Every later loop over order relies on this cut; the entries stay indices into the full
  // alternatives and weights, not positions in the shown list.
  if (order.size() > kHtmlShown) order.resize(kHtmlShown);
  std::vector<std::string> rows;
  std::vector<std::vector<double>> dots;
  std::vector<double> marks;
  for (std::size_t i : order) {
    rows.push_back(result.alternatives[i]);
    // Holds circles only for members that were kept and have a weight for every alternative, so it
    // can be shorter than the member list, or empty.
    std::vector<double> row;
    for (const PanelMember& member : result.members)
      if (!member.leftOut && member.weights.size() == n) row.push_back(member.weights[i]);
    dots.push_back(row);
    marks.push_back(result.weights[i]);
  }
  out << "<h2>Members and aggregate</h2>\n<p>Per alternative, a circle for each member's weight "
         "and a bar at the aggregate weight.</p>\n";
  html::dotChart(out, "members", "The members' weights and the aggregate, per alternative", rows,
                 dots, marks);
  if (result.weights.size() > order.size())
    out << "<p class=\"note\">The chart and the table show the first " << order.size()
        << " alternatives by aggregate weight.</p>\n";

  std::vector<std::string> header = {"Member", "Member weight"};
  for (std::size_t i : order) header.push_back(result.alternatives[i]);
  header.insert(header.end(), {"Consistency", "Distance"});
  std::vector<std::vector<std::string>> table;
  // The empty strings here and at the end fill the member weight, consistency and distance
  // columns, keeping this row as long as the header.
  std::vector<std::string> aggregate = {"<strong>Aggregate</strong>", ""};
  for (std::size_t i : order)
    aggregate.push_back("<strong>" + number(result.weights[i]) + "</strong>");
  aggregate.insert(aggregate.end(), {"", ""});
  table.push_back(aggregate);
  for (const PanelMember& member : result.members) {
    std::vector<std::string> row = {escape(member.name), number(member.weight)};
    // The size check guards the indexing: a member without a full set of weights gets the words in
    // each cell. Unlike in the chart, a left-out member that has weights still shows them.
    for (std::size_t i : order)
      row.push_back(member.weights.size() == n ? number(member.weights[i]) : "not weighed");
    std::string consistency = escape(html::verdictSentence(member.consistency));
    if (!member.failure.empty()) {
      // The method's refusal, without the blank lines that frame it in the text report.
      const std::size_t first = member.failure.find_first_not_of(" \n");
      const std::size_t last = member.failure.find_last_not_of(" \n");
      // A failure text replaces the verdict. For "\n bad \n", first is 2 and last is 4, so
      // substr(2, 3) gives "bad"; a text of only blanks and newlines gives an empty cell.
      consistency = first == std::string::npos
                        ? std::string()
                        : escape(member.failure.substr(first, last - first + 1));
    }
    if (member.leftOut) consistency += " Left out as inconsistent.";
    row.insert(row.end(), {consistency, number(member.distance)});
    table.push_back(row);
  }
  // The last argument has one letter per column: with three alternatives it is "tnnnntn", seven
  // letters for 2 + 3 + 2 columns. A column added to the header needs its letter here and a cell
  // in each row.
  html::table(out, "The members' weights", header, table,
              "tn" + std::string(order.size(), 'n') + "tn");

  const PanelAgreement& agreement = result.agreement;
  out << "<h2>Agreement</h2>\n<p>Kendall's coefficient of concordance W = "
      << number(agreement.kendallW) << " over " << agreement.rankedMembers
      << " ranked members (1: the same ranking from everyone; 0: no agreement).</p>\n";
  std::vector<std::vector<std::string>> pairs;
  for (const PairAgreement& pair : agreement.pairs) {
    // The size of pairs is also the number listed, from which the note below the table counts the
    // remainder.
    if (pairs.size() == kHtmlShown) break;
    pairs.push_back(
        {escape(result.alternatives[pair.a]) + " over " + escape(result.alternatives[pair.b]),
         std::to_string(pair.answered), number(pair.geometricMean), number(pair.geometricSd)});
  }
  html::table(out, "The judgements per pair",
              {"Pair", "Answered", "Geometric mean", "Geometric standard deviation"}, pairs);
  if (agreement.pairs.size() > pairs.size())
    out << "<p class=\"note\">" << agreement.pairs.size() - pairs.size()
        << " more pairs are not listed.</p>\n";
  std::vector<std::vector<std::string>> farthest;
  for (std::size_t k = 0; k < agreement.farthest.size() && k < kFarthestShown; ++k) {
    const PanelMember& member = result.members[agreement.farthest[k]];
    farthest.push_back({escape(member.name), number(member.distance)});
  }
  if (!farthest.empty())
    html::table(out, "The members farthest from the aggregate", {"Member", "Distance"}, farthest);
  if (run.consensus != nullptr) {
    const PanelConsensus& c = *run.consensus;
    // A NaN indicator is caught first and gets a sentence instead of a number; otherwise the
    // fraction is shown as a percentage, 0.85 as 85 %.
    out << "<h2>Consensus</h2>\n<p>"
        << (std::isnan(c.sStar)
                ? std::string("No consensus indicator: fewer than two members "
                              "are weighed.")
                : "Goepel's consensus indicator S* is " + number(100 * c.sStar) + " %, " + c.words +
                      ", over " + std::to_string(c.members) + " members.")
        << "</p>\n";
    std::vector<std::vector<std::string>> rows = {
        {"<strong>Group</strong>", number(c.groupGci), number(c.gciLimit)}};
    // memberGci is read by member position, so it needs an entry for each member, left-out ones
    // included.
    for (std::size_t m = 0; m < result.members.size(); ++m)
      rows.push_back({escape(result.members[m].name), number(c.memberGci[m]), number(c.gciLimit)});
    html::table(out, "The geometric consistency index GCI and its limit",
                {"Member", "GCI", "Limit"}, rows);
  }
  if (run.memberAdvice != nullptr) {
    out << "<h2>Judgements to revisit</h2>\n<p>Per member, the judgements furthest from the "
           "member's own weights, as in a single matrix's advice.</p>\n";
    for (const auto& [member, advice] : *run.memberAdvice)
      html::adviceTable(out, "The judgements to revisit of " + member, advice);
  }
  if (run.fragility != nullptr) writeFragilityHtml(out, *run.fragility);
  if (run.next != nullptr) writeNextQuestionsHtml(out, *run.next);
  html::endPage(out);
}

}  // namespace pairwise
