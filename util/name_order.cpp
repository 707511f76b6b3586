// Sorting positions by name: the first eight bytes of each name, read as one
// big-endian number, decide most comparisons without touching the strings.
#include "util/name_order.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pairwise {

namespace {

// The first eight bytes of a name as an unsigned number that compares as
// the bytes do; a shorter name is padded with zeros (and then compares below
// a longer name with the same bytes, as the strings do, or equal to it).
std::uint64_t prefixOf(const std::string& name) {
  std::uint64_t key = 0;
  const std::size_t n = std::min<std::size_t>(name.size(), 8);
  for (std::size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < n ? static_cast<unsigned char>(name[i]) : 0u);
  return key;
}

}  // namespace

std::vector<int> orderByName(const std::vector<std::string>& names, std::vector<int> positions) {
  std::vector<std::pair<std::uint64_t, int>> keyed;
  keyed.reserve(positions.size());
  for (int p : positions) keyed.emplace_back(prefixOf(names[static_cast<std::size_t>(p)]), p);
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // Equal prefixes: the strings decide (equal prefix bytes, so a padded
    // zero may stand for a real one).
    return names[static_cast<std::size_t>(a.second)] < names[static_cast<std::size_t>(b.second)];
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) positions[i] = keyed[i].second;
  return positions;
}

}  // namespace pairwise
