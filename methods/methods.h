// The priority methods of one comparison matrix (eigenvector, geometric mean,
// potential method), incomplete matrices and their completions, the group
// methods on a directory of member matrices, the random indices and limits
// that consistency verdicts compare against, and the method descriptors
// (methods/descriptor.h) through which panels, hierarchies and the driver
// run a method without naming it.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "methods/consistency_limits.h"
#include "methods/descriptor.h"
#include "pairwise/request.h"
#include "pairwise/results.h"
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
void printMethodBanner(std::ostream& out, const std::string& title, const std::string& label,
                       const std::string& name);

// The names of the alternatives that no comparison reaches, so that the
// matrix's flow gives them no edge, in row order. Defined in
// methods/matrix_flow.cpp.
std::vector<std::string> uncomparedAlternatives(const Rmatrix& matrix);

// The alternatives of a matrix: its row names. Defined in
// methods/geometric_mean.cpp with the two helpers below.
std::vector<std::string> rowNames(const Rmatrix& matrix);
// Weights by row index, as the text reports print them.
std::map<int, double> weightMap(const std::vector<double>& weights);
// Crawford's squared deviance of the matrix from the weights.
double crawfordSsquared(const Rmatrix& matrix, const std::vector<double>& weights);

// ---------------------------------------------------------------------------
// The methods: each takes its input and returns its result, printing
// nothing; the text views print the reports.

// Defined in methods/eigenvector.cpp. Refuses a matrix whose comparisons do
// not link every alternative (requireLinked); an incomplete one is completed.
EvmResult solveEvm(const Rmatrix& matrix);
void printEvm(std::ostream& out, const EvmResult& result);
// Defined in methods/geometric_mean.cpp. Refuses a matrix whose comparisons
// do not link every alternative (requireLinked).
GmmResult solveGmm(const Rmatrix& matrix);
// quiet: the banner alone.
void printGmm(std::ostream& out, const GmmResult& result, bool quiet);

// The vertices of a prepared flow that lie in no component, in index order
// (methods/group.cpp): the alternatives that no comparison reaches.
std::vector<std::string> uncomparedVertices(const Flow& flow);
// Defined in methods/potential_method.cpp.
// Refuses a matrix of fewer than two alternatives, which has nothing to
// compare.
void requireTwoAlternatives(const Rmatrix& matrix);
PmResult solvePm(const Rmatrix& matrix, const Progress& progress);
// Solves a prepared flow in the natural base.
PmResult solvePmOnFlow(std::shared_ptr<Flow> flow, std::vector<std::string> notCompared,
                       const Progress& progress);
// The result read off a solved flow.
PmResult pmResultOf(std::shared_ptr<Flow> flow, std::vector<std::string> notCompared);
// The potential method's report: header, potentials, weights, the
// uncompared alternatives' line when there are any, and with test the
// rank-reversal and COP tests, COP listing at most copLimit arc-pairs.
void printPotentialMethod(std::ostream& out, const PmResult& result, bool test,
                          std::uint64_t copLimit = kListEvery);
// "  not compared: " and the names, when there are any.
void printNotCompared(std::ostream& out, const std::vector<std::string>& names);

// What a group method tells while it reads its members, so that a report
// can be written as they come (and a refusal finds it written up to there).
class GroupObserver {
 public:
  virtual ~GroupObserver() = default;
  // gGMM: the member files, before any is read.
  virtual void membersFound(const std::vector<std::string>& /*files*/) {}
  // A member's file is read (its constant lines known), before completion.
  virtual void memberRead(const Rmatrix& /*member*/) {}
  // gGMM: a member is completed, before it is checked against the first.
  virtual void memberCompleted(const Rmatrix& /*member*/) {}
  // gGMM: a member's weights are found.
  virtual void memberSolved(const GmmResult& /*result*/) {}
  // A member is completed and checked, before its method runs (gGMM) or its
  // flow is joined (gPM); it lives until the next member is read.
  virtual void memberReady(const Rmatrix& /*member*/) {}
};

// The text report's observer: the "Files ..." line, each member's loader
// warnings, reciprocity findings and GMM banner (with its weights unless
// quiet).
class TextGroupObserver : public GroupObserver {
 public:
  TextGroupObserver(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}
  void membersFound(const std::vector<std::string>& files) override;
  void memberRead(const Rmatrix& member) override;
  void memberCompleted(const Rmatrix& member) override;
  void memberSolved(const GmmResult& result) override;

 private:
  std::ostream& out_;
  bool quiet_;
};

// Defined in methods/group.cpp. Every file of dir whose extension is
// ".csv" in any letter case is a member, read with the separator sep, in
// ascending path order.
GroupGmmResult solveGroupGmm(const std::string& dir, char sep, GroupObserver* observer,
                             const Progress& progress);
// The member files of a group directory as the group methods read them.
std::vector<std::string> groupMemberFiles(const std::string& dir);
// The consensus block (the members are reported by the observer).
void printGroupGmm(std::ostream& out, const GroupGmmResult& result);
GroupPmResult solveGroupPm(const std::string& dir, char sep, GroupObserver* observer,
                           const Progress& progress);
// The joined edge list, then every component's sorted potentials and the
// alternatives no member compares.
void printGroupPm(std::ostream& out, const GroupPmResult& result);
// The members of a group held elsewhere than in a directory: their names
// (what a member file's path is in the reports) and read(k, matrix), which
// fills member k into matrix as fetchData would, not yet completed.
struct GroupMembers {
  std::vector<std::string> names;
  std::function<void(std::size_t member, Rmatrix& matrix)> read;
};
GroupGmmResult solveGroupGmm(const GroupMembers& members, GroupObserver* observer,
                             const Progress& progress);
GroupPmResult solveGroupPm(const GroupMembers& members, GroupObserver* observer,
                           const Progress& progress);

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
// Incomplete matrices: a pair missing on both sides (NaN) is completed before
// the eigenvector method runs, or left out of the geometric mean's least
// squares. Defined in methods/completion.cpp.

// The matrix's entries as they are, NaN for a missing one.
Eigen::MatrixXd entriesOf(const Rmatrix& matrix);
// The pairs i < j missing on both sides.
int countMissingPairs(const Eigen::MatrixXd& a);
// The groups of alternatives that the given comparisons link (a pair given on
// either side joins its two), each in row order, ordered by their first.
std::vector<std::vector<int>> linkedGroups(const Eigen::MatrixXd& a);
// Refuses, naming the method, a missing diagonal entry (as the first such
// alternative not compared with itself) and comparisons that fall into
// unlinked groups, naming the groups.
void requireLinked(const Rmatrix& matrix, const std::string& method);
// The logarithms of the weights (summing to 0) that fit the given entries
// best in least squares, ln a_ij ~ x_i - x_j; the matrix must be linked.
Eigen::VectorXd logLeastSquares(const Eigen::MatrixXd& a);

// A completed matrix and how its iteration ended.
struct CompletionRun {
  Eigen::MatrixXd matrix;
  int iterations = 0;
  bool converged = false;
};
// The eigenvector-optimal completion of a linked matrix with positive given
// entries: the missing pairs filled reciprocally so that the Perron root is
// the smallest possible.
CompletionRun optimalCompletion(const Eigen::MatrixXd& a);
// Harker's completion: the missing pairs filled by w_i / w_j, w the Perron
// vector of Harker's matrix.
Eigen::MatrixXd harkerCompletion(const Eigen::MatrixXd& a);

// The mean of (lambda_max - n) / (n - 1) over random Saaty-scale matrices of
// order n with m pairs missing, each completed optimally, and the standard
// error of that mean, by (n, m): n = 3 .. 10, m = 1 .. the most pairs that
// leave the comparisons linked. Defined in methods/incomplete_random_index.cpp.
struct RandomIndexCell {
  double mean;
  double standardError;
};
std::map<std::pair<int, int>, RandomIndexCell> incompleteRandomIndexTable();

// The methods on an incomplete matrix a (the entries of matrix), and the
// parts of their reports that differ from a complete matrix's: the completed
// entries and the consistency lines. Defined in methods/incomplete.cpp.
EvmResult solveIncompleteEvm(const Rmatrix& matrix, const Eigen::MatrixXd& a);
GmmResult solveIncompleteGmm(const Rmatrix& matrix, const Eigen::MatrixXd& a);
void printIncompleteEvm(std::ostream& out, const EvmResult& result);
void printIncompleteGmm(std::ostream& out, const GmmResult& result);
// The Perron root and vector the eigenvector method takes. Defined in
// methods/eigenvector.cpp.
void perronOfMatrix(const Eigen::MatrixXd& a, Eigen::VectorXd& perron, double& lambda);

struct MethodDescriptor;

// Decision support (sensitivity/sensitivity.h).
struct MatrixAdvice;
struct MatrixSensitivity;
struct FragilityCertificate;
struct NextQuestions;
struct HierarchySensitivity;
// Panels (panel/panel.h).
struct PanelResult;
// Criteria measured by ratings or data instead of a comparison of their
// alternatives (hierarchy/measured.h).
struct MeasuredCriterion;

// How a hierarchy's synthesis takes a leaf-comparing criterion's priorities:
// as they are (distributive, summing to 1) or divided by their largest
// (ideal), the global priorities then normalised to sum 1 (hierarchy/synthesis.cpp).
// Synthesis: pairwise/request.h.
struct PanelConsensus;  // panel/consensus.h

}  // namespace pairwise
