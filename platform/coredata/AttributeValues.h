// Internal to the object store: how a record keeps its attribute values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/Value.h"

namespace cd::detail {

// A record's attribute values, by attribute index. Only the attributes that
// were ever given a value take room: a listed entry sets a few of its many.
// A reference handed out holds until the next value is set.
class AttributeValues {
 public:
  AttributeValues() = default;
  AttributeValues(const AttributeValues&) = delete;
  AttributeValues& operator=(const AttributeValues&) = delete;
  // Every value nil; `places` (one an attribute) is where the record keeps
  // the position of each value, 0 for none.
  void bind(std::uint16_t* places, std::size_t count) {
    places_ = places;
    count_ = count;
  }
  std::size_t size() const { return count_; }
  const ns::Value& operator[](std::size_t i) const { return places_[i] ? kept_[places_[i] - 1] : nil(); }
  // The value's own place, made when it has none.
  ns::Value& slot(std::size_t i);
  // Sets the value; a nil one takes no room where it had none.
  void set(std::size_t i, ns::Value value) {
    if (!value.isNil() || places_[i]) slot(i) = std::move(value);
  }
  // All values at once, by attribute index.
  void assign(const std::vector<ns::Value>& all);
  void clear();
  static const ns::Value& nil();

 private:
  std::vector<ns::Value> kept_;
  std::uint16_t* places_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace cd::detail
