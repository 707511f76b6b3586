// Running a request (pairwise/request.h) as the command line runs it: the
// view the request asks for (the text report exactly as the command line
// prints it, or the JSON, CSV, HTML or DOT document) written to a stream the
// caller gives, and what the run found as plain values.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pairwise/error.h"
#include "pairwise/progress.h"
#include "pairwise/request.h"
#include "pairwise/results.h"

namespace pairwise {

// The measure a verdict on consistency compares with its limit.
enum class VerdictMeasure {
  None,   // no verdict stated (no limit for the order, or no measure)
  CR,     // the eigenvector method's consistency ratio
  S2,     // the geometric mean method's squared deviance s^2
  Angle,  // the potential method's inconsistency angle, degrees
};

// One verdict the run states: of a matrix (a hierarchy's goal or criterion,
// a panel's aggregate) or of a component of a flow.
struct Verdict {
  std::string subject;  // the table, criterion or "component N"
  VerdictMeasure measure = VerdictMeasure::None;
  double value = kUnknown;        // as the report rounds it
  double unrounded = kUnknown;    // the value the verdict compares
  double threshold = kUnknown;    // the limit; NaN when there is none
  double randomIndex = kUnknown;  // CR: the random index divided by
  bool exceeded = false;          // the report says the limit is exceeded
  bool stated() const { return measure != VerdictMeasure::None && threshold == threshold; }
  bool acceptable() const { return stated() && !exceeded; }
};

// What a run found: the priorities it reports (a method's weights, a
// hierarchy's global priorities, a panel's aggregate, the Bradley-Terry
// strengths of outcomes), its verdicts, and the method's own result where
// the run weighs one matrix or list.
struct RunSummary {
  std::string table;
  std::vector<std::string> alternatives;
  std::vector<double> weights;  // per alternative; NaN where the run gives none
  std::vector<Verdict> verdicts;
  std::optional<EvmResult> evm;
  std::optional<GmmResult> gmm;
  std::optional<PmResult> pm;
  std::optional<GroupGmmResult> groupGmm;
  std::optional<GroupPmResult> groupPm;
};

// Runs the request and writes its view to out, as the command line writes
// it to standard output; a refusal's message goes where the command line
// puts it (after the text report's beginning on out; on err when a document
// is asked for). Returns the exit status the command line ends with: 0, 1
// for bad or unreadable input, 2 for a bad option. Throws nothing but what
// running out of memory throws.
int run(const Request& request, std::ostream& out, std::ostream& err,
        const Progress& progress = Progress());

// The same, returning what the run found and throwing Error for a refusal
// (its message is not written; the text report's beginning may be).
RunSummary runOrThrow(const Request& request, std::ostream& out,
                      const Progress& progress = Progress());

}  // namespace pairwise
