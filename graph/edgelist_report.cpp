// Edgelist reports: the edge list with its node names, and the bare edges.
#include <charconv>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "graph/graph.h"

namespace {

// True when os writes a double exactly as printf's "%.6g" would: general
// notation, precision 6, no extra flags, the classic locale.
bool plainDoubles(const std::ostream& os) {
  const auto extras = std::ios::floatfield | std::ios::showpoint | std::ios::showpos |
                      std::ios::uppercase;
  return (os.flags() & extras) == 0 && os.precision() == 6 && os.width() == 0 &&
         os.getloc() == std::locale::classic();
}

// "{" values joined by "," "}" on std::cout, with the stream's current
// floating-point settings. In the default settings finite values are
// formatted by to_chars, which gives the same text as the stream without
// its per-value overhead.
void printValues(const std::vector<double>& values) {
  std::cout << "{";
  if (plainDoubles(std::cout)) {
    std::string text;
    text.reserve(1 << 16);
    char number[32];
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text += ',';
      if (std::isfinite(values[i])) {
        const auto r = std::to_chars(number, number + sizeof number, values[i],
                                     std::chars_format::general, 6);
        text.append(number, r.ptr);
      } else {
        std::ostringstream os;
        os << values[i];
        text += os.str();
      }
      if (text.size() >= (1 << 16) - 64) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
      }
    }
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) std::cout << ",";
      std::cout << values[i];
    }
  }
  std::cout << "}";
}

void printEdgeLines(const Edgelist& list, const std::vector<double>& values,
                    int indent) {
  std::cout << std::setw(indent) << "    idxin: ";
  cprint(list.idxin_, ",");
  std::cout << " (size: " << list.idxin_.size() << ")" << std::endl;
  std::cout << std::setw(indent) << "   idxout: ";
  cprint(list.idxout_, ",");
  std::cout << std::endl;
  std::cout << std::setw(indent) << "       df: ";
  printValues(values);
  std::cout << std::endl;
}

}  // namespace

void Edgelist::showEdgelist(bool fromSource, int indent) {
  makePositive();
  const std::vector<double>& values = fromSource ? df_source : df_;
  std::cout << std::setw(indent + 6) << "  Showing edgelist: (" << name
            << "): " << std::endl;
  if (!vnames.empty()) {
    std::cout << std::setw(indent) << "    names: "
              << "{" << sjoin(vnames, ',') << "}"
              << " (size: " << vnames.size() << ")" << std::endl;
  }
  if (Nnum != 0) {
    printEdgeLines(*this, values, indent);
  } else {
    std::cout << std::setw(indent) << "    edges: {}" << std::endl;
  }
  std::cout << "\n";
}

void Edgelist::showEdges(bool fromSource, int indent) {
  const std::vector<double>& values = fromSource ? df_source : df_;
  std::cout << std::setw(indent + 6) << "  Showing edges: (" << name << ")"
            << std::endl;
  printEdgeLines(*this, values, indent);
}
