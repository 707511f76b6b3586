// The thresholds of a matrix's judgements: byte 0 is the separator, byte 1
// picks the method (its value modulo 3: EVM, GMM, PM), the rest is the
// matrix file. Every threshold must be a factor of at least 1, and on a
// matrix of entries within 1/1000 .. 1000, solving the method again with a
// reciprocal judgement changed by its factor must tie the first alternative and the
// one named there to a relative 1e-7 (the search narrows ln t to 1e-12; a
// tie moves with ln t at a rate of order 1 or less), with the first one
// ahead of it just before.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fuzz/libfuzzer/harness.h"
#include "methods/methods.h"
#include "output/output.h"
#include "sensitivity/sensitivity.h"

namespace {

const char* const kMethods[] = {"EVM", "GMM", "PM"};
// EVM searches each threshold with probes of n^2 operations where its model
// of the changed vector does not serve (a matrix that is not reciprocal):
// beyond this order a run would not keep within the time-out.
constexpr int kLargestEvmOrder = 16;
// Thresholds solved again per input.
constexpr int kMostChecked = 6;

bool moderate(const Rmatrix& m) {
  for (const auto& row : m.data)
    for (double x : row)
      if (!(x >= 1e-3 && x <= 1e3)) return false;
  return true;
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
    if (method == kMethods[0] && matrix.nrows > kLargestEvmOrder) return;
    const MethodDescriptor& d = *findMethod(method);
    const MethodResult result = d.onMatrix(matrix, Progress());
    const MatrixSensitivity s = d.sensitivity(matrix, result, Progress());
    printJudgementSensitivity(fuzzing::reports(), s);
    std::ostringstream document;
    writeSensitivityJson(document, s);
    if (nlohmann::json::parse(document.str(), nullptr, false).is_discarded())
      fuzzing::finding("the thresholds do not parse as JSON");
    int checked = 0;
    for (const JudgementThreshold& j : s.judgements) {
      for (int direction : {1, -1}) {
        const double t = direction > 0 ? j.up : j.down;
        const int rival = direction > 0 ? j.upFirst : j.downFirst;
        if (rival < 0) continue;
        if (!(t >= 1 && t <= kMaxJudgementFactor)) fuzzing::finding("a factor outside its range");
        // Under PM a judgement is one edge; a pair that is not reciprocal has
        // two, and changing its two entries changes both.
        const bool reciprocal =
            std::fabs(matrix.data[j.row][j.column] * matrix.data[j.column][j.row] - 1) <= 1e-12;
        if (!moderate(matrix) || !reciprocal || checked++ >= kMostChecked) continue;
        const auto weightsAt = [&](double factor) {
          Rmatrix changed = matrix;
          changed.data[j.row][j.column] *= direction > 0 ? factor : 1 / factor;
          changed.data[j.column][j.row] /= direction > 0 ? factor : 1 / factor;
          return d.localWeights(d.onMatrix(changed, Progress()));
        };
        const std::vector<double> at = weightsAt(t);
        if (!(std::fabs(std::log(at[j.first] / at[rival])) <= 1e-7))
          fuzzing::finding(std::string(method) + ": no tie at a threshold");
        const std::vector<double> before = weightsAt(t * (1 - 1e-5));
        if (!(before[j.first] >= before[rival]))
          fuzzing::finding(std::string(method) + ": the rival is ahead before its threshold");
      }
    }
  });
}
