// The inputs of a run held in memory, as the command line reads them from
// files: a matrix, a comparison list, a survey's table of respondents, the
// member matrices of a panel, a list of outcomes, member weights, and a
// decision hierarchy.
//
// Names are matched as the readers match them; numbers are doubles, NaN
// for a cell left empty where an input allows one.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pairwise {

// A comparison matrix: entries[i][j] = M(i,j), how strongly alternative i is
// preferred to j; NaN for a missing judgement, completed from M(j,i) when
// that one is given. name is the table name the reports show.
struct ComparisonMatrix {
  std::string name;
  std::vector<std::string> alternatives;
  std::vector<std::vector<double>> entries;
};

// A list of comparisons, one per index k, as a list file's lines
// "first;second;value[;weight]": first[k] is preferred to second[k] by the
// ratio values[k] (a score margin, any finite number, under
// Request::margins). The alternatives are named either by first and second
// or, with those left empty, by the integer codes firstCode and secondCode
// (named by their decimal text, as a file of codes is read). weights is
// empty (every comparison weighs 1) or holds one positive weight per
// comparison. name is the list's table name.
struct ComparisonList {
  std::string name = "list";
  std::vector<std::string> first, second;
  std::vector<long long> firstCode, secondCode;
  std::vector<double> values;
  std::vector<double> weights;
};

// A reduced list of comparisons (Request::reduced), one line per pair as a
// reduced list file's "first;second;count;weight;sum;squares": count
// comparisons of first[k] with second[k] (a whole number of 1 or more) of
// total weight weights[k], sums[k] the weighted sum of their log-ratios of
// first over second (of their margins under Request::margins) and
// squares[k] the weighted sum of their squares.
struct ReducedList {
  std::string name = "list";
  std::vector<std::string> first, second;
  std::vector<double> counts, weights, sums, squares;
};

// A survey's table: one column per pair (columns[c] = {A, B}, the column a
// survey file heads "A_B"), one row per respondent (respondents[r], then
// cells[r][c]). A cell is read under Request::surveyScale and surveySign as
// a file's cell is (the signed Saaty scale k or -k, or a ratio); NaN for a
// pair not answered. name is the survey's table name.
struct RespondentTable {
  std::string name = "survey";
  std::vector<std::pair<std::string, std::string>> columns;
  std::vector<std::string> respondents;
  std::vector<std::vector<double>> cells;
};

// A panel of members who each fill in a matrix on the same alternatives in
// the same order, as a group method's directory holds one file per member.
struct MemberMatrix {
  std::string name;  // what a member file's path is in the reports
  ComparisonMatrix matrix;
};

// A list of outcomes, one per index k, as an outcome file's reduced lines
// "first;second;winsFirst;winsSecond;draws": the tallies of the games of
// first[k] with second[k] (non-negative, at least one positive). name is
// the list's table name.
struct OutcomeList {
  std::string name = "outcomes";
  std::vector<std::string> first, second;
  std::vector<double> winsFirst, winsSecond, draws;
};

// One decision maker's best-worst judgements, as a best-worst file holds
// them: the alternatives, the best and the worst of them (by name),
// bestToOthers[j] how strongly the best is preferred to alternative j and
// othersToWorst[j] how strongly j is preferred to the worst, each on the
// scale 1 to 9 (the best and the worst compared with themselves 1). name
// is the table name.
struct BestWorstJudgements {
  std::string name = "best-worst";
  std::vector<std::string> alternatives;
  std::string best, worst;
  std::vector<double> bestToOthers, othersToWorst;
};

// A decision hierarchy, as a model's directory holds it: the goal's matrix
// and one matrix per criterion. The matrix of criterion X (criterion "X")
// stands where a file X.csv beside the goal would: every matrix listing X
// among its alternatives makes X a criterion judged by it; a name no
// criterion carries is a leaf. A criterion no matrix of the model reaches
// is noted as not in the model. Criteria judged by a panel or measured by
// ratings or data are read from a directory (Request::file) only.
struct CriterionMatrix {
  std::string criterion;
  ComparisonMatrix matrix;
};
struct HierarchyModel {
  ComparisonMatrix goal;
  std::vector<CriterionMatrix> criteria;
};

// A member's weight in a panel, as a line "member;weight" of a member
// weights file.
struct MemberWeight {
  std::string member;
  double weight = 1.0;
};

}  // namespace pairwise
