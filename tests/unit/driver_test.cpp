// Unit tests of the driver's interface: the kind and status of every
// refusal, where run() writes a refusal's message, and requests whose
// inputs are held in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "pairwise/pairwise.h"

namespace pairwise {
namespace {

// Feeds requests to runOrThrow() and run() and checks how a refusal or a result comes back. The
// refusal cases sit in one table that a single test walks: it catches the thrown Error to compare
// kind, status and the start of the message, then gives a fresh copy of the request to run() and
// compares the returned status. The remaining tests build on the same small matrices and look at
// the two output streams, the closing call line, the verdict values and the weights of a list held
// in memory.
const double kMissing = std::nan("");

// A consistent matrix, 2 * 3 = 6, so a plain run on it ends with status 0. The missing cell (C, A)
// has its counterpart 6 above the diagonal.
ComparisonMatrix cars() {
  return {"Cars", {"A", "B", "C"}, {{1, 2, 6}, {0.5, 1, 3}, {kMissing, 1.0 / 3, 1}}};
}

// Leaves the input kind at its default and fills in both a file name and a matrix in memory.
// Callers then change the one thing their case is about.
Request matrixRequest(const char* method, const ComparisonMatrix& matrix) {
  Request r;
  r.methodName = method;
  r.methodGiven = true;
  r.file = "cars";
  r.memory.matrix = matrix;
  return r;
}

struct RefusalCase {
  const char* what;
  // A function rather than a stored request, because the test needs the request twice and each of
  // the two runs should start from a newly built one.
  std::function<Request()> request;
  ErrorKind kind;
  int status;
  const char* begins;  // the message's first characters
};

// CannotRead and BadInput both end with status 1, so the status alone can't tell them apart and
// each case states its kind as well.
const RefusalCase kRefusals[] = {
    {"a matrix file that does not exist",
     [] {
       Request r;
       r.methodName = "EVM";
       r.methodGiven = true;
       r.file = "/nonexistent/matrix.csv";
       return r;
     },
     ErrorKind::CannotRead, 1, "\n - file: '/nonexistent/matrix.csv' can't be opened!"},
    {"a group directory that does not exist",
     [] {
       Request r;
       // The method decides how the path is read: the input kind keeps its default, as in the case
       // above, yet the message speaks of a directory.
       r.methodName = "gGMM";
       r.methodGiven = true;
       r.file = "/nonexistent/panel";
       return r;
     },
     ErrorKind::CannotRead, 1, "\n - dir: '\"/nonexistent/panel\"' does not exists!"},
    {"a list file that does not exist",
     [] {
       Request r;
       r.methodName = "PM";
       r.methodGiven = true;
       r.input = InputKind::Pairs;
       r.file = "/nonexistent/list.csv";
       return r;
     },
     ErrorKind::CannotRead, 1, "\n - file: '/nonexistent/list.csv' can't be opened!"},
    {"an option the method does not take",
     [] {
       Request r = matrixRequest("GMM", cars());
       r.harker = true;
       return r;
     },
     ErrorKind::BadOption, 2, " --completion harker: the eigenvector method"},
    {"a run without a method",
     [] {
       Request r = matrixRequest("EVM", cars());
       // The name "EVM" stays in the request; the refusal depends on the flag alone.
       r.methodGiven = false;
       return r;
     },
     ErrorKind::BadOption, 2, " Method: -m [EVM|GMM|PM]"},
    {"an input in memory of another kind than the run reads",
     [] {
       Request r = matrixRequest("PM", cars());
       // The request now holds a matrix and a list while the input kind is still the default, and
       // the message names the list as the one out of place.
       r.memory.list = ComparisonList{};
       return r;
     },
     ErrorKind::BadOption, 2, " A comparison list in memory is read as a list"},
    {"a matrix entry that is not positive",
     [] {
       ComparisonMatrix m = cars();
       // Only the upper entry can be wrong here, since its mirror cell is missing.
       m.entries[0][2] = -6;
       return matrixRequest("EVM", m);
     },
     ErrorKind::BadInput, 1, "Input error! "},
    {"a list in memory comparing an alternative with itself",
     [] {
       Request r;
       r.methodName = "PM";
       r.methodGiven = true;
       r.input = InputKind::Pairs;
       // The columns read downwards as pairs: (a, b) passes and (b, b) is refused. The message
       // counts comparisons from 1, hence "Comparison 2".
       r.memory.list = ComparisonList{"l", {"a", "b"}, {"b", "b"}, {}, {}, {2, 3}, {}};
       return r;
     },
     ErrorKind::BadInput, 1, "Input error! Comparison 2 compares 'b' with itself"},
    {"a survey in memory with a cell off the signed scale",
     [] {
       Request r;
       r.methodName = "GMM";
       r.methodGiven = true;
       r.survey = true;
       r.memory.survey = RespondentTable{"s", {{"a", "b"}}, {"r1"}, {{0.5}}};
       return r;
     },
     ErrorKind::BadInput, 1, "Input error! Not on the signed Saaty scale"},
    {"outcomes in memory without a game",
     [] {
       // No method is named, yet the expected refusal is about the outcome and not about a missing
       // -m.
       Request r;
       r.input = InputKind::Outcomes;
       r.memory.outcomes = OutcomeList{"o", {"a"}, {"b"}, {0}, {0}, {0}};
       return r;
     },
     ErrorKind::BadInput, 1, "Input error! Outcome 1 has no game"},
    {"best-worst judgements in memory off the scale",
     [] {
       Request r = matrixRequest("GMM", cars());
       // matrixRequest() put a matrix in memory; it is taken out so that the judgements are the
       // only input held there.
       r.memory.matrix.reset();
       r.bwm = true;
       // The 12 stands in both lists, as best a over worst c, so the two agree with each other and
       // only the scale's upper end of 9 is broken.
       r.memory.bestWorst =
           BestWorstJudgements{"c", {"a", "b", "c"}, "a", "c", {1, 2, 12}, {12, 3, 1}};
       return r;
     },
     ErrorKind::BadInput, 1, "Input error! Not a judgement on the scale 1 to 9: 12 best-to-others"},
    {"a hierarchy in memory whose criterion lies below itself",
     [] {
       Request r;
       r.methodName = "EVM";
       r.methodGiven = true;
       r.input = InputKind::Hierarchy;
       ComparisonMatrix goal{"G", {"X", "Y"}, {{1, 2}, {0.5, 1}}};
       ComparisonMatrix x{"X", {"G2", "Y"}, {{1, 3}, {kMissing, 1}}};
       ComparisonMatrix g2{"G2", {"X", "Y"}, {{1, 3}, {kMissing, 1}}};
       ComparisonMatrix y{"Y", {"p", "q"}, {{1, 3}, {kMissing, 1}}};
       // X is compared under G, G2 under X, and X again under G2, which closes the loop the
       // message spells out. Y is harmless: its p and q have no matrix of their own.
       r.memory.hierarchy = HierarchyModel{goal, {{"X", x}, {"G2", g2}, {"Y", y}}};
       return r;
     },
     ErrorKind::BadInput, 1,
     "  member: \"G2.csv\"\nInput error! 'X' lies below itself: G > X > G2 > X"},
    {"a hierarchy in memory read as a matrix",
     [] {
       Request r = matrixRequest("EVM", cars());
       r.memory.hierarchy = HierarchyModel{cars(), {}};
       return r;
     },
     ErrorKind::BadOption, 2, " A hierarchy in memory is read as a hierarchy"},
};

TEST(DriverRefusals, CarryTheKindAndTheStatusTheCommandLineEndsWith) {
  for (const RefusalCase& c : kRefusals) {
    std::ostringstream out;
    try {
      runOrThrow(c.request(), out);
      // Reached only if runOrThrow() returns, so a case that is wrongly accepted fails instead of
      // passing unnoticed.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << kindName(e.kind());
      EXPECT_EQ(e.status(), c.status) << c.what;
      // rfind() with position 0 can match only at the very start: it gives 0 for a prefix and npos
      // otherwise.
      EXPECT_EQ(std::string(e.what()).rfind(c.begins, 0), 0u) << c.what << ": " << e.what();
    }
    std::ostringstream runOut, runErr;
    EXPECT_EQ(run(c.request(), runOut, runErr), c.status) << c.what;
  }
}

TEST(DriverRefusals, AreCaughtAsRuntimeErrorsByOldCallers) {
  // The second row is one cell short. Catching by std::runtime_error shows that the refusal still
  // derives from it.
  EXPECT_THROW(eigenvectorMethod({"gap", {"A", "B"}, {{1, 2}, {3}}}), std::runtime_error);
  try {
    eigenvectorMethod({"gap", {"A", "B"}, {{1, -2}, {kMissing, 1}}});
    ADD_FAILURE() << "not refused";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::BadInput);
    EXPECT_EQ(e.status(), 1);
  }
}

// A status of 1 on its own becomes BadInput, so a CannotRead refusal has to pass its kind
// explicitly.
TEST(DriverRefusals, TakeTheirKindFromTheStatusUnlessGivenOne) {
  EXPECT_EQ(Refusal(0, "").kind(), ErrorKind::Answered);
  EXPECT_EQ(Refusal(1, "").kind(), ErrorKind::BadInput);
  EXPECT_EQ(Refusal(2, "").kind(), ErrorKind::BadOption);
  EXPECT_EQ(Refusal(ErrorKind::CannotRead, 1, "").kind(), ErrorKind::CannotRead);
  EXPECT_STREQ(kindName(ErrorKind::BadInput), "bad input");
  EXPECT_STREQ(kindName(ErrorKind::CannotRead), "cannot read");
  EXPECT_STREQ(kindName(ErrorKind::BadOption), "bad option");
  EXPECT_STREQ(kindName(ErrorKind::Answered), "answered");
}

TEST(DriverRun, WritesATextRefusalAfterTheReportAndADocumentsOnTheErrorStream) {
  // Only A and B are compared. C has no judgement at all, which leaves the two groups {A, B} and
  // {C} without a link.
  ComparisonMatrix gap{
      "Gap", {"A", "B", "C"}, {{1, 2, kMissing}, {kMissing, 1, kMissing}, {kMissing, kMissing, 1}}};
  Request text = matrixRequest("EVM", gap);
  std::ostringstream out, err;
  EXPECT_EQ(run(text, out, err), 1);
  EXPECT_NE(out.str().find("Gap"), std::string::npos) << "the matrix's table comes first";
  EXPECT_NE(out.str().find("unlinked groups"), std::string::npos);
  EXPECT_EQ(err.str(), "");
  Request json = text;
  json.format = OutputFormat::Json;
  std::ostringstream jsonOut, jsonErr;
  EXPECT_EQ(run(json, jsonOut, jsonErr), 1);
  // A document is not begun on the output stream when the run is refused, so a reader of that
  // stream gets nothing rather than half a document.
  EXPECT_EQ(jsonOut.str(), "");
  EXPECT_NE(jsonErr.str().find("unlinked groups"), std::string::npos);
}

TEST(DriverRun, EndsTheTextReportWithTheCallWhenOneIsGiven) {
  Request r = matrixRequest("GMM", cars());
  std::ostringstream plain, called, err;
  ASSERT_EQ(run(r, plain, err), 0);
  r.call = {"pairwise", "-f", "cars.csv"};
  ASSERT_EQ(run(r, called, err), 0);
  // Each word of the call is followed by a blank, the last one too. Everything before the call
  // line must match the plain report byte for byte.
  EXPECT_EQ(called.str(), plain.str() + "  call: pairwise -f cars.csv \n\n");
}

TEST(DriverRun, GivesTheVerdictsAsPlainValues) {
  // Strongly inconsistent on purpose: a is 3 times b and b is 1/5 of d, which implies 3/5 for a
  // over d, but the entry says 9.
  ComparisonMatrix m{"M",
                     {"a", "b", "c", "d"},
                     {{1, 3, 5, 9},
                      {kMissing, 1, 3, 1.0 / 5},
                      {kMissing, kMissing, 1, 3},
                      {kMissing, kMissing, kMissing, 1}}};
  std::ostringstream out;
  const RunSummary evm = runOrThrow(matrixRequest("EVM", m), out);
  ASSERT_TRUE(evm.evm.has_value());
  ASSERT_EQ(evm.verdicts.size(), 1u);
  const Verdict& v = evm.verdicts.front();
  EXPECT_EQ(v.measure, VerdictMeasure::CR);
  EXPECT_EQ(v.unrounded, evm.evm->consistencyRatioUnrounded);
  // The allowance is half a unit of the third decimal, the most that rounding to three decimals
  // can shift the ratio.
  EXPECT_NEAR(v.value, v.unrounded, 0.0005);
  EXPECT_EQ(v.randomIndex, evm.evm->randomIndex);
  // The consistency index is (lambdaMax - n) / (n - 1), here with n = 4, and the ratio divides it
  // by the random index.
  EXPECT_NEAR(v.unrounded, (evm.evm->lambdaMax - 4) / 3 / v.randomIndex, 1e-12);
  // The unrounded ratio decides: 0.1004 would show as 0.100 and still not be acceptable.
  EXPECT_EQ(v.acceptable(), v.unrounded <= 0.1);
  EXPECT_EQ(v.acceptable(), evm.evm->acceptable());
  const RunSummary pm = runOrThrow(matrixRequest("PM", m), out);
  ASSERT_TRUE(pm.pm.has_value());
  ASSERT_EQ(pm.verdicts.size(), 1u);
  EXPECT_EQ(pm.verdicts.front().measure, VerdictMeasure::Angle);
  EXPECT_EQ(pm.verdicts.front().acceptable(), pm.pm->acceptable());
  // Every pair of the matrix is compared, so the alternatives form one component and the first is
  // the only one to test. An angle equal to the limit still passes.
  EXPECT_EQ(pm.pm->acceptable(),
            pm.pm->components.front().inconsistencyDeg <= pm.pm->components.front().critical10Deg);
}

TEST(DriverRun, WeighsAListInMemoryAsTheSameListInAFile) {
  Request r;
  r.methodName = "PM";
  r.methodGiven = true;
  r.input = InputKind::Pairs;
  // Read downwards, a is 2 times b, b is 3 times c and a is 6 times c. As 2 * 3 = 6, one set of
  // weights fits all three exactly.
  r.memory.list = ComparisonList{"l", {"a", "b", "a"}, {"b", "c", "c"}, {}, {}, {2, 3, 6}, {}};
  std::ostringstream out;
  const RunSummary s = runOrThrow(r, out);
  // An assertion that stops the test, because the weights are indexed by this order below.
  ASSERT_EQ(s.alternatives, (std::vector<std::string>{"a", "b", "c"}));
  // A consistent list: the weights are 6 : 3 : 1 normalised.
  EXPECT_NEAR(s.weights[0], 0.6, 1e-12);
  EXPECT_NEAR(s.weights[1], 0.3, 1e-12);
  EXPECT_NEAR(s.weights[2], 0.1, 1e-12);
}

}  // namespace
}  // namespace pairwise
