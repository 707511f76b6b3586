// The method descriptors: each method's name, input, run, views and what a
// decision hierarchy asks of it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "consistency/consistency.h"
#include "methods/decision.h"
#include "methods/methods.h"
#include "output/output.h"
#include "solver/solver.h"

namespace pairwise {

namespace {

// The advice and thresholds of EVM and GMM read every pair of the matrix;
// on an incomplete one they are refused (PM's work on the given judgements).
void requireCompleteForDecisionSupport(const char* method, int missingPairs, const char* option) {
  if (missingPairs == 0) return;
  refuse(kStatusRefused, std::string("Input error! ") + option + " under " + method +
                             " needs every pair compared; this matrix leaves " +
                             std::to_string(missingPairs) +
                             (missingPairs == 1 ? " pair" : " pairs") +
                             " out. -m PM advises and weighs on the given judgements\n");
}

// Saaty's limit of an acceptable consistency ratio.
constexpr double kSaatyCrLimit = 0.1;

// The tests the matrix reports end with, on the method's own weights.
void matrixTests(std::ostream& out, const RunContext& run, const std::vector<double>& weights) {
  if (run.test && run.matrix != nullptr) runMatrixTests(out, *run.matrix, weightMap(weights));
}

// Every weight, or the weights of the rows when a method found none.
std::vector<double> weightsOrZeros(const std::vector<double>& weights, std::size_t n) {
  return weights.empty() ? std::vector<double>(n, 0.0) : weights;
}

double readBack(double x, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, x);
  return std::strtod(text, nullptr);
}

}  // namespace

VerdictNumber verdictNumber(const HierarchyConsistency& verdict, int digits) {
  if (std::isnan(verdict.threshold)) return {verdict.value, digits};
  // GMM's deviance passes below its limit, CR and the angle up to theirs.
  const auto passes = [&](double x) {
    return verdict.measure == "s^2" ? x < verdict.threshold : x <= verdict.threshold;
  };
  if (passes(readBack(verdict.value, digits)) != verdict.exceeded) return {verdict.value, digits};
  const double measure = std::isnan(verdict.unrounded) ? verdict.value : verdict.unrounded;
  for (int d = digits; d < 17; ++d)
    if (passes(readBack(measure, d)) != verdict.exceeded) return {measure, d};
  return {measure, 17};
}

namespace {

// ---- EVM
HierarchyConsistency evmVerdict(const MethodResult& r) {
  const EvmResult& evm = std::get<EvmResult>(r);
  HierarchyConsistency verdict;
  if (std::isnan(evm.consistencyRatio)) return verdict;
  verdict.measure = "CR";
  verdict.value = evm.consistencyRatio;
  verdict.threshold = kSaatyCrLimit;
  // Judged unrounded: a CR of 0.10031 is over the limit though it reads 0.1.
  verdict.unrounded = evm.consistencyRatioUnrounded;
  const double ratio = std::isnan(verdict.unrounded) ? verdict.value : verdict.unrounded;
  verdict.exceeded = !(ratio <= kSaatyCrLimit);
  return verdict;
}

// ---- GMM
HierarchyConsistency gmmVerdict(const MethodResult& r) {
  const GmmResult& gmm = std::get<GmmResult>(r);
  HierarchyConsistency verdict;
  if (std::isnan(gmm.s2Max)) return verdict;  // no limit, no verdict
  verdict.measure = "s^2";
  verdict.value = gmm.s2;
  verdict.threshold = gmm.s2Max;
  // As the report judges it: too big unless the limit lies above.
  verdict.exceeded = !gmm.acceptable();
  return verdict;
}

// Under a hierarchy the eigenvector and geometric mean methods need what
// they need anyway: comparisons that link every alternative.
void admitEveryPair(const char* method, const Rmatrix& matrix) { requireLinked(matrix, method); }

// ---- PM
HierarchyConsistency pmVerdict(const MethodResult& r) {
  const PmResult& pm = std::get<PmResult>(r);
  HierarchyConsistency verdict;
  const PmComponent& only = pm.components.front();
  verdict.measure = "inc";
  verdict.value = only.inconsistencyDeg;
  const int nodes = static_cast<int>(only.alternatives.size());
  if (incIdx10Table().count(nodes) != 0) {
    verdict.threshold = incIdx10Table().at(nodes);
    // An angle that is not a number is never acceptable, but for a flow of
    // ties alone, which has nothing to be inconsistent.
    verdict.exceeded = !(verdict.value <= verdict.threshold) && !only.tiesOnly();
  }
  return verdict;
}

// The potential method weighs each component of a flow on its own, so local
// weights that add up over a matrix need every alternative compared and all
// of them in one component.
void admitPm(const Rmatrix& matrix, const std::string&) {
  requireTwoAlternatives(matrix);
  const std::vector<std::string> names = uncomparedAlternatives(matrix);
  if (!names.empty()) {
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "'" : ", '") + name + "'";
    refuse(kStatusRefused, "Input error! Not compared with any other alternative: " + listed +
                               ". Under --hierarchy PM needs every alternative of a "
                               "matrix compared\n");
  }
  const std::unique_ptr<Flow> flow = matrix.setFlow();
  if (flow->ncomp > 1) {
    // The first alternative in row order, and the first one outside its
    // component.
    std::vector<int> component(flow->vnames.size(), 0);
    for (int c = 1; c <= flow->ncomp; ++c)
      for (int v : flow->components()[c]) component[static_cast<std::size_t>(v)] = c;
    std::size_t other = 1;
    while (component[other] == component[0]) ++other;
    refuse(kStatusRefused, "Input error! '" + flow->vnames[0] + "' and '" + flow->vnames[other] +
                               "' are not linked by any chain of comparisons. Under "
                               "--hierarchy PM needs the comparisons of a matrix to "
                               "link all its alternatives\n");
  }
}

const MethodDescriptor kMethods[] = {
    {"EVM", MethodInput::Matrix,
     [](const Rmatrix& m, const Progress&) -> MethodResult { return solveEvm(m); }, nullptr,
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       const EvmResult& evm = std::get<EvmResult>(r);
       printEvm(out, evm);
       matrixTests(out, run, evm.weights);
     },
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       writeEvmJson(out, std::get<EvmResult>(r), run);
     },
     [](std::ostream& out, const MethodResult& r) {
       const EvmResult& evm = std::get<EvmResult>(r);
       if (evm.missingPairs > 0)
         writeCompletedCsv(out, evm.alternatives, evm.weights, evm.completed, &evm.randomIndex);
       else
         writeWeightsCsv(out, evm.alternatives, evm.weights);
     },
     [](const Rmatrix& m, const std::string&) { admitEveryPair("EVM", m); },
     [](const MethodResult& r) {
       const EvmResult& evm = std::get<EvmResult>(r);
       return weightsOrZeros(evm.weights, evm.alternatives.size());
     },
     evmVerdict,
     [](const Rmatrix& m, const MethodResult& r, int k) {
       requireCompleteForDecisionSupport("EVM", std::get<EvmResult>(r).missingPairs, "--advise");
       return adviseEvm(m, std::get<EvmResult>(r), k);
     },
     [](const Rmatrix& m, const MethodResult& r, const Progress& p) {
       requireCompleteForDecisionSupport("EVM", std::get<EvmResult>(r).missingPairs,
                                         "--sensitivity");
       return evmSensitivity(m, std::get<EvmResult>(r), p);
     },
     nullptr, nullptr},
    {"GMM", MethodInput::Matrix,
     [](const Rmatrix& m, const Progress&) -> MethodResult { return solveGmm(m); }, nullptr,
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       const GmmResult& gmm = std::get<GmmResult>(r);
       printGmm(out, gmm, false);
       matrixTests(out, run, gmm.weights);
     },
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       writeGmmJson(out, std::get<GmmResult>(r), run);
     },
     [](std::ostream& out, const MethodResult& r) {
       const GmmResult& gmm = std::get<GmmResult>(r);
       if (gmm.missingPairs > 0)
         writeCompletedCsv(out, gmm.alternatives, gmm.weights, gmm.completed, nullptr);
       else
         writeWeightsCsv(out, gmm.alternatives, gmm.weights);
     },
     [](const Rmatrix& m, const std::string&) { admitEveryPair("GMM", m); },
     [](const MethodResult& r) { return std::get<GmmResult>(r).weights; }, gmmVerdict,
     [](const Rmatrix& m, const MethodResult& r, int k) {
       requireCompleteForDecisionSupport("GMM", std::get<GmmResult>(r).missingPairs, "--advise");
       return adviseGmm(m, std::get<GmmResult>(r), k);
     },
     [](const Rmatrix& m, const MethodResult& r, const Progress& p) {
       requireCompleteForDecisionSupport("GMM", std::get<GmmResult>(r).missingPairs,
                                         "--sensitivity");
       return gmmSensitivity(m, std::get<GmmResult>(r), p);
     },
     nullptr, nullptr},
    {"PM", MethodInput::Matrix,
     [](const Rmatrix& m, const Progress& p) -> MethodResult { return solvePm(m, p); }, nullptr,
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       printPotentialMethod(out, std::get<PmResult>(r), run.test, run.copLimit);
     },
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       writePmJson(out, std::get<PmResult>(r), run);
     },
     [](std::ostream& out, const MethodResult& r) { writePmCsv(out, std::get<PmResult>(r)); },
     admitPm, [](const MethodResult& r) { return std::get<PmResult>(r).weights; }, pmVerdict,
     [](const Rmatrix& m, const MethodResult& r, int k) {
       return advisePm(m, std::get<PmResult>(r), k);
     },
     [](const Rmatrix& m, const MethodResult& r, const Progress& p) {
       return pmSensitivity(m, std::get<PmResult>(r), p);
     },
     nullptr, nullptr},
    {"gGMM", MethodInput::Directory, nullptr,
     [](const std::string& dir, char sep, GroupObserver* o, const Progress& p) -> MethodResult {
       return solveGroupGmm(dir, sep, o, p);
     },
     [](std::ostream& out, const MethodResult& r, const RunContext&) {
       printGroupGmm(out, std::get<GroupGmmResult>(r));
     },
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       writeGroupGmmJson(out, std::get<GroupGmmResult>(r), run);
     },
     [](std::ostream& out, const MethodResult& r) {
       const GroupGmmResult& g = std::get<GroupGmmResult>(r);
       writeWeightsCsv(out, g.alternatives, g.weights);
     },
     nullptr, nullptr, nullptr, nullptr, nullptr, "GMM",
     [](const GroupMembers& members, GroupObserver* o, const Progress& p) -> MethodResult {
       return solveGroupGmm(members, o, p);
     }},
    {"gPM", MethodInput::Directory, nullptr,
     [](const std::string& dir, char sep, GroupObserver* o, const Progress& p) -> MethodResult {
       return solveGroupPm(dir, sep, o, p);
     },
     [](std::ostream& out, const MethodResult& r, const RunContext&) {
       printGroupPm(out, std::get<GroupPmResult>(r));
     },
     [](std::ostream& out, const MethodResult& r, const RunContext& run) {
       writeGroupPmJson(out, std::get<GroupPmResult>(r), run);
     },
     [](std::ostream& out, const MethodResult& r) {
       writePmCsv(out, std::get<GroupPmResult>(r).group);
     },
     nullptr, nullptr, nullptr, nullptr, nullptr, "PM",
     [](const GroupMembers& members, GroupObserver* o, const Progress& p) -> MethodResult {
       return solveGroupPm(members, o, p);
     }},
};

}  // namespace

const MethodDescriptor* findMethod(const std::string& name) {
  for (const MethodDescriptor& method : kMethods)
    if (name == method.name) return &method;
  return nullptr;
}

const MethodDescriptor& potentialMethodDescriptor() { return *findMethod("PM"); }

}  // namespace pairwise
