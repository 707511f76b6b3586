// One run of the tool as a value: every option of the command line, and the
// inputs it reads, from files or from memory. The driver runs it
// (pairwise/run.h) and writes the view the request asks for to a stream the
// caller gives.
//
//   pairwise::Request r;
//   r.methodName = "GMM";
//   r.memory.matrix = pairwise::ComparisonMatrix{"Cars", {"A", "B"}, {{1, 2}, {0.5, 1}}};
//   r.format = pairwise::OutputFormat::Json;
//   pairwise::runOrThrow(r, std::cout);
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pairwise/inputs.h"

namespace pairwise {

// --format.
enum class OutputFormat { Text, Json, Csv, Html, Dot };

// The kind of input a run reads: a matrix (also a group method's directory,
// a --survey file or a --bwm file), --hierarchy, --pairs or --outcomes.
enum class InputKind { Plain, Hierarchy, Pairs, Outcomes };

// --survey-sign: k > 1 prefers the left (or right) alternative of a column.
enum class SurveySign { Left, Right };
// --survey-scale: cells on the signed Saaty scale, or ratios.
enum class SurveyScale { Signed, Ratio };
// How a panel becomes one result: the group method's own way (gGMM: the
// unnormalised geometric mean of the members' GMM weights; gPM: the members'
// flows joined), the method on the element-wise weighted geometric mean of
// the judgements, or the weighted geometric mean of the members' weights.
enum class Aggregation { Group, Judgements, Priorities };
// --synthesis: how a hierarchy combines its criteria's priorities.
enum class Synthesis { Distributive, Ideal };

// --max-cr, --max-s2, --max-angle: the limits --drop-inconsistent applies;
// NaN: the method's own limit (Saaty's 0.1, Crawford's table, the 10 %
// critical angle).
struct ConsistencyLimits {
  double maxCr = std::numeric_limits<double>::quiet_NaN();
  double maxS2 = std::numeric_limits<double>::quiet_NaN();
  double maxAngle = std::numeric_limits<double>::quiet_NaN();  // degrees
  bool any() const { return maxCr == maxCr || maxS2 == maxS2 || maxAngle == maxAngle; }
};

// Where a random index comes from. An incomplete matrix's default is
// Agoston and Csato's RI(n, m).
enum class RandomIndexSource { Saaty, AlonsoLamata, File, Simulated };

// What --ri asks for.
struct RandomIndexChoice {
  bool given = false;  // the option was given: the text report names the source
  RandomIndexSource source = RandomIndexSource::Saaty;
  std::string file;               // File: its path as given (in memory: the name shown)
  std::map<int, double> values;   // File: RI by order, as read (or given in memory)
  long samples = 100000;          // Simulated: the number of random matrices
  std::uint64_t seed = 20220101;  // Simulated: the seed, the incomplete table's by default
};

// --cop-limit left to the input: every COP violation of a matrix, the first
// ones of a list (as the command line does without the option).
constexpr std::uint64_t kCopLimitOfInput = std::numeric_limits<std::uint64_t>::max() - 1;
// --cop-limit all.
constexpr std::uint64_t kCopLimitAll = std::numeric_limits<std::uint64_t>::max();

// Inputs held in memory. A run reads the one its kind asks for instead of
// Request::file, which then only names the input in the reports (the JSON
// member "file", the hierarchy's and the panel's headings):
// - InputKind::Plain: matrix (EVM, GMM, PM), or survey (with survey set),
//   or members (a group method, or a panel option);
// - InputKind::Plain with bwm: bestWorst;
// - InputKind::Pairs: list, or reduced (with Request::reduced);
// - InputKind::Outcomes: outcomes;
// - InputKind::Hierarchy: hierarchy.
// memberWeights stands for --member-weights FILE.
struct InMemory {
  std::optional<ComparisonMatrix> matrix;
  std::optional<ComparisonList> list;
  std::optional<ReducedList> reduced;  // with Request::reduced
  std::optional<RespondentTable> survey;
  std::optional<std::vector<MemberMatrix>> members;
  std::optional<OutcomeList> outcomes;
  std::optional<std::vector<MemberWeight>> memberWeights;
  // InputKind::Hierarchy: the model; Request::file then names its goal
  // file, beside which the criteria's files would lie (default "goal.csv").
  std::optional<HierarchyModel> hierarchy;
  // With Request::bwm: the judgements of a best-worst file.
  std::optional<BestWorstJudgements> bestWorst;
};

// One run, every option as the command line reads it (the option in the
// comment).
struct Request {
  std::string methodName;    // -m; empty when -m is missing
  bool methodGiven = false;  // -m given, even with an empty name
  InputKind input = InputKind::Plain;
  std::string file;      // -f: a file or directory, or the name of an input in memory
  char sep = ';';        // --sep
  bool logit = false;    // -l
  bool margins = false;  // --margins: a list's third cells are score margins
  bool reduced = false;  // --reduced: a list of one line per pair, its sums
  bool test = false;     // -t
  OutputFormat format = OutputFormat::Text;
  std::uint64_t copLimit = kCopLimitOfInput;  // --cop-limit
  int bootstrap = 0;                          // --bootstrap: resamples, 0 for none
  std::uint64_t seed = 1;                     // --seed
  unsigned threads = 0;                       // --threads: 0 for one per core
  bool harker = false;                        // --completion harker
  RandomIndexChoice randomIndex;              // --ri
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
           consensus || (memory.memberWeights && !memory.memberWeights->empty());
  }
  bool sensitivity = false;     // --sensitivity
  bool sensitivityAll = false;  // --sensitivity all: every pair of adjacent ranks too
  int advise = 0;               // --advise K: K judgements; 0 without the option
  Synthesis synthesis = Synthesis::Distributive;  // --synthesis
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

  // The inputs in memory, read instead of file.
  InMemory memory;
  // The words of the command line: the text report ends with the line
  // "  call: " followed by each word and a blank, then a blank line, as the
  // command line's does; nothing when empty.
  std::vector<std::string> call;
};

}  // namespace pairwise
