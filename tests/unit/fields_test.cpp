// Unit tests of the field splitter every reader cuts its lines with: plain
// fields as before, quoted fields as RFC 4180 writes them, and the refusal
// of a quote that does not close.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"
#include "util/util.h"

namespace {

using Last = FieldSplitter::LastField;

struct SplitCase {
  std::string line;
  Last last;
  std::vector<std::string> fields;
};

std::vector<std::string> fieldsOf(FieldSplitter& splitter, const std::string& line, Last last) {
  const std::vector<std::string_view>& views = splitter.split(line, ';', 7, last);
  return std::vector<std::string>(views.begin(), views.end());
}

TEST(FieldSplitter, ReadsPlainAndQuotedFieldsAsRfc4180WritesThem) {
  const SplitCase cases[] = {
      // Without quotes: as the loader always split, a trailing separator
      // adding a field only when the reader keeps it.
      {"a;b;;c", Last::Dropped, {"a", "b", "", "c"}},
      {"a;b;", Last::Dropped, {"a", "b"}},
      {"a;b;", Last::Kept, {"a", "b", ""}},
      {"", Last::Dropped, {}},
      {"", Last::Kept, {""}},
      {";", Last::Dropped, {""}},
      {" a ; b ", Last::Dropped, {" a ", " b "}},  // blanks stay for the reader to trim
      // Quoted: the quotes go, "" is one quote, the separator is text.
      {"\"a\";\"b\"", Last::Dropped, {"a", "b"}},
      {"\"a;b\";c", Last::Dropped, {"a;b", "c"}},
      {"\"say \"\"hi\"\"\";2", Last::Dropped, {"say \"hi\"", "2"}},
      {"\"\";x", Last::Dropped, {"", "x"}},  // a quoted empty field
      {"x;\"\"", Last::Dropped, {"x", ""}},  // is a field even last
      {"\"a\";", Last::Dropped, {"a"}},
      {"\"a\";", Last::Kept, {"a", ""}},
      {" \"a\" ;\t\"b\"\t", Last::Dropped, {"a", "b"}},  // blanks outside the quotes
      {"\" a \";b", Last::Dropped, {" a ", "b"}},        // blanks inside stay
      // A quote that does not begin a field is text.
      {"5\";x\"y;\"z\"", Last::Dropped, {"5\"", "x\"y", "z"}},
      {"\"\"\"\"", Last::Dropped, {"\""}},  // a field that is one quote
  };
  FieldSplitter splitter;
  for (const SplitCase& c : cases)
    EXPECT_EQ(fieldsOf(splitter, c.line, c.last), c.fields) << c.line;
}

TEST(FieldSplitter, KeepsEarlierQuotedFieldsIntactWhileLaterOnesAreRead) {
  // Every quoted field lives in the splitter's buffer: a long later field
  // must not move the text of an earlier one.
  FieldSplitter splitter;
  const std::string longer(5000, 'q');
  const std::string line = "\"first\";\"" + longer + "\";\"x\"\"y\"";
  const std::vector<std::string_view>& fields =
      splitter.split(line, ';', 1, FieldSplitter::LastField::Dropped);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], "first");
  EXPECT_EQ(fields[1], longer);
  EXPECT_EQ(fields[2], "x\"y");
}

struct RefusalCase {
  std::string line;
  std::string message;
};

TEST(FieldSplitter, RefusesAQuoteLeftOpenOrTextAfterTheClosingQuote) {
  const RefusalCase cases[] = {
      {"a;\"b;c",
       "Input error! The quote that opens cell 2 in line 7 is not closed on that line (a quote "
       "inside a quoted cell is written \"\")\n"},
      {"\"a\"\"",
       "Input error! The quote that opens cell 1 in line 7 is not closed on that line "
       "(a quote inside a quoted cell is written \"\")\n"},
      {"a;b;\"c\"d;e",
       "Input error! The quoted cell 3 in line 7 goes on after its closing quote (a quote inside "
       "a quoted cell is written \"\")\n"},
  };
  FieldSplitter splitter;
  for (const RefusalCase& c : cases) {
    try {
      splitter.split(c.line, ';', 7, FieldSplitter::LastField::Dropped);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const Refusal& r) {
      EXPECT_EQ(r.what(), c.message);
      EXPECT_EQ(r.status(), kStatusRefused);
    }
  }
}

}  // namespace
