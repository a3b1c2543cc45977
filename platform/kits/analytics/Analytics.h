// The analytics package: started once with the build's account identifier,
// told the signed-in user's identifier. There is nowhere to send events
// from this device, so it keeps what it was given.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace kit {

class Analytics {
 public:
  static Analytics& shared();

  void startWithAppKey(std::string appKey);
  bool isStarted() const;
  // Nothing before the start.
  std::optional<std::string> appKey() const;
  void setUserID(std::optional<std::string> userID);
  std::optional<std::string> userID() const;

 private:
  mutable std::mutex m_;
  std::optional<std::string> appKey_;
  std::optional<std::string> userID_;
};

}  // namespace kit
