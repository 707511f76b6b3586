// A program with names of its own beside the installed interface: its Table,
// Flow, split, trim and parse, and its own printer of std::vector. It
// compiles only while the library keeps its names in namespace pairwise and
// its container printers out of reach of argument-dependent lookup.
#include <iostream>
#include <string>
#include <vector>

#include <pairwise/pairwise.h>

struct Table {
  int rows = 2;
};
struct Flow {
  double litres = 1.5;
};
std::vector<std::string> split(const std::string& s) { return {s, s}; }
std::string trim(const std::string& s) { return "<" + s + ">"; }
int parse(int argc) { return argc + 1; }

std::ostream& operator<<(std::ostream& os, const std::vector<double>& v) {
  os << "own:";
  for (double x : v) os << ' ' << x;
  return os;
}

int main() {
  const std::vector<double> v{0.5, 2};
  std::cout << v << "\n"
            << Table{}.rows << ' ' << Flow{}.litres << ' ' << split("a").size() << ' ' << trim("b")
            << ' ' << parse(1) << "\n";
  const pairwise::GmmResult mine =
      pairwise::geometricMeanMethod({"mine", {"x", "y"}, {{1, 1}, {1, 1}}});
  std::cout << mine.table << "\n";
}
