// The driver: a request (pairwise/request.h) in, the run written to streams
// the caller gives, a status back. It holds the method table
// (driver/descriptors.cpp), builds the input a request names (a file, or
// an input in memory: driver/memory_inputs.cpp), runs the method and the
// decision support asked for (driver/run.cpp, driver/panel_run.cpp,
// driver/outcome_run.cpp) and dispatches the result to its view: text,
// JSON, CSV, HTML or DOT (driver/views.cpp, driver/document.cpp). The
// command line parses its options into a Request and calls run().
//
// What the driver offers is pairwise/run.h: run() and runOrThrow(). The
// rest of this header is shared by the driver's own files.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fragility/fragility.h"
#include "methods/best_worst.h"
#include "methods/consensus.h"
#include "methods/decision.h"
#include "methods/methods.h"
#include "methods/panel.h"
#include "methods/panel_advice.h"
#include "methods/panel_bootstrap.h"
#include "methods/random_index.h"
#include "outcomes/outcomes.h"
#include "output/output.h"
#include "pairwise/run.h"
#include "solver/solver.h"

namespace pairwise {

// How many arc-pairs failing COP a comparison list lists unless --cop-limit
// says otherwise (Request::copLimit kCopLimitOfInput): a sparse list of a
// million comparisons can fail on billions of pairs, which no reader wants
// printed. A matrix lists them all.
constexpr std::uint64_t kPairsCopLimit = 1000;

// A request with its method looked up in the table: nullptr for a name
// without a descriptor (the empty one too).
struct Job : Request {
  const MethodDescriptor* method = nullptr;
};
Job jobOf(const Request& request);
// The job's method; refuses (status 2) a name without a descriptor.
const MethodDescriptor& requireMethod(const Job& request);

// A run of --outcomes: the fit and, with --bootstrap, its intervals
// (driver/outcome_run.cpp). runOutcomes refuses the options that do not
// apply to outcomes (status 2); writeOutcomes writes the report or document
// the format asks for.
struct OutcomeRun {
  BtFit fit;
  std::optional<BtBootstrap> bootstrap;
};
OutcomeRun runOutcomes(const Job& request, const Progress& progress);
void writeOutcomes(std::ostream& out, const Job& request, const OutcomeRun& run);

// The order effect of a list (--pairs --order-effect) in the three views
// (driver/list_order_view.cpp): the text block after the report, the value
// of the JSON member "order_effect", and the CSV table after the weights.
void printListOrderEffect(std::ostream& out, const PmResult& result, const OrderEffectFit& fit);
void writeListOrderEffectJson(std::ostream& out, const PmResult& result, const OrderEffectFit& fit);
void writeListOrderEffectCsv(std::ostream& out, const PmResult& result, const OrderEffectFit& fit);

// What a run built: a method's result with the matrix it read, if any, or a
// hierarchy's, a panel's or the outcomes' result; and the decision support
// asked for.
struct Outcome {
  std::optional<MethodResult> result;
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
  std::vector<std::pair<std::string, MatrixAdvice>> memberAdvice;
  std::optional<OutcomeRun> outcomes;
  std::optional<BestWorstInput> bestWorstInput;
  std::optional<BestWorstResult> bestWorst;
  std::optional<OrderEffectFit> listOrder;  // --pairs --order-effect
};

// Runs the job (driver/run.cpp). With report set, the text report is
// written there as the run goes: each matrix's table and tests before its
// method runs, the group members as they are read.
Outcome runJob(const Job& request, std::ostream* report, const Progress& progress);

// A panel run (driver/panel_run.cpp): the survey or the directory of member
// matrices (or their like in memory), weighed member by member and
// aggregated, with --bootstrap resampled. panelRun says whether the job is
// one: a panel option, or --bootstrap with a group method (whose members are
// what a resample draws).
bool panelRun(const Job& request);
void runPanel(const Job& request, Outcome& outcome, const Progress& progress);
// A group method on its directory, or on members in memory, its members
// written to observer as they are read; with --advise every member advised.
MethodResult runGroup(const Job& request, Outcome& outcome, GroupObserver* observer,
                      std::ostream* report, const Progress& progress);

// The inputs of a job (driver/memory_inputs.cpp): read from Request::file,
// or built from the input in memory, with the refusals a file's reader
// gives (naming the comparison, respondent or cell instead of the line).
std::unique_ptr<Rmatrix> matrixOfJob(const Job& request, std::ostream* report);
std::unique_ptr<Rmatrix> rmatrixOf(const ComparisonMatrix& source, bool logit);
// The matrix filled into an Rmatrix as the loader fills it from a file.
void fillRmatrix(Rmatrix& matrix, const ComparisonMatrix& source);
// The members in memory as a group method reads them.
GroupMembers groupMembersOf(const Job& request);
std::unique_ptr<Flow> listFlowOfJob(const Job& request, const Progress& progress);
// The reduced list of the job: its file, or the one in memory
// (driver/memory_reduced.cpp).
std::unique_ptr<Flow> reducedFlowOfJob(const Job& request, const Progress& progress);
Panel surveyOfJob(const Job& request);
Panel panelOfJob(const Job& request, const Progress& progress);
void memberWeightsOfJob(const Job& request, Panel& panel);
OutcomeTable outcomesOfJob(const Job& request, const Progress& progress);
// The best-worst judgements of the job: its file, or those in memory
// (driver/memory_best_worst.cpp).
BestWorstInput bestWorstOfJob(const Job& request);
// The hierarchy in memory walked, checked and solved as solveHierarchy does
// a model's directory (driver/memory_hierarchy.cpp).
HierarchyResult hierarchyOfMemory(const Job& request, const MethodDescriptor& method);
bool inMemory(const Job& request);
// Refuses (status 2) an input in memory that the job's kind does not read.
void requireMemoryFits(const Job& request);

// The run's context for the views, with the decision support it holds
// (driver/views.cpp).
RunContext contextOf(const Job& request, const Outcome& outcome);
// The text report after what runJob wrote as it went.
void writeText(std::ostream& out, const Job& request, const Outcome& outcome);
// The JSON, CSV, HTML or DOT document of the run.
void writeMachineReadable(std::ostream& out, const Job& request, const Outcome& outcome);

// What a run found as plain values (driver/summary.cpp).
RunSummary summaryOf(const Job& request, const Outcome& outcome);

}  // namespace pairwise
