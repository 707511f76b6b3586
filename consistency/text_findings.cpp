// TextFindings: the findings of the consistency tests in the words and
// layout of the text report, written as they arrive.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include "consistency/consistency.h"

namespace pairwise {

namespace {

// The buffer goes out when it reaches this size: large enough that writing
// costs one call per many findings, small against any matrix in memory.
constexpr std::size_t kDrainAt = std::size_t{1} << 16;

// Room for any double in fixed notation with six decimals (309 digits before
// the point at most).
constexpr std::size_t kNumberRoom = 400;

// The head of the list of arc-pairs failing the flow COP test.
constexpr const char* kCopFailed = "  COP failed on the arc-pairs (i,j):\n";

}  // namespace

int FindingsSink::passes(FindingsBlock) const { return 1; }

void FindingsSink::omitted(FindingsBlock, std::uint64_t) {}

TextFindings::TextFindings(std::ostream& out)
    : out_(out),
      buffer_(kDrainAt + kNumberRoom),
      plainNumbers_(out.flags() == (std::ios_base::dec | std::ios_base::skipws) &&
                    out.precision() == 6 && out.fill() == ' ' &&
                    out.getloc() == std::locale::classic()) {}

TextFindings::~TextFindings() { drain(); }

// The index list and the value list of the COP ratio, and the arc list and
// the arc table of rank reversal, are separate sections of the report.
int TextFindings::passes(FindingsBlock block) const {
  return block == FindingsBlock::MatrixCopRatio || block == FindingsBlock::FlowRankReversal ? 2 : 1;
}

void TextFindings::begin(FindingsBlock block, int pass, const std::vector<std::string>&) {
  pass_ = pass;
  count_ = 0;
  switch (block) {
    case FindingsBlock::MatrixTransitivity:
      put("# testing transitivity ---------------------------\n\n");
      flush();
      break;
    case FindingsBlock::MatrixCop:
    case FindingsBlock::FlowCop:
      put("# testing COP ---------------------------\n\n");
      flush();
      break;
    case FindingsBlock::FlowRankReversal:
      if (pass == 0) {
        put("# testing rank reversality ------------ \n");
        flush();
      }
      break;
    case FindingsBlock::MatrixCopViolation:
    case FindingsBlock::MatrixCopRatio:
      break;
  }
}

void TextFindings::end(FindingsBlock block, int pass) {
  switch (block) {
    case FindingsBlock::MatrixTransitivity:
      put(count_ == 0 ? "     OK!\n" : "]\n");
      put("\n# end of testing transitivity ---------------------------\n\n");
      flush();
      break;
    case FindingsBlock::MatrixCop:
      put("\n# end of testing COP ---------------------------\n\n");
      flush();
      break;
    case FindingsBlock::MatrixCopViolation:
    case FindingsBlock::MatrixCopRatio:
      if (count_ > 0) put("]\n");
      drain();
      break;
    case FindingsBlock::FlowRankReversal:
      if (pass == 0) {
        put(count_ == 0 ? "  Rank reversal is not present.\n"
                        : "}\n  arc ->    Xdiff    Flow value \n");
        drain();
      } else {
        put("# end of testing rank reversality --------- \n\n");
        flush();
      }
      break;
    case FindingsBlock::FlowCop:
      if (count_ == 0) put("  COP is satisfied. \n");
      put("\n# end of testing COP ---------------------------\n\n");
      flush();
      break;
  }
}

void TextFindings::intransitiveTriple(int a, int b, int c) {
  startItem("\n   -Intranzitive triples: [");
  put("(");
  putInt(a);
  put(",");
  putInt(b);
  put(",");
  putInt(c);
  put(")");
}

void TextFindings::copViolation(int j, int k) {
  startItem("\n   -COP is violated on pairs: [");
  put("(");
  putInt(j);
  put(",");
  putInt(k);
  put(")");
}

void TextFindings::copRatioViolation(int i, int j, int k, int l, double wij, double wkl) {
  if (pass_ == 0) {
    startItem("  COP ratio is violated on (i,j)/(k,l): [");
    put("((");
    putInt(i);
    put(",");
    putInt(j);
    put(")/(");
    putInt(k);
    put(",");
    putInt(l);
    put("))");
  } else {
    startItem("  COP ratio values (w_i/w_j)/(w_k/w_l): [");
    put("(");
    putFixed(wij);
    put("/");
    putFixed(wkl);
    put(")");
  }
}

void TextFindings::rankReversal(FindingArc arc, double xdiff, double flow) {
  if (pass_ == 0) {
    startItem("  Rank reversal is present on arcs: {");
    putInt(arc.index);
  } else {
    ++count_;
    putInt(arc.index, 5);
    put(" -> ");
    putGeneral(xdiff, 8);
    putGeneral(flow, 14);
    put("\n");
  }
}

void TextFindings::flowCopViolation(FindingArc a, FindingArc b, double xdiff, double fdiff) {
  if (count_++ == 0) put(kCopFailed);
  put("    (");
  putInt(a.index);
  put(",");
  putInt(b.index);
  put("); Xdiff = ");
  putGeneral(xdiff);
  put("; Fdiff = ");
  putGeneral(fdiff);
  put("\n");
}

void TextFindings::omitted(FindingsBlock block, std::uint64_t count) {
  if (block != FindingsBlock::FlowCop || count == 0) return;
  if (count_ == 0) put(kCopFailed);
  count_ += count;
  put("    ... and ");
  putInt(static_cast<long long>(count));
  put(" more, not listed (--cop-limit)\n");
}

void TextFindings::put(const char* text) { put(text, std::strlen(text)); }

void TextFindings::put(const char* text, std::size_t length) {
  if (length > buffer_.size() - used_) {
    drain();
    if (length > buffer_.size()) {
      out_.write(text, static_cast<std::streamsize>(length));
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, text, length);
  used_ += length;
  if (used_ >= kDrainAt) drain();
}

// Numbers are formatted straight into the buffer, which always has room for
// one: it is drained as soon as it holds kDrainAt characters.
void TextFindings::putInt(long long v, int width) {
  if (!plainNumbers_) {
    putStreamed(v, width);
    return;
  }
  char digits[32];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  putPadded(digits, r.ptr, width);
}

void TextFindings::putFixed(double v) {
  char* at = buffer_.data() + used_;
  used_ = static_cast<std::size_t>(
      std::to_chars(at, at + kNumberRoom, v, std::chars_format::fixed, 6).ptr - buffer_.data());
  if (used_ >= kDrainAt) drain();
}

void TextFindings::putGeneral(double v, int width) {
  if (!plainNumbers_) {
    putStreamed(v, width);
    return;
  }
  char digits[32];  // six significant digits, sign, point and exponent
  const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
  putPadded(digits, r.ptr, width);
}

void TextFindings::putPadded(const char* first, const char* last, int width) {
  const std::size_t length = static_cast<std::size_t>(last - first);
  static const char kBlanks[] = "                ";
  for (std::size_t blanks = width > 0 && length < static_cast<std::size_t>(width)
                                ? static_cast<std::size_t>(width) - length
                                : 0;
       blanks > 0;) {
    const std::size_t piece = std::min(blanks, sizeof kBlanks - 1);
    put(kBlanks, piece);
    blanks -= piece;
  }
  put(first, length);
}

template <typename Number>
void TextFindings::putStreamed(Number v, int width) {
  std::ostringstream os;
  os.copyfmt(out_);
  os << std::setw(width) << v;
  const std::string text = os.str();
  put(text.data(), text.size());
}

void TextFindings::startItem(const char* firstText) { put(count_++ == 0 ? firstText : ","); }

void TextFindings::drain() {
  if (used_ == 0) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void TextFindings::flush() {
  drain();
  out_.flush();
}

}  // namespace pairwise
