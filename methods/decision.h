// Decision support: which judgements of a matrix to revisit (advice), how far
// each judgement may move before the first place changes, and how far each
// criterion's weight in a hierarchy may move before an order changes
// (sensitivity); the text sections that report them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "methods/methods.h"
#include "util/text_columns.h"

namespace pairwise {

// ---------------------------------------------------------------------------
// One matrix (methods/advice.cpp, methods/judgement_sensitivity.cpp,
// methods/evm_sensitivity.cpp): which judgements to revisit, and how far each
// may move before the first place changes.
//
// A judgement is one comparison, written as the entry M(row, column) that is
// at least 1 (the row is the preferred alternative; of a tie, the entry above
// the diagonal; of a pair that is not reciprocal, the larger entry): under EVM and GMM one per pair
// of alternatives, under PM one per edge of the matrix's flow, so only the given comparisons.
// Changing a judgement changes M(column, row) reciprocally: multiplied by t, M(column, row) is
// divided by t. Entries that are not positive numbers (after -l) are no judgements.

// Whether the pair of M(i, j) = above and M(j, i) = below, i < j, is written
// as M(i, j): the larger entry, of two equal ones the one above the diagonal.
inline bool writtenAbove(double above, double below) { return above >= below; }

// Advice on one judgement: how far it lies from the weights and what the
// consistency measure would be if it agreed with them.
struct JudgementAdvice {
  int row = 0;
  int column = 0;
  double given = 0.0;       // M(row, column)
  double consistent = 0.0;  // w_row / w_column, the value the weights imply
  double saaty = 0.0;       // the value of Saaty's scale (1 .. 9, 1/2 .. 1/9) nearest to it
  // max(e, 1/e) for e = given * w_column / w_row: 1 when the judgement agrees
  // with the weights (under PM, e to the absolute residual of the edge).
  double deviation = 1.0;
  // The matrix's consistency measure (under PM its component's), now and
  // with M(row, column) replaced by the consistent value (M(column, row) by
  // its reciprocal); NaN where the method has none.
  double before = kUnknown;
  double after = kUnknown;
};

// One change of a sequence that brings the consistency measure within its
// limit: the judgement set to the value the weights imply after the changes
// before it, with the measure then, and with every change of the sequence so
// far set to its nearest Saaty value instead.
struct AdviceStep {
  int row = 0;
  int column = 0;
  double given = 0.0;       // M(row, column) as given
  double consistent = 0.0;  // the value set
  double saaty = 0.0;       // the Saaty value nearest to it
  double after = kUnknown;
  double saatyAfter = kUnknown;
};

// The k judgements that deviate most from the matrix's weights.
struct MatrixAdvice {
  std::string table;
  std::vector<std::string> alternatives;
  // The measure before and after are in: "CR", "lambda_max" (EVM where no
  // random index is known), "s^2" or "inc" (degrees).
  std::string measure;
  std::vector<JudgementAdvice> judgements;  // the largest deviation first (ties in matrix order)
  // Over its limit, where no single judgement set to its consistent value
  // brings the measure within it (stepsNeeded): the shortest sequence the
  // search finds that does (reached), or the one it stopped at.
  double limit = kUnknown;
  bool stepsNeeded = false;
  bool reached = false;
  std::vector<AdviceStep> steps;
};

// The factor beyond which a judgement's threshold is reported as never: far
// beyond any judgement a scale of 1 to 9 can make.
constexpr double kMaxJudgementFactor = 1e9;

// How far one judgement may move before another alternative is first.
struct JudgementThreshold {
  int row = 0;
  int column = 0;
  double given = 0.0;  // M(row, column)
  int first = 0;       // the first-ranked alternative (PM: of the judgement's component)
  // The factor t >= 1 by which the judgement is multiplied (up) or divided
  // (down) when another alternative ties with the first; beyond it that one
  // (upFirst, downFirst) is first. NaN and -1: never within kMaxJudgementFactor.
  double up = kUnknown;
  int upFirst = -1;
  double down = kUnknown;
  int downFirst = -1;
  // The smaller of the two factors, infinity for never both ways.
  double smallest() const;
};

// Where two adjacent ranks swap (--sensitivity all): `ahead` holds place
// `rank` (1: first; under PM within its component), `behind` the next. Of a
// matrix, the judgement M(row, column) whose change by the smallest factor
// (multiplied when up, else divided) ties the two, the rest of the matrix as
// given (-1 and NaN: none within kMaxJudgementFactor); of a hierarchy, the
// criterion (into HierarchySensitivity::criteria) whose weight moved to w
// by the smallest change ties them (-1: none within [0, 1]).
struct RankThreshold {
  int rank = 1;
  int ahead = 0;
  int behind = 0;
  int component = 0;  // PM: the component's number; 0 otherwise
  int row = -1;
  int column = -1;
  double given = 0.0;
  bool up = true;
  double factor = kUnknown;
  int criterion = -1;
  double w = kUnknown;
};

// The thresholds of every judgement of a matrix.
struct MatrixSensitivity {
  std::string table;
  std::vector<std::string> alternatives;
  std::vector<JudgementThreshold> judgements;  // the smallest factor first (ties in matrix order)
  bool allRanks = false;                       // --sensitivity all: the views add `ranks`
  std::vector<RankThreshold> ranks;            // every adjacent pair, by component and rank
  int unsettled = 0;  // EVM: the solves of a changed matrix that did not settle
};

// Defined in methods/advice.cpp. The k judgements of largest deviation under
// each method, their consistent and Saaty values and the measure after.
MatrixAdvice adviseEvm(const Rmatrix& matrix, const EvmResult& result, int k);
MatrixAdvice adviseGmm(const Rmatrix& matrix, const GmmResult& result, int k);
MatrixAdvice advisePm(const Rmatrix& matrix, const PmResult& result, int k);
// A measure as the advice writes it (the angle with its degree sign), and a
// Saaty value as a whole number or 1/k.
void writeAdviceMeasure(std::ostream& out, const std::string& measure, double value);
std::string saatyText(double x);
// Defined in methods/advice_steps.cpp. When the matrix's measure is over its
// limit (EVM: CR 0.1; GMM: Crawford's s^2; PM: the 10% critical angle of a
// single component) and no single judgement set to its consistent value
// brings it within, the sequence of changes that does: greedy, each step
// the judgement whose change lowers the measure most, every measure from
// the method run again. Matrices of up to 15 alternatives (where the limits
// are tabulated).
void addAdviceSteps(const Rmatrix& matrix, const MethodResult& result, MatrixAdvice& advice);
// The sequence after the advice's table; label names the measure.
void printAdviceSteps(std::ostream& out, const MatrixAdvice& advice, const std::string& label);
// The value of Saaty's scale nearest to x > 0: round(x) within 1 .. 9 for x of
// 1 and more, 1 / round(1 / x) within 1/9 .. 1 below.
double nearestSaatyValue(double x);
// The text section after a matrix's report: "  Advice: ..." and a table of
// the judgements, or a line saying that there is none.
void printAdvice(std::ostream& out, const MatrixAdvice& advice);
// The edges of a solved matrix flow (in the flow's order; edge e runs from
// tail[e] into head[e] with flow[e] = ln M(head, tail)), each vertex's
// potential (NaN outside every solved component) and component (0 outside).
struct SolvedEdges {
  std::vector<int> head, tail;
  std::vector<double> flow;
  std::vector<double> potential;
  std::vector<int> component;
};
SolvedEdges solvedEdgesOf(const PmResult& result);
// One component of a solved flow as the closed forms read it (defined in
// methods/judgement_sensitivity.cpp): its nodes in flow order, each node's
// place among them (-1 outside), its edges, and whether it is complete with
// one edge per pair (then L+ = (I - J/m) / m and `plus` is left empty);
// otherwise `plus` is the pseudo-inverse of its Laplacian, every edge of
// weight 1.
struct SolvedComponent {
  std::vector<int> nodes, local;
  std::vector<std::size_t> edges;
  bool simple = false;
  Eigen::MatrixXd plus;
};
SolvedComponent solvedComponentOf(const SolvedEdges& v, int component);

// Defined in methods/judgement_sensitivity.cpp. GMM and PM in closed form (a
// weight moves as a power of t, a potential linearly in ln t); EVM searched
// to a relative 1e-9 of t. Progress counts the judgements done.
MatrixSensitivity evmSensitivity(const Rmatrix& matrix, const EvmResult& result,
                                 const Progress& progress = Progress());
// As evmSensitivity; with onMatrix every threshold the model of the changed
// vector finds is also checked by a power iteration on the changed matrix
// (n^2 a step), as a reference for the model's own check.
MatrixSensitivity evmSensitivityChecked(const Rmatrix& matrix, const EvmResult& result,
                                        bool onMatrix, const Progress& progress = Progress());
MatrixSensitivity gmmSensitivity(const Rmatrix& matrix, const GmmResult& result,
                                 const Progress& progress = Progress());
MatrixSensitivity pmSensitivity(const Rmatrix& matrix, const PmResult& result,
                                const Progress& progress = Progress());
// Orders the judgements by their smaller factor, never last, ties (on a
// grid of 1e-12 in ln t) in matrix order.
void sortBySensitivity(MatrixSensitivity& sensitivity);
// The text section after a matrix's report: the thresholds, most sensitive
// first.
void printJudgementSensitivity(std::ostream& out, const MatrixSensitivity& sensitivity);

// ---------------------------------------------------------------------------
// One-way sensitivity of a hierarchy (methods/hierarchy_sensitivity.cpp).
//
// One criterion's local weight w under one parent moves over [0, 1] while
// its siblings keep their proportions; every leaf's score (its global
// priority times the score total: under distributive synthesis the global
// priority itself) is then linear in w, so the thresholds are exact. Under
// ideal synthesis the priorities are the scores divided by their total, a
// common positive factor, so two leaves change order where their scores do.

// Where two leaves change order: as w rises past `w`, `passes` moves ahead of
// `passed` (indices into HierarchyResult::alternatives).
struct Crossover {
  double w = 0.0;
  int passes = -1;
  int passed = -1;
};

// One criterion under one parent.
struct CriterionSensitivity {
  int parent = 0;       // the matrix that lists the criterion
  int position = 0;     // its row in that matrix
  int matrix = 0;       // the criterion's own matrix
  double weight = 0.0;  // its local weight now
  // Every leaf's score at w is scores[a] + (w - weight) times its slope:
  // (leaf, slope) for the leaves that move, in leaf order; 0 for the others.
  std::vector<std::pair<int, double>> slope;
  // The first-ranked leaf stays first while w lies in [from, to]; below
  // `from` the leaf `below` is first, above `to` the leaf `above` (-1:
  // never within [0, 1], and then from is 0 or to is 1).
  double from = 0.0;
  double to = 1.0;
  int below = -1;
  int above = -1;
  std::vector<Crossover> crossovers;  // in [0, 1], by w (ties by the pair)
};

// The smallest change of one criterion's weight that changes an order.
struct CriticalChange {
  int criterion = -1;     // into HierarchySensitivity::criteria; -1: no criterion can
  double to = 0.0;        // the weight at which the order changes
  double change = 0.0;    // |to - weight|
  double relative = 0.0;  // change / weight
  int passes = -1;        // the leaf ahead once w has moved from its weight to `to`
  int passed = -1;        // and the one it passes
};

struct HierarchySensitivity {
  int first = 0;  // the first-ranked leaf
  // Every criterion under each parent that lists it, parents in report order.
  std::vector<CriterionSensitivity> criteria;
  // Triantaphyllou and Sanchez (1997): the criteria whose smallest change,
  // absolute and relative to the current weight, changes the first place,
  // and any two leaves' order.
  CriticalChange firstAbsolute, firstRelative, anyAbsolute, anyRelative;
  bool allRanks = false;             // --sensitivity all: the views add `ranks`
  std::vector<RankThreshold> ranks;  // every adjacent pair of the ranking
};

// The sensitivity of a solved model.
HierarchySensitivity analyseHierarchySensitivity(const HierarchyResult& result);
// The leaves' global priorities when the criterion at `position` of matrix
// `parent` has local weight w and its siblings keep their proportions,
// computed afresh over every path (not from the slopes).
std::vector<double> prioritiesWithWeight(const HierarchyResult& result, int parent, int position,
                                         double w);
// The same before normalisation: the leaves' scores.
std::vector<double> scoresWithWeight(const HierarchyResult& result, int parent, int position,
                                     double w);
// Defined in methods/rank_sensitivity.cpp (--sensitivity all): the
// thresholds of every adjacent pair of ranks, GMM and PM in closed form,
// EVM searched, a hierarchy's from its crossovers; and their text sections.
void addRankThresholds(const Rmatrix& matrix, const MethodResult& result, MatrixSensitivity& s);
void addRankCrossovers(const HierarchyResult& result, HierarchySensitivity& s);
// Defined in methods/evm_rank_sensitivity.cpp: EVM's, searched and checked
// on both sides of each threshold; refused beyond 30 alternatives.
void evmRankThresholds(const Rmatrix& matrix, const EvmResult& result, MatrixSensitivity& s);
void printRankThresholds(std::ostream& out, const MatrixSensitivity& s);
void printRankCrossovers(std::ostream& out, const HierarchyResult& result,
                         const HierarchySensitivity& s);

// The text section after the ranking.
void printHierarchySensitivity(std::ostream& out, const HierarchyResult& result,
                               const HierarchySensitivity& sensitivity);

}  // namespace pairwise
