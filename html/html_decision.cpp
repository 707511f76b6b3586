// The decision support's tables in the HTML reports.
#include "html/html_decision.h"

#include <cmath>
#include <vector>

#include "format/html_page.h"
#include "hierarchy/hierarchy.h"
#include "html/html.h"

namespace pairwise {
namespace html {

namespace {

// The measure of a matrix's consistency as the reports name it.
std::string measureHeading(Measure measure) {
  // The headings are plain text, not HTML entities: withinLimit builds on them and its result is
  // escaped, which would make an entity show up as its source text.
  if (measure == Measure::Angle) return "Inconsistency (\xC2\xB0)";
  if (measure == Measure::S2) return "s\xC2\xB2";
  if (measure == Measure::LambdaMax) return "\xCE\xBB max";
  return measureName(measure);
}

// A value of Saaty's scale: 1 to 9, or 1/2 to 1/9 below 1.
std::string saatyValue(double x) {
  // Zero, negative and non-finite values are printed as they are, which keeps them away from the
  // reciprocal below.
  if (!std::isfinite(x) || x <= 0) return number(x);
  // Rounding the reciprocal removes the floating-point error of a stored fraction: 0.3333 gives 1
  // / 0.3333 = 3.0003, rounded to 3 and written "1/3".
  if (x < 1) return "1/" + number(std::round(1 / x));
  return number(x);
}

// NaN stands for a change that was not found at any factor searched, hence the word in place of a
// number.
std::string factor(double t) { return std::isnan(t) ? "never" : number(t); }

// Returns markup with both names escaped, ready for a table cell. The row comes first, as in the
// heading "Judgement (row : column)".
std::string judgementName(const std::vector<std::string>& names, int row, int column) {
  return escape(names[static_cast<std::size_t>(row)]) + " : " +
         escape(names[static_cast<std::size_t>(column)]);
}

// The limit as the sentence names it: "s² within 0.172", "the inconsistency
// within 7.65°".
std::string withinLimit(const MatrixAdvice& advice) {
  // The angle is worded apart because its unit follows the number, whereas the general form puts
  // the measure's heading in front of the limit.
  if (advice.measure == Measure::Angle)
    return "the inconsistency within " + number(advice.limit) + "\xC2\xB0";
  return measureHeading(advice.measure) + " within " + number(advice.limit);
}

// Where no change of one judgement brings the measure within its limit: the
// sequence of changes the search found, each with the measure after it.
void stepsTable(std::ostream& out, const std::string& caption, const MatrixAdvice& advice) {
  // Whether the limit was reached is asked before the number of steps, so a single step that falls
  // short is also worded as a failure. The count then chooses between singular and plural.
  out << "<p>No change of a single judgement brings " << escape(withinLimit(advice)) << "; "
      << (!advice.reached            ? "nor do these changes, in turn."
          : advice.steps.size() == 1 ? "this change does."
                                     : "these changes do, in turn.")
      << "</p>\n";
  const std::string measure = measureHeading(advice.measure);
  std::vector<std::vector<std::string>> rows;
  // The order of the rows carries meaning: the measure in row k includes the changes of the rows
  // before it. Sorting them would make the "after" columns wrong.
  for (std::size_t k = 0; k < advice.steps.size(); ++k) {
    const AdviceStep& s = advice.steps[k];
    rows.push_back({std::to_string(k + 1), judgementName(advice.alternatives, s.row, s.column),
                    number(s.given), number(s.consistent), saatyValue(s.saaty), number(s.after),
                    number(s.saatyAfter)});
  }
  table(out, caption + ": the changes in turn",
        {"Step", "Judgement (row : column)", "Given", "Set to", "Nearest on Saaty's scale",
         measure + " after", measure + " on Saaty's scale"},
        rows, "nt");
  out << "<p class=\"note\">Set to: the value the other judgements imply, after the steps "
         "before; after: with the changes up to that step; on Saaty's scale: with each of them at "
         "its Saaty value instead.</p>\n";
}

}  // namespace

// The caption arrives as plain text and is escaped where this function writes it itself. An empty
// list ends in one sentence, and the early return then also skips the sequence of changes,
// whatever stepsNeeded says.
void adviceTable(std::ostream& out, const std::string& caption, const MatrixAdvice& advice) {
  if (advice.judgements.empty()) {
    out << "<p>" << escape(caption) << ": no judgement to revisit.</p>\n";
    return;
  }
  const std::string measure = measureHeading(advice.measure);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 0; k < advice.judgements.size(); ++k) {
    const JudgementAdvice& j = advice.judgements[k];
    // The number is the position in advice.judgements, so it agrees with the marks in the matrix
    // table as long as both walk the list in the same order.
    rows.push_back({"#" + std::to_string(k + 1),
                    judgementName(advice.alternatives, j.row, j.column), number(j.given),
                    number(j.consistent), saatyValue(j.saaty), number(j.deviation),
                    number(j.before), number(j.after)});
  }
  table(out, caption,
        {"Advice", "Judgement (row : column)", "Given", "Consistent", "Nearest on Saaty's scale",
         "Deviation", measure + " now", measure + " after"},
        rows, "tt");
  // The steps follow the single changes because they answer the case in which none of those is
  // enough.
  if (advice.stepsNeeded) stepsTable(out, caption, advice);
}

void thresholdsTable(std::ostream& out, const std::string& caption,
                     const MatrixSensitivity& sensitivity) {
  if (sensitivity.judgements.empty()) {
    out << "<p>" << escape(caption) << ": no judgement.</p>\n";
    return;
  }
  const std::vector<std::string>& names = sensitivity.alternatives;
  std::vector<std::vector<std::string>> rows;
  for (const JudgementThreshold& j : sensitivity.judgements) {
    // Tested before a row is added, so the table ends at exactly kHtmlShown rows. With 64
    // judgements the table has 50 and the note below counts 14.
    if (rows.size() == kHtmlShown) break;
    // A negative index means that there is no such alternative and leaves the cell blank. This
    // goes with "never" in the factor cell when a change in that direction does not alter the
    // first place.
    const auto name = [&](int a) {
      return a >= 0 ? escape(names[static_cast<std::size_t>(a)]) : "";
    };
    rows.push_back({judgementName(names, j.row, j.column), name(j.first), number(j.given),
                    factor(j.up), name(j.upFirst), factor(j.down), name(j.downFirst)});
  }
  table(out, caption,
        {"Judgement (row : column)", "First now", "Given", "Multiplied by", "Then first",
         "Divided by", "Then first"},
        rows, "ttnntnt");
  // rows.size() is the number listed, at most the number of judgements, so the unsigned difference
  // cannot wrap.
  if (sensitivity.judgements.size() > rows.size())
    out << "<p class=\"note\">" << sensitivity.judgements.size() - rows.size()
        << " less sensitive judgements are not listed; the JSON and CSV formats list every "
           "threshold.</p>\n";
}

void rankThresholdsTable(std::ostream& out, const MatrixSensitivity& s) {
  out << "<h2>Sensitivity of every rank</h2>\n<p>For each two adjacent ranks, the judgement "
         "whose change by the smallest factor (its reciprocal entry changed alike, the rest of "
         "the matrix as given) ties them; never: not within a factor of "
      << number(kMaxJudgementFactor) << ".</p>\n";
  const std::vector<std::string>& names = s.alternatives;
  // Unlike the lambda in thresholdsTable this one has no test for a negative index: ahead and
  // behind have to be real alternatives.
  const auto name = [&](int a) { return escape(names[static_cast<std::size_t>(a)]); };
  bool components = false;
  // The Component column appears once a threshold lies in a component numbered above 1. The rows,
  // the header and the alignment string all depend on this flag, so a change to the columns has to
  // be made in all three.
  for (const RankThreshold& t : s.ranks) components = components || t.component > 1;
  std::vector<std::vector<std::string>> rows;
  for (const RankThreshold& t : s.ranks) {
    if (rows.size() == kHtmlShown) break;
    std::vector<std::string> row{std::to_string(t.rank), name(t.ahead), name(t.behind)};
    if (components) row.insert(row.begin(), std::to_string(t.component));
    // A negative row marks a pair of ranks that no judgement ties. Four cells are still added,
    // with "never" under Change, to keep the row as long as the header.
    if (t.row < 0) {
      row.insert(row.end(), {"", "", "never", ""});
    } else {
      // The last cell is the judgement at the tie. A given value of 3 with factor 2 becomes 6 when
      // t.up is set ("multiplied by 2") and 1.5 when it is not ("divided by 2").
      row.insert(row.end(), {judgementName(names, t.row, t.column), number(t.given),
                             (t.up ? "multiplied by " : "divided by ") + number(t.factor),
                             number(t.up ? t.given * t.factor : t.given / t.factor)});
    }
    rows.push_back(row);
  }
  std::vector<std::string> header{"Rank",  "Ahead",  "Behind", "Judgement (row : column)",
                                  "Given", "Change", "Then"};
  if (components) header.insert(header.begin(), "Component");
  table(out, "The ties of adjacent ranks", header, rows, components ? "nntttntn" : "ntttntn");
  if (s.ranks.size() > rows.size())
    out << "<p class=\"note\">" << s.ranks.size() - rows.size()
        << " further ranks are not listed; the JSON and CSV formats list every one.</p>\n";
  // Shown whenever solves failed to settle, even if each rank has a threshold, because the factors
  // found may then not be the smallest.
  if (s.unsettled > 0)
    out << "<p class=\"note\">" << s.unsettled
        << " solves of a changed matrix did not settle: those judgements were searched no "
           "further, and a smaller factor may lie there.</p>\n";
}

// The sensitivity holds indices and no names, so r must be the result it was computed from: the
// leaves, matrices and positions are all looked up there.
void rankCrossoversTable(std::ostream& out, const HierarchyResult& r,
                         const HierarchySensitivity& s) {
  out << "<h2>Sensitivity of every rank</h2>\n<p>For each two adjacent places of the ranking, "
         "the criterion whose local weight (its siblings keeping their proportions) ties the two "
         "alternatives after the smallest change; never: no weight from 0 to 1 does.</p>\n";
  const auto leaf = [&](int a) { return escape(r.alternatives[static_cast<std::size_t>(a)]); };
  std::vector<std::vector<std::string>> rows;
  for (const RankThreshold& t : s.ranks) {
    if (rows.size() == kHtmlShown) break;
    std::vector<std::string> row{std::to_string(t.rank), leaf(t.ahead), leaf(t.behind)};
    // No criterion ties the two places. "never" stands in the Criterion column here and the three
    // cells after it stay blank, which keeps seven cells in the row.
    if (t.criterion < 0) {
      row.insert(row.end(), {"never", "", "", ""});
    } else {
      // Three lookups lead to the name: t.criterion selects the criterion's sensitivity, its
      // parent selects a matrix, and its position selects the entry in that matrix.
      const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(t.criterion)];
      const HierarchyMatrix& parent = r.matrices[static_cast<std::size_t>(c.parent)];
      row.insert(row.end(), {escape(parent.alternatives[static_cast<std::size_t>(c.position)]),
                             escape(parent.name), number(c.weight), number(t.w)});
    }
    rows.push_back(row);
  }
  table(out, "The ties of adjacent places",
        {"Rank", "Ahead", "Behind", "Criterion", "Under", "Weight", "Tie at"}, rows, "nttttnn");
  if (s.ranks.size() > rows.size())
    out << "<p class=\"note\">" << s.ranks.size() - rows.size()
        << " further places are not listed; the JSON and CSV formats list every one.</p>\n";
}

}  // namespace html
}  // namespace pairwise
