// Embedding the library: a comparison matrix built in memory, weighed by the
// eigenvector, geometric mean and potential methods; the program prints the
// results itself (the library writes to no stream). A refusal is an
// exception carrying the tool's message.
#include <cmath>
#include <iostream>
#include <stdexcept>

#include <pairwise/pairwise.h>

namespace {

void printWeights(const char* method, const std::vector<std::string>& names,
                  const std::vector<double>& weights) {
  std::cout << method << ":";
  for (std::size_t i = 0; i < names.size(); ++i) std::cout << " " << names[i] << " " << weights[i];
  std::cout << "\n";
}

}  // namespace

int main() {
  // A is preferred to B twice and to C six times; B to C three times. The
  // lower triangle is left missing (NaN) and completed by reciprocity.
  const double missing = std::nan("");
  const pairwise::ComparisonMatrix cars{
      "Cars", {"A", "B", "C"}, {{1, 2, 6}, {missing, 1, 3}, {missing, missing, 1}}};

  const pairwise::EvmResult evm = pairwise::eigenvectorMethod(cars);
  const pairwise::GmmResult gmm = pairwise::geometricMeanMethod(cars);
  const pairwise::PmResult pm = pairwise::potentialMethod(cars);

  printWeights("EVM", evm.alternatives, evm.weights);
  std::cout << "  lambda max " << evm.lambdaMax << ", CR " << evm.consistencyRatio << "\n";
  printWeights("GMM", gmm.alternatives, gmm.weights);
  std::cout << "  acceptable deviance: " << (gmm.acceptable() ? "yes" : "no") << "\n";
  printWeights("PM", pm.alternatives, pm.weights);
  for (const pairwise::PmComponent& c : pm.components) {
    std::cout << "  component " << c.number << ", inconsistency " << c.inconsistencyDeg
              << " degrees, potentials";
    for (double p : c.potentials) std::cout << " " << p;
    std::cout << "\n";
  }

  // C compared with nobody: the eigenvector method needs a chain of
  // comparisons between every two alternatives (a missing pair is completed).
  const pairwise::ComparisonMatrix gap{
      "Gap", {"A", "B", "C"}, {{1, 2, missing}, {missing, 1, missing}, {missing, missing, 1}}};
  try {
    pairwise::eigenvectorMethod(gap);
  } catch (const std::runtime_error& refusal) {
    std::cout << "refused: " << refusal.what();
  }
}
