// Named value transformers: how a transformable attribute turns its value
// into stored bytes and back. A model names the transformer of each such
// attribute; the transformer itself is registered by name before the store
// is used.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace cd {

class ValueTransformer {
 public:
  virtual ~ValueTransformer() = default;
  // The stored form; nothing when the value cannot be stored (saving fails).
  virtual std::optional<ns::Data> transformedValue(const ns::Value& value) const = 0;
  // The value back from its stored form; Nil when the bytes cannot be read.
  virtual ns::Value reverseTransformedValue(const ns::Data& data) const = 0;

  // The process-wide registry. Registering nullptr removes the name.
  static void setValueTransformer_forName(std::shared_ptr<ValueTransformer> transformer, std::string name);
  static std::shared_ptr<ValueTransformer> valueTransformerForName(std::string_view name);
};

// A transformer made of two functions.
class BlockValueTransformer : public ValueTransformer {
 public:
  using Forward = std::function<std::optional<ns::Data>(const ns::Value&)>;
  using Reverse = std::function<ns::Value(const ns::Data&)>;
  BlockValueTransformer(Forward forward, Reverse reverse)
      : forward_(std::move(forward)), reverse_(std::move(reverse)) {}
  std::optional<ns::Data> transformedValue(const ns::Value& value) const override { return forward_(value); }
  ns::Value reverseTransformedValue(const ns::Data& data) const override { return reverse_(data); }

 private:
  Forward forward_;
  Reverse reverse_;
};

// Stores a value as a binary property list. Reading back gives the value
// only when it is of the kind named (a dictionary, an array...); anything
// else reads as Nil.
class PropertyListValueTransformer : public ValueTransformer {
 public:
  explicit PropertyListValueTransformer(ns::Value::Type kind) : kind_(kind) {}
  std::optional<ns::Data> transformedValue(const ns::Value& value) const override;
  ns::Value reverseTransformedValue(const ns::Data& data) const override;

 private:
  ns::Value::Type kind_;
};

}  // namespace cd
