// The last few things of a kind, kept in the order they came, the oldest
// going first once there are `Bound`: what a judgement or a decoding found,
// kept so that the same input met again is not worked through again.
// Shared between threads.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace sec {

template <class T, std::size_t Bound>
class LastKept {
 public:
  // A copy of the first kept one that `picks` picks.
  template <class Picks>
  std::optional<T> find(Picks picks) const {
    std::lock_guard<std::mutex> lock(m_);
    for (const T& kept : kept_)
      if (picks(kept)) return kept;
    return std::nullopt;
  }
  // Whether `picks` picks a kept one.
  template <class Picks>
  bool holds(Picks picks) const {
    std::lock_guard<std::mutex> lock(m_);
    for (const T& kept : kept_)
      if (picks(kept)) return true;
    return false;
  }
  // Kept in place of every kept one that `replaces` picks.
  template <class Replaces>
  void keep(T item, Replaces replaces) {
    std::lock_guard<std::mutex> lock(m_);
    std::erase_if(kept_, replaces);
    if (kept_.size() >= Bound) kept_.pop_front();
    kept_.push_back(std::move(item));
  }
  void forget() {
    std::lock_guard<std::mutex> lock(m_);
    kept_.clear();
  }

 private:
  mutable std::mutex m_;
  std::deque<T> kept_;
};

}  // namespace sec
