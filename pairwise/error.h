// The one exception type of the library: every refusal of a request, of an
// input or of an option, with the kind of refusal, the exit status the
// command line ends with and its complete message.
#pragma once

#include <stdexcept>
#include <string>

namespace pairwise {

enum class ErrorKind {
  BadInput,    // an input that does not read or cannot be weighed (status 1)
  CannotRead,  // a file or directory that cannot be opened or listed (status 1)
  BadOption,   // an option, or a combination of options, the run cannot take (status 2)
  Answered,    // the command line's help or version text (status 0); never thrown by a run
};

// what() is the text the command line prints for the refusal, exactly as it
// prints it (leading and trailing line ends included). Derives from
// std::runtime_error, so a caller that catches that one catches this too.
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, int status, const std::string& message)
      : std::runtime_error(message), kind_(kind), status_(status) {}
  ErrorKind kind() const noexcept { return kind_; }
  // The exit status: 0 answered, 1 bad input or unreadable, 2 bad option.
  int status() const noexcept { return status_; }

 private:
  ErrorKind kind_;
  int status_;
};

// "bad input", "cannot read", "bad option" or "answered".
const char* kindName(ErrorKind kind);

}  // namespace pairwise
