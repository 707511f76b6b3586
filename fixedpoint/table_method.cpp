// Table: the fixed-point iteration of primal (row) and dual (column)
// potential-method solves over a subjects-by-variables table.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fixedpoint/fixedpoint.h"
#include "util/util.h"

namespace pairwise {

namespace {

// Iterations of solveDuality before it gives up.
constexpr int kStepLimit = 50;
// Distance between two successive variable weightings that counts as a fixed
// point: weights sum to 1, so this is far below any printed digit.
constexpr double kFixedPointTolerance = 1e-10;

// Rescales one line of cells (a column for the primal step, a row for the
// dual step) into [0, norm]-sized differences: working = norm * cell / span,
// with span = max(0, largest) - smallest over the present cells. Lines with
// no positive span and norms that are not positive numbers are left alone.
template <typename Cell, typename Work>
void scaleLine(int length, double norm, Cell cell, Work working) {
  double lo = -1.0;
  double hi = 0.0;
  bool seen = false;
  for (int i = 0; i < length; ++i) {
    const double v = cell(i);
    if (std::isnan(v)) continue;
    lo = seen ? std::min(lo, v) : v;
    hi = std::max(hi, v);
    seen = true;
  }
  if (!(lo < hi) || !(norm > 0)) return;
  for (int i = 0; i < length; ++i) working(i) = norm * cell(i) / (hi - lo);
}

// Appends the comparison edges head -> tail (flows d over the common
// positions) in the form the aggregation method asks for.
void appendComparison(const std::string& aggmethod, int head, int tail,
                      const std::vector<double>& d, std::vector<int>& heads,
                      std::vector<int>& tails, std::vector<double>& flows) {
  if (d.empty()) return;
  if (aggmethod == "sum" || aggmethod == "average") {
    double sum = 0.0;
    for (double x : d) sum += x;
    if (aggmethod == "average") sum /= static_cast<double>(d.size());
    heads.push_back(head);
    tails.push_back(tail);
    flows.push_back(sum);
    return;
  }
  for (double x : d) {
    heads.push_back(head);
    tails.push_back(tail);
    flows.push_back(x);
  }
}

// The differences cell(a, p) - cell(b, p) over the positions p < length
// where both cells are present, in increasing p.
template <typename Cell>
std::vector<double> commonDifferences(int a, int b, int length, Cell cell) {
  std::vector<double> d;
  for (int p = 0; p < length; ++p) {
    const double x = cell(a, p);
    const double y = cell(b, p);
    if (!std::isnan(x) && !std::isnan(y)) d.push_back(x - y);
  }
  return d;
}

// One step of the iteration. The primal step works on the table as it is:
// its "lines" are the columns, scaled by varflownorm and weighed by
// varweight, and its nodes are the rows, compared pairwise into a flow whose
// weights become subweight. The dual step does the same on the transpose
// (lines are rows, nodes columns), as cell(node, line) reads it.
std::map<int, double> fixedPointStep(Table& t, bool dual) {
  const int nodes = dual ? t.ncols : t.nrows;
  const int lines = dual ? t.nrows : t.ncols;
  auto cell = [dual](std::vector<std::vector<double>>& m, int node, int line) -> double& {
    return dual ? m[line][node] : m[node][line];
  };
  std::vector<double>& lineNorm = dual ? t.subflownorm : t.varflownorm;
  std::vector<double>& lineWeight = dual ? t.subweight : t.varweight;
  std::vector<double>& nodeWeight = dual ? t.varweight : t.subweight;

  if (!lineNorm.empty()) {
    for (int l = 0; l < lines; ++l)
      scaleLine(
          nodes, lineNorm.at(static_cast<std::size_t>(l)),
          [&](int n) { return cell(t.data, n, l); },
          [&](int n) -> double& { return cell(t.origdata, n, l); });
  }
  normalize_weight(lineWeight);
  for (int n = 0; n < nodes; ++n)
    for (int l = 0; l < lines; ++l)
      cell(t.origdata, n, l) *= lineWeight.at(static_cast<std::size_t>(l));

  for (int a = 0; a < nodes; ++a)
    for (int b = a + 1; b < nodes; ++b) {
      if (dual)
        t.aggregateColumnEdges(a, b);
      else
        t.aggregateRowEdges(a, b);
    }

  std::unique_ptr<Flow> flow = t.uciniFlow(dual ? "row" : "col");
  flow->solve(true);
  std::map<int, double> weights = flow->weight;

  // A node in no solved component reads the absent weight 0.0.
  nodeWeight.resize(static_cast<std::size_t>(nodes), 0.0);
  for (int n = 0; n < nodes; ++n) nodeWeight[n] = weights[n];

  t.edgeHeads.clear();
  t.edgeTails.clear();
  t.edgeFlows.clear();
  return weights;
}

}  // namespace

Table::Table(const tabData& loaded)
    : subjects(loaded.subjects),
      variables(loaded.variables),
      tabname(loaded.tabname),
      textdata(loaded.cellTexts),
      data(loaded.origdata),
      origdata(loaded.origdata),
      nrows(loaded.nrows),
      ncols(loaded.ncols),
      subflownorm(loaded.subflownorm),
      varflownorm(loaded.varflownorm),
      subweight(loaded.subweight),
      varweight(loaded.varweight) {}

std::string Table::getTabname() { return tabname; }

void Table::setAggmethod(const std::string& m) { aggmethod = m; }

void Table::loadTable() {
  data.resize(static_cast<std::size_t>(nrows));
  for (int r = 0; r < nrows; ++r) {
    data[r].resize(static_cast<std::size_t>(ncols), 0.0);
    if (static_cast<std::size_t>(r) >= origdata.size()) continue;
    const std::vector<double>& source = origdata[r];
    for (int k = 0; k < ncols && static_cast<std::size_t>(k) < source.size(); ++k)
      data[r][k] = source[k];
  }
}

void Table::testSubjects() { refuseRepeatedNames(subjects, "Subject"); }

void Table::testVariables() { refuseRepeatedNames(variables, "Variable"); }

void Table::initWeights() {
  varweight.resize(static_cast<std::size_t>(ncols), 0.0);
  subweight.resize(static_cast<std::size_t>(nrows), 0.0);
  for (double& w : varweight) w += 1.0;
  for (double& w : subweight) w += 1.0;
}

void Table::initVarflownorm(std::ostream& out, double x) {
  out << " Initializing varflownorm to: [" << x << " ... " << x << "]\n";
  varflownorm.resize(static_cast<std::size_t>(ncols), 0.0);
  for (double& v : varflownorm) v += x;
}

void Table::aggregateRowEdges(int i, int j) {
  appendComparison(aggmethod, i, j,
                   commonDifferences(i, j, ncols, [&](int r, int k) { return origdata[r][k]; }),
                   edgeHeads, edgeTails, edgeFlows);
}

void Table::aggregateColumnEdges(int k, int l) {
  appendComparison(aggmethod, k, l,
                   commonDifferences(k, l, nrows, [&](int c, int r) { return origdata[r][c]; }),
                   edgeHeads, edgeTails, edgeFlows);
}

std::unique_ptr<Flow> Table::uciniFlow(const std::string& kind) {
  std::vector<std::string> names;
  if (kind == "col") names = subjects;
  if (kind == "row") names = variables;

  auto flow = std::make_unique<Flow>(tabname);
  flow->flownorm = flownorm;
  flow->loaded["aggmethod"] = false;
  if (!aggmethod.empty()) {
    flow->aggmethod = aggmethod;
    flow->addToInfo("aggmethod", aggmethod);
  }
  flow->loadEdges(names, edgeHeads, edgeTails, edgeFlows);
  flow->makeFlow();
  return flow;
}

std::map<int, double> Table::primalStep() { return fixedPointStep(*this, false); }

std::map<int, double> Table::dualStep() { return fixedPointStep(*this, true); }

void Table::solveDuality(std::ostream& out) {
  initWeights();
  int n = 0;
  double d = 0.0;

  if (subjects == variables) {
    if (varflownorm.empty()) initVarflownorm(out, 5.0);
    for (; n < kStepLimit; ++n) {
      const std::vector<double> old = varweight;
      std::map<int, double> P = primalStep();
      varweight = subweight;
      d = euclidean_dist(varweight, old);
      out << "\nstep:" << n << " d=" << d;
      if (d < kFixedPointTolerance) {
        out << "\n\n";
        showSortedMap(out, P, "Fixed point", 5, 8);
        break;
      }
    }
  } else {
    for (; n < kStepLimit; ++n) {
      const std::vector<double> old = varweight;
      std::map<int, double> P = primalStep();
      std::map<int, double> D = dualStep();
      d = euclidean_dist(varweight, old);
      out << "step:" << n << " d=" << d << "\n";
      if (d < kFixedPointTolerance) {
        showSortedMap(out, D, "Variables (fixed point)", 5, 8);
        showSortedMap(out, P, "Subjects (fixed point)", 5, 8);
        break;
      }
    }
  }

  out << "\n";
  if (n == kStepLimit)
    out << "\n limit step achieved: N=" << kStepLimit << "\n";
  else
    out << " step " << n << "/" << kStepLimit << ":  error <= " << d << "\n";
}

}  // namespace pairwise
