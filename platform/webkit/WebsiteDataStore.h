// What the browser keeps of the pages' sites beside cookies: local and
// session storage, caches, databases and workers, origin by origin. The
// application's shared cookie storage is HTTPCookieStorage; this is the rest,
// which a new account's pages must not find either.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wk {

class WebsiteDataStore {
 public:
  static WebsiteDataStore& defaultDataStore();

  // Every site's data goes, of every page the browser has shown, and so
  // does every page a view left and every worker the browser runs; pages'
  // new requests wait until it has gone. A page shown clears its session
  // storage once its script lets it, which the removal does not wait for.
  // The completion runs on the main queue, on a later turn. Main thread only.
  void removeAllWebsiteData(std::function<void()> completionHandler = {});

  // Internal to the web views: an origin a page's frame took (its data is
  // to go at the next removal), a page ready in the browser (through which
  // the browser removes sites' data), whether a removal is under way, and
  // what waits for its end.
  void originShown(const std::string& origin);
  void pageReady();
  bool removing() const { return removals_ > 0; }
  void whenRemoved(std::function<void()> then);

 private:
  WebsiteDataStore() = default;
  // Goes on with the removals asked for, through a page when one is ready.
  void removeOwed();
  void removed();
  // Origins of an earlier browser went with its profile.
  void followBrowser();

  std::set<std::string> origins_;
  std::set<std::string> owed_;    // to be removed, waiting for a page
  std::uint64_t generation_ = 0;  // the browser the origins were shown in
  int removals_ = 0;              // asked for and not yet ended
  int sending_ = 0;               // removals whose commands are out
  int closing_ = 0;               // removals waiting for the pages that went to go
  std::vector<std::function<void()>> waiting_;
};

}  // namespace wk
