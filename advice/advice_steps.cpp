// Advice in steps: when a matrix's consistency measure is over its limit and
// no change of one judgement brings it within, the sequence of changes that
// does. A judgement's change sets it to the value the other judgements
// imply: the method run with that pair left out (EVM: the entry of the
// optimal completion, the value that makes the Perron root, so the CR,
// smallest; GMM and PM: the ratio of the least-squares weights over the
// other judgements, the value that makes the squared deviations smallest).
// Greedy: each step tries every judgement not yet changed, runs the method
// again on the changed matrix and keeps the change that lowers the measure
// most (of equal ones the first in matrix order). Beside each step's measure
// stands the measure with every change so far set to its nearest Saaty
// value instead, as a decision maker on the 1..9 scale would enter it.
#include <cmath>
#include <ostream>
#include <sstream>

#include "advice/advice.h"
#include "format/format.h"
#include "methods/methods.h"
#include "pairwise/inputs.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

// Saaty's limit of an acceptable consistency ratio.
constexpr double kCrLimit = 0.1;
// The orders whose limits are tabulated (Saaty's and Crawford's tables,
// Halvorek's angles): the search runs the method n(n-1)/2 times a step.
constexpr int kMostAlternatives = 15;

enum class Kind { Evm, Gmm, Pm };

struct Measured {
  double measure = kUnknown;
};

Measured measureOf(Kind kind, const ComparisonMatrix& m) {
  Measured out;
  try {
    if (kind == Kind::Evm) {
      out.measure = solveEvm(*rmatrixOf(m, false)).consistencyRatio;
    } else if (kind == Kind::Gmm) {
      out.measure = solveGmm(*rmatrixOf(m, false)).s2;
    } else {
      const PmResult r = solvePm(*rmatrixOf(m, false), Progress());
      if (r.components.size() != 1) return out;
      out.measure = r.components.front().inconsistencyDeg;
    }
  } catch (const Refusal&) {
    out = Measured();
  }
  return out;
}

// Within the limit as the method's verdict reads it: GMM's deviance must
// lie below Crawford's limit, CR and the angle must not exceed theirs.
bool within(Kind kind, double measure, double limit) {
  if (std::isnan(measure)) return false;
  return kind == Kind::Gmm ? limit > measure : measure <= limit;
}

void set(ComparisonMatrix& m, int r, int c, double v) {
  m.entries[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v;
  m.entries[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = 1 / v;
}

// The value of M(r, c) the other judgements imply; NaN where the method
// cannot weigh the matrix without it.
double impliedValue(Kind kind, const ComparisonMatrix& m, int r, int c) {
  ComparisonMatrix without = m;
  const double missing = std::nan("");
  without.entries[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = missing;
  without.entries[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = missing;
  try {
    if (kind == Kind::Evm) {
      const EvmResult e = solveEvm(*rmatrixOf(without, false));
      for (const CompletedEntry& entry : e.completed) {
        if (entry.row == m.alternatives[static_cast<std::size_t>(r)] &&
            entry.column == m.alternatives[static_cast<std::size_t>(c)])
          return entry.value;
        if (entry.row == m.alternatives[static_cast<std::size_t>(c)] &&
            entry.column == m.alternatives[static_cast<std::size_t>(r)])
          return 1 / entry.value;
      }
      return missing;
    }
    const std::vector<double> w = kind == Kind::Gmm
                                      ? solveGmm(*rmatrixOf(without, false)).weights
                                      : solvePm(*rmatrixOf(without, false), Progress()).weights;
    const double v = w[static_cast<std::size_t>(r)] / w[static_cast<std::size_t>(c)];
    return std::isfinite(v) && v > 0 ? v : missing;
  } catch (const Refusal&) {
    return missing;
  }
}

}  // namespace

void addAdviceSteps(const Rmatrix& matrix, const MethodResult& result, MatrixAdvice& advice) {
  const int n = matrix.nrows;
  if (n < 3 || n > kMostAlternatives) return;
  Kind kind;
  double measure = kUnknown;
  if (const EvmResult* evm = std::get_if<EvmResult>(&result)) {
    kind = Kind::Evm;
    measure = evm->consistencyRatio;
    advice.limit = std::isnan(measure) ? kUnknown : kCrLimit;
  } else if (const GmmResult* gmm = std::get_if<GmmResult>(&result)) {
    kind = Kind::Gmm;
    measure = gmm->s2;
    advice.limit = gmm->s2Max;
  } else if (const PmResult* pm = std::get_if<PmResult>(&result)) {
    kind = Kind::Pm;
    if (pm->components.size() != 1) return;
    measure = pm->components.front().inconsistencyDeg;
    advice.limit = pm->components.front().critical10Deg;
  } else {
    return;
  }
  if (std::isnan(advice.limit) || std::isnan(measure) || within(kind, measure, advice.limit))
    return;
  ComparisonMatrix base{matrix.tabname, rowNames(matrix), matrix.data};
  struct Pair {
    int row, column;
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double above = matrix.data[i][j], below = matrix.data[j][i];
      if (!(std::isfinite(above) && above > 0 && std::isfinite(below) && below > 0)) continue;
      pairs.push_back(writtenAbove(above, below) ? Pair{i, j} : Pair{j, i});
    }
  // Does one change suffice? Then the sequence is not needed: the first
  // step of the search below tries every single change.
  ComparisonMatrix changed = base, onScale = base;
  std::vector<char> done(pairs.size(), 0);
  for (std::size_t step = 0; step < pairs.size(); ++step) {
    std::size_t chosen = pairs.size();
    Measured best;
    double bestValue = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (done[k]) continue;
      const Pair& p = pairs[k];
      const double v = impliedValue(kind, changed, p.row, p.column);
      if (std::isnan(v)) continue;
      ComparisonMatrix probe = changed;
      set(probe, p.row, p.column, v);
      Measured m = measureOf(kind, probe);
      if (std::isnan(m.measure) || (chosen < pairs.size() && !(m.measure < best.measure))) continue;
      chosen = k, best = std::move(m), bestValue = v;
    }
    if (chosen == pairs.size()) break;
    if (step == 0 && within(kind, best.measure, advice.limit)) return;  // one change does
    advice.stepsNeeded = true;
    const Pair& p = pairs[chosen];
    done[chosen] = 1;
    set(changed, p.row, p.column, bestValue);
    AdviceStep s;
    s.row = p.row;
    s.column = p.column;
    s.given = matrix.data[p.row][p.column];
    s.consistent = bestValue;
    s.saaty = nearestSaatyValue(bestValue);
    s.after = best.measure;
    set(onScale, p.row, p.column, s.saaty);
    s.saatyAfter = measureOf(kind, onScale).measure;
    advice.steps.push_back(s);
    if (within(kind, s.after, advice.limit)) {
      advice.reached = true;
      return;
    }
  }
}

// The sequence of changes, after the table of single judgements.
void printAdviceSteps(std::ostream& out, const MatrixAdvice& advice, const std::string& label) {
  std::ostringstream limit;
  writeAdviceMeasure(limit, advice.measure, advice.limit);
  out << "\n  No change of a single judgement brings " << label << " within " << limit.str()
      << "; ";
  if (advice.reached)
    out << (advice.steps.size() == 1 ? "this change does" : "these changes do") << ", in turn:\n";
  else
    out << "nor do these changes, in turn:\n";
  std::size_t width = std::string("judgement").size();
  for (const AdviceStep& s : advice.steps)
    width = std::max(
        width, textColumns(advice.alternatives[s.row] + " : " + advice.alternatives[s.column]));
  out << "  " << padded("step", 4) << "  " << padded("judgement", width, true)
      << padded("given", 12) << padded("set to", 12) << padded("Saaty", 8)
      << padded(label + " after", 14) << padded("on Saaty", 14) << "\n";
  for (std::size_t k = 0; k < advice.steps.size(); ++k) {
    const AdviceStep& s = advice.steps[k];
    std::ostringstream given, value, after, scale;
    given << s.given;
    value << s.consistent;
    writeAdviceMeasure(after, advice.measure, s.after);
    writeAdviceMeasure(scale, advice.measure, s.saatyAfter);
    out << "  " << padded(std::to_string(k + 1), 4) << "  "
        << padded(advice.alternatives[s.row] + " : " + advice.alternatives[s.column], width, true)
        << padded(given.str(), 12) << padded(value.str(), 12) << padded(saatyText(s.saaty), 8)
        << padded(after.str(), 14) << padded(scale.str(), 14) << "\n";
  }
  out << "  (set to: the value the other judgements imply, after the steps before; after: with "
         "the changes up to that step; on Saaty: with each of them at its Saaty value instead)\n";
}

}  // namespace pairwise
