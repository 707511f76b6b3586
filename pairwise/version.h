// The library's version. The CMake package, the pkg-config file and the
// command line's -v all take theirs from here.
#pragma once

#define PAIRWISE_VERSION_MAJOR 0
#define PAIRWISE_VERSION_MINOR 1
#define PAIRWISE_VERSION_PATCH 0
#define PAIRWISE_VERSION "0.1.0"
// The name of the release that `pairwise -v` prints after "Version: ".
#define PAIRWISE_RELEASE_NAME "beta (2019)"
// MAJOR * 10000 + MINOR * 100 + PATCH, for #if tests.
#define PAIRWISE_VERSION_NUMBER \
  (PAIRWISE_VERSION_MAJOR * 10000 + PAIRWISE_VERSION_MINOR * 100 + PAIRWISE_VERSION_PATCH)

namespace pairwise {

// PAIRWISE_VERSION of the library linked, which may differ from the header
// a program was compiled with.
const char* version();
// PAIRWISE_RELEASE_NAME of the library linked.
const char* releaseName();

}  // namespace pairwise
