// Unit tests of reading comparison lists: numbers in every spelling the
// table loader accepts read as it reads them, and names, however alike,
// become nodes in order of first appearance, in lists over many of the
// reader's blocks, plain and gzip-compressed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lists/lists.h"
#include "methods/methods.h"
#include "table/line_reader.h"
#include "test_util.h"

namespace {

std::string writeGzip(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string path = (dir.path() / name).string();
  gzFile out = gzopen(path.c_str(), "wb");
  EXPECT_NE(out, nullptr);
  EXPECT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())),
            static_cast<int>(text.size()));
  gzclose(out);
  return path;
}

// The third cell as strtod reads it (the loader's reading); a fraction p/q
// is given with its value.
struct Spelling {
  const char* cell;
  double fraction;  // 0: read the cell with strtod
};

double valueOf(const Spelling& s) {
  return s.fraction != 0 ? s.fraction : std::strtod(s.cell, nullptr);
}

const Spelling kRatios[] = {
    {"2", 0},
    {"2.", 0},
    {".5", 0},
    {"0.5", 0},
    {"007", 0},
    {"1.25", 0},
    {"0.1", 0},
    {"0.3", 0},
    {"0.7", 0},
    {"123456789012345", 0},
    {"1234567890123456", 0},
    {"12345678901234567890", 0},
    {"3.14159265358979", 0},
    {"3.141592653589793", 0},
    {"0.000000000000001", 0},
    {"0.0000000000000001", 0},
    {"9007199254740993", 0},
    {"1.0000000000000002", 0},
    {"0.1000000000000000055511151231257827", 0},
    {"1e3", 0},
    {"2E-2", 0},
    {"1.5e+2", 0},
    {" 4 ", 0},
    {"\t0.25\t", 0},
    {"0x10", 0},
    {"1/4", 1.0 / 4.0},
    {" 3 / 4 ", 3.0 / 4.0},
};

const Spelling kMargins[] = {
    {"-2.5", 0},  {"-0", 0}, {"0", 0},    {"0.0", 0},
    {"-1e-3", 0}, {"17", 0}, {"-.75", 0}, {"-3/4", -0.75},
};

// One judgement per spelling, "a<i>;b<i>;<cell>": the edge of line i runs
// into a<i> (node 2i) when the value is at least 1 (a ratio) or 0 (a
// margin), into b<i> otherwise, with flow |ln value| or |value|.
template <std::size_t N>
void expectRead(const Spelling (&spellings)[N], ListCells kind) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i)
    text += "a" + std::to_string(i) + ";b" + std::to_string(i) + ";" + spellings[i].cell + "\n";
  ScratchDir dir;
  const std::unique_ptr<Flow> flow =
      readPairs(dir.write("spellings.csv", text), ';', Progress(), kind);
  ASSERT_EQ(flow->df_.size(), N);
  for (std::size_t i = 0; i < N; ++i) {
    const double value = valueOf(spellings[i]);
    const bool margin = kind == ListCells::Margins;
    const double f = margin ? value : std::log(value);
    const int a = static_cast<int>(2 * i), b = a + 1;
    EXPECT_EQ(flow->df_[i], std::fabs(f)) << "'" << spellings[i].cell << "'";
    EXPECT_EQ(flow->idxin_[i], f >= 0 ? a : b) << "'" << spellings[i].cell << "'";
    EXPECT_EQ(flow->idxout_[i], f >= 0 ? b : a) << "'" << spellings[i].cell << "'";
  }
}

TEST(PairsReading, NumbersReadAsTheLoaderReadsThem) {
  expectRead(kRatios, ListCells::Ratios);
  expectRead(kMargins, ListCells::Margins);
}

// A pool of names that share lengths and leading bytes: names of seven,
// eight and nine bytes alike in their first eight, many long names with one
// eight-byte start, names of 300 bytes that differ in the last, names that
// differ by trailing zero bytes, and names written with blanks around them.
std::vector<std::string> namePool() {
  std::vector<std::string> pool = {"abcdefg",
                                   "abcdefgh",
                                   "abcdefghi",
                                   "abcdefghj",
                                   std::string(299, 'z') + "a",
                                   std::string(299, 'z') + "b",
                                   "ab",
                                   std::string("ab\0", 3),
                                   std::string("ab\0\0", 4)};
  for (int i = 0; i < 2500; ++i) pool.push_back("abcdefgh" + std::to_string(i));
  for (int i = 0; i < 2500; ++i) pool.push_back("n" + std::to_string(i));
  return pool;
}

TEST(PairsReading, NamesBecomeNodesInOrderOfFirstAppearance) {
  const std::vector<std::string> pool = namePool();
  std::mt19937 rng(5);
  std::string text = "first;second;ratio\n";
  std::vector<std::string> order;
  std::map<std::string, int> node;
  std::vector<int> heads, tails;
  auto nodeOf = [&](const std::string& name) {
    const auto [at, fresh] = node.emplace(name, static_cast<int>(order.size()));
    if (fresh) order.push_back(name);
    return at->second;
  };
  // Enough lines for several of the reader's blocks.
  for (int line = 0; text.size() < 3 * LineReader::kBlockSize; ++line) {
    const std::string& a = pool[rng() % pool.size()];
    const std::string& b = pool[rng() % pool.size()];
    if (a == b) continue;
    const bool blanks = rng() % 4 == 0;
    const bool aPreferred = rng() % 2 == 0;
    text += (blanks ? " " + a + "\t" : a) + ";" + b + (blanks ? " " : "") + ";" +
            (aPreferred ? "2" : "0.5") + "\n";
    const int na = nodeOf(a), nb = nodeOf(b);
    heads.push_back(aPreferred ? na : nb);
    tails.push_back(aPreferred ? nb : na);
  }
  ScratchDir dir;
  for (const std::string& path :
       {dir.write("names.csv", text), writeGzip(dir, "names.csv.gz", text)}) {
    const std::unique_ptr<Flow> flow = readPairs(path, ';');
    EXPECT_EQ(flow->vnames, order) << path;
    EXPECT_EQ(flow->idxin_, heads) << path;
    EXPECT_EQ(flow->idxout_, tails) << path;
  }
  // A refusal far into the list names its line.
  const std::size_t lines = heads.size() + 1;
  const std::string bad = dir.write("bad.csv", text + " \t;x;2\n");
  EXPECT_TRUE(refuses([&] { readPairs(bad, ';'); }, kStatusRefused,
                      "Input error! Line " + std::to_string(lines + 1) + " has an empty name\n"));
}

}  // namespace
