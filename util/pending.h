// TEMPORARY: placeholder bodies while the pieces are written in parallel.
// Every use must be gone (and this file deleted) before anything lands.
#pragma once
#include <cstdlib>
#include <iostream>
[[noreturn]] inline void pendingStub(const char* what) {
  std::cout << "not built yet: " << what << std::endl;
  std::abort();
}
#define PENDING pendingStub(__func__)
