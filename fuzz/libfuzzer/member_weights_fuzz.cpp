// The member weights reader, as `--member-weights FILE` reads it for a
// panel: byte 0 is the separator, the rest is the weights file. The panel's
// members are fixed and chosen to tempt the matching of names: files named
// with and without folder and extension, a name that is another's stem.
// A file is refused (status 1) or every weight it gives is a positive,
// finite number; every member ends with a positive, finite weight, 1 where
// no line names it; a line that names a member exactly gives that member its
// weight, and a line that names two members by their stems is refused.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fuzz/libfuzzer/harness.h"
#include "panel/panel.h"

namespace {

// The stem of a member file: its name without folder and extension.
std::string stemOf(const std::string& member) {
  const std::size_t slash = member.rfind('/');
  std::string name = slash == std::string::npos ? member : member.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

Panel fixedPanel() {
  Panel panel;
  panel.table = "panel";
  panel.alternatives = {"a", "b"};
  panel.members = {"x.y", "x", "g/7", "7", "dir/m.csv", "other/m.csv", "r 1", "r1"};
  panel.judgements.assign(panel.members.size(), 2.0);
  panel.memberWeights.assign(panel.members.size(), 1.0);
  return panel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size);
  if (!in.ok) return -1;
  static const Panel kPanel = fixedPanel();
  MemberWeights file;
  bool read = false;
  fuzzing::accepting([&] {
    file = readMemberWeightsFile(in.path, in.sep);
    read = true;
  });
  if (!read) return 0;
  for (const MemberWeightLine& line : file.lines)
    if (!(line.weight > 0) || !std::isfinite(line.weight) || line.line < 1)
      fuzzing::finding("a line's weight is not a positive number");
  // What the lines say of each member: the weight of the line naming it
  // exactly, else of the line naming its stem alone.
  std::map<std::string, int> exactly;
  std::map<std::string, std::vector<std::size_t>> byStem;
  for (std::size_t m = 0; m < kPanel.members.size(); ++m) {
    exactly[kPanel.members[m]] = static_cast<int>(m);
    byStem[stemOf(kPanel.members[m])].push_back(m);
  }
  std::vector<double> expected(kPanel.members.size(), 1.0);
  bool ambiguous = false;
  for (const MemberWeightLine& line : file.lines) {
    const auto exact = exactly.find(line.member);
    if (exact != exactly.end()) {
      expected[exact->second] = line.weight;
      continue;
    }
    const auto stem = byStem.find(line.member);
    if (stem == byStem.end()) continue;
    if (stem->second.size() > 1) ambiguous = true;
    expected[stem->second.front()] = line.weight;
  }
  Panel panel = kPanel;
  bool applied = false;
  fuzzing::accepting([&] {
    applyMemberWeights(panel, file, false);
    applied = true;
  });
  if (ambiguous && applied) fuzzing::finding("a name that matches two members is not refused");
  if (!applied) return 0;
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    const double w = panel.memberWeights[m];
    if (!(w > 0) || !std::isfinite(w)) fuzzing::finding("a member's weight is not positive");
    if (w != expected[m])
      fuzzing::finding("member '" + panel.members[m] + "' weighs " + std::to_string(w) +
                       ", its line says " + std::to_string(expected[m]));
  }
  return 0;
}
