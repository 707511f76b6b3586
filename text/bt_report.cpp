// The text view of a Bradley-Terry fit: the fit's parameters and how the
// solve ended, then every group's ranking, best first.
#include <sstream>

#include "format/format.h"
#include "lists/bootstrap.h"
#include "methods/methods.h"
#include "outcomes/outcomes.h"
#include "text/text.h"

namespace pairwise {

namespace {

// Joins the names with ", " in the order given. The numbers are positions in fit.names and are not
// checked here; an empty list gives an empty text, so callers test for that before they write a
// label.
std::string namesOf(const BtFit& fit, const std::vector<int>& alternatives) {
  std::string text;
  for (const int v : alternatives) {
    if (!text.empty()) text += ", ";
    text += fit.names[static_cast<std::size_t>(v)];
  }
  return text;
}

std::string intervalOf(const std::pair<double, double>& interval) {
  return tableNumber(interval.first) + " .. " + tableNumber(interval.second);
}

}  // namespace

// Writes the fit summary, one table per group, then the alternatives listed apart. A null
// bootstrap leaves out the intervals; otherwise its alternatives must be indexed as the fit's are.
void printBradleyTerry(std::ostream& out, const BtFit& fit, const BtBootstrap* bootstrap) {
  printMethodBanner(out, "BRADLEY-TERRY MODEL", "table", fit.table);
  out << "  Fit\n  ---\n";
  out << "  outcomes: " << fit.outcomes << " in " << fit.pairs << " pairs, from " << fit.lines
      << " lines\n";
  if (fit.droppedOutcomes > 0.0)
    out << "  left out: " << fit.droppedOutcomes
        << " outcomes between groups or of alternatives in none (no finite estimate)\n";
  // nu goes straight to the stream and follows its precision, while its standard error arrives
  // already formatted by tableNumber.
  if (fit.ties)
    out << "  draws (Davidson): nu = " << fit.nu << ", std.err. " << tableNumber(fit.nuError)
        << "\n";
  else
    out << "  draws: none, nu = 0 (Bradley-Terry)\n";
  if (fit.orderEffect)
    out << "  order effect (first named): eta = " << fit.eta << ", std.err. "
        << tableNumber(fit.etaError) << "\n";
  out << "  log-likelihood: " << fit.logLikelihood << "\n";
  // A solve that did not converge is only reported here; the ranking below is still printed from
  // the values it left.
  out << "  solver: Newton, " << fit.solve.iterations << " steps, " << fit.solve.cgSteps
      << " conjugate-gradient steps, " << (fit.solve.converged ? "converged" : "not converged")
      << " (largest relative gradient " << fit.solve.gradient << ")\n";
  if (bootstrap != nullptr) {
    out << "  bootstrap: " << bootstrap->resamples << " resamples of the outcomes, seed "
        << bootstrap->seed << "; 2.5% and 97.5% percentiles";
    if (bootstrap->failed > 0) out << "; " << bootstrap->failed << " without an estimate";
    out << "\n";
    // The same flags as above guard the intervals, so none is shown for a parameter reported as
    // absent.
    if (fit.ties) out << "  nu: " << intervalOf(bootstrap->nu) << "\n";
    if (fit.orderEffect) out << "  eta: " << intervalOf(bootstrap->eta) << "\n";
  }
  out << "\n  Ranking\n  -------\n";
  // The anchor decides whether there is an Elo column; fit.elo is read only when it is set.
  const bool elo = fit.eloAnchor.has_value();
  for (std::size_t g = 0; g < fit.groups.size(); ++g) {
    const BtGroup& group = fit.groups[g];
    out << "Group_" << g + 1 << " (Comp_" << group.component << "):\n";
    std::vector<std::vector<std::string>> rows;
    // Headings and row cells are built separately and must keep the same order: six fixed columns,
    // then Elo, then four for the intervals, 11 with both options.
    std::vector<std::string> head = {"", "rank", "log-strength", "std.err.", "weight", "P(win)"};
    if (elo) head.push_back("Elo");
    if (bootstrap != nullptr)
      for (const char* c : {"strength 2.5%", "97.5%", "rank 2.5%", "97.5%"}) head.push_back(c);
    rows.push_back(head);
    // The rank is the position in the group, so members must already stand best first. Equal
    // strengths get different ranks.
    for (std::size_t r = 0; r < group.members.size(); ++r) {
      // r counts within the group, v indexes the whole fit: with members {4, 1}, the first row has
      // rank 1 and reads names[4] and theta[4].
      const auto v = static_cast<std::size_t>(group.members[r]);
      std::vector<std::string> row = {"  " + fit.names[v],        std::to_string(r + 1),
                                      tableNumber(fit.theta[v]),  tableNumber(fit.thetaError[v]),
                                      tableNumber(fit.weight[v]), tableNumber(fit.winChance[v])};
      if (elo) row.push_back(tableNumber(fit.elo[v]));
      if (bootstrap != nullptr) {
        const BtInterval& i = bootstrap->alternatives[v];
        for (const double x : {i.theta.first, i.theta.second, i.rank.first, i.rank.second})
          row.push_back(tableNumber(x));
      }
      rows.push_back(std::move(row));
    }
    // Each group is a table of its own, so column widths may differ between groups.
    printColumns(out, rows);
  }
  if (!fit.onlyWins.empty()) out << "  only wins: " << namesOf(fit, fit.onlyWins) << "\n";
  if (!fit.onlyLosses.empty()) out << "  only losses: " << namesOf(fit, fit.onlyLosses) << "\n";
  if (!fit.alone.empty())
    out << "  in no strongly connected group: " << namesOf(fit, fit.alone) << "\n";
  out << "\n";
}

}  // namespace pairwise
