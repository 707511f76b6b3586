// A set of the indices 0 .. size-1 that hands out its largest member first.
// The members are bits, with one summary level above every 64 words, so
// that inserting and taking the largest cost a few word operations each, in
// place of a heap's logarithm of cache misses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pairwise {

class DescendingQueue {
 public:
  explicit DescendingQueue(std::size_t size) {
    std::size_t words = (size + 63) / 64;
    do {
      levels_.emplace_back(words == 0 ? 1 : words, 0);
      words = (words + 63) / 64;
    } while (levels_.back().size() > 1);
  }

  bool empty() const { return levels_.back()[0] == 0; }

  void insert(std::size_t i) {
    for (std::vector<std::uint64_t>& level : levels_) {
      std::uint64_t& word = level[i / 64];
      const bool wasEmpty = word == 0;
      word |= std::uint64_t{1} << (i % 64);
      if (!wasEmpty) return;
      i /= 64;
    }
  }

  // The largest member, taken out of the set; the set must not be empty.
  std::size_t popLargest() {
    std::size_t i = 0;
    for (std::size_t l = levels_.size(); l-- > 0;)
      i = i * 64 + static_cast<std::size_t>(63 - __builtin_clzll(levels_[l][i]));
    std::size_t member = i;
    for (std::vector<std::uint64_t>& level : levels_) {
      std::uint64_t& word = level[i / 64];
      word &= ~(std::uint64_t{1} << (i % 64));
      if (word != 0) break;
      i /= 64;
    }
    return member;
  }

 private:
  std::vector<std::vector<std::uint64_t>> levels_;  // the bits first, the single top word last
};

}  // namespace pairwise
