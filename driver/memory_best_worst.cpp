// Best-worst judgements held in memory, checked as a best-worst file is:
// the alternatives named once, the best and the worst among them and
// apart, every judgement on the scale 1 to 9, the best and the worst
// compared with themselves 1 and a_BW the same in both vectors.
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "driver/driver.h"

namespace pairwise {

namespace {

// Being noreturn lets the checks below go on without an else: past a call to it, the condition
// tested is known to be false.
[[noreturn]] void refuseJudgements(const std::string& why) {
  refuse(kStatusRefused, "Input error! " + why + " (best-worst judgements)\n");
}

// A stream prints 9.5 as "9.5", where std::to_string would give "9.500000".
std::string text(double x) {
  std::ostringstream os;
  os << x;
  return os.str();
}

// The length is checked first, because the loop indexes values and names up to n. The range test
// is negated so that NaN, for which both comparisons are false, is refused too.
void requireScale(const std::vector<double>& values, std::size_t n, const char* vector,
                  const std::vector<std::string>& names) {
  if (values.size() != n)
    refuseJudgements(std::to_string(values.size()) + " judgements " + vector + " for " +
                     std::to_string(n) + " alternatives: one for each");
  for (std::size_t j = 0; j < n; ++j)
    if (!(values[j] >= 1 && values[j] <= 9))
      refuseJudgements(std::string("Not a judgement on the scale 1 to 9: ") + text(values[j]) +
                       " " + vector + ", '" + names[j] + "'");
}

}  // namespace

BestWorstInput bestWorstOfJob(const Job& request) {
  if (!request.memory.bestWorst) return readBestWorstFile(request.file, request.sep);
  const BestWorstJudgements& given = *request.memory.bestWorst;
  BestWorstInput input;
  input.file = request.file;
  input.name = given.name;
  std::map<std::string, int> index;
  for (const std::string& name : given.alternatives) {
    if (name.empty()) refuseJudgements("An alternative without a name");
    // The index stored is the position the name is about to take in input.alternatives, so the
    // push_back must follow. A failed emplace means the name was there already.
    if (!index.emplace(name, static_cast<int>(input.alternatives.size())).second)
      refuseJudgements("The alternative '" + name + "' is named twice");
    input.alternatives.push_back(name);
  }
  const std::size_t n = input.alternatives.size();
  if (n > static_cast<std::size_t>(kMostBestWorstAlternatives))
    refuseJudgements(std::to_string(n) + " alternatives, more than the " +
                     std::to_string(kMostBestWorstAlternatives) + " a best-worst file may compare");
  // Turns a name into its position, or refuses naming the role. Names are matched exactly, blanks
  // included.
  const auto find = [&](const std::string& name, const char* role) {
    const auto at = index.find(name);
    if (at == index.end())
      refuseJudgements(std::string("The ") + role + " '" + name + "' is not an alternative");
    return at->second;
  };
  input.best = find(given.best, "best");
  input.worst = find(given.worst, "worst");
  if (input.best == input.worst)
    refuseJudgements("The best and the worst are both '" + given.best + "'");
  // Both vectors are known to hold n judgements after these two calls, which the subscripts b and
  // w below rely on.
  requireScale(given.bestToOthers, n, "best-to-others", input.alternatives);
  requireScale(given.othersToWorst, n, "others-to-worst", input.alternatives);
  input.bestToOthers = given.bestToOthers;
  input.othersToWorst = given.othersToWorst;
  const auto b = static_cast<std::size_t>(input.best), w = static_cast<std::size_t>(input.worst);
  if (input.bestToOthers[b] != 1)
    refuseJudgements("The best compared with itself is " + text(input.bestToOthers[b]) + ", not 1");
  if (input.othersToWorst[w] != 1)
    refuseJudgements("The worst compared with itself is " + text(input.othersToWorst[w]) +
                     ", not 1");
  // The judgement of best over worst stands in both vectors and must be exactly equal. For A, B, C
  // with best A and worst C, {1, 2, 8} best-to-others and {8, 4, 1} others-to-worst agree on 8.
  if (input.bestToOthers[w] != input.othersToWorst[b])
    refuseJudgements("The best compared with the worst is " + text(input.bestToOthers[w]) +
                     " best-to-others but " + text(input.othersToWorst[b]) + " others-to-worst");
  return input;
}

}  // namespace pairwise
