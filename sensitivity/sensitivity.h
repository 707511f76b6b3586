// Sensitivity: how far each judgement of a matrix may move before the first
// place (or any adjacent pair of ranks) changes, and how far each criterion's
// weight in a hierarchy may move before an order changes; the text sections
// that report them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "advice/advice.h"
#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "util/text_columns.h"

namespace pairwise {

// ---------------------------------------------------------------------------
// One matrix (sensitivity/judgement_sensitivity.cpp,
// sensitivity/evm_sensitivity.cpp): how far each judgement may move before
// the first place changes. A judgement is as advice/advice.h defines it.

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

// One component of a solved flow as the closed forms read it (defined in
// sensitivity/judgement_sensitivity.cpp): its nodes in flow order, each node's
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
// Defined in sensitivity/judgement_sensitivity.cpp. GMM and PM in closed form (a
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
// One-way sensitivity of a hierarchy (sensitivity/hierarchy_sensitivity.cpp).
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
  // Where the line ends were asked for (a chart of the lines): every leaf's
  // score at w = 0 and at w = 1, computed afresh over every path, so that a
  // leaf reached only through (or only past) the criterion is exactly 0
  // there; empty otherwise.
  std::vector<double> scoresAtZero, scoresAtOne;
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
HierarchySensitivity analyseHierarchySensitivity(const HierarchyResult& result,
                                                 bool lineEnds = false);
// The leaves' global priorities when the criterion at `position` of matrix
// `parent` has local weight w and its siblings keep their proportions,
// computed afresh over every path (not from the slopes).
std::vector<double> prioritiesWithWeight(const HierarchyResult& result, int parent, int position,
                                         double w);
// The same before normalisation: the leaves' scores.
std::vector<double> scoresWithWeight(const HierarchyResult& result, int parent, int position,
                                     double w);
// Defined in sensitivity/rank_sensitivity.cpp (--sensitivity all): the
// thresholds of every adjacent pair of ranks, GMM and PM in closed form,
// EVM searched, a hierarchy's from its crossovers; and their text sections.
void addRankThresholds(const Rmatrix& matrix, const MethodResult& result, MatrixSensitivity& s);
void addRankCrossovers(const HierarchyResult& result, HierarchySensitivity& s);
// Defined in sensitivity/evm_rank_sensitivity.cpp: EVM's, searched and checked
// on both sides of each threshold; refused beyond 30 alternatives.
void evmRankThresholds(const Rmatrix& matrix, const EvmResult& result, MatrixSensitivity& s);
void printRankThresholds(std::ostream& out, const MatrixSensitivity& s);
void printRankCrossovers(std::ostream& out, const HierarchyResult& result,
                         const HierarchySensitivity& s);

// The text section after the ranking.
void printHierarchySensitivity(std::ostream& out, const HierarchyResult& result,
                               const HierarchySensitivity& sensitivity);

}  // namespace pairwise
