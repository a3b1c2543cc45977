// The browser's site data, removed origin by origin: every origin a frame of
// a page took while this browser ran, and the session storage of the pages
// still shown. A browser that ended took its profile, and its data, with it.
#include "platform/webkit/WebsiteDataStore.h"

#include <memory>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/webkit/PageDriverParts.h"

namespace wk {

namespace {

using json = nlohmann::json;

// Origins whose data the browser keeps: those of the web and of files.
bool keepsData(const std::string& origin) {
  const std::string scheme = detail::schemeOf(origin + "/");
  return scheme == "http" || scheme == "https" || scheme == "file";
}

}  // namespace

WebsiteDataStore& WebsiteDataStore::defaultDataStore() {
  static WebsiteDataStore store;
  return store;
}

void WebsiteDataStore::followBrowser() {
  auto& browser = detail::Browser::shared();
  if (generation_ == browser.generation() && browser.isRunning()) return;
  origins_.clear();
  owed_.clear();
  generation_ = browser.generation();
}

void WebsiteDataStore::originShown(const std::string& origin) {
  followBrowser();
  if (keepsData(origin)) origins_.insert(origin);
}

void WebsiteDataStore::whenRemoved(std::function<void()> then) {
  if (!removing()) return then();
  waiting_.push_back(std::move(then));
}

void WebsiteDataStore::removeAllWebsiteData(std::function<void()> completionHandler) {
  ++removals_;
  if (completionHandler) waiting_.push_back(std::move(completionHandler));
  followBrowser();
  owed_.insert(origins_.begin(), origins_.end());
  origins_.clear();
  detail::keptAnswers().clear();
  // A page kept for the next view and the browser's workers hold what the
  // storage does not (a renderer's cache, a worker's state): they go first.
  // Answered on a later turn, whatever there is to do.
  ++closing_;
  detail::closeWhatPagesLeft([this] {
    --closing_;
    removeOwed();
  });
}

void WebsiteDataStore::pageReady() {
  if (removals_ > sending_) removeOwed();
}

// The browser removes a site's data through a page of its (the browser's
// own session has no storage of the pages); with no page shown, the
// removal waits for the next, whose requests wait for it. That removal is
// the browser's own work, which no page's script holds. Session storage
// lives in each shown page, in each of its documents: each page is asked to
// clear its own, and does as soon as its script lets it, before anything it
// is asked later; the removal does not wait for that. A page whose script
// runs on would hold it, and so would one whose next document waits for
// this removal (the browser holds what that page is asked until the
// document comes).
void WebsiteDataStore::removeOwed() {
  if (closing_ > 0) return;
  followBrowser();
  const int asked = removals_ - sending_;
  if (asked <= 0) return;
  std::vector<std::shared_ptr<detail::PageDriver>> pages;
  for (const auto& [target, weak] : detail::targetRouter().views)
    if (auto driver = weak.lock(); driver && driver->state == detail::PageDriver::State::Ready && driver->view)
      pages.push_back(driver);
  if (pages.empty() && !owed_.empty()) return;
  sending_ += asked;
  // Each answer (or the browser's end) counts one down; the last ends the
  // removals asked so far, on the main queue.
  auto left = std::make_shared<int>(1);
  auto done = [this, left, asked] {
    if (--*left > 0) return;
    sending_ -= asked;
    for (int i = 0; i < asked; ++i) removed();
  };
  auto answered = [done](const detail::Reply& reply) {
    if (reply.error && !reply.browserEnded) ns::Log("web pages: a site's data could not be removed: " + *reply.error);
    ns::DispatchQueue::main()->async(done);
  };
  for (const auto& origin : std::exchange(owed_, {})) {
    ++*left;
    pages.front()->send("Storage.clearDataForOrigin", {{"origin", origin}, {"storageTypes", "all"}}, answered);
  }
  for (const auto& page : pages) {
    for (const auto& [context, frame] : page->contextFrames) {
      page->send("Runtime.evaluate",
                 {{"expression", "try { sessionStorage.clear(); } catch (e) {} 0"}, {"contextId", context}, {"silent", true}});
    }
  }
  done();
}

void WebsiteDataStore::removed() {
  if (--removals_ > 0) return;
  auto waiting = std::exchange(waiting_, {});
  for (auto& then : waiting) then();
}

}  // namespace wk
