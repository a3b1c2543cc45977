#include "platform/uikit/Pasteboard.h"

#include "platform/foundation/NotificationCenter.h"

namespace ui {

namespace {
constexpr const char* kText = "public.utf8-plain-text";
constexpr const char* kURL = "public.url";
}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
  static Pasteboard board;
  return board;
}

std::optional<std::string> Pasteboard::string() const {
  for (const auto& item : items_)
    if (const auto* v = item.find(kText); v && v->isString()) return v->stringValue();
  return std::nullopt;
}

void Pasteboard::setString(const std::string& text) {
  ns::Dictionary item;
  item.set(kText, text);
  items_ = {item};
  changed();
}

std::vector<std::string> Pasteboard::strings() const {
  std::vector<std::string> out;
  for (const auto& item : items_)
    if (const auto* v = item.find(kText); v && v->isString()) out.push_back(v->stringValue());
  return out;
}

void Pasteboard::setStrings(const std::vector<std::string>& texts) {
  items_.clear();
  for (const auto& t : texts) {
    ns::Dictionary item;
    item.set(kText, t);
    items_.push_back(item);
  }
  changed();
}

std::optional<std::string> Pasteboard::URL() const {
  for (const auto& item : items_)
    if (const auto* v = item.find(kURL); v && v->isString()) return v->stringValue();
  return std::nullopt;
}

void Pasteboard::setURL(const std::string& url) {
  ns::Dictionary item;
  item.set(kURL, url);
  item.set(kText, url);
  items_ = {item};
  changed();
}

void Pasteboard::setItems(std::vector<ns::Dictionary> items) {
  items_ = std::move(items);
  changed();
}

void Pasteboard::changed() {
  ++changeCount_;
  ns::NotificationCenter::defaultCenter()->postNotificationName(UIPasteboardChangedNotification, this);
}

}  // namespace ui
