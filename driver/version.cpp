// The library's version and the names of the kinds of refusal.
#include "pairwise/version.h"
#include "pairwise/error.h"

namespace pairwise {

const char* version() { return PAIRWISE_VERSION; }

const char* releaseName() { return PAIRWISE_RELEASE_NAME; }

const char* kindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::BadInput:
      return "bad input";
    case ErrorKind::CannotRead:
      return "cannot read";
    case ErrorKind::BadOption:
      return "bad option";
    case ErrorKind::Answered:
      break;
  }
  return "answered";
}

}  // namespace pairwise
