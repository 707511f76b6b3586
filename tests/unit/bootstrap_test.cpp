// Unit tests of the resampled intervals of a comparison list: the same seed
// gives the same intervals, every interval holds its point estimate on a
// connected list, and the standard errors are the least-squares ones.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "methods/bootstrap.h"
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

}  // namespace
