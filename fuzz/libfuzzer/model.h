// A decision hierarchy cut from fuzzed bytes, for the harnesses that run
// one: the goal and the files of the criteria A and B, separated by form
// feeds, written into a private directory that is removed at exit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace fuzzing {

// The model's directory: a plain array, so that it outlives the handler
// that removes the directory at exit.
inline char gModelDirectory[64];

inline void removeModel() {
  for (const char* file : {"goal.csv", "A.csv", "B.csv"})
    std::remove((std::string(gModelDirectory) + "/" + file).c_str());
  rmdir(gModelDirectory);
}

inline std::string modelDirectory() {
  if (gModelDirectory[0] == '\0') {
    // tmpfs where there is one: the model is rewritten for every input
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::snprintf(gModelDirectory, sizeof gModelDirectory, "%s/pairwise-model-XXXXXX", base);
      if (mkdtemp(gModelDirectory) == nullptr) continue;
      std::atexit(removeModel);
      return gModelDirectory;
    }
    std::perror("mkdtemp");
    std::abort();
  }
  return gModelDirectory;
}

// Writes the parts; a criterion without a part has no file. Returns the
// goal's path.
inline std::string writeModel(const std::string& text) {
  const char* const files[] = {"goal.csv", "A.csv", "B.csv"};
  std::size_t start = 0;
  for (int part = 0; part < 3; ++part) {
    const std::string path = modelDirectory() + "/" + files[part];
    if (start > text.size()) {
      std::remove(path.c_str());
      continue;
    }
    std::size_t end = text.find('\f', start);
    if (end == std::string::npos || part == 2) end = text.size();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(start, end - start);
    start = end + 1;
  }
  return modelDirectory() + "/goal.csv";
}

}  // namespace fuzzing
