// Machine-readable views of a method's result: the JSON document and the
// CSV table of weights, written to the stream the caller passes.
//
// Conventions: numbers are written in the shortest form that reads back to
// the same double; a non-finite number is null in JSON and an empty field in
// CSV. Alternatives are listed in row order. Documents are written in one
// pass, key after key, in time linear in their size.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "methods/methods.h"

namespace pairwise {

// The JSON documents: "method", "table", "file", "alternatives", "weights",
// then what the method adds ("consistency"; "components" and
// "not_compared"; "members"), and with run.test the findings of the run's
// matrix (or flow) streamed under "tests" as they are found.
void writeEvmJson(std::ostream& out, const EvmResult& result, const RunContext& run);
void writeGmmJson(std::ostream& out, const GmmResult& result, const RunContext& run);
// A matrix's potential method (run.matrix set) or a comparison list's.
void writePmJson(std::ostream& out, const PmResult& result, const RunContext& run);
void writeGroupGmmJson(std::ostream& out, const GroupGmmResult& result, const RunContext& run);
void writeGroupPmJson(std::ostream& out, const GroupPmResult& result, const RunContext& run);

// "alternative,weight" and one row per alternative with a weight.
void writeWeightsCsv(std::ostream& out, const std::vector<std::string>& alternatives,
                     const std::vector<double>& weights);
// An incomplete matrix's table: "alternative,weight,column,completed", with
// randomIndex also "random_index" (the eigenvector method's threshold, on
// every weight's row); a row per alternative with its weight, then a row per
// completed entry M(alternative, column).
void writeCompletedCsv(std::ostream& out, const std::vector<std::string>& alternatives,
                       const std::vector<double>& weights,
                       const std::vector<CompletedEntry>& completed, const double* randomIndex);
// "alternative,weight,component", one row per alternative with a weight.
// With bootstrap, the intervals and the standard error as seven more columns.
void writePmCsv(std::ostream& out, const PmResult& result,
                const BootstrapResult* bootstrap = nullptr);

// The JSON document of a decision hierarchy: "method", "table" (the goal's
// table name), "file", "alternatives" (the leaves in order of first
// appearance), then "hierarchy", the tree of nodes (name; file, for a
// criterion; local_weight; global_weight; for a criterion its consistency
// verdict and children, listed once as in the text report), "weights" (the
// leaves' global priorities) and "ranking" (the leaves, highest first). The
// tree is written without recursion, so a model of any depth writes.
void writeHierarchyJson(std::ostream& out, const HierarchyResult& result, const RunContext& run);
// "alternative,weight": the leaves' global priorities in order of first
// appearance.
void writeHierarchyCsv(std::ostream& out, const HierarchyResult& result);

// Refuses alternatives whose names differ only in bytes that are not UTF-8:
// a JSON document writes such bytes as U+FFFD, so the two would become one
// key. lines[i], where given, is the line that names names[i]; the refusal
// names both lines, or else both names.
void refuseMergedJsonNames(const std::vector<std::string>& names,
                           const std::vector<int>& lines = {});

}  // namespace pairwise
