// The outcome reader, the groups where the Bradley-Terry estimate exists,
// and the fit's optimality, reduced input and probabilities.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "outcomes/bt_groups.h"
#include "outcomes/outcomes.h"
#include "util/util.h"

namespace pairwise {
namespace {

// A file of the given text, removed with the object.
class TextFile {
 public:
  // mkstemp creates the file and writes its unique name over the X's, so the array must be
  // writable and path_ can be set only after the call.
  explicit TextFile(const std::string& text) {
    char name[] = "/tmp/outcomes_testXXXXXX";
    const int fd = mkstemp(name);
    path_ = name;
    // The temporary stream is flushed and closed at the end of this statement, so the text is
    // complete on disk before a test reads it. The descriptor from mkstemp is not used for
    // writing, only closed.
    std::ofstream(path_) << text;
    if (fd >= 0) close(fd);
  }
  ~TextFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A random league: n alternatives of spread-out strengths, games drawn by
// the model itself (so the estimate exists with high probability), some
// lines carrying counts.
std::string randomLeague(int n, int games, unsigned seed, bool draws) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> strength(0.0, 1.0);
  std::vector<double> theta(static_cast<std::size_t>(n));
  for (double& t : theta) t = strength(rng);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::string text = "a;b;result;count\n";
  for (int g = 0; g < games; ++g) {
    const int a = pick(rng);
    int b = pick(rng);
    // Nobody plays itself: a repeated pick becomes the next alternative, wrapping from n - 1 to 0.
    if (b == a) b = (a + 1) % n;
    // The first-named gets 0.3 on top of its strength whether or not the caller fits an order
    // effect. Without draws the draw parameter is 0, so the draw chance vanishes.
    const BtChances p = btChances(theta[static_cast<std::size_t>(a)] + 0.3,
                                  theta[static_cast<std::size_t>(b)], draws ? 0.5 : 0.0, 0.0);
    const double r = u(rng);
    // One uniform number picks the result by stacked chances: with 0.5 for the first and 0.3 for
    // the second, 0.4 gives A, 0.7 gives B and 0.9 a draw.
    const char* word = r < p.first ? "A" : r < p.first + p.second ? "B" : "draw";
    text += "t" + std::to_string(a) + ";t" + std::to_string(b) + ";" + word;
    // Every third line carries a count, running 1, 4, 3, 2 and over again; a line without one
    // stands for a single game.
    if (g % 3 == 0) text += ";" + std::to_string(1 + g % 4);
    text += "\n";
  }
  return text;
}

TEST(OutcomeReaderTest, CollapsesAPairMetBothWaysIntoOneTallyUnlessOrdered) {
  const TextFile file("x;y;A\ny;x;A;2\nx;y;draw\ny;x;0\n");
  const OutcomeTable unordered = readOutcomes(file.path(), ';', false, Progress());
  ASSERT_EQ(unordered.pairs.size(), 1u);
  EXPECT_EQ(unordered.pairs[0].winsA, 2.0);  // x won line 1 and line 4
  EXPECT_EQ(unordered.pairs[0].winsB, 2.0);  // y won line 2, counted twice
  EXPECT_EQ(unordered.pairs[0].draws, 1.0);
  // With order kept, x;y and y;x are separate tallies, since an order effect can be estimated only
  // if it is known who was named first.
  const OutcomeTable ordered = readOutcomes(file.path(), ';', true, Progress());
  ASSERT_EQ(ordered.pairs.size(), 2u);
  EXPECT_EQ(ordered.pairs[1].a, 1);  // y first
  EXPECT_EQ(ordered.pairs[1].winsA, 2.0);
  EXPECT_EQ(ordered.pairs[1].winsB, 1.0);
}

// Each outcome has several spellings: a and 1 for the first-named, B and 0 for the second, Draw,
// TIE and 0.5 for neither. They add up to 2 + 2 + 3, the seven lines read.
TEST(OutcomeReaderTest, ReadsEveryResultWordInAnyCase) {
  const TextFile file("p;q;a\np;q;B\np;q;1\np;q;0\np;q;Draw\np;q;TIE\np;q;0.5\n");
  const OutcomeTable t = readOutcomes(file.path(), ';', false, Progress());
  ASSERT_EQ(t.pairs.size(), 1u);
  EXPECT_EQ(t.pairs[0].winsA, 2.0);
  EXPECT_EQ(t.pairs[0].winsB, 2.0);
  EXPECT_EQ(t.pairs[0].draws, 3.0);
  EXPECT_EQ(t.lines, 7u);
}

// At a maximum of the likelihood every partial derivative is 0, so the gradient tests the fit
// without needing known estimates.
TEST(BradleyTerryTest, GradientVanishesAndProbabilitiesSumToOneAtTheFit) {
  // Rows: with draws or not, with the order effect or not.
  const struct {
    bool draws, order;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    const TextFile file(randomLeague(30, 900, 11, c.draws));
    const OutcomeTable table = readOutcomes(file.path(), ';', c.order, Progress());
    BtOptions options;
    options.orderEffect = c.order;
    const BtFit fit = fitBradleyTerry(table, options);
    ASSERT_EQ(fit.groups.size(), 1u);
    EXPECT_EQ(fit.ties, c.draws);
    std::vector<double> gradient;
    (void)btLogLikelihood(table, fit, &gradient);
    // The bound is absolute, although the 900 lines with their counts stand for 1350 games.
    for (const double g : gradient) EXPECT_LT(std::fabs(g), 1e-8);
    for (const PairTally& p : table.pairs) {
      // The pair's a goes first because eta favours the first argument; swapping the two would
      // give wrong chances in an ordered fit.
      const BtChances q = btChances(fit.theta[static_cast<std::size_t>(p.a)],
                                    fit.theta[static_cast<std::size_t>(p.b)], fit.nu, fit.eta);
      EXPECT_NEAR(q.first + q.second + q.draw, 1.0, 1e-15);
    }
    if (c.order) {
      EXPECT_GT(fit.eta, 0.0);  // the league gives the first-named 0.3
    }
  }
}

// A log and its tallies must lead to the same fit, so the table is written out as lines of five
// cells, two names, both win counts and the draws, and read back.
TEST(BradleyTerryTest, ReducedTalliesGiveTheFullLogsFit) {
  for (const bool order : {false, true}) {
    const TextFile full(randomLeague(25, 700, 5, true));
    const OutcomeTable table = readOutcomes(full.path(), ';', order, Progress());
    std::string reduced;
    for (const PairTally& p : table.pairs) {
      char cells[200];
      // Seventeen significant digits bring any double back unchanged, so the second table holds
      // the same counts.
      std::snprintf(cells, sizeof cells, "%s;%s;%.17g;%.17g;%.17g\n",
                    table.names[static_cast<std::size_t>(p.a)].c_str(),
                    table.names[static_cast<std::size_t>(p.b)].c_str(), p.winsA, p.winsB, p.draws);
      reduced += cells;
    }
    const TextFile small(reduced);
    const OutcomeTable again = readOutcomes(small.path(), ';', order, Progress());
    BtOptions options;
    options.orderEffect = order;
    const BtFit a = fitBradleyTerry(table, options), b = fitBradleyTerry(again, options);
    // The names must match in order too, because the loop below compares the two fits index by
    // index.
    ASSERT_EQ(a.names, b.names);
    // The tolerance is relative above 1 and absolute below it: a log likelihood of -400 may differ
    // by 4e-10, a strength of 0.01 by 1e-12.
    auto close = [](double x, double y) {
      return std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(x));
    };
    for (std::size_t v = 0; v < a.names.size(); ++v) {
      EXPECT_TRUE(close(a.theta[v], b.theta[v])) << a.names[v];
      EXPECT_TRUE(close(a.thetaError[v], b.thetaError[v])) << a.names[v];
    }
    EXPECT_TRUE(close(a.logLikelihood, b.logLikelihood));
    EXPECT_TRUE(close(a.nu, b.nu));
    EXPECT_TRUE(close(a.eta, b.eta));
  }
}

TEST(BradleyTerryTest, FitsEachStronglyConnectedGroupAndNamesTheRest) {
  //   A -> B -> C -> A (a cycle of wins), D beat A and F, F beat A, A beat E
  const TextFile file("A;B;A\nB;C;A\nC;A;A\nD;A;A\nF;A;A\nD;F;A\nA;E;A\n");
  // Alternatives are numbered by first appearance, A, B, C, D, F, E, so F is 4 and E is 5.
  const BtFit fit = fitBradleyTerry(readOutcomes(file.path(), ';', false, Progress()), BtOptions());
  ASSERT_EQ(fit.groups.size(), 1u);
  EXPECT_EQ(fit.groups[0].members.size(), 3u);
  EXPECT_EQ(fit.onlyWins, std::vector<int>{3});    // D
  EXPECT_EQ(fit.onlyLosses, std::vector<int>{5});  // E
  // F beat A but lost to D, so it has both a win and a loss and still shares no cycle of wins with
  // anyone.
  EXPECT_EQ(fit.alone, std::vector<int>{4});       // F
  // Of the seven games only the three of the cycle stay within a group; the other four have D, E
  // or F on one side.
  EXPECT_EQ(fit.droppedOutcomes, 4.0);
  // A symmetric cycle: all equal.
  for (const int v : fit.groups[0].members)
    EXPECT_NEAR(fit.theta[static_cast<std::size_t>(v)], 0.0, 1e-12);
}

TEST(BradleyTerryTest, LongChainClosedByOneUpsetIsOneGroup) {
  // 200,000 alternatives each beating the next, and the last beating the
  // first: one strongly connected group, found without deep recursion; the
  // chain left open is no group at all.
  const int n = 200000;
  std::vector<PairTally> pairs;
  // The modulo makes the last pair, 199,999 beating 0, the one that closes the chain.
  for (int i = 0; i < n; ++i) pairs.push_back({i, (i + 1) % n, 1.0, 0.0, 0.0});
  WinGroups closed = winGroups(pairs, static_cast<std::size_t>(n));
  ASSERT_EQ(closed.members.size(), 1u);
  EXPECT_EQ(closed.members[0].size(), static_cast<std::size_t>(n));
  // This takes away the closing win. No alternative can then be reached again from those it beat,
  // and groups of a single member are not listed.
  pairs.pop_back();
  EXPECT_TRUE(winGroups(pairs, static_cast<std::size_t>(n)).members.empty());
}

TEST(BradleyTerryTest, ResamplesRepeatWithTheSeedAndHoldTheirRanges) {
  const TextFile file(randomLeague(12, 600, 3, true));
  const OutcomeTable table = readOutcomes(file.path(), ';', false, Progress());
  const BtFit fit = fitBradleyTerry(table, BtOptions());
  // The same table and fit are resampled 40 times with seed 9, again with seed 9, and then with
  // seed 10.
  const BtBootstrap a = bootstrapOutcomes(table, fit, BtOptions(), 40, 9, Progress());
  const BtBootstrap b = bootstrapOutcomes(table, fit, BtOptions(), 40, 9, Progress());
  const BtBootstrap c = bootstrapOutcomes(table, fit, BtOptions(), 40, 10, Progress());
  bool differs = false;
  for (std::size_t v = 0; v < fit.names.size(); ++v) {
    const BtInterval& x = a.alternatives[v];
    EXPECT_EQ(x.theta, b.alternatives[v].theta);
    EXPECT_EQ(x.rank, b.alternatives[v].rank);
    // One alternative with another interval is enough; a second seed may leave some of them equal.
    differs = differs || x.theta != c.alternatives[v].theta;
    EXPECT_LE(x.theta.first, fit.theta[v] + 1.0);  // the fit lies near its interval
    EXPECT_LE(x.theta.first, x.theta.second);
    // Ranks count from 1, and the league has 12 alternatives.
    EXPECT_GE(x.rank.first, 1.0);
    EXPECT_LE(x.rank.second, 12.0);
    EXPECT_GT(x.weight.first, 0.0);
  }
  EXPECT_TRUE(differs);  // another seed, other resamples
  EXPECT_LE(a.nu.first, fit.nu);
  EXPECT_GE(a.nu.second, fit.nu);
}

TEST(BradleyTerryTest, ResamplingRefusesCountsThatAreNotWhole) {
  const TextFile file("x;y;A;1.5\ny;x;A\nx;y;B\n");
  const OutcomeTable table = readOutcomes(file.path(), ';', false, Progress());
  // The fit itself accepts a count of 1.5, so it stays outside the expectation: only the
  // resampling, which needs whole games, may refuse.
  const BtFit fit = fitBradleyTerry(table, BtOptions());
  EXPECT_THROW(bootstrapOutcomes(table, fit, BtOptions(), 10, 1, Progress()), Refusal);
}

TEST(BradleyTerryTest, HtmlPageShowsEveryFittedWeightAsABarAndInItsTable) {
  const TextFile file(randomLeague(8, 400, 2, true));
  const BtFit fit = fitBradleyTerry(readOutcomes(file.path(), ';', false, Progress()), BtOptions());
  std::ostringstream page;
  writeBradleyTerryHtml(page, fit, nullptr);
  const std::string text = page.str();
  std::size_t bars = 0;
  // Moving one character past each match keeps the search from finding the same bar again.
  for (std::size_t at = 0; (at = text.find("class=\"bar\"", at)) != std::string::npos; ++at) ++bars;
  EXPECT_EQ(bars, 8u);
  for (std::size_t v = 0; v < fit.names.size(); ++v) {
    std::ostringstream weight;
    // The cell is looked up as text, so this must format the weight as the page does: four
    // significant digits without trailing zeros, 0.1667 for a sixth and 0.5 for a half.
    weight.precision(4);
    weight << fit.weight[v];
    EXPECT_NE(text.find("<td>" + weight.str() + "</td>"), std::string::npos) << fit.names[v];
  }
}

}  // namespace
}  // namespace pairwise
