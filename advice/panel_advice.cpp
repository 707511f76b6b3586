// --advise on a panel: each member's judgements to revisit.
#include "advice/panel_advice.h"

#include <filesystem>

#include "util/util.h"

namespace pairwise {

std::vector<std::pair<std::string, MatrixAdvice>> adviseMembers(const Panel& panel,
                                                                const MethodDescriptor& method,
                                                                int k) {
  std::vector<std::pair<std::string, MatrixAdvice>> advice;
  advice.reserve(panel.members.size());
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    const std::unique_ptr<Rmatrix> matrix = memberMatrix(panel, m);
    MatrixAdvice member;
    try {
      member = method.advise(*matrix, method.onMatrix(*matrix, Progress()), k);
    } catch (const Refusal&) {
      // A member its method cannot weigh or advise alone has no advice of
      // its own, as in a group method's run.
      member = MatrixAdvice();
      member.alternatives = panel.alternatives;
    }
    advice.emplace_back(panel.members[m], std::move(member));
  }
  return advice;
}

void printMemberAdvice(std::ostream& out,
                       const std::vector<std::pair<std::string, MatrixAdvice>>& advice) {
  for (const auto& [member, judgements] : advice) {
    out << "  member: " << std::filesystem::path(member) << "\n";
    printAdvice(out, judgements);
  }
}

}  // namespace pairwise
