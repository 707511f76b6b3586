// Shared helpers for the unit tests: capture of standard output.
#pragma once

#include <iostream>
#include <memory>
#include <vector>

#include "graph/graph.h"
#include <sstream>
#include <string>

// Redirects std::cout into a string for the lifetime of the object.
class CaptureStdout {
 public:
  CaptureStdout() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CaptureStdout() { std::cout.rdbuf(old_); }
  std::string str() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

// Inside EXPECT_EXIT, routes std::cout to std::cerr so that the death-test
// matcher sees what the refusal printed:
//   EXPECT_EXIT({ STDOUT_TO_STDERR(); f(); }, ::testing::ExitedWithCode(0), "text");
#define STDOUT_TO_STDERR() std::cout.rdbuf(std::cerr.rdbuf())

// A regular expression (for EXPECT_EXIT) that matches exactly the given text.
inline std::string exactly(const std::string& text) {
  std::string re = "^";
  for (char ch : text) {
    if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) re += '\\';
    re += ch;
  }
  return re + "$";
}

// A flow named "F" over the given nodes, loaded with the given edges.
struct Arc {
  int head;
  int tail;
  double flow;
};

inline std::vector<std::string> letters(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
  return names;
}

inline std::unique_ptr<Flow> loadedFlow(const std::vector<std::string>& names,
                                        const std::vector<Arc>& arcs,
                                        const std::string& aggmethod = "undef") {
  std::vector<int> heads, tails;
  std::vector<double> flows;
  for (const Arc& a : arcs) {
    heads.push_back(a.head);
    tails.push_back(a.tail);
    flows.push_back(a.flow);
  }
  auto flow = std::make_unique<Flow>("F");
  flow->loadEdges(names, heads, tails, flows);
  flow->aggmethod = aggmethod;
  return flow;
}

// The same, prepared for solving (makeFlow).
inline std::unique_ptr<Flow> preparedFlow(const std::vector<std::string>& names,
                                          const std::vector<Arc>& arcs,
                                          const std::string& aggmethod = "undef") {
  auto flow = loadedFlow(names, arcs, aggmethod);
  flow->makeFlow();
  return flow;
}

inline std::unique_ptr<Flow> preparedFlow(int n, const std::vector<Arc>& arcs) {
  return preparedFlow(letters(n), arcs);
}
