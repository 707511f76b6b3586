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

// One row of the dispatch table: a method string and what it runs. A
// single-matrix method runs on the matrix the driver has loaded, displayed
// and (with -t) tested, with the test flag; a group method reads the members
// of a directory into the host that keeps its results. Each row sets the one
// function of its kind and leaves the other null.
struct MethodRow {
  const char* method;
  void (*onMatrix)(Rmatrix& matrix, bool test);
  void (*onDirectory)(Rmatrix& host, const std::string& directory);
};

// The rows, and the row for a method string (nullptr when there is none).
const MethodRow* findMethod(const std::string& method);

// The whole program behind main(): returns 0 after a report; every other end
// of the run is a Refusal thrown to main.
int runPairwise(int argc, char** argv);

}  // namespace pairwise
