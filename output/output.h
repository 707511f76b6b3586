// Machine-readable views of a finished run: the JSON document and the CSV
// table of weights, read from the results the methods keep in the matrix (or
// in the group host) after their text report would have been written.
//
// Conventions: numbers are written in the shortest form that reads back to
// the same double; a non-finite number is null in JSON and an empty field in
// CSV. Alternatives are listed in row order.
#pragma once

#include <ostream>
#include <string>

#include "table/table.h"

namespace pairwise {

enum class OutputFormat { Text, Json, Csv };

// "text", "json", "csv" to the format; false for any other word.
bool parseOutputFormat(const std::string& word, OutputFormat& format);

// What the document says about the run besides the results.
struct RunDescription {
  std::string method;  // EVM, GMM, PM, gGMM or gPM
  std::string path;    // the file or directory as given
  bool test = false;   // -t: the findings follow under "tests"
};

// Writes the JSON document of a run whose method has finished on matrix (the
// group host for a group method); with run.test the findings are found and
// streamed into the document's last key as they come.
void writeJson(std::ostream& out, Rmatrix& matrix, const RunDescription& run);

// Writes "alternative,weight" (and ",component" for the potential methods)
// and one row per alternative that has a weight.
void writeCsv(std::ostream& out, const Rmatrix& matrix, const RunDescription& run);

}  // namespace pairwise
