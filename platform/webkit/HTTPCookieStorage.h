// The application's shared HTTP cookie storage, which web views' pages fill
// (page sides set their cookies here) and screens may empty.
#pragma once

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

 private:
  mutable std::mutex mutex_;
  std::vector<HTTPCookie> cookies_;
};

}  // namespace wk
