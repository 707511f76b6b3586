// One-way sensitivity of a decision hierarchy: every criterion's local
// weight under each parent moved over [0, 1], its siblings keeping their
// proportions; the interval in which the first-ranked leaf stays first, the
// crossovers of every two leaves and the most critical criteria
// (Triantaphyllou and Sanchez, 1997), and the text section.
//
// Let criterion c sit at row k of parent p, with local weight w0 and
// siblings of total weight s = 1 - w0, and let p receive the global priority
// P. Per unit of priority a matrix m hands leaf a the share S_m(a) (the sum
// over the paths from m down to a of the products of their local weights).
// With c's weight w and every sibling's scaled by (1 - w) / s, the part of a
// leaf's priority that flows through p is P (w S_c(a) + (1 - w)/s (S_p(a) -
// w0 S_c(a))), and nothing else moves: p's own priority comes from above it,
// and no path leaves p's subtree and comes back. So every priority is the
// linear function g(a) + (w - w0) P (S_c(a) - S_p(a)) / s, and two leaves
// cross where their lines meet: exact, without sampling.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "format/format.h"
#include "format/number_text.h"
#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A crossing this close to an end of [0, 1] is taken to lie at the end: two
// leaves that differ only through one criterion tie exactly where its weight
// is 1 (or 0), and rounding must not decide whether that lies inside.
constexpr double kEndTolerance = 1e-12;

// Siblings' total weight below which the slopes come from the siblings'
// shares in their own proportions rather than from the parent's shares less
// the criterion's: below 1/1000 the difference has lost three digits or more.
// Above it both forms agree to rounding, and the difference, as before, keeps
// the bits of every report.
constexpr double kSiblingsForDifference = 1e-3;

double snapped(double w) {
  if (std::fabs(w) <= kEndTolerance) return 0.0;
  if (std::fabs(w - 1) <= kEndTolerance) return 1.0;
  return w;
}

// The model's leaves by position and its matrices in an order with every
// parent before the matrices it lists.
struct ModelIndex {
  std::vector<std::vector<int>> leafAt;  // per matrix and row: the leaf, or -1
  std::vector<int> parentsFirst;

  explicit ModelIndex(const HierarchyResult& r) {
    std::map<std::string, int> leaf;
    for (std::size_t a = 0; a < r.alternatives.size(); ++a)
      leaf.emplace(r.alternatives[a], static_cast<int>(a));
    leafAt.resize(r.matrices.size());
    for (std::size_t m = 0; m < r.matrices.size(); ++m) {
      const HierarchyMatrix& matrix = r.matrices[m];
      leafAt[m].assign(matrix.alternatives.size(), -1);
      for (std::size_t k = 0; k < matrix.alternatives.size(); ++k)
        if (matrix.childMatrix[k] < 0) leafAt[m][k] = leaf.at(matrix.alternatives[k]);
    }
    // Depth-first post-order from the goal, reversed.
    std::vector<bool> seen(r.matrices.size(), false);
    std::vector<std::pair<int, std::size_t>> stack{{0, 0}};
    seen[0] = true;
    while (!stack.empty()) {
      auto& [m, next] = stack.back();
      const std::vector<int>& children = r.matrices[static_cast<std::size_t>(m)].childMatrix;
      if (next == children.size()) {
        parentsFirst.push_back(m);
        stack.pop_back();
        continue;
      }
      const int child = children[next++];
      if (child >= 0 && !seen[static_cast<std::size_t>(child)]) {
        seen[static_cast<std::size_t>(child)] = true;
        stack.emplace_back(child, 0);
      }
    }
    std::reverse(parentsFirst.begin(), parentsFirst.end());
  }
};

// The leaves' global priorities under the local weights weightsOf(m).
template <typename Weights>
std::vector<double> propagate(const HierarchyResult& r, const ModelIndex& index,
                              Weights weightsOf) {
  std::vector<double> matrixPriority(r.matrices.size(), 0.0);
  std::vector<double> leaves(r.alternatives.size(), 0.0);
  matrixPriority[0] = 1.0;
  for (int m : index.parentsFirst) {
    const HierarchyMatrix& matrix = r.matrices[static_cast<std::size_t>(m)];
    const std::vector<double>& weights = weightsOf(m);
    for (std::size_t k = 0; k < matrix.alternatives.size(); ++k) {
      const double part = matrixPriority[static_cast<std::size_t>(m)] * weights[k];
      if (matrix.childMatrix[k] >= 0)
        matrixPriority[static_cast<std::size_t>(matrix.childMatrix[k])] += part;
      else
        leaves[static_cast<std::size_t>(index.leafAt[static_cast<std::size_t>(m)][k])] += part;
    }
  }
  return leaves;
}

// S_m for every matrix: the shares of the leaves per unit of m's priority,
// as (leaf, share) in leaf order, children before parents.
std::vector<std::vector<std::pair<int, double>>> sharesOf(const HierarchyResult& r,
                                                          const ModelIndex& index) {
  std::vector<std::vector<std::pair<int, double>>> shares(r.matrices.size());
  std::vector<double> dense(r.alternatives.size(), 0.0);
  std::vector<bool> touched(r.alternatives.size(), false);
  std::vector<int> list;
  for (auto it = index.parentsFirst.rbegin(); it != index.parentsFirst.rend(); ++it) {
    const int m = *it;
    const HierarchyMatrix& matrix = r.matrices[static_cast<std::size_t>(m)];
    const auto add = [&](int leaf, double share) {
      if (!touched[static_cast<std::size_t>(leaf)]) {
        touched[static_cast<std::size_t>(leaf)] = true;
        list.push_back(leaf);
      }
      dense[static_cast<std::size_t>(leaf)] += share;
    };
    for (std::size_t k = 0; k < matrix.alternatives.size(); ++k) {
      const double v = matrix.synthesisWeights[k];
      if (matrix.childMatrix[k] >= 0) {
        for (const auto& [leaf, share] : shares[static_cast<std::size_t>(matrix.childMatrix[k])])
          add(leaf, v * share);
      } else {
        add(index.leafAt[static_cast<std::size_t>(m)][k], v);
      }
    }
    std::sort(list.begin(), list.end());
    auto& out = shares[static_cast<std::size_t>(m)];
    for (int leaf : list) {
      out.emplace_back(leaf, dense[static_cast<std::size_t>(leaf)]);
      dense[static_cast<std::size_t>(leaf)] = 0.0;
      touched[static_cast<std::size_t>(leaf)] = false;
    }
    list.clear();
  }
  return shares;
}

// Whether a candidate change (its size, then the rate at which the leaf
// passes, then the leaf) comes before the best so far.
bool earlier(double change, double rate, int leaf, double bestChange, double bestRate,
             int bestLeaf) {
  if (change != bestChange) return change < bestChange;
  if (rate != bestRate) return rate > bestRate;
  return leaf < bestLeaf;
}

// Takes the candidate when its key is smaller than the best so far, keys
// compared on a grid of 1e-12: changes equal in exact arithmetic but a few
// ulps apart as computed are ties, and the first met stays.
void considerCritical(CriticalChange& best, double bestKey, double key, int criterion, double to,
                      double weight, int passes, int passed, double& bestKeyOut) {
  if (!(std::round(key * 1e12) < std::round(bestKey * 1e12))) return;
  best.criterion = criterion;
  best.to = to;
  best.change = std::fabs(to - weight);
  best.relative = weight > 0 ? best.change / weight : kInfinity;
  best.passes = passes;
  best.passed = passed;
  bestKeyOut = key;
}

}  // namespace

std::vector<double> prioritiesWithWeight(const HierarchyResult& result, int parent, int position,
                                         double w) {
  std::vector<double> leaves = scoresWithWeight(result, parent, position, w);
  if (result.synthesis != Synthesis::Ideal) return leaves;
  double total = 0.0;
  for (double x : leaves) total += x;
  for (double& x : leaves) x /= total;
  return leaves;
}

std::vector<double> scoresWithWeight(const HierarchyResult& result, int parent, int position,
                                     double w) {
  const ModelIndex index(result);
  const std::vector<double>& original =
      result.matrices[static_cast<std::size_t>(parent)].localWeights;
  std::vector<double> changed = original;
  double siblings = 0.0;
  for (std::size_t k = 0; k < original.size(); ++k)
    if (static_cast<int>(k) != position) siblings += original[k];
  for (std::size_t k = 0; k < original.size(); ++k)
    changed[k] = static_cast<int>(k) == position ? w : original[k] * (1 - w) / siblings;
  return propagate(result, index, [&](int m) -> const std::vector<double>& {
    return m == parent ? changed : result.matrices[static_cast<std::size_t>(m)].synthesisWeights;
  });
}

HierarchySensitivity analyseHierarchySensitivity(const HierarchyResult& r, bool lineEnds) {
  HierarchySensitivity s;
  if (r.ranking.empty()) return s;
  s.first = r.ranking.front();
  const ModelIndex index(r);
  const auto shares = sharesOf(r, index);
  const std::vector<double>& g = r.scores;  // the priorities times the score total
  const int leaves = static_cast<int>(g.size());
  std::vector<double> slope(g.size(), 0.0);
  std::vector<bool> moving(g.size(), false);

  for (std::size_t p = 0; p < r.matrices.size(); ++p) {
    const HierarchyMatrix& parent = r.matrices[p];
    for (std::size_t k = 0; k < parent.alternatives.size(); ++k) {
      if (parent.childMatrix[k] < 0) continue;
      double siblings = 0.0;
      for (std::size_t l = 0; l < parent.localWeights.size(); ++l)
        if (l != k) siblings += parent.localWeights[l];
      if (!(siblings > 0)) continue;  // nothing to trade weight with
      CriterionSensitivity c;
      c.parent = static_cast<int>(p);
      c.position = static_cast<int>(k);
      c.matrix = parent.childMatrix[k];
      c.weight = parent.localWeights[k];
      const double scale = parent.globalPriority / siblings;
      std::vector<int> movers;
      const auto add = [&](int leaf, double amount) {
        if (!moving[static_cast<std::size_t>(leaf)]) {
          moving[static_cast<std::size_t>(leaf)] = true;
          movers.push_back(leaf);
        }
        slope[static_cast<std::size_t>(leaf)] += amount;
      };
      if (siblings >= kSiblingsForDifference) {
        for (const auto& [leaf, share] : shares[static_cast<std::size_t>(c.matrix)])
          add(leaf, scale * share);
        for (const auto& [leaf, share] : shares[p]) add(leaf, -scale * share);
      } else {
        // P (S_c - S_p) / s holds S_p - w0 S_c = s R, which a weight w0 near 1
        // leaves to rounding (1 - 1e-16 against 1): P (S_c - R) instead, R the
        // siblings' shares in their own proportions.
        for (const auto& [leaf, share] : shares[static_cast<std::size_t>(c.matrix)])
          add(leaf, parent.globalPriority * share);
        for (std::size_t l = 0; l < parent.localWeights.size(); ++l) {
          if (l == k) continue;
          const double part = parent.globalPriority * (parent.localWeights[l] / siblings);
          if (parent.childMatrix[l] >= 0) {
            for (const auto& [leaf, share] :
                 shares[static_cast<std::size_t>(parent.childMatrix[l])])
              add(leaf, -part * share);
          } else {
            add(index.leafAt[p][l], -part);
          }
        }
      }
      std::sort(movers.begin(), movers.end());
      for (int leaf : movers) c.slope.emplace_back(leaf, slope[static_cast<std::size_t>(leaf)]);

      // The first place: every other leaf's line against the first one's.
      const int x = s.first;
      const double sx = slope[static_cast<std::size_t>(x)];
      double upper = kInfinity, lower = -kInfinity, upperRate = 0, lowerRate = 0;
      for (int b = 0; b < leaves; ++b) {
        if (b == x) continue;
        const double rate = slope[static_cast<std::size_t>(b)] - sx;  // b gains as w rises
        if (rate == 0) continue;
        const double lead = g[static_cast<std::size_t>(x)] - g[static_cast<std::size_t>(b)];
        const double at = snapped(c.weight + lead / rate);
        if (rate > 0) {
          const double w = std::max(at, c.weight);
          if (earlier(w, rate, b, upper, upperRate, c.above)) {
            upper = w;
            upperRate = rate;
            c.above = b;
          }
        } else {
          const double w = std::min(at, c.weight);
          if (earlier(-w, -rate, b, -lower, lowerRate, c.below)) {
            lower = w;
            lowerRate = -rate;
            c.below = b;
          }
        }
      }
      // A leaf that reaches the first one only at an end of [0, 1] ties
      // there and is never ahead within it.
      if (upper < 1) {
        c.to = upper;
      } else {
        c.to = 1;
        c.above = -1;
      }
      if (lower > 0) {
        c.from = lower;
      } else {
        c.from = 0;
        c.below = -1;
      }

      // Every crossover in [0, 1]: a moving leaf against every other leaf
      // (two leaves that do not move never cross).
      for (int a : movers) {
        for (int b = 0; b < leaves; ++b) {
          if (b == a || (moving[static_cast<std::size_t>(b)] && b < a)) continue;
          const double sa = slope[static_cast<std::size_t>(a)];
          const double sb = slope[static_cast<std::size_t>(b)];
          if (sa == sb) continue;
          const double w =
              snapped(c.weight + (g[static_cast<std::size_t>(b)] - g[static_cast<std::size_t>(a)]) /
                                     (sa - sb));
          if (!(w >= 0 && w <= 1)) continue;
          c.crossovers.push_back({w, sa > sb ? a : b, sa > sb ? b : a});
        }
      }
      std::sort(c.crossovers.begin(), c.crossovers.end(),
                [](const Crossover& u, const Crossover& v) {
                  if (u.w != v.w) return u.w < v.w;
                  if (u.passes != v.passes) return u.passes < v.passes;
                  return u.passed < v.passed;
                });
      for (int leaf : movers) {
        slope[static_cast<std::size_t>(leaf)] = 0.0;
        moving[static_cast<std::size_t>(leaf)] = false;
      }
      s.criteria.push_back(std::move(c));
    }
  }

  // The most critical criteria: the smallest change, absolute and relative
  // to the weight, that changes the first place, and any order.
  double firstAbs = kInfinity, firstRel = kInfinity, anyAbs = kInfinity, anyRel = kInfinity;
  for (std::size_t q = 0; q < s.criteria.size(); ++q) {
    const CriterionSensitivity& c = s.criteria[q];
    const int criterion = static_cast<int>(q);
    double change = kInfinity, to = 0;
    int taker = -1;
    if (c.below >= 0) {
      change = c.weight - c.from;
      to = c.from;
      taker = c.below;
    }
    if (c.above >= 0 && c.to - c.weight < change) {
      change = c.to - c.weight;
      to = c.to;
      taker = c.above;
    }
    if (taker >= 0) {
      considerCritical(s.firstAbsolute, firstAbs, change, criterion, to, c.weight, taker, s.first,
                       firstAbs);
      considerCritical(s.firstRelative, firstRel, change / c.weight, criterion, to, c.weight, taker,
                       s.first, firstRel);
    }
    for (const Crossover& x : c.crossovers) {
      // Moving w down to a crossover, the leaf that a rising w lets pass
      // falls behind instead.
      const bool rising = x.w >= c.weight;
      const int passes = rising ? x.passes : x.passed, passed = rising ? x.passed : x.passes;
      const double d = std::fabs(x.w - c.weight);
      considerCritical(s.anyAbsolute, anyAbs, d, criterion, x.w, c.weight, passes, passed, anyAbs);
      considerCritical(s.anyRelative, anyRel, d / c.weight, criterion, x.w, c.weight, passes,
                       passed, anyRel);
    }
  }
  if (lineEnds)
    for (CriterionSensitivity& c : s.criteria) {
      c.scoresAtZero = scoresWithWeight(r, c.parent, c.position, 0.0);
      c.scoresAtOne = scoresWithWeight(r, c.parent, c.position, 1.0);
    }
  return s;
}

void printHierarchySensitivity(std::ostream& out, const HierarchyResult& r,
                               const HierarchySensitivity& s) {
  printMethodBanner(out, "SENSITIVITY (" + std::string(r.method->name) + ")", "goal",
                    r.matrices[0].name);
  if (s.criteria.empty()) {
    out << "  No criterion shares its parent with another child: no weight to move.\n\n";
    return;
  }
  const auto name = [&](int leaf) { return leaf >= 0 ? r.alternatives[leaf] : "never"; };
  const auto criterionName = [&](const CriterionSensitivity& c) {
    return r.matrices[static_cast<std::size_t>(c.parent)].alternatives[c.position];
  };
  const auto parentName = [&](const CriterionSensitivity& c) {
    return r.matrices[static_cast<std::size_t>(c.parent)].name;
  };
  std::size_t cw = std::string("criterion").size(), pw = std::string("parent").size();
  std::size_t lw = std::string("below").size();
  for (const CriterionSensitivity& c : s.criteria) {
    cw = std::max(cw, textColumns(criterionName(c)));
    pw = std::max(pw, textColumns(parentName(c)));
  }
  for (const std::string& leaf : r.alternatives) lw = std::max(lw, textColumns(leaf));

  out << "  w: a criterion's local weight under its parent, moved over [0, 1] while\n"
      << "  its siblings keep their proportions.\n"
      << "  " << r.alternatives[s.first] << " stays first while w lies in [from, to]; beyond an "
      << "end the\n  alternative named there is first.\n\n";
  out << "  " << padded("criterion", cw, true) << "  " << padded("parent", pw, true)
      << padded("w", 12) << padded("from", 12) << padded("to", 12) << "   "
      << padded("below", lw, true) << "   above\n";
  for (const CriterionSensitivity& c : s.criteria)
    out << "  " << padded(criterionName(c), cw, true) << "  " << padded(parentName(c), pw, true)
        << padded(numberText(c.weight), 12) << padded(numberText(c.from), 12)
        << padded(numberText(c.to), 12) << "   " << padded(name(c.below), lw, true) << "   "
        << name(c.above) << "\n";

  out << "\n  Crossovers: as w rises past the value, the first alternative passes\n"
      << "  the second\n";
  out << "  " << padded("criterion", cw, true) << "  " << padded("parent", pw, true)
      << padded("w", 12) << "\n";
  bool any = false;
  for (const CriterionSensitivity& c : s.criteria)
    for (const Crossover& x : c.crossovers) {
      any = true;
      out << "  " << padded(criterionName(c), cw, true) << "  " << padded(parentName(c), pw, true)
          << padded(numberText(x.w), 12) << "   " << r.alternatives[x.passes] << " passes "
          << r.alternatives[x.passed] << "\n";
    }
  if (!any) out << "  none within [0, 1]\n";

  out << "\n  Most critical criterion (Triantaphyllou and Sanchez, 1997)\n"
      << "  ----------------------------------------------------------\n";
  const auto line = [&](const char* label, const CriticalChange& k, const char* none) {
    out << "  " << padded(label, 24, true);
    if (k.criterion < 0) {
      out << none << "\n";
      return;
    }
    const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(k.criterion)];
    out << criterionName(c) << " under " << parentName(c) << ": w " << c.weight << " -> " << k.to
        << " (change " << k.change << ", " << k.relative * 100 << "%), " << r.alternatives[k.passes]
        << " passes " << r.alternatives[k.passed] << "\n";
  };
  line("first place, absolute", s.firstAbsolute, "none: no weight in [0, 1] changes it");
  line("first place, relative", s.firstRelative, "none: no weight in [0, 1] changes it");
  line("any order, absolute", s.anyAbsolute, "none: no two alternatives cross in [0, 1]");
  line("any order, relative", s.anyRelative, "none: no two alternatives cross in [0, 1]");
  out << std::endl;
}

}  // namespace pairwise
