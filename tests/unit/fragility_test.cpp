// The fragility certificate: the set found against an exhaustive search on
// small lists and matrices, against a first-order influence ranking on a
// leaderboard, and every set checked by an independent least-squares solve
// (or the method itself) without it.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>

#include "fragility/fragility.h"
#include "pairwise/pairwise.h"
#include "panel/panel.h"
#include "test_util.h"

namespace {

// A list as evidence: comparisons (head preferred over tail by exp(flow)).
struct Comparison {
  int head, tail;
  double flow;
};

FragilityEvidence evidenceOf(int n, const std::vector<Comparison>& list) {
  FragilityEvidence ev;
  for (int i = 0; i < n; ++i) ev.names.push_back("a" + std::to_string(i));
  ev.graph.nodes = n;
  for (const Comparison& c : list) {
    ev.graph.head.push_back(c.head);
    ev.graph.tail.push_back(c.tail);
    ev.graph.weight.push_back(1.0);
    ev.flow.push_back(c.flow);
  }
  return ev;
}

// The least squares without the edges in `out`, by QR of the incidence
// matrix with a row fixing the sum (independent of the solver under test);
// empty when the rest does not link every alternative.
std::vector<double> refit(const FragilityEvidence& ev, const std::vector<char>& out) {
  GraphEdges g = ev.graph;
  g.active.assign(g.head.size(), 1);
  for (std::size_t e = 0; e < out.size(); ++e) g.active[e] = out[e] ? 0 : 1;
  if (!evidenceLinked(g)) return {};
  const int n = g.nodes;
  std::vector<std::size_t> kept;
  for (std::size_t e = 0; e < out.size(); ++e)
    if (!out[e]) kept.push_back(e);
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(kept.size()) + 1, n);
  Eigen::VectorXd y = Eigen::VectorXd::Zero(a.rows());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::size_t e = kept[k];
    a(static_cast<Eigen::Index>(k), ev.graph.head[e]) += 1;
    a(static_cast<Eigen::Index>(k), ev.graph.tail[e]) -= 1;
    y(static_cast<Eigen::Index>(k)) = ev.flow[e];
  }
  a.row(a.rows() - 1).setOnes();
  const Eigen::VectorXd x = a.colPivHouseholderQr().solve(y);
  return std::vector<double>(x.data(), x.data() + n);
}

bool firstChanged(const std::vector<double>& x, int leader) {
  for (std::size_t i = 0; i < x.size(); ++i)
    if (static_cast<int>(i) != leader && x[i] > x[static_cast<std::size_t>(leader)] + 1e-9)
      return true;
  return false;
}

// The fewest edges whose removal changes the first place, by trying every
// set of up to `most` edges; 0 when none does.
std::size_t exhaustiveMinimum(const FragilityEvidence& ev, int leader, std::size_t most) {
  const std::size_t m = ev.graph.head.size();
  for (std::size_t k = 1; k <= most; ++k) {
    std::vector<char> out(m, 0);
    std::fill(out.end() - static_cast<std::ptrdiff_t>(k), out.end(), 1);
    do {
      const std::vector<double> x = refit(ev, out);
      if (!x.empty() && firstChanged(x, leader)) return k;
    } while (std::next_permutation(out.begin(), out.end()));
  }
  return 0;
}

std::vector<Comparison> randomList(unsigned seed, int n, int m) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.6), skill(0.0, 0.8);
  std::vector<double> s(static_cast<std::size_t>(n));
  for (double& v : s) v = skill(random);
  std::vector<Comparison> list;
  std::uniform_int_distribution<int> pick(0, n - 1);
  while (static_cast<int>(list.size()) < m) {
    const int i = pick(random), j = pick(random);
    if (i == j) continue;
    double d = s[static_cast<std::size_t>(i)] - s[static_cast<std::size_t>(j)] + noise(random);
    list.push_back(d >= 0 ? Comparison{i, j, d} : Comparison{j, i, -d});
  }
  return list;
}

int leaderOf(const std::vector<double>& x) {
  return static_cast<int>(std::max_element(x.begin(), x.end()) - x.begin());
}

}  // namespace

// Ten random lists of 6 alternatives and 14 comparisons: the set found is
// never smaller than the exhaustive minimum (it is a valid set), its size
// equals the minimum where the minimum is 1 or 2, the lower bound never
// exceeds it, and the set changes the first place when solved without it.
TEST(FragilityTest, SetMatchesExhaustiveSearchOnSmallLists) {
  int exact = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const FragilityEvidence ev = evidenceOf(6, randomList(seed, 6, 14));
    const std::vector<double> x0 = refit(ev, std::vector<char>(14, 0));
    const int leader = leaderOf(x0);
    const std::size_t minimum = exhaustiveMinimum(ev, leader, 4);
    const SearchOutcome found = searchFragileSet(ev, leader, -1);
    if (minimum == 0 && found.removed.empty()) continue;
    ASSERT_FALSE(found.removed.empty()) << "seed " << seed;
    std::vector<char> out(14, 0);
    for (std::size_t e : found.removed) out[e] = 1;
    const std::vector<double> x = refit(ev, out);
    ASSERT_FALSE(x.empty()) << "seed " << seed << ": the set splits the alternatives";
    EXPECT_TRUE(firstChanged(x, leader)) << "seed " << seed;
    if (minimum > 0) {
      EXPECT_GE(found.removed.size(), minimum) << "seed " << seed;
      EXPECT_LE(static_cast<std::size_t>(found.lowerBound), minimum) << "seed " << seed;
      if (minimum <= 2) {
        EXPECT_EQ(found.removed.size(), minimum) << "seed " << seed;
      }
      exact += found.removed.size() == minimum ? 1 : 0;
    }
  }
  EXPECT_GE(exact, 8);  // the search is a heuristic, but rarely beaten here
}

// A chain a0 <- a1 <- a2 (a tree): every removal splits it, so no set.
TEST(FragilityTest, TreeOfComparisonsHasNoSetThatKeepsItLinked) {
  const FragilityEvidence ev = evidenceOf(3, {{0, 1, 0.5}, {1, 2, 0.5}});
  const SearchOutcome found = searchFragileSet(ev, 0, -1);
  EXPECT_TRUE(found.removed.empty());
  EXPECT_EQ(found.lowerBound, 2);
}

// A leaderboard: 8 models, 3000 votes (margin 1 for the winner), the top
// two close. The set is no larger than the smallest prefix of the
// first-order influence ranking at the full fit that changes the order
// (each prefix solved), and solved without it the second model is first.
TEST(FragilityTest, LeaderboardSetIsNoLargerThanFirstOrderRanking) {
  std::mt19937 random(7);
  const int n = 8;
  std::vector<double> strength = {1.0, 0.97, 0.6, 0.4, 0.2, 0.0, -0.3, -0.5};
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::uniform_real_distribution<double> coin(0.0, 1.0);
  std::vector<Comparison> votes;
  while (votes.size() < 3000) {
    const int i = pick(random), j = pick(random);
    if (i == j) continue;
    const double p = 1 / (1 + std::exp(strength[static_cast<std::size_t>(j)] -
                                       strength[static_cast<std::size_t>(i)]));
    votes.push_back(coin(random) < p ? Comparison{i, j, 1.0} : Comparison{j, i, 1.0});
  }
  const FragilityEvidence ev = evidenceOf(n, votes);
  const std::size_t m = votes.size();
  const std::vector<double> x0 = refit(ev, std::vector<char>(m, 0));
  const int leader = leaderOf(x0);
  const SearchOutcome found = searchFragileSet(ev, leader, -1);
  ASSERT_FALSE(found.removed.empty());
  const int rival = found.challenger;
  // The first-order ranking against that challenger, from a pseudo-inverse
  // of its own (a complete orthogonal decomposition of the Laplacian).
  Eigen::MatrixXd l = Eigen::MatrixXd::Zero(n, n);
  for (const Comparison& c : votes) {
    l(c.head, c.head) += 1, l(c.tail, c.tail) += 1;
    l(c.head, c.tail) -= 1, l(c.tail, c.head) -= 1;
  }
  const Eigen::MatrixXd p = l.completeOrthogonalDecomposition().pseudoInverse();
  std::vector<std::pair<double, std::size_t>> effect;
  for (std::size_t e = 0; e < m; ++e) {
    const Comparison& c = votes[e];
    const double z =
        (p(c.head, leader) - p(c.head, rival)) - (p(c.tail, leader) - p(c.tail, rival));
    const double r =
        c.flow - (x0[static_cast<std::size_t>(c.head)] - x0[static_cast<std::size_t>(c.tail)]);
    effect.emplace_back(-r * z, e);
  }
  std::sort(effect.begin(), effect.end());
  std::size_t prefix = 0;
  std::vector<char> out(m, 0);
  for (; prefix < m; ++prefix) {
    out[effect[prefix].second] = 1;
    const std::vector<double> x = refit(ev, out);
    if (!x.empty() && x[static_cast<std::size_t>(rival)] > x[static_cast<std::size_t>(leader)])
      break;
  }
  ASSERT_LT(prefix, m);
  EXPECT_LE(found.removed.size(), prefix + 1);
  std::vector<char> without(m, 0);
  for (std::size_t e : found.removed) without[e] = 1;
  const std::vector<double> x = refit(ev, without);
  ASSERT_FALSE(x.empty());
  EXPECT_EQ(leaderOf(x), rival);
  EXPECT_NEAR(found.gapAfter,
              x[static_cast<std::size_t>(leader)] - x[static_cast<std::size_t>(rival)], 1e-9);
}

// A named pair: the set puts the second ahead of the first, and nothing
// else is asked (the first place may stay).
TEST(FragilityTest, NamedPairSetReversesThatPair) {
  int reversed = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const FragilityEvidence ev = evidenceOf(6, randomList(seed, 6, 14));
    const std::vector<double> x0 = refit(ev, std::vector<char>(14, 0));
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return x0[a] > x0[b]; });
    const int a = order[1], b = order[2];
    const SearchOutcome found = searchFragileSet(ev, a, b);
    if (found.removed.empty()) continue;
    ++reversed;
    std::vector<char> out(14, 0);
    for (std::size_t e : found.removed) out[e] = 1;
    const std::vector<double> x = refit(ev, out);
    ASSERT_FALSE(x.empty()) << "seed " << seed;
    EXPECT_GT(x[static_cast<std::size_t>(b)], x[static_cast<std::size_t>(a)]) << "seed " << seed;
    EXPECT_EQ(found.challenger, b);
  }
  EXPECT_GE(reversed, 5);
}

// Matrices: the judgements found, removed (both entries missing), and the
// method run again on the incomplete matrix puts another alternative
// first; the size equals the exhaustive minimum over judgement subsets.
//       a    b    c    d
//  a    1    2    3    2
//  b  1/2    1    3    4     a leads b narrowly; b's 4 over d and 3 over c
//  c  1/3  1/3    1    2     carry b
//  d  1/2  1/4  1/2    1
TEST(FragilityTest, MatrixSetsChangeTheMethodsFirstPlace) {
  const double h = 0.5, q = 0.25, t = 1.0 / 3;
  const ComparisonMatrix m{
      "M", {"a", "b", "c", "d"}, {{1, 2, 3, 2}, {h, 1, 3, 4}, {t, t, 1, 2}, {h, q, h, 1}}};
  for (const char* method : {"GMM", "EVM"}) {
    Rmatrix matrix("M", ';');
    matrix.tabname = m.name;
    matrix.subjects = matrix.variables = m.alternatives;
    matrix.data = m.entries;
    matrix.nrows = matrix.ncols = 4;
    matrix.setMatrix(false);
    FragilityCertificate cert;
    if (std::string(method) == "GMM")
      cert = certifyGmm(matrix, geometricMeanMethod(m), "", "");
    else
      cert = certifyEvm(matrix, eigenvectorMethod(m), "", "");
    ASSERT_TRUE(cert.found) << method;
    ComparisonMatrix without = m;
    for (const EvidenceItem& item : cert.removed) {
      const int r = item.preferred[0] - 'a', c = item.other[0] - 'a';
      without.entries[r][c] = without.entries[c][r] = std::nan("");
    }
    const std::vector<double> w = std::string(method) == "GMM"
                                      ? geometricMeanMethod(without).weights
                                      : eigenvectorMethod(without).weights;
    EXPECT_NE(leaderOf(w), 0) << method;
    EXPECT_EQ(cert.leader, "a");
    // Every single judgement removed (the six), and every pair: the
    // fewest that change the first place.
    std::size_t minimum = 0;
    for (int k = 1; k <= 2 && minimum == 0; ++k) {
      std::vector<char> out(6, 0);
      std::fill(out.end() - k, out.end(), 1);
      do {
        ComparisonMatrix probe = m;
        int e = 0;
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j, ++e)
            if (out[static_cast<std::size_t>(e)])
              probe.entries[i][j] = probe.entries[j][i] = std::nan("");
        bool linked = true;
        for (int i = 0; i < 4; ++i) {
          int given = 0;
          for (int j = 0; j < 4; ++j) given += i != j && !std::isnan(probe.entries[i][j]) ? 1 : 0;
          linked = linked && given > 0;
        }
        if (!linked) continue;
        const std::vector<double> pw = std::string(method) == "GMM"
                                           ? geometricMeanMethod(probe).weights
                                           : eigenvectorMethod(probe).weights;
        if (leaderOf(pw) != 0) minimum = static_cast<std::size_t>(k);
      } while (minimum == 0 && std::next_permutation(out.begin(), out.end()));
    }
    EXPECT_EQ(cert.removed.size(), minimum) << method;
  }
}

// The expected reduction of the gap's variance from one more comparison of
// a pair is the variance now less the variance with that comparison added,
// each from a pseudo-inverse of its own.
TEST(NextQuestionTest, ReductionIsTheVarianceLostByAddingThePair) {
  const FragilityEvidence ev = evidenceOf(6, randomList(1, 6, 14));
  ASSERT_TRUE(evidenceLinked(ev.graph));
  const NextQuestions next = nextQuestions(ev, 0, 1, 15, kUnknown, false);
  ASSERT_EQ(next.pairs.size(), 15u);
  const auto varianceWith = [&](int i, int j) {
    Eigen::MatrixXd l = Eigen::MatrixXd::Zero(6, 6);
    std::vector<std::pair<int, int>> edges;
    for (std::size_t e = 0; e < ev.graph.head.size(); ++e)
      edges.emplace_back(ev.graph.head[e], ev.graph.tail[e]);
    if (i >= 0) edges.emplace_back(i, j);
    for (const auto& [h, t] : edges) l(h, h) += 1, l(t, t) += 1, l(h, t) -= 1, l(t, h) -= 1;
    const Eigen::MatrixXd p = l.completeOrthogonalDecomposition().pseudoInverse();
    return p(0, 0) + p(1, 1) - 2 * p(0, 1);
  };
  const double now = varianceWith(-1, -1);
  EXPECT_NEAR(next.variance, now, 1e-12);
  double last = 1e300;
  for (const NextPair& pair : next.pairs) {
    const int i = pair.first[1] - '0', j = pair.second[1] - '0';
    EXPECT_NEAR(pair.reduction, now - varianceWith(i, j), 1e-12) << pair.first << pair.second;
    EXPECT_LE(pair.reduction, last + 1e-15);
    last = pair.reduction;
  }
}

// Nothing answered: a star from the first, then the largest resistance:
// after a-b, a-c, a-d every other pair has resistance 2, b : c is asked
// first; then b-d and c-d have 5/3, b : d first; then c : d has 1.
TEST(NextQuestionTest, QuestionnaireStartsFromAStarAndAddsTheLargestResistance) {
  const NextQuestions q = questionnaireOrder({"a", "b", "c", "d"}, 10);
  ASSERT_EQ(q.pairs.size(), 6u);
  const char* expected[6][2] = {{"a", "b"}, {"a", "c"}, {"a", "d"},
                                {"b", "c"}, {"b", "d"}, {"c", "d"}};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(q.pairs[k].first, expected[k][0]);
    EXPECT_EQ(q.pairs[k].second, expected[k][1]);
  }
  EXPECT_NEAR(q.pairs[3].reduction, 2.0, 1e-12);
  EXPECT_NEAR(q.pairs[4].reduction, 5.0 / 3, 1e-12);
  EXPECT_NEAR(q.pairs[5].reduction, 1.0, 1e-12);
}

// A panel of six members judging a, b, c (a over b, a over c, b over c, as
// ratios): the members whose removal changes the aggregate's first place,
// against every subset of members, the aggregate solved again for each.
TEST(FragilityTest, PanelSetMatchesExhaustiveSearchOverMembers) {
  Panel panel;
  panel.table = "p";
  panel.alternatives = {"a", "b", "c"};
  const double r[6][3] = {
      {3, 5, 2}, {2, 4, 2}, {1.0 / 2, 2, 3}, {1.0 / 3, 1, 4}, {1.0 / 4, 1.0 / 2, 2}, {2, 3, 1}};
  for (int m = 0; m < 6; ++m) {
    panel.members.push_back("m" + std::to_string(m));
    panel.memberWeights.push_back(1.0);
    for (double x : r[m]) panel.judgements.push_back(x);
  }
  const MethodDescriptor& gmm = *findMethod("GMM");
  const PanelResult result = solvePanel(panel, gmm, "", Aggregation::Judgements, false, Progress());
  const FragilityCertificate cert = certifyPanel(panel, result, gmm, "", Aggregation::Judgements,
                                                 false, ConsistencyLimits(), "", "");
  ASSERT_TRUE(cert.found);
  const int leader = leaderOf(result.weights);
  EXPECT_EQ(cert.leader, panel.alternatives[static_cast<std::size_t>(leader)]);
  std::size_t minimum = 0;
  for (std::size_t k = 1; k < 6 && minimum == 0; ++k) {
    std::vector<char> out(6, 0);
    std::fill(out.end() - static_cast<std::ptrdiff_t>(k), out.end(), 1);
    do {
      Panel sub;
      sub.table = "p";
      sub.alternatives = panel.alternatives;
      for (int m = 0; m < 6; ++m) {
        if (out[static_cast<std::size_t>(m)]) continue;
        sub.members.push_back(panel.members[static_cast<std::size_t>(m)]);
        sub.memberWeights.push_back(1.0);
        for (double x : r[m]) sub.judgements.push_back(x);
      }
      const PanelResult s = solvePanel(sub, gmm, "", Aggregation::Judgements, false, Progress());
      if (leaderOf(s.weights) != leader) minimum = k;
    } while (minimum == 0 && std::next_permutation(out.begin(), out.end()));
  }
  EXPECT_EQ(cert.removed.size(), minimum);
  // Without the members found, the aggregate's first is another.
  Panel sub;
  sub.table = "p";
  sub.alternatives = panel.alternatives;
  for (int m = 0; m < 6; ++m) {
    const std::string name = "m" + std::to_string(m);
    const bool removed = std::any_of(cert.removed.begin(), cert.removed.end(),
                                     [&](const EvidenceItem& i) { return i.preferred == name; });
    if (removed) continue;
    sub.members.push_back(name);
    sub.memberWeights.push_back(1.0);
    for (double x : r[m]) sub.judgements.push_back(x);
  }
  const PanelResult s = solvePanel(sub, gmm, "", Aggregation::Judgements, false, Progress());
  EXPECT_NE(leaderOf(s.weights), leader);
  EXPECT_EQ(cert.challenger, panel.alternatives[static_cast<std::size_t>(leaderOf(s.weights))]);
}

// The HTML section: the size and share in words, the set as a table with
// names escaped.
TEST(FragilityTest, HtmlSectionListsTheSetEscaped) {
  FragilityCertificate c;
  c.kind = "comparisons";
  c.found = true;
  c.leader = "A&B";
  c.challenger = "C";
  c.evidence = 4;
  c.totalWeight = 4;
  c.removedWeight = 1;
  c.lowerBound = 1;
  EvidenceItem item;
  item.number = 3;
  item.preferred = "A&B";
  item.other = "<C>";
  item.value = 2.5;
  c.removed.push_back(item);
  std::ostringstream out;
  writeFragilityHtml(out, c);
  const std::string page = out.str();
  EXPECT_NE(page.find("1 of 4 comparisons (25%) carry it: without them C is first. One is the "
                      "fewest there can be."),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<th scope=\"row\" class=\"text\">A&amp;B : &lt;C&gt;</th><td>3</td>"
                      "<td>2.5</td><td>1</td>"),
            std::string::npos)
      << page;
}
