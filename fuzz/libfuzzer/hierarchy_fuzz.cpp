// A decision hierarchy built from the fuzzed bytes, as `--hierarchy -t` runs
// it. Byte 0 is the separator, byte 1 picks the method (its value modulo 3:
// EVM, GMM, PM); the rest is cut at form feeds into the goal file and the
// files of the criteria A and B, written into a private directory. Accepted
// models must give leaves whose global priorities are positive and sum to 1.
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fuzz/libfuzzer/harness.h"
#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "output/output.h"
#include "text/text.h"

namespace {

const char* const kMethods[] = {"EVM", "GMM", "PM"};
const char* const kFiles[] = {"goal.csv", "A.csv", "B.csv"};

// The model's directory; a plain array, so that it outlives the handler
// that removes the directory at exit.
char gDirectory[64];

void removeModel() {
  for (const char* file : kFiles) std::remove((std::string(gDirectory) + "/" + file).c_str());
  rmdir(gDirectory);
}

std::string modelDirectory() {
  if (gDirectory[0] == '\0') {
    // tmpfs where there is one: the model is rewritten for every input
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::snprintf(gDirectory, sizeof gDirectory, "%s/pairwise-fuzz-XXXXXX", base);
      if (mkdtemp(gDirectory) == nullptr) continue;
      std::atexit(removeModel);
      return gDirectory;
    }
    std::perror("mkdtemp");
    std::abort();
  }
  return gDirectory;
}

// Writes the parts; a criterion without a part has no file.
void writeModel(const std::string& text) {
  std::size_t start = 0;
  for (int part = 0; part < 3; ++part) {
    const std::string path = modelDirectory() + "/" + kFiles[part];
    if (start > text.size()) {
      std::remove(path.c_str());
      continue;
    }
    std::size_t end = text.find('\f', start);
    if (end == std::string::npos || part == 2) end = text.size();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > fuzzing::kMaxInput) return -1;
  const char sep = static_cast<char>(data[0]);
  const char* method = kMethods[data[1] % 3];
  writeModel(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  return fuzzing::accepting([&] {
    const HierarchyResult result =
        solveHierarchy(modelDirectory() + "/goal.csv", sep, false, *findMethod(method), nullptr);
    printHierarchy(fuzzing::reports(), result, true);
    // The document of any model parses, whatever its depth.
    std::ostringstream document;
    RunContext run;
    run.path = "goal.csv";
    writeHierarchyJson(document, result, run);
    if (nlohmann::json::parse(document.str(), nullptr, false).is_discarded())
      fuzzing::finding("the hierarchy's document does not parse");
    double sum = 0;
    for (double p : result.priorities) {
      if (!(p > 0) || !std::isfinite(p))
        fuzzing::finding(std::string(method) + " global priority not positive");
      sum += p;
    }
    if (result.priorities.size() != result.alternatives.size())
      fuzzing::finding("a leaf without a global priority");
    if (!(std::fabs(sum - 1) <= 1e-12))
      fuzzing::finding(std::string(method) + " global priorities do not sum to 1");
  });
}
