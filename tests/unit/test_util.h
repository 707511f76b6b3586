// Shared helpers for the unit tests: a stream for unread reports, the exact
// check of a refusal's text and status, a closeness check for computed
// values, and small flows.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "table/table.h"

// The tests name the library's classes and functions unqualified.
using namespace pairwise;
using pairwise::detail::operator<<;

// A stream for reports a test does not read.
inline std::ostream& ignored() {
  static std::ostringstream sink;
  sink.str("");
  return sink;
}

// A fresh directory under the system's temporary directory, removed with
// everything in it (its permissions restored first) when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pairwise_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes text, byte for byte, into the file name; returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

// The tolerance for a value that a few floating-point operations compute from
// exact inputs of magnitude below 4 and compare with its closed form. Each
// operation rounds by at most half a unit in the last place, 2^-52 (2.2e-16)
// or less at that magnitude, so a few of them stay below 1e-15, while any
// real fault is orders of magnitude larger.
constexpr double kFewRoundings = 1e-15;

// EXPECT_TRUE(closeTo(actual, expected)): |actual - expected| <= kFewRoundings;
// a failure names both values and their distance.
inline ::testing::AssertionResult closeTo(double actual, double expected) {
  const double distance = std::fabs(actual - expected);
  if (distance <= kFewRoundings) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << actual << " is " << distance << " away from " << expected
     << " (tolerance kFewRoundings = " << kFewRoundings << ")";
  return ::testing::AssertionFailure() << os.str();
}

// Success when f() throws a Refusal with the given status whose text
// satisfies match; the failure message shows what happened instead:
//   EXPECT_TRUE(refuses([&] { f(); }, kStatusRefused, "text"));
template <typename F, typename Match>
::testing::AssertionResult refusesWhere(F f, int status, Match match, const std::string& wanted) {
  try {
    f();
  } catch (const Refusal& r) {
    if (r.status() == status && match(std::string(r.what()))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "refused with status " << r.status() << " and text\n[" << r.what()
           << "]\nexpected status " << status << " and " << wanted;
  }
  return ::testing::AssertionFailure() << "no refusal; expected " << wanted;
}

// The refusal's text is exactly text.
template <typename F>
::testing::AssertionResult refuses(F f, int status, const std::string& text) {
  return refusesWhere(
      f, status, [&](const std::string& got) { return got == text; }, "text\n[" + text + "]");
}

// A flow named "F" over the given nodes, loaded with the given edges.
struct Arc {
  int head;
  int tail;
  double flow;
};

inline std::vector<std::string> letters(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
  return names;
}

inline std::unique_ptr<Flow> loadedFlow(const std::vector<std::string>& names,
                                        const std::vector<Arc>& arcs,
                                        const std::string& aggmethod = "undef") {
  std::vector<int> heads, tails;
  std::vector<double> flows;
  for (const Arc& a : arcs) {
    heads.push_back(a.head);
    tails.push_back(a.tail);
    flows.push_back(a.flow);
  }
  auto flow = std::make_unique<Flow>("F");
  flow->loadEdges(names, heads, tails, flows);
  flow->aggmethod = aggmethod;
  return flow;
}

// The same, prepared for solving (makeFlow).
inline std::unique_ptr<Flow> preparedFlow(const std::vector<std::string>& names,
                                          const std::vector<Arc>& arcs,
                                          const std::string& aggmethod = "undef") {
  auto flow = loadedFlow(names, arcs, aggmethod);
  flow->makeFlow();
  return flow;
}

inline std::unique_ptr<Flow> preparedFlow(int n, const std::vector<Arc>& arcs) {
  return preparedFlow(letters(n), arcs);
}

// A comparison matrix held in memory: rows as given (NaN for a pair not
// compared), alternatives s0, s1, ... as rows and columns, table T.
inline Rmatrix squareMatrixOf(const std::vector<std::vector<double>>& rows) {
  Rmatrix r("unused.csv", ';');
  r.data = rows;
  r.nrows = static_cast<int>(rows.size());
  r.ncols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (int i = 0; i < r.nrows; ++i) r.subjects.push_back("s" + std::to_string(i));
  r.variables = r.subjects;
  r.tabname = "T";
  return r;
}

// A comparison matrix held in memory from its entries above the diagonal
// (NaN for a pair not compared), those below their reciprocals and the
// diagonal 1: alternatives a0, a1, ... as rows and columns, table T.
inline Rmatrix reciprocalMatrixOf(const std::vector<std::vector<double>>& upper) {
  const std::size_t n = upper.size();
  std::vector<std::vector<double>> rows(n, std::vector<double>(n, 1.0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      rows[i][j] = upper[i][j];
      rows[j][i] = 1 / upper[i][j];
    }
  Rmatrix r = squareMatrixOf(rows);
  for (std::size_t i = 0; i < n; ++i) r.subjects[i] = "a" + std::to_string(i);
  r.variables = r.subjects;
  return r;
}
