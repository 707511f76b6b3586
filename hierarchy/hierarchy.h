// Decision hierarchies: a model read from a directory, every matrix solved by
// one method, the local weights synthesised into global priorities.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "methods/methods.h"
#include "panel/panel.h"

namespace pairwise {

// ---------------------------------------------------------------------------
// Decision hierarchies (hierarchy/hierarchy.cpp).
//
// A model is one directory. The goal file's alternatives are the top
// criteria; an alternative X of any matrix of the model is a criterion when
// the directory holds a regular file named exactly X.csv, whose matrix
// compares X's children, and a leaf (an alternative of the decision)
// otherwise. A name holding '/' or NUL, and the names "." and "..", are always
// leaves. A name is one node wherever it is listed: a criterion reached by
// several paths is read and solved once, and a leaf listed under several
// criteria is one alternative.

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
// X.ratings.csv or X.data.csv (hierarchy/measured.h).
HierarchyResult solveHierarchy(const std::string& goalFile, char sep, bool logit,
                               const MethodDescriptor& method, GroupObserver* observer,
                               const PanelChoice& panels = PanelChoice(),
                               Synthesis synthesis = Synthesis::Distributive);

}  // namespace pairwise
