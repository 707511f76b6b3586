// Comparison lists: one judgement "A<sep>B<sep>r" per line, read into a flow
// and solved by the potential method.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

#include <sys/mman.h>

#include "lists/lists.h"
#include "lists/name_index.h"
#include "methods/methods.h"
#include "solver/solver.h"
#include "table/line_reader.h"
#include "table/number_cell.h"

namespace pairwise {

namespace {

const char kNameBlanks[] = " \t";

// The separator, other than sep, that would split a line that sep leaves
// whole into the three or four cells of a comparison, as a hint for the
// refusal ("" when none would).
std::string otherSeparator(std::string_view line, char sep) {
  static const struct {
    char c;
    const char* hint;
  } kOthers[] = {{',', "',' (--sep ,)"}, {';', "';' (--sep ';')"}, {'\t', "the tab (--sep tab)"}};
  for (const auto& other : kOthers) {
    if (other.c == sep) continue;
    // A separator at the end of the line adds no cell, as in the table loader.
    auto cells = 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), other.c));
    if (line.back() == other.c) --cells;
    if (cells == 3 || cells == 4) return other.hint;
  }
  return "";
}

// Judgements read but not yet indexed: their names are copied out of the
// line and their slots prefetched, and a full batch is indexed in reading
// order, so that the names get their nodes in order of first appearance.
class Batch {
 public:
  static constexpr std::size_t kSize = 32;

  // Whether the batch is full after adding the judgement.
  bool add(NameIndex& index, std::string_view a, std::string_view b, double flow, double weight,
           bool weightCell) {
    Judgement& j = judgements_[count_++];
    j.a = store(a);
    j.b = store(b);
    j.keyA = keyOf(a);
    j.keyB = keyOf(b);
    index.prefetch(j.keyA);
    index.prefetch(j.keyB);
    j.flow = flow;
    j.weight = weight;
    j.weightCell = weightCell;
    return count_ == kSize;
  }

  // Indexes the batch's names and appends its edges (into the preferred
  // alternative; a tie runs from B into A) and, once a judgement has given
  // a weight, the weights of all judgements.
  void flush(NameIndex& index, std::vector<int>& heads, std::vector<int>& tails,
             std::vector<double>& flows, std::vector<double>& weights, bool& weighted,
             std::vector<signed char>* order) {
    for (std::size_t k = 0; k < count_; ++k) {
      const Judgement& j = judgements_[k];
      const int a = index.nodeOf(text(j.a), j.keyA);
      const int b = index.nodeOf(text(j.b), j.keyB);
      const bool aPreferred = j.flow >= 0.0;
      heads.push_back(aPreferred ? a : b);
      tails.push_back(aPreferred ? b : a);
      flows.push_back(std::fabs(j.flow));
      if (order != nullptr) order->push_back(aPreferred ? 1 : -1);
      if (j.weightCell && !weighted) {
        weighted = true;
        reserveHuge(weights, flows.capacity());
        weights.assign(flows.size() - 1, 1.0);
      }
      if (weighted) weights.push_back(j.weight);
    }
    count_ = 0;
    text_.clear();
  }

 private:
  struct Span {
    std::size_t offset, size;
  };
  struct Judgement {
    Span a, b;
    NameKey keyA, keyB;
    double flow, weight;
    bool weightCell;
  };

  Span store(std::string_view name) {
    const Span span{text_.size(), name.size()};
    text_.append(name);
    return span;
  }
  std::string_view text(Span span) const { return {text_.data() + span.offset, span.size}; }

  Judgement judgements_[kSize];
  std::size_t count_ = 0;
  std::string text_;
};

// Reserves the edge lists for the whole text, its lines estimated from the
// bytes per line of those read so far, so that they seldom grow (each growth
// copies them) and hold little more than the comparisons. No more than one
// comparison per five bytes (the shortest line, "a;b;1") is reserved.
void reserveFor(std::vector<int>& heads, std::vector<int>& tails, std::vector<double>& flows,
                std::uint64_t textSize, std::uint64_t textRead, std::size_t judgements) {
  if (textSize <= textRead || judgements == 0) return;
  const double perByte = static_cast<double>(judgements) / static_cast<double>(textRead);
  const double expected = 1.05 * perByte * static_cast<double>(textSize);
  const auto lines = static_cast<std::size_t>(std::min(expected, textSize / 5.0)) + 1024;
  reserveHuge(heads, lines);
  reserveHuge(tails, lines);
  reserveHuge(flows, lines);
}

std::string lineText(std::uint64_t physicalLine) { return std::to_string(physicalLine + 1); }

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
                                ListCells kind, bool withOrder) {
  const bool margin = kind == ListCells::Margins;
  LineReader reader(path);
  NameIndex index;
  Batch batch;
  std::vector<int> heads, tails;
  std::vector<double> flows;
  std::vector<double> weights;  // per line, once a line gives a weight
  bool weighted = false;
  std::vector<signed char> order;  // with withOrder: per edge, whether its head came first
  std::vector<signed char>* keptOrder = withOrder ? &order : nullptr;
  std::size_t judgements = 0;
  const std::uint64_t size = reader.size() > 0 ? reader.size() : Progress::kNoTotal;
  bool first = true;
  std::uint64_t textRead = 0;  // bytes of the lines so far, line ends included
  FieldSplitter splitter;
  std::string_view line;
  for (std::uint64_t physical = 0; reader.next(line); ++physical) {
    textRead += line.size() + 1;
    if (physical % 4096 == 0) {
      progress.report("bytes read", reader.consumed(), size);
      if (physical == 4096)
        reserveFor(heads, tails, flows, reader.textSize(), textRead, judgements);
    }
    if (line.find_first_not_of(kNameBlanks) == std::string_view::npos) continue;
    const std::vector<std::string_view>& fields =
        splitter.split(line, sep, physical + 1, FieldSplitter::LastField::Kept);
    const std::size_t count = fields.size();
    if (count != 3 && count != 4) {
      const std::string other = count == 1 ? otherSeparator(line, sep) : "";
      refuse(kStatusRefused,
             "Input error! Line " + lineText(physical) +
                 " should hold three cells, or four with a weight, not " + std::to_string(count) +
                 (other.empty() ? "" : "; the separator seems to be " + other) + "\n");
    }
    if (first) {
      first = false;
      if (!readsAsNumber(fields[2])) continue;  // a header line
    }
    const std::string_view a = trimmedCell(fields[0]), b = trimmedCell(fields[1]);
    if (a.empty() || b.empty())
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " has an empty name\n");
    const double value = readNumberCell(fields[2], physical, 2);
    if (margin ? !std::isfinite(value) : !(value > 0.0) || !std::isfinite(value)) {
      std::ostringstream message;
      message << "Input error! The " << (margin ? "margin" : "ratio") << " in line " << physical + 1
              << " should be a " << (margin ? "finite" : "positive") << " number, not " << value
              << "\n";
      refuse(kStatusRefused, message.str());
    }
    if (a == b)
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " compares '" +
                                 std::string(a) + "' with itself\n");
    // The weight of the judgement in the least squares: 1 unless a fourth
    // cell gives one.
    double weight = 1.0;
    if (count == 4) {
      weight = readNumberCell(fields[3], physical, 3);
      if (!(weight > 0.0) || !std::isfinite(weight)) {
        std::ostringstream message;
        message << "Input error! The weight in line " << physical + 1
                << " should be a positive number, not " << weight << "\n";
        refuse(kStatusRefused, message.str());
      }
    }
    // A ratio's flow is its logarithm, a margin is a flow already.
    const double flow = margin ? value : std::log(value);
    ++judgements;
    if (batch.add(index, a, b, flow, weight, count == 4))
      batch.flush(index, heads, tails, flows, weights, weighted, keptOrder);
  }
  batch.flush(index, heads, tails, flows, weights, weighted, keptOrder);
  progress.finished();
  if (heads.empty()) refuse(kStatusRefused, "Input error! '" + path + "' holds no comparison\n");
  auto flow = std::make_unique<Flow>(listName(path));
  flow->loadEdges(std::move(index.names), std::move(heads), std::move(tails), std::move(flows));
  scaleWeightsByLargest(weights);  // weights of 1e308 would overflow the balances
  flow->edgeWeight = std::move(weights);
  flow->edgeFirstNamed = std::move(order);
  flow->makeFlow();
  return flow;
}

PmResult solvePairs(const std::string& path, char sep, const Progress& progress, ListCells cells,
                    bool withOrder) {
  // Every name of a list comes with a comparison.
  return solvePmOnFlow(readPairs(path, sep, progress, cells, withOrder), {}, progress);
}

}  // namespace pairwise
