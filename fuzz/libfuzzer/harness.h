// Shared pieces of the in-process fuzz harnesses: the fuzzed bytes as a table
// file, a silenced report, refusals as a normal outcome and the checks that
// turn a broken property into a finding.
//
// Input layout for every table harness: the first byte is the separator, the
// rest is the file's text. Inputs longer than kMaxInput are skipped, so that
// the quartic consistency tests stay well inside the time-out.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "table/table.h"
#include "util/util.h"

using namespace pairwise;

namespace fuzzing {

constexpr std::size_t kMaxInput = 4096;

// An anonymous in-memory file, rewritten for every input; the loader opens it
// by its /proc path like any other file.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("pairwise-fuzz", 0)) {
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& write(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd_, 0) != 0 ||
        (size > 0 && pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))) {
      std::perror("memory file");
      std::abort();
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

// The stream the harnesses hand the reports to: with no buffer it has its
// bad bit set and drops every insertion before any formatting, which keeps
// the reports' cost out of the measurement.
inline std::ostream& reports() {
  static std::ostream sink(nullptr);
  return sink;
}

[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

// A table input: separator and file path, or nothing when the input is
// empty or over the cap.
struct TableInput {
  bool ok = false;
  char sep = ';';
  std::string path;
};

inline TableInput tableInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  TableInput in;
  if (size < 1 || size > kMaxInput) return in;
  in.sep = static_cast<char>(data[0]);
  in.path = file.write(data + 1, size - 1);
  in.ok = true;
  return in;
}

inline std::string describe(const std::map<int, double>& w) {
  std::string s;
  char buf[64];
  for (const auto& [k, v] : w) {
    std::snprintf(buf, sizeof buf, " %d:%.17g", k, v);
    s += buf;
  }
  return s;
}

// Weights for all n rows, each positive, their sum 1 within 1e-12.
inline void requireDistribution(const std::map<int, double>& w, int n, const char* method) {
  if (static_cast<int>(w.size()) != n ||
      (n > 0 && (w.begin()->first != 0 || w.rbegin()->first != n - 1)))
    finding(std::string(method) + " weights do not cover the rows:" + describe(w));
  double sum = 0;
  for (const auto& [k, v] : w) {
    if (!(v > 0) || !std::isfinite(v))
      finding(std::string(method) + " weight not positive:" + describe(w));
    sum += v;
  }
  if (n > 0 && !(std::fabs(sum - 1) <= 1e-12))
    finding(std::string(method) + " weights do not sum to 1:" + describe(w));
}

// Every entry given and finite, the diagonal 1, and each pair reciprocal up
// to the rounding of one division.
inline bool completeReciprocal(const std::vector<std::vector<double>>& a, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i][i] != 1) return false;
    for (int j = 0; j < n; ++j) {
      if (!std::isfinite(a[i][j]) || !(a[i][j] > 0)) return false;
      if (!(std::fabs(a[i][j] * a[j][i] - 1) <= 4e-16)) return false;
    }
  }
  return true;
}

// Row geometric means normalised to sum 1, computed from logarithms so that
// entries near the ends of double's range neither overflow nor vanish.
inline std::vector<double> geometricMeanWeights(const std::vector<std::vector<double>>& a, int n) {
  std::vector<double> logMean(n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) logMean[i] += std::log(a[i][j]);
    logMean[i] /= n;
  }
  double top = logMean.empty() ? 0 : logMean[0];
  for (double x : logMean) top = std::max(top, x);
  std::vector<double> w(n);
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += (w[i] = std::exp(logMean[i] - top));
  for (double& x : w) x /= sum;
  return w;
}

// Runs check, for which a refusal of bad input (status 1) is a normal
// outcome and a refusal with any other status a finding; returns what
// libFuzzer expects of an input it may keep.
template <typename Check>
int accepting(Check check) {
  try {
    check();
  } catch (const Refusal& refusal) {
    if (refusal.status() != kStatusRefused) finding("refusal with a usage status");
  }
  return 0;
}

}  // namespace fuzzing
