// The Bradley-Terry likelihood's pieces that the resamples share: the terms
// of a start computed once give the numbers of a fresh evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "outcomes/bt_model.h"

namespace pairwise {
namespace {

struct Case {
  const char* what;
  bool draws;
  bool orderEffect;
};

class StartTermsTest : public ::testing::TestWithParam<Case> {};

TEST_P(StartTermsTest, GiveTheValueGradientAndCurvaturesOfAFreshEvaluationBitForBit) {
  const Case c = GetParam();
  std::mt19937_64 generator(7);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const int alternatives = 40;
  bt::Layout layout;
  layout.alternatives = alternatives;
  int next = alternatives;
  if (c.draws) layout.tau = next++;
  if (c.orderEffect) layout.eta = next++;
  std::vector<bt::Pair> all;
  for (int a = 0; a < alternatives; ++a)
    for (int b = a + 1; b < alternatives; b += 3)
      all.push_back({a, b, std::floor(20.0 * uniform(generator)),
                     std::floor(20.0 * uniform(generator)),
                     c.draws ? std::floor(5.0 * uniform(generator)) : 0.0});
  // A start far from zero, so that every branch of the terms is taken:
  // |d| / 2 above and below tau (nu = e), and d of both signs.
  std::vector<double> x(static_cast<std::size_t>(layout.size()));
  for (int i = 0; i < alternatives; ++i)
    x[static_cast<std::size_t>(i)] = 6.0 * uniform(generator) - 3.0;
  if (layout.tau >= 0) x[static_cast<std::size_t>(layout.tau)] = 1.0;
  if (layout.eta >= 0) x[static_cast<std::size_t>(layout.eta)] = 0.3;
  const bt::PairTerms terms = bt::pairTermsOf(all, layout, x);

  // A resample: other tallies, some pairs left out.
  std::vector<bt::Pair> pairs;
  std::vector<int> source;
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (k % 4 == 1) continue;
    bt::Pair p = all[k];
    p.winsA = std::floor(30.0 * uniform(generator));
    p.winsB = std::floor(30.0 * uniform(generator)) + 1.0;
    if (c.draws) p.draws = std::floor(6.0 * uniform(generator));
    pairs.push_back(p);
    source.push_back(static_cast<int>(k));
  }
  std::vector<double> gradient, cachedGradient;
  std::vector<bt::Curvature> curvature, cachedCurvature;
  const double value = bt::evaluate(pairs, layout, x, &gradient, &curvature);
  const double cached = bt::evaluate(pairs, layout, terms, source, cachedGradient, cachedCurvature);
  EXPECT_EQ(value, cached) << c.what;
  EXPECT_EQ(gradient, cachedGradient) << c.what;
  ASSERT_EQ(curvature.size(), cachedCurvature.size());
  for (std::size_t k = 0; k < curvature.size(); ++k) {
    EXPECT_EQ(curvature[k].dd, cachedCurvature[k].dd) << c.what << " pair " << k;
    EXPECT_EQ(curvature[k].dt, cachedCurvature[k].dt) << c.what << " pair " << k;
    EXPECT_EQ(curvature[k].tt, cachedCurvature[k].tt) << c.what << " pair " << k;
  }
  // The value alone, as the line search takes it, is the same sum.
  EXPECT_EQ(value, bt::evaluate(pairs, layout, x, nullptr, nullptr)) << c.what;
  // And the value is the model's: the log-likelihood summed by hand.
  double byHand = 0.0;
  const double tau = layout.tau >= 0 ? x[static_cast<std::size_t>(layout.tau)] : -INFINITY;
  const double eta = layout.eta >= 0 ? x[static_cast<std::size_t>(layout.eta)] : 0.0;
  for (const bt::Pair& p : pairs) {
    const double d = x[static_cast<std::size_t>(p.a)] - x[static_cast<std::size_t>(p.b)] + eta;
    const double denominator = std::exp(d / 2) + std::exp(-d / 2) + std::exp(tau);
    byHand += p.winsA * std::log(std::exp(d / 2) / denominator) +
              p.winsB * std::log(std::exp(-d / 2) / denominator);
    if (p.draws > 0.0) byHand += p.draws * std::log(std::exp(tau) / denominator);
  }
  EXPECT_NEAR(value, byHand, 1e-9 * std::fabs(byHand)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Models, StartTermsTest,
                         ::testing::Values(Case{"Bradley-Terry", false, false},
                                           Case{"Davidson's draws", true, false},
                                           Case{"draws and the order effect", true, true},
                                           Case{"the order effect alone", false, true}));

}  // namespace
}  // namespace pairwise
