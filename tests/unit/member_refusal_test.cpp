// The refusal that names a member, and the quoted form of a path, which
// the group methods, the panels, the hierarchy and the other readers share.
#include "util/member_refusal.h"
#include "test_util.h"

namespace {

struct QuotedCase {
  const char* path;
  const char* quoted;
};

TEST(MemberRefusal, APathIsQuotedAsTheFilesystemLibraryWritesIt) {
  // Only a double quote or a backslash gains a backslash before it; spaces and separators stay as
  // they are, and an empty path still gives its pair of quotes.
  const QuotedCase cases[] = {
      {"panel/r1.csv", "\"panel/r1.csv\""},
      {"a b/c;d.csv", "\"a b/c;d.csv\""},
      {"", "\"\""},
      {"say \"hi\".csv", "\"say \\\"hi\\\".csv\""},
      {"back\\slash.csv", "\"back\\\\slash.csv\""},
  };
  for (const QuotedCase& c : cases) EXPECT_EQ(quotedPath(c.path), c.quoted) << c.path;
}

TEST(MemberRefusal, ARefusalInAMemberNamesItOnALineBeforeItsText) {
  EXPECT_TRUE(refuses([] { refuseInMember("r7", "Input error! x\n"); }, kStatusRefused,
                      "  member: r7\nInput error! x\n"));
  // A file is named in its quoted form, whereas the label given to refuseInMember above appears
  // bare.
  EXPECT_TRUE(refuses([] { refuseInFile("g/m 1.csv", "why\n"); }, kStatusRefused,
                      "  member: \"g/m 1.csv\"\nwhy\n"));
}

TEST(MemberRefusal, AStepsRefusalKeepsItsStatusAndStreamWithTheMemberNamed) {
  try {
    // Caught by hand because refuses is handed only a status and a text, while the stream flag,
    // set to true here, must survive the renaming too.
    inFile("dir/m.csv", [] { throw Refusal(kStatusUsage, "bad\n", true); });
    FAIL() << "no refusal";
  } catch (const Refusal& r) {
    EXPECT_EQ(r.status(), kStatusUsage);
    EXPECT_TRUE(r.toStandardError());
    EXPECT_EQ(std::string(r.what()), "  member: \"dir/m.csv\"\nbad\n");
  }
  // A step that refuses nothing runs exactly once, and no exception comes out.
  int ran = 0;
  inMember("r1", [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(refuses([] { inMember("the mean", [] { refuse(kStatusRefused, "t\n"); }); },
                      kStatusRefused, "  member: the mean\nt\n"));
}

}  // namespace
