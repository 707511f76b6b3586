// Comparison lists: one judgement "A<sep>B<sep>r" per line, read into a flow
// and solved by the potential method.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string_view>

#include "methods/methods.h"
#include "table/line_reader.h"

namespace pairwise {

namespace {

const char kNameBlanks[] = " \t";

// The cells of a line split at sep, as views into it, the first five kept;
// returns their count. A trailing sep adds no empty cell, as in the table
// loader.
std::size_t cellsOf(std::string_view line, char sep, std::string_view (&cells)[5]) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t p = line.find(sep, start);
    const std::size_t end = p == std::string_view::npos ? line.size() : p;
    if (count < 5) cells[count] = line.substr(start, end - start);
    ++count;
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return count;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kNameBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kNameBlanks) - first + 1);
}

// A cell's number as readNumberCell reads it. A plain decimal number is read
// here without a copy (from_chars rounds as strtod does); anything else, and
// what from_chars cannot read or strtod would call out of range, goes
// through readNumberCell.
double numberOf(std::string_view cell, int physicalLine, std::size_t position) {
  const std::string_view text = trimmed(cell);
  if (!text.empty() && text.find_first_not_of("0123456789.eE-") == std::string_view::npos) {
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size() &&
        (value == 0.0 || std::fabs(value) >= std::numeric_limits<double>::min()))
      return value;
  }
  return readNumberCell(std::string(cell), physicalLine, position);
}

// Names to node numbers in order of first appearance: an open-addressing
// table over the names, looked up by view so that a known name costs no copy.
class NameIndex {
 public:
  int nodeOf(std::string_view name) {
    if (2 * (names.size() + 1) > slots_.size()) grow();
    std::size_t at = std::hash<std::string_view>()(name) & (slots_.size() - 1);
    for (;; at = (at + 1) & (slots_.size() - 1)) {
      const int node = slots_[at];
      if (node < 0) break;
      if (names[static_cast<std::size_t>(node)] == name) return node;
    }
    slots_[at] = static_cast<int>(names.size());
    names.emplace_back(name);
    return slots_[at];
  }
  std::vector<std::string> names;

 private:
  void grow() {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), -1);
    for (std::size_t node = 0; node < names.size(); ++node) {
      std::size_t at = std::hash<std::string_view>()(names[node]) & (slots_.size() - 1);
      while (slots_[at] >= 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = static_cast<int>(node);
    }
  }
  std::vector<int> slots_;
};

std::string lineText(int physicalLine) { return std::to_string(physicalLine + 1); }

// Whether the third cell reads as a number, without refusing.
bool isNumberCell(std::string_view cell, int physicalLine) {
  try {
    (void)numberOf(cell, physicalLine, 2);
    return true;
  } catch (const Refusal&) {
    return false;
  }
}

// The table name of a list: its file name without ".csv" (and ".gz"), or
// "stdin".
std::string listName(const std::string& path) {
  if (path == "-") return "stdin";
  std::filesystem::path name = std::filesystem::path(path).filename();
  if (name.extension() == ".gz") name = name.stem();
  return name.stem().string();
}

}  // namespace

std::unique_ptr<Flow> readPairs(const std::string& path, char sep, const Progress& progress,
                                ListCells kind) {
  LineReader reader(path);
  NameIndex index;
  std::vector<int> heads, tails;
  std::vector<double> flows;
  std::vector<double> weights;  // per line, once a line gives a weight
  bool weighted = false;
  const std::uint64_t size = reader.size() > 0 ? reader.size() : Progress::kNoTotal;
  bool first = true;
  std::string line;
  for (int physical = 0; reader.next(line); ++physical) {
    if (physical % 4096 == 0) progress.report("bytes read", reader.consumed(), size);
    if (line.find_first_not_of(kNameBlanks) == std::string::npos) continue;
    std::string_view cells[5];
    const std::size_t count = cellsOf(line, sep, cells);
    if (count != 3 && count != 4)
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) +
                                 " should hold three cells, or four with a weight, not " +
                                 std::to_string(count) + "\n");
    if (first) {
      first = false;
      if (!isNumberCell(cells[2], physical)) continue;  // a header line
    }
    cells[0] = trimmed(cells[0]);
    cells[1] = trimmed(cells[1]);
    if (cells[0].empty() || cells[1].empty())
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " has an empty name\n");
    const double value = numberOf(cells[2], physical, 2);
    const bool margin = kind == ListCells::Margins;
    if (margin ? !std::isfinite(value) : !(value > 0.0) || !std::isfinite(value)) {
      std::ostringstream message;
      message << "Input error! The " << (margin ? "margin" : "ratio") << " in line " << physical + 1
              << " should be a " << (margin ? "finite" : "positive") << " number, not " << value
              << "\n";
      refuse(kStatusRefused, message.str());
    }
    if (cells[0] == cells[1])
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " compares '" +
                                 std::string(cells[0]) + "' with itself\n");
    const int a = index.nodeOf(cells[0]);
    const int b = index.nodeOf(cells[1]);
    // The edge runs into the preferred alternative; a tie runs from B into A.
    // A ratio's flow is its logarithm, a margin is a flow already.
    const double flow = margin ? value : std::log(value);
    const bool aPreferred = flow >= 0.0;
    heads.push_back(aPreferred ? a : b);
    tails.push_back(aPreferred ? b : a);
    flows.push_back(std::fabs(flow));
    // The weight of the judgement in the least squares: 1 unless a fourth
    // cell gives one.
    double weight = 1.0;
    if (count == 4) {
      weight = numberOf(cells[3], physical, 3);
      if (!(weight > 0.0) || !std::isfinite(weight)) {
        std::ostringstream message;
        message << "Input error! The weight in line " << physical + 1
                << " should be a positive number, not " << weight << "\n";
        refuse(kStatusRefused, message.str());
      }
      if (!weighted) weights.assign(flows.size() - 1, 1.0);
      weighted = true;
    }
    if (weighted) weights.push_back(weight);
  }
  progress.finished();
  if (heads.empty()) refuse(kStatusRefused, "Input error! '" + path + "' holds no comparison\n");
  auto flow = std::make_unique<Flow>(listName(path));
  flow->loadEdges(std::move(index.names), std::move(heads), std::move(tails), std::move(flows));
  flow->edgeWeight = std::move(weights);
  flow->makeFlow();
  return flow;
}

PmResult solvePairs(const std::string& path, char sep, const Progress& progress, ListCells cells) {
  // Every name of a list comes with a comparison.
  return solvePmOnFlow(readPairs(path, sep, progress, cells), {}, progress);
}

}  // namespace pairwise
