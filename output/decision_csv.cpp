// The CSV views of the decision support: with --sensitivity the table lists
// where orders change instead of the weights.
#include "advice/advice.h"
#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "output/output.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {

namespace {

// With --sensitivity all, after a blank line: the tie of every two adjacent
// ranks.
void writeRankCrossoversCsv(std::ostream& out, const HierarchyResult& result,
                            const HierarchySensitivity& s) {
  // The leading line break makes the blank line that parts this block from the crossovers above
  // it, as the columns differ.
  out << "\r\nrank,ahead,behind,criterion,parent,weight,w\r\n";
  for (const RankThreshold& t : s.ranks) {
    out << t.rank << ',' << csvField(result.alternatives[static_cast<std::size_t>(t.ahead)]) << ','
        << csvField(result.alternatives[static_cast<std::size_t>(t.behind)]) << ',';
    // A negative criterion means that no crossover is known for this pair. The three commas leave
    // the last four fields empty, so the row still has seven.
    if (t.criterion < 0) {
      out << ",,,\r\n";
      continue;
    }
    // The criterion's name takes two steps: t.criterion picks the entry in s.criteria, whose
    // parent picks the matrix and whose position picks the name among that matrix's alternatives.
    const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(t.criterion)];
    const HierarchyMatrix& parent = result.matrices[static_cast<std::size_t>(c.parent)];
    out << csvField(parent.alternatives[static_cast<std::size_t>(c.position)]) << ','
        << csvField(parent.name) << ',' << csvNumber(c.weight) << ',' << csvNumber(t.w) << "\r\n";
  }
}

// The same kind of block for a single matrix, where a tie is reached by changing one judgement
// instead of one criterion's weight.
void writeRankThresholdsCsv(std::ostream& out, const MatrixSensitivity& s) {
  out << "\r\ncomponent,rank,ahead,behind,row,column,given,factor,value\r\n";
  const auto name = [&](int i) { return csvField(s.alternatives[static_cast<std::size_t>(i)]); };
  for (const RankThreshold& t : s.ranks) {
    out << t.component << ',' << t.rank << ',' << name(t.ahead) << ',' << name(t.behind) << ',';
    // No judgement brings this pair to a tie: the four commas leave the last five of the nine
    // fields empty.
    if (t.row < 0) {
      out << ",,,,\r\n";
      continue;
    }
    // A downward change is stored as a divisor and turned into a multiplier here. With given 6 and
    // factor 3 the row shows a factor of 1/3 and a value of 2, or 18 when up is set.
    const double factor = t.up ? t.factor : 1 / t.factor;
    out << name(t.row) << ',' << name(t.column) << ',' << csvNumber(t.given) << ','
        << csvNumber(factor) << ',' << csvNumber(t.given * factor) << "\r\n";
  }
}

}  // namespace

// One row per crossover, so a criterion without any gives no row at all. The parent matrix
// supplies the criterion's name, the result the names of the two alternatives that change places.
void writeCrossoversCsv(std::ostream& out, const HierarchyResult& result,
                        const HierarchySensitivity& sensitivity) {
  out << "criterion,parent,w,passes,passed\r\n";
  for (const CriterionSensitivity& c : sensitivity.criteria) {
    const HierarchyMatrix& parent = result.matrices[static_cast<std::size_t>(c.parent)];
    for (const Crossover& x : c.crossovers)
      out << csvField(parent.alternatives[static_cast<std::size_t>(c.position)]) << ','
          << csvField(parent.name) << ',' << csvNumber(x.w) << ','
          << csvField(result.alternatives[static_cast<std::size_t>(x.passes)]) << ','
          << csvField(result.alternatives[static_cast<std::size_t>(x.passed)]) << "\r\n";
  }
  if (sensitivity.allRanks) writeRankCrossoversCsv(out, result, sensitivity);
}

void writeThresholdsCsv(std::ostream& out, const MatrixSensitivity& sensitivity) {
  out << "row,column,given,factor,value,first,takes_over\r\n";
  const auto name = [&](int i) {
    return csvField(sensitivity.alternatives[static_cast<std::size_t>(i)]);
  };
  for (const JudgementThreshold& j : sensitivity.judgements) {
    // Both directions as multipliers, so one column serves them. With given 4, up 1.5 and down 2
    // the rows show 1.5 and 6, then 0.5 and 2.
    const struct {
      double factor, value;
      int rival;
    } ways[] = {{j.up, j.given * j.up, j.upFirst}, {1 / j.down, j.given / j.down, j.downFirst}};
    for (const auto& way : ways) {
      // A negative rival means that nobody takes over in this direction. The row is dropped, which
      // also keeps name() from indexing with a negative number.
      if (way.rival < 0) continue;
      out << name(j.row) << ',' << name(j.column) << ',' << csvNumber(j.given) << ','
          << csvNumber(way.factor) << ',' << csvNumber(way.value) << ',' << name(j.first) << ','
          << name(way.rival) << "\r\n";
    }
  }
  if (sensitivity.allRanks) writeRankThresholdsCsv(out, sensitivity);
}

// Writes the steps of several matrices as one table. An empty owner means a single unnamed matrix,
// and the leading column is then missing from header and rows alike.
void writeAdviceStepsCsv(std::ostream& out, const std::string& owner,
                         const std::vector<std::pair<std::string, const MatrixAdvice*>>& advice) {
  bool any = false;
  // Looks through the whole list before writing, so that no blank line or header appears when no
  // matrix needs steps. Null entries are allowed and skipped.
  for (const auto& [name, a] : advice) any = any || (a != nullptr && a->stepsNeeded);
  if (!any) return;
  out << "\r\n"
      << (owner.empty() ? "" : csvField(owner) + ",")
      << "step,row,column,given,set_to,saaty,measure,after,saaty_after,limit\r\n";
  for (const auto& [name, given] : advice) {
    const MatrixAdvice* a = given;  // a lambda may not capture a structured binding
    if (a == nullptr || !a->stepsNeeded) continue;
    const auto alternative = [a](int i) {
      return csvField(a->alternatives[static_cast<std::size_t>(i)]);
    };
    for (std::size_t k = 0; k < a->steps.size(); ++k) {
      const AdviceStep& s = a->steps[k];
      if (!owner.empty()) out << csvField(name) << ',';
      // Steps are numbered from 1 within each matrix. The measure and the limit belong to the
      // matrix and are repeated on each of its rows.
      out << k + 1 << ',' << alternative(s.row) << ',' << alternative(s.column) << ','
          << csvNumber(s.given) << ',' << csvNumber(s.consistent) << ',' << csvNumber(s.saaty)
          << ',' << csvField(measureName(a->measure)) << ',' << csvNumber(s.after) << ','
          << csvNumber(s.saatyAfter) << ',' << csvNumber(a->limit) << "\r\n";
    }
  }
}

// Appends the extra tables after the main one, each set off by a blank line. The advice comes from
// one source only: the hierarchy if there is one, else the members, else the single matrix.
void writeDecisionCsvBlocks(std::ostream& out, const RunContext& run,
                            const HierarchyResult* hierarchy,
                            const FragilityCertificate* certificate) {
  std::vector<std::pair<std::string, const MatrixAdvice*>> advice;
  std::string owner;
  if (hierarchy != nullptr) {
    owner = "criterion";
    // The list holds plain pointers into the hierarchy or the run, which must outlive this call. A
    // matrix without advice goes in as null and is skipped later.
    for (const HierarchyMatrix& m : hierarchy->matrices)
      advice.emplace_back(m.name, m.advice.get());
  } else if (run.memberAdvice != nullptr) {
    owner = "member";
    for (const auto& [member, a] : *run.memberAdvice) advice.emplace_back(member, &a);
  } else if (run.advice != nullptr) {
    advice.emplace_back("", run.advice);
  }
  // Called even with an empty list, which writes nothing; the blank line comes from inside, unlike
  // for the two blocks below.
  writeAdviceStepsCsv(out, owner, advice);
  if (certificate != nullptr) {
    out << "\r\n";
    writeFragilityCsv(out, *certificate);
  }
  if (run.next != nullptr) {
    out << "\r\n";
    writeNextQuestionsCsv(out, *run.next);
  }
}

}  // namespace pairwise
