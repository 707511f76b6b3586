// The views of a fragility certificate: a text section after the report, a
// JSON object, a CSV of two tables (the figures, then the set) and an HTML
// section.
#include <cmath>
#include <sstream>

#include "advice/advice.h"
#include "format/format.h"
#include "format/html_page.h"
#include "format/json_writer.h"
#include "format/number_text.h"
#include "fragility/fragility.h"
#include "output/output.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {

namespace {

// Renders a FragilityCertificate in four forms, and the NextQuestions list as text and JSON. The
// small helpers build shared phrases, so the text and HTML views word the title, the size of the
// set and its bound alike. The fragility text and HTML views return early when no set was found,
// while JSON and CSV keep their keys and leave blanks or null instead. The kind "members" switches
// the four fragility views from judgement rows to rows of a name and a weight.
std::string percent(double part, double whole) {
  return whole > 0 ? numberText(100.0 * part / whole) + "%" : "-";
}

// The challenger appears in the title for a pair question alone; for the first place it is part of
// the answer, not of the question.
std::string titleOf(const FragilityCertificate& c) {
  return c.pair ? "Fragility of the order " + c.leader + " over " + c.challenger
                : "Fragility of the first place (" + c.leader + ")";
}

// "3 of 10 comparisons (30%)", with the weight where it differs.
std::string sizeText(const FragilityCertificate& c) {
  // The share is taken by count here, so 3 removed of 10 gives "3 of 10" and 30%. With no evidence
  // percent() gives "-" instead of dividing by zero.
  std::string text =
      std::to_string(c.removed.size()) + " of " + std::to_string(c.evidence) + " " + c.kind + " (" +
      percent(static_cast<double>(c.removed.size()), static_cast<double>(c.evidence)) + ")";
  // Exact comparison of doubles is enough here: when each item weighs one, the total equals the
  // count exactly and repeating it as a weight would add nothing. Weights that merely happen to
  // sum to the count are left out too.
  if (c.totalWeight != static_cast<double>(c.evidence))
    text += ", weight " + numberText(c.removedWeight) + " of " + numberText(c.totalWeight) + " (" +
            percent(c.removedWeight, c.totalWeight) + ")";
  return text;
}

// The text with its first letter in upper case, to begin a sentence.
std::string sentence(std::string text) {
  // Only ASCII a to z are shifted, by the 32 that separates the two cases, so a first byte outside
  // that range, such as part of a UTF-8 letter or a digit, stays as it is. Empty text is returned
  // unchanged.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

std::string boundText(const FragilityCertificate& c) {
  const std::string order = c.pair ? "the order" : "the first place";
  // A bound of 0 means nothing was proved, so this must come before the cases that make a claim
  // about the smallest set.
  if (c.lowerBound == 0)
    return "no lower bound proved (past " + std::to_string(kDenseGraphNodes) +
           " alternatives the single removals are not all solved)";
  // Bound 2 rules out single removals. A found set of exactly two then meets the bound and is
  // proved smallest; a found set of three only gets the first half of the sentence, since a set of
  // two is not excluded.
  if (c.lowerBound == 2) {
    std::string text = "no single removal changes " + order + " (each solved exactly)";
    return c.found && c.removed.size() == 2 ? text + ": no smaller set exists" : text;
  }
  // A single removal needs no proof from the search, because a set that changes the result cannot
  // be smaller than one.
  if (c.found && c.removed.size() == 1) return "one is the fewest there can be";
  return "lower bound 1";
}

}  // namespace

void printFragility(std::ostream& out, const FragilityCertificate& c) {
  // With nothing found, no pair asked and no leader known, titleOf() would print empty
  // parentheses, so the bare title is used.
  const std::string title = c.found || c.pair || !c.leader.empty()
                                ? titleOf(c)
                                : std::string("Fragility of the first place");
  out << "  " << title << "\n  " << std::string(textColumns(title), '-') << "\n";
  // Without a set there are no gaps, verification or rows worth printing. The note gives the
  // reason, and a bound that was proved is still reported.
  if (!c.found) {
    out << "  " << (c.note.empty() ? std::string("no set found") : c.note) << "\n";
    if (c.lowerBound > 0) out << "  " << boundText(c) << "\n";
    out << "\n";
    return;
  }
  out << "  " << sizeText(c) << " carry it: without them " << c.challenger
      << (c.pair ? " is ahead of " + c.leader : " is first") << "\n";
  // The gaps are written straight to the stream, so their digits follow the stream's own precision
  // and not numberText().
  out << "  lead of " << c.leader << " over " << c.challenger << " " << c.scale << ": "
      << c.gapBefore << " now, " << c.gapAfter << " without them\n";
  out << "  checked by solving again without them: " << c.verification.method;
  // Zero iterations and a NaN residual both mean that there is no such figure to report, so the
  // phrase shrinks to the method's name.
  if (c.verification.iterations > 0) out << ", " << c.verification.iterations << " iterations";
  if (!std::isnan(c.verification.residual))
    out << ", relative residual " << c.verification.residual;
  out << "\n";
  out << "  " << boundText(c) << "\n";
  out << "  search: " << c.search;
  if (!c.note.empty()) out << "; " << c.note;
  out << "\n";
  // For members the name is carried in preferred, and other and value are not printed.
  if (c.kind == "members") {
    std::size_t memberWidth = std::string("member").size();
    // The column starts at the header's width and grows to the widest name, so that header and
    // rows share one width.
    for (const EvidenceItem& item : c.removed)
      memberWidth = std::max(memberWidth, textColumns(item.preferred));
    out << "  " << padded("member", memberWidth, true) << padded("weight", 10) << "\n";
    for (const EvidenceItem& item : c.removed)
      out << "  " << padded(item.preferred, memberWidth, true)
          << padded(numberText(item.weight), 10) << "\n";
    out << "\n";
    return;
  }
  // The first item decides for the whole table whether there is a comparison column. This relies
  // on the items being numbered all or not at all; the JSON and CSV views test each item instead.
  const bool numbered = !c.removed.empty() && c.removed.front().number > 0;
  // Width 0 stands for "no criterion column" here and in the row loop below. The 2 added is the
  // gap to the next column.
  std::size_t matrixWidth = 0;
  for (const EvidenceItem& item : c.removed)
    if (!item.matrix.empty()) matrixWidth = std::max(matrixWidth, textColumns(item.matrix) + 2);
  // The header "criterion" has 9 letters and needs the same gap of 2, hence at least 11.
  if (matrixWidth > 0) matrixWidth = std::max<std::size_t>(matrixWidth, 11);
  std::size_t width = std::string("judgement").size();
  for (const EvidenceItem& item : c.removed)
    width = std::max(width, textColumns(item.preferred + " : " + item.other));
  out << "  ";
  // The header takes 12 columns, and the rows below match it with a number padded to 10 plus two
  // spaces. Change both together or the table shifts.
  if (numbered) out << padded("comparison", 12, true);
  if (matrixWidth > 0) out << padded("criterion", matrixWidth, true);
  out << padded("judgement", width, true) << padded("value", 12) << padded("weight", 10) << "\n";
  for (const EvidenceItem& item : c.removed) {
    out << "  ";
    if (numbered) out << padded(std::to_string(item.number), 10) << "  ";
    if (matrixWidth > 0) out << padded(item.matrix, matrixWidth, true);
    out << padded(item.preferred + " : " + item.other, width, true)
        << padded(numberText(item.value), 12) << padded(numberText(item.weight), 10) << "\n";
  }
  out << "\n";
}

void writeFragilityJson(std::ostream& out, const FragilityCertificate& c) {
  using namespace json;
  // Keys go to the stream as they are requested, so their order in the code is their order in the
  // document.
  ObjectOut object(out);
  putString(object.key("question"), c.pair ? "order" : "first_place");
  putString(object.key("leader"), c.leader);
  // A pair question names its challenger beforehand, so it is written even when no set was found.
  // For the first place the challenger is known only with a set, and null keeps the key present.
  if (c.found || c.pair)
    putString(object.key("challenger"), c.challenger);
  else
    object.key("challenger") << "null";
  object.key("found") << (c.found ? "true" : "false");
  object.key("evidence") << c.evidence;
  putString(object.key("kind"), c.kind);
  object.key("size") << c.removed.size();
  // The guard keeps zero evidence from being divided by; the cast makes the division one of
  // doubles, where integers would give 0 for 3 of 10.
  putNumber(object.key("share"),
            c.evidence > 0 ? static_cast<double>(c.removed.size()) / c.evidence : kUnknown);
  putNumber(object.key("weight"), c.removedWeight);
  putNumber(object.key("total_weight"), c.totalWeight);
  object.key("lower_bound") << c.lowerBound;
  putNumber(object.key("lead_before"), c.gapBefore);
  putNumber(object.key("lead_after"), c.gapAfter);
  {
    // The nested object writes to the same stream as the outer one, so it must be closed before
    // the outer object gets its next key.
    ObjectOut check(object.key("verification"));
    putString(check.key("method"), c.verification.method);
    check.key("iterations") << c.verification.iterations;
    putNumber(check.key("residual"), c.verification.residual);
    check.key("converged") << (c.verification.converged ? "true" : "false");
    check.close();
  }
  putString(object.key("search"), c.search);
  putString(object.key("note"), c.note);
  std::ostream& list = object.key("removed");
  // A comparison number and a criterion are written per item only where it has them, so readers
  // must treat both keys as optional.
  putObjects(list, c.removed, [&](ObjectOut& item, const auto& removed) {
    if (removed.number > 0) item.key("comparison") << removed.number;
    if (!removed.matrix.empty()) putString(item.key("criterion"), removed.matrix);
    if (c.kind == "members") {
      putString(item.key("member"), removed.preferred);
    } else {
      putString(item.key("preferred"), removed.preferred);
      putString(item.key("other"), removed.other);
      putNumber(item.key("value"), removed.value);
    }
    putNumber(item.key("weight"), removed.weight);
  });
  object.close();
}

void writeFragilityCsv(std::ostream& out, const FragilityCertificate& c) {
  // Lines end in CRLF throughout. Names go through csvField() and measured figures through
  // csvNumber(), while counts are written directly.
  out << "measure,value\r\n";
  out << "leader," << csvField(c.leader) << "\r\n";
  out << "challenger," << csvField(c.found || c.pair ? c.challenger : std::string()) << "\r\n";
  // Size and share are left blank when no set was found, so that a missing answer is not read as a
  // set of size 0.
  out << "size," << (c.found ? std::to_string(c.removed.size()) : std::string()) << "\r\n";
  out << "evidence," << c.evidence << "\r\n";
  out << "share,"
      << (c.found && c.evidence > 0 ? csvNumber(static_cast<double>(c.removed.size()) / c.evidence)
                                    : std::string())
      << "\r\n";
  out << "weight," << csvNumber(c.removedWeight) << "\r\n";
  out << "total_weight," << csvNumber(c.totalWeight) << "\r\n";
  out << "lower_bound," << c.lowerBound << "\r\n";
  out << "lead_before," << csvNumber(c.gapBefore) << "\r\n";
  out << "lead_after," << csvNumber(c.gapAfter) << "\r\n";
  if (c.kind == "members") {  // a panel's members: a name and a weight each
    // The leading line end leaves a blank line, which separates this table from the figures above;
    // the judgement table below starts the same way.
    out << "\r\nmember,weight\r\n";
    for (const EvidenceItem& item : c.removed)
      out << csvField(item.preferred) << ',' << csvNumber(item.weight) << "\r\n";
    return;
  }
  // The criterion column depends on the certificate's flag and not on an item's own text, so
  // header and rows have the same number of fields even where an item's matrix name is empty.
  out << "\r\ncomparison,preferred,other,value,weight" << (c.acrossMatrices ? ",criterion" : "")
      << "\r\n";
  for (const EvidenceItem& item : c.removed) {
    out << (item.number > 0 ? std::to_string(item.number) : std::string()) << ','
        << csvField(item.preferred) << ',' << csvField(item.other) << ',' << csvNumber(item.value)
        << ',' << csvNumber(item.weight);
    if (c.acrossMatrices) out << ',' << csvField(item.matrix);
    out << "\r\n";
  }
}

void writeFragilityHtml(std::ostream& out, const FragilityCertificate& c) {
  // The names come from the input, so text built from them is escaped before it enters the markup.
  out << "<section><h2>" << html::escape(c.found || c.pair ? titleOf(c) : "Fragility") << "</h2>\n";
  if (!c.found) {
    out << "<p>" << html::escape(c.note) << "</p>\n</section>\n";
    return;
  }
  // The pieces are escaped one by one, and the literal words between them are plain text that
  // needs none. The bound's phrase begins a sentence here, hence sentence().
  out << "<p>" << html::escape(sizeText(c)) << " carry it: without them "
      << html::escape(c.challenger)
      << (c.pair ? " is ahead of " + html::escape(c.leader) : " is first") << ". "
      << html::escape(sentence(boundText(c))) << ".</p>\n";
  std::vector<std::vector<std::string>> rows;
  if (c.kind == "members") {
    // Cells are escaped as they are put into the rows. The letters given to the table, here "tn",
    // are one per column and must keep pace with the header.
    for (const EvidenceItem& item : c.removed)
      rows.push_back({html::escape(item.preferred), html::escape(numberText(item.weight))});
    html::table(out, "The members whose removal changes the order", {"member", "weight"}, rows,
                "tn");
    out << "</section>\n";
    return;
  }
  for (const EvidenceItem& item : c.removed) {
    rows.push_back({html::escape(item.preferred + " : " + item.other),
                    item.number > 0 ? std::to_string(item.number) : "-",
                    html::escape(numberText(item.value)), html::escape(numberText(item.weight))});
    // The criterion goes in second place, after the judgement. The header gets it at the same
    // position below and the column letters grow from four to five, so the three must change
    // together.
    if (c.acrossMatrices) rows.back().insert(rows.back().begin() + 1, html::escape(item.matrix));
  }
  std::vector<std::string> header{"judgement", "comparison", "value", "weight"};
  if (c.acrossMatrices) header.insert(header.begin() + 1, "criterion");
  html::table(out, "The evidence whose removal changes the order", header, rows,
              c.acrossMatrices ? "ttnnn" : "tnnn");
  out << "</section>\n";
}

}  // namespace pairwise

namespace pairwise {

void printNextQuestions(std::ostream& out, const NextQuestions& next) {
  // A questionnaire has no answers yet, so it has no leader, gap or variance to show, and its
  // table is steps in the order to ask them.
  if (next.questionnaire) {
    const std::string title = "Questionnaire order: nothing is answered yet";
    out << "  " << title << "\n  " << std::string(title.size(), '-') << "\n";
    out << "  first every alternative against the first (a spanning tree), then each time the "
           "pair of largest effective resistance, the one that raises the information most\n";
    std::size_t width = std::string("pair").size();
    for (const NextPair& p : next.pairs)
      width = std::max(width, textColumns(p.first + " : " + p.second));
    out << "  " << padded("step", 4) << "  " << padded("pair", width, true)
        << padded("resistance", 12) << "\n";
    for (std::size_t k = 0; k < next.pairs.size(); ++k) {
      // In a questionnaire the field reduction holds the resistance. A step without one is NaN and
      // prints "-". Steps are counted from 1.
      const NextPair& p = next.pairs[k];
      out << "  " << padded(std::to_string(k + 1), 4) << "  "
          << padded(p.first + " : " + p.second, width, true)
          << padded(std::isnan(p.reduction) ? std::string("-") : numberText(p.reduction), 12)
          << "\n";
    }
    out << "\n";
    return;
  }
  const std::string title =
      "Next questions: the gap between " + next.leader + " and " + next.second;
  // The leader decides which title is shown. The underline repeats the same choice, so that its
  // length fits the title printed.
  out << "  " << (next.leader.empty() ? std::string("Next questions") : title) << "\n  "
      << std::string(textColumns(next.leader.empty() ? std::string("Next questions") : title), '-')
      << "\n";
  // A note here is the reason for having no questions, so it ends the section before the variance
  // is printed.
  if (!next.note.empty()) {
    out << "  none: " << next.note << "\n\n";
    return;
  }
  // For a hierarchy the variance is printed as an absolute figure, but for a single matrix in
  // units of s^2, the variance of one comparison. The noise is added where the residuals gave one;
  // NaN leaves it out.
  if (next.hierarchy) {
    out << "  variance of the gap in global priority now, to first order: " << next.variance
        << " (each matrix at its residual variance";
    if (!std::isnan(next.noise)) out << "; pooled s^2 = " << next.noise;
    out << ")\n";
  } else {
    out << "  variance of the gap now: " << next.variance << " s^2";
    if (!std::isnan(next.noise)) out << " (s^2 = " << next.noise << " from the residuals)";
    out << "\n";
  }
  // This comes after the variance, which is still worth knowing when there is no pair to propose.
  if (next.pairs.empty()) {
    out << "  no pair left to ask\n\n";
    return;
  }
  std::size_t width = std::string("pair").size();
  for (const NextPair& p : next.pairs)
    width = std::max(width, textColumns(p.first + " : " + p.second));
  std::size_t criterion = 0;
  for (const NextPair& p : next.pairs) criterion = std::max(criterion, textColumns(p.matrix) + 2);
  // As in the fragility table, 11 is the 9 letters of "criterion" and a gap of 2. A longer matrix
  // name, with its own gap already added, widens the column.
  if (next.hierarchy) criterion = std::max<std::size_t>(criterion, 11);
  out << "  ";
  if (next.hierarchy) out << padded("criterion", criterion, true);
  out << padded("pair", width, true) << padded("compared", 10) << padded("reduction", 14)
      << padded("share", 12) << "\n";
  for (const NextPair& p : next.pairs) {
    out << "  ";
    if (next.hierarchy) out << padded(p.matrix, criterion, true);
    // The share is a fraction of one, so a whole of 1.0 turns 0.25 into 25%.
    out << padded(p.first + " : " + p.second, width, true) << padded(std::to_string(p.compared), 10)
        << padded(numberText(p.reduction), 14) << padded(percent(p.share, 1.0), 12) << "\n";
  }
  if (next.hierarchy)
    out << "  (reduction: expected, to first order, from one comparison of the pair in that "
           "criterion's matrix whose error has that matrix's residual variance, independent of "
           "the others)\n\n";
  else
    out << "  (reduction: expected, in units of s^2, from one more comparison of the pair whose "
           "error has the variance s^2 of one comparison now, independent of the others)\n\n";
}

void writeNextQuestionsJson(std::ostream& out, const NextQuestions& next) {
  using namespace json;
  ObjectOut object(out);
  object.key("questionnaire") << (next.questionnaire ? "true" : "false");
  // These keys describe a gap between two alternatives, which a questionnaire does not have, so
  // they are absent there and not null.
  if (!next.questionnaire) {
    putString(object.key("first"), next.leader);
    putString(object.key("second"), next.second);
    putNumber(object.key("variance"), next.variance);
    putNumber(object.key("noise"), next.noise);
  }
  putString(object.key("note"), next.note);
  std::ostream& list = object.key("pairs");
  putObjects(list, next.pairs, [&](ObjectOut& item, const auto& pair) {
    if (!pair.matrix.empty()) putString(item.key("criterion"), pair.matrix);
    putString(item.key("first"), pair.first);
    putString(item.key("second"), pair.second);
    // The same field is named by what it holds: an effective resistance before any answers, an
    // expected reduction of the variance after them.
    if (next.questionnaire) {
      putNumber(item.key("resistance"), pair.reduction);
    } else {
      item.key("compared") << pair.compared;
      putNumber(item.key("reduction"), pair.reduction);
      putNumber(item.key("share"), pair.share);
    }
  });
  object.close();
}

}  // namespace pairwise
