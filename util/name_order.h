// The order of names as a std::map<std::string, ...> keeps its keys, found
// once by sorting positions, so that maps keyed by the names can be filled
// in key order, every entry at the end, instead of searched for each name.
#pragma once

#include <string>
#include <vector>

namespace pairwise {

// The given positions of names, in ascending order of their names; the
// positions of equal names keep their given order.
std::vector<int> orderByName(const std::vector<std::string>& names, std::vector<int> positions);

}  // namespace pairwise
