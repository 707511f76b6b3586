// The completions of an incomplete matrix: the input is a table as in the
// method harnesses (byte 0 the separator), its last byte picking the
// completion (modulo 3: EVM's optimal one, Harker's, GMM's logarithmic least
// squares) and not part of the table. A matrix with pairs missing on both
// sides is completed so; the completion either refuses the input (status 1)
// or gives positive weights that sum to 1 and a completed entry, positive and
// finite, for every missing pair and for nothing else. The completed matrix's
// Perron root is at least n, and EVM's lambda max is that root: it lies
// between the smallest and the largest (Aw)_i / w_i of any positive w
// (Collatz and Wielandt), here the weights found.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz/libfuzzer/harness.h"
#include "methods/methods.h"

namespace {

// Rounding in a root found by an iteration and in the ratios of a matrix
// whose entries span many orders of magnitude.
constexpr double kRootTolerance = 1e-7;

using Matrix = std::vector<std::vector<double>>;

// The matrix with the completed entries filled in, each pair reciprocally.
Matrix completedMatrix(const Rmatrix& matrix, const std::vector<std::string>& names,
                       const std::vector<CompletedEntry>& completed, const char* method) {
  Matrix a = matrix.data;
  std::map<std::string, int> index;
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int>(i));
  for (const CompletedEntry& e : completed) {
    const auto r = index.find(e.row), c = index.find(e.column);
    if (r == index.end() || c == index.end())
      fuzzing::finding(std::string(method) + ": a completed entry names no alternative");
    if (!(e.value > 0) || !std::isfinite(e.value))
      fuzzing::finding(std::string(method) + ": completed entry not a positive number");
    const int i = r->second, j = c->second;
    if (i == j || !std::isnan(a[i][j]) || !std::isnan(a[j][i]))
      fuzzing::finding(std::string(method) + ": a completed entry where a judgement is given");
    a[i][j] = e.value;
    a[j][i] = 1 / e.value;
  }
  for (const auto& row : a)
    for (double x : row)
      if (std::isnan(x)) fuzzing::finding(std::string(method) + ": a pair left missing");
  return a;
}

void requireWeights(const std::vector<double>& w, std::size_t n, const char* method) {
  if (w.size() != n) fuzzing::finding(std::string(method) + ": weights do not cover the rows");
  double sum = 0;
  for (double x : w) {
    if (!(x > 0) || !std::isfinite(x))
      fuzzing::finding(std::string(method) + ": weight not positive");
    sum += x;
  }
  if (!(std::fabs(sum - 1) <= 1e-9))
    fuzzing::finding(std::string(method) + ": weights sum to " + std::to_string(sum));
}

// The smallest and largest (Aw)_i / w_i: the Perron root lies between them.
std::pair<double, double> collatzWielandt(const Matrix& a, const std::vector<double>& w) {
  double low = INFINITY, high = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double aw = 0;
    for (std::size_t j = 0; j < a.size(); ++j) aw += a[i][j] * w[j];
    low = std::min(low, aw / w[i]);
    high = std::max(high, aw / w[i]);
  }
  return {low, high};
}

// Whether every given pair is reciprocal and the diagonal 1: the Perron root
// of such a matrix, completed reciprocally, is at least n.
bool reciprocal(const Matrix& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i][i] != 1) return false;
    for (std::size_t j = 0; j < a.size(); ++j)
      if (!std::isnan(a[i][j]) && !(std::fabs(a[i][j] * a[j][i] - 1) <= 1e-12)) return false;
  }
  return true;
}

void checkEvm(Rmatrix& matrix, bool harker) {
  const char* name = harker ? "EVM (Harker)" : "EVM (optimal)";
  matrix.harkerCompletion = harker;
  const EvmResult r = std::get<EvmResult>(findMethod("EVM")->onMatrix(matrix, Progress()));
  const std::size_t n = r.alternatives.size();
  requireWeights(r.weights, n, name);
  const Matrix a = completedMatrix(matrix, r.alternatives, r.completed, name);
  const bool given = reciprocal(matrix.data);
  if (!std::isfinite(r.lambdaMax) || (given && !(r.lambdaMax >= n * (1 - kRootTolerance))))
    fuzzing::finding(std::string(name) + ": lambda max " + std::to_string(r.lambdaMax) +
                     " below n");
  const auto [low, high] = collatzWielandt(a, r.weights);
  if (given && !(high >= n * (1 - kRootTolerance)))
    fuzzing::finding(std::string(name) + ": the completed matrix's root is below n");
  if (!(r.lambdaMax >= low * (1 - kRootTolerance) && r.lambdaMax <= high * (1 + kRootTolerance)))
    fuzzing::finding(std::string(name) + ": lambda max " + std::to_string(r.lambdaMax) +
                     " is not the completed matrix's root, in [" + std::to_string(low) + ", " +
                     std::to_string(high) + "]");
}

void checkGmm(Rmatrix& matrix) {
  matrix.harkerCompletion = false;
  const GmmResult r = std::get<GmmResult>(findMethod("GMM")->onMatrix(matrix, Progress()));
  const std::size_t n = r.alternatives.size();
  requireWeights(r.weights, n, "GMM");
  const Matrix a = completedMatrix(matrix, r.alternatives, r.completed, "GMM");
  std::map<std::string, int> index;
  for (std::size_t i = 0; i < n; ++i) index.emplace(r.alternatives[i], static_cast<int>(i));
  for (const CompletedEntry& e : r.completed) {
    const double implied = r.weights[index[e.row]] / r.weights[index[e.column]];
    if (!(std::fabs(e.value - implied) <= 1e-9 * implied))
      fuzzing::finding("GMM: a completed entry is not w_i / w_j");
  }
  if (reciprocal(matrix.data) &&
      !(collatzWielandt(a, r.weights).second >= n * (1 - kRootTolerance)))
    fuzzing::finding("GMM: the completed matrix's root is below n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size > 1 ? size - 1 : 0);
  if (!in.ok) return -1;
  const int completion = data[size - 1] % 3;
  return fuzzing::accepting([&] {
    Rmatrix matrix(in.path, in.sep);
    matrix.fetchData();
    matrix.setMatrix(false);
    bool missing = false;
    for (int i = 0; i < matrix.nrows; ++i)
      for (int j = 0; j < matrix.nrows; ++j) missing = missing || std::isnan(matrix.data[i][j]);
    if (!missing) return;
    if (completion < 2)
      checkEvm(matrix, completion == 1);
    else
      checkGmm(matrix);
  });
}
