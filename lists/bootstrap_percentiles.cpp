// The 2.5 % and 97.5 % percentiles of many series of resampled values kept
// in bounded memory: per series only the values of its two tails.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "lists/bootstrap.h"

namespace pairwise {

TailQuantiles::TailQuantiles(std::size_t series, int samples, double tail)
    : series_(series),
      // The q-quantile of k <= samples values reads the order statistics
      // floor(q (k - 1)) and the one after it: for q <= tail at most
      // tail samples + 2 from the bottom, for q >= 1 - tail as many from the
      // top; one more for the rounding of q (k - 1).
      keep_(static_cast<std::size_t>(std::ceil(tail * std::max(samples, 0))) + 3),
      count_(series, 0),
      lowSize_(series, 0),
      highSize_(series, 0),
      low_(series * keep_),
      high_(series * keep_) {}

void TailQuantiles::add(std::size_t s, double value) {
  if (std::isnan(value)) return;
  ++count_[s];
  // The smallest values in a heap with the largest of them on top, the
  // largest in one with the smallest on top: a value replaces the top when
  // it is further out. Equal values are interchangeable, so the kept values
  // do not depend on the order in which they come.
  double* low = low_.data() + s * keep_;
  if (lowSize_[s] < keep_) {
    low[lowSize_[s]++] = value;
    std::push_heap(low, low + lowSize_[s]);
  } else if (value < low[0]) {
    std::pop_heap(low, low + keep_);
    low[keep_ - 1] = value;
    std::push_heap(low, low + keep_);
  }
  double* high = high_.data() + s * keep_;
  if (highSize_[s] < keep_) {
    high[highSize_[s]++] = value;
    std::push_heap(high, high + highSize_[s], std::greater<>());
  } else if (value > high[0]) {
    std::pop_heap(high, high + keep_, std::greater<>());
    high[keep_ - 1] = value;
    std::push_heap(high, high + keep_, std::greater<>());
  }
}

double TailQuantiles::quantile(std::size_t s, double q) const {
  const std::size_t k = count_[s];
  if (k == 0) return std::numeric_limits<double>::quiet_NaN();
  std::vector<double> low(low_.begin() + static_cast<std::ptrdiff_t>(s * keep_),
                          low_.begin() + static_cast<std::ptrdiff_t>(s * keep_ + lowSize_[s]));
  std::vector<double> high(high_.begin() + static_cast<std::ptrdiff_t>(s * keep_),
                           high_.begin() + static_cast<std::ptrdiff_t>(s * keep_ + highSize_[s]));
  std::sort(low.begin(), low.end());
  std::sort(high.begin(), high.end());
  // The i-th smallest of all k values, from whichever tail holds it.
  const auto at = [&](std::size_t i) {
    if (i < low.size()) return low[i];
    if (i + high.size() >= k) return high[i + high.size() - k];
    throw std::logic_error("TailQuantiles: a quantile outside the kept tails");
  };
  // As quantile() does on all the values.
  const double position = q * static_cast<double>(k - 1);
  const auto below = static_cast<std::size_t>(std::floor(position));
  const std::size_t above = std::min(below + 1, k - 1);
  return at(below) + (position - static_cast<double>(below)) * (at(above) - at(below));
}

}  // namespace pairwise
