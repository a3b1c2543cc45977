/*
 * Keeps one process-wide list of cookies, at most one for each name, domain and path, with a count
 * that grows when the list changes. One mutex guards both, and readers get a copy, so a caller's
 * list never shifts under it.
 */
#include "platform/webkit/HTTPCookieStorage.h"

#include <algorithm>

namespace wk {

namespace {

bool sameSlot(const HTTPCookie& a, const HTTPCookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

}  // namespace

HTTPCookieStorage& HTTPCookieStorage::sharedHTTPCookieStorage() {
  static HTTPCookieStorage storage;
  return storage;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
  std::lock_guard lock(mutex_);
  return cookies_;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  std::erase_if(cookies_, [&](const HTTPCookie& kept) { return sameSlot(kept, cookie); });
  cookies_.push_back(cookie);
  ++changes_;
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  // Asking for a cookie that is not held leaves the count alone.
  if (std::erase_if(cookies_, [&](const HTTPCookie& kept) { return sameSlot(kept, cookie); }) > 0) ++changes_;
}

std::uint64_t HTTPCookieStorage::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

}  // namespace wk
