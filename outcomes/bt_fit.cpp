// The Bradley-Terry fit: the groups where the estimate exists, the Newton
// iteration on their comparisons, the standard errors from the observed
// information and the scores (weights, chances of winning, Elo points).
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "outcomes/bt_groups.h"
#include "outcomes/bt_model.h"
#include "util/util.h"

namespace pairwise {

namespace bt {

Problem problemOf(const OutcomeTable& table, const std::vector<std::vector<int>>& groups,
                  bool orderEffect) {
  Problem p;
  p.position.assign(table.names.size(), -1);
  std::vector<int> groupOf(table.names.size(), -1);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    p.groupStarts.push_back(static_cast<int>(p.alternative.size()));
    for (const int v : groups[g]) {
      p.position[static_cast<std::size_t>(v)] = static_cast<int>(p.alternative.size());
      groupOf[static_cast<std::size_t>(v)] = static_cast<int>(g);
      p.alternative.push_back(v);
    }
  }
  p.groupStarts.push_back(static_cast<int>(p.alternative.size()));
  p.layout.alternatives = static_cast<int>(p.alternative.size());
  for (std::size_t k = 0; k < table.pairs.size(); ++k) {
    const PairTally& t = table.pairs[k];
    const int ga = groupOf[static_cast<std::size_t>(t.a)];
    if (ga < 0 || ga != groupOf[static_cast<std::size_t>(t.b)]) {
      p.dropped += t.total();
      continue;
    }
    p.pairs.push_back({p.position[static_cast<std::size_t>(t.a)],
                       p.position[static_cast<std::size_t>(t.b)], t.winsA, t.winsB, t.draws});
    p.source.push_back(k);
    p.outcomes += t.total();
    p.draws += t.draws;
  }
  int next = p.layout.alternatives;
  if (p.draws > 0.0) p.layout.tau = next++;
  if (orderEffect) p.layout.eta = next++;
  p.scale.assign(static_cast<std::size_t>(next), 0.0);
  for (const Pair& q : p.pairs) {
    const double n = q.winsA + q.winsB + q.draws;
    p.scale[static_cast<std::size_t>(q.a)] += n;
    p.scale[static_cast<std::size_t>(q.b)] += n;
  }
  if (p.layout.tau >= 0) p.scale[static_cast<std::size_t>(p.layout.tau)] = p.outcomes;
  if (p.layout.eta >= 0) p.scale[static_cast<std::size_t>(p.layout.eta)] = p.outcomes;
  for (double& s : p.scale) s = std::max(s, 1.0);
  return p;
}

}  // namespace bt

namespace {

// No log-strength (or ln nu, or eta) of a fit that stays in range reaches
// this: e^700 is near the largest double, so weights and probabilities from
// larger parameters are no longer numbers.
constexpr double kLargestParameter = 700.0;

// The standard error of every parameter: the diagonal of the pseudo-inverse
// of the observed information J (the negative log-likelihood's Hessian at
// the fit), whose kernel is the free shift of each group. With U the
// groups' normalised indicator vectors, J+ = (J + U U') ^-1 - U U'. Dense up
// to kBtErrorLimit alternatives; beyond, only tau and eta, each by a
// conjugate-gradient solve (their unit vectors lie outside the kernel).
std::vector<double> standardErrors(const bt::Problem& p, const std::vector<double>& x) {
  const auto size = static_cast<std::size_t>(p.layout.size());
  std::vector<double> errors(size, std::numeric_limits<double>::quiet_NaN());
  std::vector<double> gradient;
  std::vector<bt::Curvature> curvature;
  (void)bt::evaluate(p.pairs, p.layout, x, &gradient, &curvature);
  if (static_cast<std::size_t>(p.layout.alternatives) <= kBtErrorLimit) {
    Eigen::MatrixXd j =
        Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(size), static_cast<Eigen::Index>(size));
    const Eigen::Index tau = p.layout.tau, eta = p.layout.eta;
    for (std::size_t k = 0; k < p.pairs.size(); ++k) {
      const bt::Pair& q = p.pairs[k];
      const bt::Curvature& c = curvature[k];
      Eigen::Index at[3] = {q.a, q.b, eta};
      const double sign[3] = {1.0, -1.0, 1.0};
      const int ends = eta >= 0 ? 3 : 2;
      for (int u = 0; u < ends; ++u) {
        for (int v = 0; v < ends; ++v) j(at[u], at[v]) += sign[u] * sign[v] * c.dd;
        if (tau >= 0) {
          j(at[u], tau) += sign[u] * c.dt;
          j(tau, at[u]) += sign[u] * c.dt;
        }
      }
      if (tau >= 0) j(tau, tau) += c.tt;
    }
    for (std::size_t g = 0; g + 1 < p.groupStarts.size(); ++g) {
      const Eigen::Index b = p.groupStarts[g], n = p.groupStarts[g + 1] - b;
      j.block(b, b, n, n).array() += 1.0 / static_cast<double>(n);
    }
    GraphSolveReport solved;
    const Eigen::MatrixXd inverse = inverseOfSymmetric(j, solved);
    if (!solved.converged) refuseUnsolved("The standard errors' information matrix", solved);
    for (std::size_t g = 0; g + 1 < p.groupStarts.size(); ++g) {
      const int b = p.groupStarts[g], n = p.groupStarts[g + 1] - b;
      for (int i = b; i < b + n; ++i)
        errors[static_cast<std::size_t>(i)] =
            std::sqrt(std::max(0.0, inverse(i, i) - 1.0 / static_cast<double>(n)));
    }
    for (std::size_t i = static_cast<std::size_t>(p.layout.alternatives); i < size; ++i)
      errors[i] = std::sqrt(
          std::max(0.0, inverse(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(i))));
    return errors;
  }
  for (std::size_t i = static_cast<std::size_t>(p.layout.alternatives); i < size; ++i) {
    std::vector<double> unit(size, 0.0), y;
    unit[i] = 1.0;
    // A relative residual of 1e-8 gives the variance to about as many digits,
    // more than a standard error needs.
    const GraphSolveReport solved =
        bt::conjugateGradient(p.pairs, p.layout, curvature, p.groupStarts, unit, 1e-8, 100000, y);
    if (!solved.converged) refuseUnsolved("The standard error of a model parameter", solved);
    errors[i] = std::sqrt(std::max(0.0, y[i]));
  }
  return errors;
}

constexpr double kLargestOrderEffect = 20.0;

constexpr double kEloPerNat = 400.0 / 2.302585092994046;  // 400 points per factor 10 of odds

}  // namespace

BtChances btChances(double thetaA, double thetaB, double nu, double eta) {
  const bt::Terms t = bt::termsOf(
      thetaA - thetaB + eta, nu > 0.0 ? std::log(nu) : -std::numeric_limits<double>::infinity());
  return {t.first, t.second, t.draw};
}

BtFit fitBradleyTerry(const OutcomeTable& table, const BtOptions& options,
                      const Progress& progress) {
  const WinGroups groups = winGroups(table.pairs, table.names.size());
  BtFit fit;
  fit.table = table.name;
  fit.names = table.names;
  fit.lines = table.lines;
  fit.eloAnchor = options.eloAnchor;
  const std::size_t n = table.names.size();
  for (std::size_t v = 0; v < n; ++v) {
    if (groups.group[v] >= 0 || groups.component[v] == 0) continue;
    if (!groups.losses[v])
      fit.onlyWins.push_back(static_cast<int>(v));
    else if (!groups.wins[v])
      fit.onlyLosses.push_back(static_cast<int>(v));
    else
      fit.alone.push_back(static_cast<int>(v));
  }
  if (groups.members.empty())
    refuse(kStatusRefused,
           "Input error! No two alternatives of '" + table.name +
               "' have each beaten the other, directly or through others: the Bradley-Terry "
               "estimate exists for none\n");
  bt::Problem problem = bt::problemOf(table, groups.members, options.orderEffect);
  if (problem.draws >= problem.outcomes)
    refuse(kStatusRefused,
           "Input error! Every outcome within the groups is a draw: the tie parameter has no "
           "finite estimate\n");
  std::vector<double> x(static_cast<std::size_t>(problem.layout.size()), 0.0);
  // Starting where every log-strength is equal: nu from the share of draws
  // (P(draw) = nu / (2 + nu)).
  if (problem.layout.tau >= 0)
    x[static_cast<std::size_t>(problem.layout.tau)] =
        std::log(2.0 * problem.draws / (problem.outcomes - problem.draws));
  progress.report("Newton steps", 0, Progress::kNoTotal);
  fit.solve = bt::newton(problem.pairs, problem.layout, problem.groupStarts, problem.scale,
                         options.tolerance, options.maxIterations, x);
  progress.finished();
  if (!fit.solve.converged) {
    std::ostringstream message;
    message << "Solver error! The Bradley-Terry fit of '" << table.name << "' stopped after "
            << fit.solve.iterations << " Newton steps with a gradient of " << fit.solve.gradient
            << " (tolerance " << options.tolerance
            << "): the likelihood has no finite maximum (with --order-effect: the first-named "
               "side may always win)\n";
    refuse(kStatusRefused, message.str());
  }
  // Where the groups are strongly connected, the log-strengths alone cannot
  // run off; with the order effect the likelihood may still rise without
  // end along a direction that moves eta (the first-named side winning
  // every time it can), and the iteration then stops on a gradient that has
  // vanished in rounding. An eta beyond kLargestOrderEffect (odds of e^20,
  // five hundred million to one, between equals) is taken as that case.
  if (problem.layout.eta >= 0 &&
      std::fabs(x[static_cast<std::size_t>(problem.layout.eta)]) >= kLargestOrderEffect)
    refuse(kStatusRefused,
           "Input error! The order effect of '" + table.name +
               "' has no finite estimate: the likelihood grows without end as the first-named "
               "side's advantage does\n");
  // A gradient that vanished while the parameters ran beyond a double's
  // range (draws outnumbering decisive outcomes by a billion to one send
  // nu towards infinity) is no fit: nothing finite is left to report.
  const double logLikelihood = bt::evaluate(problem.pairs, problem.layout, x, nullptr, nullptr);
  bool finite = std::isfinite(logLikelihood);
  for (double v : x) finite = finite && std::isfinite(v) && std::fabs(v) < kLargestParameter;
  if (!finite)
    refuse(kStatusRefused, "Solver error! The Bradley-Terry fit of '" + table.name +
                               "' ran beyond a double's range (log-likelihood " +
                               std::to_string(logLikelihood) +
                               "): the tallies are too far apart to be fitted\n");
  const std::vector<double> errors = standardErrors(problem, x);
  fit.logLikelihood = logLikelihood;
  fit.outcomes = problem.outcomes;
  fit.droppedOutcomes = problem.dropped;
  fit.pairs = problem.pairs.size();
  fit.ties = problem.layout.tau >= 0;
  if (fit.ties) {
    const auto t = static_cast<std::size_t>(problem.layout.tau);
    fit.nu = std::exp(x[t]);
    fit.nuError = fit.nu * errors[t];  // the delta method on nu = e^tau
  }
  fit.orderEffect = problem.layout.eta >= 0;
  if (fit.orderEffect) {
    const auto e = static_cast<std::size_t>(problem.layout.eta);
    fit.eta = x[e];
    fit.etaError = errors[e];
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  fit.theta.assign(n, nan);
  fit.thetaError.assign(n, nan);
  fit.weight.assign(n, nan);
  fit.winChance.assign(n, nan);
  fit.elo.assign(n, nan);
  fit.group.assign(n, -1);
  for (std::size_t g = 0; g < groups.members.size(); ++g) {
    BtGroup group;
    group.members = groups.members[g];
    group.component = groups.component[static_cast<std::size_t>(group.members.front())];
    double sum = 0.0;
    for (const int v : group.members) {
      const auto i = static_cast<std::size_t>(problem.position[static_cast<std::size_t>(v)]);
      fit.theta[static_cast<std::size_t>(v)] = x[i];
      fit.thetaError[static_cast<std::size_t>(v)] = errors[i];
      fit.group[static_cast<std::size_t>(v)] = static_cast<int>(g);
      fit.winChance[static_cast<std::size_t>(v)] = btChances(x[i], 0.0, fit.nu, 0.0).first;
      sum += std::exp(x[i]);
    }
    for (const int v : group.members)
      fit.weight[static_cast<std::size_t>(v)] =
          std::exp(fit.theta[static_cast<std::size_t>(v)]) / sum;
    std::stable_sort(group.members.begin(), group.members.end(), [&](int u, int v) {
      return fit.theta[static_cast<std::size_t>(u)] > fit.theta[static_cast<std::size_t>(v)];
    });
    fit.groups.push_back(std::move(group));
  }
  if (options.eloAnchor) {
    const auto& [name, value] = *options.eloAnchor;
    const auto at = std::find(fit.names.begin(), fit.names.end(), name);
    const std::size_t anchor = static_cast<std::size_t>(at - fit.names.begin());
    if (at == fit.names.end() || fit.group[anchor] < 0)
      refuse(kStatusRefused,
             "Input error! --elo-anchor: '" + name + "' is no alternative of a fitted group\n");
    for (std::size_t v = 0; v < n; ++v)
      if (fit.group[v] == fit.group[anchor])
        fit.elo[v] = value + kEloPerNat * (fit.theta[v] - fit.theta[anchor]);
  }
  return fit;
}

double btLogLikelihood(const OutcomeTable& table, const BtFit& fit, std::vector<double>* gradient) {
  std::vector<std::vector<int>> members(fit.groups.size());
  for (std::size_t v = 0; v < fit.group.size(); ++v)
    if (fit.group[v] >= 0)
      members[static_cast<std::size_t>(fit.group[v])].push_back(static_cast<int>(v));
  const bt::Problem problem = bt::problemOf(table, members, fit.orderEffect);
  std::vector<double> x(static_cast<std::size_t>(problem.layout.size()), 0.0);
  for (std::size_t i = 0; i < problem.alternative.size(); ++i)
    x[i] = fit.theta[static_cast<std::size_t>(problem.alternative[i])];
  if (problem.layout.tau >= 0) x[static_cast<std::size_t>(problem.layout.tau)] = std::log(fit.nu);
  if (problem.layout.eta >= 0) x[static_cast<std::size_t>(problem.layout.eta)] = fit.eta;
  std::vector<double> g;
  const double value = bt::evaluate(problem.pairs, problem.layout, x, &g, nullptr);
  if (gradient != nullptr) {
    gradient->assign(fit.names.size() + 2, 0.0);
    for (std::size_t i = 0; i < problem.alternative.size(); ++i)
      (*gradient)[static_cast<std::size_t>(problem.alternative[i])] = g[i];
    if (problem.layout.tau >= 0)
      (*gradient)[fit.names.size()] = g[static_cast<std::size_t>(problem.layout.tau)];
    if (problem.layout.eta >= 0)
      (*gradient)[fit.names.size() + 1] = g[static_cast<std::size_t>(problem.layout.eta)];
  }
  return value;
}

}  // namespace pairwise
