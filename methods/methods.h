// The priority methods of Rmatrix (eigenvector, geometric mean, potential and
// group methods) and the fixed tables their reports compare against.
#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "table/table.h"

namespace pairwise {

// Saaty's random index RI(m) for m = 3 .. 15.
std::map<int, double> randomIndexTable();
// Largest acceptable Perron root at CR = 0.1, m = 3 .. 15: Alonso and Lamata's
// line m + 0.1 * (1.7699 m - 4.3513), not Saaty's rule with the random index
// (which would give 3.116 at m = 3).
std::map<int, double> saatyLambdaMaxTable();
// Crawford's largest acceptable squared deviance s^2, n = 3 .. 15.
std::map<int, double> crawfordLimitTable();

// Opens a method's report: a framed block with the title ("EIGENVALUE
// METHOD") and a labelled name ("table:  Cars"), then an empty line.
// Defined in methods/banner.cpp.
void printMethodBanner(const std::string& title, const std::string& label, const std::string& name);

// Refuses, naming the method, a matrix in which some pair i < j is missing on
// both sides, or a diagonal entry is missing (the first such entry in
// row-major order): the eigenvector and geometric mean methods need every
// pair compared. Defined in methods/geometric_mean.cpp.
void requireEveryPair(const Rmatrix& matrix, const std::string& method);

// The names of the alternatives that no comparison reaches, so that the
// matrix's flow gives them no edge, in row order. Defined in
// methods/matrix_flow.cpp.
std::vector<std::string> uncomparedAlternatives(const Rmatrix& matrix);

// Defined in methods/eigenvector.cpp.
// The Perron root and vector (summing to 1) of a square, strictly positive
// matrix by power iteration on A + shift I (shift 0 or positive); false, with
// nothing written, for any other matrix or when the iteration does not settle.
bool perronByPowerIteration(const Eigen::MatrixXd& a, Eigen::VectorXd& vector, double& lambda,
                            double shift = 0);
// The largest real part among all eigenvalues (the first on ties) and the real
// part of its unit eigenvector, from the full eigen-decomposition of the
// matrix balanced by a diagonal similarity; NaN and an empty vector for an
// empty matrix.
void perronByDecomposition(const Eigen::MatrixXd& a, Eigen::VectorXd& vector, double& lambda);

// ---------------------------------------------------------------------------
// Decision hierarchies (methods/hierarchy.cpp).
//
// A model is one directory. The goal file's alternatives are the top
// criteria; an alternative X of any matrix of the model is a criterion when
// the directory holds a regular file named exactly X.csv, whose matrix
// compares X's children, and a leaf (an alternative of the decision)
// otherwise. A name holding '/' or NUL, and the names "." and "..", are always
// leaves. A name is one node wherever it is listed: a criterion reached by
// several paths is read and solved once, and a leaf listed under several
// criteria is one alternative.

// A matrix's consistency verdict as its method's report states it: EVM's CR
// against 0.1, GMM's s^2 against Crawford's limit, PM's inconsistency angle
// against the 10% critical angle.
struct HierarchyConsistency {
  std::string measure;  // "CR", "s^2" or "inc"; empty when the report states none
  double value = 0.0;
  // The limit the value is judged against; NaN when there is none.
  double threshold = std::numeric_limits<double>::quiet_NaN();
  bool exceeded = false;
};

// One matrix of a model.
struct HierarchyMatrix {
  std::string file;                       // its path
  std::string name;                       // the criterion (the goal: its table name)
  std::vector<std::string> alternatives;  // its rows, in order
  std::vector<int> childMatrix;           // per alternative: its matrix, -1 for a leaf
  std::vector<double> localWeights;       // per alternative; they sum to 1
  HierarchyConsistency consistency;
  // Sum over every path from the goal of the product of the local weights.
  double globalPriority = 0.0;
};

// One line of the hierarchy tree: the goal, or an alternative of its parent's
// matrix. A criterion reached again lists its children at its first line only.
struct HierarchyNode {
  std::string name;
  int depth = 0;
  int matrix = -1;        // index into HierarchyResult::matrices; -1 for a leaf
  bool repeated = false;  // a criterion whose children are listed above
  double localWeight = 1.0;
  // The parent's global priority times the local weight: the part of the
  // goal that reaches the node through this line.
  double globalWeight = 1.0;
  std::vector<int> children;  // indices into HierarchyResult::nodes
};

struct HierarchyResult {
  std::string method;                     // "EVM", "GMM" or "PM"
  std::vector<HierarchyMatrix> matrices;  // the goal, then depth first in listing order
  std::vector<HierarchyNode> nodes;       // the tree depth first; nodes[0] is the goal
  std::vector<std::string> alternatives;  // the leaves in order of first appearance
  std::vector<double> priorities;         // their global priorities; they sum to 1
  std::vector<int> ranking;               // indices into alternatives, highest first, ties in order
};

// Most matrices one model may hold.
constexpr int kMaxHierarchyMatrices = 10000;

// Reads the model whose goal matrix is goalFile, each file once and with
// separator sep (and the logarithm step when logit is set), checks it whole,
// then prints every matrix's report of method ("EVM", "GMM" or "PM"; with its
// tests when test is set) in report order and returns the combined result.
HierarchyResult solveHierarchy(const std::string& goalFile, char sep, bool logit,
                               const std::string& method, bool test);
// The hierarchy tree with local and global weights and verdicts, then the
// alternatives ranked by global priority.
void printHierarchy(const HierarchyResult& result);

// Defined in methods/potential_method.cpp.
// The potential method's report on a solved flow: header, potentials,
// weights, the uncompared alternatives' line when there are any, and with
// test the rank-reversal and COP tests, COP listing at most copLimit
// arc-pairs.
void printPotentialMethod(Flow& flow, const std::vector<std::string>& uncompared, bool test,
                          std::uint64_t copLimit = kListEvery);

// Defined in methods/pairs.cpp.
// A comparison list: every non-blank line "A<sep>B<sep>r" (r in the cell
// grammar, positive) says A is preferred to B by r and gives one edge into
// the preferred alternative with flow |ln r| (r = 1: from B into A, flow 0).
// Alternatives are numbered by first appearance; a first line whose third
// cell is not a number is a header. The flow, named after the file name
// without folder and extension, is prepared (makeFlow). Refuses, with status
// 1 and 1-based line numbers, a line without three cells, an empty name, a
// ratio that is not a positive number, a self-comparison and a file without
// a comparison.
std::unique_ptr<Flow> readPairs(const std::string& path, char sep);
// The potential method's report for the comparison list at path; returns the
// solved flow (potentials, weights, components and angles) for other views.
// The COP test lists at most copLimit arc-pairs.
std::unique_ptr<Flow> solvePairsPM(const std::string& path, char sep, bool test,
                                   std::uint64_t copLimit = kListEvery);

}  // namespace pairwise
