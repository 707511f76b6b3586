// Edgelist reports: the edge list with its node names, and the bare edges.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "graph/graph.h"

namespace pairwise {

namespace {

// True when os writes numbers exactly as to_chars does: decimal integers,
// doubles as printf's "%.6g" (general notation, precision 6), no extra flags,
// no field width, the classic locale.
bool plainNumbers(const std::ostream& os) {
  const auto extras = std::ios::floatfield | std::ios::basefield | std::ios::showpoint |
                      std::ios::showpos | std::ios::showbase | std::ios::uppercase;
  return (os.flags() & extras) == std::ios::dec && os.precision() == 6 && os.width() == 0 &&
         os.getloc() == std::locale::classic();
}

// The "%.6g" text of finite doubles through to_chars, remembering the text
// of the values met last: the flows of comparison matrices repeat a few
// logarithms over and over.
class DoubleText {
 public:
  std::string_view operator()(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Entry& entry = cache_[((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ULL) >> 56];
    if (entry.length == 0 || entry.bits != bits) {
      const auto r = std::to_chars(entry.text, entry.text + sizeof entry.text, v,
                                   std::chars_format::general, 6);
      entry.bits = bits;
      entry.length = static_cast<std::size_t>(r.ptr - entry.text);
    }
    return {entry.text, entry.length};
  }

 private:
  struct Entry {
    std::uint64_t bits = 0;
    std::size_t length = 0;
    char text[32] = {};
  };
  std::array<Entry, 256> cache_{};
};

// "{" values joined by sep "}" on out, with the stream's current
// settings. In the default settings finite values are formatted by
// to_chars, which gives the same text as the stream without its per-value
// overhead, and written in large blocks.
template <typename T>
void printJoined(std::ostream& out, const std::vector<T>& values, char sep) {
  out << "{";
  if (plainNumbers(out)) {
    constexpr std::size_t kBlock = 1 << 16;
    std::string text;
    text.reserve(kBlock);
    auto doubles = std::make_unique<DoubleText>();
    char number[32];
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text += sep;
      if constexpr (std::is_floating_point_v<T>) {
        if (std::isfinite(values[i])) {
          text += (*doubles)(values[i]);
        } else {
          std::ostringstream os;
          os << values[i];
          text += os.str();
        }
      } else {
        text.append(number, std::to_chars(number, number + sizeof number, values[i]).ptr);
      }
      if (text.size() >= kBlock - sizeof number - 1) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
      }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out << sep;
      out << values[i];
    }
  }
  out << "}";
}

void printEdgeLines(std::ostream& out, const Edgelist& list, const std::vector<double>& values,
                    int indent) {
  out << std::setw(indent) << "    idxin: ";
  printJoined(out, list.idxin_, ',');
  out << " (size: " << list.idxin_.size() << ")" << std::endl;
  out << std::setw(indent) << "   idxout: ";
  printJoined(out, list.idxout_, ',');
  out << std::endl;
  out << std::setw(indent) << "       df: ";
  printJoined(out, values, ',');
  out << std::endl;
}

}  // namespace

void Edgelist::showEdgelist(std::ostream& out, bool fromSource, int indent) {
  makePositive();
  showEdgelistAs(out, *this, name, fromSource, indent);
}

void showEdgelistAs(std::ostream& out, const Edgelist& list, const std::string& name,
                    bool fromSource, int indent) {
  const std::vector<double>& values = fromSource ? list.df_source : list.df_;
  const std::vector<std::string>& vnames = list.vnames;
  out << std::setw(indent + 6) << "  Showing edgelist: (" << name << "): " << std::endl;
  if (!vnames.empty()) {
    out << std::setw(indent) << "    names: "
        << "{" << sjoin(vnames, ',') << "}"
        << " (size: " << vnames.size() << ")" << std::endl;
  }
  if (list.Nnum != 0) {
    printEdgeLines(out, list, values, indent);
  } else {
    out << std::setw(indent) << "    edges: {}" << std::endl;
  }
  out << "\n";
}

void Edgelist::showEdges(std::ostream& out, bool fromSource, int indent) {
  const std::vector<double>& values = fromSource ? df_source : df_;
  out << std::setw(indent + 6) << "  Showing edges: (" << name << ")" << std::endl;
  printEdgeLines(out, *this, values, indent);
}

}  // namespace pairwise
