// The JSON and CSV views of a Bradley-Terry fit.
#include "format/json_writer.h"
#include "outcomes/outcomes.h"
#include "output/output.h"

namespace pairwise {

namespace {

// Writes a Bradley-Terry fit as one JSON document or as a flat CSV table. The fit keeps its
// numbers in vectors indexed by alternative, while each group lists such indices from best to
// worst, so the output goes through group.members to reach names and values. With members {2, 0}
// the ranking starts with names[2], whose strength is theta[2]. Optional parts depend on the fit's
// flags, on eloAnchor and on whether a bootstrap is passed. Alternatives in no group are named in
// the JSON but get no CSV row.
void putNames(std::ostream& out, const BtFit& fit, const std::vector<int>& alternatives) {
  out << '[';
  for (std::size_t k = 0; k < alternatives.size(); ++k) {
    if (k > 0) out << ',';
    json::putString(out, fit.names[static_cast<std::size_t>(alternatives[k])]);
  }
  out << ']';
}

// An object from the group's members (best first) to one of their numbers.
void putByName(std::ostream& out, const BtFit& fit, const BtGroup& group,
               const std::vector<double>& values) {
  json::ObjectOut object(out);
  for (const int v : group.members)
    json::putNumber(object.key(fit.names[static_cast<std::size_t>(v)]),
                    values[static_cast<std::size_t>(v)]);
  object.close();
}

}  // namespace

void writeBradleyTerryJson(std::ostream& out, const BtFit& fit, const std::string& file,
                           const BtBootstrap* bootstrap) {
  json::ObjectOut doc(out);
  json::putString(doc.key("method"), "BT");
  json::putString(doc.key("table"), fit.table);
  json::putString(doc.key("file"), file);
  // putNames takes indices, so the full list is built as 0, 1, 2 and so on, which gives the names
  // in the fit's own order.
  std::vector<int> all(fit.names.size());
  for (std::size_t v = 0; v < all.size(); ++v) all[v] = static_cast<int>(v);
  putNames(doc.key("alternatives"), fit, all);
  json::putNumber(doc.key("outcomes"), fit.outcomes);
  doc.key("pairs") << fit.pairs;
  doc.key("lines") << fit.lines;
  json::putNumber(doc.key("left_out"), fit.droppedOutcomes);
  // Without ties the key is left out rather than set to null; order_effect below works the same
  // way.
  if (fit.ties) {
    json::ObjectOut ties(doc.key("ties"));
    json::putString(ties.key("model"), "Davidson");
    json::putNumber(ties.key("nu"), fit.nu);
    json::putNumber(ties.key("standard_error"), fit.nuError);
    ties.close();
  }
  if (fit.orderEffect) {
    json::ObjectOut order(doc.key("order_effect"));
    json::putNumber(order.key("eta"), fit.eta);
    json::putNumber(order.key("standard_error"), fit.etaError);
    order.close();
  }
  json::putNumber(doc.key("log_likelihood"), fit.logLikelihood);
  {
    json::ObjectOut solver(doc.key("solver"));
    json::putString(solver.key("method"), "Newton");
    solver.key("iterations") << fit.solve.iterations;
    solver.key("cg_steps") << fit.solve.cgSteps;
    json::putNumber(solver.key("gradient"), fit.solve.gradient);
    solver.key("converged") << (fit.solve.converged ? "true" : "false");
    solver.close();
  }
  // The key is already written at this point, so exactly one value must follow: an array put
  // together by hand, with a comma before each group but the first.
  std::ostream& groups = doc.key("groups");
  groups << '[';
  for (std::size_t g = 0; g < fit.groups.size(); ++g) {
    const BtGroup& group = fit.groups[g];
    if (g > 0) groups << ',';
    json::ObjectOut o(groups);
    // Groups are numbered from 1 here and in the CSV, so a group has the same number in both
    // views.
    o.key("group") << g + 1;
    o.key("component") << group.component;
    putNames(o.key("ranking"), fit, group.members);
    putByName(o.key("log_strengths"), fit, group, fit.theta);
    putByName(o.key("standard_errors"), fit, group, fit.thetaError);
    putByName(o.key("weights"), fit, group, fit.weight);
    putByName(o.key("win_probabilities"), fit, group, fit.winChance);
    if (fit.eloAnchor) putByName(o.key("elo"), fit, group, fit.elo);
    o.close();
  }
  groups << ']';
  putNames(doc.key("only_wins"), fit, fit.onlyWins);
  putNames(doc.key("only_losses"), fit, fit.onlyLosses);
  putNames(doc.key("in_no_group"), fit, fit.alone);
  if (bootstrap != nullptr) {
    json::ObjectOut b(doc.key("bootstrap"));
    b.key("resamples") << bootstrap->resamples;
    b.key("seed") << bootstrap->seed;
    b.key("without_estimate") << bootstrap->failed;
    if (fit.ties) json::putInterval(b.key("nu_interval"), bootstrap->nu);
    if (fit.orderEffect) json::putInterval(b.key("eta_interval"), bootstrap->eta);
    // Filled group after group and keyed by name, so an alternative outside the groups has no
    // intervals here.
    json::ObjectOut per(b.key("alternatives"));
    for (const BtGroup& group : fit.groups)
      for (const int v : group.members) {
        // v is the alternative's index, not its place in the group, so bootstrap->alternatives
        // must be ordered like fit.names.
        const BtInterval& i = bootstrap->alternatives[static_cast<std::size_t>(v)];
        json::ObjectOut a(per.key(fit.names[static_cast<std::size_t>(v)]));
        json::putInterval(a.key("log_strength_interval"), i.theta);
        json::putInterval(a.key("weight_interval"), i.weight);
        json::putInterval(a.key("rank_interval"), i.rank);
        a.close();
      }
    per.close();
    b.close();
  }
  doc.close();
  out << "\n";
}

// One row per group member, best first within each group. The tests that add optional columns to
// the header are repeated for the rows; changing one without the other would shift the fields.
void writeBradleyTerryCsv(std::ostream& out, const BtFit& fit, const BtBootstrap* bootstrap) {
  const bool elo = fit.eloAnchor.has_value();
  out << "alternative,group,component,rank,log_strength,standard_error,weight,win_probability";
  if (elo) out << ",elo";
  if (bootstrap != nullptr)
    out << ",log_strength_2.5,log_strength_97.5,weight_2.5,weight_97.5,rank_2.5,rank_97.5";
  out << "\r\n";
  for (std::size_t g = 0; g < fit.groups.size(); ++g) {
    const BtGroup& group = fit.groups[g];
    for (std::size_t r = 0; r < group.members.size(); ++r) {
      const auto v = static_cast<std::size_t>(group.members[r]);
      // The rank is the place in the group's list plus one, so it starts again at 1 in each group.
      out << csvField(fit.names[v]) << ',' << g + 1 << ',' << group.component << ',' << r + 1 << ','
          << csvNumber(fit.theta[v]) << ',' << csvNumber(fit.thetaError[v]) << ','
          << csvNumber(fit.weight[v]) << ',' << csvNumber(fit.winChance[v]);
      if (elo) out << ',' << csvNumber(fit.elo[v]);
      if (bootstrap != nullptr) {
        const BtInterval& i = bootstrap->alternatives[v];
        // This order must match the header: both ends of the log strength, then of the weight,
        // then of the rank, six fields in all.
        for (const double x : {i.theta.first, i.theta.second, i.weight.first, i.weight.second,
                               i.rank.first, i.rank.second})
          out << ',' << csvNumber(x);
      }
      out << "\r\n";
    }
  }
}

}  // namespace pairwise
