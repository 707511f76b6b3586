// Unit tests of the loader's single pass: the order of its refusals, what a
// comparison matrix and a plain table keep of the cells, the uniform rows and
// columns found while reading, the cells' texts in one buffer, and the
// numbers read as strtod reads them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "table/line_reader.h"
#include "table/table.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// A table file under the system's temporary directory, removed at the end.
class PassFile {
 public:
  explicit PassFile(const std::string& text) {
    std::string pattern = (fs::temp_directory_path() / "loader_pass_XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~PassFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

struct FirstRefusal {
  const char* table;
  const char* message;
};

TEST(LoaderPass, RefusesInTheOrderOfTheChecksNotOfTheLines) {
  const FirstRefusal cases[] = {
      // a cell that is no number before a repeated row name: names first
      {"T;a;b\na;x;1\na;1;1\n", "Input error! Subject names should be unique!\n  input: [a,a]\n"},
      // ... and before a second "weight" line
      {"T;a;b\na;x;1\nweight;1;1\nweight;1;1\n", "Variables weight is defined already\n\n"},
      // ... and before a repeated column name found after the pass
      {"T;a;a\nr;x;1\n", "Input error! Variable names should be unique!\n  input: [a,a]\n"},
      // among the cells, the first in file order: no number in line 2 before
      // too many cells in line 3
      {"T;a;b\nr;x;1\ns;1;1;1\n", "Input error! Not a number: 'x' in line 2, cell 2\n"},
      {"T;a;b\nr;1;1;1\ns;x;1\n", "Input error! Line 2 has more cells than the header\n"},
      // an annotation line's cells are read in their line's turn
      {"T;a;b\nweight;1;y\nr;x;1\n", "Input error! Not a number: 'y' in line 2, cell 3\n"},
      // a cell's refusal comes before the empty rows are judged
      {"T;a;b\nr;*;*\ns;1;z\n", "Input error! Not a number: 'z' in line 3, cell 3\n"},
  };
  for (const FirstRefusal& c : cases) {
    PassFile file(c.table);
    tabData t(file.path(), ';');
    EXPECT_TRUE(refuses([&] { t.fetchData(); }, kStatusRefused, c.message)) << c.table;
  }
}

TEST(LoaderPass, ALineTooLongToHoldIsRefusedBeforeTheLinesAboveIt) {
  // Lines 2 and 3 repeat the "weight" line; line 4 goes on past the limit
  // (and four bytes of slack for a carriage return and a byte-order mark)
  // by 64 KiB, so that it is found too long while it is read: the file's
  // size is judged first.
  const std::string names = "T;a;b\nweight;1;1\nweight;1;1\n";
  const std::string tooLong = "r;" + std::string(kLineLimit + (1 << 16) + 8, '1') + "\n";
  PassFile file(names + tooLong);
  tabData t(file.path(), ';');
  EXPECT_TRUE(refuses([&] { t.fetchData(); }, kStatusRefused,
                      "Input error! Line 4 of '" + file.path() +
                          "' is longer than 16 MiB (16777216 bytes), the longest line read\n"));
  // So is a line one byte over the limit that ends in the same block.
  PassFile over(names + "r;" + std::string(kLineLimit - 1, '1') + "\n");
  tabData v(over.path(), ';');
  EXPECT_TRUE(refuses([&] { v.fetchData(); }, kStatusRefused,
                      "Input error! Line 4 of '" + over.path() +
                          "' is longer than 16 MiB (16777216 bytes), the longest line read\n"));
  // A line of the limit itself is judged in its turn, after line 3.
  PassFile limit(names + "r;" + std::string(kLineLimit - 2, '1') + "\r\n");
  tabData u(limit.path(), ';');
  EXPECT_TRUE(
      refuses([&] { u.fetchData(); }, kStatusRefused, "Variables weight is defined already\n\n"));
}

TEST(LoaderPass, ALineAcrossManyChunksReadsWhole) {
  // A row of 20,000 cells (some 200 KB) behind a byte-order mark and with a
  // Windows line end.
  const int n = 20000;
  std::string header = "\xEF\xBB\xBFT", row = "r";
  for (int j = 0; j < n; ++j) {
    header += ";c" + std::to_string(j);
    row += ";" + std::to_string(j) + ".25";
  }
  PassFile file(header + "\r\n" + row + "\r\n");
  tabData t(file.path(), ';');
  t.fetchData();
  EXPECT_EQ(t.tabname, "T");
  ASSERT_EQ(t.ncols, n);
  EXPECT_EQ(t.variables.back(), "c19999") << "no carriage return in the last name";
  ASSERT_EQ(t.data.size(), 1u);
  for (int j = 0; j < n; ++j) ASSERT_EQ(t.data[0][j], j + 0.25) << "column " << j;
  EXPECT_EQ(t.cellTexts(0, n - 1), "19999.25");
}

TEST(LoaderPass, AMatrixNameCheckComesBeforeTheCellsRefusal) {
  // Rmatrix adds its own check to the names; it too precedes the cells'.
  PassFile file("T;a;weight\na;1;1\nweight;x\n");
  Rmatrix m(file.path(), ';');
  EXPECT_TRUE(refuses([&] { m.fetchData(); }, kStatusRefused,
                      "Input error! 'weight' names a column and a line: it marks an annotation "
                      "and cannot name an alternative\n"));
}

TEST(LoaderPass, AComparisonMatrixKeepsItsNumbersAloneAPlainTableItsTextsToo) {
  const std::string text = "T;a;b\na;1; 2 \nb; * ;1\n";
  PassFile file(text);
  Rmatrix m(file.path(), ';');
  m.fetchData();
  EXPECT_EQ(m.cellTexts.rows(), 0);
  EXPECT_TRUE(m.origdata.empty());
  ASSERT_EQ(m.data.size(), 2u);
  EXPECT_EQ(m.data[0], (std::vector<double>{1, 2}));
  EXPECT_TRUE(std::isnan(m.data[1][0]));

  tabData t(file.path(), ';');
  t.fetchData();
  ASSERT_EQ(t.cellTexts.rows(), 2);
  ASSERT_EQ(t.cellTexts.cols(), 2);
  EXPECT_EQ(t.cellTexts(0, 1), " 2 ") << "the text as written";
  EXPECT_EQ(t.cellTexts(1, 0), "*") << "a missing cell's text is always *";
  ASSERT_EQ(t.origdata.size(), 2u);
  EXPECT_EQ(t.origdata[0], t.data[0]);
}

TEST(LoaderPass, OnlyANanWrittenInTheFileIsAGivenNaN) {
  PassFile file("T;a;b;c\na;1;*;nan\nb; NaN ;1;*\nc;*;*;1\n");
  Rmatrix m(file.path(), ';');
  m.fetchData();
  // Row-major: (0, 2) and (1, 0).
  EXPECT_EQ(m.writtenNaNs, (std::vector<std::size_t>{2, 3}));
}

struct Uniformity {
  const char* table;
  const char* findings;  // the warnings, or the refusal's text after "R:"
};

TEST(LoaderPass, FindsUniformRowsAndColumnsByTheirTextsWhileReading) {
  const Uniformity cases[] = {
      // equal numbers written differently are not the same text
      {"T;a;b\nr;1;1.0\ns;2;3\n", ""},
      // a column is compared down all rows, a row across all columns
      {"T;a;b;c\nr;1;2;5\ns;1;3;6\nt;1;4;7\n", " Warning! Constant column: 0\n"},
      // blanks around "*" do not count; blanks around a number do
      {"T;a;b\nr;*; * \ns;1;2\n", "R:  the row: 0 is empty\n\n  exiting ... \n"},
      {"T;a;b\nr;1; 1\ns;2;3\n", ""},
      // a short line's missing cells are empty texts, not "*": a row of one
      // "*" and a missing cell is not uniform, a row of no cells is
      {"T;a;b\nr;*\ns;1;2\n", ""},
      {"T;a;b\nr\ns;1;2\n", " Warning! Constant row: 0\n"},
      // a short first row leaves empty texts that later rows must match
      {"T;a;b\nr;5\ns;5;1\n", " Warning! Constant column: 0\n"},
      // rows, then columns; an annotation column is not a column
      {"T;a;weight;b\nr;*;1;*\ns;*;2;1\n",
       "R:  the row: 0 is empty\n  the column: 0 is empty\n\n  exiting ... \n"},
      // annotation lines are not rows
      {"T;a;b\nr;1;2\nflownorm;1;1\ns;3;1\n", ""},
  };
  for (const Uniformity& c : cases) {
    PassFile file(c.table);
    tabData t(file.path(), ';');
    const std::string findings = c.findings;
    if (findings.rfind("R:", 0) == 0) {
      EXPECT_TRUE(refuses([&] { t.fetchData(); }, kStatusRefused, findings.substr(2))) << c.table;
      continue;
    }
    t.fetchData();
    std::ostringstream out;
    t.printLoadWarnings(out);
    EXPECT_EQ(out.str(), findings) << c.table;
  }
}

TEST(CellTexts, HoldsEachCellsTextInOneBuffer) {
  CellTexts texts;
  texts.assign(1, 3);
  texts.set(0, 2, "third");
  texts.addRow();
  texts.set(1, 0, "");
  texts.set(1, 1, "x;y");
  texts.set(0, 0, "first");
  texts.set(0, 0, "again");  // the last text set stays
  EXPECT_EQ(texts.rows(), 2);
  EXPECT_EQ(texts.cols(), 3);
  EXPECT_EQ(texts(0, 0), "again");
  EXPECT_EQ(texts(0, 1), "") << "a cell never set is empty";
  EXPECT_EQ(texts(0, 2), "third");
  EXPECT_EQ(texts(1, 1), "x;y");
  EXPECT_EQ(texts(1, 2), "");
  EXPECT_THROW(texts(2, 0), std::out_of_range);
  EXPECT_THROW(texts(0, 3), std::out_of_range) << "a column past the end is not the next row";
  EXPECT_THROW(texts.set(-1, 0, "x"), std::out_of_range);
}

TEST(LoaderPass, ReadsEveryNumberAsStrtodDoes) {
  // Decimal forms where a reader that is not correctly rounded, or one that
  // reads a different grammar, would differ from strtod in the C locale:
  // ties to even, long mantissas, the edges of the normal range, forms only
  // strtod reads.
  const char* cells[] = {
      "0.1",
      "0.3333333333333333",
      "0.33333333333333331",
      "9007199254740993",  // 2^53 + 1: the tie goes to the even 2^53
      "1.00000000000000011102230246251565404236316680908203125",  // halfway above 1
      "1.00000000000000011102230246251565404236316680908203126",  // just above halfway
      "123456789012345678901234567890",
      "1.7976931348623157e308",   // the largest double
      "2.2250738585072014e-308",  // the smallest normal one
      "1e-300",
      "-7.5",
      "+.5",
      "0x1.8p1",
      "1E5",
      "5.",
      "00012",
  };
  for (const char* cell : cells) {
    PassFile file(std::string("T;a\nr;") + cell + "\n");
    tabData t(file.path(), ';');
    t.fetchData();
    char* end = nullptr;
    const double expected = std::strtod(cell, &end);
    ASSERT_EQ(t.data.size(), 1u);
    EXPECT_EQ(t.data[0][0], expected) << cell;
    EXPECT_EQ(readNumberCell(cell, 0, 0), expected) << cell;
  }
  // Below the normal range strtod reports the range error: refused.
  for (const char* cell : {"4.9e-324", "1e-310"}) {
    PassFile file(std::string("T;a\nr;") + cell + "\n");
    tabData t(file.path(), ';');
    EXPECT_TRUE(
        refuses([&] { t.fetchData(); }, kStatusRefused,
                std::string("Input error! Not a number: '") + cell + "' in line 2, cell 2\n"))
        << cell;
  }
}

// A table is read through the same line reader as every other input: a
// gzip-compressed file reads as its text, line ends and byte-order mark
// handled alike.
TEST(LoaderPass, AGzipCompressedTableReadsAsItsText) {
  const std::string text = "\xEF\xBB\xBFT;a;b\r\na;1;2\r\n\r\nb;1/2;1\r\n";
  PassFile plain(text);
  PassFile packed("");
  gzFile out = gzopen(packed.path().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())),
            static_cast<int>(text.size()));
  gzclose(out);
  tabData t(plain.path(), ';'), u(packed.path(), ';');
  t.fetchData();
  u.fetchData();
  EXPECT_EQ(u.tabname, "T");
  EXPECT_EQ(u.subjects, t.subjects);
  EXPECT_EQ(u.variables, t.variables);
  EXPECT_EQ(u.data, t.data);
  EXPECT_EQ(u.subjectLines, (std::vector<int>{2, 4}));
  EXPECT_EQ(u.data[1][0], 0.5);
}

}  // namespace
