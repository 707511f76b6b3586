// The advice on a matrix's judgements: byte 0 is the separator, the last
// byte picks the method (its value modulo 3: EVM, GMM, PM), the bytes
// between are the matrix file. The judgements must come largest deviation
// first, each deviation at least 1 and written by the larger entry of its
// pair (under PM, as its edge), the consistent value the ratio of the method's weights and the
// Saaty value the nearest on the scale. On a complete reciprocal 3 x 3 matrix the consistent value
// of any judgement must take a third of the matrix's one cycle away, and under EVM and GMM, whose
// measures grow with that cycle alone, never raise the inconsistency.
#include <nlohmann/json.hpp>
#include <sstream>

#include "advice/advice.h"
#include "fuzz/libfuzzer/harness.h"
#include "methods/methods.h"
#include "output/output.h"

namespace {

const char* const kMethods[] = {"EVM", "GMM", "PM"};

double cycleOf(const std::vector<std::vector<double>>& a) {
  return std::fabs(std::log(a[0][1]) + std::log(a[1][2]) - std::log(a[0][2]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size > 1 ? size - 1 : 0);
  if (!in.ok) return -1;
  const char* method = kMethods[data[size - 1] % 3];
  return fuzzing::accepting([&] {
    Rmatrix matrix(in.path, in.sep);
    matrix.fetchData();
    matrix.setMatrix(false);
    const MethodDescriptor& d = *findMethod(method);
    const MethodResult result = d.onMatrix(matrix, Progress());
    const MatrixAdvice advice = d.advise(matrix, result, 3);
    printAdvice(fuzzing::reports(), advice);
    std::ostringstream document;
    writeAdviceJson(document, advice);
    if (nlohmann::json::parse(document.str(), nullptr, false).is_discarded())
      fuzzing::finding("the advice does not parse as JSON");
    const std::vector<double> w = d.localWeights(result);
    double previous = std::numeric_limits<double>::infinity();
    for (const JudgementAdvice& j : advice.judgements) {
      if (!(j.deviation >= 1) || j.deviation > previous * (1 + 1e-12))
        fuzzing::finding("deviations not at least 1, largest first");
      previous = j.deviation;
      // Under EVM and GMM the larger entry of its pair (at least 1 where the
      // pair is reciprocal); under PM an edge, from an entry of at least 1.
      if (method == kMethods[2] ? !(j.given >= 1) : !(j.given >= matrix.data[j.column][j.row]))
        fuzzing::finding("a judgement not written as its pair is");
      if (!(std::fabs(j.consistent / (w[j.row] / w[j.column]) - 1) <= 1e-9))
        fuzzing::finding("the consistent value is not the ratio of the weights");
      if (j.saaty != nearestSaatyValue(j.consistent))
        fuzzing::finding("not the nearest Saaty value");
    }
    if (matrix.nrows != 3 || !fuzzing::completeReciprocal(matrix.data, 3)) return;
    const double cycle = cycleOf(matrix.data);
    if (!std::isfinite(cycle) || cycle > 100) return;
    for (const JudgementAdvice& j : advice.judgements) {
      std::vector<std::vector<double>> mended = matrix.data;
      mended[j.row][j.column] = j.consistent;
      mended[j.column][j.row] = 1 / j.consistent;
      if (!(std::fabs(cycleOf(mended) - cycle * 2 / 3) <= 1e-9 * (1 + cycle)))
        fuzzing::finding("the consistent value does not take a third of the cycle away");
      // A consistent matrix stays consistent up to rounding: an s^2 of 0
      // may come back as 1e-33.
      if (method != kMethods[2] && !(j.after <= j.before * (1 + 1e-9) + 1e-15))
        fuzzing::finding(std::string(method) + ": mending raised the inconsistency");
    }
  });
}
