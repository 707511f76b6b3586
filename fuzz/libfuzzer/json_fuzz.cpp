// The JSON document of a potential-method run with the tests on, as
// `-m PM -t --format json` writes it. The input is a table as in the method
// harnesses. Every document must parse, and each weight in it must print as
// the text report prints that alternative's weight.
#include <nlohmann/json.hpp>
#include <sstream>

#include "fuzz/libfuzzer/harness.h"
#include "output/output.h"

namespace {

// "name -> value" lines of the text report's weight section, by the label
// printed (a name "i.j" is printed as "i.j(j-1)").
std::map<std::string, std::string> printedWeights(const std::string& report) {
  std::map<std::string, std::string> printed;
  const std::size_t section = report.find("\n  Weight\n  ------\n");
  if (section == std::string::npos) return printed;
  std::istringstream lines(report.substr(section));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("# ", 0) == 0) break;  // the tests begin
    const std::size_t arrow = line.rfind(" -> ");
    if (arrow == std::string::npos || line.rfind("Comp_", 0) == 0) continue;
    std::string name = line.substr(0, arrow);
    name.erase(0, name.find_first_not_of(' '));
    // as the document writes it: bytes that are not UTF-8 become U+FFFD
    const std::string text =
        nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    printed[nlohmann::json::parse(text).get<std::string>()] = line.substr(arrow + 4);
  }
  return printed;
}

std::string asPrinted(double w) {
  std::ostringstream out;
  out << w;  // the report's stream state: six significant digits
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size);
  if (!in.ok) return -1;
  std::ostringstream report;
  const int kept = fuzzing::accepting([&] {
    Rmatrix matrix(in.path, in.sep);
    matrix.fetchData();
    matrix.setMatrix(false);
    const PmResult result = solvePm(matrix, Progress());
    printPotentialMethod(report, result, false);
    std::ostringstream document;
    RunContext run;
    run.method = "PM";
    run.path = in.path;
    run.matrix = &matrix;
    run.test = true;
    writePmJson(document, result, run);
    const nlohmann::json parsed = nlohmann::json::parse(document.str(), nullptr, false);
    if (parsed.is_discarded()) fuzzing::finding("the document does not parse");
    const std::map<std::string, std::string> printed = printedWeights(report.str());
    if (printed.size() != parsed.at("weights").size())
      fuzzing::finding("the document and the report weigh different alternatives");
    for (const auto& [key, weight] : parsed.at("weights").items()) {
      // the report right-aligns names, so their leading blanks do not show
      const std::string name = key.substr(std::min(key.size(), key.find_first_not_of(' ')));
      auto line = printed.find(name);
      if (line == printed.end()) {
        // the label of an "i.j" name
        line = printed.lower_bound(name + "(");
        if (line != printed.end() && line->first.rfind(name + "(", 0) != 0) line = printed.end();
      }
      if (line == printed.end()) fuzzing::finding("no printed weight for " + name);
      if (asPrinted(weight.get<double>()) != line->second)
        fuzzing::finding("weight of " + name + " prints " + line->second + ", the document says " +
                         weight.dump());
    }
  });
  return kept;
}
