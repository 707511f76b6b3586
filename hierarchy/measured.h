// Criteria of a hierarchy measured instead of compared: each alternative
// rated on intensity levels whose priorities come from one small comparison
// matrix of the levels (absolute measurement), or given a value that becomes
// its priority proportionally, inversely or through a utility curve.
//
// A criterion X is measured when the model's directory holds no X.csv, no
// panel X/ or X.survey.csv, but X.ratings.csv or X.data.csv (both: refused).
// Its rows are alternatives of the decision, never criteria.
//
// Ratings (X.ratings.csv): a comparison matrix of the levels (header
// "X;level;level...", then one row per level in the header's order), then
// one line "alternative;level" per alternative. The levels' priorities p come
// from the hierarchy's method; an alternative's score is its level's ideal
// priority p(level) / max p, so the top level scores 1 (Saaty, "Absolute
// and relative measurement with the AHP: the most livable cities in the
// United States", Socio-Economic Planning Sciences 20, 1986; Saaty, "How to
// make a decision: the analytic hierarchy process", EJOR 48, 1990).
//
// Data (X.data.csv): a header "X;benefit", "X;cost" or "X;curve;x1;u1;x2;u2
// ...", then one line "alternative;value" per alternative. Scores: benefit
// x / sum x (x >= 0), cost (1/x) / sum (1/x) (x > 0): measurements on a
// ratio scale normalised as the AHP normalises priorities, the reciprocal
// for a criterion where less is better (Saaty and Vargas, "Models, methods,
// concepts and applications of the analytic hierarchy process", 2012);
// curve: u(x) by linear interpolation between the points (x strictly
// increasing, u in [0, 1]), a value outside [x1, xn] refused (a
// piecewise-linear single-attribute utility, Keeney and Raiffa, "Decisions
// with multiple objectives", 1976).
//
// In the synthesis (hierarchy/synthesis.cpp) the local weights are the scores
// normalised to sum 1; under ideal synthesis, ratings and curve scores are
// absolute (already ideal: a level or utility of 1 is the ideal) and taken
// as they are, benefit and cost scores are divided by their largest.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "methods/methods.h"

namespace pairwise {

enum class MeasureKind { Ratings, Benefit, Cost, Curve };

struct MeasuredCriterion {
  MeasureKind kind = MeasureKind::Benefit;
  std::string file;
  std::vector<std::string> alternatives;  // in the order of the file
  std::vector<int> lines;                 // each alternative's line, 1-based
  // Ratings: the levels in the header's order, their priorities by the
  // method, divided by the largest, and each alternative's level.
  std::vector<std::string> levels;
  std::vector<double> levelPriorities;
  std::vector<double> levelIdeal;
  std::vector<int> level;
  // Data: each alternative's value, and the utility curve's points by x.
  std::vector<double> values;
  std::vector<std::pair<double, double>> curve;
  // Per alternative: the criterion's own measure (see above).
  std::vector<double> scores;
  // Ratings and curves measure on an absolute scale.
  bool absolute() const { return kind == MeasureKind::Ratings || kind == MeasureKind::Curve; }
};

// The file that measures the criterion bare in dir: "bare.ratings.csv" or
// "bare.data.csv", as a path; nullopt for none. Both present is refused.
std::optional<std::string> measuredFileFor(const std::string& dir, const std::string& bare);

// Reads a measured criterion's file (with separator sep) and, for ratings,
// builds the levels' comparison matrix (logarithms with logit) into levels.
// Refuses, naming line and cell, what is not such a table.
MeasuredCriterion readMeasuredFile(const std::string& path, char sep, bool logit,
                                   std::shared_ptr<Rmatrix>& levels);
// Fills a ratings criterion's level priorities, ideal priorities and
// scores from the levels' local weights (in the levels' order).
void scoreRatings(MeasuredCriterion& criterion, const std::vector<double>& levelWeights);
// The local weights of a measured criterion: its scores normalised to sum
// 1. Refuses, naming file, scores that are all 0.
std::vector<double> measuredLocalWeights(const MeasuredCriterion& criterion);

// The words a kind is written with in the files and the views.
const char* measureKindName(MeasureKind kind);

}  // namespace pairwise
