// The choice of random index for the eigenvector method's CR: the tables,
// the user's file, the simulation, and the CR recomputed with the one chosen.
#include "methods/random_index.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "table/line_reader.h"
#include "table/number_cell.h"
#include "util/member_refusal.h"
#include "util/util.h"

namespace pairwise {

namespace {

// Saaty's rule: a CR up to 0.1 is acceptable.
constexpr double kCrLimit = 0.1;
// A random index this small is a tree's (every completion consistent): CR 0.
constexpr double kNoRandomIndex = 1e-9;
// Alonso and Lamata's fit of the mean Perron root of random matrices,
// lambda = 2.7699 n - 4.3513 (Int. J. Uncertainty, Fuzziness and
// Knowledge-Based Systems 14(4), 2006), over the orders of their table.
constexpr double kAlonsoSlope = 1.7699;  // 2.7699 - 1: the part above n
constexpr double kAlonsoIntercept = 4.3513;
// Both ends are included; ordersOf spells out the same range as text, so the two must change
// together.
constexpr int kAlonsoFirst = 3, kAlonsoLast = 15;

// A whole number in decimal digits and nothing else.
template <typename Whole>
bool readWhole(const std::string& text, Whole& value) {
  // The whole text has to be consumed: "12x" stops at the x and fails, as do an empty text, a
  // leading blank or plus sign, and a number too large for the type. The explicit minus test also
  // rejects "-0". After a failure value may already hold the digits read, so callers must not use
  // it.
  const char* last = text.data() + text.size();
  const auto r = std::from_chars(text.data(), last, value);
  return !text.empty() && text[0] != '-' && r.ec == std::errc() && r.ptr == last;
}

[[noreturn]] void refuseSimulated() {
  refuse(kStatusUsage, " --ri simulated[:N[:SEED]]: N random matrices, 2 to " +
                           std::to_string(kMostRandomIndexSamples) + ", and a whole seed\n");
}

// Being noreturn matters to readRandomIndexFile, which goes on to use the cells and numbers
// without an else branch.
[[noreturn]] void refuseLine(const std::string& path, int line, std::size_t cell,
                             const std::string& why) {
  refuse(kStatusRefused, "Input error! " + why + " in line " + std::to_string(line) + ", cell " +
                             std::to_string(cell) + " of " + quotedPath(path) + "\n");
}

// What the source is called where the reports name it.
std::string sourceName(const EvmResult& r) {
  // Matches the names applyRandomIndex stores in randomIndexTable. Any name not listed falls
  // through to the simulation text, so a new source needs its own branch here.
  if (r.randomIndexTable == "saaty") return "Saaty 1980";
  if (r.randomIndexTable == "alonso-lamata")
    return "Alonso and Lamata 2006, (1.7699 n - 4.3513) / (n - 1)";
  // applyRandomIndex does not set this name. The escapes are the UTF-8 bytes of the accented
  // letters.
  if (r.randomIndexTable == "agoston-csato") return "\xC3\x81goston and Csat\xC3\xB3 2022";
  if (r.randomIndexTable == "file") return "file " + quotedPath(r.randomIndexFile);
  std::ostringstream text;
  text << "simulated: " << r.randomIndexSamples << " random matrices, seed " << r.randomIndexSeed
       << ", standard error " << r.randomIndexError;
  return text.str();
}

// The orders a table holds, as the reports say it.
std::string ordersOf(const EvmResult& r) {
  // Printed when an order has no index, to show which orders would have one. A user's file has no
  // fixed range, so it gets no text.
  if (r.randomIndexTable == "saaty") return " (n = 3 to 15)";
  if (r.randomIndexTable == "alonso-lamata") return " (n = 3 to 15)";
  return "";
}

}  // namespace

// Keywords are tested first and whatever is left counts as a path, so a file called "saaty" has to
// be given as "./saaty". The file is read here, which means its errors surface while the option is
// parsed.
RandomIndexChoice parseRandomIndexOption(const std::string& text, char sep) {
  RandomIndexChoice choice;
  choice.given = true;
  // Returns the choice with its source untouched, and so relies on Saaty being the default source
  // of RandomIndexChoice.
  if (text == "saaty") return choice;
  if (text == "alonso-lamata") {
    choice.source = RandomIndexSource::AlonsoLamata;
    return choice;
  }
  // Caught by name, as it would otherwise be taken for a file path.
  if (text == "donegan-dodd")
    refuse(kStatusUsage,
           " --ri donegan-dodd: Donegan and Dodd's table is not built in; give its values "
           "in a file of n;RI lines (--ri FILE) or simulate the index (--ri simulated)\n");
  if (text == "simulated" || text.rfind("simulated:", 0) == 0) {
    choice.source = RandomIndexSource::Simulated;
    // "simulated" has 9 characters, so a longer text has its colon at index 9 and the values from
    // index 10. "simulated:500:7" leaves "500:7", giving 500 samples and seed 7; "simulated:"
    // leaves an empty count, which is refused.
    if (text.size() > 9) {
      const std::string rest = text.substr(10);
      const std::size_t colon = rest.find(':');
      if (!readWhole(rest.substr(0, colon), choice.samples) || choice.samples < 2 ||
          choice.samples > kMostRandomIndexSamples)
        refuseSimulated();
      // Without a second colon the seed keeps its default; a colon with nothing after it is
      // refused.
      if (colon != std::string::npos && !readWhole(rest.substr(colon + 1), choice.seed))
        refuseSimulated();
    }
    return choice;
  }
  choice.source = RandomIndexSource::File;
  choice.file = text;
  choice.values = readRandomIndexFile(text, sep);
  return choice;
}

std::map<int, double> readRandomIndexFile(const std::string& path, char sep) {
  std::map<int, double> values;
  std::map<int, int> listedAt;
  LineReader reader(path);
  FieldSplitter splitter;
  std::string_view view;
  // The count advances over blank and comment lines too, so refusals name the line as an editor
  // numbers it.
  for (int line = 1; reader.next(view); ++line) {
    const std::size_t first = view.find_first_not_of(" \t");
    if (first == std::string_view::npos || view[first] == '#') continue;
    const auto& cells =
        splitter.split(view, sep, static_cast<std::size_t>(line), FieldSplitter::LastField::Kept);
    // Must precede the access to cells[1] below.
    if (cells.size() != 2) refuseLine(path, line, 1, "Not a line n" + std::string(1, sep) + "RI");
    std::string order(cells[0]), cell(cells[1]);
    trim(order, " \t");
    trim(cell, " \t");
    int n = 0;
    if (!readWhole(order, n) || n < 3)
      refuseLine(path, line, 1, "Not an order of 3 or more: '" + order + "'");
    double ri = 0;
    if (!readNumber(cell, ri)) refuseLine(path, line, 2, "Not a number: '" + cell + "'");
    // Written as a negation so that NaN fails as well; infinity is caught by the second test.
    if (!(ri > 0) || !std::isfinite(ri))
      refuseLine(path, line, 2, "Not a positive random index: '" + cell + "'");
    // emplace leaves an existing entry alone, so on a repeated order at->second is still the line
    // that gave it first.
    const auto [at, fresh] = listedAt.emplace(n, line);
    if (!fresh)
      refuseLine(path, line, 1,
                 "The order " + order + " is given already in line " + std::to_string(at->second));
    values[n] = ri;
  }
  // A file holding nothing but comments is refused here instead of later passing as a table
  // without the order.
  if (values.empty())
    refuse(kStatusRefused,
           "Input error! No line n" + std::string(1, sep) + "RI in " + quotedPath(path) + "\n");
  return values;
}

// Gives (1.7699 n - 4.3513) / (n - 1) for each order: for n = 3 that is 0.9584 / 2 = 0.4792, for n
// = 10 it is 13.3477 / 9, about 1.483.
std::map<int, double> alonsoLamataRandomIndexTable() {
  std::map<int, double> table;
  for (int n = kAlonsoFirst; n <= kAlonsoLast; ++n) {
    const double nd = n;
    table[n] = (kAlonsoSlope * nd - kAlonsoIntercept) / (nd - 1);
  }
  return table;
}

// Runs on a result that already has its alternatives, missing pairs and lambda, and replaces the
// CR in place. Without --ri the result is left exactly as it came.
void applyRandomIndex(EvmResult& result, const RandomIndexChoice& choice) {
  if (!choice.given) return;
  result.randomIndexNamed = true;
  const int n = static_cast<int>(result.alternatives.size());
  const double nd = n;
  // Indexed by the enumerator's value, so the names must stay in the order of RandomIndexSource.
  static const char* kNames[] = {"saaty", "alonso-lamata", "file", "simulated"};
  result.randomIndexTable = kNames[static_cast<int>(choice.source)];
  result.randomIndexFile = choice.file;
  if (result.missingPairs > 0 && choice.source != RandomIndexSource::Simulated)
    refuse(kStatusUsage,
           " --ri " +
               (choice.source == RandomIndexSource::File ? quotedPath(choice.file)
                                                         : std::string(result.randomIndexTable)) +
               ": a random index of complete matrices; this matrix has " +
               std::to_string(result.missingPairs) +
               (result.missingPairs == 1 ? " pair" : " pairs") +
               " missing, and its CR divides by RI(n, m) of matrices with as "
               "many missing (the default, or --ri simulated)\n");
  // Cleared before the early returns, so that no CR from another random index survives under the
  // newly named source.
  result.randomIndex = kUnknown;
  result.consistencyRatio = kUnknown;
  result.consistencyRatioUnrounded = kUnknown;
  if (n <= 2) return;  // no CR: every matrix of order 2 is consistent
  double ri = kUnknown;
  switch (choice.source) {
    case RandomIndexSource::Saaty: {
      const auto table = randomIndexTable();
      if (table.count(n)) ri = table.at(n);
      break;
    }
    case RandomIndexSource::AlonsoLamata: {
      const auto table = alonsoLamataRandomIndexTable();
      if (table.count(n)) ri = table.at(n);
      break;
    }
    case RandomIndexSource::File:
      if (choice.values.count(n)) ri = choice.values.at(n);
      break;
    // The one source that takes the number of missing pairs into account, which is why it alone
    // passes the refusal above.
    case RandomIndexSource::Simulated: {
      const RandomIndexSimulation s =
          simulateRandomIndex(n, result.missingPairs, choice.seed, choice.samples);
      ri = s.mean;
      result.randomIndexSamples = choice.samples;
      result.randomIndexSeed = choice.seed;
      result.randomIndexError = s.standardError;
      break;
    }
  }
  // The order is not in the chosen table. The lambda limit goes too, since it is derived from a
  // random index.
  if (std::isnan(ri)) {
    result.crLambdaMax = kUnknown;
    return;
  }
  result.randomIndex = ri;
  // The consistency index of the matrix, or under Harker's completion of the
  // optimal completion, as the default CR takes it.
  const double lambda =
      std::isnan(result.optimalLambdaMax) ? result.lambdaMax : result.optimalLambdaMax;
  double cr = 0, unrounded = 0;
  // With n = 4, lambda = 4.2 and RI = 0.9 the consistency index is 0.2 / 3 = 0.0667, the unrounded
  // CR 0.0741 and the reported one 0.074. A vanishing index skips the division and leaves both at
  // 0.
  if (ri > kNoRandomIndex) {
    unrounded = ((lambda - nd) / (nd - 1)) / ri;
    cr = std::round(unrounded * 1000) / 1000;
  }
  if (cr == 0) cr = 0;  // a root a rounding error below n rounds to -0
  // A lambda that is NaN or infinite leaves both ratios unknown.
  if (std::isfinite(cr)) {
    result.consistencyRatio = cr;
    result.consistencyRatioUnrounded = unrounded;
  }
  // The CR formula solved for lambda at the limit of 0.1: n = 4 with RI = 0.5 gives 4 + 0.1 * 0.5
  // * 3 = 4.15.
  if (result.missingPairs > 0) result.crLambdaMax = nd + kCrLimit * ri * (nd - 1);
}

void printRandomIndexLine(std::ostream& out, const EvmResult& result) {
  const std::size_t n = result.alternatives.size();
  if (!result.randomIndexNamed || n <= 2) return;
  out << "  random index RI(n=" << n << ")";
  if (std::isnan(result.randomIndex))
    out << ": none in " << sourceName(result) << ordersOf(result) << ", no CR\n";
  else
    out << " = " << result.randomIndex << " (" << sourceName(result) << ")\n";
}

std::string randomIndexSuffix(const EvmResult& result) {
  return result.randomIndexNamed ? " (" + sourceName(result) + ")" : std::string();
}

// Unlike printRandomIndexLine this does not ask whether --ri was given: a stored table name is
// enough, so a default index can be described too. Orders up to 2 have no CR and yield an empty
// string.
std::string randomIndexSentence(const EvmResult& result) {
  const std::size_t n = result.alternatives.size();
  if (n <= 2 || result.randomIndexTable.empty()) return "";
  std::ostringstream text;
  if (std::isnan(result.randomIndex)) {
    text << "No random index for n = " << n << " in " << sourceName(result) << ordersOf(result)
         << ", so no CR.";
    return text.str();
  }
  text << "The CR divides the consistency index by the random index RI(n=" << n;
  if (result.missingPairs > 0) text << ", m=" << result.missingPairs;
  text << ") = " << result.randomIndex << " (" << sourceName(result) << ").";
  return text.str();
}

}  // namespace pairwise
