// The driver's single pass: the run a Request asks for, its text report on
// standard output as it goes, or its document once the result is complete.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "advice/panel_advice.h"
#include "cli/cli.h"
#include "format/json_writer.h"
#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "html/html.h"
#include "lists/bootstrap.h"
#include "lists/lists.h"
#include "panel/consensus.h"
#include "panel/panel.h"
#include "panel/panel_bootstrap.h"
#include "sensitivity/sensitivity.h"
#include "text/text.h"

namespace pairwise {

namespace {

// Refuses with the usage status and does not return, so requireMethod can dereference the method
// right after its test. runRequest also calls it directly when no -m was given at all, before any
// input is read.
[[noreturn]] void refuseMethod() { refuse(kStatusUsage, " Method: -m [EVM|GMM|PM]\n"); }

// Gives callers a reference they need not test for null. On the single-matrix path it is called
// only after the table has been printed, so a user who misspells the method still sees how the
// matrix was read.
const MethodDescriptor& requireMethod(const Request& request) {
  if (request.method == nullptr) refuseMethod();
  return *request.method;
}

// How a model's panels are aggregated: by judgements unless --aggregate
// says priorities; --member-weights weighs the members of every panel.
PanelChoice hierarchyPanels(const Request& request) {
  if (request.survey)
    refuse(kStatusUsage,
           "--hierarchy: a criterion's panel is X/ or X.survey.csv beside the goal; "
           "--survey is for a single panel\n");
  PanelChoice choice;
  choice.memberWeights = request.memberWeights;
  // Only a given --aggregate replaces the value PanelChoice starts with; copying request.aggregate
  // unconditionally would lose the difference between a default and a choice.
  if (request.aggregateGiven) choice.aggregation = request.aggregate;
  choice.dropInconsistent = request.dropInconsistent;
  // request.method is used here without a null test because the hierarchy case of runRequest, the
  // one caller, has already passed it through requireMethod.
  requireLimitsOfMethod(request.limits, request.method->name);
  choice.limits = request.limits;
  choice.sign = request.surveySign;
  choice.scale = request.surveyScale;
  choice.threads = request.threads;
  return choice;
}

// What a run built: a method's result with the matrix it read, if any, or a
// hierarchy's result; and the decision support asked for.
struct Outcome {
  // Stays empty for outcomes, hierarchy and panel runs, and for a matrix without a single
  // judgement. The writers therefore test the other kinds first and take an empty result at the
  // end to mean that only next is set.
  std::optional<MethodResult> result;
  // Set on the single-matrix path only, from a file or from best-worst judgements. The run context
  // borrows this pointer, so the Outcome has to outlive every view written from it.
  std::unique_ptr<Rmatrix> matrix;
  std::optional<HierarchyResult> hierarchy;
  std::optional<BootstrapResult> bootstrap;
  std::optional<PanelResult> panel;
  std::optional<PanelBootstrap> panelBootstrap;
  std::optional<PanelConsensus> consensus;
  std::optional<MatrixAdvice> advice;
  std::optional<MatrixSensitivity> sensitivity;
  std::optional<HierarchySensitivity> hierarchySensitivity;
  std::optional<FragilityCertificate> fragility;
  std::optional<NextQuestions> next;
  // One entry per member, file name first. A group method's run fills it through AdvisingObserver,
  // a panel run through adviseMembers; the advice field above is for a single matrix.
  std::vector<std::pair<std::string, MatrixAdvice>> memberAdvice;
  std::optional<OutcomeRun> outcomes;
  std::optional<BestWorstInput> bestWorstInput;
  std::optional<BestWorstResult> bestWorst;
  std::optional<OrderEffectFit> listOrder;  // --pairs --order-effect
};

// Advises every member of a group as it is read, under the method the group
// method weighs its members by, passing everything on to the report's
// observer. With a report, each member's advice is written after what the
// report writes of the member (gGMM: its banner; gPM: its loader warnings).
class AdvisingObserver : public GroupObserver {
 public:
  // Neither inner nor report need be given: both are null when a document is written instead of
  // the text report, and the advice is then only collected. The advice vector is held by reference
  // and must outlive the observer.
  AdvisingObserver(GroupObserver* inner, const MethodDescriptor& method, int k,
                   std::ostream* report, std::vector<std::pair<std::string, MatrixAdvice>>& advice)
      : inner_(inner), method_(method), k_(k), report_(report), advice_(advice) {}

  void membersFound(const std::vector<std::string>& files) override {
    if (inner_ != nullptr) inner_->membersFound(files);
  }
  void memberRead(const Rmatrix& member) override {
    // The advice of the previous member goes out before anything is printed about the next one.
    // This is the path for a group method that does not announce memberSolved after memberReady.
    flush();
    if (inner_ != nullptr) inner_->memberRead(member);
  }
  void memberCompleted(const Rmatrix& member) override {
    if (inner_ != nullptr) inner_->memberCompleted(member);
  }
  void memberSolved(const GmmResult& result) override {
    if (inner_ != nullptr) inner_->memberSolved(result);
    // The flush comes after the inner observer has been told, so the advice stands below what the
    // report says of this member's solution.
    flush();
  }
  // Solves the member once more on its own, with an empty Progress so that this side calculation
  // reports nothing. A Refusal is caught rather than passed on: one member that cannot be weighed
  // alone must not end the group's run, and it still gets an entry holding just its row names.
  void memberReady(const Rmatrix& member) override {
    if (inner_ != nullptr) inner_->memberReady(member);
    MatrixAdvice advice;
    try {
      advice = method_.advise(member, method_.onMatrix(member, Progress()), k_);
    } catch (const Refusal&) {
      // A member its method cannot weigh alone has no advice of its own.
      advice.alternatives = rowNames(member);
    }
    // The new entry is last in the vector and flush prints advice_.back(), so a pending entry has
    // to be written before another is appended; memberRead sees to that when it comes before each
    // memberReady.
    advice_.emplace_back(member.tabData::filename, std::move(advice));
    pending_ = true;
  }
  // Writes the advice of the last member read, if not yet written.
  void flush() {
    // Makes a second call harmless: memberSolved, the next memberRead and runRequest after the
    // last member may all call flush, and the advice is still written once. The flag is cleared
    // even without a report.
    if (!pending_) return;
    pending_ = false;
    if (report_ == nullptr) return;
    *report_ << "  member: " << std::filesystem::path(advice_.back().first) << "\n";
    printAdvice(*report_, advice_.back().second);
  }

 private:
  // Null when the run has no text report; each forwarding method tests it.
  GroupObserver* inner_;
  const MethodDescriptor& method_;
  int k_;
  std::ostream* report_;
  std::vector<std::pair<std::string, MatrixAdvice>>& advice_;
  // True from memberReady until flush has dealt with the last entry of advice_.
  bool pending_ = false;
};

// A panel run: the survey or the directory of member matrices, weighed
// member by member and aggregated, with --bootstrap resampled. Defined below.
void runPanel(const Request& request, Outcome& outcome, const Progress& progress);

// Whether the run is a panel's: a panel option, or --bootstrap with a group
// method (whose members are what a resample draws).
bool panelRun(const Request& request) {
  // A group method alone is not a panel run: -m gGMM goes through onDirectory, while -m gGMM with
  // --bootstrap 200 comes out true here and goes through runPanel. The null test on the method
  // matters because an unknown name gets this far.
  return request.panel() || (request.bootstrap > 0 && request.method != nullptr &&
                             request.method->input == MethodInput::Directory);
}

// Copies the request's settings but only borrows the matrix, which may be null for a list or a
// panel. The overload taking an Outcome builds on this one.
RunContext contextOf(const Request& request, const Rmatrix* matrix) {
  RunContext run;
  run.method = request.methodName;
  run.path = request.file;
  run.matrix = matrix;
  run.test = request.test;
  run.copLimit = request.copLimit;
  return run;
}

// With --bootstrap, the resampled intervals of a potential-method result.
void resampleIfAsked(const Request& request, Outcome& outcome, const Progress& progress) {
  if (request.bootstrap == 0) return;
  // The empty optional is tested before it is dereferenced, and get_if gives null for a result of
  // another method, so both cases end in the same refusal. The result must have been stored before
  // this is called.
  const PmResult* pm = outcome.result ? std::get_if<PmResult>(&*outcome.result) : nullptr;
  if (pm == nullptr)
    refuse(kStatusUsage,
           " --bootstrap: resamples the comparisons of -m PM, on a matrix or with --pairs\n");
  outcome.bootstrap =
      bootstrapList(*pm, request.bootstrap, request.seed, progress, request.threads);
}

// Whether the matrix gives any judgement off its diagonal.
bool anyJudgement(const Rmatrix& matrix) {
  // NaN, infinite, zero and negative cells do not count, and neither does the diagonal. A 3 by 3
  // matrix holding only its diagonal of ones thus returns false, and with --next runRequest then
  // gives an order of questions instead of running the method. One positive finite cell anywhere
  // else is enough for true.
  for (int i = 0; i < matrix.nrows; ++i)
    for (int j = 0; j < matrix.nrows; ++j)
      if (i != j && std::isfinite(matrix.data[i][j]) && matrix.data[i][j] > 0) return true;
  return false;
}

// The weights of a single matrix's result.
std::vector<double> weightsOf(const MethodResult& result) {
  if (const EvmResult* r = std::get_if<EvmResult>(&result)) return r->weights;
  if (const GmmResult* r = std::get_if<GmmResult>(&result)) return r->weights;
  if (const PmResult* r = std::get_if<PmResult>(&result)) return r->weights;
  // Group results fall through to an empty vector; the one caller passes what a method returned
  // for a single matrix.
  return {};
}

// With --fragility, the certificate of a list's or a matrix's result.
void certifyIfAsked(const Request& request, Outcome& outcome) {
  if (!request.fragility) return;
  if (request.format == OutputFormat::Csv && (request.sensitivity || request.bootstrap > 0))
    refuse(kStatusUsage,
           " --fragility: its CSV replaces the weights, as --sensitivity's and --bootstrap's do; "
           "ask for one of them\n");
  const std::string& a = request.fragilityFirst;
  const std::string& b = request.fragilitySecond;
  // The kind of result decides which search runs. Only the PmResult branch does without
  // outcome.matrix, which is null for a list of comparisons; the GMM and EVM branches dereference
  // it and are reached only on the single-matrix path, where it is set.
  if (const PmResult* pm = std::get_if<PmResult>(&*outcome.result))
    outcome.fragility = certifyPm(*pm, request.input == InputKind::Pairs, request.margins, a, b);
  else if (const GmmResult* gmm = std::get_if<GmmResult>(&*outcome.result))
    outcome.fragility = certifyGmm(*outcome.matrix, *gmm, a, b);
  else if (const EvmResult* evm = std::get_if<EvmResult>(&*outcome.result))
    outcome.fragility = certifyEvm(*outcome.matrix, *evm, a, b);
}

// A best-worst file: its judgements weighed by the linear model, the block
// written to report, and the incomplete matrix they make for the method.
void requireBestWorstRun(const Request& request) {
  // A null method is let through on purpose: the best-worst block and the table are still shown,
  // and requireMethod refuses the unknown name afterwards.
  if (request.input != InputKind::Plain || panelRun(request) ||
      (request.method != nullptr && request.method->input != MethodInput::Matrix))
    refuse(kStatusUsage,
           " --bwm: a best-worst file is one decision maker's judgements, weighed by -m EVM, "
           "GMM or PM\n");
  if (request.logit)
    refuse(kStatusUsage, " --bwm: -l takes logarithms of a matrix, not of best-worst judgements\n");
}

// Leaves outcome.matrix filled just as the file-reading branch of runRequest does, so all later
// steps are shared. The input and its solution are kept as well, because the HTML, JSON and CSV
// writers add the best-worst block again to the method's own document.
void readBestWorst(const Request& request, Outcome& outcome, std::ostream* report) {
  outcome.bestWorstInput = readBestWorstFile(request.file, request.sep);
  outcome.bestWorst = solveBestWorst(*outcome.bestWorstInput);
  if (report != nullptr) printBestWorst(*report, *outcome.bestWorstInput, *outcome.bestWorst);
  outcome.matrix = bestWorstMatrix(*outcome.bestWorstInput);
}

// Runs the request. With report set, the text report is written there as
// the run goes: each matrix's table and tests before its method runs, the
// group members as they are read.
Outcome runRequest(const Request& request, std::ostream* report, const Progress& progress) {
  Outcome outcome;
  // Outcomes runs leave before the method checks, since they are run without looking at -m. All
  // options tested below therefore concern the other kinds of input.
  if (request.input == InputKind::Outcomes) {
    outcome.outcomes = runOutcomes(request, progress);
    return outcome;
  }
  if (!request.eloAnchor.empty())
    refuse(kStatusUsage, " --order-effect and --elo-anchor: the fit of --outcomes\n");
  if (request.orderEffect && request.input != InputKind::Pairs)
    refuse(kStatusUsage,
           " --order-effect: the fit of --outcomes or of a list of comparisons (-m PM --pairs)\n");
  if (request.orderEffect &&
      (request.format == OutputFormat::Html || request.format == OutputFormat::Dot))
    refuse(kStatusUsage,
           " --order-effect: a list's order effect is written in the text report, JSON and CSV\n");
  // Without -m nothing is read; a name without a descriptor (the empty one
  // too) is refused after the table, where one is shown.
  if (!request.methodGiven) refuseMethod();
  if (request.bwm) requireBestWorstRun(request);
  // Allows two cases: a panel run, and -m PM on anything but a hierarchy. The method is recognised
  // by the address of its descriptor, so -m EVM --bootstrap on one matrix is refused, and so is an
  // unknown name, whose null pointer matches nothing.
  if (request.bootstrap > 0 &&
      (request.input == InputKind::Hierarchy ||
       (!panelRun(request) && request.method != &potentialMethodDescriptor())))
    refuse(kStatusUsage,
           " --bootstrap: resamples the comparisons of -m PM, on a matrix or with --pairs\n");
  if (request.margins && request.input != InputKind::Pairs)
    refuse(kStatusUsage, " --margins: the cells of a list of comparisons, with --pairs\n");
  if (request.reduced && request.input != InputKind::Pairs)
    refuse(kStatusUsage, " --reduced: a list of comparisons reduced to its pairs, with --pairs\n");
  if (request.reduced &&
      (request.bootstrap > 0 || request.test || request.fragility || request.next > 0))
    refuse(kStatusUsage,
           " --reduced: --bootstrap, -t, --fragility and --next read single comparisons, which "
           "a reduced list does not hold\n");
  // Comparing with findMethod("EVM") also turns away a null method, so with this option an unknown
  // method name is refused here, before the table, and not after it.
  if (request.harker && (request.input != InputKind::Plain || request.method != findMethod("EVM")))
    refuse(kStatusUsage, " --completion harker: the eigenvector method on one matrix, -m EVM\n");
  if (request.randomIndex.given && (request.input != InputKind::Plain || panelRun(request) ||
                                    request.method != findMethod("EVM")))
    refuse(kStatusUsage,
           " --ri: the random index of the eigenvector method's CR on one matrix, "
           "-m EVM\n");
  // The method is tested for null before its input kind is read, as an unknown name has not been
  // refused yet at this point. The --fragility check further down follows the same pattern.
  if (request.next > 0 && request.input == InputKind::Plain && !panelRun(request) &&
      request.method != nullptr && request.method->input == MethodInput::Directory)
    refuse(kStatusUsage,
           " --next: the pairs of a list, a matrix, a hierarchy or a panel (add --aggregate)\n");
  if (request.next > 0 &&
      (request.format == OutputFormat::Csv || request.format == OutputFormat::Html ||
       request.format == OutputFormat::Dot))
    refuse(kStatusUsage, " --next: written in the text report and the JSON document\n");
  if (request.fragility && request.input == InputKind::Plain && !panelRun(request) &&
      request.method != nullptr && request.method->input == MethodInput::Directory)
    refuse(kStatusUsage,
           " --fragility: a group method's members are searched as a panel: add --aggregate\n");
  if (request.fragility && panelRun(request) && request.format != OutputFormat::Text &&
      request.format != OutputFormat::Json)
    refuse(kStatusUsage,
           " --fragility: a panel's certificate is written in the text report and JSON\n");
  // The observer needs a stream to refer to, so it is built on standard output even when there is
  // no report. In that case the pointer below stays null and nothing is ever sent to it.
  TextGroupObserver textObserver(report != nullptr ? *report : std::cout, true);
  GroupObserver* observer = report != nullptr ? &textObserver : nullptr;
  // Hierarchies and lists are finished inside their case and return there; only a plain input goes
  // on to the code below the switch.
  switch (request.input) {
    case InputKind::Hierarchy: {
      const MethodDescriptor& method = requireMethod(request);
      // A model is one matrix per criterion; a group method reads a panel.
      if (method.input != MethodInput::Matrix)
        refuse(kStatusUsage,
               "--hierarchy works with -m EVM, GMM or PM, not with the group method " +
                   request.methodName + "\n");
      if (request.test && report == nullptr)
        refuse(kStatusUsage,
               "--hierarchy: the tests of a model's matrices are written in the text report "
               "only\n");
      if (request.members && report == nullptr)
        refuse(kStatusUsage,
               "--hierarchy: the member tables of a model's panels are written in the text "
               "report only\n");
      if (request.consensus)
        refuse(kStatusUsage,
               " --consensus: the consensus of one panel, a --survey file or a group method's "
               "directory\n");
      outcome.hierarchy = solveHierarchy(request.file, request.sep, request.logit, method, observer,
                                         hierarchyPanels(request), request.synthesis);
      // Set by hand because solveHierarchy receives the synthesis itself but not whether the user
      // asked for it.
      outcome.hierarchy->synthesisGiven = request.synthesisGiven;
      // A matrix the method cannot advise on is refused naming its file, as
      // every refusal inside a model is.
      if (request.advise > 0)
        for (HierarchyMatrix& m : outcome.hierarchy->matrices) try {
            if (!m.source) continue;  // a data table has no judgements
            m.advice = std::make_shared<const MatrixAdvice>(
                method.advise(*m.source, m.result, request.advise));
          } catch (const Refusal& r) {
            // The new refusal keeps the status and the output stream of the old one and only puts
            // the member line in front of its text. Throwing from inside the loop ends the run at
            // the first matrix that cannot be advised on.
            std::ostringstream member;
            member << "  member: " << std::filesystem::path(m.file) << "\n" << r.what();
            throw Refusal(r.status(), member.str(), r.toStandardError());
          }
      if (request.sensitivity)
        outcome.hierarchySensitivity = analyseHierarchySensitivity(*outcome.hierarchy);
      // Adds to the analysis stored just above, so sensitivityAll must come with sensitivity;
      // without it the optional dereferenced here would be empty.
      if (request.sensitivityAll)
        addRankCrossovers(*outcome.hierarchy, *outcome.hierarchySensitivity);
      // certifyIfAsked is not used for hierarchies, so its CSV rule is repeated here. Only
      // --sensitivity has to be excluded, because --bootstrap was already refused for a hierarchy.
      if (request.fragility) {
        if (request.format == OutputFormat::Csv && request.sensitivity)
          refuse(kStatusUsage,
                 " --fragility: its CSV replaces the weights, as --sensitivity's does; ask for "
                 "one of them\n");
        outcome.fragility =
            certifyHierarchy(*outcome.hierarchy, request.fragilityFirst, request.fragilitySecond);
      }
      if (request.next > 0) outcome.next = nextOfHierarchy(*outcome.hierarchy, request.next);
      return outcome;
    }
    case InputKind::Pairs:
      // Past this check the result of the list is a PmResult, which the std::get calls below and
      // in the writers rely on; std::get throws if the variant holds something else.
      if (request.method != &potentialMethodDescriptor())
        refuse(kStatusUsage, " --pairs: a list of comparisons is read by -m PM only\n");
      if (request.panel())
        refuse(kStatusUsage, " --pairs: a list of comparisons is one source, not a panel\n");
      if (request.sensitivity)
        refuse(kStatusUsage,
               " --sensitivity: the thresholds of a matrix or of a hierarchy, not of a list\n");
      if (request.advise > 0)
        refuse(kStatusUsage, " --advise: the judgements of a matrix, not of a list\n");
      // A list's ratios become logarithms as they are read; -l, which takes
      // the logarithms of a matrix, has nothing to do on a list.
      if (request.logit)
        refuse(kStatusUsage, " --pairs: -l takes logarithms of a matrix, not of a list\n");
      outcome.result =
          request.reduced
              ? solveReducedPairs(request.file, request.sep, progress,
                                  request.margins ? ListCells::Margins : ListCells::Ratios)
              : solvePairs(request.file, request.sep, progress,
                           request.margins ? ListCells::Margins : ListCells::Ratios,
                           request.orderEffect);
      if (request.orderEffect)
        outcome.listOrder = fitOrderEffect(*std::get<PmResult>(*outcome.result).flow);
      // Resampling, certificate and next questions all read outcome.result, so they have to stay
      // below the solving step.
      resampleIfAsked(request, outcome, progress);
      certifyIfAsked(request, outcome);
      if (request.next > 0)
        outcome.next = nextOfPm(std::get<PmResult>(*outcome.result), request.next);
      return outcome;
    case InputKind::Plain:
    case InputKind::Outcomes:  // run above
      break;
  }
  // Tested before the directory branch below: a group method combined with a panel option
  // satisfies both conditions and has to be handled as a panel.
  if (panelRun(request)) {
    // A panel run reports the aggregate and its members; the options that
    // read one matrix's judgements have none here.
    if (request.sensitivity)
      refuse(kStatusUsage,
             " --sensitivity: not with a panel run (--survey, --aggregate, "
             "--member-weights, --members, --drop-inconsistent)\n");
    if (request.bootstrap > 0 && request.format == OutputFormat::Html)
      refuse(kStatusUsage,
             " --bootstrap: a panel's intervals are written in the text report, JSON and CSV, "
             "not in HTML\n");
    runPanel(request, outcome, progress);
    return outcome;
  }
  if (request.method != nullptr && request.method->input == MethodInput::Directory) {
    if (request.sensitivity)
      refuse(kStatusUsage,
             "--sensitivity works with -m EVM, GMM or PM, not with the group method " +
                 request.methodName + "\n");
    if (request.advise == 0) {
      outcome.result = request.method->onDirectory(request.file, request.sep, observer, progress);
      return outcome;
    }
    // Wraps the report's observer, so the group method reports to one object that both prints and
    // advises. The members are advised under the method named by memberMethod, because the group
    // method itself works on a directory and not on one matrix.
    AdvisingObserver advising(observer, *findMethod(request.method->memberMethod), request.advise,
                              report, outcome.memberAdvice);
    outcome.result = request.method->onDirectory(request.file, request.sep, &advising, progress);
    // No memberRead follows the last member, so its advice may still be pending when the group
    // method returns. Without this call it could be collected but missing from the text report.
    advising.flush();
    return outcome;
  }
  if (request.bwm) {
    readBestWorst(request, outcome, report);
  } else {
    // The steps depend on each other: the file is fetched, its load warnings are printed, and
    // setMatrix then prepares the data, taking logarithms if -l was given. The table and the tests
    // below are printed from the prepared matrix.
    outcome.matrix = std::make_unique<Rmatrix>(request.file, request.sep);
    outcome.matrix->fetchData();
    if (report != nullptr) outcome.matrix->printLoadWarnings(*report);
    outcome.matrix->setMatrix(request.logit);
  }
  Rmatrix& matrix = *outcome.matrix;
  if (report != nullptr) {
    matrix.showSource(*report, 10);
    if (request.test) matrix.testRMatrix(*report);
  }
  // The matrix itself carries the choice of completion to the method, so this must be set before
  // onMatrix runs.
  matrix.harkerCompletion = request.harker;
  // A method name without a descriptor is refused after the table.
  const MethodDescriptor& method = requireMethod(request);
  if (request.next > 0 && !anyJudgement(matrix)) {
    // Nothing answered yet: the order to ask in, and no weights.
    outcome.next = questionnaireOrder(rowNames(matrix), request.next);
    return outcome;
  }
  outcome.result = method.onMatrix(matrix, progress);
  // Done for every eigenvector result, with or without --ri, and in place, so that advice,
  // sensitivity and the writers see the adjusted result. For other methods there is nothing to
  // apply, and --ri with them was refused above.
  if (auto* evm = std::get_if<EvmResult>(&*outcome.result))
    applyRandomIndex(*evm, request.randomIndex);
  resampleIfAsked(request, outcome, progress);
  if (request.advise > 0) outcome.advice = method.advise(matrix, *outcome.result, request.advise);
  if (request.sensitivity)
    outcome.sensitivity = method.sensitivity(matrix, *outcome.result, progress);
  // Extends the analysis the line above stored, so it cannot be moved before it and needs
  // sensitivity to be set along with sensitivityAll.
  if (request.sensitivityAll) addRankThresholds(matrix, *outcome.result, *outcome.sensitivity);
  certifyIfAsked(request, outcome);
  if (request.next > 0)
    outcome.next = nextOfMatrix(matrix, weightsOf(*outcome.result), request.next);
  return outcome;
}

// The run's context for the views, with the decision support it holds.
RunContext contextOf(const Request& request, const Outcome& outcome) {
  // All pointers set here lead into the Outcome, so the context must not be kept longer than it. A
  // null pointer tells a view that this kind of support was not computed.
  RunContext run = contextOf(request, outcome.matrix.get());
  run.advice = outcome.advice ? &*outcome.advice : nullptr;
  run.sensitivity = outcome.sensitivity ? &*outcome.sensitivity : nullptr;
  // Attached only when advice was asked for, so that views can tell an empty list from no request.
  // The test further down does the same for group results; a panel run leaves outcome.result
  // empty, so the two never both apply.
  if (request.advise > 0 && outcome.panel) run.memberAdvice = &outcome.memberAdvice;
  if (outcome.consensus) run.consensus = &*outcome.consensus;
  run.fragility = outcome.fragility ? &*outcome.fragility : nullptr;
  run.next = outcome.next ? &*outcome.next : nullptr;
  if (request.advise > 0 && outcome.result &&
      (std::holds_alternative<GroupGmmResult>(*outcome.result) ||
       std::holds_alternative<GroupPmResult>(*outcome.result)))
    run.memberAdvice = &outcome.memberAdvice;
  return run;
}

// Writes the part of the report that follows the run; runRequest has already put the table, the
// tests and the group members on the same stream. The kinds of run are tested in turn and each
// returns, so the code after the last return can count on outcome.result.
void writeText(std::ostream& out, const Request& request, const Outcome& outcome) {
  if (outcome.outcomes) {
    writeOutcomes(out, request, *outcome.outcomes);
    return;
  }
  if (outcome.panel) {
    // Passing nullptr picks the overload that takes a matrix, so this context carries none of the
    // decision support. The sections below print it from the Outcome instead.
    printPanel(out, *outcome.panel, contextOf(request, nullptr), request.members);
    if (outcome.consensus) printConsensus(out, *outcome.panel, *outcome.consensus);
    if (outcome.panelBootstrap) printPanelBootstrap(out, *outcome.panel, *outcome.panelBootstrap);
    printMemberAdvice(out, outcome.memberAdvice);
    if (outcome.fragility) printFragility(out, *outcome.fragility);
    if (outcome.next) printNextQuestions(out, *outcome.next);
    return;
  }
  if (outcome.hierarchy) {
    printHierarchy(out, *outcome.hierarchy, request.test, request.members);
    if (outcome.hierarchySensitivity)
      printHierarchySensitivity(out, *outcome.hierarchy, *outcome.hierarchySensitivity);
    if (outcome.hierarchySensitivity && outcome.hierarchySensitivity->allRanks)
      printRankCrossovers(out, *outcome.hierarchy, *outcome.hierarchySensitivity);
    if (outcome.fragility) printFragility(out, *outcome.fragility);
    if (outcome.next) printNextQuestions(out, *outcome.next);
    return;
  }
  if (!outcome.result) {  // a questionnaire's order alone
    printNextQuestions(out, *outcome.next);
    return;
  }
  const MethodDescriptor& method =
      request.input == InputKind::Pairs ? potentialMethodDescriptor() : *request.method;
  // For a group method the members' advice is not printed here, since AdvisingObserver wrote each
  // piece as the members were read.
  method.text(out, *outcome.result, contextOf(request, outcome));
  if (outcome.advice) printAdvice(out, *outcome.advice);
  if (outcome.sensitivity) printJudgementSensitivity(out, *outcome.sensitivity);
  if (outcome.sensitivity && outcome.sensitivity->allRanks)
    printRankThresholds(out, *outcome.sensitivity);
  if (outcome.fragility) printFragility(out, *outcome.fragility);
  if (outcome.next) printNextQuestions(out, *outcome.next);
  // resampleIfAsked fills bootstrap only from a PmResult, which is why std::get cannot fail here.
  // The list's order effect rests in the same way on --pairs accepting -m PM alone.
  if (outcome.bootstrap)
    printBootstrap(out, std::get<PmResult>(*outcome.result), *outcome.bootstrap);
  if (outcome.listOrder)
    printListOrderEffect(out, std::get<PmResult>(*outcome.result), *outcome.listOrder);
}

// The HTML report or the Graphviz graph of the run.
void writePicture(std::ostream& out, const Request& request, const Outcome& outcome,
                  const RunContext& run) {
  const bool html = request.format == OutputFormat::Html;
  if (outcome.panel) {
    // The panel has already been solved when this refusal comes, but nothing has been written yet,
    // so standard output remains empty.
    if (!html)
      refuse(kStatusUsage,
             " --format dot: the graph of one matrix, list or hierarchy, not of a panel\n");
    writePanelHtml(out, *outcome.panel, run);
  } else if (outcome.hierarchy) {
    const HierarchySensitivity* sensitivity =
        outcome.hierarchySensitivity ? &*outcome.hierarchySensitivity : nullptr;
    if (html)
      writeHierarchyHtml(out, *outcome.hierarchy, run, sensitivity);
    else
      writeHierarchyDot(out, *outcome.hierarchy);
  } else if (html) {
    writeResultHtml(out, *outcome.result, run);
  } else {
    writeResultDot(out, *outcome.result, run);
  }
}

void writeMachineReadable(std::ostream& out, const Request& request, const Outcome& outcome) {
  if (outcome.outcomes) {
    writeOutcomes(out, request, *outcome.outcomes);
    return;
  }
  RunContext run = contextOf(request, outcome);
  // Added here and not in contextOf because the text report prints the intervals as a section of
  // its own.
  if (outcome.bootstrap) run.bootstrap = &*outcome.bootstrap;
  if (request.format == OutputFormat::Html && outcome.bestWorst) {
    // The best-worst section opens the main part of the method's page.
    std::ostringstream page;
    // The page is first built in memory because the best-worst section has to go into its middle,
    // while writePicture only writes from start to end.
    writePicture(page, request, outcome, run);
    const std::string text = page.str();
    const std::size_t main = text.find("<main>\n");
    // Without the marker there is no place for the section, and the page is written as it stands.
    if (main == std::string::npos) {
      out << text;
      return;
    }
    // The marker is 7 characters long, its newline included. Found at position 100, it makes this
    // line write the first 107 characters; the section follows, then the rest from position 107.
    // The number has to change with the marker's text.
    out << text.substr(0, main + 7);
    writeBestWorstHtml(out, *outcome.bestWorstInput, *outcome.bestWorst);
    out << text.substr(main + 7);
    return;
  }
  if (request.format == OutputFormat::Html || request.format == OutputFormat::Dot) {
    writePicture(out, request, outcome, run);
    return;
  }
  if (outcome.panel) {
    const PanelBootstrap* bootstrap = outcome.panelBootstrap ? &*outcome.panelBootstrap : nullptr;
    if (request.format == OutputFormat::Json) {
      writePanelJson(out, *outcome.panel, run, bootstrap);
      return;
    }
    // The CSV of a panel can hold up to three tables in a row: the weights, the consensus and the
    // intervals. An extra line end is written ahead of the second and the third.
    writePanelCsv(out, *outcome.panel);
    if (outcome.consensus) {
      out << "\r\n";
      writeConsensusCsv(out, *outcome.panel, *outcome.consensus);
    }
    if (bootstrap != nullptr) {
      out << "\r\n";
      writePanelBootstrapCsv(out, *outcome.panel, *bootstrap);
    }
    return;
  }
  const HierarchySensitivity* sensitivity =
      outcome.hierarchySensitivity ? &*outcome.hierarchySensitivity : nullptr;
  // With CSV a single table is chosen: crossovers before the certificate, and the weights only if
  // neither exists. No request loses a table this way, as runRequest refuses --fragility together
  // with --sensitivity for a hierarchy's CSV.
  if (outcome.hierarchy) {
    if (request.format == OutputFormat::Json)
      writeHierarchyJson(out, *outcome.hierarchy, run, sensitivity);
    else if (sensitivity != nullptr)
      writeCrossoversCsv(out, *outcome.hierarchy, *sensitivity);
    else if (outcome.fragility)
      writeFragilityCsv(out, *outcome.fragility);
    else
      writeHierarchyCsv(out, *outcome.hierarchy);
    return;
  }
  // Only JSON gets here: the one run without a result is a --next run on a matrix without
  // judgements, and --next is refused for CSV, HTML and DOT.
  if (!outcome.result) {  // a questionnaire's order alone
    out << "{\"file\":";
    json::putString(out, request.file);
    out << ",\"next\":";
    writeNextQuestionsJson(out, *outcome.next);
    out << "}";
    return;
  }
  const MethodDescriptor& method =
      request.input == InputKind::Pairs ? potentialMethodDescriptor() : *request.method;
  if (request.format == OutputFormat::Json && outcome.bestWorst) {
    // The best-worst block first, then the members of the method's document.
    std::ostringstream document;
    method.json(document, *outcome.result, run);
    out << "{\"best_worst\":";
    writeBestWorstJson(out, *outcome.bestWorstInput, *outcome.bestWorst);
    const std::string text = document.str();
    // Joins two objects into one by dropping the opening brace of the method's document. From
    // {"a":1} it keeps "a":1} and puts a comma before it; from an empty {} only the closing brace
    // is left, and the comma is omitted because the size is not above 2.
    out << (text.size() > 2 ? "," : "") << text.substr(1);
  } else if (request.format == OutputFormat::Json && outcome.listOrder) {
    // The list's document with one more member.
    std::ostringstream document;
    method.json(document, *outcome.result, run);
    std::string text = document.str();
    // The new member goes in before the last closing brace, and whatever follows that brace is put
    // back at the end. A document {"a":1} plus a newline has its brace at position 6: the first 6
    // characters are written, then the order effect, a new brace and the newline.
    const std::size_t close = text.rfind('}');
    const std::string tail = close == std::string::npos ? "" : text.substr(close + 1);
    out << text.substr(0, close) << ",\"order_effect\":";
    writeListOrderEffectJson(out, std::get<PmResult>(*outcome.result), *outcome.listOrder);
    out << '}' << tail;
  } else if (request.format == OutputFormat::Json) {
    method.json(out, *outcome.result, run);
  } else if (outcome.bootstrap) {
    writePmCsv(out, std::get<PmResult>(*outcome.result), &*outcome.bootstrap);
  } else if (outcome.sensitivity) {
    writeThresholdsCsv(out, *outcome.sensitivity);
  } else if (outcome.fragility) {
    writeFragilityCsv(out, *outcome.fragility);
  } else {
    method.csv(out, *outcome.result);
  }
  // Unlike the tables above, which replace the weights, the best-worst block and the order effect
  // are appended after whichever table was written.
  if (request.format == OutputFormat::Csv && outcome.bestWorst) {
    out << "\r\n";
    writeBestWorstCsv(out, *outcome.bestWorstInput, *outcome.bestWorst);
  }
  if (request.format == OutputFormat::Csv && outcome.listOrder) {
    out << "\r\n";
    writeListOrderEffectCsv(out, std::get<PmResult>(*outcome.result), *outcome.listOrder);
  }
}

// A stream buffer over an anonymous temporary file: a document is written
// there whole and copied to standard output only once it is complete, so a
// run that fails while writing it leaves standard output empty, and findings
// by the million cost disk, not memory.
class SpoolBuffer : public std::streambuf {
 public:
  // tmpfile gives null if no temporary file can be created, which open() reports; nothing may be
  // written or copied in that case. The whole array is the put area, so overflow is called once
  // 65536 characters are waiting.
  SpoolBuffer() : file_(std::tmpfile()) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~SpoolBuffer() override {
    // Closing a file made by tmpfile also removes it, so no cleanup is needed when a refusal
    // unwinds through writeDocument.
    if (file_ != nullptr) std::fclose(file_);
  }
  SpoolBuffer(const SpoolBuffer&) = delete;
  SpoolBuffer& operator=(const SpoolBuffer&) = delete;

  bool open() const { return file_ != nullptr; }

  // Copies everything written to out.
  void copyTo(std::ostream& out) {
    // The characters still in the buffer must reach the file before it is read back. The rewind is
    // needed as well: C requires a repositioning between writing to a stream and reading from it,
    // and the copy has to start at the first byte.
    sync();
    std::rewind(file_);
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
      out.write(chunk, static_cast<std::streamsize>(got));
  }

 protected:
  // Called when the buffer is full. sync empties it and resets the put pointer, so there is room
  // for c afterwards. An end-of-file argument means there is no character to store, and not_eof
  // turns it into a value that still signals success.
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  // A short write, as on a full disk, returns -1. The stream above then goes into a failed state,
  // which writeDocument tests before it copies anything. The put area is reset only after a
  // successful write.
  int sync() override {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size > 0 && std::fwrite(pbase(), 1, size, file_) != size) return -1;
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  std::FILE* file_;
  char buffer_[1 << 16];
};

// The names a run's document uses as keys (JSON) or shows (HTML, DOT), each
// distinct once the bytes that are not UTF-8 are replaced; a matrix's rows
// are named by their lines.
void requireDistinctNames(const Outcome& outcome, const std::string& writer) {
  // The first part that is set supplies the names. The matrix is asked before the result because
  // it knows the line of each row, which the refusal can then use; a list has no matrix and gets
  // its names from the result.
  if (outcome.outcomes) {
    refuseMergedJsonNames(outcome.outcomes->fit.names, {}, writer);
  } else if (outcome.panel) {
    refuseMergedJsonNames(outcome.panel->alternatives, {}, writer);
  } else if (outcome.matrix) {
    refuseMergedJsonNames(rowNames(*outcome.matrix), outcome.matrix->subjectLines, writer);
  } else if (outcome.hierarchy) {
    refuseMergedJsonNames(outcome.hierarchy->alternatives, {}, writer);
  } else if (outcome.result) {
    std::visit(
        [&](const auto& r) {
          using R = std::decay_t<decltype(r)>;
          // GroupPmResult keeps its names inside group, the other results directly. With if
          // constexpr each type compiles only its own branch; an ordinary if would need both
          // members in every type.
          if constexpr (std::is_same_v<R, GroupPmResult>)
            refuseMergedJsonNames(r.group.alternatives, {}, writer);
          else
            refuseMergedJsonNames(r.alternatives, {}, writer);
        },
        *outcome.result);
  }
}

// Writes a run's document on standard output: spooled first where a
// temporary file can be had, straight otherwise.
void writeDocument(const Request& request, const Outcome& outcome) {
  // Allocated on the heap because the object contains its 64 KiB buffer. It is declared before the
  // stream that writes through it, so it is destroyed after that stream.
  auto spool = std::make_unique<SpoolBuffer>();
  if (!spool->open()) {
    // A separate stream over the buffer of std::cout keeps formatting changed by the writers away
    // from std::cout itself. On this path a failure midway can leave part of a document on
    // standard output.
    std::ostream out(std::cout.rdbuf());
    writeMachineReadable(out, request, outcome);
    out.flush();
    return;
  }
  std::ostream out(spool.get());
  writeMachineReadable(out, request, outcome);
  out.flush();
  // The flush must come first, since a write error may only show when the last buffer goes to the
  // file. Only a complete document gets past this test to be copied.
  if (!out) refuse(kStatusRefused, "\n  Error! The document could not be written\n\n");
  spool->copyTo(std::cout);
  std::cout.flush();
}

void runPanel(const Request& request, Outcome& outcome, const Progress& progress) {
  const MethodDescriptor& method = requireMethod(request);
  // A group method names the method each member is weighed by.
  const bool group = method.input == MethodInput::Directory;
  // The member method is the group method's name without its first letter: gGMM gives GMM, gPM
  // gives PM. A new group method has to follow this naming, because the pointer found is
  // dereferenced directly.
  const MethodDescriptor& memberMethod =
      group ? *findMethod(std::string(request.methodName).substr(1)) : method;
  // An option such as --members makes panelRun true even for a method that reads one matrix.
  // Without a survey or --aggregate nothing then says that the input is a panel, so the run stops
  // here.
  if (!group && !request.aggregateGiven && !request.survey)
    refuse(kStatusUsage,
           " --members, --member-weights and --drop-inconsistent ask for a panel: "
           "a --survey file, a group method or --aggregate\n");
  if (request.logit) refuse(kStatusUsage, " -l takes logarithms of a matrix, not of a panel\n");
  requireLimitsOfMethod(request.limits, memberMethod.name);
  // A given --aggregate wins, then the nature of the method. So -m gGMM alone joins by Group, -m
  // EVM with --survey by Judgements, and --aggregate overrides either.
  const Aggregation aggregation = request.aggregateGiven ? request.aggregate
                                  : group                ? Aggregation::Group
                                                         : Aggregation::Judgements;
  if (aggregation == Aggregation::Group && method.name == std::string("gPM") &&
      !request.memberWeights.empty())
    refuse(kStatusUsage,
           " --member-weights: gPM joins the members' flows, every judgement "
           "alike; weigh members with --aggregate judgements or priorities\n");
  Panel panel = request.survey
                    ? readSurvey(request.file, request.sep, request.surveySign, request.surveyScale)
                    : readPanelDirectory(request.file, request.sep, progress);
  // Changes the panel in place, so it has to come before solvePanel; consensus, advice, resampling
  // and the certificate then see the same weighted members.
  if (!request.memberWeights.empty()) readMemberWeights(panel, request.memberWeights, request.sep);
  outcome.panel =
      solvePanel(panel, memberMethod, group ? request.methodName : std::string(), aggregation,
                 request.dropInconsistent, progress, request.limits, request.threads);
  // This and the steps below compare the members in panel with the aggregate just stored in
  // outcome.panel, so both must exist and panel must stay unchanged from here on.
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

}  // namespace

// Parses, runs and writes. The text path lets a Refusal travel to main as it was thrown, possibly
// after part of the report has been printed; the document path turns every standard exception into
// a Refusal for standard error. Returning normally means status 0, other statuses leave as
// exceptions.
int runPairwise(int argc, char** argv) {
  const Request request = parse(argc, argv);
  // Must outlive progress, whose reports it shows, and therefore stays in this scope for the whole
  // run.
  ProgressLine line;
  const Progress progress = line.progress();

  if (request.format == OutputFormat::Text) {
    const Outcome outcome = runRequest(request, &std::cout, progress);
    writeText(std::cout, request, outcome);
    std::cout << "  call: ";
    for (int i = 0; i < argc; ++i) std::cout << argv[i] << " ";
    std::cout << "\n" << std::endl;
    return 0;
  }

  // The document alone on standard output: a refusal goes to standard error.
  try {
    const Outcome outcome = runRequest(request, nullptr, progress);
    // The progress line is erased before the document is written or a refusal about names is
    // printed, so neither shares a terminal line with it.
    line.clear();
    // CSV skips the check, which concerns documents that use the names as JSON keys or show them
    // in a page or graph. It runs before writeDocument so that a clash of names is refused with
    // nothing written.
    if (request.format != OutputFormat::Csv)
      requireDistinctNames(outcome, request.format == OutputFormat::Json   ? "JSON"
                                    : request.format == OutputFormat::Html ? "HTML"
                                                                           : "DOT");
    writeDocument(request, outcome);
  } catch (const Refusal& r) {
    // Throws the same status and text again, with the last argument directing it to standard
    // error. This handler stands before the one for std::exception so that a refusal keeps its own
    // status.
    throw Refusal(r.status(), r.what(), true);
  } catch (const std::exception& e) {
    // Other failures, such as running out of memory, have no status of their own and leave with
    // kStatusRefused.
    throw Refusal(kStatusRefused, "\n  Error! " + std::string(e.what()) + "\n ... exiting!\n\n",
                  true);
  }
  return 0;
}

}  // namespace pairwise
