// A decision hierarchy held in memory: its matrices walked from the goal as
// a model's directory is walked (every criterion's matrix where its file
// would be), checked as the method needs under a hierarchy, solved and
// synthesised. Refusals name the file each matrix stands for.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/synthesis.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

// Streaming an fs::path puts it in double quotes and escapes quotes inside it, so goal.csv becomes
// "goal.csv" with the quotes.
std::string quoted(const std::string& path) {
  std::ostringstream os;
  os << fs::path(path);
  return os.str();
}

[[noreturn]] void refuseFile(const std::string& file, const std::string& text) {
  refuse(kStatusRefused, "  member: " + quoted(file) + "\n" + text);
}

// Runs step on the matrix of file; a refusal on the way names the file.
template <typename Step>
void forFile(const std::string& file, Step step) {
  // The new refusal keeps the kind, status and output stream of the one caught and only puts the
  // member line before its text. Other exceptions pass through unchanged.
  try {
    step();
  } catch (const Refusal& r) {
    throw Refusal(r.kind(), r.status(), "  member: " + quoted(file) + "\n" + r.what(),
                  r.toStandardError());
  }
}

std::string bare(const std::string& name) {
  std::string b = name;
  trim(b, " \t");
  return b;
}

// Collects the matrices into the result given to it. The constructor places the goal as matrix 0,
// walk() appends the others as they are first met, and notReached() makes sense only after walk().
// It keeps references to the request's model, the method and the result, so these must outlive it.
class MemoryWalk {
 public:
  MemoryWalk(const Job& request, const MethodDescriptor& method, HierarchyResult& result)
      : model_(*request.memory.hierarchy), logit_(request.logit), method_(method), result_(result) {
    // Without a file name the goal stands for goal.csv and dir_ is empty, so the criteria are
    // named as files beside it, such as Cost.csv.
    const fs::path goal(request.file.empty() ? std::string("goal.csv") : request.file);
    dir_ = goal.parent_path();
    for (std::size_t c = 0; c < model_.criteria.size(); ++c) {
      const std::string name = bare(model_.criteria[c].criterion);
      if (name.empty())
        refuse(kStatusUsage, " A criterion's matrix in memory names no criterion\n");
      // Names are compared without their outer blanks, so "Cost" and " Cost" count as the same
      // criterion.
      if (!criteria_.emplace(name, c).second)
        refuse(kStatusUsage, " Two matrices in memory judge the criterion '" + name + "'\n");
    }
    // The goal must be added first: walk() starts from index 0. It has no criterion name, so the
    // next line gives it the matrix's own.
    addMatrix((dir_ / goal.filename()).string(), "", model_.goal);
    result_.matrices[0].name = result_.matrices[0].source->tabname;
  }

  // Every matrix reachable from the goal, depth first in listing order;
  // returns them in reverse topological order (every criterion after each
  // matrix that lists it).
  std::vector<int> walk() {
    // Each frame holds a matrix and the next of its alternatives to visit. An explicit stack takes
    // the place of recursion.
    std::vector<std::pair<int, std::size_t>> stack{{0, 0}};
    std::vector<bool> onPath{true};
    std::vector<int> finished;
    while (!stack.empty()) {
      auto& [m, next] = stack.back();
      const int matrix = m;
      // Every alternative of this matrix has been resolved, so childMatrix is complete. Only now
      // can refuseMixed tell criteria from leaves.
      if (next == result_.matrices[matrix].alternatives.size()) {
        refuseMixed(result_.matrices[matrix]);
        onPath[matrix] = false;
        finished.push_back(matrix);
        stack.pop_back();
        continue;
      }
      // Advanced before a child is pushed, since push_back may move the frames and leave the
      // references m and next dangling.
      const std::size_t k = next++;
      // Copied, not referenced: resolve may append to result_.matrices and so move the matrix that
      // holds the name.
      const std::string name = result_.matrices[matrix].alternatives[k];
      const int known = static_cast<int>(result_.matrices.size());
      const int child = resolve(name, matrix);
      result_.matrices[matrix].childMatrix[k] = child;
      if (child < 0) continue;
      // An index below the earlier count is a matrix met before. On the current path it closes a
      // cycle; off the path it is a criterion shared by several parents, already walked and not
      // entered twice.
      if (child < known) {
        if (onPath[child]) refuseCycle(stack, name);
        continue;
      }
      // A new matrix's index equals the old size of onPath, so one push_back keeps the two in
      // step.
      onPath.push_back(true);
      stack.push_back({child, 0});
    }
    // A matrix finishes after everything below it, so reversing puts parents first. If the goal
    // lists A and B and both list C, they finish as C, A, B, goal and are returned as goal, B, A,
    // C.
    std::reverse(finished.begin(), finished.end());
    return finished;
  }

  // The criteria no matrix of the model lists, as the files they stand for.
  std::vector<std::string> notReached() const {
    std::vector<std::string> unread;
    for (const auto& [name, c] : criteria_)
      if (matrixOf_.count(c) == 0) unread.push_back(name + ".csv");
    // The map's order is not enough once ".csv" is added: "cost" comes before "cost-2", but
    // "cost-2.csv" before "cost.csv".
    std::sort(unread.begin(), unread.end());
    return unread;
  }

 private:
  // Gives the result's index for an alternative, or -1 for a leaf, which is a name with no matrix
  // in the model. A criterion seen for the first time is added here; later mentions get the same
  // index.
  int resolve(const std::string& name, int parent) {
    const auto found = criteria_.find(bare(name));
    if (found == criteria_.end()) return -1;
    const auto known = matrixOf_.find(found->second);
    if (known != matrixOf_.end()) return known->second;
    const std::string path = (dir_ / (found->first + ".csv")).string();
    if (static_cast<int>(result_.matrices.size()) >= kMaxHierarchyMatrices) {
      std::ostringstream text;
      text << "Input error! The model holds more than " << kMaxHierarchyMatrices
           << " matrices: this file, listed in " << fs::path(result_.matrices[parent].file)
           << ", would be one too many\n";
      refuseFile(path, text.str());
    }
    const int index = static_cast<int>(result_.matrices.size());
    // The index is recorded ahead of the matrix itself. It holds because addMatrix appends exactly
    // one matrix or throws.
    matrixOf_[found->second] = index;
    addMatrix(path, name, model_.criteria[found->second].matrix);
    return index;
  }

  void addMatrix(const std::string& path, const std::string& name, const ComparisonMatrix& given) {
    std::shared_ptr<Rmatrix> matrix;
    // Building the matrix and the method's own admission check both run inside forFile, so a
    // refusal from either names this path.
    forFile(path, [&] {
      matrix = rmatrixOf(given, logit_);
      matrix->tabData::filename = path;
      method_.admitInHierarchy(*matrix, path);
    });
    HierarchyMatrix m;
    m.file = path;
    m.name = name;
    m.alternatives = rowNames(*matrix);
    // Each alternative counts as a leaf until walk() stores a child index.
    m.childMatrix.assign(m.alternatives.size(), -1);
    m.source = std::move(matrix);
    result_.matrices.push_back(std::move(m));
  }

  // A matrix compares either criteria or leaves.
  void refuseMixed(const HierarchyMatrix& m) const {
    std::string criteria, leaves, files;
    std::size_t missing = 0, children = 0;
    for (std::size_t k = 0; k < m.alternatives.size(); ++k) {
      std::string& list = m.childMatrix[k] >= 0 ? criteria : leaves;
      list += (list.empty() ? "'" : ", '") + m.alternatives[k] + "'";
      if (m.childMatrix[k] >= 0) {
        ++children;
        continue;
      }
      files += (files.empty() ? "" : ", ") + bare(m.alternatives[k]) + ".csv";
      ++missing;
    }
    // With no criteria among the alternatives, or no leaves, the matrix is uniform and passes.
    if (children == 0 || missing == 0) return;
    refuseFile(m.file, "Input error! This matrix compares criteria (" + criteria +
                           ") with leaves (" + leaves +
                           "): a matrix compares either criteria or alternatives. " +
                           (missing == 1 ? "Is " : "Are ") + files + " missing or misspelt?\n");
  }

  // The stack's frames spell the path from the goal down to the matrix listing the name again, as
  // in "Goal > Cost > Price > Cost" when Price lists Cost.
  [[noreturn]] void refuseCycle(const std::vector<std::pair<int, std::size_t>>& stack,
                                const std::string& name) const {
    std::string path;
    for (const auto& frame : stack) path += result_.matrices[frame.first].name + " > ";
    refuseFile(result_.matrices[stack.back().first].file,
               "Input error! '" + name + "' lies below itself: " + path + name + "\n");
  }

  const HierarchyModel& model_;
  bool logit_;
  const MethodDescriptor& method_;
  HierarchyResult& result_;
  fs::path dir_;
  std::map<std::string, std::size_t> criteria_;  // bare criterion -> its matrix in the model
  std::map<std::size_t, int> matrixOf_;          // matrix in the model -> matrix of the result
};

}  // namespace

HierarchyResult hierarchyOfMemory(const Job& request, const MethodDescriptor& method) {
  HierarchyResult result;
  result.method = &method;
  result.synthesis = request.synthesis;
  MemoryWalk walk(request, method, result);
  // The whole model is walked before anything is solved, so a cycle, a mixed matrix or too many
  // matrices is refused without running the method.
  const std::vector<int> order = walk.walk();
  for (HierarchyMatrix& m : result.matrices)
    forFile(m.file, [&] {
      m.result = method.onMatrix(*m.source, Progress());
      m.localWeights = method.localWeights(m.result);
      m.consistency = method.verdict(m.result);
    });
  // Takes the walk's order, in which each matrix comes before those of its criteria, and needs the
  // local weights set in the loop above.
  synthesise(result, order);
  buildTree(result);
  findPartialLeaves(result);
  result.notInModel = walk.notReached();
  return result;
}

}  // namespace pairwise
