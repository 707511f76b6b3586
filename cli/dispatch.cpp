// The method dispatch table and the driver's single pass.
#include <iostream>

#include "cli/cli.h"
#include "methods/methods.h"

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

}  // namespace

const MethodRow* findMethod(const std::string& method) {
  for (const MethodRow& row : kMethods)
    if (method == row.method) return &row;
  return nullptr;
}

int runPairwise(int argc, char** argv) {
  cxxopts::ParseResult options = parse(argc, argv);
  const std::string file = options["file"].as<std::string>();
  const char sep = separatorOf(options);
  if (!options.count("method")) refuseMethod();
  const std::string method = options["method"].as<std::string>();
  const bool logit = options["logit"].as<bool>();
  const bool test = options["test"].as<bool>();

  const MethodRow* row = findMethod(method);
  if (options["pairs"].as<bool>()) {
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
