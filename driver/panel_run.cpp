// Panel runs and group methods: the members read (from a directory, a
// survey or memory), each weighed and the panel aggregated, with the
// advice, intervals, consensus and certificates asked for.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include "driver/driver.h"

namespace pairwise {

namespace {

// Advises every member of a group as it is read, under the method the group
// method weighs its members by, passing everything on to the report's
// observer. With a report, each member's advice is written after what the
// report writes of the member (gGMM: its banner; gPM: its loader warnings).
class AdvisingObserver : public GroupObserver {
 public:
  AdvisingObserver(GroupObserver* inner, const MethodDescriptor& method, int k,
                   std::ostream* report, std::vector<std::pair<std::string, MatrixAdvice>>& advice)
      : inner_(inner), method_(method), k_(k), report_(report), advice_(advice) {}

  void membersFound(const std::vector<std::string>& files) override {
    if (inner_ != nullptr) inner_->membersFound(files);
  }
  void memberRead(const Rmatrix& member) override {
    flush();
    if (inner_ != nullptr) inner_->memberRead(member);
  }
  void memberCompleted(const Rmatrix& member) override {
    if (inner_ != nullptr) inner_->memberCompleted(member);
  }
  void memberSolved(const GmmResult& result) override {
    if (inner_ != nullptr) inner_->memberSolved(result);
    flush();
  }
  void memberReady(const Rmatrix& member) override {
    if (inner_ != nullptr) inner_->memberReady(member);
    MatrixAdvice advice;
    try {
      advice = method_.advise(member, method_.onMatrix(member, Progress()), k_);
    } catch (const Refusal&) {
      // A member its method cannot weigh alone has no advice of its own.
      advice.alternatives = rowNames(member);
    }
    advice_.emplace_back(member.tabData::filename, std::move(advice));
    pending_ = true;
  }
  // Writes the advice of the last member read, if not yet written.
  void flush() {
    if (!pending_) return;
    pending_ = false;
    if (report_ == nullptr) return;
    *report_ << "  member: " << std::filesystem::path(advice_.back().first) << "\n";
    printAdvice(*report_, advice_.back().second);
  }

 private:
  GroupObserver* inner_;
  const MethodDescriptor& method_;
  int k_;
  std::ostream* report_;
  std::vector<std::pair<std::string, MatrixAdvice>>& advice_;
  bool pending_ = false;
};

}  // namespace

// Whether the run is a panel's: a panel option, or --bootstrap with a group
// method (whose members are what a resample draws).
bool panelRun(const Job& request) {
  return request.panel() || (request.bootstrap > 0 && request.method != nullptr &&
                             request.method->input == MethodInput::Directory);
}

namespace {

// The group method on its directory, or on the members in memory.
MethodResult groupOf(const Job& request, GroupObserver* observer, const Progress& progress) {
  if (request.memory.members)
    return request.method->onMembers(groupMembersOf(request), observer, progress);
  return request.method->onDirectory(request.file, request.sep, observer, progress);
}

}  // namespace

MethodResult runGroup(const Job& request, Outcome& outcome, GroupObserver* observer,
                      std::ostream* report, const Progress& progress) {
  if (request.advise == 0) return groupOf(request, observer, progress);
  AdvisingObserver advising(observer, *findMethod(request.method->memberMethod), request.advise,
                            report, outcome.memberAdvice);
  MethodResult result = groupOf(request, &advising, progress);
  advising.flush();
  return result;
}

void runPanel(const Job& request, Outcome& outcome, const Progress& progress) {
  const MethodDescriptor& method = requireMethod(request);
  // A group method names the method each member is weighed by.
  const bool group = method.input == MethodInput::Directory;
  const MethodDescriptor& memberMethod =
      group ? *findMethod(std::string(request.methodName).substr(1)) : method;
  if (!group && !request.aggregateGiven && !request.survey)
    refuse(kStatusUsage,
           " --members, --member-weights and --drop-inconsistent ask for a panel: "
           "a --survey file, a group method or --aggregate\n");
  if (request.logit) refuse(kStatusUsage, " -l takes logarithms of a matrix, not of a panel\n");
  requireLimitsOfMethod(request.limits, memberMethod.name);
  const Aggregation aggregation = request.aggregateGiven ? request.aggregate
                                  : group                ? Aggregation::Group
                                                         : Aggregation::Judgements;
  if (aggregation == Aggregation::Group && method.name == std::string("gPM") &&
      !request.memberWeights.empty())
    refuse(kStatusUsage,
           " --member-weights: gPM joins the members' flows, every judgement "
           "alike; weigh members with --aggregate judgements or priorities\n");
  Panel panel = request.survey ? surveyOfJob(request) : panelOfJob(request, progress);
  memberWeightsOfJob(request, panel);
  outcome.panel =
      solvePanel(panel, memberMethod, group ? request.methodName : std::string(), aggregation,
                 request.dropInconsistent, progress, request.limits, request.threads);
  if (request.consensus) outcome.consensus = measureConsensus(panel, *outcome.panel);
  if (request.advise > 0) outcome.memberAdvice = adviseMembers(panel, memberMethod, request.advise);
  if (request.bootstrap > 0)
    outcome.panelBootstrap = bootstrapPanel(panel, *outcome.panel, memberMethod, request.bootstrap,
                                            request.seed, progress, request.threads);
  if (request.next > 0) {
    // The pairs no member answered: those the aggregate matrix misses.
    if (!outcome.panel->aggregateMatrix)
      refuse(kStatusUsage,
             " --next: a panel's pairs are those of its aggregate judgements (--aggregate "
             "judgements)\n");
    outcome.next =
        nextOfMatrix(*outcome.panel->aggregateMatrix, outcome.panel->weights, request.next);
  }
  if (request.fragility)
    outcome.fragility = certifyPanel(panel, *outcome.panel, memberMethod,
                                     group ? request.methodName : std::string(), aggregation,
                                     request.dropInconsistent, request.limits,
                                     request.fragilityFirst, request.fragilitySecond);
}

}  // namespace pairwise
