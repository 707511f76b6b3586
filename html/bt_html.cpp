// The HTML view of a Bradley-Terry fit: the fit's parameters in words, and
// per group its first 50 alternatives as bars of their weights (with the
// resampled intervals as whiskers) beside the table of the ranking.
#include <cmath>

#include "format/html_page.h"
#include "outcomes/outcomes.h"

namespace pairwise {

namespace {

// Alternatives per group shown as bars and rows; the JSON and CSV views
// list every one.
constexpr std::size_t kShown = 50;

// Joins the names in the order given and escapes the joined text once, so the caller can put the
// result straight into markup. The indices must be positions in fit.names. An empty list gives an
// empty string; the caller tests each list before it writes the item.
std::string namesOf(const BtFit& fit, const std::vector<int>& alternatives) {
  std::string text;
  for (const int v : alternatives) {
    if (!text.empty()) text += ", ";
    text += fit.names[static_cast<std::size_t>(v)];
  }
  return html::escape(text);
}

}  // namespace

// A null bootstrap is a valid call: the paragraph on the whiskers, the intervals of the bars and
// the two 95% columns are then left out, and the rest of the page stays the same.
void writeBradleyTerryHtml(std::ostream& out, const BtFit& fit, const BtBootstrap* bootstrap) {
  html::beginPage(
      out, "Bradley-Terry model: " + fit.table,
      html::number(fit.outcomes) + " outcomes in " + std::to_string(fit.pairs) + " pairs");
  out << "<h2>Fit</h2>\n";
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"Log-likelihood", html::number(fit.logLikelihood), "-"});
  // The tie and order parameters get a row when the fit carries them; otherwise the table holds
  // just the log-likelihood and the outcomes left out.
  if (fit.ties)
    rows.push_back(
        {"Tie parameter &nu; (Davidson)", html::number(fit.nu), html::number(fit.nuError)});
  if (fit.orderEffect)
    rows.push_back(
        {"Order effect &eta; (first named)", html::number(fit.eta), html::number(fit.etaError)});
  rows.push_back({"Outcomes left out (between groups)", html::number(fit.droppedOutcomes), "-"});
  html::table(out, "The fit's parameters", {"Parameter", "Estimate", "Standard error"}, rows,
              "tnn");
  out << "<p>Newton's method: " << fit.solve.iterations << " steps, " << fit.solve.cgSteps
      << " conjugate-gradient steps, " << (fit.solve.converged ? "converged" : "not converged")
      << " (largest relative gradient " << html::number(fit.solve.gradient) << ").</p>\n";
  if (bootstrap != nullptr)
    out << "<p>The whiskers are the 2.5% and 97.5% percentiles of each weight over "
        << bootstrap->resamples << " resamples of the outcomes (seed " << bootstrap->seed << "; "
        << bootstrap->failed << " without an estimate).</p>\n";
  // Decides both the Elo cell of a row and the Elo heading further down. The two tests must agree,
  // or the cells shift against their headings.
  const bool elo = fit.eloAnchor.has_value();
  for (std::size_t g = 0; g < fit.groups.size(); ++g) {
    const BtGroup& group = fit.groups[g];
    const std::string title = "Group " + std::to_string(g + 1) + " (component " +
                              std::to_string(group.component) + "), best first";
    out << "<h2>" << html::escape(title) << "</h2>\n";
    std::vector<html::Bar> bars;
    std::vector<std::vector<std::string>> table;
    // The rank printed is the position r + 1 in group.members, so the numbering relies on the
    // members being stored best first. Both the bars and the rows stop at kShown.
    for (std::size_t r = 0; r < group.members.size() && r < kShown; ++r) {
      const auto v = static_cast<std::size_t>(group.members[r]);
      html::Bar bar;
      bar.label = fit.names[v];
      bar.value = fit.weight[v];
      // Cells are handed over as markup, as the entities in the fit's table show, so the name is
      // escaped here. The order of the cells has to match the header built after the loop.
      std::vector<std::string> row = {std::to_string(r + 1),       html::escape(fit.names[v]),
                                      html::number(fit.theta[v]),  html::number(fit.thetaError[v]),
                                      html::number(fit.weight[v]), html::number(fit.winChance[v])};
      if (elo) row.push_back(html::number(fit.elo[v]));
      if (bootstrap != nullptr) {
        const BtInterval& i = bootstrap->alternatives[v];
        // A whisker needs two finite ends. With one of them infinite or NaN the flag is false and
        // the bar stands without a whisker, while the row still prints its intervals.
        bar.interval = std::isfinite(i.weight.first) && std::isfinite(i.weight.second);
        bar.low = i.weight.first;
        bar.high = i.weight.second;
        row.push_back(html::number(i.theta.first) + " to " + html::number(i.theta.second));
        row.push_back(html::number(i.rank.first) + " to " + html::number(i.rank.second));
      }
      bars.push_back(bar);
      table.push_back(std::move(row));
    }
    html::barChart(out, "group" + std::to_string(g + 1), "Weights of " + title, bars);
    std::vector<std::string> header = {"Rank",      "Alternative", "Log-strength",
                                       "Std. err.", "Weight",      "P(win)"};
    if (elo) header.push_back("Elo");
    if (bootstrap != nullptr) header.insert(header.end(), {"Log-strength 95%", "Rank 95%"});
    // The nine letters fit the widest table: six fixed columns, Elo and the two interval columns.
    // With Elo or the bootstrap absent the table has fewer columns than letters.
    html::table(out, title, header, table, "ntnnnnnnn");
    // The test also guards the unsigned subtraction below. With 63 members, 50 are shown and the
    // note counts 13 more.
    if (group.members.size() > kShown)
      out << "<p class=\"note\">" << group.members.size() - kShown
          << " more alternatives of this group are not shown; the JSON and CSV formats list "
             "every one.</p>\n";
  }
  // The heading and the list are opened if at least one of the three lists has a name, so an empty
  // section is not written; each item then tests its own list.
  if (!fit.onlyWins.empty() || !fit.onlyLosses.empty() || !fit.alone.empty()) {
    out << "<h2>Without an estimate</h2>\n<ul>\n";
    if (!fit.onlyWins.empty()) out << "<li>Only wins: " << namesOf(fit, fit.onlyWins) << "</li>\n";
    if (!fit.onlyLosses.empty())
      out << "<li>Only losses: " << namesOf(fit, fit.onlyLosses) << "</li>\n";
    if (!fit.alone.empty())
      out << "<li>In no strongly connected group: " << namesOf(fit, fit.alone) << "</li>\n";
    out << "</ul>\n";
  }
  html::endPage(out);
}

}  // namespace pairwise
