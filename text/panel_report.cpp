// The text report of a panel: the aggregate's own report, then the panel's
// block (members, aggregate weights, agreement) and the member table.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "text/text.h"
#include "util/text_columns.h"

namespace pairwise {

namespace {

// Writes a panel's result in layers. printPanel first reports the aggregate, if there is one, and
// then calls printPanelBlock, which can also be used alone after a matrix report written
// elsewhere. The block summarises the members, then prints the aggregate weights, the agreement
// and, on request, the member table. Each table measures its names with widest before its first
// row, so the headings and rows share one width.
std::size_t widest(const std::vector<std::string>& names, std::size_t least) {
  std::size_t width = least;
  for (const std::string& name : names) width = std::max(width, textColumns(name));
  return width;
}

// "s^2 = 0.02 (limit 0.113)", "! over" where exceeded; "-" without a verdict.
std::string verdictText(const HierarchyConsistency& c) {
  if (c.measure == Measure::None) return "-";
  std::ostringstream text;
  const VerdictNumber shown = verdictNumber(c, 6);
  text << measureName(c.measure) << " = " << std::setprecision(shown.digits) << shown.value
       << std::setprecision(6);
  // A NaN threshold means there is no limit to show, so the value stands alone. Otherwise the
  // limit is shown either way: 0.02 against 0.113 ends in "0.02 <= 0.113", and 0.2 ends in "0.2 !
  // over 0.113".
  if (!std::isnan(c.threshold)) text << (c.exceeded ? " ! over " : " <= ") << c.threshold;
  return text.str();
}

std::string pairName(const PanelResult& r, const PairAgreement& p) {
  return r.alternatives[p.a] + "_" + r.alternatives[p.b];
}

void printAggregateWeights(std::ostream& out, const PanelResult& r) {
  const std::size_t width = widest(r.alternatives, 11);
  out << "\n    aggregate weights\n    -----------------\n";
  for (std::size_t i = 0; i < r.alternatives.size(); ++i)
    out << "      " << padded(r.alternatives[i], width, true) << " " << std::setw(12)
        << r.weights[i] << "\n";
}

void printAgreement(std::ostream& out, const PanelResult& r) {
  const PanelAgreement& a = r.agreement;
  out << "\n    agreement\n    ---------\n";
  out << "      Kendall's W = " << a.kendallW << " (" << a.rankedMembers << " members ranked)\n";
  // Kept in step with a.pairs, so names[k] labels pair k below.
  std::vector<std::string> names;
  for (const PairAgreement& p : a.pairs) names.push_back(pairName(r, p));
  const int width = static_cast<int>(widest(names, 4));
  out << "      " << std::left << std::setw(width) << "pair" << std::right << " " << std::setw(9)
      << "answered"
      << " " << std::setw(12) << "geo. mean"
      << " " << std::setw(12) << "geo. sd"
      << "\n";
  for (std::size_t k = 0; k < a.pairs.size(); ++k) {
    const PairAgreement& p = a.pairs[k];
    out << "      " << padded(names[k], static_cast<std::size_t>(width), true) << " "
        << std::setw(9) << p.answered << " " << std::setw(12) << p.geometricMean << " "
        << std::setw(12) << p.geometricSd << "\n";
  }
  // This list is the last part of the section; anything added after it would be skipped whenever
  // the list is empty.
  if (a.farthest.empty()) return;
  out << "      farthest from the aggregate (distance of the weights):\n";
  std::vector<std::string> farthest;
  // The entries are positions in r.members, and the column is sized for these members' names
  // alone.
  for (std::size_t m : a.farthest) farthest.push_back(r.members[m].name);
  const int memberWidth = static_cast<int>(widest(farthest, 6));
  for (std::size_t m : a.farthest)
    out << "        " << padded(r.members[m].name, static_cast<std::size_t>(memberWidth), true)
        << " " << std::setw(12) << r.members[m].distance << "\n";
}

void printMemberTable(std::ostream& out, const PanelResult& r) {
  std::vector<std::string> names;
  for (const PanelMember& m : r.members) names.push_back(m.name);
  const int width = static_cast<int>(widest(names, 6));
  std::vector<int> columns;
  // Each alternative's column is as wide as its name but at least 10, so a name of 14 characters
  // gets 14. The same widths serve the heading and every row.
  for (const std::string& alternative : r.alternatives)
    columns.push_back(static_cast<int>(std::max<std::size_t>(alternative.size(), 10)));
  out << "\n    members\n    -------\n      " << std::left << std::setw(width) << "member"
      << std::right << " " << std::setw(8) << "weight";
  for (std::size_t i = 0; i < r.alternatives.size(); ++i)
    out << " " << std::setw(columns[i]) << r.alternatives[i];
  out << " " << std::setw(12) << "distance"
      << "   consistency\n";
  for (const PanelMember& m : r.members) {
    out << "      " << padded(m.name, static_cast<std::size_t>(width), true) << " " << std::setw(8)
        << m.weight;
    for (std::size_t i = 0; i < r.alternatives.size(); ++i) {
      out << " " << std::setw(columns[i]);
      // A member without weights of its own gets a dash in every column; testing first avoids
      // indexing an empty vector. The width set just before applies to whichever is written next.
      if (m.weights.empty())
        out << "-";
      else
        out << m.weights[i];
    }
    out << " " << std::setw(12);
    // NaN stands for no distance and is shown as a dash, like the missing weights.
    if (std::isnan(m.distance))
      out << "-";
    else
      out << m.distance;
    out << "   " << verdictText(m.consistency) << (m.leftOut ? " (left out)" : "") << "\n";
  }
}

}  // namespace

void printPanel(std::ostream& out, const PanelResult& r, const RunContext& run, bool members) {
  // With an aggregate matrix the method writes a full report on it, and aggregateResult must then
  // be set too. With only a result, it must hold a PmResult, or std::get throws. With neither, the
  // block stands alone.
  if (r.aggregateMatrix) {
    r.aggregateMatrix->showSource(out, 10);
    // A copy, so the caller's context keeps its own matrix; the pointer set next is borrowed from
    // r.
    RunContext aggregate = run;
    aggregate.matrix = r.aggregateMatrix.get();
    findMethod(r.method)->text(out, *r.aggregateResult, aggregate);
  } else if (r.aggregateResult) {
    printPotentialMethod(out, std::get<PmResult>(*r.aggregateResult), false);
  }
  printPanelBlock(out, r, members);
}

void printPanelBlock(std::ostream& out, const PanelResult& r, bool members) {
  // The group method, when set, names the panel in the banner only; the notes on members below
  // still name r.method.
  const std::string method = r.groupMethod.empty() ? r.method : r.groupMethod;
  printMethodBanner(out, "PANEL (" + method + ", " + aggregationName(r.aggregation) + ")", "table",
                    r.table);
  // The two lists are independent, so one member can be in both. Only those left out lower the
  // aggregated count: 5 members with 2 left out give 3.
  std::vector<std::string> leftOut, unweighed;
  for (const PanelMember& m : r.members) {
    if (m.leftOut) leftOut.push_back(m.name);
    if (m.weights.empty()) unweighed.push_back(m.name);
  }
  out << "    members: " << r.members.size()
      << ", aggregated: " << r.members.size() - leftOut.size() << "\n";
  if (!leftOut.empty())
    out << "    left out, failing the " << r.method
        << " consistency verdict: " << sjoin(leftOut, ',') << "\n";
  if (!unweighed.empty())
    out << "    not weighed by " << r.method << " on their own: " << sjoin(unweighed, ',') << "\n";
  printAggregateWeights(out, r);
  printAgreement(out, r);
  if (members) printMemberTable(out, r);
  out << "\n";
}

}  // namespace pairwise
