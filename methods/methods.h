// The priority methods (eigenvector, geometric mean, potential and group
// methods, decision hierarchies) as functions from their input to their
// result, the text views of the results, the method descriptors, and the
// fixed tables the reports compare against.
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

#include "methods/bootstrap.h"
#include "methods/consistency_limits.h"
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

// The result of any method.
using MethodResult = std::variant<EvmResult, GmmResult, PmResult, GroupGmmResult, GroupPmResult>;
struct MethodDescriptor;

// Decision support (methods/decision.h).
struct MatrixAdvice;
struct MatrixSensitivity;
struct FragilityCertificate;
struct NextQuestions;
struct HierarchySensitivity;
// Panels (methods/panel.h).
struct PanelResult;
// Criteria measured by ratings or data instead of a comparison of their
// alternatives (methods/measured.h).
struct MeasuredCriterion;

// How a hierarchy's synthesis takes a leaf-comparing criterion's priorities:
// as they are (distributive, summing to 1) or divided by their largest
// (ideal), the global priorities then normalised to sum 1 (methods/synthesis.cpp).
// Synthesis: pairwise/request.h.
struct PanelConsensus;  // methods/consensus.h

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
  // The measure the verdict compares when value is rounded for the report
  // (EVM's CR to three decimals); NaN when value is that measure.
  double unrounded = std::numeric_limits<double>::quiet_NaN();
};

// The number a report prints beside a verdict, with at least `digits`
// significant digits: the value, unless read back at that precision it lies
// on the other side of the limit than the verdict says (a CR of 0.10031
// printed 0.1, "over 0.1"); then the unrounded measure with the fewest digits
// from `digits` on that show the side. Defined in methods/descriptors.cpp.
struct VerdictNumber {
  double value;
  int digits;
};
VerdictNumber verdictNumber(const HierarchyConsistency& verdict, int digits);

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
  std::shared_ptr<const Rmatrix> source;  // the matrix as read
  MethodResult result;                    // what the method made of it
  // A panel aggregated by priorities: its local weights, which the method's
  // result on the aggregate judgements does not give.
  std::vector<double> panelWeights;
  std::shared_ptr<const MatrixAdvice> advice;  // with --advise, printed after its report
  std::shared_ptr<const PanelResult> panel;    // the panel that judges the criterion, if one does
  // A criterion measured by ratings or data: its table (source then holds
  // the ratings' levels matrix, or is null for data).
  std::shared_ptr<const MeasuredCriterion> measured;
  // Per alternative: the weight the synthesis multiplies along a path; the
  // local weights, or under ideal synthesis a leaf-comparing criterion's
  // divided by their largest.
  std::vector<double> synthesisWeights;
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
  const MethodDescriptor* method = nullptr;
  std::vector<HierarchyMatrix> matrices;  // the goal, then depth first in listing order
  std::vector<HierarchyNode> nodes;       // the tree depth first; nodes[0] is the goal
  std::vector<std::string> alternatives;  // the leaves in order of first appearance
  std::vector<double> priorities;         // their global priorities; they sum to 1
  std::vector<int> ranking;               // indices into alternatives, highest first, ties in order
  // What may be a slip in the model, for the reader to check: the ".csv"
  // files of its directory (extension in any letter case) that no matrix
  // reached, by name.
  std::vector<std::string> notInModel;
  // The leaves that fewer of the criteria comparing leaves list than list
  // the most listed leaf (a misspelt leaf, or the leaf it stands in for):
  // each with the criteria that do list it, fewest first, then in order of
  // first appearance.
  struct PartialLeaf {
    std::string name;
    std::vector<std::string> criteria;
  };
  std::vector<PartialLeaf> comparedUnderOnly;
  std::size_t leafCriteria = 0;  // the criteria comparing leaves
  Synthesis synthesis = Synthesis::Distributive;
  bool synthesisGiven = false;  // --synthesis was given: the views name it
  // Per leaf, the sum over its paths of the products of the synthesis
  // weights, and the sum of these over the leaves; priorities = scores /
  // scoreTotal (distributive: scores are the priorities, scoreTotal 1).
  std::vector<double> scores;
  double scoreTotal = 1.0;
};

// ---------------------------------------------------------------------------
// The method descriptors: everything that needs to know the methods reads
// this table, and nothing else looks at a method's name.

enum class MethodInput { Matrix, Directory };

// What the views need of a run besides its result.
struct RunContext {
  std::string method;                   // the descriptor's name
  std::string path;                     // the file or directory as given
  const Rmatrix* matrix = nullptr;      // the single matrix the method ran on, if any
  bool test = false;                    // -t
  std::uint64_t copLimit = kListEvery;  // the most COP arc-pairs listed
  // Decision support of the run, where it was asked for: the views write it
  // after the report (JSON: before "tests").
  const MatrixAdvice* advice = nullptr;
  const MatrixSensitivity* sensitivity = nullptr;
  const FragilityCertificate* fragility = nullptr;  // --fragility
  const NextQuestions* next = nullptr;              // --next
  // A group's members' advice, in the order read.
  const std::vector<std::pair<std::string, MatrixAdvice>>* memberAdvice = nullptr;
  const BootstrapResult* bootstrap = nullptr;  // the resampled intervals, if any
  const PanelConsensus* consensus = nullptr;   // a panel's S* and GCI, if asked for
};

struct MethodDescriptor {
  const char* name;
  MethodInput input;
  // The method on its input; the member of the other input kind is null.
  MethodResult (*onMatrix)(const Rmatrix& matrix, const Progress& progress);
  MethodResult (*onDirectory)(const std::string& dir, char sep, GroupObserver* observer,
                              const Progress& progress);
  // The views. The text view writes the method's report (with the tests of
  // its input when run.test), the JSON view the whole document, the CSV
  // view the table of weights.
  void (*text)(std::ostream& out, const MethodResult& result, const RunContext& run);
  void (*json)(std::ostream& out, const MethodResult& result, const RunContext& run);
  void (*csv)(std::ostream& out, const MethodResult& result);
  // Under --hierarchy (null for the group methods): refuses a model's matrix
  // the method cannot weigh so that the local weights add up, naming path;
  // the local weights in row order; the consistency verdict.
  void (*admitInHierarchy)(const Rmatrix& matrix, const std::string& path);
  std::vector<double> (*localWeights)(const MethodResult& result);
  HierarchyConsistency (*verdict)(const MethodResult& result);
  // Decision support (null for the group methods): the k judgements most at
  // odds with the weights, and every judgement's thresholds.
  MatrixAdvice (*advise)(const Rmatrix& matrix, const MethodResult& result, int k);
  MatrixSensitivity (*sensitivity)(const Rmatrix& matrix, const MethodResult& result,
                                   const Progress& progress);
  // A group method: the method its members are advised under ("GMM", "PM").
  const char* memberMethod;
  // A group method on members not in a directory.
  MethodResult (*onMembers)(const GroupMembers& members, GroupObserver* observer,
                            const Progress& progress);
};

// The descriptor of a method name; nullptr when there is none. Defined in
// methods/descriptors.cpp.
const MethodDescriptor* findMethod(const std::string& name);
// The descriptor of the potential method, which comparison lists use.
const MethodDescriptor& potentialMethodDescriptor();

// Panels (methods/panel.h). How a survey cell is written: the signed Saaty
// scale, its sign read from the left alternative of the pair (k > 1: A is
// preferred k times) or from the right one, or plain ratios as in a matrix
// file.
// SurveySign, SurveyScale: pairwise/request.h.
// How a panel becomes one result: the group method's own way (gGMM: the
// unnormalised geometric mean of the members' GMM weights; gPM: the members'
// flows joined), the method on the element-wise weighted geometric mean of
// the judgements, or the weighted geometric mean of the members' weights.
// Aggregation: pairwise/request.h.
// What a run asks of the panels it meets.
struct PanelChoice {
  Aggregation aggregation = Aggregation::Judgements;
  bool dropInconsistent = false;
  ConsistencyLimits limits;  // --max-cr, --max-s2, --max-angle
  SurveySign sign = SurveySign::Left;
  SurveyScale scale = SurveyScale::Signed;
  // A file of member weights for every panel of the model, or empty.
  std::string memberWeights;
  unsigned threads = 0;  // that weigh a panel's members; 0: one per core
};

// Most matrices one model may hold.
constexpr int kMaxHierarchyMatrices = 10000;

// Reads the model whose goal matrix is goalFile, each file once and with
// separator sep (and the logarithm step when logit is set), checks it whole,
// then solves every matrix by method in report order. A file refused after it
// was read is told to observer->memberRead first.
// A criterion X without X.csv is judged by a panel when the directory holds
// a directory X/ of member matrices or a survey X.survey.csv, aggregated as
// panels says.
// A criterion X without any of these is measured when the directory holds
// X.ratings.csv or X.data.csv (methods/measured.h).
HierarchyResult solveHierarchy(const std::string& goalFile, char sep, bool logit,
                               const MethodDescriptor& method, GroupObserver* observer,
                               const PanelChoice& panels = PanelChoice(),
                               Synthesis synthesis = Synthesis::Distributive);
// Every matrix's report (loader warnings, table, with test its tests) in
// report order, then the tree: the hierarchy with local and global weights
// and verdicts, then the alternatives ranked by global priority.
// With panelMembers, each panel's block with its member table follows its
// criterion's report.
void printHierarchy(std::ostream& out, const HierarchyResult& result, bool test,
                    bool panelMembers = false);
// The tree and the ranking alone.
void printHierarchyTree(std::ostream& out, const HierarchyResult& result);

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
// With ListCells::Margins the third cell is a score margin instead, any
// finite number: the difference of potentials itself (points scored by A
// minus points conceded), so that the potentials are Massey's ratings; the
// edge runs into A for a margin of 0 or more, into B otherwise, with flow
// |margin|.
enum class ListCells { Ratios, Margins };
// With withOrder the flow keeps, per edge, which end was named first
// (Flow::edgeFirstNamed), for the order effect.
std::unique_ptr<Flow> readPairs(const std::string& path, char sep,
                                const Progress& progress = Progress(),
                                ListCells kind = ListCells::Ratios, bool withOrder = false);
// The potential method on the comparison list at path.
PmResult solvePairs(const std::string& path, char sep, const Progress& progress,
                    ListCells cells = ListCells::Ratios, bool withOrder = false);

// Defined in methods/reduced_pairs.cpp. A reduced comparison list: every
// non-blank line "A;B;count;weight;sum;squares" sums up the comparisons of
// A with B, count of them (a whole number of 1 or more) of total weight
// weight (positive), with sum the weighted sum of their log-ratios of A over
// B (of their margins with ListCells::Margins) and squares the weighted sum
// of their squares. It gives one edge, weight `weight`, flow sum / weight,
// and keeps the count and the spread squares - sum^2 / weight beside it, so
// that the potentials, weights, inconsistency angles and standard errors
// are those of the full list. A first line whose third cell is not a number
// is a header. Refuses (status 1, 1-based line numbers) a line without six
// cells, an empty name, a self-comparison, a count, weight, sum or squares
// that does not read as said, squares below sum^2 / weight by more than the
// sums' rounding, and a file without a line. Every edge keeps which end was
// named first: a line of comparisons all in the order it names them is
// what the order effect needs.
std::unique_ptr<Flow> readReducedPairs(const std::string& path, char sep,
                                       const Progress& progress = Progress(),
                                       ListCells kind = ListCells::Ratios);
PmResult solveReducedPairs(const std::string& path, char sep, const Progress& progress,
                           ListCells cells = ListCells::Ratios);

}  // namespace pairwise
