#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "html/html.h"
#include "methods/methods.h"
#include "test_util.h"

namespace {

// A consistent matrix of order n with alternatives named by names(i): the
// weight of alternative i is proportional to i + 1.
Rmatrix consistentMatrix(int n, std::string (*names)(int)) {
  Rmatrix r("unused.csv", ';');
  r.data.assign(n, std::vector<double>(n, 1.0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.data[i][j] = (i + 1.0) / (j + 1.0);
  r.nrows = r.ncols = n;
  for (int i = 0; i < n; ++i) r.subjects.push_back(names(i));
  r.variables = r.subjects;
  r.tabname = "T";
  return r;
}

std::string shortName(int i) { return "a" + std::to_string(i); }
std::string longName(int i) {
  return "alternative number " + std::to_string(i) + " with a name far too long for a chart";
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

std::string pageOf(const char* method, const Rmatrix& m) {
  const MethodDescriptor& d = *findMethod(method);
  RunContext run;
  run.method = method;
  run.path = "T.csv";
  run.matrix = &m;
  std::ostringstream out;
  writeResultHtml(out, d.onMatrix(m, Progress()), run);
  return out.str();
}

const std::string kLeftOut = "its cell table is left out";

}  // namespace

// Up to 50 alternatives the page holds the cell table and a bar each; above,
// no cell table, the bars of the first 50 and a note; a matrix of a thousand
// stays under a megabyte.
TEST(HtmlReport, LargeMatricesShowTheFirstFiftyBarsWithoutTheCellTable) {
  const struct {
    int order;
    const char* method;
    bool cells;
  } cases[] = {{50, "EVM", true}, {51, "EVM", false}, {50, "GMM", true},    {51, "GMM", false},
               {50, "PM", true},  {51, "PM", false},  {1000, "GMM", false}, {1000, "PM", false}};
  for (const auto& c : cases) {
    const std::string page = pageOf(c.method, consistentMatrix(c.order, shortName));
    const std::string at = std::string(c.method) + " " + std::to_string(c.order);
    EXPECT_EQ(occurrences(page, kLeftOut), c.cells ? 0u : 1u) << at;
    EXPECT_EQ(occurrences(page, "<rect class=\"bar\""), 50u) << at;
    // The first bar is the heaviest alternative, the last one's name.
    EXPECT_NE(page.find(">" + shortName(c.order - 1) + "</text>"), std::string::npos) << at;
    if (c.order == 1000) {
      EXPECT_LT(page.size(), 1000000u) << at;
    }
  }
}

// A name too long for the room left of the bars is cut with an ellipsis in
// the chart and kept whole in the table. The room is 178 units less 8 for the
// ellipsis: "alternative number 2 " takes 11 + 6 letters at 8 and three
// blanks and a digit at 7, 164; the "w" would reach 172. The blank before the
// cut goes.
TEST(HtmlReport, LongNamesAreCutInTheChartAndWholeInTheTable) {
  const std::string page = pageOf("GMM", consistentMatrix(3, longName));
  const std::string name = longName(2);
  EXPECT_NE(page.find(">" + name + "<"), std::string::npos);
  const std::size_t cut = page.find(">alternative number 2\xE2\x80\xA6</text>");
  EXPECT_NE(cut, std::string::npos) << page;
}
