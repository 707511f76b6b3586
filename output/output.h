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
#include <utility>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "lists/bootstrap.h"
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
// With --advise the matrices' advice follows under "advice", with
// --sensitivity the criteria's thresholds under "sensitivity".
void writeHierarchyJson(std::ostream& out, const HierarchyResult& result, const RunContext& run,
                        const HierarchySensitivity* sensitivity = nullptr);
// "alternative,weight": the leaves' global priorities in order of first
// appearance.
void writeHierarchyCsv(std::ostream& out, const HierarchyResult& result);

// Refuses alternatives whose names differ only in bytes that are not UTF-8:
// a JSON document writes such bytes as U+FFFD, so the two would become one
// key (and an HTML page or a graph, which write them alike, would show one
// name twice). lines[i], where given, is the line that names names[i]; the
// refusal names both lines, or else both names, and the writer ("JSON",
// "HTML", "DOT").
void refuseMergedJsonNames(const std::vector<std::string>& names,
                           const std::vector<int>& lines = {}, const std::string& writer = "JSON");
// A CSV field, quoted where RFC 4180 needs it, and a number in its shortest
// form (empty when not finite). Defined in output/csv_output.cpp.
std::string csvField(const std::string& text);
std::string csvNumber(double x);

// ---------------------------------------------------------------------------
// The decision support's views (output/decision_json.cpp,
// output/decision_csv.cpp); the types are those of sensitivity/sensitivity.h.

// JSON values: a matrix's advice {"measure", "judgements": [...]} and
// thresholds {"judgements": [...]}; a group's members' advice and a
// hierarchy's matrices' advice, lists of the same with "member" or
// "criterion" and "file"; a hierarchy's sensitivity.
void writeAdviceJson(std::ostream& out, const MatrixAdvice& advice);
void writeSensitivityJson(std::ostream& out, const MatrixSensitivity& sensitivity);
void writeMemberAdviceJson(std::ostream& out,
                           const std::vector<std::pair<std::string, MatrixAdvice>>& members);
void writeHierarchyAdviceJson(std::ostream& out, const HierarchyResult& result);
void writeHierarchySensitivityJson(std::ostream& out, const HierarchyResult& result,
                                   const HierarchySensitivity& sensitivity);

// With --sensitivity the CSV lists the crossovers instead of the weights. A
// hierarchy's: "criterion,parent,w,passes,passed", one row per crossover in
// [0, 1] (as the criterion's local weight rises past w, `passes` moves ahead
// of `passed`), criteria in the order of the text report.
void writeCrossoversCsv(std::ostream& out, const HierarchyResult& result,
                        const HierarchySensitivity& sensitivity);
// A matrix's: "row,column,given,factor,value,first,takes_over", one row per
// threshold within kMaxJudgementFactor, most sensitive judgement first: at
// M(row, column) = value, given times factor (below 1: divided), takes_over
// ties with first and beyond it is first.
void writeThresholdsCsv(std::ostream& out, const MatrixSensitivity& sensitivity);
// With --advise, where a matrix needs a sequence of changes to come within
// its limit: after a blank line, "step,row,column,given,set_to,saaty,measure,
// after,saaty_after,limit", one row per step of each such matrix, led by the
// column `owner` ("criterion", "member") where the advice is of several
// matrices (owner empty: one matrix, named ""). Nothing where no matrix
// needs steps.
// The decision support's blocks that follow a run's CSV table, each after a
// blank line: the advice in steps (of run.advice, of run.memberAdvice by
// member or of a hierarchy's matrices by criterion), a certificate that
// does not replace the table (a panel's) and run.next.
void writeDecisionCsvBlocks(std::ostream& out, const RunContext& run,
                            const HierarchyResult* hierarchy = nullptr,
                            const FragilityCertificate* certificate = nullptr);
void writeAdviceStepsCsv(std::ostream& out, const std::string& owner,
                         const std::vector<std::pair<std::string, const MatrixAdvice*>>& advice);

}  // namespace pairwise
