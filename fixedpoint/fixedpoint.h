// The fixed-point table method: alternating primal (rows) and dual (columns)
// potential-method solves over a subjects-by-variables table, until the
// variables' weights stop changing or 50 iterations have passed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "table/table.h"

namespace pairwise {

class Table {
 public:
  Table() = default;
  // Copies names, cells, annotations and tabname of a table loaded with
  // fetchData(); origdata and data both come from the loaded numbers.
  explicit Table(const tabData& loaded);

  std::string getTabname();
  void setAggmethod(const std::string& m);
  void loadTable();
  void testSubjects();
  void testVariables();
  void initWeights();
  void initVarflownorm(std::ostream& out, double x);
  void aggregateRowEdges(int i, int j);
  void aggregateColumnEdges(int k, int l);
  // kind "col": one node per subject; "row": one node per variable.
  std::unique_ptr<Flow> uciniFlow(const std::string& kind);
  std::map<int, double> primalStep();
  std::map<int, double> dualStep();
  // Iterates and writes each step and the fixed point to out.
  void solveDuality(std::ostream& out);
  void showData(std::ostream& out, std::string kind, bool numeric, int width);

  std::vector<std::string> subjects;
  std::vector<std::string> variables;
  std::string tabname;
  CellTexts textdata;  // the cells' texts as read
  std::vector<std::vector<double>> data;
  std::vector<std::vector<double>> origdata;
  int nrows = 0;
  int ncols = 0;
  std::vector<double> subflownorm;
  std::vector<double> varflownorm;
  std::vector<double> subweight;
  std::vector<double> varweight;
  double flownorm = -1;
  std::string aggmethod = "undef";
  std::vector<int> edgeHeads;
  std::vector<int> edgeTails;
  std::vector<double> edgeFlows;
};

}  // namespace pairwise
