// Machine-readable views of a finished run: the JSON document and the CSV
// table of weights, read from the results the methods keep in the matrix (or
// in the group host) after their text report would have been written.
//
// Conventions: numbers are written in the shortest form that reads back to
// the same double; a non-finite number is null in JSON and an empty field in
// CSV. Alternatives are listed in row order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "methods/methods.h"
#include "table/table.h"

namespace pairwise {

enum class OutputFormat { Text, Json, Csv };

// "text", "json", "csv" to the format; false for any other word.
bool parseOutputFormat(const std::string& word, OutputFormat& format);

// What the document says about the run besides the results.
struct RunDescription {
  std::string method;                   // EVM, GMM, PM, gGMM or gPM
  std::string path;                     // the file or directory as given
  bool test = false;                    // -t: the findings follow under "tests"
  std::uint64_t copLimit = kListEvery;  // the most COP arc-pairs listed
};

// Writes the JSON document of a run whose method has finished on matrix (the
// group host for a group method); with run.test the findings are found and
// streamed into the document's last key as they come.
void writeJson(std::ostream& out, Rmatrix& matrix, const RunDescription& run);

// Writes "alternative,weight" (and ",component" for the potential methods)
// and one row per alternative that has a weight.
void writeCsv(std::ostream& out, const Rmatrix& matrix, const RunDescription& run);

// The JSON document of a comparison list solved by the potential method: the
// potential method's document for its flow (named after the file), the
// alternatives in order of first appearance; with run.test the flow's
// findings are streamed under "tests".
void writePairsJson(std::ostream& out, Flow& flow, const RunDescription& run);
// "alternative,weight,component", one row per alternative of the list.
void writePairsCsv(std::ostream& out, const Flow& flow);

// The JSON document of a decision hierarchy: "method", "table" (the goal's
// table name), "file", "alternatives" (the leaves in order of first
// appearance), then "hierarchy", the tree of nodes (name; file, for a
// criterion; local_weight; global_weight; for a criterion its consistency
// verdict and children, listed once as in the text report), "weights" (the
// leaves' global priorities) and "ranking" (the leaves, highest first).
void writeHierarchyJson(std::ostream& out, const HierarchyResult& result,
                        const RunDescription& run);
// "alternative,weight": the leaves' global priorities in order of first
// appearance.
void writeHierarchyCsv(std::ostream& out, const HierarchyResult& result);

}  // namespace pairwise
