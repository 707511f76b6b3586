// parse(): the option table and the answers that need no input.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxopts.hpp>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "driver/driver.h"
#include "pairwise/version.h"
#include "panel/panel.h"

namespace pairwise {

namespace {

// The separator option's value: the tab for "tab", for the two characters
// "\t" and for an argument of tabs alone; otherwise the first non-blank
// character of its argument. An empty or all-blank argument fails to parse.
struct Separator {
  // A type of its own, rather than a plain char, makes cxxopts convert the argument with the
  // operator>> below. The initial value matches the option's default ";", which goes through the
  // same conversion.
  char c = ';';
};

// cxxopts hands the option's text over as a stream and turns a failed stream into an exception,
// which parseOptions() reports as a usage error.
std::istream& operator>>(std::istream& is, Separator& s) {
  // Stream buffer iterators take every character as it is. A formatted read would skip leading
  // blanks and so lose an argument made of tabs.
  const std::string text{std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
  const bool tabsAlone = !text.empty() && text.find_first_not_of('\t') == std::string::npos;
  // This test has to come before the search for a non-blank character, because a tab counts as
  // blank there and an argument of tabs would be refused.
  if (text == "tab" || text == "\\t" || tabsAlone) {
    s.c = '\t';
    return is;
  }
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  if (first == std::string::npos) {
    is.setstate(std::ios::failbit);
    return is;
  }
  // The rest of the argument is ignored: " , " gives ',' and ";;" gives ';'. A longer word that is
  // not exactly "tab" gives its first letter, so "tabs" gives 't'.
  s.c = text[first];
  return is;
}

// A whole number in decimal digits and nothing else.
bool readWhole(const std::string& text, std::uint64_t& value) {
  const char* last = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail. A number too large
  // for 64 bits reports an error and leaves value unchanged.
  const auto r = std::from_chars(text.data(), last, value);
  // The r.ptr test refuses trailing characters. For "12x" value has already been set to 12 when
  // false is returned, so a caller must not use it after a failure.
  return !text.empty() && text[0] != '-' && r.ec == std::errc() && r.ptr == last;
}

// The value of --cop-limit: a count in decimal digits or "all".
bool readCopLimit(const std::string& text, std::uint64_t& limit) {
  // The word lifts the limit altogether, including the lower one that --pairs starts from. Zero is
  // accepted as a number like the others.
  if (text == "all") {
    limit = kListEvery;
    return true;
  }
  return readWhole(text, limit);
}

// The most resamples --bootstrap takes.
constexpr std::uint64_t kMostResamples = 100000;
// More threads than any machine has cores only wastes their stacks.
constexpr std::uint64_t kMostThreads = 1024;
// How many judgements --advise lists when no number follows it.
constexpr const char* kDefaultAdvice = "3";

// The value of --advise: a count of 1 or more in decimal digits.
bool readAdviceCount(const std::string& text, int& count) {
  const char* last = text.data() + text.size();
  // The target is a signed int, so "-2" does parse and is turned away by the count >= 1 test. A
  // number beyond int's range fails through r.ec and leaves count as it was.
  const auto r = std::from_chars(text.data(), last, count);
  return !text.empty() && r.ec == std::errc() && r.ptr == last && count >= 1;
}

// The arguments as the option table reads them: "--advise K", K the next
// argument when that one is not an option, becomes "--advise=K" (an option
// whose value may be left out takes no value from the next argument
// otherwise), so that a K that is not a count is refused as such rather
// than left behind as a stray argument.
std::vector<std::string> joinOptionalValues(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Searching backwards from position 0 looks at the first character alone, so this asks whether
    // the next argument exists and does not begin with '-'.
    const bool value = i + 1 < args.size() && args[i + 1].rfind('-', 0) != 0;
    // Index 0 is the program's name and is copied through whatever it says.
    if (i > 0 && args[i] == "--advise" && value) {
      joined.push_back("--advise=" + args[i + 1]);
      // The next argument is now part of this one. Without the extra step it would be copied again
      // and refused as a word that belongs to no option.
      ++i;
    } else if (i > 0 && args[i] == "--fragility" && i + 1 < args.size() &&
               args[i + 1].find(',') != std::string::npos && args[i + 1].front() != '-') {
      // "--fragility A,B": the pair, named in the next argument.
      joined.push_back("--fragility=" + args[i + 1]);
      // The comma decides whether the next argument is taken. "--fragility A" stays two arguments,
      // and parseOptions() then refuses the leftover "A".
      ++i;
    } else {
      joined.push_back(args[i]);
    }
  }
  return joined;
}

// "--sensitivity all" (or "--sensitivity=all"): the thresholds of every rank
// as well; the word is taken out, so that the option table reads a plain
// "--sensitivity". Any other word after it stays, as it always has.
bool takeSensitivityAll(std::vector<std::string>& args) {
  bool all = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--sensitivity=all") {
      // The option is declared as a bool, and "all" would not convert to one.
      args[i] = "--sensitivity";
      all = true;
    } else if (args[i] == "--sensitivity" && i + 1 < args.size() && args[i + 1] == "all") {
      // The option itself stays at i and the word after it goes. The loop reads args.size() afresh
      // each time round, so the shorter list is not overrun. Of "--sensitivity all all" the second
      // "all" remains and is refused later as a stray word.
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      all = true;
    }
  }
  return all;
}

// "text", "json", "csv", "html", "dot" to the format; false for any other word.
bool parseOutputFormat(const std::string& word, OutputFormat& format) {
  static const struct {
    const char* word;
    OutputFormat format;
  } kFormats[] = {{"text", OutputFormat::Text},
                  {"json", OutputFormat::Json},
                  {"csv", OutputFormat::Csv},
                  {"html", OutputFormat::Html},
                  {"dot", OutputFormat::Dot}};
  // The comparison is exact and respects case, so "JSON" is not found. When nothing matches,
  // format keeps the value the caller gave it.
  for (const auto& row : kFormats)
    if (word == row.word) {
      format = row.format;
      return true;
    }
  return false;
}

// Whether the command line asks for a document (--format json or csv), read
// straight from the arguments: a command-line error is found before the
// options are, and goes to standard error in a document's run all the same.
bool asksForDocument(int argc, char** argv) {
  // Each --format found overwrites the word, so the last one on the line decides. A --format with
  // nothing after it is passed over.
  std::string word;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--format" && i + 1 < argc)
      word = argv[++i];
    else if (arg.rfind("--format=", 0) == 0)
      word = arg.substr(9);
  }
  OutputFormat format = OutputFormat::Text;
  // Every known format but text counts here, html and dot included. With no --format, or with an
  // unknown word, the answer is false and the error stays on standard output.
  return parseOutputFormat(word, format) && format != OutputFormat::Text;
}

// Declared ahead because parse() calls it from outside the unnamed namespace, before the
// definition further down.
Request parseOptions(int argc, char** argv);

// The panel options (panel/panel.h).
void addPanelOptions(cxxopts::Options& options) {
  // The switches carry a default of "false", so they can be read without asking whether they were
  // given. The options with a word or file name have no default, and reading one that is absent
  // throws: each needs a count() test first.
  options.add_options("Panel")("survey", "File is a survey: a respondent per line, columns A_B",
                               cxxopts::value<bool>()->default_value("false"))(
      "survey-sign", "Survey: k > 1 prefers the [left|right] alternative",
      cxxopts::value<std::string>(), "SIDE")("survey-scale", "Survey cells: [saaty|ratio]",
                                             cxxopts::value<std::string>(), "SCALE")(
      "aggregate", "Panel: [judgements|priorities]", cxxopts::value<std::string>(), "HOW")(
      "member-weights", "Panel: lines member;weight", cxxopts::value<std::string>(), "FILE")(
      "members", "Panel: every member's weights in the report",
      cxxopts::value<bool>()->default_value("false"))(
      "drop-inconsistent", "Panel: leave out members failing the consistency verdict",
      cxxopts::value<bool>()->default_value("false"));
  options.add_options("Panel")("consensus", "Panel: Goepel's S* and the GCI per member",
                               cxxopts::value<bool>()->default_value("false"));
  // The limits are taken as text, so that readLimit() does the conversion and words the refusal.
  options.add_options("Panel")("max-cr", "--drop-inconsistent: EVM members' largest CR",
                               cxxopts::value<std::string>(), "X")(
      "max-s2", "--drop-inconsistent: GMM members' largest s^2", cxxopts::value<std::string>(),
      "X")("max-angle", "--drop-inconsistent: PM members' largest angle (degrees)",
           cxxopts::value<std::string>(), "X");
}

// A consistency limit of --drop-inconsistent: a positive finite number.
void readLimit(const cxxopts::ParseResult& result, const char* name, bool dropInconsistent,
               double& limit) {
  // An option that was not given leaves the limit as the request already has it.
  if (!result.count(name)) return;
  const std::string text = result[name].as<std::string>();
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left from an
  // earlier call would refuse a good number.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The end pointer catches trailing characters, as in "0.1x", and ERANGE catches "1e999". Writing
  // !(value > 0) also turns away NaN, for which every comparison is false. "inf" is valid to
  // strtod and positive, so it needs the isfinite test.
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !(value > 0) ||
      !std::isfinite(value))
    refuse(kStatusUsage, std::string(" --") + name + ": a positive number\n");
  // Checked after the number itself, so a malformed limit is reported as such even when
  // --drop-inconsistent is missing too.
  if (!dropInconsistent)
    refuse(kStatusUsage, std::string(" --") + name + ": the limit of --drop-inconsistent\n");
  limit = value;
}

// Copies the panel options into the request, refusing unknown words and options that have no
// companion. Words are checked before they are mapped to their enumerators, so in each mapping the
// second branch can stand for just one word.
void readPanelOptions(const cxxopts::ParseResult& result, Request& request) {
  request.survey = result["survey"].as<bool>();
  if (result.count("survey-sign")) {
    const std::string side = result["survey-sign"].as<std::string>();
    if (side != "left" && side != "right") refuse(kStatusUsage, " --survey-sign: left or right\n");
    request.surveySign = side == "right" ? SurveySign::Right : SurveySign::Left;
  }
  if (result.count("survey-scale")) {
    const std::string scale = result["survey-scale"].as<std::string>();
    if (scale != "saaty" && scale != "ratio")
      refuse(kStatusUsage, " --survey-scale: saaty or ratio\n");
    // The word "saaty" selects the scale the program calls Signed.
    request.surveyScale = scale == "ratio" ? SurveyScale::Ratio : SurveyScale::Signed;
  }
  // The sign and the scale are also accepted with --hierarchy alone, without --survey.
  if ((result.count("survey-sign") || result.count("survey-scale")) && !request.survey &&
      !result["hierarchy"].as<bool>())
    refuse(kStatusUsage, " --survey-sign and --survey-scale describe a --survey file\n");
  if (result.count("aggregate")) {
    const std::string how = result["aggregate"].as<std::string>();
    if (how != "judgements" && how != "priorities")
      refuse(kStatusUsage, " --aggregate: judgements or priorities\n");
    // Records that the choice was made on the command line, which the enumerator alone could not
    // tell apart from a default.
    request.aggregateGiven = true;
    request.aggregate = how == "judgements" ? Aggregation::Judgements : Aggregation::Priorities;
  }
  if (result.count("member-weights"))
    request.memberWeights = result["member-weights"].as<std::string>();
  request.members = result["members"].as<bool>();
  // This has to be set before the three readLimit() calls below, which refuse a limit when it is
  // false.
  request.dropInconsistent = result["drop-inconsistent"].as<bool>();
  request.consensus = result["consensus"].as<bool>();
  readLimit(result, "max-cr", request.dropInconsistent, request.limits.maxCr);
  readLimit(result, "max-s2", request.dropInconsistent, request.limits.maxS2);
  readLimit(result, "max-angle", request.dropInconsistent, request.limits.maxAngle);
}

}  // namespace

// Leaves the reading to parseOptions() and decides only where a refusal is printed: main() picks
// the stream from the Refusal it catches.
Request parse(int argc, char** argv) {
  try {
    return parseOptions(argc, argv);
  } catch (const Refusal& r) {
    // Help and version are answers, on standard output.
    if (r.status() == kStatusCompleted || !asksForDocument(argc, argv)) throw;
    // Kind, status and text are kept. The error then stays out of standard output, where a program
    // may be expecting the document.
    throw Refusal(r.kind(), r.status(), r.what(), true);
  }
}

namespace {

// Builds the option table, lets cxxopts read the adjusted arguments, then checks and copies the
// values into a Request. The first fault found ends the run, so the order of the checks settles
// which message is shown when there are several.
Request parseOptions(int argc, char** argv) {
  if (argc == 1)
    refuse(kStatusUsage, "\n" + std::string(argv[0]) + " -h [--help] for more details.\n\n");
  int count = argc;
  try {
    cxxopts::Options options(argv[0], "");
    options.add_options()("h, help", "Print help", cxxopts::value<bool>()->default_value("false"))(
        "v, version", "version: " PAIRWISE_RELEASE_NAME,
        cxxopts::value<bool>()->default_value("false"))("f, file", "File or dir",
                                                        cxxopts::value<std::string>(), "FILE");
    options.add_options("Matrix")("sep", "Matrix separator",
                                  cxxopts::value<Separator>()->default_value(";"))(
        "m, method", "Method: [EVM|GMM|PM|gGMM|gPM] - g for group", cxxopts::value<std::string>())(
        "l, logit", "Log data", cxxopts::value<bool>()->default_value("false"))(
        "hierarchy", "Hierarchy: X.csv beside FILE makes X a criterion",
        cxxopts::value<bool>()->default_value("false"))(
        "pairs", "File is a list of comparisons A;B;ratio (-m PM)",
        cxxopts::value<bool>()->default_value("false"))(
        "margins", "With --pairs: A;B;margin, score differences, not ratios",
        cxxopts::value<bool>()->default_value("false"));
    options.add_options("Matrix")("bwm", "File holds best-worst judgements (Rezaei)",
                                  cxxopts::value<bool>()->default_value("false"));

    options.add_options("Matrix")("reduced", "With --pairs: A;B;count;weight;sum;squares per pair",
                                  cxxopts::value<bool>()->default_value("false"));
    options.add_options("Matrix")(
        "ri", "EVM's random index: saaty|alonso-lamata|FILE|simulated[:N[:SEED]]",
        cxxopts::value<std::string>(), "RI");
    options.add_options("Outcomes")("outcomes",
                                    "File is a list of outcomes A;B;result (Bradley-Terry, no -m)",
                                    cxxopts::value<bool>()->default_value("false"))(
        "order-effect", "With --outcomes: estimate the first-named alternative's advantage",
        cxxopts::value<bool>()->default_value("false"))(
        "elo-anchor", "With --outcomes: Elo points, NAME at VALUE", cxxopts::value<std::string>(),
        "NAME=VALUE");
    options.add_options("Incomplete matrix")(
        "completion", "EVM, missing pairs: optimal|harker",
        cxxopts::value<std::string>()->default_value("optimal"), "C");
    // --cop-limit has no default in the table because its fallback depends on whether --pairs is
    // given.
    options.add_options("Output")("t, test", "Test reciprocity, transitivity and COP",
                                  cxxopts::value<bool>()->default_value("false"))(
        "format", "Output: [text|json|csv|html|dot]",
        cxxopts::value<std::string>()->default_value("text"),
        "FORMAT")("cop-limit", "COP arc-pairs listed by PM: N|all (--pairs: 1000)",
                  cxxopts::value<std::string>(), "N");
    // Numbers are declared as text throughout this group. readWhole() and the range checks then
    // decide what is valid, with messages that state the range.
    options.add_options("Uncertainty")("bootstrap", "N resamples: -m PM comparisons, panel members",
                                       cxxopts::value<std::string>(), "N")(
        "seed", "The resamples' seed (default 1)", cxxopts::value<std::string>(), "S")(
        "threads", "Threads of --bootstrap and of a panel's members (default: one per core)",
        cxxopts::value<std::string>(), "N");
    addPanelOptions(options);
    // An implicit value is what an option gets when it stands alone, and it counts as given: a
    // bare "--advise" reaches readAdviceCount() as "3". --next has none, so its number is
    // required.
    options.add_options("Decision support")("sensitivity",
                                            "Judgement thresholds (--hierarchy: criteria)",
                                            cxxopts::value<bool>()->default_value("false"))(
        "advise", "The K judgements furthest from the weights",
        cxxopts::value<std::string>()->implicit_value(kDefaultAdvice),
        "K")("fragility", "The fewest comparisons carrying the first place (or A's lead over B)",
             cxxopts::value<std::string>()->implicit_value(""),
             "A,B")("next", "The K pairs whose answer narrows the first two's gap most",
                    cxxopts::value<std::string>(), "K");
    options.add_options("Decision support")("synthesis", "Hierarchy: distributive (default)|ideal",
                                            cxxopts::value<std::string>(), "S");

    std::vector<std::string> joined = joinOptionalValues(argc, argv);
    const bool sensitivityAll = takeSensitivityAll(joined);
    // These pointers lead into the strings of joined, so joined must be in its final form before
    // they are collected and must outlive the parsing.
    std::vector<const char*> args;
    for (const std::string& arg : joined) args.push_back(arg.c_str());
    // The list can be shorter than argv: "--advise 5" has become one argument. Passing argc would
    // read past the end of args.
    count = static_cast<int>(args.size());
    // Unknown options, missing values and values that do not convert throw here, before help is
    // looked at: "--help --nosuch" is an error.
    cxxopts::ParseResult result = options.parse(count, args.data());
    // Help and version are answers, not refusals: they end the run with
    // status 0.
    if (result.count("help"))
      refuse(kStatusCompleted,
             options.help({"", "Matrix", "Outcomes", "Output", "Panel", "Incomplete matrix",
                           "Uncertainty", "Decision support"}) +
                 "\n");
    // Help and version come before the test for -f, so that they work without a file.
    if (result.count("version"))
      refuse(kStatusCompleted,
             "\n"
             "Version: " PAIRWISE_RELEASE_NAME
             "\n"
             "E-mail: pairwise@example.org\n"
             "Web: https://example.org/pairwise\n"
             "\n");
    // Every value belongs to an option: a word left over is a slip (a value
    // of two words, an option's value that is not one).
    if (!result.unmatched().empty())
      refuse(kStatusUsage, "error parsing options: Argument \xE2\x80\x98" +
                               result.unmatched().front() + "\xE2\x80\x99 belongs to no option\n");
    if (!result.count("f"))
      refuse(kStatusUsage, "Command line option '-f' or '--file' is missing.\n");
    Request request;
    request.file = result["file"].as<std::string>();
    request.sep = result["sep"].as<Separator>().c;
    if (!parseOutputFormat(result["format"].as<std::string>(), request.format))
      refuse(kStatusUsage, " Format: --format [text|json|csv]\n");
    const bool pairs = result["pairs"].as<bool>();
    // The fallback is stored first and --cop-limit may then overwrite it.
    request.copLimit = pairs ? kPairsCopLimit : kListEvery;
    if (result.count("cop-limit") &&
        !readCopLimit(result["cop-limit"].as<std::string>(), request.copLimit))
      refuse(kStatusUsage, " --cop-limit: a number of arc-pairs or all\n");
    // The first kind of input whose option is given.
    request.input = result["hierarchy"].as<bool>() ? InputKind::Hierarchy
                    : pairs                        ? InputKind::Pairs
                                                   : InputKind::Plain;
    if (result["outcomes"].as<bool>()) {
      // The input kind is settled by now, so anything but Plain means that --pairs or --hierarchy
      // was given. Unlike those two, --outcomes does not yield to another kind but is refused
      // beside it.
      if (request.input != InputKind::Plain)
        refuse(kStatusUsage, " --outcomes: a list of outcomes, not with --pairs or --hierarchy\n");
      request.input = InputKind::Outcomes;
    }
    request.orderEffect = result["order-effect"].as<bool>();
    // The text is stored whole; NAME=VALUE is not taken apart here.
    if (result.count("elo-anchor")) request.eloAnchor = result["elo-anchor"].as<std::string>();
    if (result.count("method")) {
      // The method's name is passed on unchecked, together with the fact that one was given.
      request.methodGiven = true;
      request.methodName = result["method"].as<std::string>();
    }
    request.logit = result["logit"].as<bool>();
    request.margins = result["margins"].as<bool>();
    request.reduced = result["reduced"].as<bool>();
    request.test = result["test"].as<bool>();
    const std::string completion = result["completion"].as<std::string>();
    if (completion != "optimal" && completion != "harker")
      refuse(kStatusUsage, " --completion: optimal or harker\n");
    request.harker = completion == "harker";
    if (result.count("bootstrap")) {
      // Read into 64 bits and checked there, so that the narrowing to int further down cannot
      // change the number: the upper bound of 100000 fits.
      std::uint64_t resamples = 0;
      if (!readWhole(result["bootstrap"].as<std::string>(), resamples) || resamples == 0 ||
          resamples > kMostResamples)
        refuse(kStatusUsage, " --bootstrap: a number of resamples from 1 to " +
                                 std::to_string(kMostResamples) + "\n");
      request.bootstrap = static_cast<int>(resamples);
    }
    if (result.count("seed")) {
      if (!readWhole(result["seed"].as<std::string>(), request.seed))
        refuse(kStatusUsage, " --seed: a whole number\n");
      // Accepted resample counts start at 1, so zero here means that --bootstrap is absent. The
      // test therefore has to follow the block that reads it.
      if (request.bootstrap == 0) refuse(kStatusUsage, " --seed: the seed of --bootstrap\n");
    }
    if (result.count("threads")) {
      std::uint64_t threads = 0;
      if (!readWhole(result["threads"].as<std::string>(), threads) || threads == 0 ||
          threads > kMostThreads)
        refuse(kStatusUsage,
               " --threads: a number of threads from 1 to " + std::to_string(kMostThreads) + "\n");
      request.threads = static_cast<unsigned>(threads);
    }
    readPanelOptions(result, request);
    // The separator is passed along, so --sep must have been read before this.
    if (result.count("ri"))
      request.randomIndex = parseRandomIndexOption(result["ri"].as<std::string>(), request.sep);
    // With "--sensitivity=all --sensitivity=false" the table ends up with false, the last value
    // given; the flag taken out beforehand still turns the thresholds on.
    request.sensitivity = result["sensitivity"].as<bool>() || sensitivityAll;
    request.sensitivityAll = sensitivityAll;
    request.bwm = result["bwm"].as<bool>();
    if (result.count("advise") &&
        !readAdviceCount(result["advise"].as<std::string>(), request.advise))
      refuse(kStatusUsage, " --advise: a number of judgements, 1 or more\n");
    if (result.count("synthesis")) {
      const std::string how = result["synthesis"].as<std::string>();
      if (how != "distributive" && how != "ideal")
        refuse(kStatusUsage, " --synthesis: distributive or ideal\n");
      // This relies on request.input having its final value, and so must stay below the choice of
      // input kind.
      if (request.input != InputKind::Hierarchy)
        refuse(kStatusUsage, " --synthesis: how a --hierarchy combines its criteria\n");
      request.synthesisGiven = true;
      request.synthesis = how == "ideal" ? Synthesis::Ideal : Synthesis::Distributive;
    }
    // The same reader as for --advise serves here, since both want a count of at least 1.
    if (result.count("next") && !readAdviceCount(result["next"].as<std::string>(), request.next))
      refuse(kStatusUsage, " --next: a number of pairs, 1 or more\n");
    if (result.count("fragility")) {
      request.fragility = true;
      const std::string pair = result["fragility"].as<std::string>();
      const std::size_t comma = pair.find(',');
      // An empty value means that no pair was named: the checks are skipped and both names stay as
      // they were.
      if (!pair.empty()) {
        // Exactly one comma is required, so a name cannot contain one: "A,B,C" is refused, and so
        // is "--fragility=A".
        if (comma == std::string::npos || pair.find(',', comma + 1) != std::string::npos)
          refuse(kStatusUsage, " --fragility: two alternatives A,B, or none for the first place\n");
        std::string first = pair.substr(0, comma), second = pair.substr(comma + 1);
        request.fragilityFirst = trim(first, " \t");
        request.fragilitySecond = trim(second, " \t");
        // Both tests use the names as trim() returned them. For "A," the part after the comma is
        // empty, which substr() allows, and the pair is refused here.
        if (request.fragilityFirst.empty() || request.fragilitySecond.empty() ||
            request.fragilityFirst == request.fragilitySecond)
          refuse(kStatusUsage, " --fragility: two different alternatives A,B\n");
      }
    }
    return request;
  } catch (const cxxopts::exceptions::exception& e) {
    // Errors of the option library become usage refusals like the others. refuse() has to leave by
    // throwing, as no Request is returned after this point.
    refuse(kStatusUsage, "error parsing options: " + std::string(e.what()) + "\n");
  }
}

}  // namespace

}  // namespace pairwise
