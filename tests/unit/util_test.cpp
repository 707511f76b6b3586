// Unit tests of the string utilities and the container printers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "driver/driver.h"
#include "test_util.h"
#include "util/util.h"

namespace {

struct SplitCase {
  const char* text;
  std::vector<std::string> pieces;
};

TEST(HalvorekSplit, CutsAtEverySeparatorAndDropsOnlyATrailingEmptyPiece) {
  const SplitCase cases[] = {
      {"a;b;;c", {"a", "b", "", "c"}},  // consecutive separators: empty piece
      {";a", {"", "a"}},                // leading separator: empty first piece
      {"a;b;", {"a", "b"}},             // trailing separator: no empty last piece
      {";", {""}},                      // a lone separator: one empty piece
      {"", {}},                         // empty text: no piece
      {"abc", {"abc"}},                 // no separator: the whole text
  };
  for (const SplitCase& c : cases) {
    halvorekS h(c.text);
    EXPECT_EQ(h.split(';'), c.pieces) << c.text;
    EXPECT_EQ(h.tostring(), "") << "split consumes the text";
  }
}

TEST(HalvorekCount, CountsNonOverlappingOccurrences) {
  EXPECT_EQ(halvorekS("1,2,,3").countSubstring(","), 3);
  EXPECT_EQ(halvorekS("aaaa").countSubstring("aa"), 2);
  EXPECT_EQ(halvorekS("abc").countSubstring(""), 0);
}

TEST(SplitPosition, ReadsIntegerPrefixesAndFallsBackToZeroPair) {
  const std::pair<const char*, std::pair<int, int>> cases[] = {
      {"3.5", {3, 5}},
      {"35", {0, 0}},             // no point
      {" 7.08", {7, 8}},          // leading blank skipped, prefix 08
      {"12.4.7", {12, 4}},        // further pieces ignored
      {"3.", {0, 0}},             // one piece only
      {"a.b", {0, 0}},            // no integer prefix
      {"1.99999999999", {0, 0}},  // out of int range
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(splitPosition(text), expected) << text;
}

// One row per call: the text before and after, and what the row catches.
struct EditCase {
  const char* call;
  std::string text;
  std::function<void(std::string&)> edit;
  std::string expected;
};

TEST(StringEdits, RemoveAndTrimWithoutRunningOffTheEnd) {
  char x = 'x';
  std::string ab = "ab";
  std::string dash = "-";
  const EditCase cases[] = {
      // only the leading run goes, the trailing one stays
      {"remove_first_char", "xxabcxx", [&](std::string& s) { remove_first_char(s, x); }, "abcxx"},
      {"remove_last_char", "xxabcxx", [&](std::string& s) { remove_last_char(s, x); }, "xxabc"},
      // the whole text is the run: stops at the empty string instead of throwing
      {"remove_first_char", "xxx", [&](std::string& s) { remove_first_char(s, x); }, ""},
      {"remove_last_char", "xxx", [&](std::string& s) { remove_last_char(s, x); }, ""},
      {"remove_last_char", "", [&](std::string& s) { remove_last_char(s, x); }, ""},
      // any character of the set, in any order, from one end only
      {"remove_first_chars", "abcab", [&](std::string& s) { remove_first_chars(s, ab); }, "cab"},
      {"remove_last_chars", "abcab", [&](std::string& s) { remove_last_chars(s, ab); }, "abc"},
      {"remove_first_chars", "baba", [&](std::string& s) { remove_first_chars(s, ab); }, ""},
      // every occurrence, wherever it stands
      {"remove_chars", "-a-b-c-", [&](std::string& s) { remove_chars(s, dash); }, "abc"},
      {"remove_char", "a-b-", [](std::string& s) { remove_char(s, '-'); }, "ab"},
      // every kind of white space, not only blanks
      {"remove_space", " a \t b\n\r\f\vc", [](std::string& s) { remove_space(s); }, "abc"},
      // both ends, the inside untouched
      {"trim", "--a-b--", [](std::string& s) { trim(s, "-"); }, "a-b"},
      {"ltrim", "--a-b--", [](std::string& s) { ltrim(s, "-"); }, "a-b--"},
      {"rtrim", "--a-b--", [](std::string& s) { rtrim(s, "-"); }, "--a-b"},
      // a text made of the set only: nothing is left (npos handled)
      {"ltrim", "---", [](std::string& s) { ltrim(s, "-"); }, ""},
      {"rtrim", "---", [](std::string& s) { rtrim(s, "-"); }, ""},
      {"trim", "", [](std::string& s) { trim(s, "-"); }, ""},
  };
  for (const EditCase& c : cases) {
    std::string s = c.text;
    c.edit(s);
    EXPECT_EQ(s, c.expected) << c.call << "(\"" << c.text << "\")";
  }
}

TEST(StringEdits, TrimmersReturnTheStringTheyEdited) {
  std::string s = "-a-";
  EXPECT_EQ(&trim(s, "-"), &s);
  EXPECT_EQ(&ltrim(s, "-"), &s);
  EXPECT_EQ(&rtrim(s, "-"), &s);
}

TEST(ReduceSpace, CollapsesTabsVerticalTabsNewlinesAndBlanksIntoSingleBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"a b", "a b"},                // nothing to do
      {"a   b", "a b"},              // a run of blanks: one blank
      {"a\tb", "a b"},               // a tab becomes a blank
      {"a\vb\nc", "a b c"},          // so do a vertical tab and a newline
      {"a \t\n b", "a b"},           // a mixed run: one blank
      {"  a\t\tb \n c  ", "a b c"},  // and no blank at either end
      {"\t\n ", ""},                 // white space only: empty
      {"", ""},                      // empty stays empty
      {"a\rb", "a\rb"},              // a carriage return is not collapsed
      {"a\fb", "a\fb"},              // nor a form feed
      {"a \r b", "a \r b"},          // and it separates two blanks
      {" my \t flow ", "my flow"},   // the form a flow name takes
  };
  for (const auto& [text, expected] : cases) {
    std::string s = text;
    reduce_space(s);
    EXPECT_EQ(s, expected) << "reduce_space(\"" << text << "\")";
  }
}

TEST(CharInString, FindsAnyOccurrence) {
  EXPECT_TRUE(testCharInString("abc", 'b'));
  EXPECT_TRUE(testCharInString("abc", 'c'));
  EXPECT_FALSE(testCharInString("abc", 'd'));
  EXPECT_FALSE(testCharInString("", 'a'));
}

TEST(HalvorekForms, ParsesKeyValuePairsArcsAndParentheses) {
  EXPECT_EQ(halvorekS(" flow name : {a b}").keyvalue_pair(),
            (std::pair<std::string, std::string>{"flowname", "a b"}));
  // The braces go after the blanks are squeezed, so their blanks stay.
  EXPECT_EQ(halvorekS("flowname: { my \t flow }").keyvalue_pair(),
            (std::pair<std::string, std::string>{"flowname", " my flow "}));
  EXPECT_EQ(halvorekS("plain").keyvalue_pair(),
            (std::pair<std::string, std::string>{"plain", "plain"}));
  auto arc = halvorekS("(A,B):2.5").makearc();
  EXPECT_EQ(arc.first, (std::pair<std::string, std::string>{"A", "B"}));
  EXPECT_DOUBLE_EQ(arc.second, 2.5);
  EXPECT_THROW(halvorekS("{a").checkParentheses(), const char*);
  EXPECT_THROW(halvorekS("a").checkParentheses(), const char*);
  EXPECT_NO_THROW(halvorekS("{a}").checkParentheses());
  EXPECT_EQ(halvorekS("a-b-").removeChar('-').tostring(), "ab");
}

TEST(StringToRange, ReadsTwoNumbersAroundOneSeparator) {
  EXPECT_EQ(string2range("2,5"), (std::pair<double, double>{2, 5}));
  EXPECT_EQ(string2range("2-5"), (std::pair<double, double>{2, 5}));
  EXPECT_TRUE(refuses([] { string2range("2,5,6"); }, kStatusRefused,
                      "  invalid range: 2,5,6\n      should be: 2,5 or 2-5\n"));
}

TEST(KeyValues, ReturnsAllValuesOfAKeyInOrder) {
  std::multimap<std::string, std::string> m{{"a", "1"}, {"b", "2"}, {"a", "3"}};
  EXPECT_EQ(getKeyValues(m, "a"), (std::vector<std::string>{"1", "3"}));
  EXPECT_TRUE(getKeyValues(m, "z").empty());
}

TEST(Sjoin, WritesElementsWithTheStreamDefaults) {
  EXPECT_EQ(sjoin(std::vector<int>{1, 2, 3}, ','), "1,2,3");
  EXPECT_EQ(sjoin(std::vector<int>{7}, ','), "7");
  EXPECT_EQ(sjoin(std::vector<double>{0.5, 1e-07}, ','), "0.5,1e-07");
  EXPECT_EQ(sjoin(std::vector<std::filesystem::path>{"a.csv", "b.csv"}, ','),
            "\"a.csv\",\"b.csv\"");
  EXPECT_EQ(sjoin(std::set<int>{}, ','), "");
}

TEST(VectorPrinters, PrintBracketsAndBraces) {
  std::ostringstream out;
  out << std::vector<std::string>{};
  out << std::vector<double>{1.5, 2};
  cprint(out, std::vector<int>{}, ",");
  cprint(out, std::vector<int>{1, 2}, ",");
  cprint(out, std::vector<double>{0.5, 2}, "; ");
  EXPECT_EQ(out.str(), "[]\n[1.5,2]\n{}{1,2}{0.5; 2}");
}

// cprint writes through the stream itself, so a precision set on it
// applies; the string-stream joins of the bracket printers keep six digits.
TEST(VectorPrinters, BracesFollowTheStreamsPrecision) {
  std::ostringstream out;
  out.precision(3);
  cprint(out, std::vector<double>{1.0 / 3, 2}, ",");
  out << std::vector<double>{1.0 / 3};
  EXPECT_EQ(out.str(), "{0.333,2}[0.333333]\n");
}

TEST(MapPrinters, RightAlignTitleAndKeys) {
  std::ostringstream out;
  showMap(out, std::map<int, double>{{1, 0.25}}, "T", 5, 3);
  showMap(out, std::map<int, double>{{2, 0.5}}, "", 5, 3);
  EXPECT_EQ(out.str(), "    T:\n  1 -> 0.25\n  2 -> 0.5\n");
}

TEST(MapPrinters, SortedMapPutsLargestValueFirst) {
  std::ostringstream out;
  showSortedMap(out, std::map<std::string, double>{{"a", 0.1}, {"b", 0.7}, {"c", 0.2}}, "W", 3, 2);
  EXPECT_EQ(out.str(), "  W (sorted):\n b -> 0.7\n c -> 0.2\n a -> 0.1\n");
}

TEST(SetsAndVectors, RemoveIntersectAndDiffer) {
  std::vector<int> v{1, 2, 1, 3};
  brisi_el(1, v);
  EXPECT_EQ(v, (std::vector<int>{2, 3}));
  EXPECT_EQ(difference_sets({1, 2, 3}, {2}), (std::set<int>{1, 3}));
  EXPECT_EQ(intersection_sets({1, 1, 2, 4}, {1, 1, 1, 4, 5}), (std::vector<int>{1, 1, 4}));
  EXPECT_EQ(vector2set_converter({"b", "a", "b"}), (std::set<std::string>{"a", "b"}));
}

TEST(Weights, NormaliseBySignedOrAbsoluteSums) {
  std::vector<double> zero{0, 0};
  normalize_weight(zero);
  EXPECT_EQ(zero, (std::vector<double>{0, 0}));
  std::vector<double> w{1, -3};
  normalize_weight(w);
  EXPECT_EQ(w, (std::vector<double>{0.25, -0.75}));
  std::map<int, double> m{{0, 1}, {1, -3}};
  normalize_map_weight(m);
  EXPECT_EQ(m, (std::map<int, double>{{0, -0.5}, {1, 1.5}}));
  std::map<int, double> empty;
  normalize_map_weight(empty);
  EXPECT_TRUE(empty.empty());
  EXPECT_DOUBLE_EQ(calc_sum_abs({1, -2, 3}), 6);
  EXPECT_DOUBLE_EQ(calc_sum_abs({}), 0);
  EXPECT_DOUBLE_EQ(euclidean_dist({0, 0}, {3, 4}), 5);
  EXPECT_DOUBLE_EQ(euclidean_dist({}, {}), 0);
}

TEST(AffineTransform, MapsOntoRangeKeepingInfiniteEnds) {
  std::map<std::string, double> m{{"a", 1}, {"b", 2}, {"c", 3}};
  auto unit = m;
  affineMapTransform(unit, {0, 1});
  EXPECT_EQ(unit, (std::map<std::string, double>{{"a", 0}, {"b", 0.5}, {"c", 1}}));
  auto open = m;
  affineMapTransform(open, {-dInf, 10});
  EXPECT_EQ(open, (std::map<std::string, double>{{"a", 1}, {"b", 5.5}, {"c", 10}}));
  std::map<std::string, double> flat{{"a", 2}, {"b", 2}};
  affineMapTransform(flat, {0, 1});
  EXPECT_EQ(flat, (std::map<std::string, double>{{"a", 2}, {"b", 2}}));
}

TEST(Comparators, OrderCyclesByEdgeAndPathsAscending) {
  EXPECT_TRUE(sort_cycle({1, false}, {2, true}));
  EXPECT_FALSE(sort_cycle({2, true}, {2, false}));
  EXPECT_TRUE(sort_vector("B.csv", "a.csv"));
}

}  // namespace

namespace {

// The progress line written into a string, as if standard error were (or
// were not) a terminal, for a run that began `ago` earlier.
struct ProgressCapture {
  std::ostringstream sink;
  ProgressLine line;
  ProgressCapture(bool terminal, std::chrono::milliseconds ago)
      : line(sink, terminal, ProgressLine::Clock::now() - ago) {}
};

TEST(ProgressLine, ShowsOnATerminalAfterASecondAndClearsItself) {
  ProgressCapture capture(true, std::chrono::milliseconds(1500));
  const Progress progress = capture.line.progress();
  progress.report("bytes read", 5, 10);
  progress.report("bytes read", 6, 10);  // within the interval: dropped
  progress.finished();
  progress.finished();  // nothing shown any more: nothing to erase
  EXPECT_EQ(capture.sink.str(), "\rbytes read: 5 of 10\033[K\r\033[K");
}

TEST(ProgressLine, WithoutATotalShowsTheCountAlone) {
  ProgressCapture capture(true, std::chrono::milliseconds(1500));
  capture.line.progress().report("conjugate-gradient iterations", 7);
  EXPECT_EQ(capture.sink.str(), "\rconjugate-gradient iterations: 7\033[K");
}

TEST(ProgressLine, SilentOffATerminalAndDuringTheFirstSecond) {
  const struct {
    bool terminal;
    int agoMs;
  } cases[] = {
      {false, 5000},  // standard error is a file or a pipe
      {true, 0},      // a run that has not yet lasted a second
  };
  for (const auto& c : cases) {
    ProgressCapture capture(c.terminal, std::chrono::milliseconds(c.agoMs));
    capture.line.progress().report("components solved", 1, 2);
    capture.line.clear();
    EXPECT_EQ(capture.sink.str(), "") << c.terminal << " " << c.agoMs;
  }
}

TEST(ProgressLine, WithoutACallbackAProgressIsSilent) {
  const Progress none;
  none.report("bytes read", 1, 2);  // nothing to call: must not throw
  none.finished();
  int calls = 0;
  const Progress counted([&](const char*, std::uint64_t, std::uint64_t) { ++calls; });
  counted.report("bytes read", 1, 2);
  counted.finished();
  EXPECT_EQ(calls, 2);
}

}  // namespace
