// Graph model: edge lists over named nodes, the flow graph with its topology,
// components, spanning forest and basic cycles, and the tree classes.
//
// Conventions:
// - A node is an int index 0 .. Nnum-1, the position of its name in vnames.
// - Edge e runs from its tail (idxout_[e]) into its head (idxin_[e]) and
//   carries df_[e] from tail to head; the potential method fits
//   potential(head) - potential(tail) to df_[e].
// - Components are numbered 1 .. ncomp in the order their spanning trees grew.
// - A basic-cycle record is a run of (edge, forward) pairs starting with
//   (chord, true); forward means the cycle runs the edge from tail to head.
// - A flow's derived structure (neighbour lists, forest, components, basic
//   cycles) lives in flat arrays in its FlowStructure and is read through
//   accessors named after it: flow.cycles()[chord], flow.components()[k].
// - Map lookups use insert-if-absent access: an absent number reads 0, an
//   absent flag false.
#pragma once

#include <Eigen/Dense>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
struct SparseSolveOptions;  // solver/solver.h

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
  // The two non-const flow accessors let a caller change values that the
  // list no longer sees (see df_source below).
  std::vector<double>& getdf();
  std::vector<double>& getdf_source();
  void setNodes(std::vector<std::string> v);
  void setVnames(std::vector<std::string> v);
  std::vector<std::string> getVnames();

  // Loading: the vector forms append and refresh Enum (heads) or df_source
  // (flows); the scalar forms append one value and change nothing else. All
  // appends take amortised constant time per value.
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

  void showEdgelist(std::ostream& out, bool fromSource, int indent);
  void showEdges(std::ostream& out, bool fromSource, int indent);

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

 private:
  // True while df_source holds exactly the values of df_ as far as this
  // class can tell; the vector form of df then appends to both instead of
  // copying all of df_ again. Operations that change df_ alone (the scalar
  // df, multiply, makePositive, getdf) clear it. A caller that writes df_ or
  // df_source directly, without getdf or getdf_source, calls reload_df()
  // before the next append.
  bool sourceMirrorsFlows_ = true;
};

// The edge list's display as showEdgelist writes it, under the given name,
// for a list whose flows are not negative (graph/edgelist_report.cpp).
void showEdgelistAs(std::ostream& out, const Edgelist& list, const std::string& name,
                    bool fromSource, int indent);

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
// Flat storage of a flow's derived structure.

// A read-only view of consecutive elements of a flat array. It compares equal
// to any container holding the same elements in the same order, and converts
// to a vector.
template <typename T>
class Span {
 public:
  using value_type = T;
  using iterator = const T*;
  using const_iterator = const T*;

  Span() = default;
  Span(const T* first, const T* last) : first_(first), last_(last) {}

  const T* begin() const { return first_; }
  const T* end() const { return last_; }
  std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
  bool empty() const { return first_ == last_; }
  const T& operator[](std::size_t i) const { return first_[i]; }
  const T& front() const { return *first_; }
  const T& back() const { return *(last_ - 1); }
  operator std::vector<T>() const { return std::vector<T>(first_, last_); }

  template <typename C>
  bool operator==(const C& other) const {
    return std::equal(begin(), end(), std::begin(other), std::end(other));
  }
  template <typename C>
  bool operator!=(const C& other) const {
    return !(*this == other);
  }

 private:
  const T* first_ = nullptr;
  const T* last_ = nullptr;
};

// Spans of one flat array, one per key firstKey, firstKey + 1, ...: the span
// of the i-th key is items[start[i]] .. items[start[i + 1] - 1] (offsets plus
// items). A key outside the range reads as an empty span. Builders append
// items to the open span and close it to move on to the next key.
template <typename T>
struct Spans {
  int firstKey = 0;
  std::vector<std::size_t> start;  // empty, or one more than there are keys
  std::vector<T> items;

  Span<T> operator[](long long key) const {
    const long long i = key - firstKey;
    if (i < 0 || i >= static_cast<long long>(size())) return {};
    const T* base = items.data();
    return {base + start[static_cast<std::size_t>(i)],
            base + start[static_cast<std::size_t>(i) + 1]};
  }
  std::size_t size() const { return start.empty() ? 0 : start.size() - 1; }  // keys
  bool empty() const { return size() == 0; }
  void clear(int first) {
    firstKey = first;
    start.clear();
    items.clear();
  }
  void closeSpan() {
    if (start.empty()) start.push_back(0);
    start.push_back(items.size());
  }

  // Equal to a container of containers with the same spans in key order.
  template <typename C>
  bool operator==(const C& other) const {
    if (size() != other.size()) return false;
    long long key = firstKey;
    for (const auto& inner : other)
      if ((*this)[key++] != inner) return false;
    return true;
  }
};

// The derived structure of a flow in flat arrays: the edge ends it was built
// from, the spanning forest (root, tree edges and chords of every tree), the
// components and, built on first use by their accessors, the neighbour lists,
// the edges of every component, the chord table, the basic cycles and the
// Tree objects. Everything is read from the edge ends captured by capture(),
// so later changes of the edge list (makePositive, joining) do not reach it.
// Trees and components share their numbers, 1 .. the number of trees.
class FlowStructure {
 public:
  // Takes the first `edges` heads and tails and forgets everything built
  // before. `nodes` is the node count; the per-node arrays get one entry
  // more, and more when an edge end lies beyond.
  void capture(const std::vector<int>& heads, const std::vector<int>& tails, std::size_t edges,
               std::size_t nodes);
  bool captured() const { return captured_; }
  std::size_t edgeCount() const { return heads_.size(); }
  std::size_t nodeCount() const { return nodes_; }
  int head(int e) const { return heads_[static_cast<std::size_t>(e)]; }
  int tail(int e) const { return tails_[static_cast<std::size_t>(e)]; }

  // Defined in graph/spanning_forest.cpp.
  // Grows every tree from all edges and returns the number of trees.
  int growForest();
  // Grows tree k from the remaining edges, removing the edges it takes, and
  // says whether edges remain. Trees k and above grown before are dropped.
  bool growTree(int k, std::vector<int>& remaining);
  int treeCount() const { return static_cast<int>(roots_.size()); }
  int root(int k) const;                                      // -1 for a number without a tree
  const Spans<int>& treeEdges() const { return treeEdges_; }  // in the order added
  const Spans<int>& chords() const { return chords_; }        // in the order found
  const std::vector<int>& chordComponent() const;             // per edge; 0: no chord
  const Spans<int>& cycleNodes() const;                       // per edge
  const Spans<std::pair<int, bool>>& cycles() const;          // per edge
  const std::map<int, std::shared_ptr<Tree>>& trees() const;

  // Defined in graph/topology.cpp.
  // Components 1 .. ncomp from the trees; the listed nodes outside them are
  // the isolated ones.
  void setComponents(int ncomp, const std::vector<int>& nodes);
  const Spans<int>& components() const { return components_; }  // ascending
  const std::vector<int>& localIndex() const { return localIndex_; }
  const std::vector<int>& isolated() const { return isolated_; }
  const Spans<int>& componentEdges() const;  // ascending
  // The number of edges of component c: its tree edges and chords.
  std::size_t edgeCountOf(int c) const { return treeEdges_[c].size() + chords_[c].size(); }
  // Calls visit(e) for the edges of component c in ascending order. A
  // component that holds every edge needs no list: its edges are 0, 1, ...
  template <typename Visit>
  void forEachEdgeOf(int c, Visit visit) const {
    if (edgeCountOf(c) == heads_.size()) {
      for (std::size_t e = 0; e < heads_.size(); ++e) visit(static_cast<int>(e));
    } else {
      for (int e : componentEdges()[c]) visit(e);
    }
  }
  const Spans<int>& outNeighbors() const;
  const Spans<int>& inNeighbors() const;
  const Spans<int>& neighbors() const;

 private:
  // growTree; allEdges: from every edge, whatever `remaining` holds.
  bool grow(int k, std::vector<int>& remaining, bool allEdges);
  void forgetForest();
  void forgetLazy() const;

  bool captured_ = false;
  std::size_t nodes_ = 0;
  std::vector<int> heads_;
  std::vector<int> tails_;
  // Forest: the tree of every node (0: none), and per tree its root, tree
  // edges and chords.
  std::vector<int> treeOf_;
  std::vector<int> roots_;
  Spans<int> treeEdges_;
  Spans<int> chords_;
  // Components, from the forest.
  Spans<int> components_;
  std::vector<int> localIndex_;
  std::vector<int> isolated_;
  // Built on first use; forgotten whenever what they are built from changes.
  mutable bool chordComponentBuilt_ = false;
  mutable std::vector<int> chordComponent_;
  mutable bool cyclesBuilt_ = false;
  mutable Spans<int> cycleNodes_;
  mutable Spans<std::pair<int, bool>> cycles_;
  mutable bool treesBuilt_ = false;
  mutable std::map<int, std::shared_ptr<Tree>> trees_;
  mutable bool componentEdgesBuilt_ = false;
  mutable Spans<int> componentEdges_;
  mutable bool adjacencyBuilt_ = false;
  mutable Spans<int> outNeighbors_;
  mutable Spans<int> inNeighbors_;
  mutable Spans<int> neighbors_;
};

// A limit on how many findings a test lists that means no limit.
constexpr std::uint64_t kListEvery = UINT64_MAX;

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

  // The derived structure (FlowStructure), built from the edges as the last
  // setTopology found them: the forest by setSpanningForest, the components
  // by setConnectedComponents (both run by makeFlow), everything else by its
  // accessor on first use, so nothing needs building before it is read.
  // Node-keyed spans have Nnum + 1 keys; component-keyed ones the keys
  // 1 .. ncomp; edge-keyed ones one key per edge, empty for an edge that is
  // not a chord.
  const Spans<int>& outNeighbors() const { return structure_.outNeighbors(); }
  const Spans<int>& inNeighbors() const { return structure_.inNeighbors(); }
  // Per edge: its tail in the list of its head, then its head in the list of
  // its tail.
  const Spans<int>& neighbors() const { return structure_.neighbors(); }
  const std::map<int, std::shared_ptr<Tree>>& trees() const { return structure_.trees(); }
  const Spans<int>& components() const { return structure_.components(); }
  // Per node: its position 0 .. n-1 in its component (-1 outside any).
  const std::vector<int>& localIndex() const { return structure_.localIndex(); }
  const std::vector<int>& isolated() const { return structure_.isolated(); }
  const Spans<int>& chords() const { return structure_.chords(); }
  const Spans<int>& componentEdges() const { return structure_.componentEdges(); }
  // Per edge: the component of a chord, 0 for any other edge.
  const std::vector<int>& chordComponent() const { return structure_.chordComponent(); }
  const Spans<int>& cycleNodes() const { return structure_.cycleNodes(); }
  const Spans<std::pair<int, bool>>& cycles() const { return structure_.cycles(); }
  const FlowStructure& structure() const { return structure_; }

  // Defined in graph/topology.cpp.
  void setTopology();
  void setConnectedComponents();
  bool isComplete(int k);
  void showComponents(std::ostream& out);
  void addAttr(std::string key, std::string value);
  std::multimap<std::string, std::string> getAttr();

  // Defined in graph/spanning_forest.cpp.
  void setSpanningForest();
  bool setSpanningTree(const int& k, std::vector<int>& remaining);
  // Builds the basic-cycle records now rather than on their first reading.
  void setBasicCycles();
  std::map<int, std::set<int>> getSTneighbors(const std::vector<int>& edges);
  std::string cycle2string(int chord);
  void showCycles(std::ostream& out);
  void showSpanningForest(std::ostream& out);

  // Defined in graph/edge_operations.cpp.
  void joinEdges(std::shared_ptr<Flow> other);

  // Defined in solver/flow_preparation.cpp.
  void makeFlow();
  void testInput();

  // Per node: its place among the nodes in name order, as setTopology found
  // the names (-1 for a node it did not list).
  const std::vector<int>& nameRank() const { return nameRank_; }

  // Defined in solver/dispatch.cpp.
  void solve(bool useLaplace);
  // The same with the Laplace solves steered by options (solver/solver.h).
  void solve(bool useLaplace, const SparseSolveOptions& options);
  void solve_laplace(int c);  // dense or sparse (solver/sparse_laplace.cpp) by size
  void solve_laplace(int c, const SparseSolveOptions& options);
  // Enters phi[i] as the potential of nodes[i] (ascending nodes of component
  // c) into potential[] and, under the node's name, componentPotential[c].
  void enterPotentials(int c, const std::vector<int>& nodes, const std::vector<double>& phi);

  // Defined in solver/laplace.cpp.
  void solve_complete(int c);
  void makeFlowDiffEigen(int c);
  void makeLaplaceMatrix(int c);
  Eigen::VectorXd solveLaplaceEq();
  // The same for weights far apart: the node of the largest degree held at
  // 0, the rest factored in extended precision and the solve refined, so
  // that light edges beside far heavier ones keep their fit.
  Eigen::VectorXd solveLaplaceEqRefined();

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
  void printInconsistency(std::ostream& out, int c, int w);

  // Defined in solver/reports.cpp.
  void printPotential(std::ostream& out, std::string title, bool sorted, bool flag, int width1,
                      int width2);
  void printWeight(std::ostream& out, std::string title, bool sorted, bool flag, int width1,
                   int width2);
  void printVertices(std::ostream& out);
  void showInconsistency(std::ostream& out);

  // Defined in consistency/flow_tests.cpp. testCOP lists at most limit
  // failing arc-pairs and counts the rest.
  void testCOP(std::ostream& out, std::uint64_t limit = kListEvery);
  void testRankReversal(std::ostream& out);
  double flowGainAlongCycle(int chord, double delta, bool useFlow = true);
  void showFlowGainAlongBasicCycles(std::ostream& out);
  void makeCycleConsistent(std::ostream& out, int chord);
  void testTransitivity(std::ostream& out);
  bool isCycleTransitive(const std::vector<std::pair<int, bool>>& cycle);

  // Data, in the order the flow is built and solved.
  std::string flowname;
  std::multimap<std::string, std::string> attr;
  int ncomp = 1;
  std::map<int, std::string> vertexName;
  std::map<std::string, int> vertexIdx;
  std::map<int, std::map<std::string, double>> componentPotential;
  std::map<int, std::map<std::string, double>> componentWeight;
  std::map<int, double> potential;
  std::map<int, double> weight;
  std::map<int, double> flowDiff;
  // The weight of every edge in the least squares, parallel to df_; empty
  // when every edge weighs 1 (then nothing is multiplied by it).
  std::vector<double> edgeWeight;
  bool weighted() const { return !edgeWeight.empty(); }
  // An edge of a reduced list sums up several comparisons of one pair: per
  // edge how many, and the weighted sum of their squared deviations from the
  // edge's flow. Both empty for a list of single comparisons.
  std::vector<double> edgeComparisons;
  std::vector<double> edgeSpread;
  bool reduced() const { return !edgeComparisons.empty(); }
  // Per edge, for a list read with its order: +1 when the edge's head was
  // named first on its line, -1 when its tail was; empty otherwise.
  std::vector<signed char> edgeFirstNamed;
  std::map<int, double> inconsistencyIndex;
  std::map<std::string, bool> flowFlags;
  std::string incUnit = "\xC2\xB0";  // the degree sign in UTF-8
  Eigen::VectorXd flowDiffEigen;
  Eigen::MatrixXd laplaceMatrix;
  // Components of a single node that solve() met: (component, node).
  std::vector<std::pair<int, int>> isolatedComponents;
  // Where solve() tells how far it has come; silent unless the caller sets it.
  Progress progress;

 private:
  FlowStructure structure_;
  std::vector<int> nameRank_;
};

}  // namespace pairwise
