// Ordinal consistency tests of a comparison matrix and its weights:
// transitivity, order preservation (COP, after Bana e Costa and Vansnick),
// Kulakowski's index and test, and the geometric-mean inconsistency index.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "consistency/consistency.h"
#include "util/util.h"

namespace {

// The weights of rows 0..n-1; a row without an entry weighs 0.
std::vector<double> weightsByRow(const std::map<int, double>& w, int n) {
  std::vector<double> out(n > 0 ? n : 0, 0.0);
  for (int i = 0; i < n; ++i) {
    auto it = w.find(i);
    if (it != w.end()) out[i] = it->second;
  }
  return out;
}

std::string pairText(int a, int b) {
  return "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}

std::string quadrupleText(int i, int j, int k, int l) {
  return "(" + pairText(i, j) + "/" + pairText(k, l) + ")";
}

}  // namespace

void Rmatrix::testTransitivity() const {
  const int n = nrows;
  std::cout << "# testing transitivity ---------------------------\n" << std::endl;
  std::vector<std::string> triples;
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      // The condition on (a,b) does not depend on c: test it once.
      if (!(data[a][b] >= 1)) continue;
      for (int c = 0; c < n; ++c) {
        if (data[b][c] >= 1 && data[a][c] < 1)
          triples.push_back("(" + std::to_string(a) + "," + std::to_string(b) +
                            "," + std::to_string(c) + ")");
      }
    }
  }
  if (triples.empty())
    std::cout << "     OK!\n";
  else
    std::cout << "\n   -Intranzitive triples: " << triples;
  std::cout << "\n# end of testing transitivity ---------------------------\n"
            << std::endl;
}

void Rmatrix::testCOP_violation() const {
  const int n = nrows;
  const std::vector<double> w = weightsByRow(matrixWeight, n);
  std::vector<std::string> pairs;
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      const double mjk = data[j][k];
      if (mjk >= 1 && mjk * w[k] / w[j] > mjk) pairs.push_back(pairText(j, k));
    }
  }
  if (!pairs.empty()) std::cout << "\n   -COP is violated on pairs: " << pairs;
}

void Rmatrix::testCOP_ratio(std::map<int, double> w) const {
  if (w.empty()) w = matrixWeight;
  const int n = nrows;
  const std::vector<double> wv = weightsByRow(w, n);

  // Both sides of a violating quadruple are pairs with an entry above 1, so
  // only those pairs are listed, in row-major order.
  struct Pair {
    int k, l;
    double entry, ratio;
  };
  std::vector<Pair> pairs;
  for (int k = 0; k < n; ++k)
    for (int l = 0; l < n; ++l)
      if (k != l && data[k][l] > 1) pairs.push_back({k, l, data[k][l], wv[k] / wv[l]});

  // Same findings as testing all n^4 quadruples, without the n^4 scan: the
  // (i,j) pairs are taken by increasing entry; before each group of equal
  // entries every pair with a strictly smaller entry has joined a set ordered
  // by ratio, so the violating (k,l) are exactly the set's ratios above
  // w_i/w_j. They are then put back into row-major order.
  const std::size_t p = pairs.size();
  std::vector<std::size_t> byEntry(p);
  for (std::size_t a = 0; a < p; ++a) byEntry[a] = a;
  std::stable_sort(byEntry.begin(), byEntry.end(), [&](std::size_t a, std::size_t b) {
    return pairs[a].entry < pairs[b].entry;
  });
  std::multimap<double, std::size_t> smaller;  // ratio -> pair; NaN ratios never violate
  std::vector<std::vector<std::size_t>> found(p);
  std::size_t inserted = 0;
  for (std::size_t a = 0; a < p; ++a) {
    const Pair& ij = pairs[byEntry[a]];
    while (inserted < p && pairs[byEntry[inserted]].entry < ij.entry) {
      const Pair& kl = pairs[byEntry[inserted]];
      if (!std::isnan(kl.ratio)) smaller.emplace(kl.ratio, byEntry[inserted]);
      ++inserted;
    }
    if (std::isnan(ij.ratio)) continue;
    std::vector<std::size_t>& hits = found[byEntry[a]];
    for (auto it = smaller.upper_bound(ij.ratio); it != smaller.end(); ++it)
      hits.push_back(it->second);
    std::sort(hits.begin(), hits.end());
  }

  std::vector<std::string> where;
  std::vector<std::string> values;
  for (std::size_t a = 0; a < p; ++a) {
    const Pair& ij = pairs[a];
    for (std::size_t b : found[a]) {
      const Pair& kl = pairs[b];
      where.push_back(quadrupleText(ij.k, ij.l, kl.k, kl.l));
      values.push_back("(" + std::to_string(ij.ratio) + "/" + std::to_string(kl.ratio) + ")");
    }
  }
  if (!where.empty()) {
    std::cout << "  COP ratio is violated on (i,j)/(k,l): " << where;
    std::cout << "  COP ratio values (w_i/w_j)/(w_k/w_l): " << values;
  }
}

void Rmatrix::testKulakowskiGindex(double g) const {
  const int n = nrows;
  std::vector<std::string> unchecked;
  std::vector<std::string> violated;
  std::vector<double> ratios;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double mij = data[i][j];
      if (!(mij > 1)) continue;
      if (mij <= g) {
        unchecked.push_back(pairText(i, j));
        continue;
      }
      for (int k = 0; k < n; ++k) {
        if (k == i || k == j) continue;
        for (int l = 0; l < n; ++l) {
          if (l == i || l == j) continue;
          const double mkl = data[k][l];
          if (!(mkl > g)) continue;
          const double q = mij / mkl;
          if (q < g * g) {
            violated.push_back(quadrupleText(i, j, k, l));
            ratios.push_back(q);
          }
        }
      }
    }
  }
  if (!unchecked.empty())
    std::cout << "  Kulakowski index may not be checked for (i,j): " << unchecked;
  if (!violated.empty()) {
    std::cout << "  Kulakowski index is violated on (i,j)/(k,l): " << violated;
    std::cout << "  Ratio values M(i,j)/M(k,l): " << ratios;
  }
}

double Rmatrix::calculateKulakowskiGIndex() {
  const int n = nrows;
  double largest = 1.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const double product = data[i][j] * data[j][k] * data[k][i];
        if (product > largest) largest = product;  // NaN never compares greater
      }
  return largest;
}

double Rmatrix::calculateGMIHalvorek() {
  const int n = nrows;
  double above = 1.0;  // P: factors of entries >= 1 that the weights understate
  double below = 1.0;  // Q: factors of entries < 1
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double mij = data[i][j];
      const double e = matrixWeight[j] / matrixWeight[i] * mij;
      if (mij >= 1) {
        if (e >= 1) above *= e;
      } else {
        below *= e;
      }
    }
  }
  return (above / below) / static_cast<double>((n - 1) * (n - 2) / 2);
}

void Rmatrix::showWeights(std::map<int, double>& w, std::string title, int width) const {
  showMap(w, std::move(title), width, 8);
}

void runMatrixTests(const Rmatrix& m) {
  m.testTransitivity();
  std::cout << "# testing COP ---------------------------\n" << std::endl;
  m.testCOP_violation();
  m.testCOP_ratio({});
  std::cout << "\n# end of testing COP ---------------------------\n" << std::endl;
}
