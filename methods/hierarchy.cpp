// Decision hierarchies: the model walk over one directory, local weights by
// the chosen priority method, global priorities over every path, and the
// hierarchy report.
//
// The run has two phases. The walk reads every matrix of the model once and
// checks the model whole (loader and matrix rules, cycles, the matrix limit,
// what the method needs of a matrix), so a refused model has no report but
// its refusal (and the loader's warnings of a file refused once read). Then
// every matrix is solved once, in report order. The report prints each
// matrix's loader warnings where its own report begins.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "methods/decision.h"
#include "methods/methods.h"
#include "methods/panel.h"
#include "solver/solver.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

// Global priorities lie in [0, 1]; the ranking compares them in units of 1e-12.
constexpr double kRankingGrid = 1e12;

// A path in the quoted form the messages write.
std::string quoted(const std::string& path) {
  std::ostringstream os;
  os << fs::path(path);
  return os.str();
}

// Refuses the model for a reason found in one of its files, naming the file
// as a group member's refusal names it.
[[noreturn]] void refuseFile(const std::string& file, const std::string& text) {
  refuse(kStatusRefused, "  member: " + quoted(file) + "\n" + text);
}

// Runs step, a part of reading, checking or solving one file of the model; a
// refusal on the way is passed on with the file named.
template <typename Step>
void forFile(const std::string& file, Step step) {
  try {
    step();
  } catch (const Refusal& r) {
    throw Refusal(r.status(), "  member: " + quoted(file) + "\n" + r.what(), r.toStandardError());
  }
}

// A name that may only be a leaf: looking it up as a file could leave the
// model's directory or mean another name.
bool alwaysLeaf(const std::string& name) {
  return name == "." || name == ".." || name.find('/') != std::string::npos ||
         name.find('\0') != std::string::npos;
}

class ModelWalk {
 public:
  ModelWalk(const std::string& goalFile, char sep, bool logit, const MethodDescriptor& method,
            GroupObserver* observer, HierarchyResult& result, const PanelChoice& panels)
      : panels_(panels),
        dir_(fs::path(goalFile).parent_path()),
        sep_(sep),
        logit_(logit),
        method_(method),
        observer_(observer),
        result_(result) {
    if (!panels.memberWeights.empty())
      memberWeights_ = readMemberWeightsFile(panels.memberWeights, sep);
    // The goal is found again by name when a file of the model lists it.
    const fs::path goal = dir_ / fs::path(goalFile).filename();
    goalName_ = fs::path(goalFile).filename().string();
    byPath_[goal.string()] = 0;
    addMatrix(goal.string(), "");
    result_.matrices[0].name = result_.matrices[0].source->tabname;
  }

  // Reads and checks every matrix reachable from the goal, depth first in
  // listing order; returns the matrices in reverse topological order (every
  // criterion after each matrix that lists it).
  std::vector<int> walk() {
    std::vector<Frame> stack{{0, 0}};
    std::vector<bool> onPath{true};
    std::vector<int> finished;
    while (!stack.empty()) {
      Frame& top = stack.back();
      const int m = top.matrix;
      if (top.next == result_.matrices[m].alternatives.size()) {
        refuseMixed(result_.matrices[m]);
        onPath[m] = false;
        finished.push_back(m);
        stack.pop_back();
        continue;
      }
      const std::size_t k = top.next++;
      const std::string name = result_.matrices[m].alternatives[k];
      const int known = static_cast<int>(result_.matrices.size());
      const int child = resolve(name, m);
      result_.matrices[m].childMatrix[k] = child;
      if (child < 0) continue;
      if (child < known) {
        if (onPath[child]) refuseCycle(stack, name);
        continue;
      }
      onPath.push_back(true);
      stack.push_back({child, 0});
    }
    std::reverse(finished.begin(), finished.end());
    return finished;
  }

 private:
  struct Frame {
    int matrix;
    std::size_t next;
  };

  // The file of the model that stands for a name: X.csv, or a file whose
  // name without the blanks around its stem is X.csv; empty for none. A
  // file that differs from X.csv in letter case alone is refused as the
  // slip it must be.
  std::string fileFor(const std::string& bare, int parent) {
    const std::string exact = bare + ".csv";
    std::error_code ec;
    if (fs::is_regular_file(fs::status(dir_ / exact, ec))) return exact;
    listDirectory();
    const auto blanks = byBareName_.find(bare);
    if (blanks != byBareName_.end()) return blanks->second;
    const auto twin = byLowerName_.find(toLower(exact));
    if (twin != byLowerName_.end() && twin->second != goalName_)
      refuseFile(result_.matrices[parent].file,
                 "Input error! " + exact + " not found; " + twin->second + " is there\n");
    return "";
  }

  // The directory's entries whose extension is ".csv" in any letter case,
  // and its regular files whose extension is ".csv" by their stem without
  // the blanks around it and by their lower-case name; listed once.
  void listDirectory() {
    if (listed_) return;
    listed_ = true;
    std::error_code ec;
    for (fs::directory_iterator it(dir_.empty() ? fs::path(".") : dir_, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!hasCsvExtension(it->path())) continue;
      const std::string file = it->path().filename().string();
      csvEntries_.push_back(file);
      std::error_code type;
      if (!it->is_regular_file(type) || it->path().extension() != ".csv") continue;
      std::string stem = it->path().stem().string();
      trim(stem, " \t");
      byBareName_.emplace(stem, file);
      byLowerName_.emplace(toLower(file), file);
    }
  }

  // The matrix that name stands for (reading it when it is new), or -1 for a
  // leaf. parent lists the name. Names are matched to files without the
  // blanks around them, as rows are matched to columns.
  int resolve(const std::string& name, int parent) {
    std::string bare = name;
    trim(bare, " \t");
    if (bare.empty() || alwaysLeaf(bare)) return -1;
    const std::string exactPath = (dir_ / (bare + ".csv")).string();
    auto known = byPath_.find(exactPath);
    if (known != byPath_.end()) return known->second;
    const std::string file = fileFor(bare, parent);
    if (file.empty()) {
      const int panel = resolvePanel(bare, name, parent);
      byPath_[exactPath] = panel;
      return panel;
    }
    const std::string path = (dir_ / file).string();
    auto found = byPath_.find(path);
    if (found != byPath_.end()) {
      byPath_[exactPath] = found->second;
      return found->second;
    }
    requireRoom(path, parent);
    const int index = static_cast<int>(result_.matrices.size());
    byPath_[path] = index;
    byPath_[exactPath] = index;
    addMatrix(path, name);
    return index;
  }

  // Refuses the file at path, listed in parent, when the model holds as many
  // matrices as it may: a panel's aggregate counts as one.
  void requireRoom(const std::string& path, int parent) const {
    if (static_cast<int>(result_.matrices.size()) < kMaxHierarchyMatrices) return;
    std::ostringstream text;
    text << "Input error! The model holds more than " << kMaxHierarchyMatrices
         << " matrices: this file, listed in " << fs::path(result_.matrices[parent].file)
         << ", would be one too many\n";
    refuseFile(path, text.str());
  }

  // The matrix of the panel judging bare (a directory bare/ or a survey
  // bare.survey.csv), read when it is new; -1 when there is none.
  int resolvePanel(const std::string& bare, const std::string& name, int parent) {
    std::error_code ec;
    std::string path = (dir_ / bare).string();
    if (!fs::is_directory(fs::status(path, ec))) {
      path = (dir_ / (bare + ".survey.csv")).string();
      if (!fs::is_regular_file(fs::status(path, ec))) return -1;
    }
    const auto found = byPath_.find(path);
    if (found != byPath_.end()) return found->second;
    requireRoom(path, parent);
    const int index = static_cast<int>(result_.matrices.size());
    byPath_[path] = index;
    std::shared_ptr<PanelResult> panel;
    forFile(path, [&] {
      panel = readHierarchyPanel(path, bare, sep_, method_, panels_,
                                 memberWeights_ ? &*memberWeights_ : nullptr, weightListed_);
      method_.admitInHierarchy(*panel->aggregateMatrix, path);
    });
    HierarchyMatrix m;
    m.file = path;
    m.name = name;
    m.alternatives = rowNames(*panel->aggregateMatrix);
    m.childMatrix.assign(m.alternatives.size(), -1);
    m.source = panel->aggregateMatrix;
    if (panel->aggregation == Aggregation::Priorities) m.panelWeights = panel->weights;
    m.panel = std::move(panel);
    result_.matrices.push_back(std::move(m));
    return index;
  }

 public:
  // Refuses a member weights file that names a member of no panel of the
  // model, at the first such line.
  void requireWeightedMembers() const {
    if (!memberWeights_) return;
    for (std::size_t k = 0; k < memberWeights_->lines.size(); ++k)
      if (k >= weightListed_.size() || !weightListed_[k])
        memberWeights_->refuseLine(
            memberWeights_->lines[k],
            "No member '" + memberWeights_->lines[k].member + "' in any panel of the model");
  }

 private:
  // Reads one file of the model and checks what the method needs of it. A
  // file refused once it is read is told to the observer first.
  void addMatrix(const std::string& path, const std::string& name) {
    auto matrix = std::make_shared<Rmatrix>(path, sep_);
    forFile(path, [&] { matrix->fetchData(); });
    try {
      forFile(path, [&] { matrix->setMatrix(logit_); });
    } catch (const Refusal&) {
      if (observer_ != nullptr) observer_->memberRead(*matrix);
      throw;
    }
    HierarchyMatrix m;
    m.file = path;
    m.name = name;
    m.alternatives = rowNames(*matrix);
    m.childMatrix.assign(m.alternatives.size(), -1);
    forFile(path, [&] { method_.admitInHierarchy(*matrix, path); });
    m.source = std::move(matrix);
    result_.matrices.push_back(std::move(m));
  }

 public:
  // The ".csv" files of the directory (extension in any letter case) that
  // no matrix of the model is read from, in name order.
  std::vector<std::string> filesNotRead() {
    std::set<std::string> read;
    for (const HierarchyMatrix& m : result_.matrices)
      read.insert(fs::path(m.file).filename().string());
    listDirectory();
    std::vector<std::string> unread;
    for (const std::string& file : csvEntries_)
      if (read.count(file) == 0) unread.push_back(file);
    std::sort(unread.begin(), unread.end());
    return unread;
  }

 private:
  // Refuses a matrix that compares criteria with leaves: a matrix compares
  // either criteria or alternatives, so such a leaf is a criterion whose
  // file is missing or misspelt.
  [[noreturn]] void refuseMixedMatrix(const HierarchyMatrix& m) const {
    std::string criteria, leaves, files;
    std::size_t missing = 0;
    for (std::size_t k = 0; k < m.alternatives.size(); ++k) {
      std::string bare = m.alternatives[k];
      trim(bare, " \t");
      std::string& list = m.childMatrix[k] >= 0 ? criteria : leaves;
      list += (list.empty() ? "'" : ", '") + m.alternatives[k] + "'";
      if (m.childMatrix[k] >= 0) continue;
      files += (files.empty() ? "" : ", ") + bare + ".csv";
      ++missing;
    }
    refuseFile(m.file, "Input error! This matrix compares criteria (" + criteria +
                           ") with leaves (" + leaves +
                           "): a matrix compares either criteria or alternatives. " +
                           (missing == 1 ? "Is " : "Are ") + files + " missing or misspelt?\n");
  }

  void refuseMixed(const HierarchyMatrix& m) const {
    const auto criteria = std::count_if(m.childMatrix.begin(), m.childMatrix.end(),
                                        [](int child) { return child >= 0; });
    if (criteria > 0 && criteria < static_cast<long>(m.childMatrix.size())) refuseMixedMatrix(m);
  }

  // Refuses a name met again on the path that leads to it, with that path.
  [[noreturn]] void refuseCycle(const std::vector<Frame>& stack, const std::string& name) const {
    std::string path;
    for (const Frame& frame : stack) path += result_.matrices[frame.matrix].name + " > ";
    refuseFile(result_.matrices[stack.back().matrix].file,
               "Input error! '" + name + "' lies below itself: " + path + name + "\n");
  }

  PanelChoice panels_;  // how a criterion judged by a panel is aggregated
  // The member weights file of every panel, if one is given, and per line
  // whether a panel read so far has its member.
  std::optional<MemberWeights> memberWeights_;
  std::vector<bool> weightListed_;
  fs::path dir_;
  char sep_;
  bool logit_;
  const MethodDescriptor& method_;
  GroupObserver* observer_;
  HierarchyResult& result_;
  std::map<std::string, int> byPath_;  // file path -> matrix, -1 for a leaf
  std::string goalName_;               // the goal's file name
  bool listed_ = false;
  std::map<std::string, std::string> byBareName_;   // stem without blanks -> file name
  std::map<std::string, std::string> byLowerName_;  // lower-case file name -> file name
  std::vector<std::string> csvEntries_;             // names of the .csv entries, any case
};

// The tree of lines, depth first from the goal; a criterion's children are
// listed at its first line only.
void buildTree(HierarchyResult& result) {
  std::vector<bool> expanded(result.matrices.size(), false);
  HierarchyNode goal;
  goal.name = result.matrices[0].name;
  goal.matrix = 0;
  result.nodes.push_back(goal);
  expanded[0] = true;
  std::map<std::string, std::size_t> leafIndex;
  struct Frame {
    int node;
    std::size_t next;
  };
  std::vector<Frame> stack{{0, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const int parentNode = top.node;
    const HierarchyMatrix& parent = result.matrices[result.nodes[parentNode].matrix];
    if (top.next == parent.alternatives.size()) {
      stack.pop_back();
      continue;
    }
    const std::size_t k = top.next++;
    HierarchyNode line;
    line.name = parent.alternatives[k];
    line.depth = result.nodes[parentNode].depth + 1;
    line.matrix = parent.childMatrix[k];
    line.localWeight = parent.localWeights[k];
    line.globalWeight = parent.globalPriority * line.localWeight;
    const int index = static_cast<int>(result.nodes.size());
    result.nodes[parentNode].children.push_back(index);
    if (line.matrix < 0) {
      if (leafIndex.emplace(line.name, result.alternatives.size()).second) {
        result.alternatives.push_back(line.name);
        result.priorities.push_back(0.0);
      }
      result.priorities[leafIndex[line.name]] += line.globalWeight;
      result.nodes.push_back(std::move(line));
      continue;
    }
    const bool first = !expanded[line.matrix];
    line.repeated = !first;
    expanded[line.matrix] = true;
    result.nodes.push_back(std::move(line));
    if (first) stack.push_back({index, 0});
  }
  result.ranking.resize(result.alternatives.size());
  for (std::size_t i = 0; i < result.ranking.size(); ++i) result.ranking[i] = static_cast<int>(i);
  // Priorities are ranked on a grid of 1e-12: equal priorities that an
  // eigen-solver or a linear solve leaves a few ulps apart, far below the six
  // printed digits, rank as ties, in order of first appearance.
  std::vector<double> key(result.priorities.size());
  for (std::size_t i = 0; i < key.size(); ++i)
    key[i] = std::round(result.priorities[i] * kRankingGrid);
  std::stable_sort(result.ranking.begin(), result.ranking.end(),
                   [&](int a, int b) { return key[a] > key[b]; });
}

// The leaves that fewer of the leaf-comparing criteria list than list the
// most listed leaf. After the walk every matrix compares either criteria or
// leaves.
void findPartialLeaves(HierarchyResult& result) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < result.alternatives.size(); ++i) index[result.alternatives[i]] = i;
  std::vector<std::vector<std::string>> under(result.alternatives.size());
  for (const HierarchyMatrix& m : result.matrices) {
    if (m.childMatrix.empty() || m.childMatrix[0] >= 0) continue;
    ++result.leafCriteria;
    for (const std::string& leaf : m.alternatives) under[index[leaf]].push_back(m.name);
  }
  std::size_t most = 0;
  for (const auto& criteria : under) most = std::max(most, criteria.size());
  for (std::size_t count = 1; count < most; ++count)
    for (std::size_t i = 0; i < under.size(); ++i)
      if (under[i].size() == count)
        result.comparedUnderOnly.push_back({result.alternatives[i], under[i]});
}

std::string verdictText(const HierarchyConsistency& c) {
  if (c.measure.empty()) return "";
  std::ostringstream os;
  os << c.measure << " = " << c.value;
  const char* unit = c.measure == "inc" ? "\xC2\xB0" : "";
  os << unit;
  if (c.measure == "s^2") os << (c.exceeded ? " (too big deviance)" : " (deviance OK)");
  if (c.exceeded) os << "  ! over " << c.threshold << unit;
  return os.str();
}

}  // namespace

HierarchyResult solveHierarchy(const std::string& goalFile, char sep, bool logit,
                               const MethodDescriptor& method, GroupObserver* observer,
                               const PanelChoice& panels) {
  HierarchyResult result;
  result.method = &method;
  ModelWalk walk(goalFile, sep, logit, method, observer, result, panels);
  const std::vector<int> order = walk.walk();
  walk.requireWeightedMembers();

  for (HierarchyMatrix& m : result.matrices) {
    forFile(m.file, [&] {
      m.result = method.onMatrix(*m.source, Progress());
      m.localWeights = m.panelWeights.empty() ? method.localWeights(m.result) : m.panelWeights;
      m.consistency = method.verdict(m.result);
    });
  }

  // Global priorities: parents before children, each matrix's priority
  // handed down to its criteria; leaves are summed in buildTree.
  result.matrices[0].globalPriority = 1.0;
  for (int m : order) {
    const HierarchyMatrix& parent = result.matrices[m];
    for (std::size_t k = 0; k < parent.alternatives.size(); ++k)
      if (parent.childMatrix[k] >= 0)
        result.matrices[parent.childMatrix[k]].globalPriority +=
            parent.globalPriority * parent.localWeights[k];
  }
  buildTree(result);
  findPartialLeaves(result);
  result.notInModel = walk.filesNotRead();
  return result;
}

void printHierarchy(std::ostream& out, const HierarchyResult& result, bool test,
                    bool panelMembers) {
  for (const HierarchyMatrix& m : result.matrices) {
    m.source->printLoadWarnings(out);
    m.source->showSource(out, 10);
    if (test) m.source->testRMatrix(out);
    RunContext run;
    run.method = result.method->name;
    run.path = m.file;
    run.matrix = m.source.get();
    run.test = test;
    result.method->text(out, m.result, run);
    if (m.advice) printAdvice(out, *m.advice);
    if (panelMembers && m.panel) printPanelBlock(out, *m.panel, true);
  }
  printHierarchyTree(out, result);
}

void printHierarchyTree(std::ostream& out, const HierarchyResult& result) {
  printMethodBanner(out, "HIERARCHY (" + std::string(result.method->name) + ")", "goal",
                    result.matrices[0].name);
  std::size_t width = 4;  // "node"
  for (const HierarchyNode& node : result.nodes)
    width = std::max(width, 2 * static_cast<std::size_t>(node.depth) + node.name.size());
  out << "  " << std::left << std::setw(static_cast<int>(width)) << "node" << std::right
      << std::setw(12) << "local" << std::setw(12) << "global"
      << "   consistency\n";
  for (const HierarchyNode& node : result.nodes) {
    const std::string label =
        std::string(2 * static_cast<std::size_t>(node.depth), ' ') + node.name;
    out << "  " << std::left << std::setw(static_cast<int>(width)) << label << std::right
        << std::setw(12) << node.localWeight << std::setw(12) << node.globalWeight;
    if (node.matrix >= 0) {
      const std::string verdict = verdictText(result.matrices[node.matrix].consistency);
      if (!verdict.empty()) out << "   " << verdict;
      if (node.repeated) out << "   (listed above)";
    }
    out << "\n";
  }

  std::size_t nameWidth = 0;
  for (const std::string& name : result.alternatives) nameWidth = std::max(nameWidth, name.size());
  out << "\n  Ranking (global priority)\n  -------------------------\n";
  int rank = 0;
  for (int i : result.ranking)
    out << "  " << std::setw(4) << ++rank << ". " << std::left
        << std::setw(static_cast<int>(nameWidth)) << result.alternatives[i] << std::right << "  "
        << result.priorities[i] << "\n";
  if (!result.notInModel.empty() || !result.comparedUnderOnly.empty()) out << "\n";
  for (std::size_t i = 0; i < result.notInModel.size(); ++i)
    out << (i == 0 ? "  not in the model: " : ", ") << result.notInModel[i]
        << (i + 1 == result.notInModel.size() ? "\n" : "");
  // One line per count of criteria, the leaves in order.
  const auto& partial = result.comparedUnderOnly;
  for (std::size_t i = 0; i < partial.size(); ++i) {
    const bool first = i == 0 || partial[i].criteria.size() != partial[i - 1].criteria.size();
    if (first)
      out << "  compared under only " << partial[i].criteria.size() << " of " << result.leafCriteria
          << " criteria: ";
    else
      out << ", ";
    out << partial[i].name;
    if (i + 1 == partial.size() || partial[i + 1].criteria.size() != partial[i].criteria.size())
      out << "\n";
  }
  out << std::endl;
}

}  // namespace pairwise
