// The values a caller sets on a screen it got from the module router and
// knows only by name: the preview and player screens take "previewDocRelation",
// "url", "videoTitle", "documentRev" and the like by key, and answer
// "documentRev" by key. A screen that takes values by key implements this.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class RouterKeyValues {
 public:
  virtual ~RouterKeyValues() = default;
  virtual void setValue_forKey(const ns::Value& value, std::string_view key) = 0;
  // Nil for a key the screen does not know.
  virtual ns::Value valueForKey(std::string_view key) const = 0;
};

// Sets the value when the object takes values by key; nothing otherwise.
template <class T>
void setRouterValue(const std::shared_ptr<T>& object, std::string_view key, const ns::Value& value) {
  if (auto keyed = std::dynamic_pointer_cast<RouterKeyValues>(object)) keyed->setValue_forKey(value, key);
}

// The value under the key; Nil when the object takes no values by key.
template <class T>
ns::Value routerValue(const std::shared_ptr<T>& object, std::string_view key) {
  auto keyed = std::dynamic_pointer_cast<RouterKeyValues>(object);
  return keyed ? keyed->valueForKey(key) : ns::Value();
}
