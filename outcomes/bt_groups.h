// Internal to outcomes/: the components of the comparison graph and the
// strongly connected groups of the win graph (outcomes/bt_groups.cpp).
#pragma once

#include <vector>

#include "outcomes/outcomes.h"

namespace pairwise {

struct WinGroups {
  std::vector<int> component;             // per alternative, from 1; 0: never compared
  std::vector<int> group;                 // per alternative, -1 outside every group of two or more
  std::vector<std::vector<int>> members;  // per group, in number order
  std::vector<bool> wins, losses;         // whether the alternative won (lost, drew) at all
};

WinGroups winGroups(const std::vector<PairTally>& pairs, std::size_t alternatives);

}  // namespace pairwise
