// Unit tests of the table loader's cell grammar and byte-order mark, and of
// the comparison matrix's checks on the order of its names and its entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "table/table.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// A table file under the system's temporary directory, removed at the end.
class TableFile {
 public:
  explicit TableFile(const std::string& text) {
    std::string pattern = (fs::temp_directory_path() / "table_test_XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TableFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// Loads text as a table (no matrix step), with what the loader prints
// swallowed.
tabData loaded(const TableFile& file) {
  tabData t(file.path(), ';');
  std::ostringstream quiet;
  t.fetchData();
  return t;
}

// The table "T;a;b" with the rows "r;<cell>;1" and "s;1;1": the cell is
// line 2, cell 2, and a missing cell leaves no column empty.
std::string oneCell(const std::string& cell) { return "T;a;b\nr;" + cell + ";1\ns;1;1\n"; }

struct ReadCell {
  const char* cell;
  double value;
};

TEST(CellGrammar, ReadsNumbersAndFractionsWithBlanksAroundThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const ReadCell cases[] = {
      {"2", 2},
      {" 2.5\t", 2.5},       // blanks and tabs around the cell are trimmed
      {"1/3", 1.0 / 3},      // a fraction, computed in double
      {" 1 / 3 ", 1.0 / 3},  // blanks around the slash
      {"\t3/\t4", 0.75},     // tabs too
      {"1e2/4", 25},         // each side is a full number
      {"-1/4", -0.25},       // a plain table keeps negative numbers
      {"1/-4", -0.25},
      {"0", 0},      // and zero
      {"+.5", 0.5},  // what strtod reads: sign, no leading digit
      {"0x10", 16},  // and its hexadecimal form
      {"inf", inf},  // "inf" stays a number
      {"-Infinity", -inf},
      {"1e308/0.1", inf},  // a fraction may overflow to infinity
  };
  for (const ReadCell& c : cases) {
    TableFile file(oneCell(c.cell));
    const tabData t = loaded(file);
    ASSERT_EQ(t.data.size(), 2u) << c.cell;
    EXPECT_EQ(t.data[0][0], c.value) << "cell '" << c.cell << "'";
    EXPECT_EQ(t.cellTexts(0, 0), c.cell) << "the text stays as written";
  }
}

TEST(CellGrammar, NotANumberFormsStayNumbersAndStarIsMissing) {
  for (const char* cell : {"nan", " NAN ", "nan/2", "*", " * ", "\t*"}) {
    TableFile file(oneCell(cell));
    const tabData t = loaded(file);
    EXPECT_TRUE(std::isnan(t.data[0][0])) << "cell '" << cell << "'";
  }
  TableFile star(oneCell(" * "));
  EXPECT_EQ(loaded(star).cellTexts(0, 0), "*") << "a missing cell's text is always *";
  TableFile word(oneCell(" nan "));
  EXPECT_EQ(loaded(word).cellTexts(0, 0), " nan ");
}

TEST(CellGrammar, RefusesAnythingElseShowingTheTrimmedCell) {
  const char* cases[][2] = {
      {"2abc", "2abc"},                                    // a number followed by letters
      {"0,5", "0,5"},                                      // a decimal comma
      {"1/0", "1/0"},                                      // a zero denominator
      {"1/-0", "1/-0"},                                    // a negative zero too
      {"0/0", "0/0"},       {"", ""},                      // an empty cell
      {" \t ", ""},                                        // blanks only
      {"1e999", "1e999"},                                  // beyond double's range
      {"1e-999", "1e-999"},                                // below it
      {"1/2/3", "1/2/3"},                                  // one slash only
      {"/3", "/3"},         {"3/", "3/"}, {"1 2", "1 2"},  // two numbers
      {" 2 x ", "2 x"},                                    // the message shows the trimmed cell
      {"* 1", "* 1"},       {"**", "**"}, {"1//2", "1//2"},
  };
  for (const auto& c : cases) {
    TableFile file(oneCell(c[0]));
    tabData t(file.path(), ';');
    EXPECT_TRUE(
        refuses([&] { t.fetchData(); }, kStatusRefused,
                std::string("Input error! Not a number: '") + c[1] + "' in line 2, cell 2\n"))
        << "cell '" << c[0] << "'";
  }
}

TEST(CellGrammar, TheWeightLineTakesFractionsButNoStar) {
  TableFile fraction("T;a;b\nr;1;2\nweight;1/4;3/4\n");
  EXPECT_EQ(loaded(fraction).varweight, (std::vector<double>{0.25, 0.75}));
  TableFile star("T;a;b\nr;1;2\nweight;*;1\n");
  tabData t(star.path(), ';');
  EXPECT_TRUE(refuses([&] { t.fetchData(); }, kStatusRefused,
                      "Input error! Not a number: '*' in line 3, cell 2\n"));
}

TEST(ByteOrderMark, AtTheStartOfTheFileIsSkipped) {
  TableFile file(
      "\xEF\xBB\xBF"
      "T;a;b\na;1;2\nb;1/2;1\n");
  const tabData t = loaded(file);
  EXPECT_EQ(t.tabname, "T");
  EXPECT_EQ(t.variables, (std::vector<std::string>{"a", "b"}));
}

TEST(ByteOrderMark, ElsewhereItIsPartOfTheText) {
  TableFile file(
      "T;\xEF\xBB\xBF"
      "a;b\na;1;2\nb;1/2;1\n");
  EXPECT_EQ(loaded(file).variables[0],
            "\xEF\xBB\xBF"
            "a");
}

// The matrix step of a loaded table, with what the loader prints swallowed.
Rmatrix matrixFrom(const TableFile& file) {
  Rmatrix m(file.path(), ';');
  std::ostringstream quiet;
  m.fetchData();
  return m;
}

TEST(ComparisonMatrix, RowsMustNameTheAlternativesInTheOrderOfTheColumns) {
  TableFile swapped("T;a;b;c\na;1;2;4\nc;1/4;1;1/2\nb;1/2;2;1\n");
  Rmatrix m = matrixFrom(swapped);
  EXPECT_TRUE(refuses([&] { m.setMatrix(false); }, kStatusRefused,
                      "Input error! Row 2 is 'c' but column 2 is 'b': rows and columns "
                      "should name the alternatives in the same order\n"));
}

TEST(ComparisonMatrix, BlanksAroundNamesDoNotCountButTheNamesStayAsWritten) {
  TableFile spaced("T ; a ; b\n a\t; 1 ; 2\nb ; * ; 1\n");
  Rmatrix m = matrixFrom(spaced);
  m.setMatrix(false);
  EXPECT_EQ(m.subjects, (std::vector<std::string>{" a\t", "b "}));
  EXPECT_EQ(m.variables, (std::vector<std::string>{" a ", " b"}));
  EXPECT_EQ(m.data[1][0], 0.5);
}

TEST(ComparisonMatrix, EveryGivenEntryMustBeAPositiveNumber) {
  struct Case {
    const char* table;
    const char* message;
  };
  const Case cases[] = {
      // zero, first in row-major order before the negative entry
      {"T;a;b;c\na;1;0;*\nb;*;1;-2\nc;*;*;1\n",
       "Input error! The comparison of 'a' with 'b' should be a positive number, not 0\n"},
      {"T;a;b\na;1;-0.25\nb;*;1\n",
       "Input error! The comparison of 'a' with 'b' should be a positive number, not -0.25\n"},
      // the diagonal is an entry like any other
      {"T;a;b\na;1;2\nb;*;-1\n",
       "Input error! The comparison of 'b' with 'b' should be a positive number, not -1\n"},
      {"T;a;b\na;1;inf\nb;*;1\n",
       "Input error! The comparison of 'a' with 'b' should be a positive number, not inf\n"},
      // a "nan" written in the file is given, unlike "*"
      {"T;a;b\na;1;*\nb;nan;1\n",
       "Input error! The comparison of 'b' with 'a' should be a positive number, not nan\n"},
      // a short row: its cells and the header's, before any entry is judged
      {"T;a;b\na;1\nb;2;1\n",
       "Input error! Line 2 has 2 cells, the header has 3: a matrix row holds a cell for every "
       "column (* for a missing judgement)\n"},
      {"T;a;b\n\na;1;2\nb;0.5\n",
       "Input error! Line 4 has 2 cells, the header has 3: a matrix row holds a cell for every "
       "column (* for a missing judgement)\n"},
      // the value as the stream prints it
      {"T;a;b\na;1;-1234567\nb;*;1\n",
       "Input error! The comparison of 'a' with 'b' should be a positive number, not "
       "-1.23457e+06\n"},
  };
  for (const Case& c : cases) {
    TableFile file(c.table);
    Rmatrix m = matrixFrom(file);
    EXPECT_TRUE(refuses([&] { m.setMatrix(false); }, kStatusRefused, c.message)) << c.table;
  }
}

TEST(ComparisonMatrix, OrderIsCheckedBeforeEntriesAndSquarenessBeforeBoth) {
  TableFile both("T;a;b\nb;1;0\na;1;1\n");
  Rmatrix m = matrixFrom(both);
  EXPECT_TRUE(refuses([&] { m.setMatrix(false); }, kStatusRefused,
                      "Input error! Row 1 is 'b' but column 1 is 'a': rows and columns "
                      "should name the alternatives in the same order\n"));
  TableFile wide("T;a;b\nb;0;1\n");
  Rmatrix w = matrixFrom(wide);
  EXPECT_TRUE(refuses([&] { w.setMatrix(false); }, kStatusRefused,
                      "Input error! The comparison matrix should be square: 1 rows, 2 columns\n"));
}

TEST(ComparisonMatrix, APlainTableKeepsZeroAndNegativeNumbers) {
  TableFile file("T;a;b\na;0;-2\nb;3;1\n");
  const tabData t = loaded(file);
  EXPECT_EQ(t.data, (std::vector<std::vector<double>>{{0, -2}, {3, 1}}));
}

TEST(ComparisonMatrix, FractionsCompleteLikeTheirValues) {
  // 1/3 read as a fraction and 3 completed to 1/3 are the same double.
  TableFile file("T;a;b;c\na;1;1/3;1/6\nb;3;1;*\nc;*;2;1\n");
  Rmatrix m = matrixFrom(file);
  m.setMatrix(false);
  EXPECT_EQ(m.data[0][1], 1.0 / 3);
  EXPECT_EQ(m.data[2][0], 6.0);
  EXPECT_EQ(m.data[1][2], 0.5);
}

TEST(EmptyLines, ARowOfStarsWithBlanksIsEmptyAndTheFindingsAreTheRefusalsText) {
  TableFile file("T;a;b\na;1;1\nb; * ;*\n");
  tabData t(file.path(), ';');
  std::ostringstream out;
  EXPECT_TRUE(refuses([&] { t.fetchData(); }, kStatusRefused,
                      " Warning! Constant row: 0\n  the row: 1 is empty\n\n  exiting ... \n"));
  EXPECT_EQ(out.str(), "");
}

TEST(EmptyLines, ConstantLinesAloneAreWarningsOnStandardOutput) {
  TableFile file("T;a;b\na;1;1\nb;2;3\n");
  tabData t(file.path(), ';');
  std::ostringstream out;
  t.fetchData();
  t.printLoadWarnings(out);
  EXPECT_EQ(out.str(), " Warning! Constant row: 0\n");
  EXPECT_EQ(t.constantRows, std::vector<int>{0});
}

}  // namespace
