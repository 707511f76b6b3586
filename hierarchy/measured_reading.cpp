// Reading a measured criterion's file: a ratings table (the levels'
// comparison matrix and each alternative's level) or a data table (each
// alternative's value, benefit, cost or through a utility curve), and the
// scores each gives (hierarchy/measured.h).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "format/number_text.h"
#include "hierarchy/measured.h"
#include "table/line_reader.h"
#include "table/table.h"
#include "util/util.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

// One non-blank line of the file split at the separator, each cell without
// the blanks, tabs and carriage return around it.
struct Line {
  // Counts blank lines too, so a refusal names the line by its place in the file.
  int number = 0;  // 1-based
  std::vector<std::string> cells;
};

// Blanks inside the text stay, and text made only of blanks gives an empty string, which the
// callers test for as a missing cell. The result is an owned copy, not a view into the line.
std::string bare(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Blank lines are dropped but still counted. The code below reads cells[0] of a kept line without
// a check, so it relies on the splitter giving at least one cell.
std::vector<Line> splitLines(const std::string& path, char sep) {
  std::vector<Line> lines;
  LineReader reader(path);
  FieldSplitter splitter;
  std::string_view line;
  int number = 0;
  while (reader.next(line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    Line parsed;
    parsed.number = number;
    for (std::string_view cell : splitter.split(line, sep, static_cast<std::size_t>(number),
                                                FieldSplitter::LastField::Kept))
      parsed.cells.push_back(bare(cell));
    lines.push_back(std::move(parsed));
  }
  return lines;
}

// The cell is a 0-based index, printed 1-based; it may lie one past the last cell, to point at a
// cell that is missing.
[[noreturn]] void refuseAt(const Line& line, std::size_t cell, const std::string& text) {
  refuse(kStatusRefused, "Input error! Line " + std::to_string(line.number) + ", cell " +
                             std::to_string(cell + 1) + ": " + text + "\n");
}

// The lines "alternative;cell" from first on: names checked (not empty, not
// twice) and the second cell handed to take.
template <typename Take>
void readAlternatives(MeasuredCriterion& c, const std::vector<Line>& lines, std::size_t first,
                      const char* what, Take take) {
  // Only looked up, never walked: the refusal names the first line, in file
  // order, whose name came before.
  std::unordered_map<std::string_view, int> seen;
  // The keys are views into the cells of lines, so lines must stay unchanged while the map is in
  // use.
  seen.reserve(lines.size());
  for (std::size_t k = first; k < lines.size(); ++k) {
    const Line& line = lines[k];
    if (line.cells[0].empty())
      refuseAt(line, 0, "no alternative named before its " + std::string(what));
    // Once this has passed, take may read cells[1] without a check of its own.
    if (line.cells.size() < 2 || line.cells[1].empty())
      refuseAt(line, 1, "no " + std::string(what) + " for '" + line.cells[0] + "'");
    if (line.cells.size() > 2)
      refuseAt(line, 2, "one " + std::string(what) + " per alternative, and nothing after it");
    const auto [it, fresh] = seen.emplace(line.cells[0], line.number);
    if (!fresh)
      refuseAt(
          line, 0,
          "'" + line.cells[0] + "' is rated on line " + std::to_string(it->second) + " already");
    // The name, its line and what take appends (a level or a value) go in once per row, so index k
    // means the same alternative in each of these vectors.
    c.alternatives.push_back(line.cells[0]);
    c.lines.push_back(line.number);
    take(line);
  }
  // Also reached when first equals lines.size(), as in a file that ends with its header or its
  // levels' matrix.
  if (c.alternatives.empty())
    refuse(kStatusRefused,
           "Input error! The table rates no alternative: after the " +
               std::string(c.kind == MeasureKind::Ratings ? "levels' matrix" : "header") +
               " come the lines 'alternative" + "<sep>" + what + "'\n");
}

// The levels' comparison matrix: header "X;level...", then a row per level.
std::shared_ptr<Rmatrix> readLevels(MeasuredCriterion& c, const std::vector<Line>& lines,
                                    bool logit) {
  const Line& header = lines[0];
  const std::size_t n = header.cells.size() - 1;
  if (n == 0) refuseAt(header, 1, "the header names the rating levels after the criterion");
  // Makes lines[1] to lines[n] readable below. A file of exactly n + 1 lines passes here and is
  // refused by readAlternatives, as it has no alternatives.
  if (lines.size() < n + 1)
    refuse(kStatusRefused, "Input error! The header names " + std::to_string(n) +
                               " levels, the file holds fewer rows of the levels' matrix\n");
  auto matrix = std::make_shared<Rmatrix>(c.file, ';');
  matrix->tabname = header.cells[0];
  for (std::size_t j = 0; j < n; ++j) {
    const std::string& level = header.cells[j + 1];
    if (level.empty()) refuseAt(header, j + 1, "a level without a name");
    // Distinct names let readMeasuredFile map each name to a single index.
    if (std::find(c.levels.begin(), c.levels.end(), level) != c.levels.end())
      refuseAt(header, j + 1, "the level '" + level + "' is named twice");
    c.levels.push_back(level);
  }
  matrix->subjects = matrix->variables = c.levels;
  matrix->nrows = matrix->ncols = static_cast<int>(n);
  // NaN marks a judgement not given: a '*' cell below is skipped and leaves it in place.
  matrix->data.assign(n, std::vector<double>(n, std::numeric_limits<double>::quiet_NaN()));
  for (std::size_t i = 0; i < n; ++i) {
    const Line& row = lines[i + 1];
    // Row i and column i must be the same level, because the weights solved from this matrix are
    // matched to c.levels by position.
    if (row.cells[0] != c.levels[i])
      refuseAt(row, 0,
               "the row of level '" + c.levels[i] +
                   "' expected (the levels' matrix has a "
                   "row per level, in the header's order), not '" +
                   row.cells[0] + "'");
    // The refusal points at the first missing or first surplus cell. With n = 3, a row of 3 cells
    // gives index 3 (cell 4), and a row of 6 gives index 4 (cell 5).
    if (row.cells.size() != n + 1)
      refuseAt(row, std::min(row.cells.size(), n + 1),
               "the row of a level holds a cell for each of the " + std::to_string(n) +
                   " levels (* for a missing judgement)");
    matrix->subjectLines.push_back(row.number);
    for (std::size_t j = 0; j < n; ++j) {
      const std::string& cell = row.cells[j + 1];
      if (cell == "*") continue;
      // The line is passed 0-based here, unlike in refuseAt, which takes the Line itself.
      matrix->data[i][j] = readNumberCell(cell, row.number - 1, j + 1);
    }
  }
  matrix->setMatrix(logit);
  return matrix;
}

// Needs x within the curve's range, which readMeasuredFile checks first, so lower_bound always
// finds a point. For points (0, 0), (10, 0.8), (20, 1) and x = 15, above is (20, 1), below is (10,
// 0.8), t is 0.5 and the utility 0.9.
double curveAt(const std::vector<std::pair<double, double>>& curve, double x) {
  const auto above =
      std::lower_bound(curve.begin(), curve.end(), x,
                       [](const std::pair<double, double>& p, double v) { return p.first < v; });
  // Besides returning a given point exactly, this covers x at the first point, where there is no
  // point below to step back to.
  if (above->first == x) return above->second;
  const auto below = above - 1;
  const double t = (x - below->first) / (above->first - below->first);
  return below->second + t * (above->second - below->second);
}

// The data table's header: "X;benefit", "X;cost" or "X;curve;x1;u1;...".
void readDataHeader(MeasuredCriterion& c, const Line& header) {
  const std::string kind = header.cells.size() > 1 ? header.cells[1] : "";
  if (kind == "benefit" || kind == "cost") {
    c.kind = kind == "cost" ? MeasureKind::Cost : MeasureKind::Benefit;
    if (header.cells.size() > 2) refuseAt(header, 2, "nothing follows '" + kind + "'");
    return;
  }
  if (kind != "curve")
    refuseAt(header, 1,
             "'benefit', 'cost' or 'curve' (with its points x;u...) expected, not '" + kind + "'");
  c.kind = MeasureKind::Curve;
  // Cannot wrap below zero: kind is 'curve' here, so the header has at least two cells.
  const std::size_t cells = header.cells.size() - 2;
  // 'X;curve;0;0;10' leaves 3 cells and is refused at index 5, the utility missing after 10. An
  // even count also makes cell k + 1 below exist.
  if (cells < 4 || cells % 2 != 0)
    refuseAt(header, std::min<std::size_t>(header.cells.size(), 6),
             "a curve is two or more points x;u, each x with its utility u");
  for (std::size_t k = 2; k < header.cells.size(); k += 2) {
    const double x = readNumberCell(header.cells[k], header.number - 1, k);
    const double u = readNumberCell(header.cells[k + 1], header.number - 1, k + 1);
    // Equal x are refused too, as they would make curveAt divide by zero; the negated test also
    // catches NaN.
    if (!c.curve.empty() && !(x > c.curve.back().first))
      refuseAt(header, k,
               "the curve's x must increase from point to point: " + numberText(x) + " after " +
                   numberText(c.curve.back().first));
    // Only the range is checked, not the direction: utilities may fall or rise and fall along the
    // curve.
    if (!(u >= 0 && u <= 1))
      refuseAt(header, k + 1, "a utility lies in [0, 1], not " + numberText(u));
    c.curve.emplace_back(x, u);
  }
}

}  // namespace

const char* measureKindName(MeasureKind kind) {
  switch (kind) {
    case MeasureKind::Ratings:
      return "ratings";
    case MeasureKind::Benefit:
      return "benefit";
    case MeasureKind::Cost:
      return "cost";
    case MeasureKind::Curve:
      return "curve";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::optional<std::string> measuredFileFor(const std::string& dir, const std::string& bareName) {
  std::error_code ec;
  const std::string ratings = (fs::path(dir) / (bareName + ".ratings.csv")).string();
  const std::string data = (fs::path(dir) / (bareName + ".data.csv")).string();
  // With an error code, status reports a failure through its result instead of throwing, so a path
  // that cannot be examined counts as absent.
  const bool hasRatings = fs::is_regular_file(fs::status(ratings, ec));
  const bool hasData = fs::is_regular_file(fs::status(data, ec));
  if (hasRatings && hasData)
    refuse(kStatusRefused, "Input error! " + bareName + ".ratings.csv and " + bareName +
                               ".data.csv both measure '" + bareName + "': keep one\n");
  if (hasRatings) return ratings;
  if (hasData) return data;
  return std::nullopt;
}

// The file's name, not its content, decides between ratings and data. For data, levels is left as
// the caller passed it.
MeasuredCriterion readMeasuredFile(const std::string& path, char sep, bool logit,
                                   std::shared_ptr<Rmatrix>& levels) {
  MeasuredCriterion c;
  c.file = path;
  const std::vector<Line> lines = splitLines(path, sep);
  if (lines.empty()) refuse(kStatusRefused, "Input error! The file is empty\n");
  const std::string name = fs::path(path).filename().string();
  // 12 is the length of '.ratings.csv'; asking for a longer name keeps the subtraction from
  // wrapping and requires a criterion name before the suffix.
  const bool ratings = name.size() > 12 && name.compare(name.size() - 12, 12, ".ratings.csv") == 0;
  if (ratings) {
    c.kind = MeasureKind::Ratings;
    levels = readLevels(c, lines, logit);
    std::map<std::string, int> index;
    for (std::size_t l = 0; l < c.levels.size(); ++l) index[c.levels[l]] = static_cast<int>(l);
    // Skips the header and one row per level: with 2 levels the alternatives start at lines[3].
    readAlternatives(c, lines, c.levels.size() + 1, "level", [&](const Line& line) {
      const auto found = index.find(line.cells[1]);
      if (found == index.end())
        refuseAt(line, 1, "'" + line.cells[1] + "' is not a level of the header");
      c.level.push_back(found->second);
    });
    // Scores are still empty here; scoreRatings fills them once the levels' matrix has been
    // solved.
    return c;
  }
  readDataHeader(c, lines[0]);
  readAlternatives(c, lines, 1, "value", [&](const Line& line) {
    const double x = readNumberCell(line.cells[1], line.number - 1, 1);
    if (c.kind == MeasureKind::Benefit && !(x >= 0))
      refuseAt(line, 1, "a benefit is 0 or more, not " + numberText(x));
    // The second test refuses a cost so small that its reciprocal overflows: 1 / 1e-310 is
    // infinite in a double.
    if (c.kind == MeasureKind::Cost && !(x > 0 && std::isfinite(1 / x)))
      refuseAt(line, 1, "a cost is more than 0 (its priority is 1 / cost), not " + numberText(x));
    // This is what curveAt relies on to find a point at or above x.
    if (c.kind == MeasureKind::Curve && !(x >= c.curve.front().first && x <= c.curve.back().first))
      refuseAt(line, 1,
               numberText(x) + " lies outside the curve's range [" +
                   numberText(c.curve.front().first) + ", " + numberText(c.curve.back().first) +
                   "]");
    c.values.push_back(x);
  });
  double sum = 0;
  for (double x : c.values) sum += c.kind == MeasureKind::Cost ? 1 / x : x;
  // Costs 2 and 4 have reciprocals summing to 0.75 and score 0.667 and 0.333. Curve scores come
  // first because they do not use the sum. Benefits that are all 0 score 0 instead of dividing 0
  // by 0, and measuredLocalWeights then refuses them.
  for (double x : c.values)
    c.scores.push_back(c.kind == MeasureKind::Curve  ? curveAt(c.curve, x)
                       : !(sum > 0)                  ? 0.0
                       : c.kind == MeasureKind::Cost ? (1 / x) / sum
                                                     : x / sum);
  return c;
}

void scoreRatings(MeasuredCriterion& c, const std::vector<double>& levelWeights) {
  c.levelPriorities = levelWeights;
  const double top = *std::max_element(levelWeights.begin(), levelWeights.end());
  c.levelIdeal.clear();
  for (double p : levelWeights) c.levelIdeal.push_back(p / top);
  c.scores.clear();
  for (int l : c.level) c.scores.push_back(c.levelIdeal[static_cast<std::size_t>(l)]);
}

// Ratings must have been through scoreRatings first: empty scores sum to 0 and are refused. Scores
// 1, 0.5 and 0.5 become 0.5, 0.25 and 0.25, in the order of the alternatives.
std::vector<double> measuredLocalWeights(const MeasuredCriterion& c) {
  double sum = 0;
  for (double s : c.scores) sum += s;
  // The negated test also stops a NaN sum, so the division below has a positive, finite divisor.
  if (!(sum > 0) || !std::isfinite(sum))
    refuse(kStatusRefused, std::string("Input error! Every alternative scores 0 under this ") +
                               (c.kind == MeasureKind::Ratings ? "ratings" : "data") +
                               " table: its priorities cannot be normalised\n");
  std::vector<double> local;
  local.reserve(c.scores.size());
  for (double s : c.scores) local.push_back(s / sum);
  return local;
}

}  // namespace pairwise
