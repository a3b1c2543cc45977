// The analytics package: started once with the build's account identifier,
// told the signed-in user's identifier. There is nowhere to send events
// from this device, so it keeps what it was given.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
  // Every URL the application was opened with passes here; the package
  // takes it (kept in handledURLs) and answers YES once it has been started.
  bool handleUrl(const std::string& url);
  std::vector<std::string> handledURLs() const;

  // ---- element tags: the name the package reports an element's events
  // under (a view, held weakly); a new tag replaces the old one.
  void setUniqueElementTag(const std::shared_ptr<const void>& element, std::string tag);
  // Nothing for an element never tagged or gone.
  std::optional<std::string> uniqueElementTagOf(const void* element) const;

 private:
  mutable std::mutex m_;
  std::optional<std::string> appKey_;
  std::optional<std::string> userID_;
  std::vector<std::string> handled_;
  std::vector<std::pair<std::weak_ptr<const void>, std::string>> elementTags_;
};

}  // namespace kit
