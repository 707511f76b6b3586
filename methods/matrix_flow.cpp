// Matrix to flow: every ratio M(j,k) >= 1 off the diagonal becomes an edge
// from k into j carrying ln M(j,k).
#include <cmath>

#include "methods/methods.h"

std::unique_ptr<Flow> Rmatrix::setFlow() const {
  const int n = nrows;
  std::vector<std::string> names(subjects.begin(), subjects.begin() + n);
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      if (k == j) continue;
      const double r = data[j][k];
      if (r >= 1.0) {  // false for NaN: a missing entry gives no edge
        heads.push_back(j);
        tails.push_back(k);
        flows.push_back(std::log(r));
      }
    }
  }
  auto flow = std::make_unique<Flow>(tabname);
  flow->loadEdges(std::move(names), std::move(heads), std::move(tails),
                  std::move(flows));
  flow->makeFlow();
  return flow;
}
