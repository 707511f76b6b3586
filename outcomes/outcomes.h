// Comparison outcomes (who won, or a draw) and the Bradley-Terry model
// fitted to them by maximum likelihood: the reader that collapses repeated
// pairs while it streams, the existence of the estimate (strongly connected
// groups of the win graph), the Newton fit, the observed information, the
// resampled intervals and the text, JSON and CSV views.
//
// Conventions: alternatives are numbered in order of first appearance; a
// pair keeps the order of its first line unless the order matters (then
// (a, b) and (b, a) are two pairs, a named first). Log-strengths sum to zero
// within every fitted group. The model (Davidson 1970, with the order
// effect of Agresti's "home advantage" form): for a comparison naming a
// first and b second, with d = theta_a + eta - theta_b,
//   P(a wins) = e^(d/2) / D,  P(b wins) = e^(-d/2) / D,  P(draw) = nu / D,
//   D = e^(d/2) + e^(-d/2) + nu,
// which is Bradley and Terry's model when nu = 0 (no draw in the data) and
// eta = 0 (no order effect asked for).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pairwise/progress.h"

namespace pairwise {

// The outcomes of one pair of alternatives, as weight sums: the first's
// wins, the second's wins and the draws.
struct PairTally {
  int a = 0;  // the first-named alternative
  int b = 0;  // the second-named alternative
  double winsA = 0.0;
  double winsB = 0.0;
  double draws = 0.0;
  double total() const { return winsA + winsB + draws; }
};

// A log of outcomes reduced to one tally per pair.
struct OutcomeTable {
  std::string name;                // the file name without folder and extension, or "stdin"
  std::vector<std::string> names;  // alternatives by number
  std::vector<PairTally> pairs;    // in order of the pairs' first lines
  bool ordered = false;            // (a, b) and (b, a) kept apart
  std::uint64_t lines = 0;         // outcome lines read (reduced lines count once)
  bool wholeCounts = true;         // every count a whole number (resampling needs it)
};

// Reads "A;B;result[;count]" lines: result A or 1 (the first won), B or 0
// (the second won), draw or 0.5, in any letter case; count a positive number
// (default 1), the outcome's weight in the likelihood. A line of five cells
// "A;B;winsA;winsB;draws" is the reduced form of a pair (the tallies, any
// non-negative numbers, at least one positive). A first line whose third
// cell is neither a result word nor a number is a header. Standard input as
// "-", gzip by its content. Refuses, with the line and the cell, what does
// not read. ordered: keep (a, b) apart from (b, a) for the order effect.
OutcomeTable readOutcomes(const std::string& path, char sep, bool ordered,
                          const Progress& progress);
// Collapses tallies into a table's pairs: the same pair adds up.
class PairCollapser {
 public:
  explicit PairCollapser(bool ordered) : ordered_(ordered) {}
  // Adds to the tally of (a, b); in an unordered table a pair met as (b, a)
  // first keeps that order and the outcome is turned round.
  void add(int a, int b, double winsA, double winsB, double draws);
  std::vector<PairTally> take() { return std::move(pairs_); }

 private:
  bool ordered_;
  std::vector<PairTally> pairs_;
  std::vector<std::int64_t> slots_;  // open addressing: pair index + 1, 0 free
  void grow();
};

// What steers a fit.
struct BtOptions {
  bool orderEffect = false;                                 // estimate eta
  std::optional<std::pair<std::string, double>> eloAnchor;  // NAME = value
  double tolerance = 1e-10;  // the gradient's largest entry relative to the outcomes' weight
  int maxIterations = 100;   // Newton steps
  unsigned threads = 0;      // the bootstrap's threads (0: one per core)
};

// How the Newton iteration ended.
struct BtSolveReport {
  int iterations = 0;      // Newton steps taken
  long long cgSteps = 0;   // conjugate-gradient steps over all Newton steps
  double gradient = 0.0;   // largest entry of the log-likelihood's gradient at the end
  bool converged = false;  // the gradient met the tolerance
};

// A strongly connected group of the win graph, fitted on its own.
struct BtGroup {
  int component = 0;         // the comparison graph's component it lies in, from 1
  std::vector<int> members;  // alternatives, best first
};

struct BtFit {
  std::string table;
  std::vector<std::string> names;
  std::vector<BtGroup> groups;
  // Per alternative (NaN outside a fitted group).
  std::vector<double> theta;       // log-strength
  std::vector<double> thetaError;  // standard error (NaN beyond kBtErrorLimit)
  std::vector<double> weight;      // e^theta normalised within the group
  std::vector<double> winChance;   // P(win) against an alternative of theta = 0, no order effect
  std::vector<double> elo;         // with an anchor, within the anchor's group
  std::vector<int> group;          // the alternative's group, -1 if none
  // Alternatives in no fitted group: they only won, only lost, or lie alone
  // in their strongly connected group all the same.
  std::vector<int> onlyWins, onlyLosses, alone;
  bool ties = false;  // a draw among the fitted comparisons: nu estimated
  double nu = 0.0, nuError = std::numeric_limits<double>::quiet_NaN();
  bool orderEffect = false;
  double eta = 0.0, etaError = std::numeric_limits<double>::quiet_NaN();
  double logLikelihood = 0.0;
  double outcomes = 0.0;         // weight of the fitted comparisons
  double droppedOutcomes = 0.0;  // weight of the comparisons between groups or outside them
  std::uint64_t pairs = 0;       // fitted pairs
  std::uint64_t lines = 0;
  std::optional<std::pair<std::string, double>> eloAnchor;
  BtSolveReport solve;
};

// Groups of up to this many alternatives in all get the standard errors of
// their log-strengths (a dense inverse of the observed information).
constexpr std::size_t kBtErrorLimit = 2000;

// The maximum-likelihood fit of every strongly connected group. Refuses
// (status 1) a table where no group of two or more remains, an iteration
// that does not converge, and an anchor that names no fitted alternative.
BtFit fitBradleyTerry(const OutcomeTable& table, const BtOptions& options,
                      const Progress& progress = Progress());

// The model's probabilities (first wins, second wins, draw) for a pair.
struct BtChances {
  double first, second, draw;
};
BtChances btChances(double thetaA, double thetaB, double nu, double eta);

// The log-likelihood of the table's fitted pairs at the fit's parameters and
// its gradient by alternative, then d/d(log nu), d/d(eta): zero at an
// optimum. Defined in outcomes/bt_likelihood.cpp.
double btLogLikelihood(const OutcomeTable& table, const BtFit& fit, std::vector<double>* gradient);

// Resampled intervals: the outcomes drawn with replacement, as many as there
// are, each resample fitted afresh from the full fit.
struct BtInterval {
  std::pair<double, double> theta, weight, rank;
};
struct BtBootstrap {
  int resamples = 0;
  std::uint64_t seed = 0;
  int failed = 0;                        // resamples in which a group's estimate did not exist
  std::vector<BtInterval> alternatives;  // by alternative
  std::pair<double, double> nu, eta;
};
BtBootstrap bootstrapOutcomes(const OutcomeTable& table, const BtFit& fit, const BtOptions& options,
                              int resamples, std::uint64_t seed, const Progress& progress);

void writeBradleyTerryJson(std::ostream& out, const BtFit& fit, const std::string& file,
                           const BtBootstrap* bootstrap);
void writeBradleyTerryCsv(std::ostream& out, const BtFit& fit, const BtBootstrap* bootstrap);
// Defined in html/bt_html.cpp: a self-contained page, the first 50 of
// every group as bars.
void writeBradleyTerryHtml(std::ostream& out, const BtFit& fit, const BtBootstrap* bootstrap);

}  // namespace pairwise
