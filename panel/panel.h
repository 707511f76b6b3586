// Panels: the judgements of many members on one set of alternatives, read
// from a survey file or a directory of member matrices, aggregated into one
// result, with every member's own result and the members' agreement.
//
// Conventions: the alternatives are numbered 0 .. n-1; the pairs i < j are
// numbered in row-major order of the upper triangle (0,1), (0,2), ...,
// (1,2), ...; a member's judgement on pair (i,j) is the ratio M(i,j), NaN
// when the member gave none.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "methods/methods.h"

namespace pairwise {

// SurveySign, SurveyScale and Aggregation: pairwise/request.h.
// What a run asks of the panels it meets.
struct PanelChoice {
  Aggregation aggregation = Aggregation::Judgements;
  bool dropInconsistent = false;
  ConsistencyLimits limits;  // --max-cr, --max-s2, --max-angle
  SurveySign sign = SurveySign::Left;
  SurveyScale scale = SurveyScale::Signed;
  // A file of member weights for every panel of the model, or empty.
  std::string memberWeights;
  unsigned threads = 0;  // that weigh a panel's members; 0: one per core
};

struct PanelBootstrap;  // panel/panel_bootstrap.h

struct Panel {
  std::string table;                      // the survey's file name without folder and extension
  std::vector<std::string> alternatives;  // in order of first appearance
  std::vector<std::string> members;       // respondent ids or member file paths
  // members.size() x pairCount() judgements, member after member.
  std::vector<double> judgements;
  std::vector<double> memberWeights;  // one per member; 1 unless a weights file says otherwise

  std::size_t pairCount() const { return alternatives.size() * (alternatives.size() - 1) / 2; }
  // The number of pair (i,j), i < j < n.
  std::size_t pairIndex(std::size_t i, std::size_t j) const {
    const std::size_t n = alternatives.size();
    return i * (2 * n - i - 1) / 2 + (j - i - 1);
  }
  const double* judgementsOf(std::size_t member) const {
    return judgements.data() + member * pairCount();
  }
};

// Defined in panel/survey.cpp.
// Reads a survey: a header whose first cell names the respondent column and
// whose other cells name pairs "A_B", then one line per respondent, the id
// first. A blank cell is a pair not answered. Every refusal (status 1) names
// the line, and the respondent and the column where there are any.
Panel readSurvey(const std::string& path, char sep, SurveySign sign, SurveyScale scale);

// Defined in panel/panel.cpp.
// Reads every member file of a group directory, as the group methods do, into
// a panel; a member comparing other alternatives than the first is refused.
Panel readPanelDirectory(const std::string& dir, char sep, const Progress& progress);
// A file of member weights, lines "member<sep>weight" (a positive number);
// a first line whose weight is not a number is a header.
struct MemberWeightLine {
  std::string member;
  double weight = 1.0;
  int line = 0;  // 1-based, in the file
};
struct MemberWeights {
  std::string path;
  std::vector<MemberWeightLine> lines;
  // Refuses a line of the file, naming it and the file.
  [[noreturn]] void refuseLine(const MemberWeightLine& line, const std::string& why) const;
};
// Reads a file of member weights. Refuses a line without the separator, a
// weight that is not a positive number and a member listed twice.
MemberWeights readMemberWeightsFile(const std::string& path, char sep);
// Gives every member of the panel that the file lists its weight; a member
// the file does not list keeps weight 1. A member file is also known by its
// name without folder and extension; two lines naming one member are
// refused. Returns, per line of the file, whether it named a member of the
// panel; with everyLine set, a line naming none is refused.
std::vector<bool> applyMemberWeights(Panel& panel, const MemberWeights& weights, bool everyLine);
// Both: the members' weights of a single panel from the file at path.
void readMemberWeights(Panel& panel, const std::string& path, char sep);
// The member's judgements as a completed comparison matrix (unit diagonal,
// reciprocal entries, NaN for a pair not answered).
std::unique_ptr<Rmatrix> memberMatrix(const Panel& panel, std::size_t member);

const char* aggregationName(Aggregation aggregation);

// One member as the method sees it.
struct PanelMember {
  std::string name;
  double weight = 1.0;
  std::vector<double> weights;  // empty when the method could not weigh the member
  std::string failure;          // why, when it could not
  HierarchyConsistency consistency;
  bool leftOut = false;        // left out as inconsistent
  double distance = kUnknown;  // Euclidean distance of the weights from the aggregate
};

// The spread of one pair's judgements over the members that gave one.
struct PairAgreement {
  std::size_t a = 0, b = 0;  // the alternatives, a < b
  std::size_t answered = 0;
  double geometricMean = kUnknown;
  double geometricSd = kUnknown;
};

struct PanelAgreement {
  std::vector<PairAgreement> pairs;
  // Kendall's coefficient of concordance of the weighed members' rankings,
  // with the correction for ties; NaN below two members or two alternatives.
  double kendallW = kUnknown;
  std::size_t rankedMembers = 0;
  // Member indices, farthest from the aggregate first (ties by index).
  std::vector<std::size_t> farthest;
};

struct PanelResult {
  std::string method;       // the per-member method: "EVM", "GMM" or "PM"
  std::string groupMethod;  // "gGMM" or "gPM" when the run named one, else empty
  Aggregation aggregation = Aggregation::Judgements;
  std::string table;
  std::vector<std::string> alternatives;
  std::vector<PanelMember> members;
  std::vector<double> weights;  // the aggregate, NaN where it has none
  // Judgements: the aggregate matrix and the method's result on it; group
  // PM: the joined flow's result.
  std::shared_ptr<const Rmatrix> aggregateMatrix;
  std::optional<MethodResult> aggregateResult;
  PanelAgreement agreement;
};

// Defined in panel/panel.cpp.
// The aggregate of the members that are not left out, as the run's
// aggregation makes it (result.aggregation, result.groupMethod): sets
// result.weights and, where the aggregation has them, the aggregate matrix
// and the method's result on it. Refuses a member the aggregation needs
// weights of that has none, and an aggregate the method refuses.
void aggregatePanel(const Panel& panel, PanelResult& result, const MethodDescriptor& method,
                    const Progress& progress);

// Weighs every member by method, leaves out the members the method finds
// inconsistent when dropInconsistent is set (against limits where one is set
// for the method's measure), aggregates the others and
// measures their agreement. groupMethod names the group method asked for
// (it decides what Aggregation::Group means), or is empty. The members are
// weighed on `threads` threads (0: one per core), which change no result.
PanelResult solvePanel(const Panel& panel, const MethodDescriptor& method,
                       const std::string& groupMethod, Aggregation aggregation,
                       bool dropInconsistent, const Progress& progress,
                       const ConsistencyLimits& limits = ConsistencyLimits(), unsigned threads = 0);

// A criterion of a hierarchy judged by a panel: the survey file or member
// directory at path, named name, its members weighed by memberWeights where
// that is not null (setting listed for each of its lines that names a
// member of this panel), aggregated as choice says (the group's own way
// counts as judgements). The result's aggregate matrix is the element-wise
// geometric mean of the kept members' judgements; under priorities its
// weights are the normalised geometric mean of their weights.
std::shared_ptr<PanelResult> readHierarchyPanel(const std::string& path, const std::string& name,
                                                char sep, const MethodDescriptor& method,
                                                const PanelChoice& choice,
                                                const MemberWeights* memberWeights,
                                                std::vector<bool>& listed);

// Defined in panel/agreement.cpp: the agreement of the members that are
// not left out (the pairs over their judgements, W and the distances over
// those with weights).
PanelAgreement measureAgreement(const Panel& panel, PanelResult& result);
// How many members show as farthest from the aggregate.
constexpr std::size_t kFarthestShown = 5;

// Defined in output/panel_output.cpp.
// The JSON document: "method", "table", "file", "alternatives", "weights"
// (the aggregate), "aggregate", for judgements the aggregate matrix's
// "consistency", "members" (one object each: "member", "weight", "weights"
// or "not_weighed", "consistency", "distance", "left_out") and "agreement"
// ("kendall_w", "ranked_members", "pairs", "farthest").
// With a bootstrap, "bootstrap" follows "agreement" (panel/panel_bootstrap.h).
void writePanelJson(std::ostream& out, const PanelResult& result, const RunContext& run,
                    const PanelBootstrap* bootstrap = nullptr);
// Two tables, an empty line apart: the weights (writePanelWeightsCsv), then
// the agreement (writePanelAgreementCsv).
void writePanelCsv(std::ostream& out, const PanelResult& result);
// "member,alternative,weight": the aggregate's rows with an empty member
// field, then every weighed member's rows.
void writePanelWeightsCsv(std::ostream& out, const PanelResult& result);
// "measure,first,second,value": per pair answered, geometric_mean and
// geometric_sd (first and second the pair's alternatives), then kendall_w
// and ranked_members, then the distance of every member that has one,
// farthest first (first the member).
void writePanelAgreementCsv(std::ostream& out, const PanelResult& result);
// "alternative,weight_2.5,weight_97.5,rank_2.5,rank_97.5": the resampled
// percentiles of every alternative, in the panel's order; a run with
// --bootstrap writes it after the agreement, an empty line apart.
void writePanelBootstrapCsv(std::ostream& out, const PanelResult& result,
                            const PanelBootstrap& bootstrap);

}  // namespace pairwise
