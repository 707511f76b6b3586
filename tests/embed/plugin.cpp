// A shared object that links the installed static library, as a Python or
// R extension does: built with -shared -fPIC by tests/embed/run.sh and
// loaded by tests/embed/load_plugin.cpp.
#include <cstring>
#include <sstream>
#include <string>

#include <pairwise/pairwise.h>

// Writes the JSON document of GMM on the matrix given row by row (n x n
// entries, NaN for a missing one; the alternatives named A, B, ...) into
// text (at most size bytes, terminated); returns the run's exit status.
extern "C" int plugin_gmm_json(const double* entries, int n, char* text, std::size_t size) {
  pairwise::Request request;
  request.methodName = "GMM";
  request.methodGiven = true;
  request.format = pairwise::OutputFormat::Json;
  request.file = "plugin";
  pairwise::ComparisonMatrix matrix;
  matrix.name = "plugin";
  for (int i = 0; i < n; ++i) {
    matrix.alternatives.push_back(std::string(1, static_cast<char>('A' + i)));
    matrix.entries.emplace_back(entries + i * n, entries + (i + 1) * n);
  }
  request.memory.matrix = matrix;
  std::ostringstream out, err;
  const int status = pairwise::run(request, out, err);
  const std::string document = status == 0 ? out.str() : err.str();
  std::strncpy(text, document.c_str(), size - 1);
  text[size - 1] = '\0';
  return status;
}

// The library's version, through the shared object.
extern "C" const char* plugin_version() { return pairwise::version(); }
