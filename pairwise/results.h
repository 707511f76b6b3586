// What the priority methods return: one plain value per method. The text
// report, the JSON document and the CSV table are views of these values.
//
// Conventions: alternatives are listed in the matrix's row order (a
// comparison list: order of first appearance); weights[i] belongs to
// alternatives[i] and is NaN where the method gives that alternative none;
// a number the method does not know is NaN.
#pragma once

#include <cmath>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pairwise {

class Flow;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// An entry M(row, column) that an incomplete matrix did not give and a
// completion filled in (row before column in row order; M(column, row) is its
// reciprocal).
struct CompletedEntry {
  std::string row;
  std::string column;
  double value = kUnknown;
};

// The eigenvector method: the Perron vector, its root, Saaty's consistency
// ratio and the reference bounds of the root.
struct EvmResult {
  std::string table;
  std::vector<std::string> alternatives;
  std::vector<double> weights;  // empty when the matrix has no Perron vector
  double lambdaMax = kUnknown;
  double consistencyRatio = kUnknown;  // rounded to three decimals; none beyond the RI table
  double consistencyRatioUnrounded = kUnknown;  // the ratio the verdict compares with 0.1
  double saatyLambdaMax = kUnknown;             // the root at CR = 0.1 where the table has one
  std::vector<std::pair<double, double>> alonsoLambdaMax;  // (alpha, largest root at CR = alpha)
  // An incomplete matrix (missingPairs > 0): the weights and the root are the
  // completed matrix's; the CR divides the optimal completion's consistency
  // index by randomIndex, RI(n, m), and neither Saaty's nor Alonso and
  // Lamata's bound (which hold for complete matrices) is set.
  int missingPairs = 0;
  std::string completion;                 // "optimal" or "harker"
  std::vector<CompletedEntry> completed;  // in row-major order
  double randomIndex = kUnknown;          // none beyond the table's orders
  double crLambdaMax = kUnknown;          // the root at CR = 0.1 with randomIndex
  double optimalLambdaMax = kUnknown;     // the optimal completion's root, under "harker"
  // Where the CR's random index comes from: "saaty" (a complete matrix's
  // default), "agoston-csato" (an incomplete matrix's), "alonso-lamata",
  // "file" or "simulated"; randomIndex is the value taken (none where the
  // source has no value for the order). A file is named by its path, a
  // simulation by its size, seed and the standard error of its mean.
  std::string randomIndexTable;
  std::string randomIndexFile;
  long randomIndexSamples = 0;
  std::uint64_t randomIndexSeed = 0;
  double randomIndexError = kUnknown;
  bool randomIndexNamed = false;  // chosen by the caller: the text report names it
  // The verdict of the report: a CR (unrounded) of at most 0.1; false where
  // no CR is known.
  bool acceptable() const { return consistencyRatioUnrounded <= 0.1; }
};

// The geometric mean method: row geometric means and Crawford's squared
// deviance with its limit.
struct GmmResult {
  std::string table;
  std::vector<std::string> alternatives;
  std::vector<double> weights;
  double s2 = kUnknown;     // none below three alternatives
  double s2Max = kUnknown;  // Crawford's limit for the order; none beyond his table (16 and more)
  // The verdict of the report: the deviance lies below the limit.
  bool acceptable() const { return s2Max > s2; }
  // An incomplete matrix (missingPairs > 0): the logarithmic least squares
  // weights over the given judgements, s^2 over them, no limit; completed
  // holds w_i / w_j for the missing pairs.
  int missingPairs = 0;
  std::vector<CompletedEntry> completed;  // in row-major order
};

// One connected component of a solved flow.
struct PmComponent {
  int number = 0;                         // 1 .. the number of components
  std::vector<std::string> alternatives;  // in row order
  std::vector<double> potentials;         // per alternative; they sum to 0
  std::vector<double> weights;            // per alternative; empty when only potentials are solved
  double inconsistencyDeg = kUnknown;     // the angle, rounded to two decimals
  double critical05Deg = kUnknown;        // Halvorek's quantiles, for more than three nodes
  double critical10Deg = kUnknown;
  // Every judgement a tie: the flow is zero, so no angle is taken (NaN) and
  // nothing is inconsistent.
  bool tiesOnly() const {
    if (!std::isnan(inconsistencyDeg) || potentials.empty()) return false;
    for (double p : potentials)
      if (p != 0) return false;
    return true;
  }
  // The verdict of the report: the angle at most the 10 % critical angle
  // (known for 4 to 15 nodes), or a flow of ties alone.
  bool acceptable() const { return tiesOnly() || inconsistencyDeg <= critical10Deg; }
};

// The potential method on a matrix, a comparison list or a group flow.
struct PmResult {
  std::string table;
  std::vector<std::string> alternatives;  // every alternative the flow knows
  std::vector<double> weights;            // NaN for an alternative without a weight
  std::vector<PmComponent> components;
  // Per alternative: the component whose weights include it, 0 for none.
  std::vector<int> componentOf;
  std::vector<std::string> notCompared;  // alternatives that no comparison reaches
  // Every component's verdict acceptable.
  bool acceptable() const {
    for (const PmComponent& c : components)
      if (!c.acceptable()) return false;
    return !components.empty();
  }
  // The solved flow the reports and the flow tests read.
  std::shared_ptr<Flow> flow;
};

// The group geometric mean: every member's result and the members'
// geometric mean.
struct GroupGmmResult {
  std::vector<std::string> members;  // member files in the order read
  std::vector<GmmResult> memberResults;
  std::vector<std::string> alternatives;
  std::vector<double> weights;  // the consensus
};

// The group potential method: the members' flows joined and solved.
struct GroupPmResult {
  std::vector<std::string> members;
  std::string joinedName;  // the name the joining gave the edges
  PmResult group;
};

}  // namespace pairwise
