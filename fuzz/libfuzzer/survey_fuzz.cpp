// The survey reader and the panel's aggregation, as `--survey` runs them.
// The first byte is the separator, the second chooses the sign (bit 0:
// right) and the scale (bit 1: ratios), the rest is the survey. Every
// member's matrix must be reciprocal with a unit diagonal, and a panel of
// copies of one member must aggregate, by judgements and by priorities, to
// that member's own matrix and weights.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/libfuzzer/harness.h"
#include "methods/methods.h"
#include "panel/panel.h"

namespace {

// Two ratios equal up to the rounding of a few logarithms and exponentials.
bool close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

void requireReciprocal(const Rmatrix& m, const std::string& member) {
  const int n = m.nrows;
  for (int i = 0; i < n; ++i) {
    if (m.data[i][i] != 1) fuzzing::finding(member + ": diagonal entry not 1");
    for (int j = i + 1; j < n; ++j) {
      const double a = m.data[i][j], b = m.data[j][i];
      if (std::isnan(a) != std::isnan(b)) fuzzing::finding(member + ": one side of a pair given");
      if (std::isnan(a)) continue;
      if (!(a > 0) || !std::isfinite(a) || !(std::fabs(a * b - 1) <= 4e-16))
        fuzzing::finding(member + ": pair not reciprocal");
    }
  }
}

// Three copies of the panel's first member aggregate to that member.
void requireCopiesAggregateToOne(const Panel& panel) {
  Panel copies = panel;
  copies.members.assign(3, panel.members[0]);
  copies.judgements.clear();
  for (int k = 0; k < 3; ++k)
    copies.judgements.insert(copies.judgements.end(), panel.judgementsOf(0),
                             panel.judgementsOf(0) + panel.pairCount());
  copies.memberWeights = {1.0, 2.5, 0.25};
  const MethodDescriptor& gmm = *findMethod("GMM");
  const PanelResult byJudgements =
      solvePanel(copies, gmm, "", Aggregation::Judgements, false, Progress());
  const std::unique_ptr<Rmatrix> one = memberMatrix(panel, 0);
  const int n = one->nrows;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double a = byJudgements.aggregateMatrix->data[i][j], b = one->data[i][j];
      if (std::isnan(a) != std::isnan(b) || (!std::isnan(a) && !close(a, b)))
        fuzzing::finding("the mean of identical judgements is not the judgement");
    }
  const PanelResult byPriorities =
      solvePanel(copies, gmm, "", Aggregation::Priorities, false, Progress());
  const std::vector<double>& own = byPriorities.members[0].weights;
  for (std::size_t i = 0; i < own.size(); ++i)
    if (!close(byPriorities.weights[i], own[i]) || !close(byJudgements.weights[i], own[i]))
      fuzzing::finding("identical members do not aggregate to the member's weights");
  if (!std::isnan(byPriorities.agreement.kendallW) && !close(byPriorities.agreement.kendallW, 1))
    fuzzing::finding("identical rankings give W = " +
                     std::to_string(byPriorities.agreement.kendallW));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const fuzzing::TableInput in = fuzzing::tableInput(data + 1, size - 1);
  if (!in.ok) return -1;
  const SurveySign sign = (data[0] & 1) != 0 ? SurveySign::Right : SurveySign::Left;
  const SurveyScale scale = (data[0] & 2) != 0 ? SurveyScale::Ratio : SurveyScale::Signed;
  return fuzzing::accepting([&] {
    const Panel panel = readSurvey(in.path, in.sep, sign, scale);
    if (panel.judgements.size() != panel.members.size() * panel.pairCount())
      fuzzing::finding("judgements do not fill members x pairs");
    for (std::size_t m = 0; m < panel.members.size(); ++m)
      requireReciprocal(*memberMatrix(panel, m), panel.members[m]);
    requireCopiesAggregateToOne(panel);
  });
}
