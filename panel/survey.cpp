// The survey reader: one line per respondent, one column per pair "A_B",
// cells on the signed Saaty scale (or ratios), turned into a panel.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/panel.h"
#include "table/line_reader.h"
#include "table/number_cell.h"

namespace pairwise {

namespace {

constexpr const char* kBlanks = " \t";

std::string bare(std::string text) { return trim(text, kBlanks); }

// The most judgements a survey holds: respondents x pairs of its
// alternatives, 2^27 doubles (1 GiB). The pairs are held for every
// respondent, answered or not, and the methods weigh each respondent's full
// matrix; a survey of 1,000 respondents on 100 alternatives holds 4,950,000.
constexpr std::uint64_t kMaxJudgements = std::uint64_t{1} << 27;

// What a respondent writes for a pair not answered besides an empty cell:
// R's NA.
constexpr std::string_view kNotAnswered = "NA";

// A cell on the signed Saaty scale holds a number, one with --survey-scale
// ratio a number or a fraction; either finite.
constexpr NumberGrammar kSaatyCell{false, false, true};
constexpr NumberGrammar kRatioCell{false, true, true};

// The column names split into the two alternatives of their pairs. A name
// with one '_' splits there; a name with several splits at the one place
// where most of its two sides are alternatives that the columns with one
// '_' name.
std::vector<std::pair<std::string, std::string>> splitPairColumns(
    const std::vector<std::string>& columns, std::uint64_t line) {
  const auto refuseColumn = [&](const std::string& column, const std::string& why) {
    refuse(kStatusRefused, "Input error! Column '" + column + "' in line " + std::to_string(line) +
                               " " + why + "\n");
  };
  std::set<std::string, std::less<>> known;
  for (const std::string& column : columns) {
    const std::size_t first = column.find('_');
    if (first == std::string::npos)
      refuseColumn(column, "does not name a pair: a pair column is named A_B");
    if (column.find('_', first + 1) == std::string::npos) {
      known.insert(bare(column.substr(0, first)));
      known.insert(bare(column.substr(first + 1)));
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& column : columns) {
    const std::string_view name(column);
    const auto sides = [&](std::size_t at) {
      return std::make_pair(trimmedCell(name.substr(0, at)), trimmedCell(name.substr(at + 1)));
    };
    std::size_t chosen = name.find('_');
    if (name.find('_', chosen + 1) != std::string_view::npos) {
      // The split with the most sides that other columns name, if one alone
      // has the most and names one at least. The sides are looked up as
      // views: a name with many '_' costs a lookup per '_', not a copy.
      const auto named = [&](std::size_t at) {
        const auto [left, right] = sides(at);
        return static_cast<int>(known.count(left) + known.count(right));
      };
      int best = 0, ties = 0;
      for (std::size_t at = chosen; at != std::string_view::npos; at = name.find('_', at + 1)) {
        const int score = named(at);
        if (score > best) {
          best = score;
          ties = 1;
          chosen = at;
        } else if (score == best) {
          ++ties;
        }
      }
      if (best == 0 || ties != 1)
        refuseColumn(column,
                     "can be split into two alternatives at more than one '_' and the other "
                     "columns do not tell where");
    }
    const auto [left, right] = sides(chosen);
    const std::string a(left), b(right);
    if (a.empty() || b.empty()) refuseColumn(column, "names an empty alternative");
    if (a == b) refuseColumn(column, "compares '" + a + "' with itself");
    pairs.emplace_back(a, b);
  }
  return pairs;
}

// The file name without folder and extension.
std::string stemOf(const std::string& path) {
  return std::filesystem::path(path).filename().replace_extension().string();
}

}  // namespace

Panel readSurvey(const std::string& path, char sep, SurveySign sign, SurveyScale scale) {
  LineReader reader(path);
  Panel panel;
  panel.table = stemOf(path);

  std::vector<std::string> columns;  // pair columns as written
  // Per column: the pair's number and whether the column's A is the pair's
  // first alternative.
  std::vector<std::size_t> pairOf;
  std::vector<bool> forward;
  std::map<std::string, std::size_t> respondentLine;
  std::uint64_t line = 0;
  bool header = true;
  FieldSplitter splitter;
  std::string_view row;
  while (reader.next(row)) {
    ++line;
    if (row.find_first_not_of(kBlanks) == std::string_view::npos) continue;
    const std::vector<std::string_view>& cells =
        splitter.split(row, sep, line, FieldSplitter::LastField::Kept);
    if (header) {
      header = false;
      if (cells.size() < 2)
        refuse(kStatusRefused, "Input error! The header in line " + std::to_string(line) +
                                   " holds no pair column: a survey's header names the "
                                   "respondent column, then pairs A_B (--sep as in the file)\n");
      for (std::size_t c = 1; c < cells.size(); ++c) columns.push_back(bare(std::string(cells[c])));
      const auto pairs = splitPairColumns(columns, line);
      std::map<std::string, std::size_t> index;
      for (const auto& [a, b] : pairs)
        for (const std::string& name : {a, b})
          if (index.emplace(name, panel.alternatives.size()).second)
            panel.alternatives.push_back(name);
      // Every respondent holds a judgement on every pair: refused here,
      // before any is held, when not even one respondent's would fit.
      if (panel.pairCount() > kMaxJudgements)
        refuse(kStatusRefused,
               "Input error! The header in line " + std::to_string(line) + " names " +
                   std::to_string(panel.alternatives.size()) + " alternatives, " +
                   std::to_string(panel.pairCount()) + " pairs of them: a survey holds at most " +
                   std::to_string(kMaxJudgements) + " judgements (respondents x pairs)\n");
      std::map<std::size_t, std::size_t> columnOfPair;
      for (std::size_t c = 0; c < pairs.size(); ++c) {
        const std::size_t a = index[pairs[c].first], b = index[pairs[c].second];
        const std::size_t p = panel.pairIndex(std::min(a, b), std::max(a, b));
        const auto [seen, fresh] = columnOfPair.emplace(p, c);
        if (!fresh)
          refuse(kStatusRefused, "Input error! Columns '" + columns[seen->second] + "' and '" +
                                     columns[c] + "' in line " + std::to_string(line) +
                                     " compare the same pair\n");
        pairOf.push_back(p);
        forward.push_back(a < b);
      }
      continue;
    }
    const std::string respondent = bare(std::string(cells[0]));
    if (respondent.empty())
      refuse(kStatusRefused,
             "Input error! Line " + std::to_string(line) + " names no respondent\n");
    const auto [first, fresh] = respondentLine.emplace(respondent, line);
    if (!fresh)
      refuse(kStatusRefused, "Input error! Respondent '" + respondent + "' in line " +
                                 std::to_string(line) + " answered already in line " +
                                 std::to_string(first->second) + "\n");
    if (cells.size() != columns.size() + 1)
      refuse(kStatusRefused, "Input error! Respondent '" + respondent + "' in line " +
                                 std::to_string(line) + " has " + std::to_string(cells.size()) +
                                 " cells, the header has " + std::to_string(columns.size() + 1) +
                                 "\n");
    const std::uint64_t judgements =
        static_cast<std::uint64_t>(panel.members.size() + 1) * panel.pairCount();
    if (judgements > kMaxJudgements)
      refuse(kStatusRefused, "Input error! Respondent '" + respondent + "' in line " +
                                 std::to_string(line) + " makes " + std::to_string(judgements) +
                                 " judgements (" + std::to_string(panel.members.size() + 1) +
                                 " respondents x " + std::to_string(panel.pairCount()) +
                                 " pairs): a survey holds at most " +
                                 std::to_string(kMaxJudgements) + "\n");
    panel.members.push_back(respondent);
    const std::size_t offset = panel.judgements.size();
    panel.judgements.resize(offset + panel.pairCount(), kUnknown);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string cell = bare(std::string(cells[c + 1]));
      if (cell.empty() || cell == kNotAnswered) continue;  // not answered
      const auto refuseCell = [&](const std::string& why) {
        refuse(kStatusRefused, "Input error! " + why + ": '" + cell + "' from respondent '" +
                                   respondent + "', column '" + columns[c] + "' (line " +
                                   std::to_string(line) + ")\n");
      };
      // A 0 is what some exports write for a pair not answered.
      static const std::string kZero =
          " (0 is no judgement: leave the cell empty or write NA for a pair not answered)";
      double ratio = 0.0;
      if (scale == SurveyScale::Ratio) {
        const bool number = readNumber(cell, ratio, kRatioCell);
        if (!number || !(ratio > 0.0))
          refuseCell(number && ratio == 0.0 ? "Not a positive ratio" + kZero
                                            : "Not a positive ratio");
      } else {
        double k = 0.0;
        const bool number = readNumber(cell, k, kSaatyCell);
        if (number && k == 0.0) refuseCell("Not on the signed Saaty scale" + kZero);
        if (!number || std::fabs(k) < 1.0)
          refuseCell(cell.find('/') != std::string::npos
                         ? "Not on the signed Saaty scale (ratios need --survey-scale ratio)"
                         : "Not on the signed Saaty scale (k or -k, k at least 1)");
        // k > 1: the column's left alternative is preferred k times (right
        // one under --survey-sign right); -1 and 1 are a tie.
        ratio = k > 0 ? k : 1.0 / -k;
        if (sign == SurveySign::Right) ratio = 1.0 / ratio;
      }
      panel.judgements[offset + pairOf[c]] = forward[c] ? ratio : 1.0 / ratio;
    }
  }
  if (header) refuse(kStatusRefused, "Input error! The survey '" + path + "' is empty\n");
  if (panel.members.empty())
    refuse(kStatusRefused, "Input error! The survey '" + path + "' has no respondent\n");
  panel.memberWeights.assign(panel.members.size(), 1.0);
  return panel;
}

}  // namespace pairwise
