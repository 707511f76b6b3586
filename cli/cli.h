// Command line: the option table, its parser and the method dispatch table.
#pragma once

#include <cxxopts.hpp>
#include <string>

#include "table/table.h"

namespace pairwise {

// Declares the options and answers what needs no input by throwing a
// Refusal: help and version with status 0, no arguments, a missing -f and
// parse errors with status 2.
cxxopts::ParseResult parse(int argc, char** argv);

// One row of the dispatch table: a method string, whether it runs on a
// directory (group methods) or on a loaded matrix, and what it runs.
struct MethodRow {
  const char* method;
  bool onDirectory;
  void (*run)(Rmatrix& host, const std::string& path, bool test);
};

// The rows, and the row for a method string (nullptr when there is none).
const MethodRow* findMethod(const std::string& method);

// The whole program behind main(): returns 0 after a report; every other end
// of the run is a Refusal thrown to main.
int runPairwise(int argc, char** argv);

}  // namespace pairwise
