// Fragility of a decision: the few pieces of evidence (comparisons of a
// list, judgements of a matrix) whose removal changes the first place, or
// the order of two named alternatives, found by exact re-solves and checked
// by solving again without them.
//
// Conventions. The evidence of one linked component is a weighted least
// squares on its edges (edge e from tail into head, flow the logarithm of
// the ratio, weight its weight in the fit); alternatives are numbered by
// their position in the component. Removing evidence may split the
// component: its pieces then share no scale, so no alternative can be said
// to be first across them, and a set that splits the component is never
// taken. "Ahead" means a larger potential (a larger weight).
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "panel/panel.h"
#include "solver/solver.h"

namespace pairwise {

// One component's evidence: one edge per piece of evidence.
struct FragilityEvidence {
  std::vector<std::string> names;
  GraphEdges graph;
  std::vector<double> flow;
};

// A piece of evidence as the report names it.
struct EvidenceItem {
  std::size_t number = 0;  // 1-based: the comparison's place in the list, or 0 for a judgement
  std::string preferred, other;
  double value = 0.0;   // the ratio (or margin) the evidence gives
  double weight = 1.0;  // its weight in the fit
  std::string matrix;   // in a hierarchy: the criterion whose matrix holds it
};

// The certificate. With a set found, removing it puts `challenger` ahead
// of `leader` (first-place mode: challenger is first without the set).
struct FragilityCertificate {
  std::string kind;   // "comparisons" or "judgements"
  bool pair = false;  // a pair the user named rather than the first place
  std::string leader, challenger;
  bool found = false;
  std::vector<EvidenceItem> removed;  // in the evidence's order
  std::size_t evidence = 0;           // pieces of evidence in the component
  double removedWeight = 0.0, totalWeight = 0.0;
  // The smallest size any such set can have, as proved: 2 when no single
  // removal changes the order (each checked exactly), 1 otherwise; 0 where
  // nothing is proved (components past the dense limit).
  int lowerBound = 0;
  // The leader's potential minus the challenger's (a hierarchy: global
  // priority), now and without the set.
  double gapBefore = kUnknown, gapAfter = kUnknown;
  const char* scale = "in potential";
  bool acrossMatrices = false;  // a hierarchy's: each piece names its matrix
  // The solve without the set, from scratch (no update, no warm start).
  GraphSolveReport verification;
  const char* search = "";  // how the set was searched
  // Alternatives of the component and of the whole input, where they differ.
  std::size_t alternatives = 0;
  std::string note;  // why no set was found, or which component was read
};

// Defined in fragility/search.cpp. The smallest set the search finds whose
// removal puts another alternative ahead of `leader` (challenger < 0: any
// other, so that the first place changes; otherwise that one), indices
// into the evidence's edges, ascending; empty when none is found.
struct SearchOutcome {
  std::vector<std::size_t> removed;
  int challenger = -1;
  int lowerBound = 0;
  double gapBefore = kUnknown, gapAfter = kUnknown;
  GraphSolveReport verification;
  const char* search = "";
};
SearchOutcome searchFragileSet(const FragilityEvidence& evidence, int leader, int challenger);
// The potentials of the evidence's active edges (zero mean).
Eigen::VectorXd fitEvidence(const FragilityEvidence& evidence, GraphSolveReport& report);
// Whether the active edges link every alternative.
bool evidenceLinked(const GraphEdges& graph);

// Defined in fragility/sources.cpp. The certificate of a potential-method
// result (a comparison list or a matrix's judgements) and of a geometric
// mean result (its judgements, fitted as logarithmic least squares); a
// list's value is its ratio, or with margins its margin; first
// and second name the pair, both empty for the first place. Refuses names
// that are not alternatives of one component (status 2).
FragilityCertificate certifyPm(const PmResult& result, bool list, bool margins,
                               const std::string& first, const std::string& second);
FragilityCertificate certifyGmm(const Rmatrix& matrix, const GmmResult& result,
                                const std::string& first, const std::string& second);
// Defined in fragility/refit.cpp. The eigenvector method's judgements, every
// step of the search a re-fit of the matrix (up to 15 alternatives).
FragilityCertificate certifyEvm(const Rmatrix& matrix, const EvmResult& result,
                                const std::string& first, const std::string& second);

// Defined in fragility/hierarchy.cpp. The judgements across a model's
// matrices (panels' aggregates left out), every step re-fitting the matrix
// that loses one; models of up to 2,000 judgements.
FragilityCertificate certifyHierarchy(const HierarchyResult& model, const std::string& first,
                                      const std::string& second);

// The next question (fragility/next_question.cpp): the pairs whose one more
// comparison is expected to reduce most the variance of the gap between the
// first two (leader, second), under the least-squares model.
struct NextPair {
  std::string first, second;
  int compared = 0;         // how often the pair is compared now
  double reduction = 0.0;   // the variance's expected reduction, in units of s^2
                            // (questionnaire: the pair's effective resistance before)
  double share = kUnknown;  // reduction over the variance now
  std::string matrix;       // in a hierarchy: the criterion whose matrix misses the pair
};
struct NextQuestions {
  bool questionnaire = false;  // an order for a matrix with nothing answered
  // A hierarchy: the gap in global priority, its variance and the
  // reductions to first order, each matrix at its own s^2 (not in units).
  bool hierarchy = false;
  std::string leader, second;
  double variance = kUnknown;  // of the gap now, in units of s^2
  double noise = kUnknown;     // s^2 estimated from the residuals; NaN without a degree of freedom
  std::vector<NextPair> pairs;
  std::string note;
};
NextQuestions nextQuestions(const FragilityEvidence& evidence, int leader, int second, int k,
                            double noise, bool uncomparedOnly);
NextQuestions questionnaireOrder(const std::vector<std::string>& names, int k);
// Defined in fragility/sources.cpp: the next questions of a list (every pair
// a candidate) or of an incomplete matrix (its missing pairs).
NextQuestions nextOfPm(const PmResult& result, int k);
NextQuestions nextOfMatrix(const Rmatrix& matrix, const std::vector<double>& weights, int k);
// Defined in fragility/next_hierarchy.cpp: the missing pairs of a model's
// matrices, to first order in each matrix's log-weights.
NextQuestions nextOfHierarchy(const HierarchyResult& model, int k);
void printNextQuestions(std::ostream& out, const NextQuestions& next);
void writeNextQuestionsJson(std::ostream& out, const NextQuestions& next);
// Defined in output/next_csv.cpp. The CSV block: "rank,first,second,
// compared,reduction,share" (a hierarchy: and "criterion"), a row per pair;
// a questionnaire's "step,first,second,resistance".
void writeNextQuestionsCsv(std::ostream& out, const NextQuestions& next);

// Defined in fragility/panel.cpp. The members of a panel (those left out
// as inconsistent carry nothing), every step aggregating the panel again as
// the run does; panels of up to 2,000 members.
FragilityCertificate certifyPanel(const Panel& panel, const PanelResult& result,
                                  const MethodDescriptor& method, const std::string& groupMethod,
                                  Aggregation aggregation, bool dropInconsistent,
                                  const ConsistencyLimits& limits, const std::string& first,
                                  const std::string& second);

// Defined in fragility/refit_search.cpp: the search the re-fitting
// certificates share (EVM matrices, hierarchies, panels).
//
// The lead of leader over rival in scores (rival < 0: over the best other
// whose score is a number), and in *best the one it is taken over.
double leadOf(const std::vector<double>& scores, int leader, int rival, int* best = nullptr);
// The position of name among names; a name not among them is a usage error.
int alternativePosition(const std::vector<std::string>& names, const std::string& name);
// A search over `items` pieces of evidence: fit(set) gives the scores
// without the pieces of set (empty where they cannot be fitted so).
struct RefitProblem {
  std::size_t items = 0;
  std::size_t mostSteps = 0;  // greedy removals at the most
  std::vector<double> start;  // the scores with every piece
  int leader = 0, rival = -1;
  double tie = 0.0;           // a lead this close to 0 is no change
  bool finiteLeader = false;  // scores whose leader's is not a number are not used
  std::function<std::vector<double>(const std::vector<std::size_t>&)> fit;
};
// Greedy: each step removes the piece whose re-fit lowers the lead most,
// until the order changes; then each piece goes back in where the order
// stays changed without it, and the pruned set is re-fitted once more.
struct RefitSearch {
  bool changed = false;          // the greedy steps changed the order
  bool confirmed = false;        // the re-fit without `set` changes it too
  std::vector<std::size_t> set;  // ascending
  std::vector<double> check;     // the scores without `set`
  int lowerBound = 0;            // 1: some single removal ties or changes it; 2: none
};
RefitSearch searchByRefits(const RefitProblem& problem);

// Defined in output/fragility_views.cpp.
void printFragility(std::ostream& out, const FragilityCertificate& certificate);
void writeFragilityJson(std::ostream& out, const FragilityCertificate& certificate);
void writeFragilityCsv(std::ostream& out, const FragilityCertificate& certificate);
void writeFragilityHtml(std::ostream& out, const FragilityCertificate& certificate);

}  // namespace pairwise
