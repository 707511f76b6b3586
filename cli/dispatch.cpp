// The method dispatch table and the driver's single pass.
#include <iostream>

#include "cli/cli.h"
#include "methods/methods.h"
#include "output/output.h"

namespace pairwise {

char separatorOf(const cxxopts::ParseResult& result);

namespace {

const MethodRow kMethods[] = {
    {"EVM", false, [](Rmatrix& m, const std::string&, bool test) { m.solvePerron(test); }},
    {"GMM", false, [](Rmatrix& m, const std::string&, bool test) { m.solveGMM(test, false); }},
    {"PM", false, [](Rmatrix& m, const std::string&, bool test) { m.solvePM(test); }},
    {"gGMM", true, [](Rmatrix& m, const std::string& dir, bool) { m.solveGroupGMM(dir, true); }},
    {"gPM", true, [](Rmatrix& m, const std::string& dir, bool) { m.solveGroupPM(dir, true); }},
};

[[noreturn]] void refuseMethod() { refuse(kStatusUsage, " Method: -m [EVM|GMM|PM]\n"); }

// A model is one matrix per criterion; a group method reads a panel.
[[noreturn]] void refuseGroupHierarchy(const std::string& method) {
  refuse(kStatusUsage, "--hierarchy works with -m EVM, GMM or PM, not with the group method " +
                           method + "\n");
}

}  // namespace

const MethodRow* findMethod(const std::string& method) {
  for (const MethodRow& row : kMethods)
    if (method == row.method) return &row;
  return nullptr;
}

namespace {

// Runs the method of a matrix or a group, the text report on std::cout.
void runMethod(const MethodRow* row, Rmatrix& matrix, const std::string& file, char sep,
               bool logit, bool test, bool textTests) {
  if (row != nullptr && row->onDirectory) {
    row->run(matrix, file, true);
    return;
  }
  matrix = Rmatrix(file, sep);
  matrix.fetchData();
  matrix.setMatrix(logit);
  matrix.showSource(10);
  if (test && textTests) matrix.testRMatrix();
  if (row == nullptr) refuseMethod();
  row->run(matrix, file, test && textTests);
}

// Keeps std::cout silent while it lives: a stream in a failed state skips
// every insertion before formatting it.
struct SilencedStandardOutput {
  SilencedStandardOutput() { std::cout.setstate(std::ios::badbit); }
  ~SilencedStandardOutput() { std::cout.clear(); }
};

}  // namespace

int runPairwise(int argc, char** argv) {
  cxxopts::ParseResult options = parse(argc, argv);
  const std::string file = options["file"].as<std::string>();
  const char sep = separatorOf(options);
  OutputFormat format = OutputFormat::Text;
  parseOutputFormat(options["format"].as<std::string>(), format);
  if (format != OutputFormat::Text) {
    // The document alone on standard output: a refusal goes to standard error.
    try {
      if (!options.count("method")) refuseMethod();
      const RunDescription run{options["method"].as<std::string>(), file,
                               options["test"].as<bool>()};
      const MethodRow* row = findMethod(run.method);
      Rmatrix matrix;
      {
        SilencedStandardOutput silence;
        runMethod(row, matrix, file, sep, options["logit"].as<bool>(), run.test, false);
      }
      std::ostream document(std::cout.rdbuf());
      if (format == OutputFormat::Json)
        writeJson(document, matrix, run);
      else
        writeCsv(document, matrix, run);
      document.flush();
    } catch (const Refusal& r) {
      throw Refusal(r.status(), r.what(), true);
    }
    return 0;
  }

  if (!options.count("method")) refuseMethod();
  const std::string method = options["method"].as<std::string>();
  const bool logit = options["logit"].as<bool>();
  const bool test = options["test"].as<bool>();

  const MethodRow* row = findMethod(method);
  if (options["hierarchy"].as<bool>()) {
    if (row == nullptr) refuseMethod();
    if (row->onDirectory) refuseGroupHierarchy(method);
    printHierarchy(solveHierarchy(file, sep, logit, method, test));
  } else if (options["pairs"].as<bool>()) {
    if (method != "PM")
      refuse(kStatusUsage, " --pairs: a list of comparisons is read by -m PM only\n");
    solvePairsPM(file, sep, test);
  } else if (row != nullptr && row->onDirectory) {
    Rmatrix host;
    row->run(host, file, true);
  } else {
    Rmatrix matrix(file, sep);
    matrix.fetchData();
    matrix.setMatrix(logit);
    matrix.showSource(10);
    if (test) matrix.testRMatrix();
    if (row == nullptr) refuseMethod();
    row->run(matrix, file, test);
  }

  std::cout << "  call: ";
  for (int i = 0; i < argc; ++i) std::cout << argv[i] << " ";
  std::cout << "\n" << std::endl;
  return 0;
}

}  // namespace pairwise
