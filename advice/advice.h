// Advice: which judgements of a matrix to revisit, what each would be if it
// agreed with the weights, the measure then, and the sequence of changes
// that brings an inconsistent matrix within its limit; the text sections that
// report them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "methods/methods.h"

namespace pairwise {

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
  // The measure before and after are in: CR, its Perron root (EVM where no
  // random index is known), s^2 or the angle (degrees).
  Measure measure = Measure::None;
  std::vector<JudgementAdvice> judgements;  // the largest deviation first (ties in matrix order)
  // Over its limit, where no single judgement set to its consistent value
  // brings the measure within it (stepsNeeded): the shortest sequence the
  // search finds that does (reached), or the one it stopped at.
  double limit = kUnknown;
  bool stepsNeeded = false;
  bool reached = false;
  std::vector<AdviceStep> steps;
};

// Defined in advice/advice.cpp. The k judgements of largest deviation under
// each method, their consistent and Saaty values and the measure after.
MatrixAdvice adviseEvm(const Rmatrix& matrix, const EvmResult& result, int k);
MatrixAdvice adviseGmm(const Rmatrix& matrix, const GmmResult& result, int k);
MatrixAdvice advisePm(const Rmatrix& matrix, const PmResult& result, int k);
// A measure as the advice writes it (the angle with its degree sign), and a
// Saaty value as a whole number or 1/k.
void writeAdviceMeasure(std::ostream& out, Measure measure, double value);
std::string saatyText(double x);
// Defined in advice/advice_steps.cpp. When the matrix's measure is over its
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
}  // namespace pairwise
