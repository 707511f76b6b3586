// Matrix to flow: every ratio M(j,k) >= 1 off the diagonal becomes an edge
// from k into j carrying ln M(j,k); a tie gives one edge.
#include <cmath>

#include "methods/methods.h"

namespace pairwise {

namespace {

// Whether entry (j, k) of the matrix becomes an edge from k into j: an entry
// of at least 1 off the diagonal (not a missing one), except the second
// entry of a tie. A tie M(j,k) = M(k,j) = 1 is one judgement and gives one
// edge, the one met first in row-major order (head j < tail k, flow 0); a
// pair that is not reciprocal with both entries at least 1 keeps its two
// edges, two different judgements.
bool givesEdge(const std::vector<std::vector<double>>& data, int j, int k) {
  if (k == j || !(data[j][k] >= 1.0)) return false;  // false for NaN
  const bool tie = data[j][k] == 1.0 && data[k][j] == 1.0;
  return !(tie && k < j);
}

}  // namespace

std::vector<std::string> uncomparedAlternatives(const Rmatrix& matrix) {
  std::vector<std::string> names;
  const int n = matrix.nrows;
  for (int j = 0; j < n; ++j) {
    bool reached = false;
    for (int k = 0; k < n && !reached; ++k)
      reached = k != j && (matrix.data[j][k] >= 1.0 || matrix.data[k][j] >= 1.0);
    if (!reached) names.push_back(matrix.subjects.at(j));
  }
  return names;
}

std::unique_ptr<Flow> Rmatrix::setFlow() const {
  const int n = nrows;
  std::vector<std::string> names(subjects.begin(), subjects.begin() + n);
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  std::size_t edges = 0;  // counted first, so that the lists hold no slack
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) edges += givesEdge(data, j, k) ? 1 : 0;
  heads.reserve(edges);
  tails.reserve(edges);
  flows.reserve(edges);
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      if (givesEdge(data, j, k)) {
        heads.push_back(j);
        tails.push_back(k);
        flows.push_back(std::log(data[j][k]));
      }
    }
  }
  auto flow = std::make_unique<Flow>(tabname);
  flow->loadEdges(std::move(names), std::move(heads), std::move(tails), std::move(flows));
  flow->makeFlow();
  return flow;
}

}  // namespace pairwise
