// Progress of long computations, told to a callback that the caller sets.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace pairwise {

// How far a long computation has come: report(what, done, total), the total
// kNoTotal where none is known, and finished() when the phase that reported
// ends, before anything else is written. Without a callback it does nothing;
// it holds no state beyond the callback, so every computation may carry its
// own.
class Progress {
 public:
  static constexpr std::uint64_t kNoTotal = std::numeric_limits<std::uint64_t>::max();
  using Callback = std::function<void(const char* what, std::uint64_t done, std::uint64_t total)>;

  Progress() = default;
  explicit Progress(Callback callback) : callback_(std::move(callback)) {}

  void report(const char* what, std::uint64_t done, std::uint64_t total = kNoTotal) const {
    if (callback_) callback_(what, done, total);
  }
  // Told to the callback as (nullptr, 0, 0).
  void finished() const {
    if (callback_) callback_(nullptr, 0, 0);
  }

 private:
  Callback callback_;
};

}  // namespace pairwise
