// The processor the browser's renderers used between two readings, in
// seconds: a renderer that ended meanwhile counts what it used up to its
// last reading (its end is no saving), one that began counts all it used.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/webkit/Browser.h"

namespace renderer_busy {

using Reading = std::vector<std::pair<int, double>>;

inline Reading now() { return wk::detail::Browser::shared().rendererProcessorSeconds(); }

inline double between(const Reading& before, const Reading& after) {
  std::map<int, double> earlier(before.begin(), before.end());
  double used = 0;
  for (const auto& [pid, seconds] : after) {
    const auto it = earlier.find(pid);
    used += seconds - (it == earlier.end() ? 0 : it->second);
  }
  return used;
}

// The processor used in the second from 1 s after a moment to 2 s after
// it, read as its two ends come by: poll() whenever, done() once both came.
class SecondAfter {
 public:
  explicit SecondAfter(std::chrono::steady_clock::time_point from) : from_(from), start_(now()) {}
  void poll() {
    const auto since = std::chrono::steady_clock::now() - from_;
    if (!first_ && since >= std::chrono::seconds(1)) first_ = now();
    if (first_ && !second_ && since >= std::chrono::seconds(2)) second_ = now();
  }
  bool done() const { return second_.has_value(); }
  double seconds() const { return done() ? between(*first_, *second_) : 0; }
  // And in the second before, from its making.
  double firstSecond() const { return done() ? between(start_, *first_) : 0; }

 private:
  std::chrono::steady_clock::time_point from_;
  Reading start_;
  std::optional<Reading> first_, second_;
};

}  // namespace renderer_busy
