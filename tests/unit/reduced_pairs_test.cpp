// Reduced comparison lists: one line per pair with its count, weight, sum
// and squares gives the full list's potentials, weights, inconsistency
// angles and standard errors.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lists/bootstrap.h"
#include "lists/lists.h"
#include "methods/methods.h"
#include "solver/solver.h"
#include "test_util.h"

namespace pairwise {
namespace {

// Both solves factor the same Laplacian summed in another order: they agree
// to a few ulps times its condition, far inside this.
constexpr double kAgreement = 1e-12;

bool closeRelative(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

struct RandomList {
  std::string full, reduced;
};

// A list of `lines` comparisons among `names` alternatives drawn from few
// pairs, so that most pairs come several times and either way round; with
// `weighted` a fourth cell. The reduction sums, per unordered pair in the
// orientation of its first line (per ordered pair with `ordered`), the
// count, the weights, w y and w y^2.
RandomList randomList(unsigned seed, int names, int lines, bool weighted, bool margins,
                      bool ordered = false) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> pick(0, names - 1);
  std::uniform_real_distribution<double> value(margins ? -20.0 : 0.1, margins ? 20.0 : 9.0);
  std::uniform_real_distribution<double> weight(0.25, 4.0);
  struct Sums {
    int count = 0;
    double w = 0, s = 0, q = 0;
  };
  std::vector<std::pair<std::string, std::string>> order;
  std::map<std::pair<std::string, std::string>, Sums> sums;
  std::ostringstream full;
  full << std::setprecision(17);
  for (int k = 0; k < lines; ++k) {
    int a = pick(rng), b = pick(rng);
    while (b == a) b = pick(rng);
    const std::string na = "x" + std::to_string(a), nb = "x" + std::to_string(b);
    const double v = value(rng), w = weighted ? weight(rng) : 1.0;
    full << na << ";" << nb << ";" << v;
    if (weighted) full << ";" << w;
    full << "\n";
    double y = margins ? v : std::log(v);
    std::pair<std::string, std::string> key{na, nb};
    if (!ordered && sums.count({nb, na}) != 0) key = {nb, na}, y = -y;
    if (sums.count(key) == 0) order.push_back(key);
    Sums& p = sums[key];
    ++p.count;
    p.w += w;
    p.s += w * y;
    p.q += w * y * y;
  }
  std::ostringstream reduced;
  reduced << std::setprecision(17) << "a;b;count;weight;sum;squares\n";
  for (const auto& key : order) {
    const Sums& p = sums[key];
    reduced << key.first << ";" << key.second << ";" << p.count << ";" << p.w << ";" << p.s << ";"
            << p.q << "\n";
  }
  return {full.str(), reduced.str()};
}

struct ListCase {
  unsigned seed;
  int names, lines;
  bool weighted, margins;
  const char* why;
};

const ListCase kCases[] = {
    {1, 6, 40, false, false, "unweighted ratios: parallel edges of weight 1 become weights"},
    {2, 9, 120, true, false, "weighted ratios, pairs either way round"},
    {3, 5, 60, false, true, "margins: complete five-node components, the closed form unused"},
    {4, 12, 50, true, true, "weighted margins, some pairs once, maybe two components"},
    {5, 30, 400, true, false, "thirty alternatives, degrees of freedom from the counts"},
};

TEST(ReducedPairs, ReducedListGivesTheFullListsEveryNumber) {
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.why);
    const RandomList list = randomList(c.seed, c.names, c.lines, c.weighted, c.margins);
    ScratchDir dir;
    const ListCells cells = c.margins ? ListCells::Margins : ListCells::Ratios;
    const PmResult full = solvePairs(dir.write("full.csv", list.full), ';', Progress(), cells);
    const PmResult reduced =
        solveReducedPairs(dir.write("reduced.csv", list.reduced), ';', Progress(), cells);
    ASSERT_EQ(full.alternatives, reduced.alternatives);
    ASSERT_EQ(full.components.size(), reduced.components.size());
    for (std::size_t i = 0; i < full.weights.size(); ++i)
      EXPECT_TRUE(closeRelative(full.weights[i], reduced.weights[i], kAgreement))
          << full.alternatives[i] << ": " << full.weights[i] << " against " << reduced.weights[i];
    for (std::size_t k = 0; k < full.components.size(); ++k) {
      const PmComponent& a = full.components[k];
      const PmComponent& b = reduced.components[k];
      ASSERT_EQ(a.alternatives, b.alternatives);
      for (std::size_t i = 0; i < a.potentials.size(); ++i)
        EXPECT_TRUE(closeRelative(a.potentials[i], b.potentials[i], kAgreement))
            << a.alternatives[i] << ": " << a.potentials[i] << " against " << b.potentials[i];
      // Rounded to two decimals: equal unless within 1e-12 of a rounding edge.
      EXPECT_EQ(a.inconsistencyDeg, b.inconsistencyDeg);
      EXPECT_TRUE(closeRelative(a.critical05Deg, b.critical05Deg, 0.0));
    }
    const std::vector<double> seFull = potentialStandardErrors(full);
    const std::vector<double> seReduced = potentialStandardErrors(reduced);
    ASSERT_EQ(seFull.size(), seReduced.size());
    for (std::size_t i = 0; i < seFull.size(); ++i) {
      EXPECT_FALSE(std::isnan(seFull[i]));
      EXPECT_TRUE(closeRelative(seFull[i], seReduced[i], kAgreement))
          << i << ": " << seFull[i] << " against " << seReduced[i];
    }
  }
}

// The angle before its rounding: cos = F.AX / (|F| |AX|) over the
// component's edges, F and AX scaled by the roots of the weights. On the
// reduced list the flow vector lacks the pairs' spread, which the solver
// adds back; here the full list's angle is recomputed from the comparisons
// and the reduced list's from its potentials and the sums alone.
TEST(ReducedPairs, UnroundedAngleOfTheReducedListIsTheFullLists) {
  const RandomList list = randomList(11, 7, 90, true, false);
  ScratchDir dir;
  const PmResult reduced = solveReducedPairs(dir.write("r.csv", list.reduced), ';', Progress());
  const PmResult full = solvePairs(dir.write("f.csv", list.full), ';', Progress());
  auto cosine = [](const PmResult& r) {
    const Flow& f = *r.flow;
    std::map<int, double> phi(f.potential.begin(), f.potential.end());
    double dot = 0, fitted = 0, flows = 0;
    for (std::size_t e = 0; e < f.df_.size(); ++e) {
      const double w = f.edgeWeight[e], dx = phi[f.idxin_[e]] - phi[f.idxout_[e]];
      dot += w * f.df_[e] * dx;
      fitted += w * dx * dx;
      flows += w * f.df_[e] * f.df_[e] + (f.reduced() ? f.edgeSpread[e] : 0.0);
    }
    // The weights of the two lists are scaled alike up to a power of four,
    // which the quotient cancels.
    return dot / std::sqrt(fitted * flows);
  };
  ASSERT_EQ(full.components.size(), 1u);
  EXPECT_TRUE(closeRelative(cosine(full), cosine(reduced), kAgreement))
      << cosine(full) << " against " << cosine(reduced);
  // Without the spread the reduced list would read a smaller angle.
  EXPECT_GT(full.components[0].inconsistencyDeg, 1.0);
}

TEST(ReducedPairs, ListReducedByOrderedPairGivesTheFullListsOrderEffect) {
  for (const bool margins : {false, true}) {
    SCOPED_TRACE(margins ? "margins" : "ratios");
    const RandomList list = randomList(21, 8, 150, true, margins, true);
    ScratchDir dir;
    const ListCells cells = margins ? ListCells::Margins : ListCells::Ratios;
    const PmResult full =
        solvePairs(dir.write("full.csv", list.full), ';', Progress(), cells, true);
    const PmResult reduced =
        solveReducedPairs(dir.write("reduced.csv", list.reduced), ';', Progress(), cells);
    const OrderEffectFit a = fitOrderEffect(*full.flow);
    const OrderEffectFit b = fitOrderEffect(*reduced.flow);
    EXPECT_TRUE(a.solver.converged && b.solver.converged);
    EXPECT_EQ(a.freedom, 150 - 7 - 1);
    EXPECT_EQ(a.freedom, b.freedom);
    EXPECT_TRUE(closeRelative(a.eta, b.eta, kAgreement)) << a.eta << " against " << b.eta;
    EXPECT_TRUE(closeRelative(a.etaStandardError, b.etaStandardError, kAgreement));
    ASSERT_EQ(a.potentials.size(), 1u);
    ASSERT_EQ(b.potentials.size(), 1u);
    for (std::size_t i = 0; i < a.potentials[0].size(); ++i) {
      EXPECT_TRUE(closeRelative(a.potentials[0][i], b.potentials[0][i], kAgreement));
      EXPECT_TRUE(closeRelative(a.standardErrors[0][i], b.standardErrors[0][i], kAgreement));
    }
  }
}

struct RefusalCase {
  const char* text;
  const char* message;
  const char* why;
};

const RefusalCase kRefusals[] = {
    {"a;b;2;2;1;1\na;c;1;1;0.5\n",
     "Input error! Line 2 of a reduced list should hold six cells (A, B, count, weight, sum, "
     "squares), not 5\n",
     "a line of five cells"},
    {"a;b;-1;2;1;1\n",
     "Input error! The count in line 1 should be a whole number of 1 or more, not -1\n",
     "a negative count"},
    {"a;b;1.5;2;1;1\n",
     "Input error! The count in line 1 should be a whole number of 1 or more, not 1.5\n",
     "a count that is not whole"},
    {"a;b;2;0;1;1\n", "Input error! The weight in line 1 should be a positive number, not 0\n",
     "a weight of 0"},
    {"a;b;2;2;3;4\n",
     "Input error! The sum of squares in line 1 (4) lies below what its sum and weight imply "
     "(sum^2 / weight = 4.5)\n",
     "squares below what the mean implies"},
    {"a;b;2;2;1;-1\n",
     "Input error! The sum of squares in line 1 should be a finite number of 0 or more, not -1\n",
     "negative squares"},
    {"a;a;2;2;1;1\n", "Input error! Line 1 compares 'a' with itself\n", "a self-comparison"},
    {"a;b;count;weight;sum;squares\n", "Input error! 'FILE' holds no comparison\n",
     "a header alone"},
};

TEST(ReducedPairs, RefusalsNameTheLineAndTheCell) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.why);
    ScratchDir dir;
    const std::string path = dir.write("r.csv", c.text);
    std::string expected = c.message;
    const auto at = expected.find("FILE");
    if (at != std::string::npos) expected.replace(at, 4, path);
    try {
      (void)readReducedPairs(path, ';');
      ADD_FAILURE() << "not refused";
    } catch (const Refusal& r) {
      EXPECT_EQ(r.status(), kStatusRefused);
      EXPECT_EQ(std::string(r.what()), expected);
    }
  }
}

TEST(ReducedPairs, EqualValuesWhoseSquaresRoundBelowTheirMeanReadAsNoSpread) {
  // Ten comparisons of ln 3 each, summed in floating point: the squares may
  // come out a few ulps below sum^2 / weight; the spread is then 0.
  double s = 0, q = 0;
  for (int k = 0; k < 10; ++k) s += std::log(3.0), q += std::log(3.0) * std::log(3.0);
  std::ostringstream text;
  text << std::setprecision(17) << "a;b;10;10;" << s << ";" << q * (1 - 1e-15) << "\n";
  ScratchDir dir;
  const std::unique_ptr<Flow> flow = readReducedPairs(dir.write("r.csv", text.str()), ';');
  ASSERT_EQ(flow->edgeSpread.size(), 1u);
  EXPECT_EQ(flow->edgeSpread[0], 0.0);
  EXPECT_NEAR(flow->df_[0], std::log(3.0), 1e-15);
}

}  // namespace
}  // namespace pairwise
