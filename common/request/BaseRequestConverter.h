// A response converter turns the raw answer of one kind of request into the
// objects its screens work with, so that every caller of that request gets
// the same conversion. The converter of a particular request derives from
// this base and answers its own fixed conversion from completion(), so it
// needs no assignment after it is made.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/foundation/Value.h"

class BaseRequestConverter {
 public:
  // Takes the answer body (nothing when there was none); answers the
  // converted object, or nothing.
  using Conversion = std::function<std::optional<ns::Value>(const std::optional<ns::Data>& data)>;

  BaseRequestConverter() = default;
  virtual ~BaseRequestConverter() = default;

  // The base: the conversion assigned last (none until one is).
  virtual Conversion completion() const;
  void setCompletion(Conversion completion);

 private:
  mutable std::mutex mutex_;
  Conversion completion_;
};
