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

// Defined in methods/survey.cpp.
// Reads a survey: a header whose first cell names the respondent column and
// whose other cells name pairs "A_B", then one line per respondent, the id
// first. A blank cell is a pair not answered. Every refusal (status 1) names
// the line, and the respondent and the column where there are any.
Panel readSurvey(const std::string& path, char sep, SurveySign sign, SurveyScale scale);

// Defined in methods/panel.cpp.
// Reads every member file of a group directory, as the group methods do, into
// a panel; a member comparing other alternatives than the first is refused.
Panel readPanelDirectory(const std::string& dir, char sep, const Progress& progress);
// Sets the members' weights from a file of lines "member<sep>weight" (a
// positive number); a member the file does not list keeps weight 1. Refuses
// an unknown member, a member listed twice and a weight that is not positive.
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

// Defined in methods/panel.cpp.
// Weighs every member by method, leaves out the members the method finds
// inconsistent when dropInconsistent is set, aggregates the others and
// measures their agreement. groupMethod names the group method asked for
// (it decides what Aggregation::Group means), or is empty.
PanelResult solvePanel(const Panel& panel, const MethodDescriptor& method,
                       const std::string& groupMethod, Aggregation aggregation,
                       bool dropInconsistent, const Progress& progress);

// A criterion of a hierarchy judged by a panel: the survey file or member
// directory at path, named name, aggregated as choice says (the group's own
// way counts as judgements). Returns the element-wise geometric mean of the
// kept members' judgements; under priorities sets weights to the normalised
// geometric mean of their weights, and leaves it empty otherwise.
std::shared_ptr<Rmatrix> readHierarchyPanel(const std::string& path, const std::string& name,
                                            char sep, const MethodDescriptor& method,
                                            const PanelChoice& choice,
                                            std::vector<double>& weights);

// Defined in methods/agreement.cpp: the agreement of the members that are
// not left out (the pairs over their judgements, W and the distances over
// those with weights).
PanelAgreement measureAgreement(const Panel& panel, PanelResult& result);
// How many members show as farthest from the aggregate.
constexpr std::size_t kFarthestShown = 5;

// Defined in methods/panel_report.cpp. The text report: with judgements the
// aggregate matrix and the method's report on it, then the panel's block
// (members, left out, aggregate weights, agreement) and with members the
// member table.
void printPanel(std::ostream& out, const PanelResult& result, const RunContext& run, bool members);

// Defined in output/panel_output.cpp.
// The JSON document: "method", "table", "file", "alternatives", "weights"
// (the aggregate), "aggregate", for judgements the aggregate matrix's
// "consistency", "members" (one object each: "member", "weight", "weights"
// or "not_weighed", "consistency", "distance", "left_out") and "agreement"
// ("kendall_w", "ranked_members", "pairs", "farthest").
void writePanelJson(std::ostream& out, const PanelResult& result, const RunContext& run);
// "member,alternative,weight": the aggregate's rows with an empty member
// field, then every weighed member's rows.
void writePanelCsv(std::ostream& out, const PanelResult& result);

}  // namespace pairwise
