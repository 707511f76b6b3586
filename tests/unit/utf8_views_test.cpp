// Names that are not UTF-8 in the HTML page and the Graphviz graph: each
// byte sequence that is not UTF-8 is replaced by U+FFFD as the JSON document
// replaces it, so the page that declares UTF-8 holds UTF-8 only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "format/html_page.h"
#include "html/html.h"
#include "methods/methods.h"
#include "test_util.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// What the JSON document writes for text, read back as a string.
std::string asJsonWritesIt(const std::string& text) {
  const std::string dumped =
      nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(dumped).get<std::string>();
}

// A matrix of order 2 named T, a over b by 3, with the given names.
Rmatrix pairMatrix(const std::string& a, const std::string& b) {
  Rmatrix r("unused.csv", ';');
  r.data = {{1.0, 3.0}, {1.0 / 3.0, 1.0}};
  r.nrows = r.ncols = 2;
  r.subjects = {a, b};
  r.variables = r.subjects;
  r.tabname = "T";
  return r;
}

}  // namespace

// Each sequence at the edges of UTF-8 (the first and last code point of
// every length, the last before and the first after the surrogates) is kept.
TEST(Utf8Views, TextThatIsUtf8IsKeptAsItIs) {
  const std::vector<std::string> valid = {
      "",
      "plain",
      "\xC2\x80",
      "\xDF\xBF",
      "\xE0\xA0\x80",
      "\xED\x9F\xBF",
      "\xEE\x80\x80",
      "\xEF\xBF\xBF",
      "\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF",
      "Caf\xC3\xA9 M\xC3\xBCller \xE2\x80\x93 \xF0\x9F\x98\x80"};
  for (const std::string& text : valid) EXPECT_EQ(html::asUtf8(text), text) << text;
}

// Latin-1 bytes, lone and cut continuation bytes, overlong forms, surrogates
// and code points beyond U+10FFFF: replaced where and as the JSON document
// replaces them.
TEST(Utf8Views, BytesThatAreNotUtf8AreReplacedAsJsonReplacesThem) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"caf\xE9", "a Latin-1 byte at the end"},
      {"M\xFCller", "a Latin-1 byte before ASCII"},
      {"\x80x", "a lone continuation byte"},
      {"\xC3", "a sequence cut at the end"},
      {"\xE2\x80x", "a three-byte sequence cut before ASCII"},
      {"\xC0\xAF", "an overlong slash"},
      {"\xE0\x80\xAF", "an overlong three-byte form"},
      {"\xED\xA0\x80", "a surrogate"},
      {"\xF4\x90\x80\x80", "beyond U+10FFFF"},
      {"\xF5\x80\x80\x80", "a lead byte that never starts a sequence"},
      {"\xFF\xFE", "two bytes that never occur"},
  };
  for (const auto& c : cases) {
    const std::string replaced = html::asUtf8(c.text);
    EXPECT_EQ(replaced, asJsonWritesIt(c.text)) << c.why;
    EXPECT_NE(replaced.find(kReplacement), std::string::npos) << c.why;
    EXPECT_EQ(html::asUtf8(replaced), replaced) << c.why << ": the result is UTF-8";
  }
  EXPECT_EQ(html::asUtf8("caf\xE9"), "caf" + kReplacement);
  EXPECT_EQ(html::asUtf8("\xC3"), kReplacement);
}

// The escaping every name of a page goes through replaces first, then
// escapes: a replaced byte beside markup stays markup-free.
TEST(Utf8Views, EscapingReplacesBeforeItEscapes) {
  EXPECT_EQ(html::escape("<\xE9&>"), "&lt;" + kReplacement + "&amp;&gt;");
}

// The page and the graph of a matrix whose names and table name are Latin-1
// hold UTF-8 only, the names with U+FFFD where the byte was.
TEST(Utf8Views, PageAndGraphOfLatinOneNamesHoldUtf8Only) {
  Rmatrix m = pairMatrix("M\xFCller", "Smith");
  m.tabname = "Caf\xE9";
  const MethodDescriptor& gmm = *findMethod("GMM");
  const MethodResult result = gmm.onMatrix(m, Progress());
  RunContext run;
  run.method = "GMM";
  run.path = "latin\xE9.csv";
  run.matrix = &m;
  std::ostringstream page, graph;
  writeResultHtml(page, result, run);
  writeResultDot(graph, result, run);
  for (const std::string& text : {page.str(), graph.str()}) {
    EXPECT_EQ(html::asUtf8(text), text);
    EXPECT_EQ(text.find('\xFC'), std::string::npos);
    EXPECT_EQ(text.find('\xE9'), std::string::npos);
    EXPECT_NE(text.find("M" + kReplacement + "ller"), std::string::npos);
    EXPECT_NE(text.find("Caf" + kReplacement), std::string::npos);
  }
  EXPECT_NE(page.str().find("latin" + kReplacement + ".csv"), std::string::npos);
}
