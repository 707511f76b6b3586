// The outcome reader: "A;B;result[;count]" lines, or a pair's reduced line
// "A;B;winsA;winsB;draws", streamed and collapsed into one tally per pair.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "lists/name_index.h"
#include "outcomes/outcomes.h"
#include "table/line_reader.h"
#include "table/number_cell.h"
#include "table/table.h"
#include "util/util.h"

namespace pairwise {

namespace {

// A line made only of these is skipped before it is split, yet it still advances the physical line
// number that messages show.
const char kBlanks[] = " \t";

// None also stands in for a reduced line, whose third cell is a tally rather than a result word.
enum class Result { First, Second, Draw, None };

// The result words: A or 1 (the first won), B or 0 (the second won), draw,
// tie or 0.5; letters in any case.
Result resultOf(std::string_view cell) {
  std::string word(trimmedCell(cell));
  // Folds ASCII letters only, with no locale involved; other bytes stay as they are and so match
  // no result word.
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (word == "a" || word == "1") return Result::First;
  if (word == "b" || word == "0") return Result::Second;
  if (word == "draw" || word == "tie" || word == "0.5") return Result::Draw;
  return Result::None;
}

// Physical lines are counted from 0 inside the reader and from 1 in messages.
std::string lineText(int physical) { return std::to_string(physical + 1); }

// Two endings come off a compressed file: "runs.csv.gz" gives "runs.csv", then "runs". Only a
// lower-case ".gz" counts as the outer one.
std::string tableName(const std::string& path) {
  if (path == "-") return "stdin";
  std::filesystem::path name = std::filesystem::path(path).filename();
  if (name.extension() == ".gz") name = name.stem();
  return name.stem().string();
}

// Both line and cell arrive counted from 0 and are printed from 1.
[[noreturn]] void refuseNumber(const char* what, const char* should, int physical, std::size_t cell,
                               double value) {
  std::ostringstream message;
  message << "Input error! The " << what << " in line " << physical + 1 << ", cell " << cell + 1
          << " should be " << should << ", not " << value << "\n";
  refuse(kStatusRefused, message.str());
}

}  // namespace

void PairCollapser::grow() {
  // Sizes run 64, 128, 256 and so on: a power of two, so that size - 1 works as a bit mask in
  // place of a remainder.
  const std::size_t size = std::max<std::size_t>(64, slots_.size() * 2);
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pairs_[k].a))
                                  << 32 |
                              static_cast<std::uint32_t>(pairs_[k].b);
    std::size_t at = avalanche(key) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::int64_t>(k) + 1;
  }
}

void PairCollapser::add(int a, int b, double winsA, double winsB, double draws) {
  // Growing before the probe keeps at least half the slots free, so the loop below is sure to meet
  // a 0 and end. It also gives the first call a table to mask: with 64 slots, a call that finds 32
  // pairs stored doubles it, since 2 * 33 > 64.
  if (2 * (pairs_.size() + 1) > slots_.size()) grow();
  // An unordered table keys a pair by its smaller number first.
  const bool swap = !ordered_ && b < a;
  const int lo = swap ? b : a, hi = swap ? a : b;
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(lo)) << 32 |
                            static_cast<std::uint32_t>(hi);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = avalanche(key) & mask;
  for (;; at = (at + 1) & mask) {
    const std::int64_t slot = slots_[at];
    if (slot == 0) break;
    PairTally& t = pairs_[static_cast<std::size_t>(slot - 1)];
    // Different pairs can land on the same slot, so the ends themselves are compared, not the
    // hash. The stored pair may be in either order, hence min and max.
    const bool same =
        ordered_ ? (t.a == a && t.b == b) : (std::min(t.a, t.b) == lo && std::max(t.a, t.b) == hi);
    if (!same) continue;
    if (t.a == a) {
      t.winsA += winsA;
      t.winsB += winsB;
    } else {
      // The stored pair runs the other way: with (3, 7) stored, add(7, 3, 2, 1, 0) adds 1 to the
      // wins of 3 and 2 to the wins of 7. Draws need no turning.
      t.winsA += winsB;
      t.winsB += winsA;
    }
    t.draws += draws;
    return;
  }
  // The size before the push is the new pair's index, so this line must come first; the added 1
  // keeps 0 free to mean an empty slot.
  slots_[at] = static_cast<std::int64_t>(pairs_.size()) + 1;
  // Stored as named, not as (lo, hi), to keep the order of the first line.
  pairs_.push_back(PairTally{a, b, winsA, winsB, draws});
}

OutcomeTable readOutcomes(const std::string& path, char sep, bool ordered,
                          const Progress& progress) {
  LineReader reader(path);
  NameIndex index;
  FieldSplitter splitter;
  PairCollapser collapser(ordered);
  OutcomeTable table;
  table.name = tableName(path);
  table.ordered = ordered;
  const std::uint64_t size = reader.size() > 0 ? reader.size() : Progress::kNoTotal;
  bool first = true;
  std::string_view line;
  for (int physical = 0; reader.next(line); ++physical) {
    if (physical % 4096 == 0) progress.report("bytes read", reader.consumed(), size);
    if (line.find_first_not_of(kBlanks) == std::string_view::npos) continue;
    // Quoted cells as spreadsheets save them; a separator at the end of the
    // line leaves an empty last cell, refused as the list reader refuses it.
    const auto& fields = splitter.split(line, sep, static_cast<std::size_t>(physical) + 1,
                                        FieldSplitter::LastField::Kept);
    const std::size_t count = fields.size();
    std::string_view cells[5];
    // Stops at five so that a longer line cannot overrun the array; count keeps the true number
    // for the refusal below.
    for (std::size_t k = 0; k < count && k < 5; ++k) cells[k] = fields[k];
    if (count < 3 || count > 5)
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) +
                                 " should hold three cells (A;B;result), four with a count or "
                                 "five (A;B;wins of A;wins of B;draws), not " +
                                 std::to_string(count) + "\n");
    const bool reduced = count == 5;
    const Result result = reduced ? Result::None : resultOf(cells[2]);
    // Spent on the first line that isn't blank, header or not. The cell count was checked before,
    // so a header too needs three to five cells. A first line "A;B;2" is no header, because 2
    // reads as a number, and is refused further down as no result.
    if (first) {
      first = false;
      if (reduced ? !readsAsNumber(cells[2]) : result == Result::None && !readsAsNumber(cells[2]))
        continue;  // a header line
    }
    const std::string_view a = trimmedCell(cells[0]), b = trimmedCell(cells[1]);
    if (a.empty() || b.empty())
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " has an empty name\n");
    if (a == b)
      refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " compares '" +
                                 std::string(a) + "' with itself\n");
    // In the order add() takes them: wins of the first, wins of the second, draws.
    double tally[3] = {0.0, 0.0, 0.0};
    if (reduced) {
      for (std::size_t k = 0; k < 3; ++k) {
        tally[k] = readNumberCell(cells[2 + k], physical, 2 + k);
        // The negated comparison also catches NaN, for which every ordered comparison is false.
        if (!(tally[k] >= 0.0) || !std::isfinite(tally[k]))
          refuseNumber("tally", "a non-negative number", physical, 2 + k, tally[k]);
        // A tally such as 2.5 is accepted, but it clears the flag for the whole table, and no
        // later line sets it again.
        if (tally[k] != std::floor(tally[k])) table.wholeCounts = false;
      }
      if (tally[0] + tally[1] + tally[2] == 0.0)
        refuse(kStatusRefused, "Input error! Line " + lineText(physical) + " tallies no outcome\n");
    } else {
      if (result == Result::None)
        refuse(kStatusRefused, "Input error! Not a result: '" + std::string(trimmedCell(cells[2])) +
                                   "' in line " + lineText(physical) +
                                   ", cell 3 (A or 1: the first won; B or 0: the second won; "
                                   "draw, tie or 0.5)\n");
      double weight = 1.0;
      if (count == 4) {
        weight = readNumberCell(cells[3], physical, 3);
        // Zero is refused here, while a single tally of a reduced line may be zero.
        if (!(weight > 0.0) || !std::isfinite(weight))
          refuseNumber("count", "a positive number", physical, 3, weight);
        if (weight != std::floor(weight)) table.wholeCounts = false;
      }
      // "A;B;draw;3" becomes {0, 0, 3}.
      tally[result == Result::First ? 0 : result == Result::Second ? 1 : 2] = weight;
    }
    // Two statements rather than two arguments of one call, whose evaluation order C++ leaves
    // open: the first name must be numbered before the second. Header and refused lines never get
    // here, so their names take no number.
    const int na = index.nodeOf(a, keyOf(a));
    const int nb = index.nodeOf(b, keyOf(b));
    collapser.add(na, nb, tally[0], tally[1], tally[2]);
    ++table.lines;
  }
  progress.finished();
  // Reached by an empty input and by one that holds only blank lines or a header.
  if (table.lines == 0) refuse(kStatusRefused, "Input error! '" + path + "' holds no outcome\n");
  // The names and pairs are moved out, so index and collapser must not be used after this.
  table.names = std::move(index.names);
  table.pairs = collapser.take();
  return table;
}

}  // namespace pairwise
