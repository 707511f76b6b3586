// Comparison lists: one judgement "A<sep>B<sep>r" per line, read into a flow
// and solved by the potential method.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <unordered_map>

#include "methods/methods.h"
#include "table/line_reader.h"

namespace pairwise {

namespace {

const char kNameBlanks[] = " \t";

// The cells of a line split at sep; a trailing sep adds no empty cell, as in
// the table loader.
std::vector<std::string> cellsOf(const std::string& line, char sep) {
  return halvorekS(line).split(sep);
}

std::string lineText(int physicalLine) { return std::to_string(physicalLine + 1); }

// Whether the third cell reads as a number, without refusing.
bool isNumberCell(const std::string& cell, int physicalLine) {
  try {
    (void)readNumberCell(cell, physicalLine, 2);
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
  std::vector<std::string> names;
  std::unordered_map<std::string, int> index;
  std::vector<int> heads, tails;
  std::vector<double> flows;
  std::vector<double> weights;  // per line, once a line gives a weight
  bool weighted = false;
  auto nodeOf = [&](const std::string& name) {
    auto [it, added] = index.emplace(name, static_cast<int>(names.size()));
    if (added) names.push_back(name);
    return it->second;
  };
  const std::uint64_t size = reader.size() > 0 ? reader.size() : Progress::kNoTotal;
  bool first = true;
  std::string line;
  for (int physical = 0; reader.next(line); ++physical) {
    if (physical % 4096 == 0) progress.report("bytes read", reader.consumed(), size);
    if (line.find_first_not_of(kNameBlanks) == std::string::npos) continue;
    std::vector<std::string> cells = cellsOf(line, sep);
    if (cells.size() != 3 && cells.size() != 4)
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) +
                                 " should hold three cells, or four with a weight, not " +
                                 std::to_string(cells.size()) + "\n");
    if (first) {
      first = false;
      if (!isNumberCell(cells[2], physical)) continue;  // a header line
    }
    trim(cells[0], kNameBlanks);
    trim(cells[1], kNameBlanks);
    if (cells[0].empty() || cells[1].empty())
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " has an empty name\n");
    const double value = readNumberCell(cells[2], physical, 2);
    const bool margin = kind == ListCells::Margins;
    if (margin ? !std::isfinite(value) : !(value > 0.0) || !std::isfinite(value)) {
      std::ostringstream message;
      message << "Input error! The " << (margin ? "margin" : "ratio") << " in line " << physical + 1
              << " should be a " << (margin ? "finite" : "positive") << " number, not " << value
              << "\n";
      refuse(kStatusRefused, message.str());
    }
    if (cells[0] == cells[1])
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " compares '" + cells[0] +
                                 "' with itself\n");
    const int a = nodeOf(cells[0]);
    const int b = nodeOf(cells[1]);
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
    if (cells.size() == 4) {
      weight = readNumberCell(cells[3], physical, 3);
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
  flow->loadEdges(std::move(names), std::move(heads), std::move(tails), std::move(flows));
  flow->edgeWeight = std::move(weights);
  flow->makeFlow();
  return flow;
}

PmResult solvePairs(const std::string& path, char sep, const Progress& progress, ListCells cells) {
  // Every name of a list comes with a comparison.
  return solvePmOnFlow(readPairs(path, sep, progress, cells), {}, progress);
}

}  // namespace pairwise
