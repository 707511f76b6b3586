// Unit tests of comparison lists and of the sparse Laplace solve: a list and
// the equivalent matrix give the same report, and the sparse path agrees
// with the dense one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "driver/driver.h"
#include "graph/graph.h"
#include "lists/lists.h"
#include "methods/methods.h"
#include "solver/solver.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

// The options of a solve with the given sparse threshold.
SparseSolveOptions threshold(std::size_t t) {
  SparseSolveOptions options;
  options.denseThreshold = t;
  return options;
}

// A judgement of integer weight k counts as k copies of its line: on lists
// small enough for the dense solve and large enough for the sparse one (and
// through the spanning-tree preconditioner on a chain), the weighted list and
// the list with the lines repeated give the same potentials and angles.
TEST(Pairs, IntegerWeightsCountAsRepeatedLines) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> ratio(0.2, 5.0);
  struct Shape {
    int n, extra;
  } shapes[] = {{6, 8}, {600, 2400}, {1200, 0}};
  for (const Shape& shape : shapes) {
    std::ostringstream weighted, repeated;
    weighted.precision(17);
    repeated.precision(17);
    auto line = [&](int a, int b) {
      const double r = ratio(rng);
      const int k = 1 + static_cast<int>(rng() % 3);
      weighted << "v" << a << ";v" << b << ";" << r;
      if (k > 1 || rng() % 2 == 0) weighted << ";" << k;
      weighted << "\n";
      for (int i = 0; i < k; ++i) repeated << "v" << a << ";v" << b << ";" << r << "\n";
    };
    for (int v = 1; v < shape.n; ++v) line(v - 1, v);
    for (int e = 0; e < shape.extra; ++e) {
      const int a = static_cast<int>(rng() % static_cast<unsigned>(shape.n));
      const int b = static_cast<int>(rng() % static_cast<unsigned>(shape.n));
      if (a != b) line(a, b);
    }
    ScratchDir dir;
    const PmResult w = solvePairs(dir.write("weighted.csv", weighted.str()), ';', Progress());
    const PmResult r = solvePairs(dir.write("repeated.csv", repeated.str()), ';', Progress());
    ASSERT_EQ(w.components.size(), 1u);
    ASSERT_EQ(r.components.size(), 1u);
    const PmComponent& cw = w.components[0];
    const PmComponent& cr = r.components[0];
    ASSERT_EQ(cw.alternatives, cr.alternatives);
    for (std::size_t i = 0; i < cw.alternatives.size(); ++i)
      EXPECT_NEAR(cw.potentials[i], cr.potentials[i], 1e-8)
          << "n = " << shape.n << ", " << cw.alternatives[i];
    // Angles are rounded to two decimals.
    EXPECT_NEAR(cw.inconsistencyDeg, cr.inconsistencyDeg, 0.011) << "n = " << shape.n;
  }
}

// Weights 2.6e12 apart on a component with a cycle: the dense solve keeps
// the light edges' digits. A leaf's only edge fits exactly, and the heavy
// edge on the cycle fits to about the light weights over the heavy one
// (before, the kernel multiple of the singular factorisation left both off
// by 4e-9).
TEST(Pairs, WeightsFarApartOnACycleKeepTheLightEdgesDigits) {
  ScratchDir dir;
  const PmResult r = solvePairs(dir.write("spread.csv",
                                          "leaf;hub;1.5;1\n"
                                          "hub;e;1;0.5\n"
                                          "d;e;2;1\n"
                                          "d;eq;0.5;1\n"
                                          "at;eq;0.5;1\n"
                                          "at;hub;4;2555864991902\n"),
                                ';', Progress());
  ASSERT_EQ(r.components.size(), 1u);
  const PmComponent& c = r.components[0];
  auto potential = [&](const std::string& name) {
    for (std::size_t i = 0; i < c.alternatives.size(); ++i)
      if (c.alternatives[i] == name) return c.potentials[i];
    ADD_FAILURE() << name;
    return 0.0;
  };
  EXPECT_NEAR(potential("leaf") - potential("hub"), std::log(1.5), 1e-15);
  EXPECT_NEAR(potential("at") - potential("hub"), std::log(4.0), 1e-11);
}

TEST(Pairs, ListAndMatrixGiveTheSameReport) {
  std::mt19937 rng(18);
  // Ratios of at least 1 above the diagonal keep the matrix's edges in the
  // list's order, so that even the rounding of the sums is the same.
  const double ratios[] = {1.0, 2.0, 3.0, 7.0, 1.5, 4.0, 9.0};
  for (int n : {2, 3, 5, 8}) {
    for (int trial = 0; trial < 3; ++trial) {
      std::vector<std::vector<double>> m(n, std::vector<double>(n, 1.0));
      for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k) {
          m[j][k] = ratios[rng() % std::size(ratios)];
          m[k][j] = 1.0 / m[j][k];
        }
      std::ostringstream matrix, list;
      matrix.precision(17);
      list.precision(17);
      matrix << "same";
      for (int k = 0; k < n; ++k) matrix << ";a" << k;
      matrix << "\n";
      for (int j = 0; j < n; ++j) {
        matrix << "a" << j;
        for (int k = 0; k < n; ++k) matrix << ";" << m[j][k];
        matrix << "\n";
        for (int k = j + 1; k < n; ++k) list << "a" << j << ";a" << k << ";" << m[j][k] << "\n";
      }
      ScratchDir dirMatrix, dirList;
      const std::string matrixFile = dirMatrix.write("same.csv", matrix.str());
      const std::string listFile = dirList.write("same.csv", list.str());
      std::string fromMatrix, fromList;
      {
        std::ostringstream out;
        Rmatrix r(matrixFile, ';');
        r.fetchData();
        r.setMatrix(false);
        std::ostringstream report;
        r.solvePM(report, false);  // -t numbers arcs in input order, which differs
        fromMatrix = report.str();
      }
      {
        std::ostringstream report;
        printPotentialMethod(report, solvePairs(listFile, ';', Progress()), false);
        fromList = report.str();
      }
      EXPECT_FALSE(fromList.empty());
      EXPECT_EQ(fromMatrix, fromList) << "n = " << n << ", trial " << trial;
    }
  }
}

TEST(Pairs, RefusalsNameTheirLine) {
  ScratchDir dir;
  struct Case {
    const char* text;
    const char* refusal;
  } cases[] = {
      {"A;B;2\nA;B;2;3;4\n",
       "Input error! Line 2 should hold three cells, or four with a weight, not 5\n"},
      {"A;B;2\nB;C;2;0\n",
       "Input error! The weight in line 2 should be a positive number, not 0\n"},
      {"A;B;2;-1\n", "Input error! The weight in line 1 should be a positive number, not -1\n"},
      {"A;B;2;x\n", "Input error! Not a number: 'x' in line 1, cell 4\n"},
      {"A;B;0\n", "Input error! The ratio in line 1 should be a positive number, not 0\n"},
      {"A;B;2\nB;C;1/0\n", "Input error! Not a number: '1/0' in line 2, cell 3\n"},
      {"A;B;2\n ;C;2\n", "Input error! Line 2 has an empty name\n"},
      {"A;B;2\nB; B ;2\n", "Input error! Line 2 compares 'B' with itself\n"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.write("list.csv", c.text);
    EXPECT_TRUE(refuses([&] { readPairs(file, ';'); }, kStatusRefused, c.refusal)) << c.text;
  }
}

TEST(Pairs, EdgesRunIntoThePreferredAlternative) {
  ScratchDir dir;
  const std::string list = dir.write("games.csv", "who;whom;by\nB;A;1/4\nA;C;1\nC ;B;3\n");
  std::unique_ptr<Flow> flow = readPairs(list, ';');
  EXPECT_EQ(flow->getName(), "games");
  EXPECT_EQ(flow->vnames, (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(flow->idxin_, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(flow->idxout_, (std::vector<int>{0, 2, 0}));
  ASSERT_EQ(flow->df_.size(), 3u);
  EXPECT_TRUE(closeTo(flow->df_[0], std::log(4.0)));
  EXPECT_EQ(flow->df_[1], 0.0);
  EXPECT_TRUE(closeTo(flow->df_[2], std::log(3.0)));
}

// Random connected multigraphs: a random spanning tree, extra random edges
// (parallel ones included) and a long path, the slow case for the iteration.
std::unique_ptr<Flow> randomFlow(int n, int extra, std::mt19937& rng, bool path) {
  std::vector<Arc> arcs;
  std::normal_distribution<double> noise(0.0, 1.0);
  for (int v = 1; v < n; ++v) {
    const int u = path ? v - 1 : static_cast<int>(rng() % static_cast<unsigned>(v));
    arcs.push_back({v, u, noise(rng)});
  }
  for (int e = 0; e < extra; ++e) {
    const int a = static_cast<int>(rng() % static_cast<unsigned>(n));
    const int b = static_cast<int>(rng() % static_cast<unsigned>(n));
    if (a != b) arcs.push_back({a, b, noise(rng)});
  }
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
  return preparedFlow(names, arcs);
}

TEST(SparseLaplace, AgreesWithTheDenseSolve) {
  std::mt19937 rng(7);
  struct Shape {
    int n, extra;
    bool path;
  } shapes[] = {{2, 0, false},      {3, 2, false},  {12, 30, false},    {80, 400, false},
                {300, 3000, false}, {200, 0, true}, {600, 1200, false}, {2000, 8000, false}};
  for (const Shape& s : shapes) {
    auto dense = randomFlow(s.n, s.extra, rng, s.path);
    auto sparse = std::make_unique<Flow>(*dense);
    dense->solve(true, threshold(static_cast<std::size_t>(-1)));
    sparse->solve(true, threshold(0));
    ASSERT_EQ(dense->potential.size(), sparse->potential.size());
    for (const auto& [node, phi] : dense->potential)
      EXPECT_NEAR(sparse->potential[node], phi, 1e-10) << "n = " << s.n << ", node " << node;
    EXPECT_EQ(dense->inconsistencyIndex, sparse->inconsistencyIndex);
  }
}

// On a terminal, a run past its first second shows the iterations of the
// sparse solve (the later ones within a tenth of a second of the first are
// dropped), with the same potentials as without the line.
TEST(SparseLaplace, ReportsItsIterationsOnTheProgressLine) {
  std::mt19937 rng(3);
  auto flow = randomFlow(200, 0, rng, true);
  const Eigen::VectorXd silent = solveSparseLaplace(*flow, 1);
  std::ostringstream line;
  Eigen::VectorXd shown;
  {
    ProgressLine terminal(line, true, ProgressLine::Clock::now() - std::chrono::seconds(5));
    flow->progress = terminal.progress();
    shown = solveSparseLaplace(*flow, 1);
    flow->progress = Progress();
    EXPECT_EQ(line.str(), "\rconjugate-gradient iterations: 0\033[K");
  }
  EXPECT_EQ(line.str(), "\rconjugate-gradient iterations: 0\033[K\r\033[K") << "erased at the end";
  EXPECT_EQ(shown, silent);
}

}  // namespace
