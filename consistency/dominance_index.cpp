// DominanceIndex: a merge-sort tree over the x order of planar points that
// lists the points left of and above a query point.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "consistency/consistency.h"

namespace pairwise {

DominanceIndex::DominanceIndex(const std::vector<double>& x, const std::vector<double>& y)
    : size_(x.size()) {
  std::vector<std::uint32_t> order;
  for (std::size_t id = 0; id < x.size(); ++id)
    if (!std::isnan(x[id]) && !std::isnan(y[id])) order.push_back(static_cast<std::uint32_t>(id));
  std::sort(order.begin(), order.end(),
            [&x](std::uint32_t a, std::uint32_t b) { return x[a] < x[b]; });
  const std::size_t m = order.size();
  sortedX_.resize(m);
  for (std::size_t p = 0; p < m; ++p) sortedX_[p] = x[order[p]];
  if (m == 0) return;

  levelY_.emplace_back(m);
  levelId_.emplace_back(order);
  for (std::size_t p = 0; p < m; ++p) levelY_[0][p] = y[order[p]];
  // Level k merges the two halves of each run from level k - 1.
  for (std::size_t run = 2; run <= m; run *= 2) {
    const std::vector<double>& ly = levelY_.back();
    const std::vector<std::uint32_t>& lid = levelId_.back();
    std::vector<double> ny(m);
    std::vector<std::uint32_t> nid(m);
    for (std::size_t start = 0; start < m; start += run) {
      std::size_t a = start, aEnd = std::min(start + run / 2, m);
      std::size_t b = aEnd, bEnd = std::min(start + run, m);
      std::size_t out = start;
      while (a < aEnd || b < bEnd) {
        const bool takeA = b == bEnd || (a < aEnd && ly[a] >= ly[b]);
        const std::size_t from = takeA ? a++ : b++;
        ny[out] = ly[from];
        nid[out] = lid[from];
        ++out;
      }
    }
    levelY_.push_back(std::move(ny));
    levelId_.push_back(std::move(nid));
  }
}

void DominanceIndex::query(double x0, double y0, std::vector<std::uint32_t>& ids) {
  ids.clear();
  if (std::isnan(x0) || std::isnan(y0)) return;
  // The first `left` points in x order lie strictly left of x0; the binary
  // digits of `left` cut them into whole runs, one per level at most.
  const std::size_t left = static_cast<std::size_t>(
      std::lower_bound(sortedX_.begin(), sortedX_.end(), x0) - sortedX_.begin());
  std::size_t start = 0;
  for (std::size_t k = levelY_.size(); k-- > 0;) {
    const std::size_t run = std::size_t{1} << k;
    if (!(left & run)) continue;
    const auto first = levelY_[k].begin() + static_cast<std::ptrdiff_t>(start);
    const auto above = std::partition_point(first, first + static_cast<std::ptrdiff_t>(run),
                                            [y0](double v) { return v > y0; });
    const auto from = levelId_[k].begin() + static_cast<std::ptrdiff_t>(start);
    ids.insert(ids.end(), from, from + (above - first));
    start += run;
  }
  // Ascending ids: a bit sweep when the answer is a sizeable share of all
  // ids, a sort otherwise.
  if (ids.size() > size_ / 64) {
    marks_.assign((size_ + 63) / 64, 0);
    for (std::uint32_t id : ids) marks_[id / 64] |= std::uint64_t{1} << (id % 64);
    ids.clear();
    for (std::size_t w = 0; w < marks_.size(); ++w)
      for (std::uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
        ids.push_back(static_cast<std::uint32_t>(w * 64) +
                      static_cast<std::uint32_t>(__builtin_ctzll(bits)));
  } else {
    std::sort(ids.begin(), ids.end());
  }
}

std::uint64_t countDominatedPairs(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<std::uint32_t> order;
  for (std::size_t id = 0; id < x.size(); ++id)
    if (!std::isnan(x[id]) && !std::isnan(y[id])) order.push_back(static_cast<std::uint32_t>(id));
  std::sort(order.begin(), order.end(),
            [&x](std::uint32_t a, std::uint32_t b) { return x[a] < x[b]; });
  // The y values ranked from 1, equal values (0 and -0 among them) alike.
  std::vector<double> ys;
  ys.reserve(order.size());
  for (std::uint32_t id : order) ys.push_back(y[id]);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  auto rankOf = [&ys](double v) {
    return static_cast<std::size_t>(std::lower_bound(ys.begin(), ys.end(), v) - ys.begin()) + 1;
  };
  // A Fenwick tree counts the points met so far at each rank or below. The
  // points of one x are all counted against those strictly left of them
  // before any of them is added.
  std::vector<std::uint64_t> tree(ys.size() + 1, 0);
  std::uint64_t added = 0, pairs = 0;
  for (std::size_t p = 0; p < order.size();) {
    std::size_t q = p;
    while (q < order.size() && x[order[q]] == x[order[p]]) ++q;
    for (std::size_t i = p; i < q; ++i) {
      std::uint64_t notAbove = 0;
      for (std::size_t r = rankOf(y[order[i]]); r > 0; r &= r - 1) notAbove += tree[r];
      pairs += added - notAbove;
    }
    for (std::size_t i = p; i < q; ++i) {
      for (std::size_t r = rankOf(y[order[i]]); r < tree.size(); r += r & (~r + 1)) ++tree[r];
      ++added;
    }
    p = q;
  }
  return pairs;
}

}  // namespace pairwise
