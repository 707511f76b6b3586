// A method as the rest of the tool sees it: what it runs on, its views, its
// place in a hierarchy and its decision support, as one descriptor. The
// driver holds the table of descriptors; panels and hierarchies are handed
// the descriptor they run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "methods/consistency_limits.h"
#include "pairwise/progress.h"
#include "pairwise/results.h"
#include "table/table.h"

namespace pairwise {

// The result of any method.
using MethodResult = std::variant<EvmResult, GmmResult, PmResult, GroupGmmResult, GroupPmResult>;

class GroupObserver;
struct GroupMembers;
struct BootstrapResult;
struct FragilityCertificate;
struct MatrixAdvice;
struct MatrixSensitivity;
struct NextQuestions;
struct PanelConsensus;

// The method descriptors: everything that needs to know the methods reads
// this table, and nothing else looks at a method's name.

enum class MethodInput { Matrix, Directory };

// What the views need of a run besides its result.
struct RunContext {
  std::string method;                   // the descriptor's name
  std::string path;                     // the file or directory as given
  const Rmatrix* matrix = nullptr;      // the single matrix the method ran on, if any
  bool test = false;                    // -t
  std::uint64_t copLimit = kListEvery;  // the most COP arc-pairs listed
  // Decision support of the run, where it was asked for: the views write it
  // after the report (JSON: before "tests").
  const MatrixAdvice* advice = nullptr;
  const MatrixSensitivity* sensitivity = nullptr;
  const FragilityCertificate* fragility = nullptr;  // --fragility
  const NextQuestions* next = nullptr;              // --next
  // A group's members' advice, in the order read.
  const std::vector<std::pair<std::string, MatrixAdvice>>* memberAdvice = nullptr;
  const BootstrapResult* bootstrap = nullptr;  // the resampled intervals, if any
  const PanelConsensus* consensus = nullptr;   // a panel's S* and GCI, if asked for
};

struct MethodDescriptor {
  const char* name;
  MethodInput input;
  // The method on its input; the member of the other input kind is null.
  MethodResult (*onMatrix)(const Rmatrix& matrix, const Progress& progress);
  MethodResult (*onDirectory)(const std::string& dir, char sep, GroupObserver* observer,
                              const Progress& progress);
  // The views. The text view writes the method's report (with the tests of
  // its input when run.test), the JSON view the whole document, the CSV
  // view the table of weights.
  void (*text)(std::ostream& out, const MethodResult& result, const RunContext& run);
  void (*json)(std::ostream& out, const MethodResult& result, const RunContext& run);
  void (*csv)(std::ostream& out, const MethodResult& result);
  // Under --hierarchy (null for the group methods): refuses a model's matrix
  // the method cannot weigh so that the local weights add up, naming path;
  // the local weights in row order; the consistency verdict.
  void (*admitInHierarchy)(const Rmatrix& matrix, const std::string& path);
  std::vector<double> (*localWeights)(const MethodResult& result);
  HierarchyConsistency (*verdict)(const MethodResult& result);
  // Decision support (null for the group methods): the k judgements most at
  // odds with the weights, and every judgement's thresholds.
  MatrixAdvice (*advise)(const Rmatrix& matrix, const MethodResult& result, int k);
  MatrixSensitivity (*sensitivity)(const Rmatrix& matrix, const MethodResult& result,
                                   const Progress& progress);
  // A group method: the method its members are advised under ("GMM", "PM").
  const char* memberMethod;
  // A group method on members not in a directory.
  MethodResult (*onMembers)(const GroupMembers& members, GroupObserver* observer,
                            const Progress& progress);
  // What the method states and accepts, so that no caller looks at its
  // name: the measure of its verdict (a group method: its members'),
  // whether it weighs by the Perron vector (--completion and --ri apply),
  // and whether a panel under its own aggregation joins the members' flows.
  Measure measure;
  bool perronVector;
  bool joinsFlows;
};

// The descriptor of a method name; nullptr when there is none. Defined in
// driver/descriptors.cpp.
const MethodDescriptor* findMethod(const std::string& name);
// The descriptor of the potential method, which comparison lists use.
const MethodDescriptor& potentialMethodDescriptor();

}  // namespace pairwise
