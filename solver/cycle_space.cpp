// The cycle-space solver: corrects a component's flow by the least-squares
// combination of basic-cycle circulations, then integrates the corrected flow
// along the spanning tree to get the potentials.
#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "solver/solver.h"
#include "util/util.h"

namespace pairwise {

namespace {

using Record = std::vector<std::pair<int, bool>>;

// Sum over the edges two records sorted by edge share of +1 when both run
// the edge the same way and -1 when they run it in opposite ways. One merge
// walk over the two sorted records finds the same common edges as
// intersection_sets of their edge lists, without building the lists.
double sharedOrientation(const Record& a, const Record& b) {
  double sum = 0.0;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].first < b[j].first) {
      ++i;
    } else if (b[j].first < a[i].first) {
      ++j;
    } else {
      sum += (a[i].second == b[j].second) ? 1.0 : -1.0;
      ++i;
      ++j;
    }
  }
  return sum;
}

}  // namespace

void Flow::solve_cycle(int c) {
  std::vector<int> chordList = chords()[c];
  std::sort(chordList.begin(), chordList.end());
  const int m = static_cast<int>(chordList.size());

  if (m > 0) {
    std::vector<Record> records;
    records.reserve(chordList.size());
    for (int chord : chordList) {
      Record r = cycles()[chord];
      std::sort(r.begin(), r.end(), sort_cycle);
      records.push_back(std::move(r));
    }

    // M = B B^T and g = B F, with B(i, e) the sign of edge e on record i.
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(m, m);
    Eigen::VectorXd g(m);
    for (int i = 0; i < m; ++i) {
      M(i, i) = static_cast<double>(records[i].size());
      for (int j = i + 1; j < m; ++j) {
        const double shared = sharedOrientation(records[i], records[j]);
        M(i, j) = shared;
        M(j, i) = shared;
      }
      g(i) = flowGainAlongCycle(chordList[i], 0);
    }

    const Eigen::VectorXd y = M.ldlt().solve(-g);

    // F <- F + B^T y: the orthogonal projection onto the flows whose gain
    // around every record is zero.
    std::vector<double>& flows = getdf();
    for (int i = 0; i < m; ++i)
      for (const auto& [e, forward] : records[i]) flows[e] += forward ? y(i) : -y(i);
  }

  const std::shared_ptr<Tree>& tree = trees().at(c);
  const int start = *tree->nodes.begin();
  std::vector<double> X = df_;
  std::map<int, double> phi;
  std::map<int, bool> visited;
  phi[start] = 0.0;
  for (int k : tree->nodes) visited[k] = false;
  tree->makeX(start, X, phi, visited);
  normalizePotential(phi);

  std::map<std::string, double> named;
  for (const auto& [k, value] : phi) named[vertexName[k]] = value;
  componentPotential[c] = std::move(named);
}

}  // namespace pairwise
