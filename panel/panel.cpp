// Panels from a directory of member matrices, the members' weights, and the
// panel's solution: every member weighed by the method, then aggregated.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lists/bootstrap.h"
#include "panel/panel.h"
#include "solver/solver.h"
#include "table/line_reader.h"
#include "table/number_cell.h"
#include "util/member_refusal.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

// The judgement a matrix gives on pair (i,j): M(i,j) when the matrix is
// reciprocal there, the geometric mean of M(i,j) and 1/M(j,i) otherwise, NaN
// when neither is given.
double judgementOf(const Rmatrix& m, std::size_t i, std::size_t j) {
  // One missing side is enough to leave the pair unanswered, since both entries are needed to
  // compare or combine them.
  const double a = m.data[i][j], b = m.data[j][i];
  if (std::isnan(a) || std::isnan(b)) return kUnknown;
  // The test is exact. With M(i,j) = 4 and M(j,i) = 0.5 the product is 2, so the result is sqrt(4
  // / 0.5) = 2.83, the geometric mean of 4 and 1 / 0.5 = 2. A pair whose product merely rounds
  // away from 1 takes the same path and comes out almost unchanged.
  return a * b == 1.0 ? a : std::sqrt(a / b);
}

// exp(sum w ln x / sum w) over the entries with a positive weight: the
// weighted geometric mean; NaN when there is none. Equal entries give their
// value itself, not exp(ln x) a few units in the last place off, so that
// members who agree aggregate to their own judgement however often each
// counts.
class GeometricMean {
 public:
  // A NaN x is not filtered here and turns the whole mean into NaN, so a caller that wants to skip
  // missing values must test for them first, as meanOfJudgements does.
  void add(double x, double w) {
    if (!(w > 0.0)) return;  // a weight lost below the largest one's range
    // Since accepted weights are positive, a zero sum marks the first accepted entry. Later
    // entries are compared with that one, which is enough to know whether all are equal.
    if (weightSum_ == 0.0)
      first_ = x;
    else if (x != first_)
      equal_ = false;
    logSum_ += w * std::log(x);
    weightSum_ += w;
  }
  double value() const {
    if (!(weightSum_ > 0.0)) return kUnknown;
    // The values 2 with weight 1 and 8 with weight 3 give exp((ln 2 + 3 ln 8) / 4) = 2^2.5 = 5.66.
    return equal_ ? first_ : std::exp(logSum_ / weightSum_);
  }

 private:
  double logSum_ = 0.0;
  double weightSum_ = 0.0;
  double first_ = kUnknown;
  bool equal_ = true;
};

// The members' method weights aggregated by a weighted geometric mean per
// alternative, normalised to sum 1 when normalise is set.
std::vector<double> meanOfPriorities(const PanelResult& result, bool normalise) {
  const std::size_t n = result.alternatives.size();
  std::vector<GeometricMean> means(n);
  std::vector<double> memberWeights;
  for (const PanelMember& member : result.members) memberWeights.push_back(member.weight);
  // Scaling does not change the means, because a common factor of the weights cancels between the
  // sum of logarithms and the sum of weights. The vector holds left-out members too, which keeps
  // its index equal to the member's.
  scaleWeightsByLargest(memberWeights);
  for (std::size_t m = 0; m < result.members.size(); ++m) {
    const PanelMember& member = result.members[m];
    if (member.leftOut) continue;
    // A kept member without weights ends the aggregation with that member's own failure text.
    // Skipping it silently would change whom the aggregate speaks for, and reading its empty
    // vector below would run out of range.
    if (member.weights.empty()) refuseInMember(member.name, member.failure);
    for (std::size_t i = 0; i < n; ++i) means[i].add(member.weights[i], memberWeights[m]);
  }
  std::vector<double> weights(n);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += weights[i] = means[i].value();
  // Geometric means of priorities do not sum to 1 in general: (0.8, 0.2) and (0.5, 0.5) with equal
  // weights give 0.632 and 0.316, which become 0.667 and 0.333 here. A NaN among the means makes
  // the sum NaN, and with it each normalised weight.
  if (normalise)
    for (double& w : weights) w /= sum;
  return weights;
}

// The element-wise weighted geometric mean of the kept members' judgements,
// as a comparison matrix named after the panel.
std::shared_ptr<Rmatrix> meanOfJudgements(const Panel& panel, const PanelResult& result) {
  const std::size_t pairs = panel.pairCount();
  std::vector<GeometricMean> means(pairs);
  std::vector<double> memberWeights = panel.memberWeights;
  scaleWeightsByLargest(memberWeights);
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    // The entries of result.members must stand in the order of panel.members, as the same index
    // reads both. A member the method could not weigh still gives its judgements unless it is
    // marked as left out.
    if (result.members[m].leftOut) continue;
    const double* given = panel.judgementsOf(m);
    // Each pair is averaged over the members who answered it, so the weights that count can differ
    // from pair to pair. A pair nobody answered has no entry and stays NaN in the aggregate.
    for (std::size_t p = 0; p < pairs; ++p)
      if (!std::isnan(given[p])) means[p].add(given[p], memberWeights[m]);
  }
  // The means are put into a panel of one member so that memberMatrix can build the full matrix.
  // Averaging the upper triangle suffices: the reciprocal of a geometric mean is the geometric
  // mean of the reciprocals.
  Panel aggregate;
  aggregate.table = panel.table;
  aggregate.alternatives = panel.alternatives;
  aggregate.members = {panel.table};
  aggregate.judgements.resize(pairs);
  for (std::size_t p = 0; p < pairs; ++p) aggregate.judgements[p] = means[p].value();
  return memberMatrix(aggregate, 0);
}

// The members' flows joined into one and solved, as gPM solves a group.
PmResult joinedFlows(const Panel& panel, const PanelResult& result, const Progress& progress) {
  // The members' weights are not read on this path; each kept member's flow is joined once. A
  // member drawn twice into a resampled panel is joined twice.
  auto group = std::make_shared<Flow>("Group: ");
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    if (result.members[m].leftOut) continue;
    const std::unique_ptr<Rmatrix> matrix = memberMatrix(panel, m);
    inMember(panel.members[m], [&] { group->joinEdges(matrix->setFlow()); });
  }
  // This comes after the last join, so that the flow is made from the edges of all kept members.
  group->makeFlow();
  group->setName(panel.table);
  group->flowname = panel.table;
  return solvePmOnFlow(group, uncomparedVertices(*group), progress);
}

}  // namespace

const char* aggregationName(Aggregation aggregation) {
  switch (aggregation) {
    case Aggregation::Group:
      return "group";
    case Aggregation::Judgements:
      return "judgements";
    case Aggregation::Priorities:
      return "priorities";
  }
  // Reached only for a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new enumerator has no name here.
  return "";
}

std::unique_ptr<Rmatrix> memberMatrix(const Panel& panel, std::size_t member) {
  auto matrix = std::make_unique<Rmatrix>(panel.members[member], ';');
  const std::size_t n = panel.alternatives.size();
  matrix->tabname = panel.table;
  matrix->subjects = panel.alternatives;
  matrix->variables = panel.alternatives;
  matrix->nrows = matrix->ncols = static_cast<int>(n);
  // Filling with ones settles the diagonal; the loop below overwrites both triangles.
  matrix->data.assign(n, std::vector<double>(n, 1.0));
  const double* given = panel.judgementsOf(member);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      // The judgements must lie in pairIndex order. With four alternatives, pair (1,2) has index 1
      // * (8 - 1 - 1) / 2 + 0 = 3, right after (0,1), (0,2) and (0,3). A NaN judgement stays NaN
      // in its reciprocal, so both entries read as missing.
      const double r = given[panel.pairIndex(i, j)];
      matrix->data[i][j] = r;
      matrix->data[j][i] = 1.0 / r;
    }
  return matrix;
}

Panel readPanelDirectory(const std::string& dir, char sep, const Progress& progress) {
  Panel panel;
  panel.table = fs::path(dir).filename().string();
  // A path with a trailing slash has an empty last component: "data/team/" gets its name "team"
  // from the parent path.
  if (panel.table.empty()) panel.table = fs::path(dir).parent_path().filename().string();
  const std::vector<std::string> files = groupMemberFiles(dir);
  std::string firstFile;
  for (std::size_t f = 0; f < files.size(); ++f) {
    progress.report("member files read", f, files.size());
    const std::string& file = files[f];
    Rmatrix member(file, sep);
    inMember(quotedPath(file), [&] {
      member.fetchData();
      member.setMatrix(false);
    });
    // The first file fixes the alternatives and their order. The comparison is by position, so the
    // same names in another order are refused too; the judgements are stored by index and would
    // otherwise land on the wrong pairs.
    if (f == 0) {
      panel.alternatives = member.subjects;
      firstFile = file;
    } else if (member.subjects != panel.alternatives) {
      refuse(kStatusRefused,
             "\n  Input error! Group members should compare the same alternatives:\n  " +
                 quotedPath(firstFile) + ": " + sjoin(panel.alternatives, ',') + "\n  " +
                 quotedPath(file) + ": " + sjoin(member.subjects, ',') + "\n\n");
    }
    panel.members.push_back(file);
    const std::size_t n = panel.alternatives.size();
    // Appending row by row over the upper triangle produces the order pairIndex computes, and
    // judgementsOf relies on each member adding exactly pairCount() values.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) panel.judgements.push_back(judgementOf(member, i, j));
  }
  progress.finished();
  panel.memberWeights.assign(panel.members.size(), 1.0);
  return panel;
}

// Only the line number is taken from the entry, so the reader can call this before the member and
// weight are filled in.
void MemberWeights::refuseLine(const MemberWeightLine& line, const std::string& why) const {
  refuse(kStatusRefused, "Input error! " + why + " (line " + std::to_string(line.line) + " of " +
                             quotedPath(path) + ")\n");
}

MemberWeights readMemberWeightsFile(const std::string& path, char sep) {
  MemberWeights file;
  file.path = path;
  LineReader reader(path);
  FieldSplitter splitter;
  std::map<std::string, int> listedAt;
  std::string_view row;
  // The counter also advances over blank lines, so the numbers in messages match the file as an
  // editor shows it.
  for (int line = 1; reader.next(row); ++line) {
    if (row.find_first_not_of(" \t") == std::string_view::npos) continue;
    MemberWeightLine entry;
    entry.line = line;
    const std::vector<std::string_view>& fields =
        splitter.split(row, sep, static_cast<std::size_t>(line), FieldSplitter::LastField::Kept);
    if (fields.size() < 2)
      file.refuseLine(entry, "Not a line member" + std::string(1, sep) + "weight");
    // The weight is the last cell; a name may hold the separator, quoted or
    // not (a member file's path).
    std::string name(fields[0]);
    // With a comma as separator, the unquoted row "team,a.csv,2" splits into three cells; the
    // first two are joined back into "team,a.csv" and the last is the weight.
    for (std::size_t k = 1; k + 1 < fields.size(); ++k) (name += sep) += fields[k];
    std::string cell(fields.back());
    trim(name, " \t");
    trim(cell, " \t");
    double weight = 0.0;
    const bool number = readNumber(cell, weight);
    if (!number || !(weight > 0.0) || !std::isfinite(weight)) {
      // The exception holds for the first physical line alone, and only if its last cell is no
      // number. A first line with weight 0 is refused, as is a header below a blank line.
      if (line == 1 && !number) continue;  // a header
      file.refuseLine(entry, "Member '" + name + "' has no positive weight: '" + cell + "'");
    }
    // This catches a repeated spelling. Two different spellings of one member can be recognised
    // only against a panel, in applyMemberWeights.
    const auto [first, fresh] = listedAt.emplace(name, line);
    if (!fresh)
      file.refuseLine(entry, "Member '" + name + "' is weighted already in line " +
                                 std::to_string(first->second));
    entry.member = name;
    entry.weight = weight;
    file.lines.push_back(std::move(entry));
  }
  return file;
}

std::vector<bool> applyMemberWeights(Panel& panel, const MemberWeights& weights, bool everyLine) {
  // A member is known by its name; a member file also by its name without
  // folder and extension, unless that is another member's name. A short
  // name that two members share names neither.
  std::map<std::string, std::size_t> exact;
  std::map<std::string, std::vector<std::size_t>> shortNames;
  for (std::size_t m = 0; m < panel.members.size(); ++m) {
    exact.emplace(panel.members[m], m);
    const std::string stem = fs::path(panel.members[m]).stem().string();
    // "team/anna.csv" can also be called "anna". A name equal to its own stem needs no second
    // entry.
    if (stem != panel.members[m]) shortNames[stem].push_back(m);
  }
  // The weights are set once every line is accepted.
  std::vector<double> memberWeights = panel.memberWeights;
  std::vector<bool> named(weights.lines.size(), false);
  std::map<std::size_t, int> listedAt;
  for (std::size_t k = 0; k < weights.lines.size(); ++k) {
    const MemberWeightLine& entry = weights.lines[k];
    std::size_t member = 0;
    // The full name is looked up first, so it wins over another member's short name.
    if (const auto found = exact.find(entry.member); found != exact.end()) {
      member = found->second;
    } else if (const auto stem = shortNames.find(entry.member); stem != shortNames.end()) {
      if (stem->second.size() > 1)
        weights.refuseLine(entry, "Member '" + entry.member + "' could be '" +
                                      panel.members[stem->second[0]] + "' or '" +
                                      panel.members[stem->second[1]] +
                                      "': name the member as the panel does");
      member = stem->second.front();
    } else {
      // A weights file shared by several panels may list members of the others, so there the
      // caller gets the unmatched lines back as false.
      if (everyLine) weights.refuseLine(entry, "No member '" + entry.member + "' in the panel");
      continue;
    }
    // Keyed by the member's index, this finds "anna" and "team/anna.csv" to be the same member
    // although the texts differ.
    const auto [first, fresh] = listedAt.emplace(member, entry.line);
    if (!fresh)
      weights.refuseLine(entry, "Member '" + entry.member + "' is weighted already in line " +
                                    std::to_string(first->second));
    memberWeights[member] = entry.weight;
    named[k] = true;
  }
  // A refusal above leaves before this point, so the panel keeps its former weights complete.
  panel.memberWeights = std::move(memberWeights);
  return named;
}

void readMemberWeights(Panel& panel, const std::string& path, char sep) {
  applyMemberWeights(panel, readMemberWeightsFile(path, sep), true);
}

std::shared_ptr<PanelResult> readHierarchyPanel(const std::string& path, const std::string& name,
                                                char sep, const MethodDescriptor& method,
                                                const PanelChoice& choice,
                                                const MemberWeights* memberWeights,
                                                std::vector<bool>& listed) {
  std::error_code ec;
  // The error code form of status does not throw on a path that cannot be examined. Such a path is
  // not a directory and goes to readSurvey.
  Panel panel = fs::is_directory(fs::status(path, ec))
                    ? readPanelDirectory(path, sep, Progress())
                    : readSurvey(path, sep, choice.sign, choice.scale);
  // The name is replaced before solving, because solvePanel and the aggregate matrix copy it from
  // the panel.
  panel.table = name;
  if (memberWeights != nullptr) {
    const std::vector<bool> named = applyMemberWeights(panel, *memberWeights, false);
    // Marks are added and none is cleared, so calls for several panels with one weights file
    // gather in listed the lines that matched anywhere.
    listed.resize(named.size(), false);
    for (std::size_t k = 0; k < named.size(); ++k)
      if (named[k]) listed[k] = true;
  }
  // Judgements are aggregated whatever the choice, since the criterion needs the matrix. Hence a
  // refusal of that matrix also stops a run that asks for priorities.
  auto result = std::make_shared<PanelResult>(solvePanel(panel, method, "", Aggregation::Judgements,
                                                         choice.dropInconsistent, Progress(),
                                                         choice.limits, choice.threads));
  if (choice.aggregation == Aggregation::Priorities) {
    // The judgements' matrix stays the criterion's matrix; the weights, and
    // the members' distances from them, are the priorities'.
    result->aggregation = Aggregation::Priorities;
    result->weights = meanOfPriorities(*result, true);
    // The agreement from solvePanel was measured against the judgements' weights, so it is taken
    // again after the weights are replaced.
    result->agreement = measureAgreement(panel, *result);
  }
  return result;
}

void aggregatePanel(const Panel& panel, PanelResult& result, const MethodDescriptor& method,
                    const Progress& progress) {
  switch (result.aggregation) {
    case Aggregation::Judgements: {
      std::shared_ptr<Rmatrix> matrix = meanOfJudgements(panel, result);
      inMember("the geometric mean of the judgements",
               [&] { result.aggregateResult = method.onMatrix(*matrix, progress); });
      result.weights = method.localWeights(*result.aggregateResult);
      result.aggregateMatrix = std::move(matrix);
      break;
    }
    case Aggregation::Priorities:
      result.weights = meanOfPriorities(result, true);
      break;
    case Aggregation::Group:
      // A group method that joins flows solves the joined flow. Any other name, or none that is
      // found, falls to the geometric mean of the priorities, left unnormalised.
      if (const MethodDescriptor* group = findMethod(result.groupMethod);
          group != nullptr && group->joinsFlows) {
        PmResult joined = joinedFlows(panel, result, progress);
        // The weights are copied out before joined is moved from.
        result.weights = joined.weights;
        result.aggregateResult = std::move(joined);
      } else {
        result.weights = meanOfPriorities(result, false);
      }
      break;
  }
}

PanelResult solvePanel(const Panel& panel, const MethodDescriptor& method,
                       const std::string& groupMethod, Aggregation aggregation,
                       bool dropInconsistent, const Progress& progress,
                       const ConsistencyLimits& limits, unsigned threads) {
  PanelResult result;
  result.method = method.name;
  result.groupMethod = groupMethod;
  result.aggregation = aggregation;
  result.table = panel.table;
  result.alternatives = panel.alternatives;
  // Sized before the threads start: they write to their own elements, and growing the vector later
  // would move those under them.
  result.members.resize(panel.members.size());
  const std::size_t count = panel.members.size();
  const auto weigh = [&](std::size_t m) {
    PanelMember& member = result.members[m];
    member.name = panel.members[m];
    member.weight = panel.memberWeights[m];
    const std::unique_ptr<Rmatrix> matrix = memberMatrix(panel, m);
    try {
      method.admitInHierarchy(*matrix, member.name);
      const MethodResult solved = method.onMatrix(*matrix, Progress());
      member.weights = method.localWeights(solved);
      member.consistency = judgedAgainst(method.verdict(solved), limits);
    } catch (const Refusal& r) {
      member.failure = r.what();
      // The weights may already be set when the verdict refuses, and an empty vector is what marks
      // a member as not weighed.
      member.weights.clear();
    }
    member.leftOut = dropInconsistent && member.consistency.exceeded;
  };
  // Every member on its own: the threads take blocks of members in turn,
  // each member's result has its own place, so no byte depends on them.
  constexpr std::size_t kBlock = 256;
  std::atomic<std::size_t> next{0}, done{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  // Up to 256 members form a single block, which more threads could not share.
  onThreads(count > kBlock ? threads : 1, [&](bool report) {
    try {
      // Each fetch_add claims a block for one thread. For 600 members the blocks start at 0, 256
      // and 512, and the last adds 88 to done.
      for (std::size_t start = next.fetch_add(kBlock); start < count;
           start = next.fetch_add(kBlock)) {
        if (report) progress.report("members weighed", done.load(), count);
        for (std::size_t m = start; m < std::min(count, start + kBlock); ++m) weigh(m);
        done += std::min(count, start + kBlock) - start;
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      // The first exception is kept and rethrown on the calling thread after the work ends.
      // Refusals of single members do not come here, as weigh records them.
      if (!failure) failure = std::current_exception();
      next = count;  // the other threads stop at their next block
    }
  });
  progress.finished();
  if (failure) std::rethrow_exception(failure);
  // The test is also true for a panel without members, so an empty panel is refused here as well.
  if (std::all_of(result.members.begin(), result.members.end(),
                  [](const PanelMember& m) { return m.leftOut; }))
    refuse(kStatusRefused, "Input error! Every member of the panel fails the " + result.method +
                               " consistency verdict: none is left to aggregate\n");

  aggregatePanel(panel, result, method, progress);
  // This must follow aggregatePanel, because the members' distances are measured from
  // result.weights.
  result.agreement = measureAgreement(panel, result);
  return result;
}

}  // namespace pairwise
