// Running a job: the checks of the options against the input, the input
// built, the method run, and the decision support asked for.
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

[[noreturn]] void refuseMethod() { refuse(kStatusUsage, " Method: -m [EVM|GMM|PM]\n"); }

// How a model's panels are aggregated: by judgements unless --aggregate
// says priorities; --member-weights weighs the members of every panel.
PanelChoice hierarchyPanels(const Job& request) {
  if (request.survey)
    refuse(kStatusUsage,
           "--hierarchy: a criterion's panel is X/ or X.survey.csv beside the goal; "
           "--survey is for a single panel\n");
  PanelChoice choice;
  choice.memberWeights = request.memberWeights;
  if (request.aggregateGiven) choice.aggregation = request.aggregate;
  choice.dropInconsistent = request.dropInconsistent;
  requireLimitsOfMethod(request.limits, request.method->name);
  choice.limits = request.limits;
  choice.sign = request.surveySign;
  choice.scale = request.surveyScale;
  choice.threads = request.threads;
  return choice;
}

// What a run built: a method's result with the matrix it read, if any, or a
// hierarchy's result; and the decision support asked for.

// With --bootstrap, the resampled intervals of a potential-method result.
void resampleIfAsked(const Job& request, Outcome& outcome, const Progress& progress) {
  if (request.bootstrap == 0) return;
  const PmResult* pm = outcome.result ? std::get_if<PmResult>(&*outcome.result) : nullptr;
  if (pm == nullptr)
    refuse(kStatusUsage,
           " --bootstrap: resamples the comparisons of -m PM, on a matrix or with --pairs\n");
  outcome.bootstrap =
      bootstrapList(*pm, request.bootstrap, request.seed, progress, request.threads);
}

// Whether the matrix gives any judgement off its diagonal.
bool anyJudgement(const Rmatrix& matrix) {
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
  return {};
}

// With --fragility, the certificate of a list's or a matrix's result.
void certifyIfAsked(const Job& request, Outcome& outcome) {
  if (!request.fragility) return;
  if (request.format == OutputFormat::Csv && (request.sensitivity || request.bootstrap > 0))
    refuse(kStatusUsage,
           " --fragility: its CSV replaces the weights, as --sensitivity's and --bootstrap's do; "
           "ask for one of them\n");
  const std::string& a = request.fragilityFirst;
  const std::string& b = request.fragilitySecond;
  if (const PmResult* pm = std::get_if<PmResult>(&*outcome.result))
    outcome.fragility = certifyPm(*pm, request.input == InputKind::Pairs, request.margins, a, b);
  else if (const GmmResult* gmm = std::get_if<GmmResult>(&*outcome.result))
    outcome.fragility = certifyGmm(*outcome.matrix, *gmm, a, b);
  else if (const EvmResult* evm = std::get_if<EvmResult>(&*outcome.result))
    outcome.fragility = certifyEvm(*outcome.matrix, *evm, a, b);
}

// A best-worst file: its judgements weighed by the linear model, the block
// written to report, and the incomplete matrix they make for the method.
void requireBestWorstRun(const Job& request) {
  if (request.input != InputKind::Plain || panelRun(request) ||
      (request.method != nullptr && request.method->input != MethodInput::Matrix))
    refuse(kStatusUsage,
           " --bwm: a best-worst file is one decision maker's judgements, weighed by -m EVM, "
           "GMM or PM\n");
  if (request.logit)
    refuse(kStatusUsage, " --bwm: -l takes logarithms of a matrix, not of best-worst judgements\n");
}

void readBestWorst(const Job& request, Outcome& outcome, std::ostream* report) {
  outcome.bestWorstInput = bestWorstOfJob(request);
  outcome.bestWorst = solveBestWorst(*outcome.bestWorstInput);
  if (report != nullptr) printBestWorst(*report, *outcome.bestWorstInput, *outcome.bestWorst);
  outcome.matrix = bestWorstMatrix(*outcome.bestWorstInput);
}

}  // namespace

const MethodDescriptor& requireMethod(const Job& request) {
  if (request.method == nullptr) refuseMethod();
  return *request.method;
}

Job jobOf(const Request& request) {
  Job job;
  static_cast<Request&>(job) = request;
  if (job.methodGiven) job.method = findMethod(job.methodName);
  if (job.copLimit == kCopLimitOfInput)
    job.copLimit = job.input == InputKind::Pairs ? kPairsCopLimit : kListEvery;
  return job;
}

// Runs the request. With report set, the text report is written there as
// the run goes: each matrix's table and tests before its method runs, the
// group members as they are read.
Outcome runJob(const Job& request, std::ostream* report, const Progress& progress) {
  Outcome outcome;
  requireMemoryFits(request);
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
  if (request.harker && (request.input != InputKind::Plain || request.method != findMethod("EVM")))
    refuse(kStatusUsage, " --completion harker: the eigenvector method on one matrix, -m EVM\n");
  if (request.randomIndex.given && (request.input != InputKind::Plain || panelRun(request) ||
                                    request.method != findMethod("EVM")))
    refuse(kStatusUsage,
           " --ri: the random index of the eigenvector method's CR on one matrix, "
           "-m EVM\n");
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
  std::optional<TextGroupObserver> textObserver;
  if (report != nullptr) textObserver.emplace(*report, true);
  GroupObserver* observer = textObserver ? &*textObserver : nullptr;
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
      outcome.hierarchy =
          request.memory.hierarchy
              ? hierarchyOfMemory(request, method)
              : solveHierarchy(request.file, request.sep, request.logit, method, observer,
                               hierarchyPanels(request), request.synthesis);
      outcome.hierarchy->synthesisGiven = request.synthesisGiven;
      // A matrix the method cannot advise on is refused naming its file, as
      // every refusal inside a model is.
      if (request.advise > 0)
        for (HierarchyMatrix& m : outcome.hierarchy->matrices) try {
            if (!m.source) continue;  // a data table has no judgements
            m.advice = std::make_shared<const MatrixAdvice>(
                method.advise(*m.source, m.result, request.advise));
          } catch (const Refusal& r) {
            std::ostringstream member;
            member << "  member: " << std::filesystem::path(m.file) << "\n" << r.what();
            throw Refusal(r.kind(), r.status(), member.str(), r.toStandardError());
          }
      if (request.sensitivity)
        outcome.hierarchySensitivity = analyseHierarchySensitivity(*outcome.hierarchy);
      if (request.sensitivityAll)
        addRankCrossovers(*outcome.hierarchy, *outcome.hierarchySensitivity);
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
      outcome.result = solvePmOnFlow(
          request.reduced ? reducedFlowOfJob(request, progress) : listFlowOfJob(request, progress),
          {}, progress);
      if (request.orderEffect)
        outcome.listOrder = fitOrderEffect(*std::get<PmResult>(*outcome.result).flow);
      resampleIfAsked(request, outcome, progress);
      certifyIfAsked(request, outcome);
      if (request.next > 0)
        outcome.next = nextOfPm(std::get<PmResult>(*outcome.result), request.next);
      return outcome;
    case InputKind::Plain:
    case InputKind::Outcomes:  // run above
      break;
  }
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
    outcome.result = runGroup(request, outcome, observer, report, progress);
    return outcome;
  }
  if (request.bwm) {
    readBestWorst(request, outcome, report);
  } else {
    outcome.matrix = matrixOfJob(request, report);
  }
  Rmatrix& matrix = *outcome.matrix;
  if (report != nullptr) {
    matrix.showSource(*report, 10);
    if (request.test) matrix.testRMatrix(*report);
  }
  matrix.harkerCompletion = request.harker;
  // A method name without a descriptor is refused after the table.
  const MethodDescriptor& method = requireMethod(request);
  if (request.next > 0 && !anyJudgement(matrix)) {
    // Nothing answered yet: the order to ask in, and no weights.
    outcome.next = questionnaireOrder(rowNames(matrix), request.next);
    return outcome;
  }
  outcome.result = method.onMatrix(matrix, progress);
  if (auto* evm = std::get_if<EvmResult>(&*outcome.result))
    applyRandomIndex(*evm, request.randomIndex);
  resampleIfAsked(request, outcome, progress);
  if (request.advise > 0) outcome.advice = method.advise(matrix, *outcome.result, request.advise);
  if (request.sensitivity)
    outcome.sensitivity = method.sensitivity(matrix, *outcome.result, progress);
  if (request.sensitivityAll) addRankThresholds(matrix, *outcome.result, *outcome.sensitivity);
  certifyIfAsked(request, outcome);
  if (request.next > 0)
    outcome.next = nextOfMatrix(matrix, weightsOf(*outcome.result), request.next);
  return outcome;
}

}  // namespace pairwise
