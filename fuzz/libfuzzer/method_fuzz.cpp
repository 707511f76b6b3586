// Loader, comparison matrix and one priority method with the consistency
// tests on, as `-m METHOD -t` runs them; FUZZ_METHOD picks the method
// (0 EVM, 1 GMM, 2 PM). Accepted inputs must give weights that form a
// distribution (EVM, GMM) or, on a complete reciprocal matrix, the geometric
// mean weights (PM).
#include "fuzz/libfuzzer/harness.h"

#ifndef FUZZ_METHOD
#error "FUZZ_METHOD must be 0 (EVM), 1 (GMM) or 2 (PM)"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size);
  if (!in.ok) return -1;
  return fuzzing::accepting([&] {
    Rmatrix matrix(in.path, in.sep);
    matrix.fetchData();
    matrix.setMatrix(false);
    matrix.showSource(fuzzing::reports(), 10);
    matrix.testRMatrix(fuzzing::reports());
    const int n = matrix.nrows;
#if FUZZ_METHOD == 0
    matrix.solvePerron(fuzzing::reports(), true);
    fuzzing::requireDistribution(matrix.matrixWeight, n, "EVM");
#elif FUZZ_METHOD == 1
    matrix.solveGMM(fuzzing::reports(), true, false);
    fuzzing::requireDistribution(matrix.matrixWeight, n, "GMM");
#else
    const bool reciprocal = fuzzing::completeReciprocal(matrix.data, n);
    const std::vector<std::vector<double> > given = matrix.data;
    matrix.solvePM(fuzzing::reports(), true);
    if (reciprocal) {
      const std::vector<double> gmm = fuzzing::geometricMeanWeights(given, n);
      if (static_cast<int>(matrix.matrixWeight.size()) != n)
        fuzzing::finding("PM weights do not cover a complete matrix:" +
                         fuzzing::describe(matrix.matrixWeight));
      for (int i = 0; i < n; ++i) {
        const auto w = matrix.matrixWeight.find(i);
        if (w == matrix.matrixWeight.end() || !(std::fabs(w->second - gmm[i]) <= 1e-9))
          fuzzing::finding("PM weight " + std::to_string(i) + " differs from GMM's " +
                           std::to_string(gmm[i]) + ":" + fuzzing::describe(matrix.matrixWeight));
      }
    }
#endif
  });
}
