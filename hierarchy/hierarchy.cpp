// Decision hierarchies: the model walk over one directory and the local
// weights by the chosen priority method (or a measured criterion's table);
// the synthesis is in hierarchy/synthesis.cpp, the report in
// text/hierarchy_report.cpp.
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

#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "hierarchy/synthesis.h"
#include "methods/methods.h"
#include "panel/panel.h"
#include "solver/solver.h"
#include "util/member_refusal.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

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
      // A measured criterion's rows are alternatives, never criteria.
      if (top.next == result_.matrices[m].alternatives.size() || result_.matrices[m].measured) {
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
      refuseInFile(result_.matrices[parent].file,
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
      int panel = resolvePanel(bare, name, parent);
      if (panel < 0) panel = resolveMeasured(bare, name, parent);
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
    refuseInFile(path, text.str());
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
    inFile(path, [&] {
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

  // The measured criterion bare (bare.ratings.csv or bare.data.csv), read
  // when it is new; -1 when there is none.
  int resolveMeasured(const std::string& bare, const std::string& name, int parent) {
    std::optional<std::string> path;
    inFile((dir_ / (bare + ".ratings.csv")).string(),
           [&] { path = measuredFileFor(dir_.string(), bare); });
    if (!path) return -1;
    requireRoom(*path, parent);
    const int index = static_cast<int>(result_.matrices.size());
    byPath_[*path] = index;
    HierarchyMatrix m;
    std::shared_ptr<Rmatrix> levels;
    inFile(*path, [&] {
      auto measured =
          std::make_shared<MeasuredCriterion>(readMeasuredFile(*path, sep_, logit_, levels));
      if (levels) method_.admitInHierarchy(*levels, *path);
      m.alternatives = measured->alternatives;
      m.measured = std::move(measured);
    });
    m.file = *path;
    m.name = name;
    m.childMatrix.assign(m.alternatives.size(), -1);
    m.source = std::move(levels);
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
    inFile(path, [&] { matrix->fetchData(); });
    try {
      inFile(path, [&] { matrix->setMatrix(logit_); });
    } catch (const Refusal&) {
      if (observer_ != nullptr) observer_->memberRead(*matrix);
      throw;
    }
    HierarchyMatrix m;
    m.file = path;
    m.name = name;
    m.alternatives = rowNames(*matrix);
    m.childMatrix.assign(m.alternatives.size(), -1);
    inFile(path, [&] { method_.admitInHierarchy(*matrix, path); });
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
    refuseInFile(m.file, "Input error! This matrix compares criteria (" + criteria +
                             ") with leaves (" + leaves +
                             "): a matrix compares either criteria or alternatives. " +
                             (missing == 1 ? "Is " : "Are ") + files + " missing or misspelt?\n");
  }

  void refuseMixed(const HierarchyMatrix& m) const {
    if (m.measured) return;
    const auto criteria = std::count_if(m.childMatrix.begin(), m.childMatrix.end(),
                                        [](int child) { return child >= 0; });
    if (criteria > 0 && criteria < static_cast<long>(m.childMatrix.size())) refuseMixedMatrix(m);
  }

  // Refuses a name met again on the path that leads to it, with that path.
  [[noreturn]] void refuseCycle(const std::vector<Frame>& stack, const std::string& name) const {
    std::string path;
    for (const Frame& frame : stack) path += result_.matrices[frame.matrix].name + " > ";
    refuseInFile(result_.matrices[stack.back().matrix].file,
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

}  // namespace

HierarchyResult solveHierarchy(const std::string& goalFile, char sep, bool logit,
                               const MethodDescriptor& method, GroupObserver* observer,
                               const PanelChoice& panels, Synthesis synthesis) {
  HierarchyResult result;
  result.method = &method;
  result.synthesis = synthesis;
  ModelWalk walk(goalFile, sep, logit, method, observer, result, panels);
  const std::vector<int> order = walk.walk();
  walk.requireWeightedMembers();

  refuseMeasuredCriteria(result);
  for (HierarchyMatrix& m : result.matrices) {
    inFile(m.file, [&] {
      if (m.measured) {
        solveMeasured(m, method);
        return;
      }
      m.result = method.onMatrix(*m.source, Progress());
      m.localWeights = m.panelWeights.empty() ? method.localWeights(m.result) : m.panelWeights;
      m.consistency = method.verdict(m.result);
    });
  }
  synthesise(result, order);
  buildTree(result);
  findPartialLeaves(result);
  result.notInModel = walk.filesNotRead();
  return result;
}

}  // namespace pairwise
