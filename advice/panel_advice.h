// --advise on a panel: each member's judgements to revisit, found on the
// member's own matrix under the method that weighs the members.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "advice/advice.h"
#include "panel/panel.h"

namespace pairwise {

// Defined in advice/panel_advice.cpp.
// The k judgements of every member furthest from the member's own weights,
// in member order, those left out by --drop-inconsistent included. A member
// the method cannot weigh or advise alone (an incomplete matrix under EVM's
// advice) has an advice without judgements.
std::vector<std::pair<std::string, MatrixAdvice>> adviseMembers(const Panel& panel,
                                                                const MethodDescriptor& method,
                                                                int k);
// Each member's advice after a "  member: " line naming it, as a group
// method's members are advised.
void printMemberAdvice(std::ostream& out,
                       const std::vector<std::pair<std::string, MatrixAdvice>>& advice);

}  // namespace pairwise
