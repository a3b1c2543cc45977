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
  if (!appKey_) return false;
  handled_.push_back(url);
  return true;
}

std::vector<std::string> Analytics::handledURLs() const {
  std::lock_guard lock(m_);
  return handled_;
}

}  // namespace kit
