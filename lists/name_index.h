// The name index of the list readers: names to node numbers in order of
// first appearance, with hashes and name prefixes in its slots, and the
// huge-page hint for arrays filled once and hit at random.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>

namespace pairwise {

// Asks the kernel to back the bytes with huge pages where it can: the name
// index's slots are hit at random, and the edge lists are filled once, so
// that fewer pages mean fewer TLB misses and fewer page faults. Only a hint.
inline void adviseHugePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

template <typename T>
void reserveHuge(std::vector<T>& v, std::size_t n) {
  v.reserve(n);
  adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

// A name's hash, and its first eight bytes (zero-padded) as one word. The
// bytes go in eight at a time, each word mixed in by a multiplication, and
// a final avalanche spreads them over all bits; for names of up to eight
// bytes the hash is a one-to-one function of the word and the length.
struct NameKey {
  std::uint64_t hash;
  std::uint64_t prefix;
};

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

inline std::uint64_t avalanche(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

inline NameKey keyOf(std::string_view name) {
  const char* p = name.data();
  const std::size_t n = name.size();
  std::uint64_t word = 0;
  std::uint64_t h = kMultiplier * (n + 1);
  if (n <= 8) {
    std::memcpy(&word, p, n);
    return {avalanche(h ^ word), word};
  }
  std::memcpy(&word, p, 8);
  const std::uint64_t prefix = word;
  std::size_t i = 8;
  for (;;) {
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
    if (i + 8 > n) break;
    std::memcpy(&word, p + i, 8);
    i += 8;
  }
  word = 0;
  std::memcpy(&word, p + i, n - i);
  return {avalanche(h ^ word), prefix};
}

// Names to node numbers in order of first appearance: an open-addressing
// table over the names, looked up by view so that a known name costs no
// copy. A slot keeps, beside its node, a tag (24 bits of the hash and the
// length up to 255) and the first eight bytes of the name, so that a probe
// passes over other names without touching their strings and recognises a
// name of up to eight bytes from the slot alone. The caller computes a
// name's key first and may prefetch its slot, so that the cache misses of
// several lookups overlap.
class NameIndex {
 public:
  void prefetch(const NameKey& key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[key.hash & (slots_.size() - 1)]);
  }

  int nodeOf(std::string_view name, const NameKey& key) {
    if (2 * (names.size() + 1) > slots_.size()) grow();
    const std::uint32_t tag = tagOf(key.hash, name.size());
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = key.hash & mask;
    for (;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.node < 0) break;
      if (slot.tag == tag && slot.prefix == key.prefix &&
          (name.size() <= 8 || names[static_cast<std::size_t>(slot.node)] == name))
        return slot.node;
    }
    const int node = static_cast<int>(names.size());
    slots_[at] = Slot{key.prefix, tag, node};
    names.emplace_back(name);
    return node;
  }
  std::vector<std::string> names;

 private:
  struct Slot {
    std::uint64_t prefix;
    std::uint32_t tag;
    std::int32_t node;
  };

  static std::uint32_t tagOf(std::uint64_t hash, std::size_t length) {
    return static_cast<std::uint32_t>(hash >> 40) << 8 |
           static_cast<std::uint32_t>(std::min<std::size_t>(length, 255));
  }

  void grow() {
    const std::size_t size = std::max<std::size_t>(64, slots_.size() * 2);
    std::vector<Slot> fresh;
    reserveHuge(fresh, size);
    fresh.assign(size, Slot{0, 0, -1});
    slots_.swap(fresh);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t node = 0; node < names.size(); ++node) {
      const NameKey key = keyOf(names[node]);
      std::size_t at = key.hash & mask;
      while (slots_[at].node >= 0) at = (at + 1) & mask;
      slots_[at] = Slot{key.prefix, tagOf(key.hash, names[node].size()), static_cast<int>(node)};
    }
  }
  std::vector<Slot> slots_;
};

}  // namespace pairwise
