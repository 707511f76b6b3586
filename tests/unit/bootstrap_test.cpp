// Unit tests of the resampled intervals of a comparison list: the same seed
// gives the same intervals, every interval holds its point estimate on a
// connected list, and the standard errors are the least-squares ones.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lists/bootstrap.h"
#include "lists/lists.h"
#include "methods/methods.h"
#include "test_util.h"

namespace {

// A connected list: a path through every alternative plus random pairs,
// ratios from hidden scores with noise.
std::string randomList(int n, int extra, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 0.4);
  std::vector<double> score(static_cast<std::size_t>(n));
  for (double& s : score) s = noise(rng) * 3.0;
  std::ostringstream list;
  list.precision(17);
  auto line = [&](int a, int b) {
    list << "a" << a << ";a" << b << ";"
         << std::exp(score[static_cast<std::size_t>(a)] - score[static_cast<std::size_t>(b)] +
                     noise(rng))
         << "\n";
  };
  for (int v = 1; v < n; ++v) line(v - 1, v);
  for (int e = 0; e < extra; ++e) {
    const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
    const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
    if (a != b) line(a, b);
  }
  return list.str();
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(Bootstrap, SameSeedSameIntervalsAndEachHoldsItsEstimate) {
  ScratchDir dir;
  const PmResult result =
      solvePairs(dir.write("list.csv", randomList(60, 600, 3)), ';', Progress());
  const BootstrapResult a = bootstrapList(result, 40, 7, Progress());
  const BootstrapResult b = bootstrapList(result, 40, 7, Progress());
  const BootstrapResult c = bootstrapList(result, 40, 8, Progress());
  ASSERT_EQ(a.alternatives.size(), 60u);
  bool differs = false;
  const PmComponent& component = result.components[0];
  for (std::size_t i = 0; i < a.alternatives.size(); ++i) {
    const BootstrapInterval& x = a.alternatives[i];
    const BootstrapInterval& y = b.alternatives[i];
    EXPECT_TRUE(same(x.weight.first, y.weight.first) && same(x.weight.second, y.weight.second) &&
                same(x.potential.first, y.potential.first) && same(x.rank.second, y.rank.second))
        << x.name;
    differs = differs || x.potential.first != c.alternatives[i].potential.first;
    ASSERT_EQ(x.name, component.alternatives[i]);
    EXPECT_LE(x.potential.first, component.potentials[i]) << x.name;
    EXPECT_GE(x.potential.second, component.potentials[i]) << x.name;
    EXPECT_LE(x.weight.first, component.weights[i]) << x.name;
    EXPECT_GE(x.weight.second, component.weights[i]) << x.name;
    EXPECT_GE(x.rank.first, 1.0);
    EXPECT_LE(x.rank.second, 60.0);
    EXPECT_LE(x.rank.first, x.rank.second);
  }
  EXPECT_TRUE(differs) << "another seed draws other resamples";
}

// Five teams that each met every other once: L = 5I - J, so (L+)_ii = 1/5 -
// 1/25 for everyone, and sigma^2 is the residual sum of squares over
// 10 - 4 degrees of freedom. An independent NumPy calculation gives the
// standard error 0.41090966 for each team.
TEST(Bootstrap, StandardErrorsAreTheLeastSquaresOnes) {
  ScratchDir dir;
  const std::string season =
      "Hawks;Bears;35/21\nHawks;Lions;24/28\nHawks;Wolves;42/10\nOwls;Hawks;17/14\n"
      "Bears;Lions;24/20\nWolves;Bears;21/17\nBears;Owls;31/3\nLions;Wolves;27/13\n"
      "Owls;Lions;20/20\nWolves;Owls;24/7\n";
  const PmResult result = solvePairs(dir.write("season.csv", season), ';', Progress());
  const BootstrapResult b = bootstrapList(result, 5, 1, Progress());
  ASSERT_EQ(b.alternatives.size(), 5u);
  for (const BootstrapInterval& a : b.alternatives) EXPECT_NEAR(a.standardError, 0.41090966, 1e-8);
}

TEST(Bootstrap, AnyNumberOfThreadsGivesTheSameIntervals) {
  ScratchDir dir;
  const PmResult result =
      solvePairs(dir.write("list.csv", randomList(50, 300, 5)), ';', Progress());
  const BootstrapResult one = bootstrapList(result, 60, 9, Progress(), 1);
  for (unsigned threads : {2u, 3u, 7u}) {
    const BootstrapResult b = bootstrapList(result, 60, 9, Progress(), threads);
    ASSERT_EQ(b.alternatives.size(), one.alternatives.size());
    for (std::size_t i = 0; i < b.alternatives.size(); ++i) {
      const BootstrapInterval& x = one.alternatives[i];
      const BootstrapInterval& y = b.alternatives[i];
      EXPECT_TRUE(same(x.weight.first, y.weight.first) && same(x.weight.second, y.weight.second) &&
                  same(x.potential.first, y.potential.first) &&
                  same(x.potential.second, y.potential.second) &&
                  same(x.rank.first, y.rank.first) && same(x.rank.second, y.rank.second))
          << threads << " threads, " << x.name;
    }
  }
}

// The tails kept give what the quantile of all the values gives, for every
// count of values up to the samples announced, with NaN among them, ties
// and values that arrive in any order.
TEST(TailQuantiles, GiveTheQuantilesOfAllTheValues) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> small(0, 6);
  std::normal_distribution<double> normal;
  for (int samples : {1, 2, 3, 39, 40, 41, 80, 200, 1000}) {
    for (int kind = 0; kind < 3; ++kind) {
      // kind 0: continuous values; 1: few distinct values (ties); 2: a
      // third NaN (resamples without a value).
      TailQuantiles tails(2, samples);
      std::vector<double> all;
      for (int s = 0; s < samples; ++s) {
        double x = kind == 1 ? small(rng) : normal(rng);
        if (kind == 2 && s % 3 == 0) x = std::nan("");
        tails.add(1, x);
        all.push_back(x);
      }
      for (double q : {0.0, 0.01, 0.025, 0.975, 0.99, 1.0})
        EXPECT_TRUE(same(tails.quantile(1, q), quantile(all, q)))
            << samples << " samples, kind " << kind << ", q " << q;
      EXPECT_TRUE(std::isnan(tails.quantile(0, 0.025))) << "a series without values";
    }
  }
}

}  // namespace

// A list of odd names in thirteen components (a fuzzer's find): some
// resamples of the first component leave pieces whose iteration does not
// reach the tolerance; one of them gave E a potential of -2.2e6 and a
// weight of 0. Such solves are counted and give no values, so every
// interval stays a sound one.
TEST(Bootstrap, ResamplesWhoseSolveDidNotConvergeAreCountedAndLeftOut) {
  const std::string path = std::string(PAIRWISE_GOLDEN_DIR) + "/pairs/unsolved_resamples.csv";
  const PmResult result = solvePmOnFlow(readPairs(path, ';'), {}, Progress());
  const BootstrapResult b = bootstrapList(result, 8, 379, Progress(), 1);
  EXPECT_GT(b.unsolved, 0);
  for (const BootstrapInterval& x : b.alternatives) {
    if (std::isnan(x.weight.first)) continue;
    EXPECT_GT(x.weight.first, 0.0) << x.name;
    EXPECT_LE(x.weight.second, 1.0 + 1e-12) << x.name;
    EXPECT_GT(x.potential.first, -100.0) << x.name;
  }
}
