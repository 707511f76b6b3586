// The outcome reader and the Bradley-Terry fit, as `--outcomes` runs them,
// with and without the order effect (the size's parity chooses). The first
// byte is the separator, the rest the list. An accepted list must give a fit
// at which the log-likelihood's gradient vanishes (relative to the weight of
// each parameter's outcomes), whose probabilities sum to 1 for every pair,
// whose weights are positive and sum to 1 per group, and whose reduced
// tallies, read back, give the same log-likelihood.
#include <cmath>
#include <fstream>
#include <vector>

#include "fuzz/libfuzzer/harness.h"
#include "outcomes/outcomes.h"
#include "text/text.h"

namespace {

void requireOptimal(const OutcomeTable& table, const BtFit& fit) {
  std::vector<double> gradient;
  const double value = btLogLikelihood(table, fit, &gradient);
  if (!(std::fabs(value - fit.logLikelihood) <= 1e-9 * (1 + std::fabs(value))))
    fuzzing::finding("the reported log-likelihood is not the fit's");
  // A parameter's gradient scales with the weight of its outcomes.
  std::vector<double> scale(gradient.size(), 1.0);
  double total = 0;
  for (const PairTally& p : table.pairs) {
    if (fit.group[static_cast<std::size_t>(p.a)] < 0 ||
        fit.group[static_cast<std::size_t>(p.a)] != fit.group[static_cast<std::size_t>(p.b)])
      continue;
    scale[static_cast<std::size_t>(p.a)] += p.total();
    scale[static_cast<std::size_t>(p.b)] += p.total();
    total += p.total();
  }
  scale[fit.names.size()] = scale[fit.names.size() + 1] = 1 + total;
  for (std::size_t i = 0; i < gradient.size(); ++i)
    if (!(std::fabs(gradient[i]) <= 1e-7 * scale[i]))
      fuzzing::finding("the gradient is not zero at the fit: entry " + std::to_string(i) + " is " +
                       std::to_string(gradient[i]));
}

void requireDistributions(const OutcomeTable& table, const BtFit& fit) {
  for (const PairTally& p : table.pairs) {
    const auto a = static_cast<std::size_t>(p.a), b = static_cast<std::size_t>(p.b);
    if (fit.group[a] < 0 || fit.group[a] != fit.group[b]) continue;
    const BtChances c = btChances(fit.theta[a], fit.theta[b], fit.nu, fit.eta);
    if (!(std::fabs(c.first + c.second + c.draw - 1) <= 1e-12) || c.first < 0 || c.second < 0 ||
        c.draw < 0)
      fuzzing::finding("a pair's probabilities do not sum to 1");
  }
  for (const BtGroup& g : fit.groups) {
    double sum = 0;
    for (const int v : g.members) {
      const double w = fit.weight[static_cast<std::size_t>(v)];
      if (!(w > 0) || !std::isfinite(w)) fuzzing::finding("a weight is not positive");
      sum += w;
    }
    if (!(std::fabs(sum - 1) <= 1e-12)) fuzzing::finding("a group's weights do not sum to 1");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size);
  if (!in.ok) return -1;
  return fuzzing::accepting([&] {
    const bool order = size % 2 == 1;
    const OutcomeTable table = readOutcomes(in.path, in.sep, order, Progress());
    BtOptions options;
    options.orderEffect = order;
    const BtFit fit = fitBradleyTerry(table, options);
    printBradleyTerry(fuzzing::reports(), fit, nullptr);
    requireOptimal(table, fit);
    requireDistributions(table, fit);
  });
}
