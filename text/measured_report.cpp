// The text report of a measured criterion: its levels with their
// priorities and the alternatives' ratings, or its data with the curve, the
// scores and the local weights.
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "advice/advice.h"
#include "format/format.h"
#include "format/number_text.h"
#include "hierarchy/measured.h"
#include "text/text.h"

namespace pairwise {

// Prints one criterion in one of two layouts chosen by its kind. Ratings get a table of the
// levels, then each alternative's level, rating and local weight, and the function returns there;
// the other kinds get a line stating the score rule, then each alternative's value, score and
// local weight. The scores are printed as stored, not worked out here. Scores, local weights, and
// the levels or values are read by the alternative's position, so each needs an entry for every
// alternative.
void printMeasuredCriterion(std::ostream& out, const MeasuredCriterion& c, const std::string& name,
                            const std::vector<double>& localWeights) {
  const bool ratings = c.kind == MeasureKind::Ratings;
  printMethodBanner(out, ratings ? "RATINGS" : "DATA", "criterion", name);
  // Streaming it as a path, not as a string, puts it in double quotes and escapes quotes and
  // backslashes.
  out << "  file: " << std::filesystem::path(c.file) << "\n";
  // The heading's own width is the minimum, so short names can't push the columns out of line with
  // it.
  std::size_t nameWidth = std::string("alternative").size();
  for (const std::string& a : c.alternatives) nameWidth = std::max(nameWidth, textColumns(a));
  if (ratings) {
    std::size_t levelWidth = std::string("level").size();
    for (const std::string& l : c.levels) levelWidth = std::max(levelWidth, textColumns(l));
    out << "  The levels' priorities, and divided by the largest (the ideal)\n"
        << "  " << padded("level", levelWidth, true) << padded("priority", 12)
        << padded("ideal", 12) << "\n";
    for (std::size_t l = 0; l < c.levels.size(); ++l)
      out << "  " << padded(c.levels[l], levelWidth, true)
          << padded(numberText(c.levelPriorities[l]), 12) << padded(numberText(c.levelIdeal[l]), 12)
          << "\n";
    out << "\n  Each alternative's rating: its level's ideal priority\n"
        << "  " << padded("alternative", nameWidth, true) << "  "
        << padded("level", levelWidth, true) << padded("rating", 12) << padded("local", 12) << "\n";
    std::string line;
    for (std::size_t a = 0; a < c.alternatives.size(); ++a) {
      line.assign("  ");
      line += padded(c.alternatives[a], nameWidth, true);
      line += "  ";
      // The stored level is a position in c.levels and must be valid for every alternative; a
      // negative one would become a huge index in the cast.
      line += padded(c.levels[static_cast<std::size_t>(c.level[a])], levelWidth, true);
      appendGeneral(line, c.scores[a], 12);
      appendGeneral(line, localWeights[a], 12);
      line += '\n';
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    out << std::endl;
    return;
  }
  switch (c.kind) {
    case MeasureKind::Benefit:
      // By this rule the values 2 and 6 score 0.25 and 0.75.
      out << "  benefit: score = value / sum of the values\n";
      break;
    case MeasureKind::Cost:
      // The smaller value wins: 2 and 6 give 1/2 and 1/6, hence 0.75 and 0.25.
      out << "  cost: score = (1 / value) / sum of (1 / value)\n";
      break;
    // Ratings have already returned, so this takes the kinds that are neither benefit nor cost.
    // With the points (0, 0) and (10, 1), a value of 4 scores 0.4.
    default: {
      out << "  curve: score = the utility at the value, linear between the points";
      for (const auto& [x, u] : c.curve) out << " (" << x << ", " << u << ")";
      out << "\n";
    }
  }
  out << "\n  " << padded("alternative", nameWidth, true) << padded("value", 12)
      << padded("score", 12) << padded("local", 12) << "\n";
  std::string line;
  for (std::size_t a = 0; a < c.alternatives.size(); ++a) {
    line.assign("  ");
    line += padded(c.alternatives[a], nameWidth, true);
    appendGeneral(line, c.values[a], 12);
    appendGeneral(line, c.scores[a], 12);
    appendGeneral(line, localWeights[a], 12);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  out << std::endl;
}

}  // namespace pairwise
