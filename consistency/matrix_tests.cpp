// Ordinal consistency tests of a comparison matrix and its weights:
// transitivity, order preservation (COP, after Bana e Costa and Vansnick),
// Kulakowski's index and test, and the geometric-mean inconsistency index.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "consistency/consistency.h"
#include "util/util.h"

namespace pairwise {

using detail::operator<<;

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

void findIntransitiveTriples(const Rmatrix& m, FindingsSink& sink) {
  const int n = m.nrows;
  // Row b of `atLeastOne` has bit c set when M(b,c) >= 1, row a of `belowOne`
  // when M(a,c) < 1; for each (a,b) with M(a,b) >= 1 the c that close an
  // intransitive triple are the bits of their intersection, 64 at a time.
  const std::size_t words = (static_cast<std::size_t>(n) + 63) / 64;
  std::vector<std::uint64_t> atLeastOne(static_cast<std::size_t>(n) * words, 0);
  std::vector<std::uint64_t> belowOne(static_cast<std::size_t>(n) * words, 0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const std::uint64_t bit = std::uint64_t{1} << (c % 64);
      const std::size_t at = static_cast<std::size_t>(r) * words + static_cast<std::size_t>(c) / 64;
      if (m.data[r][c] >= 1) atLeastOne[at] |= bit;
      if (m.data[r][c] < 1) belowOne[at] |= bit;  // NaN sets neither
    }
  deliverFindings(sink, FindingsBlock::MatrixTransitivity, m.subjects, [&] {
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) {
        if (!(m.data[a][b] >= 1)) continue;
        const std::uint64_t* bc = &atLeastOne[static_cast<std::size_t>(b) * words];
        const std::uint64_t* ac = &belowOne[static_cast<std::size_t>(a) * words];
        for (std::size_t w = 0; w < words; ++w)
          for (std::uint64_t bits = bc[w] & ac[w]; bits != 0; bits &= bits - 1)
            sink.intransitiveTriple(a, b, static_cast<int>(w * 64) + __builtin_ctzll(bits));
      }
    }
  });
}

void findCopViolations(const Rmatrix& m, FindingsSink& sink) {
  findCopViolations(m, m.matrixWeight, sink);
}

void findCopViolations(const Rmatrix& m, const std::map<int, double>& weights, FindingsSink& sink) {
  const int n = m.nrows;
  const std::vector<double> w = weightsByRow(weights, n);
  deliverFindings(sink, FindingsBlock::MatrixCopViolation, m.subjects, [&] {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        const double mjk = m.data[j][k];
        if (mjk >= 1 && mjk * w[k] / w[j] > mjk) sink.copViolation(j, k);
      }
    }
  });
}

void findCopRatioViolations(const Rmatrix& m, const std::map<int, double>& w, FindingsSink& sink) {
  const int n = m.nrows;
  const std::vector<double> wv = weightsByRow(w.empty() ? m.matrixWeight : w, n);

  // Both sides of a violating quadruple are pairs with an entry above 1, so
  // only those pairs are listed, in row-major order.
  std::vector<int> first, second;
  std::vector<double> entry, ratio;
  for (int k = 0; k < n; ++k)
    for (int l = 0; l < n; ++l)
      if (k != l && m.data[k][l] > 1) {
        first.push_back(k);
        second.push_back(l);
        entry.push_back(m.data[k][l]);
        ratio.push_back(wv[k] / wv[l]);
      }

  // Same findings as testing all n^4 quadruples: for the pair (i,j) they are
  // the pairs (k,l) with a smaller entry and a larger ratio, which the index
  // lists in row-major order without looking at any other pair.
  DominanceIndex index(entry, ratio);
  std::vector<std::uint32_t> hits;
  deliverFindings(sink, FindingsBlock::MatrixCopRatio, m.subjects, [&] {
    for (std::size_t ij = 0; ij < entry.size(); ++ij) {
      index.query(entry[ij], ratio[ij], hits);
      for (std::uint32_t kl : hits)
        sink.copRatioViolation(first[ij], second[ij], first[kl], second[kl], ratio[ij], ratio[kl]);
    }
  });
}

void Rmatrix::testTransitivity(std::ostream& out) const {
  TextFindings text(out);
  findIntransitiveTriples(*this, text);
}

void Rmatrix::testCOP_violation(std::ostream& out) const {
  TextFindings text(out);
  findCopViolations(*this, text);
}

void Rmatrix::testCOP_ratio(std::ostream& out, std::map<int, double> w) const {
  TextFindings text(out);
  findCopRatioViolations(*this, w, text);
}

void Rmatrix::testKulakowskiGindex(std::ostream& out, double g) const {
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
  if (!unchecked.empty()) out << "  Kulakowski index may not be checked for (i,j): " << unchecked;
  if (!violated.empty()) {
    out << "  Kulakowski index is violated on (i,j)/(k,l): " << violated;
    out << "  Ratio values M(i,j)/M(k,l): " << ratios;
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

void Rmatrix::showWeights(std::ostream& out, std::map<int, double>& w, std::string title,
                          int width) const {
  showMap(out, w, title, width, 8);
}

void runMatrixTests(const Rmatrix& m, const std::map<int, double>& w, FindingsSink& sink) {
  findIntransitiveTriples(m, sink);
  sink.begin(FindingsBlock::MatrixCop, 0, m.subjects);
  findCopViolations(m, w, sink);
  findCopRatioViolations(m, w, sink);
  sink.end(FindingsBlock::MatrixCop, 0);
}

void runMatrixTests(const Rmatrix& m, FindingsSink& sink) {
  runMatrixTests(m, m.matrixWeight, sink);
}

void runMatrixTests(std::ostream& out, const Rmatrix& m, const std::map<int, double>& w) {
  TextFindings text(out);
  runMatrixTests(m, w, text);
}

}  // namespace pairwise
