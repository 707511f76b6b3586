// How sure a panel's aggregate is: the members resampled with replacement
// and the panel aggregated again for each resample
// (panel/panel_bootstrap.cpp); the text view
// (text/panel_bootstrap_report.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "panel/panel.h"

namespace pairwise {

// One alternative's 2.5 % and 97.5 % percentiles over the resamples that
// have an aggregate: of its aggregate weight and of its rank (1 for the
// highest weight, weights within 1e-12 of each other sharing the better
// rank). NaN where no resample has an aggregate.
struct PanelInterval {
  std::pair<double, double> weight;
  std::pair<double, double> rank;
};

struct PanelBootstrap {
  int resamples = 0;
  std::uint64_t seed = 0;
  std::size_t drawn = 0;                    // members drawn per resample: the members aggregated
  int withoutAggregate = 0;                 // resamples whose aggregate the method refused
  std::vector<PanelInterval> alternatives;  // in the panel's order
};

// resamples resamples of the members of result that are not left out, each
// drawn as often as they are many, with replacement; a drawn member brings
// its judgements, its weights and its member weight. Each resample is
// aggregated as result is (aggregatePanel: the same method, aggregation and
// group method). The same seed gives the same intervals, whatever the
// threads; `threads` threads share the resamples (0: one per core);
// progress counts them.
PanelBootstrap bootstrapPanel(const Panel& panel, const PanelResult& result,
                              const MethodDescriptor& method, int resamples, std::uint64_t seed,
                              const Progress& progress, unsigned threads = 0);

// The ranks of weights: 1 for the highest, weights within 1e-12 (relative)
// of a higher one sharing its rank; NaN for a weight that is not finite.
std::vector<double> panelRanks(const std::vector<double>& weights);

}  // namespace pairwise
