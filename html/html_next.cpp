// The next questions in the HTML report: the pairs whose one more comparison
// is expected to narrow the gap between the first two most, with what that
// assumes, or the order in which to ask a questionnaire with nothing
// answered (a page of its own).
#include <cmath>
#include <string>
#include <vector>

#include "format/html_page.h"
#include "fragility/fragility.h"
#include "html/html.h"

namespace pairwise {

namespace {

// Starts in lower case so that it can stand inside a sentence; capitalised() turns it into the
// start of one.
constexpr const char* kOrderSentence =
    "first every alternative against the first (a spanning tree), then each time the pair of "
    "largest effective resistance, the one that raises the information most";

// The text with its first letter in upper case, to begin a sentence.
std::string capitalised(std::string text) {
  // Only the ASCII letters a to z are changed, by their fixed distance of 32 from the capitals. An
  // empty text or one starting with a UTF-8 multibyte character comes back as it was.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// The result is already escaped, so callers put it into table cells without escaping it again.
std::string pairName(const NextPair& p) {
  return html::escape(p.first) + " : " + html::escape(p.second);
}

void questionnaireSection(std::ostream& out, const NextQuestions& next) {
  out << "<section><h2>Questionnaire order: nothing is answered yet</h2>\n<p>"
      << capitalised(kOrderSentence)
      << "; the resistance is the pair's effective resistance before it is asked (none before the "
         "alternatives are linked).</p>\n";
  // Here a note only adds to the section and the table still follows, unlike in
  // writeNextQuestionsHtml, where a note replaces the pairs.
  if (!next.note.empty()) out << "<p class=\"note\">" << html::escape(next.note) << ".</p>\n";
  std::vector<std::vector<std::string>> rows;
  // In a questionnaire the reduction field carries the pair's effective resistance, which is why
  // it fills the Resistance column.
  for (std::size_t k = 0; k < next.pairs.size() && rows.size() < kHtmlShown; ++k)
    rows.push_back(
        {std::to_string(k + 1), pairName(next.pairs[k]), html::number(next.pairs[k].reduction)});
  html::table(out, "The questions in the order to ask them", {"Step", "Pair", "Resistance"}, rows,
              "ntn");
  if (next.pairs.size() > rows.size())
    out << "<p class=\"note\">" << next.pairs.size() - rows.size()
        << " further questions are not listed; the JSON and CSV formats list every one.</p>\n";
  out << "</section>\n";
}

}  // namespace

// Writes a section and not a page, so it can sit inside a method's report or inside
// writeQuestionnaireHtml. The questionnaire case is settled first, and each early return closes
// the section it opened.
void writeNextQuestionsHtml(std::ostream& out, const NextQuestions& next) {
  if (next.questionnaire) {
    questionnaireSection(out, next);
    return;
  }
  out << "<section><h2>"
      << (next.leader.empty() ? std::string("Next questions")
                              : "Next questions: the gap between " + html::escape(next.leader) +
                                    " and " + html::escape(next.second))
      << "</h2>\n";
  if (!next.note.empty()) {
    out << "<p>None: " << html::escape(next.note) << ".</p>\n</section>\n";
    return;
  }
  // A hierarchy reports the variance as a plain number, because each matrix has its own residual
  // variance. A single matrix reports it as a multiple of s², which can be stated even when the
  // noise is NaN; the estimate of s² is then left out.
  if (next.hierarchy) {
    out << "<p>The variance of the gap in global priority now, to first order: "
        << html::number(next.variance) << " (each matrix at its residual variance";
    if (!std::isnan(next.noise)) out << "; pooled s\xC2\xB2 = " << html::number(next.noise);
    out << ").</p>\n";
  } else {
    out << "<p>The variance of the gap now: " << html::number(next.variance) << " s\xC2\xB2";
    if (!std::isnan(next.noise))
      out << " (s\xC2\xB2 = " << html::number(next.noise) << " from the residuals)";
    out << ".</p>\n";
  }
  if (next.pairs.empty()) {
    out << "<p>No pair left to ask.</p>\n</section>\n";
    return;
  }
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 0; k < next.pairs.size() && rows.size() < kHtmlShown; ++k) {
    const NextPair& p = next.pairs[k];
    // The share is a fraction shown as a percentage, so 0.25 reads 25%. An unknown share is
    // printed without the percent sign.
    std::vector<std::string> row{
        std::to_string(k + 1), pairName(p), std::to_string(p.compared), html::number(p.reduction),
        std::isnan(p.share) ? html::number(p.share) : html::number(100 * p.share) + "%"};
    // The criterion goes in as the second cell, so the header below must insert its title at the
    // same place and the alignment string must have six letters instead of five. Change the three
    // together.
    if (next.hierarchy) row.insert(row.begin() + 1, html::escape(p.matrix));
    rows.push_back(row);
  }
  std::vector<std::string> header{"Rank", "Pair", "Compared",
                                  next.hierarchy ? "Reduction" : "Reduction (s\xC2\xB2)",
                                  "Share of the variance now"};
  if (next.hierarchy) header.insert(header.begin() + 1, "Criterion");
  html::table(out, "The pairs to ask next, the largest expected reduction first", header, rows,
              next.hierarchy ? "nttnnn" : "ntnnn");
  // The rows built are the pairs shown, so the difference is what the cap cut off.
  if (next.pairs.size() > rows.size())
    out << "<p class=\"note\">" << next.pairs.size() - rows.size()
        << " further pairs are not listed; the JSON and CSV formats list every one.</p>\n";
  if (next.hierarchy)
    out << "<p class=\"note\">Reduction: expected, to first order, from one comparison of the pair "
           "in that criterion's matrix whose error has that matrix's residual variance, "
           "independent of the others.</p>\n";
  else
    out << "<p class=\"note\">Reduction: expected, in units of s\xC2\xB2, from one more comparison "
           "of the pair whose error has the variance s\xC2\xB2 of one comparison now, independent "
           "of the others.</p>\n";
  out << "</section>\n";
}

// The standalone page for a questionnaire: it adds the page's start and end around the section.
// The table's name joins the title only if the run has a matrix and that name is not empty.
void writeQuestionnaireHtml(std::ostream& out, const NextQuestions& next, const RunContext& run) {
  html::beginPage(out,
                  "Questionnaire order" + (run.matrix != nullptr && !run.matrix->tabname.empty()
                                               ? ": " + run.matrix->tabname
                                               : std::string()),
                  "Method " + run.method + " on " + run.path + ".");
  writeNextQuestionsHtml(out, next);
  html::endPage(out);
}

}  // namespace pairwise
