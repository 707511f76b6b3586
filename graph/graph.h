// Graph model: edge lists over named nodes, the flow graph with its topology,
// components, spanning forest and basic cycles, and the tree classes.
//
// Conventions:
// - A node is an int index 0 .. Nnum-1, the position of its name in vnames.
// - Edge e runs from its tail (idxout_[e]) into its head (idxin_[e]) and
//   carries df_[e] from tail to head; the potential method fits
//   potential(head) - potential(tail) to df_[e].
// - Components are numbered 1 .. ncomp in the order their spanning trees grew.
// - A basic-cycle record is a vector of (edge, forward) pairs starting with
//   (chord, true); forward means the cycle runs the edge from tail to head.
// - Map lookups use insert-if-absent access: an absent number reads 0, an
//   absent flag false.
#pragma once

#include <Eigen/Dense>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "util/util.h"

namespace pairwise {

// ---------------------------------------------------------------------------
// A named, directed, weighted multigraph in three parallel edge vectors.
class Edgelist : public std::enable_shared_from_this<Edgelist> {
 public:
  explicit Edgelist(std::string name);
  virtual ~Edgelist() = default;

  virtual void checkEdgelist();  // name, nodes, sizes, loops (not indices)
  virtual std::string getName();

  void setName(std::string n);
  int head(const int& e) const;
  int tail(const int& e) const;
  std::string getAggmethod();
  void setAggmethod(std::string m);
  std::string getFilename();
  void setFilename(std::string f);
  std::pair<double, double> getXrange();
  std::uint64_t getNnum();
  std::uint64_t getEnum();
  double getFlownorm();
  void setFlownorm(double f);
  std::vector<int>& getidxnodes();
  std::vector<int>& getidxin();
  std::vector<int>& getidxout();
  std::vector<double>& getdf();
  std::vector<double>& getdf_source();
  void setNodes(std::vector<std::string> v);
  void setVnames(std::vector<std::string> v);
  std::vector<std::string> getVnames();

  // Loading: the vector forms append and refresh Enum (heads) or df_source
  // (flows); the scalar forms append one value and change nothing else.
  void idxin(std::vector<int> v);
  void idxout(std::vector<int> v);
  void df(std::vector<double> v);
  void idxin(int v);
  void idxout(int v);
  void df(double v);
  void reload_idxin(std::vector<int> v);
  void reload_idxout(std::vector<int> v);
  void reload_df(std::vector<double> v);
  void reload_idxin();
  void reload_idxout();
  void reload_df();

  void addNodes(std::vector<std::string> names);

  bool flowHasNegativeValue();
  void makePositive();  // reverses edges with negative flow
  void multiply(double x);
  void logFlow();  // log to `base`; refuses a zero flow

  void addToInfo(const std::string& key, const std::string& value);
  bool isLoaded(std::string key);
  void setXrange(std::pair<double, double> r);

  // Checks: each throws a Refusal with its message on failure.
  void checkName();
  void checkNodes();
  void checkSize();
  void checkLoops();
  void checkIdxs();

  void showEdgelist(bool fromSource, int indent);
  void showEdges(bool fromSource, int indent);

  // Defined in graph/edge_operations.cpp.
  void normalize(double target);
  void aggregate();
  void join(std::shared_ptr<Edgelist> other);
  void join(std::unique_ptr<Edgelist> other);

  // Data. idxin_, idxout_ and df_ carry a trailing underscore because the
  // loading operations above own the plain names.
  std::string name;
  std::vector<std::string> vnames;
  std::vector<int> idxnodes;
  std::vector<double> df_source;
  std::map<int, std::string> nodeName;
  std::map<std::string, int> nodeIdx;
  std::string filename;
  std::vector<std::string> aggmethods{"sum", "average", "undef"};
  double flownorm = -1;
  double base = 2;
  std::string aggmethod = "undef";
  std::vector<int> idxin_;
  std::vector<int> idxout_;
  std::vector<double> df_;
  std::uint64_t Enum = 0;
  std::uint64_t Nnum = 0;
  std::pair<double, double> xrange{0, 0};
  std::map<std::string, std::string> info;
  std::map<std::string, bool> loaded;
};

// ---------------------------------------------------------------------------
// One spanning tree of a component (graph/tree.cpp).
class Graph {
 public:
  explicit Graph(int n);
  virtual ~Graph() = default;

  std::set<int> nodes;
  std::vector<std::list<int>> outNeighbors;
  std::vector<std::list<int>> inNeighbors;
  std::vector<std::list<int>> neighbors;
  std::map<int, int> edgeHead;
  std::map<int, int> edgeTail;
  std::vector<int> edges;
};

class Tree : public Graph {
 public:
  Tree(int n, int root);
  ~Tree() override = default;

  // Records tree edge e (head h, tail t); the caller inserts the new node.
  void addEdge(int e, int h, int t);
  // Depth-first integration from node: x[v] = x[node] -/+ X[e] so that
  // x[head(e)] - x[tail(e)] = X[e] on every tree edge reached. Returns false.
  bool makeX(int node, const std::vector<double>& X, std::map<int, double>& x,
             std::map<int, bool>& visited);

  int root;
  // (h, t) -> (e, true) and (t, h) -> (e, false) for tree edge e: h -> ...
  std::map<std::pair<int, int>, std::pair<int, bool>> pairEdge;
};

// ---------------------------------------------------------------------------
// The flow graph: an edge list with topology, components, forest and the
// solver's results.
class Flow : public Edgelist {
 public:
  explicit Flow(std::string name);
  ~Flow() override = default;

  std::string getName() override;
  virtual void loadEdges(std::shared_ptr<Edgelist> other);
  virtual void loadEdges(std::vector<std::string> names, std::vector<int> heads,
                         std::vector<int> tails, std::vector<double> flows);
  virtual void reloadEdges();

  // Defined in graph/topology.cpp.
  void setTopology();
  void setConnectedComponents();
  bool isComplete(int k);
  void showComponents();
  void addAttr(std::string key, std::string value);
  std::multimap<std::string, std::string> getAttr();

  // Defined in graph/spanning_forest.cpp.
  void setSpanningForest();
  bool setSpanningTree(const int& k, std::vector<int>& remaining);
  void setBasicCycles();
  // makeFlow only marks the records as due; ensureBasicCycles builds them
  // once, before their first reader, from the forest of that makeFlow.
  void deferBasicCycles();
  void ensureBasicCycles();
  void setBasicCycle(int chord);
  void setUniquePathNotation(int chord);
  std::map<int, std::set<int>> getSTneighbors(const std::vector<int>& edges);
  std::string cycle2string(int chord);
  void showCycles();
  void showSpanningForest();

  // Defined in graph/edge_operations.cpp.
  void joinEdges(std::shared_ptr<Flow> other);

  // Defined in solver/laplace.cpp.
  void makeFlow();
  void testInput();
  void solve(bool useLaplace);
  void solve_laplace(int c);
  void solve_complete(int c);
  void makeFlowDiffEigen(int c);
  void makeLaplaceMatrix(int c);
  Eigen::VectorXd solveLaplaceEq();

  // Defined in solver/cycle_space.cpp.
  void solve_cycle(int c);

  // Defined in solver/weights.cpp.
  void makeWeight();
  void normalizePotentialEigen(Eigen::VectorXd& x);
  void normalizePotential(std::map<int, double>& m);
  std::map<int, double> eigenVector2map(const Eigen::VectorXd& v);

  // Defined in solver/inconsistency.cpp.
  std::map<std::string, Eigen::VectorXd> setComponentFlowVector(int c);
  double setInconsistencyIndex(int c);
  double getIncIdx_05(int n);
  double getIncIdx_10(int n);
  void printInconsistency(int c, int w);

  // Defined in solver/reports.cpp.
  void printPotential(std::string title, bool sorted, bool flag, int width1,
                      int width2);
  void printWeight(std::string title, bool sorted, bool flag, int width1,
                   int width2);
  void printVertices();
  void showInconsistency();

  // Defined in consistency/flow_tests.cpp.
  void testCOP();
  void testRankReversal();
  double flowGainAlongCycle(int chord, double delta, bool useFlow = true);
  void showFlowGainAlongBasicCycles();
  void makeCycleConsistent(int chord);
  void testTransitivity();
  bool isCycleTransitive(const std::vector<std::pair<int, bool>>& cycle);

  // Data, in the order the flow is built and solved.
  std::string flowname;
  std::multimap<std::string, std::string> attr;
  std::vector<std::list<int>> outNeighbors;
  std::vector<std::list<int>> inNeighbors;
  std::vector<std::list<int>> neighbors;
  int ncomp = 1;
  std::map<int, std::string> vertexName;
  std::map<std::string, int> vertexIdx;
  std::map<int, std::shared_ptr<Tree>> trees;
  std::map<int, std::set<int>> components;
  std::set<int> isolated;
  std::map<int, std::vector<int>> chords;
  std::map<int, std::vector<int>> cycleNodes;
  std::map<int, std::map<std::string, double>> componentPotential;
  std::map<int, std::map<std::string, double>> componentWeight;
  std::map<int, double> potential;
  std::map<int, double> weight;
  std::map<std::string, double> weightByName;
  std::map<int, double> flowDiff;
  std::map<int, std::map<int, int>> localIndex;
  std::map<int, double> inconsistencyIndex;
  std::map<int, std::vector<std::pair<int, bool>>> cycles;
  std::map<int, int> chordComponent;
  bool basicCyclesDue = false;  // records of cycles/cycleNodes not built yet
  std::map<std::string, bool> flowFlags;
  std::string incUnit = "\xC2\xB0";  // the degree sign in UTF-8
  Eigen::VectorXd flowDiffEigen;
  Eigen::MatrixXd laplaceMatrix;
};

}  // namespace pairwise
