// The page a view leaves behind, kept for the next view that needs one: its
// renderer stays warm (what it compiled among what it keeps), nothing of its
// documents does. Before it is handed on, every document of it has its
// session storage and window name cleared, the view's handler script goes,
// the page goes to a blank document and its history is forgotten. One page
// is kept at most; one that visited an origin it no longer shows (whose
// storage it could not clear), does not come clean in time, crashes or
// loses its browser is closed, and whoever waited for it makes its own.
#include "platform/webkit/PageDriverParts.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/foundation/Dispatch.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long (real seconds) a page that is left may take to come clean.
constexpr double kCleanLimitSeconds = 3;

constexpr const char* kForgetScript = "try { sessionStorage.clear(); } catch (e) {} window.name = ''; 0";

}  // namespace

struct KeptPage {
  std::string targetId;
  std::string sessionId;
  bool clean = false;
  bool forgotten = false;  // its documents' storage and name cleared, its script gone
  bool navigated = false;  // the blank document has loaded
  bool forgetting = false;  // its history is being forgotten
  std::vector<std::weak_ptr<PageDriver>> claims;
  std::unique_ptr<ns::ActivityToken> cleaning = std::make_unique<ns::ActivityToken>("web page kept");
  struct Limit {
    std::mutex m;
    std::condition_variable cv;
    bool over = false;
  };
  std::shared_ptr<Limit> limit = std::make_shared<Limit>();
};

namespace {

bool current(const std::shared_ptr<KeptPage>& page) { return targetRouter().kept == page; }

void endLimit(KeptPage& page) {
  std::lock_guard lock(page.limit->m);
  page.limit->over = true;
  page.limit->cv.notify_all();
}

// The page goes; those waiting for it make their own.
void giveUp(const std::shared_ptr<KeptPage>& page) {
  if (!current(page)) return;
  targetRouter().kept.reset();
  endLimit(*page);
  Browser::shared().removeEventHandler(page->sessionId);
  Browser::shared().send("Target.closeTarget", {{"targetId", page->targetId}}, "");
  for (auto& claim : page->claims)
    if (auto driver = claim.lock(); driver && driver->view && driver->state == PageDriver::State::Starting)
      driver->makeTarget();
}

// The first view still waiting gets the page; any other makes its own.
void handOn(const std::shared_ptr<KeptPage>& page) {
  if (!current(page)) return;
  auto claims = std::exchange(page->claims, {});
  for (auto& claim : claims) {
    auto driver = claim.lock();
    if (!driver || !driver->view || driver->state != PageDriver::State::Starting || !driver->targetId.empty()) continue;
    if (!current(page)) {
      driver->makeTarget();
      continue;
    }
    targetRouter().kept.reset();
    driver->targetId = page->targetId;
    targetRouter().views[page->targetId] = driver;
    driver->attached(page->sessionId);
  }
  page->cleaning.reset();
}

void send(const std::shared_ptr<KeptPage>& page, const std::string& method, const json& params,
          std::function<void(const std::shared_ptr<KeptPage>&)> then) {
  Browser::shared().send(method, params, page->sessionId, [page, then](const Reply& reply) {
    const bool failed = reply.error.has_value();
    ns::DispatchQueue::main()->async([page, then, failed] {
      if (!current(page)) return;
      if (failed) return giveUp(page);
      then(page);
    });
  });
}

void forgetHistory(const std::shared_ptr<KeptPage>& page) {
  if (!page->forgotten || !page->navigated || std::exchange(page->forgetting, true)) return;
  send(page, "Page.resetNavigationHistory", json::object(), [](const std::shared_ptr<KeptPage>& kept) {
    kept->clean = true;
    endLimit(*kept);
    handOn(kept);
  });
}

// What the page still does on its way out: nothing it asks is answered, a
// dialog is dismissed (leaving is not asked of anyone).
EventHandler keptEvents(std::weak_ptr<KeptPage> weak, const std::string& session, const std::string& target) {
  return [weak, session, target](const std::string& method, const json& params) {
    if (method == "Fetch.requestPaused") {
      Browser::shared().send("Fetch.failRequest", {{"requestId", textField(params, "requestId")}, {"errorReason", "Aborted"}},
                             session);
    } else if (method == "Page.javascriptDialogOpening") {
      Browser::shared().send("Page.handleJavaScriptDialog", {{"accept", textField(params, "type") == "beforeunload"}},
                             session);
    } else if (method == "Page.frameStoppedLoading") {
      // The blank document has loaded: its entry is the page's own.
      if (textField(params, "frameId") != target) return;
      ns::DispatchQueue::main()->async([weak] {
        auto page = weak.lock();
        if (!page || !current(page) || !page->forgotten) return;
        page->navigated = true;
        forgetHistory(page);
      });
    } else if (method == "Inspector.targetCrashed" || method == "Inspector.detached" || method == "Browser.ended") {
      ns::DispatchQueue::main()->async([weak] {
        if (auto page = weak.lock()) giveUp(page);
      });
    }
  };
}

}  // namespace

bool keepPage(PageDriver& driver) {
  auto& router = targetRouter();
  // A page whose script's name is not known yet could not lose it.
  if (router.kept || driver.state != PageDriver::State::Ready || driver.rendererEnded || driver.sessionId.empty() ||
      driver.targetId.empty() ||
      driver.scriptId == "pending" || router.generation != Browser::shared().generation() ||
      !Browser::shared().isRunning())
    return false;
  // The storage of a document's origin is cleared from a document of it
  // still open: a page that left an origin behind cannot forget it.
  std::set<std::string> open;
  for (const auto& [context, frame] : driver.contextFrames)
    if (auto url = driver.frameURLs.find(frame); url != driver.frameURLs.end()) open.insert(originOfURL(url->second));
  for (const auto& origin : driver.visitedOrigins)
    if (!open.count(origin)) return false;
  auto page = std::make_shared<KeptPage>();
  page->targetId = driver.targetId;
  page->sessionId = driver.sessionId;
  router.kept = page;
  Browser::shared().setEventHandler(page->sessionId, keptEvents(page, page->sessionId, page->targetId));
  if (driver.dialogOpen) Browser::shared().send("Page.handleJavaScriptDialog", {{"accept", false}}, page->sessionId);

  std::weak_ptr<KeptPage> weak = page;
  std::thread([weak, limit = page->limit] {
    std::unique_lock lock(limit->m);
    if (limit->cv.wait_for(lock, std::chrono::duration<double>(kCleanLimitSeconds), [&] { return limit->over; })) return;
    ns::DispatchQueue::main()->async([weak] {
      if (auto kept = weak.lock(); kept && !kept->clean) giveUp(kept);
    });
  }).detach();

  // Each document forgets first; the page leaves them once all have.
  auto left = std::make_shared<std::size_t>(driver.contextFrames.size() + 1);
  auto forgotten = [left](const std::shared_ptr<KeptPage>& kept) {
    if (--*left > 0) return;
    kept->forgotten = true;
    send(kept, "Page.navigate", {{"url", "about:blank"}}, forgetHistory);
  };
  for (const auto& [context, frame] : driver.contextFrames)
    send(page, "Runtime.evaluate", {{"expression", kForgetScript}, {"contextId", context}}, forgotten);
  if (!driver.scriptId.empty())
    send(page, "Page.removeScriptToEvaluateOnNewDocument", {{"identifier", driver.scriptId}}, forgotten);
  else
    forgotten(page);
  return true;
}

bool claimKeptPage(const std::shared_ptr<PageDriver>& driver) {
  auto page = targetRouter().kept;
  if (!page) return false;
  page->claims.push_back(driver);
  if (page->clean) handOn(page);
  return true;
}

}  // namespace wk::detail
