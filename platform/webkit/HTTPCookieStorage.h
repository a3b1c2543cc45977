// The application's shared HTTP cookie storage, which web views' pages fill
// (the cookies their servers set arrive here) and screens may empty; a page
// loaded after a change starts from what the storage holds.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace wk {

struct HTTPCookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path = "/";
  bool operator==(const HTTPCookie&) const = default;
};

class HTTPCookieStorage {
 public:
  static HTTPCookieStorage& sharedHTTPCookieStorage();

  std::vector<HTTPCookie> cookies() const;
  // A cookie of the same name, domain and path is replaced.
  void setCookie(const HTTPCookie& cookie);
  // The cookie of that name, domain and path goes; others stay.
  void deleteCookie(const HTTPCookie& cookie);
  // Grows with every change (web pages follow the storage by it).
  std::uint64_t changeCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<HTTPCookie> cookies_;
  std::uint64_t changes_ = 0;
};

}  // namespace wk
