// Every JSON golden output against the text report of the same case: each
// weight of the document, printed as the text report prints numbers, is a
// weight line of that report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct JsonCase {
  fs::path directory;  // the topic's directory, where the case runs
  std::string name;
  std::string arguments;  // shell words, without "--format json"
};

// The rows of every golden table that end with status 0 and a JSON document.
std::vector<JsonCase> jsonCases() {
  std::vector<JsonCase> cases;
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(PAIRWISE_GOLDEN_DIR))
    if (entry.path().extension() == ".cases") tables.push_back(entry.path());
  std::sort(tables.begin(), tables.end());
  const std::string flag = " --format json";
  for (const fs::path& table : tables) {
    std::ifstream in(table);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields;
      std::istringstream row(line);
      for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
      if (fields.size() < 3 || fields[1] != "0") continue;
      const std::size_t at = fields[2].find(flag);
      if (at == std::string::npos) continue;
      std::string arguments = fields[2];
      arguments.erase(at, flag.size());
      fs::path directory = table;
      directory.replace_extension();
      cases.push_back({directory, fields[0], arguments});
    }
  }
  return cases;
}

// Standard output of the tool run in directory with the given shell words.
std::string textReport(const JsonCase& c) {
  const std::string command =
      "cd '" + c.directory.string() + "' && '" PAIRWISE_BINARY "' " + c.arguments + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    out.append(chunk, got);
  pclose(pipe);
  return out;
}

// x as the reports print a number: the stream's default six significant digits.
std::string printed(double x) {
  std::ostringstream os;
  os << x;
  return os.str();
}

// Whether report holds a weight line for the alternative: "<key> -> <number>"
// with key its name or its row index (the methods' weight listings), or
// "<rank>. <name>  <number>" (the hierarchy's ranking).
bool reportPrints(const std::string& report, const std::string& name, std::size_t row,
                  const std::string& number) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() == 3 && w[1] == "->" && w[2] == number &&
        (w[0] == name || w[0] == std::to_string(row)))
      return true;
    if (w.size() == 3 && w[0].size() > 1 && w[0].back() == '.' && w[1] == name && w[2] == number)
      return true;
  }
  return false;
}

TEST(JsonGolden, EveryDocumentsWeightIsTheTextReportsPrintedWeight) {
  const std::vector<JsonCase> cases = jsonCases();
  // The tables hold documents of every method and of hierarchies and lists.
  ASSERT_GE(cases.size(), 10u);
  std::size_t checked = 0;
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.directory.filename().string() + "/" + c.name);
    std::ifstream in(c.directory / (c.name + ".out"));
    ASSERT_TRUE(in.good());
    const Json doc = Json::parse(in);  // throws, failing the test, on a malformed document
    const std::string report = textReport(c);
    ASSERT_NE(report.find("  call: "), std::string::npos) << report;
    if (doc.at("method") == "gPM") {
      // The group's report prints potentials, not weights: each weight is
      // e^phi over its component's sum.
      for (const auto& component : doc.at("components")) {
        double sum = 0;
        for (const auto& [name, phi] : component.at("potentials").items())
          sum += std::exp(phi.get<double>());
        for (const auto& [name, phi] : component.at("potentials").items()) {
          EXPECT_NEAR(doc.at("weights").at(name).get<double>(), std::exp(phi.get<double>()) / sum,
                      1e-15)
              << name;
          ++checked;
        }
      }
      continue;
    }
    if (doc.at("method") == "BT") {
      // A fit of outcomes prints a table per group: name, rank,
      // log-strength, standard error, weight.
      for (const auto& group : doc.at("groups"))
        for (const auto& [name, weight] : group.at("weights").items()) {
          bool found = false;
          std::istringstream lines(report);
          for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            found =
                found || (w.size() >= 5 && w[0] == name && w[4] == printed(weight.get<double>()));
          }
          EXPECT_TRUE(found) << name << " not in\n" << report;
          ++checked;
        }
      continue;
    }
    for (const auto& [name, weight] : doc.at("weights").items()) {
      // A weight's row index is its name's position among the alternatives.
      const auto& names = doc.at("alternatives");
      const std::size_t row =
          static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
      ASSERT_TRUE(weight.is_number()) << name;
      EXPECT_TRUE(reportPrints(report, name, row, printed(weight.get<double>())))
          << name << " = " << printed(weight.get<double>()) << " not in\n"
          << report;
      ++checked;
    }
  }
  EXPECT_GE(checked, 40u);
}

}  // namespace
