// The fragility certificate and the next question of a comparison list, as
// `--pairs --fragility` and `--pairs --next K` run them. The bytes are read
// as a small list: byte 0 gives the number of alternatives (2 to 9), then
// every three bytes one comparison (the first alternative, the second, and
// the ratio: a whole number or its reciprocal up to 1/9 .. 9; at most 16
// comparisons, so that checking every single removal stays cheap). A certificate
// that says it found a set must be one: the list written again without those
// comparisons, read and solved from scratch, puts the challenger ahead of
// the leader in one component. Where it proves that no single comparison
// does (a lower bound of 2), removing any single one leaves the leader
// ahead or splits its component. The next questions name distinct pairs of
// the leader's component with reductions that are finite, not negative and
// in descending order.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fragility/fragility.h"
#include "fuzz/libfuzzer/harness.h"
#include "lists/lists.h"

namespace {

struct Comparison {
  int first, second;
  double ratio;
};

std::string nameOf(int i) { return "a" + std::to_string(i); }

// The list's text without the comparisons numbered (1-based) in skip.
std::string listText(const std::vector<Comparison>& list, const std::set<std::size_t>& skip) {
  std::string text;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (skip.count(k + 1) != 0) continue;
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.17g", list[k].ratio);
    text += nameOf(list[k].first) + ";" + nameOf(list[k].second) + ";" + ratio + "\n";
  }
  return text;
}

PmResult solved(const std::string& text) {
  static fuzzing::MemoryFile file;
  const std::string& path =
      file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return solvePairs(path, ';', Progress());
}

// The potentials of a and b when they share a component.
bool sharedPotentials(const PmResult& r, const std::string& a, const std::string& b, double& pa,
                      double& pb) {
  for (const PmComponent& c : r.components) {
    int ia = -1, ib = -1;
    for (std::size_t i = 0; i < c.alternatives.size(); ++i) {
      if (c.alternatives[i] == a) ia = static_cast<int>(i);
      if (c.alternatives[i] == b) ib = static_cast<int>(i);
    }
    if (ia >= 0 && ib >= 0) {
      pa = c.potentials[static_cast<std::size_t>(ia)];
      pb = c.potentials[static_cast<std::size_t>(ib)];
      return true;
    }
    if (ia >= 0 || ib >= 0) return false;
  }
  return false;
}

// Whether the challenger is ahead of the leader without the comparisons of
// skip, read from scratch; false where they no longer share a component.
bool overtaken(const std::vector<Comparison>& list, const std::set<std::size_t>& skip,
               const std::string& leader, const std::string& challenger) {
  double pl = 0, pc = 0;
  const std::string text = listText(list, skip);
  if (text.empty()) return false;
  const PmResult r = solved(text);
  if (!sharedPotentials(r, leader, challenger, pl, pc)) return false;
  return pc > pl + 1e-9 * (1 + std::fabs(pl));
}

// An alternative of the leader's component ahead of it without the
// comparisons of skip, read from scratch; empty where there is none.
std::string aheadOf(const std::vector<Comparison>& list, const std::set<std::size_t>& skip,
                    const std::string& leader) {
  const std::string text = listText(list, skip);
  if (text.empty()) return "";
  const PmResult r = solved(text);
  for (const PmComponent& c : r.components)
    for (std::size_t i = 0; i < c.alternatives.size(); ++i) {
      if (c.alternatives[i] != leader) continue;
      const double pl = c.potentials[i];
      for (std::size_t j = 0; j < c.alternatives.size(); ++j)
        if (c.potentials[j] > pl + 1e-9 * (1 + std::fabs(pl))) return c.alternatives[j];
      return "";
    }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 3 * 16 + 1) return -1;
  const int n = 2 + data[0] % 8;
  std::vector<Comparison> list;
  for (std::size_t at = 1; at + 2 < size; at += 3) {
    const int a = data[at] % n, b = data[at + 1] % n;
    if (a == b) continue;
    const int k = 1 + data[at + 2] % 9;
    list.push_back({a, b, (data[at + 2] & 0x80) != 0 ? 1.0 / k : static_cast<double>(k)});
  }
  if (list.empty()) return -1;
  return fuzzing::accepting([&] {
    const PmResult result = solved(listText(list, {}));
    const FragilityCertificate c = certifyPm(result, true, false, "", "");
    if (c.found) {
      std::set<std::size_t> removed;
      for (const EvidenceItem& item : c.removed) {
        if (item.number < 1 || item.number > list.size())
          fuzzing::finding("the certificate names comparison " + std::to_string(item.number) +
                           " of " + std::to_string(list.size()));
        removed.insert(item.number);
      }
      if (removed.size() != c.removed.size())
        fuzzing::finding("the certificate names a comparison twice");
      if (c.lowerBound > static_cast<int>(removed.size()))
        fuzzing::finding("a set smaller than the proved lower bound");
      if (!overtaken(list, removed, c.leader, c.challenger))
        fuzzing::finding("without the certificate's " + std::to_string(removed.size()) +
                         " comparisons " + c.challenger + " is not ahead of " + c.leader);
    }
    if (c.lowerBound == 2 && !c.leader.empty())
      for (std::size_t k = 1; k <= list.size(); ++k) {
        const std::string ahead = aheadOf(list, {k}, c.leader);
        if (!ahead.empty())
          fuzzing::finding("removing comparison " + std::to_string(k) + " alone puts " + ahead +
                           " ahead, below the proved lower bound of 2");
      }
    const NextQuestions next = nextOfPm(result, 3);
    std::set<std::pair<std::string, std::string>> seen;
    double last = INFINITY;
    for (const NextPair& p : next.pairs) {
      if (p.first == p.second || !seen.insert(std::minmax(p.first, p.second)).second)
        fuzzing::finding("the next questions repeat a pair or name one alternative twice");
      if (!std::isfinite(p.reduction) || p.reduction < -1e-12 || p.reduction > last + 1e-12)
        fuzzing::finding("a next question's reduction is not finite, negative or out of order");
      last = p.reduction;
    }
  });
}
