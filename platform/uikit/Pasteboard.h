// The general pasteboard: a string (and other items), with a change count
// that grows with every change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ui {

inline constexpr const char* UIPasteboardChangedNotification = "UIPasteboardChangedNotification";

class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();

  // The first item's text, if it has one.
  std::optional<std::string> string() const;
  void setString(const std::string& text);
  std::vector<std::string> strings() const;
  void setStrings(const std::vector<std::string>& texts);
  std::optional<std::string> URL() const;
  void setURL(const std::string& url);
  // Items as type -> value (e.g. "public.utf8-plain-text" -> text).
  const std::vector<ns::Dictionary>& items() const { return items_; }
  void setItems(std::vector<ns::Dictionary> items);
  std::int64_t numberOfItems() const { return static_cast<std::int64_t>(items_.size()); }
  bool hasStrings() const { return string().has_value(); }
  std::int64_t changeCount() const { return changeCount_; }

 private:
  void changed();
  std::vector<ns::Dictionary> items_;
  std::int64_t changeCount_ = 0;
};

}  // namespace ui
