// The page a view leaves behind, kept for the next view that needs one: its
// renderer stays warm (what it compiled among what it keeps), nothing of its
// documents does. Before it is handed on, the view's handler script goes;
// the page then goes, origin by origin, to an empty document of each origin
// its documents had (answered here, asked of no one), where that origin's
// session storage and the window name are cleared once the documents before
// are gone (their farewells included); its history is then forgotten. One
// page is kept at most; one that holds a frame or had one of another origin
// (whose storage is theirs in this page alone), that started what could run
// on without its documents (a worker, media, sound, a connection kept open),
// that had too many origins, or that does not come clean in time, crashes
// or loses its browser, is closed, and whoever waited for it makes its own.
// A sign-out closes it too: its renderer keeps what the last account's
// pages loaded.
#include "platform/webkit/PageDriverParts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Dispatch.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long (real seconds) a page that is left may go without a step towards
// clean (one held by its script takes none).
constexpr double kCleanLimitSeconds = 3;
std::atomic<double> cleanLimitSeconds{kCleanLimitSeconds};
// The share of that bound a page may take over its first step: one at rest
// takes it at once, one held by its script would go on using its renderer
// while it is waited for.
constexpr double kFirstStepShare = 1.0 / 6;
// How long (real seconds) the browser's workers may take to end.
constexpr double kWorkersEndSeconds = 3;
// How long (real seconds) before a page's bound those waiting for it make
// their own page.
constexpr double kMakeOwnAheadSeconds = 0.3;
// How long (real seconds) a view waits for the page readied ahead to load.
constexpr double kAwaitReadiedSeconds = 2;
std::atomic<double> awaitReadiedSeconds{kAwaitReadiedSeconds};
// How long (real seconds) the page's way to an empty document may go
// before the page is asked whether a handler of its leaving runs on, and
// how long it has to answer before that handler is ended: the renderer of
// a view that went is at rest within a second, two such handlers included.
constexpr double kKeptLeavingGraceSeconds = 0.25;
constexpr double kKeptLeavingAnswerSeconds = 0.25;
// The most origins a page forgets; one of more is closed instead.
constexpr std::size_t kMostOrigins = 4;

constexpr const char* kForgetScript = "try { sessionStorage.clear(); } catch (e) {} window.name = ''; location.origin";
constexpr const char* kEmptyDocument = "<!DOCTYPE html><title></title>";

// The empty document of an origin.
std::string emptyAddressOf(const std::string& origin) { return origin == "file://" ? "file:///" : origin + "/"; }

}  // namespace

struct KeptPage {
  std::string targetId;
  std::string sessionId;
  bool clean = false;
  std::vector<std::string> origins;  // to forget, in turn
  std::size_t next = 0;               // the origin whose empty document is on its way
  bool loading = false;               // that document has not loaded yet
  bool committed = false;             // it is the page's document
  bool cutOff = false;                // a handler of its leaving was ended
  std::uint64_t scriptRound = 0;      // the view's handler script in force
  bool scriptUnnamed = false;         // and its name has not come yet
  std::vector<std::weak_ptr<PageDriver>> claims;
  std::unique_ptr<ns::ActivityToken> cleaning = std::make_unique<ns::ActivityToken>("web page kept");
  struct Limit {
    std::mutex m;
    std::condition_variable cv;
    bool over = false;
    bool stepped = false;
    std::chrono::steady_clock::time_point lastStep = std::chrono::steady_clock::now();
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

void stepTaken(KeptPage& page) {
  std::lock_guard lock(page.limit->m);
  page.limit->stepped = true;
  page.limit->lastStep = std::chrono::steady_clock::now();
}

void makeTheirOwn(const std::vector<std::weak_ptr<PageDriver>>& claims) {
  for (const auto& claim : claims)
    if (auto driver = claim.lock(); driver && driver->view && driver->state == PageDriver::State::Starting)
      driver->makeTarget();
}

// The page goes; those waiting for it make their own. `gone`, when given,
// runs on the main queue once it has gone.
void giveUp(const std::shared_ptr<KeptPage>& page, bool stillThere = false, std::function<void()> gone = {}) {
  if (!current(page)) return;
  targetRouter().kept.reset();
  endLimit(*page);
  // A page that stopped taking steps may be spinning: its script is ended
  // at once (the bound is spent), and its close is watched until it goes.
  if (stillThere || gone) {
    PageDriver::watchClosedPage(page->targetId, page->sessionId, std::move(gone), stillThere);
  } else {
    Browser::shared().removeEventHandler(page->sessionId);
  }
  Browser::shared().send("Target.closeTarget", {{"targetId", page->targetId}}, "");
  makeTheirOwn(std::exchange(page->claims, {}));
}

// Those waiting for a page that may not come clean in time make their own.
void releaseClaims(const std::shared_ptr<KeptPage>& page) {
  if (current(page)) makeTheirOwn(std::exchange(page->claims, {}));
}

// The first view still waiting gets the page; any other makes its own.
void handOn(const std::shared_ptr<KeptPage>& page) {
  if (!current(page)) return;
  auto claims = std::exchange(page->claims, {});
  for (auto& claim : claims) {
    auto driver = claim.lock();
    if (!driver || !driver->view || driver->state != PageDriver::State::Starting) continue;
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
      stepTaken(*page);
      then(page);
    });
  });
}

void forgetHistory(const std::shared_ptr<KeptPage>& page) {
  send(page, "Page.resetNavigationHistory", json::object(), [](const std::shared_ptr<KeptPage>& kept) {
    kept->clean = true;
    endLimit(*kept);
    handOn(kept);
  });
}

// Whether the page is still leaving a document for an empty one.
bool leaving(const std::shared_ptr<KeptPage>& page, std::size_t next) {
  return current(page) && page->loading && !page->committed && page->next == next;
}

// The document the page leaves runs its handlers of leaving (pagehide,
// unload, visibilitychange, beforeunload) before the empty one commits: one
// that runs on is ended, each in turn, and the page comes clean as one at
// rest does. One that answers is given the grace again.
void watchLeaving(const std::shared_ptr<KeptPage>& page, double grace) {
  std::weak_ptr<KeptPage> weak = page;
  const std::size_t next = page->next;
  std::thread([weak, next, grace] {
    std::this_thread::sleep_for(std::chrono::duration<double>(grace));
    ns::DispatchQueue::main()->async([weak, next] {
      auto page = weak.lock();
      if (!page || !leaving(page, next)) return;
      cutOffSessionIfBusy(
          page->sessionId, kKeptLeavingAnswerSeconds,
          [weak, next] {
            auto kept = weak.lock();
            if (!kept || !leaving(kept, next)) return false;
            kept->cutOff = true;
            return true;
          },
          [weak, next](bool answered) {
            auto kept = weak.lock();
            if (kept && leaving(kept, next)) watchLeaving(kept, answered ? kKeptLeavingGraceSeconds : 0);
          });
    });
  }).detach();
}

void forgetNext(const std::shared_ptr<KeptPage>& page);

// The document the view left stops loading before the page leaves it: a
// script of it that began once the page was on its way would hold the way,
// and the browser holds every message to the page until the next document
// comes, its end included. One that runs on now is ended, and the page asked
// again.
void stopDocument(const std::shared_ptr<KeptPage>& page) {
  std::weak_ptr<KeptPage> weak = page;
  cutOffSessionIfBusy(
      page->sessionId, kKeptLeavingAnswerSeconds,
      [weak] {
        auto kept = weak.lock();
        return kept && current(kept) && !kept->loading;
      },
      [weak](bool answered) {
        auto kept = weak.lock();
        if (!kept || !current(kept) || kept->loading) return;
        if (!answered) return stopDocument(kept);
        stepTaken(*kept);
        forgetNext(kept);
      },
      "window.stop(); 0");
}

// The next origin's empty document, or the history once all are forgotten.
void forgetNext(const std::shared_ptr<KeptPage>& page) {
  if (page->next >= page->origins.size()) return forgetHistory(page);
  page->loading = true;
  page->committed = false;
  Browser::shared().send("Page.navigate", {{"url", emptyAddressOf(page->origins[page->next])}}, page->sessionId,
                         [page](const Reply& reply) {
                           const bool failed = reply.error || !textField(*reply.result, "errorText").empty();
                           ns::DispatchQueue::main()->async([page, failed] {
                             if (failed && current(page)) giveUp(page);
                           });
                         });
  watchLeaving(page, kKeptLeavingGraceSeconds);
}

// The empty document has loaded: the documents before are gone, and it
// forgets its origin's storage (the answer names the origin it forgot).
// An end asked of a handler that had ended meanwhile ends the next script
// instead, which may be this one: the script is asked once again then.
void forgetOrigin(const std::shared_ptr<KeptPage>& page, bool again) {
  Browser::shared().send("Runtime.evaluate", {{"expression", kForgetScript}, {"returnByValue", true}}, page->sessionId,
                         [page, again](const Reply& reply) {
                           std::string origin;
                           if (reply.result) origin = textField(objectField(*reply.result, "result"), "value");
                           ns::DispatchQueue::main()->async([page, origin, again] {
                             if (!current(page)) return;
                             if (origin.empty() && !again && std::exchange(page->cutOff, false))
                               return forgetOrigin(page, true);
                             if (page->next >= page->origins.size() || origin != page->origins[page->next]) return giveUp(page);
                             stepTaken(*page);
                             ++page->next;
                             forgetNext(page);
                           });
                         });
}

void emptyDocumentLoaded(const std::shared_ptr<KeptPage>& page) {
  if (!page->loading || !page->committed) return;
  page->loading = false;
  stepTaken(*page);
  forgetOrigin(page, false);
}

// What the page does on its way out: its empty documents are answered here,
// nothing else it asks is answered, and a dialog is dismissed (leaving is
// not asked of anyone).
EventHandler keptEvents(std::weak_ptr<KeptPage> weak, const std::string& session, const std::string& target) {
  return [weak, session, target](const std::string& method, const json& params) {
    // What a page of the package compiled as its view went is kept still.
    if (method == "Page.compilationCacheProduced") return keepCompiledScript(params);
    if (method == "Fetch.requestPaused") {
      const std::string request = textField(params, "requestId");
      if (textField(params, "resourceType") == "Document" && textField(params, "frameId") == target) {
        const std::string text = kEmptyDocument;
        Browser::shared().send("Fetch.fulfillRequest",
                               fulfilment(request, 200, {{"Content-Type", "text/html"}}, ns::Data(text.begin(), text.end())),
                               session);
        return;
      }
      Browser::shared().send("Fetch.failRequest", {{"requestId", request}, {"errorReason", "Aborted"}}, session);
    } else if (method == "Page.javascriptDialogOpening") {
      Browser::shared().send("Page.handleJavaScriptDialog", {{"accept", textField(params, "type") == "beforeunload"}},
                             session);
    } else if (method == "Page.frameNavigated") {
      const json& frame = objectField(params, "frame");
      if (textField(frame, "id") != target) return;
      ns::DispatchQueue::main()->async([weak, url = textField(frame, "url")] {
        auto page = weak.lock();
        if (page && current(page) && page->loading && page->next < page->origins.size() &&
            sameAddress(url, emptyAddressOf(page->origins[page->next])))
          page->committed = true;
      });
    } else if (method == "Page.frameStoppedLoading") {
      if (textField(params, "frameId") != target) return;
      ns::DispatchQueue::main()->async([weak] {
        auto page = weak.lock();
        if (page && current(page)) emptyDocumentLoaded(page);
      });
    } else if (method == "Inspector.targetCrashed" || method == "Inspector.detached" ||
               (method == "Target.detachedFromTarget" && textField(params, "sessionId", session) == session) ||
               method == "Browser.ended") {
      ns::DispatchQueue::main()->async([weak] {
        if (auto page = weak.lock()) giveUp(page);
      });
    }
  };
}

}  // namespace

void setKeptPageStepLimitForTesting(double seconds) { cleanLimitSeconds = seconds > 0 ? seconds : kCleanLimitSeconds; }

void setReadiedPageWaitForTesting(double seconds) {
  awaitReadiedSeconds = seconds > 0 ? seconds : kAwaitReadiedSeconds;
}

bool keepPage(PageDriver& driver) {
  auto& router = targetRouter();
  if (router.kept || driver.state != PageDriver::State::Ready || driver.rendererEnded || driver.sessionId.empty() ||
      driver.targetId.empty() || driver.foreignFrames || !driver.childFrames.empty() || driver.runsOn ||
      workerOfOrigins(driver.visitedOrigins) || driver.visitedOrigins.size() > kMostOrigins ||
      router.generation != Browser::shared().generation() || !Browser::shared().isRunning())
    return false;
  auto page = std::make_shared<KeptPage>();
  page->targetId = driver.targetId;
  page->sessionId = driver.sessionId;
  page->origins.assign(driver.visitedOrigins.begin(), driver.visitedOrigins.end());
  router.kept = page;
  Browser::shared().setEventHandler(page->sessionId, keptEvents(page, page->sessionId, page->targetId));
  if (driver.dialogOpen) Browser::shared().send("Page.handleJavaScriptDialog", {{"accept", false}}, page->sessionId);

  std::weak_ptr<KeptPage> weak = page;
  // The bound counts from the last step: one taken early gives no second
  // bound to a page that then spins. Those waiting for it make their own a
  // moment before, so that their page is there by the bound.
  std::thread([weak, limit = page->limit] {
    const auto stepBound = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(cleanLimitSeconds.load()));
    const auto firstBound = std::chrono::duration_cast<std::chrono::steady_clock::duration>(stepBound * kFirstStepShare);
    std::unique_lock lock(limit->m);
    for (bool released = false;;) {
      const auto bound = limit->stepped ? stepBound : firstBound;
      const auto ahead = std::min(bound / 2, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(kMakeOwnAheadSeconds)));
      const auto threshold = released ? bound : bound - ahead;
      if (limit->cv.wait_until(lock, limit->lastStep + threshold, [&] { return limit->over; })) return;
      if (std::chrono::steady_clock::now() < limit->lastStep + threshold) continue;  // a step came meanwhile
      if (released) break;
      released = true;
      ns::DispatchQueue::main()->async([weak] {
        if (auto kept = weak.lock(); kept && !kept->clean) releaseClaims(kept);
      });
    }
    ns::DispatchQueue::main()->async([weak] {
      if (auto kept = weak.lock(); kept && !kept->clean) giveUp(kept, true);
    });
  }).detach();

  page->scriptRound = driver.scriptRound;
  if (driver.scriptId == "pending") {
    // Cleaning begins once the script's name comes; the step limit bounds the wait.
    page->scriptUnnamed = true;
  } else if (driver.scriptId.empty()) {
    stopDocument(page);
  } else {
    send(page, "Page.removeScriptToEvaluateOnNewDocument", {{"identifier", driver.scriptId}}, stopDocument);
  }
  return true;
}

void keptScriptNamed(const std::string& sessionId, std::uint64_t round, const std::string& scriptId) {
  auto page = targetRouter().kept;
  if (!page || page->sessionId != sessionId) return;
  if (round != page->scriptRound) {
    // One a later script replaced: it goes too.
    if (!scriptId.empty())
      Browser::shared().send("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", scriptId}}, sessionId);
    return;
  }
  if (!page->scriptUnnamed) return;
  page->scriptUnnamed = false;
  if (scriptId.empty()) return giveUp(page);
  send(page, "Page.removeScriptToEvaluateOnNewDocument", {{"identifier", scriptId}}, stopDocument);
}

void closeWhatPagesLeft(std::function<void()> then) {
  auto& router = targetRouter();
  struct Left {
    int count = 1;
    std::function<void()> then;
    std::unique_ptr<ns::ActivityToken> token = std::make_unique<ns::ActivityToken>("web pages closing");
  };
  auto left = std::make_shared<Left>();
  left->then = std::move(then);
  auto done = [left] {
    if (--left->count > 0) return;
    left->token.reset();
    if (auto next = std::exchange(left->then, nullptr)) next();
  };
  if (auto page = router.kept) {
    ++left->count;
    // Its next script is no loss: it goes.
    giveUp(page, true, done);
  }
  if (!router.workers.empty() && Browser::shared().isRunning()) {
    ++left->count;
    // Each is asked to end; one that does not within the bound is left.
    auto once = std::make_shared<bool>(false);
    auto ended = [once, done] {
      if (!std::exchange(*once, true)) done();
    };
    router.workersGone.push_back(ended);
    for (const auto& [target, origin] : router.workers) Browser::shared().send("Target.closeTarget", {{"targetId", target}}, "");
    std::thread([ended] {
      std::this_thread::sleep_for(std::chrono::duration<double>(kWorkersEndSeconds));
      ns::DispatchQueue::main()->async(ended);
    }).detach();
  }
  ns::DispatchQueue::main()->async(done);
}

bool awaitReadiedPage(const std::shared_ptr<PageDriver>& driver) {
  auto& router = targetRouter();
  auto readied = router.readied.lock();
  if (!readied || readied == driver || !readied->view || readied->state == PageDriver::State::Gone) return false;
  router.awaitingReadied.push_back(driver);
  // One that is not loaded by then is waited for no longer.
  std::weak_ptr<PageDriver> weak = driver;
  std::thread([weak] {
    std::this_thread::sleep_for(std::chrono::duration<double>(awaitReadiedSeconds.load()));
    ns::DispatchQueue::main()->async([weak] {
      auto& waiting = targetRouter().awaitingReadied;
      const auto it = std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.lock() == weak.lock(); });
      if (it == waiting.end()) return;
      waiting.erase(it);
      if (auto self = weak.lock(); self && self->view && self->state == PageDriver::State::Starting) self->makeTarget();
    });
  }).detach();
  return true;
}

void readiedPageWent(bool kept) {
  auto& router = targetRouter();
  router.readied.reset();
  for (const auto& weak : std::exchange(router.awaitingReadied, {})) {
    auto driver = weak.lock();
    if (!driver || !driver->view || driver->state != PageDriver::State::Starting) continue;
    if (!kept || !claimKeptPage(driver)) driver->makeTarget();
  }
}

bool claimKeptPage(const std::shared_ptr<PageDriver>& driver) {
  auto page = targetRouter().kept;
  if (!page) return false;
  page->claims.push_back(driver);
  if (page->clean) handOn(page);
  return true;
}

}  // namespace wk::detail
