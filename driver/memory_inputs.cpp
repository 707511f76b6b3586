// The inputs of a job: read from the file it names, or built from an input
// in memory with the checks a file's reader makes, the refusal naming the
// comparison, respondent, column or member instead of a line.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "lists/lists.h"

namespace pairwise {

namespace {

// Names are read without the blanks around them, as the readers read them.
std::string bareName(const std::string& name) {
  std::string bare = name;
  trim(bare, " \t");
  return bare;
}

// Uses the stream's default six significant digits, so 0.5 reads "0.5" and not "0.500000".
std::string numberText(double x) {
  std::ostringstream text;
  text << x;
  return text.str();
}

[[noreturn]] void refuseInput(const std::string& message) {
  refuse(kStatusRefused, "Input error! " + message + "\n");
}

[[noreturn]] void refuseShape(const std::string& message) {
  refuse(kStatusUsage, " " + message + "\n");
}

// Numbers alternatives by first appearance.
class Names {
 public:
  // The candidate number is the count of names so far, and emplace ignores it when the name is
  // known. Numbers therefore run from 0 without gaps and match positions in names_.
  int nodeOf(const std::string& name) {
    const auto [at, fresh] = index_.emplace(name, static_cast<int>(names_.size()));
    if (fresh) names_.push_back(name);
    return at->second;
  }
  // Moves the list out while index_ keeps its entries, so call it last: nodeOf would number
  // wrongly afterwards.
  std::vector<std::string> take() { return std::move(names_); }

 private:
  std::unordered_map<std::string, int> index_;
  std::vector<std::string> names_;
};

// The judgement a member's completed matrix gives on pair (i,j): M(i,j)
// when the matrix is reciprocal there, the geometric mean of M(i,j) and
// 1/M(j,i) otherwise, NaN when neither is given (as for a member file).
double judgementOf(const Rmatrix& m, std::size_t i, std::size_t j) {
  const double a = m.data[i][j], b = m.data[j][i];
  // One missing cell is enough to make the pair unknown.
  if (std::isnan(a) || std::isnan(b)) return kUnknown;
  // The geometric mean of a and 1/b is sqrt(a/b): cells 4 and 1 give 2, between the 4 one side
  // states and the 1 of the other. For an exactly reciprocal pair a is returned untouched, which
  // avoids rounding from the root.
  return a * b == 1.0 ? a : std::sqrt(a / b);
}

// A member's name as the messages quote a member file's path.
std::string quotedName(const std::string& name) {
  std::ostringstream os;
  os << std::filesystem::path(name);
  return os.str();
}

// The most judgements a survey holds (respondents x pairs), as a file's.
constexpr std::uint64_t kMostSurveyJudgements = std::uint64_t{1} << 27;

}  // namespace

// Tells whether the kind of input the request asks for is held in memory. Member weights do not
// count, being an addition to an input and not one themselves.
bool inMemory(const Job& request) {
  const InMemory& m = request.memory;
  switch (request.input) {
    case InputKind::Pairs:
      return m.list || m.reduced;
    case InputKind::Outcomes:
      return m.outcomes.has_value();
    case InputKind::Hierarchy:
      return m.hierarchy.has_value();
    case InputKind::Plain:
      break;
  }
  return m.matrix || m.survey || m.members || m.bestWorst;
}

// Each test pairs an input in memory with the request settings that read it, and refuses as a
// usage error when they disagree. The functions below then pick their source just by asking which
// member is set, so an input that does not fit has to be stopped here.
void requireMemoryFits(const Job& request) {
  const InMemory& m = request.memory;
  const bool plain = request.input == InputKind::Plain;
  if (m.list && request.input != InputKind::Pairs)
    refuseShape("A comparison list in memory is read as a list: InputKind::Pairs (--pairs)");
  if (m.bestWorst && !(plain && request.bwm))
    refuseShape("Best-worst judgements in memory are read with Request::bwm (--bwm)");
  if (m.hierarchy && request.input != InputKind::Hierarchy)
    refuseShape("A hierarchy in memory is read as a hierarchy: InputKind::Hierarchy (--hierarchy)");
  if (m.outcomes && request.input != InputKind::Outcomes)
    refuseShape("Outcomes in memory are read as outcomes: InputKind::Outcomes (--outcomes)");
  if (m.survey && !(plain && request.survey))
    refuseShape("A survey in memory is read as a survey: Request::survey (--survey)");
  if (m.members && !(plain && !request.survey))
    refuseShape("Members in memory are a panel: InputKind::Plain without --survey");
  if (m.matrix && !(plain && !request.survey && !request.bwm))
    refuseShape("A matrix in memory is read as a matrix: InputKind::Plain");
  // The three inputs read under Plain without best-worst judgements exclude each other; each one
  // present counts 1.
  if ((m.matrix ? 1 : 0) + (m.survey ? 1 : 0) + (m.members ? 1 : 0) > 1)
    refuseShape("One input in memory: a matrix, a survey or members");
  // A panel needs something that combines members: a method whose input is a directory, or an
  // aggregation asked for explicitly. With no method chosen, only the latter will do.
  if (m.members && (request.method == nullptr || request.method->input != MethodInput::Directory) &&
      !request.aggregateGiven)
    refuseShape("Members in memory are weighed by a group method (gGMM, gPM) or --aggregate");
  if (m.matrix && request.method != nullptr && request.method->input == MethodInput::Directory)
    refuseShape("A group method weighs members (InMemory::members), not a matrix");
  if (m.memberWeights && !request.memberWeights.empty())
    refuseShape("--member-weights: a file or weights in memory, not both");
  if (m.memberWeights && request.input == InputKind::Hierarchy)
    refuseShape("--member-weights: a hierarchy's panels take their weights from a file");
  // A reduced list and a plain one are told apart by request.reduced, so each is refused under the
  // other's setting, here and in the next test.
  if (m.reduced && !(request.input == InputKind::Pairs && request.reduced))
    refuseShape("A reduced list in memory is read with Request::reduced (--pairs --reduced)");
  if (m.list && request.reduced)
    refuseShape("--reduced: a reduced list in memory is InMemory::reduced, not a list");
}

GroupMembers groupMembersOf(const Job& request) {
  GroupMembers members;
  const std::vector<MemberMatrix>& given = *request.memory.members;
  if (given.empty()) refuseInput("The panel holds no member");
  // Unnamed members are numbered from 1 by position, so an unnamed second member becomes "member
  // 2".
  for (std::size_t k = 0; k < given.size(); ++k)
    members.names.push_back(given[k].name.empty() ? "member " + std::to_string(k + 1)
                                                  : given[k].name);
  // Matrices are filled one at a time when read is called, not here. The lambda holds a reference
  // to the request's members, so the request must outlive the returned object.
  members.read = [&given](std::size_t k, Rmatrix& matrix) { fillRmatrix(matrix, given[k].matrix); };
  return members;
}

// A matrix in memory has no load warnings, so report is used on the file path alone, where it may
// be null.
std::unique_ptr<Rmatrix> matrixOfJob(const Job& request, std::ostream* report) {
  if (request.memory.matrix) {
    std::unique_ptr<Rmatrix> matrix = rmatrixOf(*request.memory.matrix, request.logit);
    // The file name is a label here; nothing is read from it.
    if (!request.file.empty()) matrix->tabData::filename = request.file;
    return matrix;
  }
  auto matrix = std::make_unique<Rmatrix>(request.file, request.sep);
  matrix->fetchData();
  if (report != nullptr) matrix->printLoadWarnings(*report);
  // Comes after fetchData, which supplies the data it works on; rmatrixOf takes the logit flag
  // itself for a matrix in memory.
  matrix->setMatrix(request.logit);
  return matrix;
}

std::unique_ptr<Flow> listFlowOfJob(const Job& request, const Progress& progress) {
  const ListCells cells = request.margins ? ListCells::Margins : ListCells::Ratios;
  if (!request.memory.list)
    return readPairs(request.file, request.sep, progress, cells, request.orderEffect);
  const ComparisonList& list = *request.memory.list;
  // The list is taken as coded when both name columns are empty. A list with no values at all
  // passes the length check below in this form and is refused afterwards as empty.
  const bool codes = list.first.empty() && list.second.empty();
  const std::size_t n = list.values.size();
  // Codes and names may not be mixed: a list of names must leave both code columns empty.
  if (codes ? list.firstCode.size() != n || list.secondCode.size() != n
            : list.first.size() != n || list.second.size() != n || !list.firstCode.empty() ||
                  !list.secondCode.empty())
    refuseShape(
        "A comparison list in memory: first and second names (or firstCode and "
        "secondCode), one per value");
  if (!list.weights.empty() && list.weights.size() != n)
    refuseShape("A comparison list in memory: no weights, or one per value");
  if (n == 0) refuseInput("The list '" + list.name + "' holds no comparison");
  const bool margin = request.margins;
  Names names;
  std::vector<int> heads, tails;
  std::vector<double> flows;
  std::vector<signed char> order;
  heads.reserve(n);
  tails.reserve(n);
  flows.reserve(n);
  // Codes name their nodes by their decimal text, looked up by value: codes
  // below 2^26 in a table, larger ones in a map. A refusal's text is built
  // only where there is one.
  std::vector<int> nodeOfCode;  // node + 1, 0 for a code not seen yet
  std::unordered_map<long long, int> nodeOfLargeCode;
  // The table grows to at least twice its size, so rising codes do not cause a resize each time.
  // Entries hold node + 1 because new cells are filled with 0: the first code seen gets node 0 and
  // is stored as 1. Negative codes go to the map with the large ones.
  auto codeNode = [&](long long code) {
    constexpr long long kTable = 1LL << 26;
    if (code >= 0 && code < kTable) {
      const auto at = static_cast<std::size_t>(code);
      if (at >= nodeOfCode.size()) nodeOfCode.resize(std::max(at + 1, 2 * nodeOfCode.size()), 0);
      if (nodeOfCode[at] == 0) nodeOfCode[at] = names.nodeOf(std::to_string(code)) + 1;
      return nodeOfCode[at] - 1;
    }
    // Inserts a placeholder 0 and replaces it only when the code is new, so one lookup serves both
    // cases.
    const auto [it, fresh] = nodeOfLargeCode.emplace(code, 0);
    if (fresh) it->second = names.nodeOf(std::to_string(code));
    return it->second;
  };
  for (std::size_t k = 0; k < n; ++k) {
    auto which = [k] { return "Comparison " + std::to_string(k + 1); };
    const double value = list.values[k];
    std::string a, b;  // the names, for a list of names
    if (!codes) {
      a = bareName(list.first[k]);
      b = bareName(list.second[k]);
      if (a.empty() || b.empty()) refuseInput(which() + " has an empty name");
    }
    // Writing the test as !(value > 0.0) also catches NaN. A ratio of zero, a negative one or an
    // infinite one has no finite logarithm to use as a flow; a margin may be zero or negative.
    if (margin ? !std::isfinite(value) : !(value > 0.0) || !std::isfinite(value))
      refuseInput(std::string("The ") + (margin ? "margin" : "ratio") + " of comparison " +
                  std::to_string(k + 1) + " should be a " + (margin ? "finite" : "positive") +
                  " number, not " + numberText(value));
    // Names are compared after trimming, so "A" and "A " are the same alternative.
    if (codes ? list.firstCode[k] == list.secondCode[k] : a == b)
      refuseInput(which() + " compares '" + (codes ? std::to_string(list.firstCode[k]) : a) +
                  "' with itself");
    if (!list.weights.empty() && (!(list.weights[k] > 0.0) || !std::isfinite(list.weights[k])))
      refuseInput("The weight of comparison " + std::to_string(k + 1) +
                  " should be a positive number, not " + numberText(list.weights[k]));
    // Numbered in separate statements so that the first alternative always gets its number before
    // the second.
    const int na = codes ? codeNode(list.firstCode[k]) : names.nodeOf(a);
    const int nb = codes ? codeNode(list.secondCode[k]) : names.nodeOf(b);
    // A ratio's flow is its logarithm, a margin is a flow already; the edge
    // runs into the preferred alternative, a tie from B into A.
    const double flow = margin ? value : std::log(value);
    // A ratio of 0.5 for A over B has logarithm about -0.693: B is preferred, the edge runs from A
    // into B with flow 0.693, and the sign recorded below is -1. A ratio of 1 has flow 0 and
    // counts as A preferred.
    const bool aPreferred = flow >= 0.0;
    heads.push_back(aPreferred ? na : nb);
    tails.push_back(aPreferred ? nb : na);
    flows.push_back(std::fabs(flow));
    // Keeps which end of the edge was named first, since the orientation above loses it: 1 when
    // the head was, -1 when the tail was. It stays empty unless the order effect is asked for.
    if (request.orderEffect) order.push_back(aPreferred ? 1 : -1);
  }
  progress.finished();
  // A copy, because the weights are scaled next and the request is const.
  std::vector<double> weights = list.weights;
  auto flow = std::make_unique<Flow>(list.name);
  // The edge arrays are moved in, and names is emptied by take(), so none of them may be used
  // after this line. Position k means the same comparison in every array, weights and order
  // included.
  flow->loadEdges(names.take(), std::move(heads), std::move(tails), std::move(flows));
  scaleWeightsByLargest(weights);
  flow->edgeWeight = std::move(weights);
  flow->edgeFirstNamed = std::move(order);
  flow->makeFlow();
  return flow;
}

Panel surveyOfJob(const Job& request) {
  if (!request.memory.survey)
    return readSurvey(request.file, request.sep, request.surveySign, request.surveyScale);
  const RespondentTable& table = *request.memory.survey;
  Panel panel;
  panel.table = table.name;
  // Checked first, since without columns there would be no alternatives to build pairs from.
  if (table.columns.empty()) refuseInput("The survey '" + table.name + "' holds no pair column");
  std::map<std::string, std::size_t> index;
  std::vector<std::pair<std::size_t, std::size_t>> ends;
  for (const auto& [first, second] : table.columns) {
    const std::string a = bareName(first), b = bareName(second);
    if (a.empty() || b.empty() || a == b)
      refuseInput("Column '" + first + "_" + second + "' does not name a pair A_B");
    // Alternatives are numbered as the columns first mention them. Columns B_A and A_C give B = 0,
    // A = 1, C = 2.
    for (const std::string& name : {a, b})
      if (index.emplace(name, panel.alternatives.size()).second) panel.alternatives.push_back(name);
    ends.emplace_back(index[a], index[b]);
  }
  // Bounds the pairs of a single respondent before any row is stored; the product with the number
  // of respondents is checked further down.
  if (panel.pairCount() > kMostSurveyJudgements)
    refuseInput("The survey names " + std::to_string(panel.alternatives.size()) +
                " alternatives, too many pairs for a survey");
  std::vector<std::size_t> pairOf;
  std::vector<bool> forward;
  std::map<std::size_t, std::size_t> columnOfPair;
  for (std::size_t c = 0; c < ends.size(); ++c) {
    const auto [a, b] = ends[c];
    // Pairs are indexed with the lower number first, so columns A_B and B_A fall on the same index
    // and the second is refused as a repeat.
    const std::size_t p = panel.pairIndex(std::min(a, b), std::max(a, b));
    const auto [seen, fresh] = columnOfPair.emplace(p, c);
    if (!fresh)
      refuseInput("Columns " + std::to_string(seen->second + 1) + " and " + std::to_string(c + 1) +
                  " compare the same pair");
    pairOf.push_back(p);
    // Records whether the column names its pair in index order; if not, its ratios are inverted
    // when stored.
    forward.push_back(a < b);
  }
  if (table.cells.size() != table.respondents.size())
    refuseShape("A survey in memory: one row of cells per respondent");
  if (table.respondents.empty()) refuseInput("The survey '" + table.name + "' has no respondent");
  // Widened to 64 bits before multiplying, and tested before the rows are allocated.
  if (static_cast<std::uint64_t>(table.respondents.size()) * panel.pairCount() >
      kMostSurveyJudgements)
    refuseInput("The survey holds more than " + std::to_string(kMostSurveyJudgements) +
                " judgements (respondents x pairs)");
  std::map<std::string, std::size_t> seenRespondent;
  for (std::size_t r = 0; r < table.respondents.size(); ++r) {
    const std::string respondent = bareName(table.respondents[r]);
    if (respondent.empty()) refuseInput("Respondent " + std::to_string(r + 1) + " has no name");
    const auto [first, fresh] = seenRespondent.emplace(respondent, r);
    if (!fresh)
      refuseInput("Respondent '" + respondent + "' (row " + std::to_string(r + 1) +
                  ") answered already in row " + std::to_string(first->second + 1));
    // Rows must have a cell for every column, blanks being NaN, because cells are matched to
    // columns by position.
    if (table.cells[r].size() != ends.size())
      refuseInput("Respondent '" + respondent + "' has " + std::to_string(table.cells[r].size()) +
                  " cells, the survey has " + std::to_string(ends.size()) + " pair columns");
    panel.members.push_back(respondent);
    // Each respondent takes one block of pairCount() judgements, set to unknown first. Pairs with
    // no column, and cells left blank, simply stay unknown.
    const std::size_t offset = panel.judgements.size();
    panel.judgements.resize(offset + panel.pairCount(), kUnknown);
    for (std::size_t c = 0; c < ends.size(); ++c) {
      const double cell = table.cells[r][c];
      if (std::isnan(cell)) continue;  // not answered
      const auto refuseCell = [&](const std::string& why) {
        refuseInput(why + ": " + numberText(cell) + " from respondent '" + respondent +
                    "', column '" + table.columns[c].first + "_" + table.columns[c].second + "'");
      };
      double ratio = cell;
      if (request.surveyScale == SurveyScale::Ratio) {
        if (!(cell > 0.0) || !std::isfinite(cell)) refuseCell("Not a positive ratio");
      } else {
        // Values between -1 and 1 have no meaning on this scale, so 0.5 is refused here although
        // it is a valid ratio under SurveyScale::Ratio.
        if (!std::isfinite(cell) || std::fabs(cell) < 1.0)
          refuseCell("Not on the signed Saaty scale (k or -k, k at least 1)");
        // k > 1: the column's left alternative is preferred k times (right
        // one under --survey-sign right); -1 and 1 are a tie.
        ratio = cell > 0 ? cell : 1.0 / -cell;
        // Applies to the signed scale only; cells given as ratios are not turned round by the sign
        // setting.
        if (request.surveySign == SurveySign::Right) ratio = 1.0 / ratio;
      }
      // Stored for the lower-numbered alternative over the higher. In column B_A with A = 0 and B
      // = 1, a ratio of 4 is stored as 0.25.
      panel.judgements[offset + pairOf[c]] = forward[c] ? ratio : 1.0 / ratio;
    }
  }
  // Everyone weighs the same until memberWeightsOfJob applies other weights.
  panel.memberWeights.assign(panel.members.size(), 1.0);
  return panel;
}

Panel panelOfJob(const Job& request, const Progress& progress) {
  if (!request.memory.members) return readPanelDirectory(request.file, request.sep, progress);
  const std::vector<MemberMatrix>& members = *request.memory.members;
  if (members.empty()) refuseInput("The panel holds no member");
  Panel panel;
  // Named as a directory of member files is: by its last name.
  const std::filesystem::path dir(request.file);
  // A path ending in a slash has an empty file name, so "data/experts/" falls back to its parent's
  // last name, "experts". With no path at all the panel is called "panel".
  panel.table = dir.filename().string();
  if (panel.table.empty()) panel.table = dir.parent_path().filename().string();
  if (panel.table.empty()) panel.table = "panel";
  for (std::size_t f = 0; f < members.size(); ++f) {
    const MemberMatrix& member = members[f];
    const std::string name =
        quotedName(member.name.empty() ? "member " + std::to_string(f + 1) : member.name);
    std::unique_ptr<Rmatrix> matrix;
    try {
      // Built without the logit option whatever the request says. A refusal gets the member's name
      // put before its text, keeping its kind and status.
      matrix = rmatrixOf(member.matrix, false);
    } catch (const Refusal& r) {
      throw Refusal(r.kind(), r.status(), "  member: " + name + "\n" + r.what(),
                    r.toStandardError());
    }
    // The first member fixes the alternatives and their order. Later ones must list the same names
    // in the same order, since judgements are stored by position.
    if (f == 0)
      panel.alternatives = matrix->subjects;
    else if (matrix->subjects != panel.alternatives)
      refuse(kStatusRefused,
             "\n  Input error! Group members should compare the same alternatives:\n  " +
                 quotedName(panel.members.front()) + ": " + sjoin(panel.alternatives, ',') +
                 "\n  " + name + ": " + sjoin(matrix->subjects, ',') + "\n\n");
    panel.members.push_back(member.name.empty() ? "member " + std::to_string(f + 1) : member.name);
    const std::size_t n = panel.alternatives.size();
    // Appends the upper triangle row by row: for three alternatives (0,1), (0,2), (1,2). Each
    // member adds n(n-1)/2 values, so members follow one another in equal blocks.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        panel.judgements.push_back(judgementOf(*matrix, i, j));
  }
  panel.memberWeights.assign(panel.members.size(), 1.0);
  return panel;
}

void memberWeightsOfJob(const Job& request, Panel& panel) {
  // A weights file is used if one is named; requireMemoryFits refuses a request that gives both a
  // file and weights in memory.
  if (!request.memberWeights.empty()) {
    readMemberWeights(panel, request.memberWeights, request.sep);
    return;
  }
  // Without weights of either kind the panel keeps those it was built with.
  if (!request.memory.memberWeights) return;
  MemberWeights weights;
  weights.path = "member weights";
  std::map<std::string, std::size_t> seen;
  for (std::size_t k = 0; k < request.memory.memberWeights->size(); ++k) {
    const MemberWeight& given = (*request.memory.memberWeights)[k];
    // The position counted from 1 takes the place of a file's line number in the refusals below.
    MemberWeightLine line{bareName(given.member), given.weight, static_cast<int>(k + 1)};
    if (line.member.empty()) weights.refuseLine(line, "No member named");
    if (!(line.weight > 0.0) || !std::isfinite(line.weight))
      weights.refuseLine(line, "Not a positive weight: " + numberText(line.weight));
    const auto [first, fresh] = seen.emplace(line.member, k);
    // Repeats are found on the trimmed name, so "Ann" and "Ann " count as one member.
    if (!fresh) weights.refuseLine(line, "Member '" + line.member + "' weighed twice");
    weights.lines.push_back(std::move(line));
  }
  applyMemberWeights(panel, weights, true);
}

OutcomeTable outcomesOfJob(const Job& request, const Progress& progress) {
  if (!request.memory.outcomes)
    return readOutcomes(request.file, request.sep, request.orderEffect, progress);
  const OutcomeList& list = *request.memory.outcomes;
  const std::size_t n = list.first.size();
  // All five columns are read with the same k below, so their lengths must agree before the loop.
  if (list.second.size() != n || list.winsFirst.size() != n || list.winsSecond.size() != n ||
      list.draws.size() != n)
    refuseShape(
        "Outcomes in memory: first, second, winsFirst, winsSecond and draws, one each "
        "per pair");
  if (n == 0) refuseInput("The outcomes '" + list.name + "' hold no outcome");
  OutcomeTable table;
  table.name = list.name;
  table.ordered = request.orderEffect;
  Names names;
  // Told whether order matters, as the table is: with an order effect, who is named first carries
  // information.
  PairCollapser pairs(request.orderEffect);
  for (std::size_t k = 0; k < n; ++k) {
    const std::string which = "Outcome " + std::to_string(k + 1);
    const std::string a = bareName(list.first[k]), b = bareName(list.second[k]);
    if (a.empty() || b.empty()) refuseInput(which + " has an empty name");
    if (a == b) refuseInput(which + " pits '" + a + "' against itself");
    const double tallies[] = {list.winsFirst[k], list.winsSecond[k], list.draws[k]};
    // The negated test refuses NaN as well as negative tallies; zero is allowed for a single tally
    // but not for all three together.
    for (double t : tallies)
      if (!(t >= 0.0) || !std::isfinite(t))
        refuseInput(which + ": a tally should be a non-negative number, not " + numberText(t));
    if (tallies[0] + tallies[1] + tallies[2] <= 0.0) refuseInput(which + " has no game");
    // A single fractional tally, such as 0.5 wins, marks the whole table as not made of whole
    // counts.
    for (double t : tallies)
      if (t != std::floor(t)) table.wholeCounts = false;
    // Kept out of the call to pairs.add because C++ does not fix the order in which arguments are
    // evaluated, and the numbering would depend on it.
    const int na = names.nodeOf(a);  // numbered in order of appearance
    const int nb = names.nodeOf(b);
    pairs.add(na, nb, tallies[0], tallies[1], tallies[2]);
  }
  table.names = names.take();
  table.pairs = pairs.take();
  // Counts the outcomes as given, not the pairs that the collapser hands back.
  table.lines = n;
  return table;
}

}  // namespace pairwise
