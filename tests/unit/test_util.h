// Shared helpers for the unit tests: capture of standard output.
#pragma once

#include <iostream>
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
