// Unit tests of numbers near the ends of a double's range: weights scaled by
// their largest before use, and weights from potentials whose exponentials
// overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/solver.h"
#include "test_util.h"

namespace {

// A row per case: the weights given, and what they become.
TEST(WeightScaling, BringsTheLargestIntoOneToFourByAPowerOfFour) {
  const struct {
    const char* what;
    std::vector<double> given, scaled;
  } cases[] = {
      // already in [1, 4): untouched, so every weighting in range keeps its bits
      {"in range", {3, 1, 0.5}, {3, 1, 0.5}},
      // equal weights are no weighting at all
      {"all equal", {1e308, 1e308}, {1, 1}},
      {"all two", {2, 2, 2}, {1, 1, 1}},
      // 2^1023 (8.99e307) is 2 4^511: 1e308 becomes 1e308 / 4^511, in [1, 4)
      {"one huge", {1e308, 1}, {1e308 / std::ldexp(1.0, 1022), std::ldexp(1.0, -1022)}},
      // small ones come up as well: 4e-310 lies in [2^-1028, 2^-1027)
      {"tiny", {1e-310, 4e-310}, {std::ldexp(1e-310, 1028), std::ldexp(4e-310, 1028)}},
      // 8 = 2 * 4: a power of four, never two, so that square roots stay exact
      {"eight", {8, 1}, {2, 0.25}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<double> w = c.given;
    scaleWeightsByLargest(w);
    ASSERT_EQ(w.size(), c.scaled.size()) << c.what;
    for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i], c.scaled[i]) << c.what << " " << i;
    double largest = 0;
    for (double x : w) largest = std::max(largest, x);
    if (!w.empty()) {
      EXPECT_GE(largest, 1.0) << c.what;
      EXPECT_LT(largest, 4.0) << c.what;
    }
  }
}

//   a --800--> b --800--> c   (margins: a's potential 800, b's 0, c's -800)
// e^800 overflows: the weights come from the potentials less the largest.
TEST(PotentialWeights, PotentialsBeyondTheRangeOfExpGiveTheLeaderOne) {
  auto flow = preparedFlow(letters(3), {{0, 1, 800.0}, {1, 2, 800.0}});
  flow->base = 2.718281828459045;
  flow->solve(true);
  EXPECT_NEAR(flow->potential[0], 800.0, 1e-10);
  EXPECT_EQ(flow->weight[0], 1.0);
  EXPECT_EQ(flow->weight[1], 0.0);  // e^-800 lies below the smallest double
  EXPECT_EQ(flow->weight[2], 0.0);
}

//   a --1--> b --2200--> c   (margins: potentials 734, 733, -1467)
// both e^734 and e^733 overflow; shifted, a : b = 1 : e^-1.
TEST(PotentialWeights, ShiftedWeightsKeepTheirRatios) {
  auto flow = preparedFlow(letters(3), {{0, 1, 1.0}, {1, 2, 2200.0}});
  flow->base = 2.718281828459045;
  flow->solve(true);
  EXPECT_NEAR(flow->weight[0], 1 / (1 + std::exp(-1.0)), 1e-12);
  EXPECT_NEAR(flow->weight[1], std::exp(-1.0) / (1 + std::exp(-1.0)), 1e-12);
  EXPECT_TRUE(std::isfinite(flow->weight[2]));
}

// Potentials in range are weighed as before, without a shift: e^phi / sum.
TEST(PotentialWeights, PotentialsInRangeAreNotShifted) {
  auto flow = preparedFlow(letters(2), {{0, 1, 2.0}});
  flow->base = 2.718281828459045;
  flow->solve(true);
  const double a = std::pow(2.718281828459045, flow->potential[0]);
  const double b = std::pow(2.718281828459045, flow->potential[1]);
  EXPECT_EQ(flow->weight[0], a / (a + b));
  EXPECT_EQ(flow->weight[1], b / (a + b));
}

}  // namespace
