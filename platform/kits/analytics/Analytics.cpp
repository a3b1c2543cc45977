/*
 * Keeps the account key, user identifier, opened URLs and element tags in one process-wide object,
 * each access to them guarded by the same mutex. Getters return copies, so results stay valid
 * after the lock is released.
 */
#include "platform/kits/analytics/Analytics.h"

namespace kit {

Analytics& Analytics::shared() {
  static Analytics analytics;
  return analytics;
}

void Analytics::startWithAppKey(std::string appKey) {
  std::lock_guard lock(m_);
  appKey_ = std::move(appKey);
}

bool Analytics::isStarted() const {
  std::lock_guard lock(m_);
  return appKey_.has_value();
}

std::optional<std::string> Analytics::appKey() const {
  std::lock_guard lock(m_);
  return appKey_;
}

void Analytics::setUserID(std::optional<std::string> userID) {
  std::lock_guard lock(m_);
  userID_ = std::move(userID);
}

std::optional<std::string> Analytics::userID() const {
  std::lock_guard lock(m_);
  return userID_;
}

bool Analytics::handleUrl(const std::string& url) {
  std::lock_guard lock(m_);
  // URLs that arrive before the start are refused and not recorded.
  if (!appKey_) return false;
  handled_.push_back(url);
  return true;
}

std::vector<std::string> Analytics::handledURLs() const {
  std::lock_guard lock(m_);
  return handled_;
}

void Analytics::setUniqueElementTag(const std::shared_ptr<const void>& element, std::string tag) {
  if (!element) return;
  std::lock_guard lock(m_);
  // One pass drops both the element's former tag and entries whose element is gone, so the list
  // does not collect dead ones.
  std::erase_if(elementTags_, [&element](const auto& entry) {
    auto held = entry.first.lock();
    return !held || held == element;
  });
  elementTags_.emplace_back(element, std::move(tag));
}

std::optional<std::string> Analytics::uniqueElementTagOf(const void* element) const {
  std::lock_guard lock(m_);
  for (const auto& [held, tag] : elementTags_) {
    auto alive = held.lock();
    // The lock() check matters because a new object may reuse a dead element's address.
    if (alive && alive.get() == element) return tag;
  }
  return std::nullopt;
}

}  // namespace kit
