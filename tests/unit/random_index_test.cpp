// The choice of random index for the eigenvector method's CR: the tables,
// the file of n;RI lines, the simulation, and the CR recomputed with each.
#include <cmath>
#include <string>
#include <vector>

#include "methods/random_index.h"
#include "test_util.h"

namespace {

// The 3 x 3 matrix with a12 = x, a13 = y, a23 = z.
Rmatrix threeByThree(double x, double y, double z) {
  return squareMatrixOf({{1, x, y}, {1 / x, 1, z}, {1 / y, 1 / z, 1}});
}

// Every entry 1 but a(0, 1) = 2 and a(1, 0) = 1/2: inconsistent at any order.
Rmatrix onePairOff(int n) {
  std::vector<std::vector<double>> m(static_cast<std::size_t>(n),
                                     std::vector<double>(static_cast<std::size_t>(n), 1));
  m[0][1] = 2;
  m[1][0] = 0.5;
  return squareMatrixOf(m);
}

// Saaty's scale, 1/9 .. 9.
std::vector<double> scale() {
  std::vector<double> s;
  for (int k = 9; k >= 2; --k) s.push_back(1.0 / k);
  for (int k = 1; k <= 9; ++k) s.push_back(k);
  return s;
}

// The exact mean consistency index of random Saaty-scale 3 x 3 matrices: the
// Perron root of the matrix with a12 = x, a13 = y, a23 = z is
// 1 + c^(1/3) + c^(-1/3), c = y / (x z), so the mean is a sum over the 17^3
// triples (0.524457 by NumPy, which checks the root by eigvals too).
double exactRandomIndexOfOrderThree() {
  double total = 0;
  int count = 0;
  for (double x : scale())
    for (double y : scale())
      for (double z : scale()) {
        const double c = y / (x * z);
        total += (std::cbrt(c) + 1 / std::cbrt(c) - 2) / 2;
        ++count;
      }
  return total / count;
}

RandomIndexChoice chosen(RandomIndexSource source) {
  RandomIndexChoice choice;
  choice.given = true;
  choice.source = source;
  return choice;
}

}  // namespace

TEST(RandomIndexSimulation, MeetsTheExactMeanAtOrderThreeWithinFourStandardErrors) {
  const RandomIndexSimulation s = simulateRandomIndex(3, 0, 11, 20000);
  const double exact = exactRandomIndexOfOrderThree();
  EXPECT_NEAR(exact, 0.524457, 1e-6);
  // The standard error of a mean of 20000 draws whose spread is about 0.65.
  EXPECT_GT(s.standardError, 0.002);
  EXPECT_LT(s.standardError, 0.01);
  EXPECT_NEAR(s.mean, exact, 4 * s.standardError);
  EXPECT_EQ(s.notConverged, 0);
}

TEST(RandomIndexSimulation, GivesTheSameNumbersForTheSameSeedAndOthersForAnother) {
  const RandomIndexSimulation a = simulateRandomIndex(5, 0, 3, 500);
  const RandomIndexSimulation b = simulateRandomIndex(5, 0, 3, 500);
  const RandomIndexSimulation c = simulateRandomIndex(5, 0, 4, 500);
  EXPECT_EQ(a.mean, b.mean);
  EXPECT_EQ(a.standardError, b.standardError);
  EXPECT_NE(a.mean, c.mean);
}

TEST(RandomIndexSimulation, ATreeOfComparisonsAlwaysCompletesConsistently) {
  // n = 4 with 3 pairs missing leaves a spanning tree: every completion is
  // consistent, so the index is 0 up to rounding.
  const RandomIndexSimulation s = simulateRandomIndex(4, 3, 1, 50);
  EXPECT_LT(std::fabs(s.mean), 1e-12);
}

TEST(AlonsoLamataIndex, PutsTheCrLimitOnTheirLine) {
  // Their bound n + alpha (1.7699 n - 4.3513) is CR = alpha under this index.
  const auto table = alonsoLamataRandomIndexTable();
  ASSERT_EQ(table.begin()->first, 3);
  ASSERT_EQ(table.rbegin()->first, 15);
  EXPECT_NEAR(table.at(3), 0.4792, 1e-12);
  for (const auto& [n, ri] : table)
    EXPECT_NEAR(n + 0.1 * ri * (n - 1), n + 0.1 * (1.7699 * n - 4.3513), 1e-12) << n;
}

TEST(ChosenRandomIndex, RecomputesTheCrOfTheSameRoot) {
  // c = 8 / (2 * 2) = 2: lambda = 1 + 2^(1/3) + 2^(-1/3) = 3.0536216, CI 0.0268108.
  const Rmatrix m = threeByThree(2, 8, 2);
  struct Case {
    RandomIndexSource source;
    double ri;
    double cr;
    const char* table;
  } cases[] = {
      {RandomIndexSource::Saaty, 0.58, 0.046, "saaty"},                   // 0.0462
      {RandomIndexSource::AlonsoLamata, 0.4792, 0.056, "alonso-lamata"},  // 0.05595
      {RandomIndexSource::File, 0.5, 0.054, "file"},                      // 0.05362
  };
  for (const Case& c : cases) {
    EvmResult r = solveEvm(m);
    RandomIndexChoice choice = chosen(c.source);
    choice.file = "ri.csv";
    choice.values = {{3, 0.5}};
    applyRandomIndex(r, choice);
    EXPECT_NEAR(r.randomIndex, c.ri, 1e-12) << c.table;
    EXPECT_EQ(r.consistencyRatio, c.cr) << c.table;
    EXPECT_EQ(r.randomIndexTable, c.table);
    EXPECT_TRUE(r.randomIndexNamed);
  }
}

TEST(ChosenRandomIndex, SimulatedDividesByTheSimulatedMean) {
  EvmResult r = solveEvm(threeByThree(2, 8, 2));
  RandomIndexChoice choice = chosen(RandomIndexSource::Simulated);
  choice.samples = 400;
  choice.seed = 9;
  applyRandomIndex(r, choice);
  const RandomIndexSimulation s = simulateRandomIndex(3, 0, 9, 400);
  EXPECT_EQ(r.randomIndex, s.mean);
  EXPECT_EQ(r.randomIndexError, s.standardError);
  EXPECT_EQ(r.randomIndexSamples, 400);
  EXPECT_EQ(r.randomIndexSeed, 9u);
  EXPECT_EQ(r.consistencyRatio, std::round((r.lambdaMax - 3) / 2 / s.mean * 1000) / 1000);
}

TEST(ChosenRandomIndex, GivesACrBeyondSaatysTableWhereItsSourceCoversTheOrder) {
  const Rmatrix m = onePairOff(16);
  EvmResult saaty = solveEvm(m);
  EXPECT_TRUE(std::isnan(saaty.consistencyRatio));
  EvmResult file = solveEvm(m);
  RandomIndexChoice choice = chosen(RandomIndexSource::File);
  choice.values = {{16, 1.6}};
  applyRandomIndex(file, choice);
  ASSERT_FALSE(std::isnan(file.consistencyRatio));
  EXPECT_EQ(file.consistencyRatio, std::round((file.lambdaMax - 16) / 15 / 1.6 * 1000) / 1000);
  EvmResult other = solveEvm(m);
  choice.values = {{15, 1.6}};
  applyRandomIndex(other, choice);
  EXPECT_TRUE(std::isnan(other.consistencyRatio));
  EXPECT_TRUE(std::isnan(other.randomIndex));
}

TEST(ChosenRandomIndex, RefusesATableOfCompleteMatricesForAnIncompleteOne) {
  const double nan = std::nan("");
  const Rmatrix m = squareMatrixOf({{1, 2, nan}, {0.5, 1, 3}, {nan, 1.0 / 3, 1}});
  EvmResult r = solveEvm(m);
  EXPECT_EQ(r.randomIndexTable, "agoston-csato");
  EXPECT_TRUE(refusesWhere(
      [&] { applyRandomIndex(r, chosen(RandomIndexSource::Saaty)); }, kStatusUsage,
      [](const std::string& t) { return t.find("1 pair missing") != std::string::npos; },
      "the missing pair named"));
  RandomIndexChoice choice = chosen(RandomIndexSource::Simulated);
  choice.samples = 20;
  applyRandomIndex(r, choice);
  EXPECT_EQ(r.consistencyRatio, 0);  // a tree: RI(3, 1) is 0 and so is the CR
}

TEST(RandomIndexOption, ReadsTheWordsAndTheSimulationsSizeAndSeed) {
  EXPECT_EQ(parseRandomIndexOption("saaty", ';').source, RandomIndexSource::Saaty);
  EXPECT_EQ(parseRandomIndexOption("alonso-lamata", ';').source, RandomIndexSource::AlonsoLamata);
  const RandomIndexChoice plain = parseRandomIndexOption("simulated", ';');
  EXPECT_EQ(plain.samples, 100000);
  EXPECT_EQ(plain.seed, 20220101u);
  const RandomIndexChoice sized = parseRandomIndexOption("simulated:5000:42", ';');
  EXPECT_EQ(sized.samples, 5000);
  EXPECT_EQ(sized.seed, 42u);
  for (const char* bad : {"simulated:", "simulated:1", "simulated:x",
                          "simulated:10:", "simulated:10:-3", "simulated:20000000", "donegan-dodd"})
    EXPECT_TRUE(refusesWhere([&] { parseRandomIndexOption(bad, ';'); }, kStatusUsage,
                             [](const std::string& t) { return t.rfind(" --ri ", 0) == 0; },
                             "an --ri refusal"))
        << bad;
}

TEST(RandomIndexFile, ReadsOrdersAndSkipsBlankAndCommentLines) {
  ScratchDir dir;
  const std::string path = dir.write("ri.csv", "# n;RI\r\n3 ; 0.5\n\n  # more\n20;1/2\r\n");
  const std::map<int, double> values = readRandomIndexFile(path, ';');
  EXPECT_EQ(values, (std::map<int, double>{{3, 0.5}, {20, 0.5}}));
}

TEST(RandomIndexFile, RefusesABadLineNamingItsLineAndCell) {
  const struct {
    const char* text;
    const char* why;  // the message after "Input error! "
  } cases[] = {
      // one cell only
      {"3;0.5\n4\n", "Not a line n;RI in line 2, cell 1"},
      // three cells
      {"3;0.5;1\n", "Not a line n;RI in line 1, cell 1"},
      // an order below 3 has no random index
      {"2;0.1\n", "Not an order of 3 or more: '2' in line 1, cell 1"},
      // not a whole number
      {"3.5;0.1\n", "Not an order of 3 or more: '3.5' in line 1, cell 1"},
      // a decimal comma
      {"3;0,5\n", "Not a number: '0,5' in line 1, cell 2"},
      // zero divides nothing
      {"3;0\n", "Not a positive random index: '0' in line 1, cell 2"},
      // an order twice
      {"3;0.5\n4;0.9\n3;0.6\n", "The order 3 is given already in line 1 in line 3, cell 1"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.write("ri.csv", c.text);
    EXPECT_TRUE(refuses([&] { readRandomIndexFile(path, ';'); }, kStatusRefused,
                        "Input error! " + std::string(c.why) + " of \"" + path + "\"\n"))
        << c.text;
  }
  const std::string empty = dir.write("empty.csv", "# nothing\n\n");
  EXPECT_TRUE(refuses([&] { readRandomIndexFile(empty, ';'); }, kStatusRefused,
                      "Input error! No line n;RI in \"" + empty + "\"\n"));
}

TEST(RandomIndexReport, NamesTheSourceOnlyWhenChosen) {
  EvmResult r = solveEvm(threeByThree(2, 8, 2));
  std::ostringstream none;
  printRandomIndexLine(none, r);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(randomIndexSentence(r),
            "The CR divides the consistency index by the random index RI(n=3) = 0.58 (Saaty "
            "1980).");
  applyRandomIndex(r, chosen(RandomIndexSource::AlonsoLamata));
  std::ostringstream line;
  printRandomIndexLine(line, r);
  EXPECT_EQ(line.str(),
            "  random index RI(n=3) = 0.4792 (Alonso and Lamata 2006, (1.7699 n - 4.3513) / (n - "
            "1))\n");
}
