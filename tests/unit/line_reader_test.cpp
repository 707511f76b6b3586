// Unit tests of the streaming line reader: the lines of a text, plain and
// gzip-compressed, wherever the reader's blocks happen to cut it, and the
// refusal of a compressed stream that breaks off.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "table/line_reader.h"
#include "test_util.h"

namespace {

constexpr std::size_t kBlock = LineReader::kBlockSize;

// Writes text gzip-compressed into the file name of dir; returns its path.
std::string writeGzip(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string path = (dir.path() / name).string();
  gzFile out = gzopen(path.c_str(), "wb");
  EXPECT_NE(out, nullptr);
  std::size_t at = 0;
  while (at < text.size()) {  // gzwrite takes an unsigned count
    const std::size_t n = std::min<std::size_t>(text.size() - at, 1 << 20);
    EXPECT_EQ(gzwrite(out, text.data() + at, static_cast<unsigned>(n)), static_cast<int>(n));
    at += n;
  }
  gzclose(out);
  return path;
}

std::vector<std::string> linesOf(const std::string& path) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  return lines;
}

// Lines joined by '\n', with one more '\n' at the end when asked.
std::string joined(const std::vector<std::string>& lines, bool finalNewline) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  if (finalNewline && !lines.empty()) text += '\n';
  return text;
}

// The lines equal the wanted ones; a failure names the first line that
// differs by its number and its length, not its text, which may be long.
::testing::AssertionResult sameLines(const std::vector<std::string>& got,
                                     const std::vector<std::string>& want) {
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure()
             << "line " << i + 1 << " differs: " << got[i].size() << " bytes read, "
             << want[i].size() << " written" << (got[i].size() < 60 ? ": [" + got[i] + "]" : "");
  if (got.size() != want.size())
    return ::testing::AssertionFailure()
           << got.size() << " lines read, " << want.size() << " written";
  return ::testing::AssertionSuccess();
}

struct Case {
  std::string name;
  std::string text;
  std::vector<std::string> lines;
};

std::vector<Case> cases() {
  std::vector<Case> all = {
      {"no final newline", "a;b;2\nb;c;3", {"a;b;2", "b;c;3"}},
      {"final newline", "a;b;2\nb;c;3\n", {"a;b;2", "b;c;3"}},
      {"blank lines are lines", "a\n\n \t\nb\n", {"a", "", " \t", "b"}},
      {"carriage returns", "a\r\nb\r\r\nc\r", {"a", "b\r", "c"}},
      {"byte-order mark of the first line only",
       "\xEF\xBB\xBF"
       "a\n\xEF\xBB\xBF"
       "b\n",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"byte-order mark then carriage return", "\xEF\xBB\xBF\r\nx", {"", "x"}},
      {"empty text", "", {}},
      {"one newline", "\n", {""}},
      {"two newlines", "\n\n", {"", ""}},
  };
  // Lines against the blocks' boundaries: the newline as the last byte of
  // the first block, as the first byte of the second, a carriage return and
  // its newline on either side of the boundary, a line longer than two
  // blocks, and a last line without newline across a boundary.
  const std::string x(kBlock - 1, 'x');
  all.push_back({"newline ends the block", x + "\nnext\n", {x, "next"}});
  all.push_back({"newline begins the next block", x + "y\nnext\n", {x + "y", "next"}});
  all.push_back({"carriage return and newline split", x + "\r\nnext", {x, "next"}});
  const std::string longLine(2 * kBlock + kBlock / 2, 'L');
  all.push_back({"a line over two blocks", "a\n" + longLine + "\nb\n", {"a", longLine, "b"}});
  const std::string tail(kBlock, 'T');
  all.push_back({"last line across a boundary", "a\n" + x + "\n" + tail, {"a", x, tail}});
  // Many short lines of random lengths (empty ones and ones of blanks
  // among them) over more blocks than the reader keeps at once.
  std::mt19937 rng(7);
  std::vector<std::string> many;
  std::size_t bytes = 0;
  while (bytes < 9 * kBlock) {
    std::string line;
    const std::size_t n = rng() % 41;
    for (std::size_t i = 0; i < n; ++i) line += "ab;c 1.\t"[rng() % 8];
    bytes += line.size() + 1;
    many.push_back(line);
  }
  all.push_back({"many short lines", joined(many, true), many});
  all.push_back({"many short lines, no final newline", joined(many, false), many});
  return all;
}

TEST(LineReader, LinesPlainAndCompressed) {
  ScratchDir dir;
  for (const Case& c : cases()) {
    const std::string plain = dir.write("list.csv", c.text);
    const std::string packed = writeGzip(dir, "list.csv.gz", c.text);
    EXPECT_TRUE(sameLines(linesOf(plain), c.lines)) << c.name << " (plain)";
    EXPECT_TRUE(sameLines(linesOf(packed), c.lines)) << c.name << " (gzip)";
  }
}

// A compressed text cut short: the lines come as written up to some point,
// then the reader refuses; it never ends as if the text were complete.
TEST(LineReader, CompressedTextCutShortIsRefusedAfterWholeLines) {
  ScratchDir dir;
  std::mt19937 rng(11);
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  for (int i = 0; bytes < 6 * kBlock; ++i) {
    lines.push_back("v" + std::to_string(rng() % 100000) + ";v" + std::to_string(i) + ";" +
                    std::to_string(1 + rng() % 9));
    bytes += lines.back().size() + 1;
  }
  const std::string whole = writeGzip(dir, "whole.csv.gz", joined(lines, true));
  std::string packed;
  {
    std::ifstream in(whole, std::ios::binary);
    packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const double share : {0.2, 0.5, 0.9}) {
    const std::string cut =
        dir.write("cut.csv.gz", packed.substr(0, static_cast<std::size_t>(share * packed.size())));
    std::vector<std::string> read;
    EXPECT_TRUE(refuses(
        [&] {
          LineReader reader(cut);
          std::string_view line;
          while (reader.next(line)) read.emplace_back(line);
        },
        kStatusRefused,
        "Input error! '" + cut + "' could not be read to its end: unexpected end of file\n"))
        << "cut at " << share;
    ASSERT_LT(read.size(), lines.size()) << "cut at " << share;
    for (std::size_t i = 0; i < read.size(); ++i)
      ASSERT_EQ(read[i], lines[i]) << "cut at " << share << ", line " << i + 1;
  }
}

// A line of exactly the limit is read; one byte more is refused, naming the
// line, plain and compressed (a small gzip file of one endless line); a
// carriage return before the line end does not count.
TEST(LineReader, ALineLongerThanTheLimitIsRefusedNamingIt) {
  ScratchDir dir;
  const std::string longest(kLineLimit, 'x');
  EXPECT_TRUE(
      sameLines(linesOf(dir.write("longest.csv", "a\n" + longest + "\r\nb")), {"a", longest, "b"}));
  for (const bool packed : {false, true}) {
    const std::string text = "a;b;1\n" + longest + "x\nc;d;2\n";
    const std::string path =
        packed ? writeGzip(dir, "over.csv.gz", text) : dir.write("over.csv", text);
    std::vector<std::string> read;
    EXPECT_TRUE(refuses(
        [&] {
          LineReader reader(path);
          std::string_view line;
          while (reader.next(line)) read.emplace_back(line);
        },
        kStatusRefused,
        "Input error! Line 2 of '" + path +
            "' is longer than 16 MiB (16777216 bytes), the longest line read\n"))
        << path;
    EXPECT_EQ(read, (std::vector<std::string>{"a;b;1"})) << path;
  }
}

// A device that never ends a line: refused once the limit is read, not read
// until memory runs out.
TEST(LineReader, AnEndlessLineIsRefused) {
  EXPECT_TRUE(refuses(
      [&] {
        LineReader reader("/dev/zero");
        EXPECT_TRUE(reader.readsAhead());  // no size to plan by
        std::string_view line;
        while (reader.next(line)) {
        }
      },
      kStatusRefused,
      "Input error! Line 1 of '/dev/zero' is longer than 16 MiB (16777216 bytes), the longest "
      "line read\n"));
}

// A file that fits one block is read without the read-ahead thread, a
// larger one with it; both give the lines of the cases above.
TEST(LineReader, OnlyAFileLargerThanOneBlockIsReadAhead) {
  ScratchDir dir;
  const struct {
    std::size_t bytes;
    bool ahead;
  } sizes[] = {{0, false}, {10, false}, {kBlock - 1, false}, {kBlock, true}, {3 * kBlock, true}};
  for (const auto& s : sizes) {
    const std::string path = dir.write("sized.csv", std::string(s.bytes, '\n'));
    LineReader reader(path);
    EXPECT_EQ(reader.readsAhead(), s.ahead) << s.bytes << " bytes";
    std::size_t lines = 0;
    std::string_view line;
    while (reader.next(line)) ++lines;
    EXPECT_EQ(lines, s.bytes) << s.bytes << " bytes";
  }
}

}  // namespace
