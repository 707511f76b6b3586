// Command line: the option table and its parser, the progress line on
// standard error, and the driver's single pass. Not part of the installed
// library: an embedder calls the methods (pairwise/pairwise.h) directly.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "bestworst/best_worst.h"
#include "methods/methods.h"
#include "methods/random_index.h"
#include "outcomes/outcomes.h"
#include "output/output.h"
#include "panel/panel.h"
#include "solver/solver.h"

namespace pairwise {

enum class OutputFormat { Text, Json, Csv, Html, Dot };

// The kind of input a run reads.
enum class InputKind { Plain, Hierarchy, Pairs, Outcomes };

// One run as the command line asks for it, every option read once.
struct Request {
  std::string methodName;                    // as given after -m; empty when -m is missing
  bool methodGiven = false;                  // -m given, even with an empty name
  const MethodDescriptor* method = nullptr;  // nullptr: a name without a descriptor
  InputKind input = InputKind::Plain;
  std::string file;
  char sep = ';';
  bool logit = false;
  bool margins = false;  // --margins: a list's third cells are score margins
  bool reduced = false;  // --reduced: a list of one line per pair, its sums
  bool test = false;     // -t
  OutputFormat format = OutputFormat::Text;
  std::uint64_t copLimit = kListEvery;  // --cop-limit
  int bootstrap = 0;                    // --bootstrap: resamples, 0 for none
  std::uint64_t seed = 1;               // --seed
  unsigned threads = 0;                 // --threads: 0 for one per core
  bool harker = false;                  // --completion harker
  RandomIndexChoice randomIndex;        // --ri
  // Panels: --survey, --survey-sign, --survey-scale, --aggregate,
  // --member-weights, --members, --drop-inconsistent.
  bool survey = false;
  SurveySign surveySign = SurveySign::Left;
  SurveyScale surveyScale = SurveyScale::Signed;
  bool aggregateGiven = false;
  Aggregation aggregate = Aggregation::Group;
  std::string memberWeights;
  bool members = false;
  bool dropInconsistent = false;
  bool consensus = false;    // --consensus: S* and the GCI
  ConsistencyLimits limits;  // --max-cr, --max-s2, --max-angle
  // Whether an option asks for a panel run rather than a group method's
  // report of today.
  bool panel() const {
    return survey || aggregateGiven || !memberWeights.empty() || members || dropInconsistent ||
           consensus;
  }
  bool sensitivity = false;     // --sensitivity
  bool sensitivityAll = false;  // --sensitivity all: every pair of adjacent ranks too
  int advise = 0;               // --advise K: K judgements; 0 without the option
  // --synthesis: how a hierarchy combines its criteria's priorities.
  Synthesis synthesis = Synthesis::Distributive;
  bool synthesisGiven = false;
  // Outcomes: --order-effect, --elo-anchor NAME=VALUE (eloAnchor empty
  // without it).
  bool orderEffect = false;
  std::string eloAnchor;
  // --fragility [A,B]: the evidence carrying the first place, or the order
  // of A and B when they are named.
  bool fragility = false;
  std::string fragilityFirst, fragilitySecond;
  int next = 0;      // --next K: the K pairs to ask next; 0 without the option
  bool bwm = false;  // --bwm: the file holds best-worst judgements
};

// Declares the options, reads them into a Request and answers what needs no
// input by throwing a Refusal: help and version with status 0, no
// arguments, a missing -f and parse errors with status 2 (on standard error
// when the arguments ask for --format json or csv).
Request parse(int argc, char** argv);

// A self-overwriting progress line ("what: done of total", or "what: done"
// where no total is known). It shows only while the sink counts as a
// terminal (by default: standard error is one and standard output is not,
// as a report on the terminal shows its own progress), once the run has
// lasted more than a second, at most ten times a second. Erased at every
// finished phase and when the object goes.
class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  ProgressLine();  // standard error, as a terminal when it is one
  ProgressLine(std::ostream& sink, bool terminal, Clock::time_point start);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The Progress whose reports this line shows.
  Progress progress();
  void report(const char* what, std::uint64_t done, std::uint64_t total);
  void clear();

 private:
  std::ostream& sink_;
  bool terminal_;
  Clock::time_point start_;
  Clock::time_point last_{};
  bool shown_ = false;
};

// A run of --outcomes: the fit and, with --bootstrap, its intervals
// (cli/outcome_run.cpp). runOutcomes refuses the options that do not apply
// to outcomes (status 2); writeOutcomes writes the report or document the
// format asks for.
struct OutcomeRun {
  BtFit fit;
  std::optional<BtBootstrap> bootstrap;
};
OutcomeRun runOutcomes(const Request& request, const Progress& progress);
void writeOutcomes(std::ostream& out, const Request& request, const OutcomeRun& run);

// The order effect of a list (--pairs --order-effect) in the three views
// (cli/list_order_view.cpp): the text block after the report, the value of
// the JSON member "order_effect", and the CSV table after the weights.
void printListOrderEffect(std::ostream& out, const PmResult& result, const OrderEffectFit& fit);
void writeListOrderEffectJson(std::ostream& out, const PmResult& result, const OrderEffectFit& fit);
void writeListOrderEffectCsv(std::ostream& out, const PmResult& result, const OrderEffectFit& fit);

// The whole program behind main(): returns 0 after a report; every other end
// of the run is a Refusal thrown to main.
int runPairwise(int argc, char** argv);

}  // namespace pairwise
