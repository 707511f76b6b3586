// Every capability of the command line run from memory through the
// installed interface: the request of a case (its inputs built here, none
// read from a file) run into a std::ostringstream, whose bytes are then
// written to a file, so that tests/embed/run.sh can compare them
// with the installed command line's on the same input in files.
//
//   capabilities CASE DIR FORMAT,... WORD...
//                                      each view, its refusal and status in
//                                      DIR; the words are the command line
//                                      the text report names
//   capabilities summary CASE          the run's numbers, one per line
//   capabilities errors                the kinds of refusal, one per line
//   capabilities version               the versions, one per line
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pairwise/pairwise.h>

namespace {

using pairwise::ComparisonMatrix;
using pairwise::InputKind;
using pairwise::Request;

// NaN marks an entry nobody gave. It differs from itself under ==, so code that looks for it needs
// std::isnan or a self-comparison, as summary() does for the random index.
const double kMissing = std::nan("");

// The judgements agree exactly: A over B is 2, B over C is 3, and A over C is 2 * 3 = 6. C over A
// is left missing although A over C is given, so the case also covers a hole whose mirror entry is
// known.
ComparisonMatrix cars() {  // examples/consistent3.csv
  return {"Cars", {"A", "B", "C"}, {{1, 2, 6}, {1.0 / 2, 1, 3}, {kMissing, 1.0 / 3, 1}}};
}

// Only the upper triangle is given; each missing entry below it has its mirror above. The
// judgements disagree, since 3 * 5 = 15 while Cost over Style is 7, which gives the consistency
// cases something to measure.
ComparisonMatrix windows() {  // examples/windows.csv
  return {"Criteria",
          {"Cost", "Safety", "Style"},
          {{1, 3, 7}, {kMissing, 1, 5}, {kMissing, kMissing, 1}}};
}

// North-East and South-West are missing on both sides of the diagonal, so these two pairs are
// really unjudged. The other four pairs form the ring North, South, East, West and back to North,
// which keeps the alternatives connected.
ComparisonMatrix options() {  // examples/missing4.csv
  return {"Options",
          {"North", "South", "East", "West"},
          {{1, 3, kMissing, 5},
           {kMissing, 1, 2, kMissing},
           {kMissing, kMissing, 1, 3},
           {kMissing, kMissing, kMissing, 1}}};
}

// The arguments are the three entries above the diagonal, row by row; the mirrors stay missing.
// One shape serves the three members of the panel, who differ only in these numbers.
ComparisonMatrix jury(double ab, double ac, double bc) {  // examples/panel/*.csv
  return {"Jury", {"A", "B", "C"}, {{1, ab, ac}, {kMissing, 1, bc}, {kMissing, kMissing, 1}}};
}

// The three vectors are parallel: entry i of first, second and values is one comparison, so an
// insertion or removal must be made in all three. The ten rows pair each of the five teams with
// each other once.
pairwise::ComparisonList season() {  // examples/season.csv
  pairwise::ComparisonList list;
  list.name = "season";
  list.first = {"Hawks",  "Hawks", "Hawks", "Owls", "Bears",
                "Wolves", "Bears", "Lions", "Owls", "Wolves"};
  list.second = {"Bears", "Lions", "Wolves", "Hawks", "Lions",
                 "Bears", "Owls",  "Wolves", "Lions", "Owls"};
  // Each value is a score ratio, first team over second: 35.0 / 21 says Hawks scored about 1.67
  // times what Bears did. The decimal points force floating division; 35 / 21 in integers would
  // give 1.
  list.values = {35.0 / 21, 24.0 / 28, 42.0 / 10, 17.0 / 14, 24.0 / 20,
                 21.0 / 17, 31.0 / 3,  27.0 / 13, 20.0 / 20, 24.0 / 7};
  return list;
}

// Alternatives are given by number here, so firstCode and secondCode are filled instead of first
// and second. Rows 1-2, 2-3 and 3-1 close a cycle, and 4 is tied to the rest through 1 alone. The
// value -1.25 cannot be a ratio, which is why list_codes sets margins.
pairwise::ComparisonList codes() {  // tests/embed/data/codes.csv
  pairwise::ComparisonList list;
  list.name = "codes";
  list.firstCode = {1, 2, 3, 4};
  list.secondCode = {2, 3, 1, 1};
  list.values = {3.5, -1.25, 0.5, 2};
  list.weights = {2, 1, 0.5, 1};
  return list;
}

pairwise::RespondentTable trio() {  // tests/golden/panel/trio.csv
  pairwise::RespondentTable table;
  table.name = "trio";
  // Column j of cells answers the pair in columns[j], and row i belongs to respondents[i]. So r1
  // gives 3 for a-b, 5 for a-c and 2 for b-c, while r3 answered a-b alone.
  table.columns = {{"a", "b"}, {"a", "c"}, {"b", "c"}};
  table.respondents = {"r1", "r2", "r3"};
  table.cells = {{3, 5, 2}, {-2, 2, 4}, {2, kMissing, kMissing}};
  return table;
}

// Row i of the five vectors describes one pair: lions against tigers is 3 wins, 1 loss and 1 draw,
// five games in all. Bears against wolves has no win for the first side, so a zero count is
// covered too.
pairwise::OutcomeList tallies() {  // tests/embed/data/tallies.csv
  pairwise::OutcomeList list;
  list.name = "tallies";
  list.first = {"lions", "tigers", "bears", "wolves", "bears", "tigers"};
  list.second = {"tigers", "bears", "lions", "lions", "wolves", "wolves"};
  list.winsFirst = {3, 2, 1, 2, 0, 1};
  list.winsSecond = {1, 2, 3, 1, 2, 1};
  list.draws = {1, 0, 2, 0, 1, 1};
  return list;
}

// examples/leader: the goal and one matrix per criterion.
pairwise::HierarchyModel leader() {
  // This order fixes the rows and columns of the criterion matrices below, and so the meaning of
  // td, th and dh: Tom over Dick, Tom over Harry, Dick over Harry.
  const std::vector<std::string> men{"Tom", "Dick", "Harry"};
  // The lower triangle is filled with reciprocals, so these matrices are complete. Capturing men
  // by reference is sound because the lambda is used only inside this function.
  const auto judged = [&](const char* criterion, double td, double th, double dh) {
    return pairwise::CriterionMatrix{
        criterion, {criterion, men, {{1, td, th}, {1 / td, 1, dh}, {1 / th, 1 / dh, 1}}}};
  };
  pairwise::HierarchyModel model;
  model.goal = {
      "Leader",
      {"Experience", "Education", "Charisma", "Age"},
      {{1, 4, 3, 7}, {1.0 / 4, 1, 1.0 / 3, 3}, {1.0 / 3, 3, 1, 5}, {1.0 / 7, 1.0 / 3, 1.0 / 5, 1}}};
  // The criteria stand in another order than in the goal, whose first row is Experience. Each
  // matrix therefore carries its criterion's name; pairing by position would give Experience the
  // matrix of Age.
  model.criteria = {judged("Age", 1.0 / 3, 5, 9), judged("Charisma", 5, 9, 4),
                    judged("Education", 3, 1.0 / 5, 1.0 / 7), judged("Experience", 1.0 / 4, 4, 9)};
  return model;
}

// The matrix goes into memory, and file carries the path the installed command line would be given
// for the same input. methodGiven is set beside methodName to record that the method was chosen
// explicitly.
Request on(const char* method, const ComparisonMatrix& matrix, const char* file) {
  Request r;
  r.methodName = method;
  r.methodGiven = true;
  r.file = file;
  r.memory.matrix = matrix;
  return r;
}

Request onList(const pairwise::ComparisonList& list, const char* file) {
  Request r;
  r.methodName = "PM";
  r.methodGiven = true;
  r.input = InputKind::Pairs;
  r.file = file;
  r.memory.list = list;
  return r;
}

Request onSurvey(const char* method) {
  Request r;
  r.methodName = method;
  r.methodGiven = true;
  r.survey = true;
  r.file = "tests/golden/panel/trio.csv";
  r.memory.survey = trio();
  return r;
}

Request onPanel(const char* method) {
  Request r;
  r.methodName = method;
  r.methodGiven = true;
  r.file = "examples/panel";
  // Each member's path travels with the matrix, because a panel is named by its directory while
  // its members are separate files.
  r.memory.members =
      std::vector<pairwise::MemberMatrix>{{"examples/panel/anna.csv", jury(2, 4, 3)},
                                          {"examples/panel/ben.csv", jury(1, 3, 2)},
                                          {"examples/panel/cleo.csv", jury(3, 5, 1)}};
  return r;
}

// No method is set here, unlike in the other builders, so methodName and methodGiven keep their
// defaults.
Request onOutcomes() {
  Request r;
  r.input = InputKind::Outcomes;
  r.file = "tests/embed/data/tallies.csv";
  r.memory.outcomes = tallies();
  return r;
}

// The cases, by name; run.sh gives the command line's words of each.
const std::map<std::string, std::function<Request()>>& cases() {
  // The table is built once, at the first call, but it holds functions rather than requests. Each
  // lookup followed by a call makes a fresh Request, so a caller may change the one it gets
  // without touching later runs.
  static const std::map<std::string, std::function<Request()>> table{
      {"evm_tests",
       [] {
         Request r = on("EVM", cars(), "examples/consistent3.csv");
         r.test = true;
         return r;
       }},
      {"evm_harker",
       [] {
         Request r = on("EVM", options(), "examples/missing4.csv");
         // Harker's treatment concerns incomplete matrices, so this case takes options(), where
         // two pairs are truly open, instead of a matrix whose gaps have known mirrors.
         r.harker = true;
         return r;
       }},
      {"evm_ri",
       [] {
         Request r = on("EVM", windows(), "examples/windows.csv");
         r.randomIndex.given = true;
         r.randomIndex.source = pairwise::RandomIndexSource::AlonsoLamata;
         return r;
       }},
      {"evm_ri_values",
       [] {  // the random index by order, as tests/golden/evm/ri16.csv gives it
         Request r = on("EVM", windows(), "examples/windows.csv");
         r.randomIndex.given = true;
         r.randomIndex.source = pairwise::RandomIndexSource::File;
         r.randomIndex.file = "tests/golden/evm/ri16.csv";
         // The pairs are matrix order and random index. The matrix here is 3 x 3, so the entry
         // that fits it is 0.58; the one for order 16 goes unused.
         r.randomIndex.values = {{3, 0.58}, {16, 1.6}};
         return r;
       }},
      {"evm_ri_simulated",
       [] {
         Request r = on("EVM", windows(), "examples/windows.csv");
         r.randomIndex.given = true;
         r.randomIndex.source = pairwise::RandomIndexSource::Simulated;
         r.randomIndex.samples = 2000;
         // The seed is fixed so that a second run, here or by the command line, draws the same
         // samples and its output can be compared byte for byte.
         r.randomIndex.seed = 9;
         r.logit = false;
         return r;
       }},
      {"gmm_logit",
       [] {
         Request r = on("GMM", windows(), "examples/windows.csv");
         r.logit = true;
         r.copLimit = 1;
         r.test = true;
         return r;
       }},
      {"gmm_sensitivity",
       [] {
         Request r = on("GMM", windows(), "examples/windows.csv");
         r.sensitivity = true;
         r.sensitivityAll = true;
         return r;
       }},
      {"pm_advise",
       [] {
         Request r = on("PM", windows(), "examples/windows.csv");
         r.advise = 2;
         r.test = true;
         return r;
       }},
      {"gmm_fragility",
       [] {
         Request r = on("GMM", windows(), "examples/windows.csv");
         r.fragility = true;
         return r;
       }},
      {"pm_next",
       [] {
         Request r = on("PM", options(), "examples/missing4.csv");
         r.next = 2;
         return r;
       }},
      {"pm_bootstrap",
       [] {
         Request r = on("PM", windows(), "examples/windows.csv");
         r.bootstrap = 40;
         r.seed = 5;
         // Two threads are asked for together with a fixed seed, so a result that depended on how
         // the work was divided would show up in the comparison.
         r.threads = 2;
         return r;
       }},
      {"list_bootstrap",
       [] {
         Request r = onList(season(), "examples/season.csv");
         r.bootstrap = 50;
         r.seed = 7;
         r.threads = 2;
         return r;
       }},
      {"list_order",
       [] {
         Request r = onList(season(), "examples/season.csv");
         r.orderEffect = true;
         return r;
       }},
      {"list_codes",
       [] {
         Request r = onList(codes(), "tests/embed/data/codes.csv");
         r.margins = true;
         r.test = true;
         return r;
       }},
      {"list_reduced",
       [] {  // tests/golden/pairs/reduced_repeated.csv
         Request r;
         r.methodName = "PM";
         r.methodGiven = true;
         r.input = InputKind::Pairs;
         r.reduced = true;
         r.file = "tests/golden/pairs/reduced_repeated.csv";
         // After the two name columns, each column has one entry per pair, A-B and then B-C. For
         // B-C the last two entries are ln 2 = 0.6931 and its square 0.4805, as a single ratio of
         // 2 would give.
         r.memory.reduced = pairwise::ReducedList{"reduced_repeated",
                                                  {"A", "B"},
                                                  {"B", "C"},
                                                  {3, 1},
                                                  {3, 1},
                                                  {1.3862943611198906, 0.6931471805599453},
                                                  {1.851803928623949, 0.4804530139182014}};
         return r;
       }},
      {"list_reduced_order",
       [] {  // refused: the order effect cannot be told from these pairs
         // Calling cases() inside its own table is allowed only because this body runs after the
         // table is built. A call made while the static is being initialised would re-enter that
         // initialisation, which is undefined.
         Request r = cases().at("list_reduced")();
         r.orderEffect = true;
         return r;
       }},
      {"survey_members",
       [] {
         Request r = onSurvey("GMM");
         r.members = true;
         // Weights are tied to respondents by name, so these names must match those in trio().
         r.memory.memberWeights =
             std::vector<pairwise::MemberWeight>{{"r1", 2}, {"r2", 1}, {"r3", 0.5}};
         return r;
       }},
      {"survey_priorities",
       [] {
         Request r = onSurvey("GMM");
         r.aggregateGiven = true;
         r.aggregate = pairwise::Aggregation::Priorities;
         return r;
       }},
      {"survey_right_drop",
       [] {
         Request r = onSurvey("EVM");
         r.surveySign = pairwise::SurveySign::Right;
         r.dropInconsistent = true;
         r.limits.maxCr = 0.2;
         return r;
       }},
      {"panel_consensus",
       [] {
         Request r = onPanel("GMM");
         r.aggregateGiven = true;
         r.aggregate = pairwise::Aggregation::Judgements;
         r.consensus = true;
         r.advise = 1;
         return r;
       }},
      {"panel_gpm",
       [] {
         Request r = onPanel("gPM");
         r.members = true;
         return r;
       }},
      {"panel_bootstrap",
       [] {
         Request r = onPanel("gGMM");
         r.bootstrap = 30;
         r.seed = 3;
         return r;
       }},
      {"group_gmm",
       [] {
         Request r = onPanel("gGMM");
         r.advise = 1;
         return r;
       }},
      {"group_gpm", [] { return onPanel("gPM"); }},
      {"outcomes_elo",
       [] {
         Request r = onOutcomes();
         r.orderEffect = true;
         // The anchor is text of the form name=rating, and the name has to be one of those in
         // tallies().
         r.eloAnchor = "lions=1500";
         return r;
       }},
      {"outcomes_bootstrap",
       [] {
         Request r = onOutcomes();
         r.bootstrap = 30;
         r.seed = 2;
         return r;
       }},
      {"hierarchy_memory",
       [] {
         Request r;
         r.methodName = "GMM";
         r.methodGiven = true;
         r.input = InputKind::Hierarchy;
         r.file = "examples/leader/goal.csv";
         r.memory.hierarchy = leader();
         r.sensitivity = true;
         r.advise = 1;
         r.test = true;
         return r;
       }},
      {"hierarchy_memory_pm",
       [] {
         Request r;
         r.methodName = "PM";
         r.methodGiven = true;
         r.input = InputKind::Hierarchy;
         r.file = "examples/leader/goal.csv";
         r.memory.hierarchy = leader();
         r.fragility = true;
         r.next = 1;
         return r;
       }},
      {"hierarchy_file",
       [] {  // a model is read from its directory
         Request r;
         r.methodName = "EVM";
         r.methodGiven = true;
         r.input = InputKind::Hierarchy;
         // memory.hierarchy stays unset, so this path is the input itself and not just a name for
         // it. It is relative, so the case depends on the working directory.
         r.file = "examples/leader/goal.csv";
         r.sensitivity = true;
         r.synthesis = pairwise::Synthesis::Ideal;
         r.synthesisGiven = true;
         return r;
       }},
      {"bwm_memory",
       [] {  // examples/bwm/car.bwm.csv
         Request r;
         r.methodName = "EVM";
         r.methodGiven = true;
         r.bwm = true;
         r.file = "examples/bwm/car.bwm.csv";
         // Both vectors follow the order of the names. Best to others holds 1 at Price, the best,
         // and others to worst holds 1 at Style, the worst. Price over Style appears in both and
         // must agree: 8 at the end of the first, 8 in second place of the second.
         r.memory.bestWorst = pairwise::BestWorstJudgements{
             "Car",           {"Quality", "Price", "Comfort", "Safety", "Style"},
             "Price",         "Style",
             {2, 1, 4, 2, 8}, {4, 8, 4, 4, 1}};
         r.test = true;
         return r;
       }},
      {"bwm_file",
       [] {  // a best-worst file
         Request r;
         r.methodName = "GMM";
         r.methodGiven = true;
         r.bwm = true;
         r.file = "examples/bwm/car.bwm.csv";
         return r;
       }},
  };
  return table;
}

// A name not listed, "text" among them, falls through to the text report.
pairwise::OutputFormat formatOf(const std::string& name) {
  if (name == "json") return pairwise::OutputFormat::Json;
  if (name == "csv") return pairwise::OutputFormat::Csv;
  if (name == "html") return pairwise::OutputFormat::Html;
  if (name == "dot") return pairwise::OutputFormat::Dot;
  return pairwise::OutputFormat::Text;
}

// Seventeen significant digits are enough to recover a double exactly, so a comparison of the
// printed numbers loses nothing to rounding.
void put(const char* what, double x) { std::printf("%s %.17g\n", what, x); }

// The numbers run.sh checks against the command line's JSON document.
int summary(const std::string& name) {
  Request request = cases().at(name)();
  // The rendered view is needed by the call but not read; the numbers below come from the returned
  // summary.
  std::ostringstream view;
  const pairwise::RunSummary s = pairwise::runOrThrow(request, view);
  for (std::size_t i = 0; i < s.alternatives.size(); ++i)
    put(s.alternatives[i].c_str(), s.weights[i]);
  for (const pairwise::Verdict& v : s.verdicts) {
    // A verdict that was not stated is passed over entirely, so its fields never reach the output
    // as if they were results.
    if (!v.stated()) continue;
    put("value", v.value);
    put("unrounded", v.unrounded);
    put("threshold", v.threshold);
    // True for every value but NaN, so the line is left out when the verdict has no random index.
    if (v.randomIndex == v.randomIndex) put("random_index", v.randomIndex);
    std::printf("acceptable %s\n", v.acceptable() ? "true" : "false");
  }
  if (s.evm) std::printf("evm acceptable %s\n", s.evm->acceptable() ? "true" : "false");
  if (s.pm) std::printf("pm acceptable %s\n", s.pm->acceptable() ? "true" : "false");
  return 0;
}

// Refusals of each kind, caught as pairwise::Error and as
// std::runtime_error, and the status run() returns for them.
int errors() {
  // The request is run twice: run() turns a refusal into a status and a message, while
  // runOrThrow() throws it. Printing both statuses on one line shows whether the two ways agree.
  // The format adds no newline after what(), so the message has to end the line itself.
  const auto attempt = [](const char* what, const Request& request) {
    std::ostringstream out, err;
    const int status = pairwise::run(request, out, err);
    try {
      std::ostringstream view;
      pairwise::runOrThrow(request, view);
      std::printf("%s: no refusal\n", what);
    } catch (const pairwise::Error& e) {
      std::printf("%s: %s, status %d (run: %d), %s", what, pairwise::kindName(e.kind()), e.status(),
                  status, e.what());
    }
  };
  Request unreadable = on("EVM", cars(), "");
  // With the matrix still in memory there would be nothing to read; clearing it leaves the path as
  // the only source.
  unreadable.memory.matrix.reset();
  unreadable.file = "no/such/matrix.csv";
  attempt("unreadable", unreadable);
  Request option = on("GMM", cars(), "cars");
  // The evm_harker case uses this option with EVM; here it is paired with GMM, so the refusal
  // concerns the combination and not the matrix, which is valid.
  option.harker = true;
  attempt("option", option);
  ComparisonMatrix zero = cars();
  // A ratio judgement must be positive, so -2 spoils A over B in a copy of an otherwise valid
  // matrix.
  zero.entries[0][1] = -2;
  attempt("input", on("EVM", zero, "zero"));
  Request list = onList(season(), "season");
  // Index 3 is the fourth comparison, Owls against Hawks. Zero is no valid ratio: it has neither a
  // reciprocal nor a logarithm.
  list.memory.list->values[3] = 0;
  attempt("list", list);
  try {
    // The second row has one entry instead of two. This calls the method directly, without a
    // Request, and catches the standard base class, as a program that does not know
    // pairwise::Error would.
    pairwise::eigenvectorMethod({"gap", {"A", "B"}, {{1, 2}, {3}}});
  } catch (const std::runtime_error& e) {
    std::printf("runtime_error: %s", e.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "errors") == 0) return errors();
  if (argc == 2 && std::strcmp(argv[1], "version") == 0) {
    // The header's, the library's and the CMake package's versions, and the
    // name -v prints.
    std::printf("%s\n%s\n%s\n%s\n", PAIRWISE_VERSION, pairwise::version(), PACKAGE_VERSION,
                pairwise::releaseName());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "summary") == 0) return summary(argv[2]);
  // The count is tested first, so argv[1] is looked up only when it exists. The words errors,
  // version and summary are handled above because they are not names in the table.
  if (argc < 4 || cases().count(argv[1]) == 0) {
    std::cerr << "usage: capabilities CASE DIR FORMAT,... WORD... | summary CASE | errors\n";
    return 64;
  }
  // Each format's view, its refusal and its status into DIR/FORMAT.out,
  // .err and .status.
  std::stringstream formats(argv[3]);
  // "text,json" gives two passes, one per name, and each pass runs the whole case again.
  for (std::string format; std::getline(formats, format, ',');) {
    Request request = cases().at(argv[1])();
    request.format = formatOf(format);
    // The words start after CASE, DIR and the formats. With exactly four arguments the range is
    // empty and the call has no words.
    request.call.assign(argv + 4, argv + argc);
    std::ostringstream out, err;
    const int status = pairwise::run(request, out, err);
    const std::string stem = std::string(argv[2]) + "/" + format;
    // Binary mode keeps the bytes as they were written, which the comparison relies on. The
    // temporary stream is closed at the end of the statement, so the file is complete before the
    // next step. DIR must exist already, since opening a stream creates no directory.
    std::ofstream(stem + ".out", std::ios::binary) << out.str();
    std::ofstream(stem + ".err", std::ios::binary) << err.str();
    std::ofstream(stem + ".status") << status << "\n";
  }
  // A refused case also ends here with 0: its own status is in the .status file, and the exit code
  // says only that the arguments were usable.
  return 0;
}
