// The page targets of the browser: each view's own made and set up, any
// other (a page's popup) closed and offered to its opener's UI delegate.
#include "platform/webkit/PageDriverParts.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/webkit/WebsiteDataStore.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long (real seconds) a load waits for the workers a gone page left.
constexpr double kWorkersEndLimitSeconds = 3;

void closeTarget(const std::string& targetId) { Browser::shared().send("Target.closeTarget", {{"targetId", targetId}}, ""); }

// A worker of the browser's own (not of a page's target) gets no answer.
void refuseEverything(const std::string& session) {
  Browser::shared().setEventHandler(session, [session](const std::string& method, const json& params) {
    if (method != "Fetch.requestPaused") return;
    Browser::shared().send("Fetch.failRequest",
                           {{"requestId", textField(params, "requestId")}, {"errorReason", "BlockedByClient"}},
                           session);
  });
  Browser::shared().send("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}, session);
  Browser::shared().send("Runtime.runIfWaitingForDebugger", json::object(), session);
}

void targetAttached(const json& params) {
  auto& router = targetRouter();
  const json& info = objectField(params, "targetInfo");
  const std::string session = textField(params, "sessionId");
  const std::string target = textField(info, "targetId");
  // Targets that were there before (the browser's own first tab) are not
  // held and load nothing of ours.
  if (!boolField(params, "waitingForDebugger") || session.empty()) return;
  if (textField(info, "type") != "page") {
    // A worker of the browser's own: a page showing its origin started it
    // (any page, for a worker of no origin it tells).
    std::string url = textField(info, "url");
    if (url.starts_with("blob:")) url = url.substr(5);
    const std::string origin = originOfURL(url);
    router.workers[target] = origin;
    for (const auto& [id, weak] : router.views)
      if (auto driver = weak.lock())
        for (const auto& [frame, shown] : driver->frameURLs)
          if (origin.empty() || originOfURL(shown) == origin) driver->runsOn = true;
    return refuseEverything(session);
  }
  if (auto claim = router.claims.find(target); claim != router.claims.end()) {
    auto then = std::move(claim->second);
    router.claims.erase(claim);
    return then(session);
  }
  const std::string opener = textField(info, "openerId");
  if (auto it = router.views.find(opener); !opener.empty() && it != router.views.end()) {
    if (auto driver = it->second.lock()) return driver->popupOpened(session, target);
  }
  // Perhaps one of ours whose name is on its way; else nobody's.
  if (router.creating > 0) {
    router.unclaimed[target] = session;
    return;
  }
  closeTarget(target);
}

// A page waiting for its target's session has no session to hear the end
// of its browser on: it hears here.
void failClaims(TargetRouter& router) {
  auto claims = std::exchange(router.claims, {});
  for (const auto& [target, then] : claims) {
    auto it = router.views.find(target);
    auto driver = it == router.views.end() ? nullptr : it->second.lock();
    if (driver && driver->state == PageDriver::State::Starting) driver->fail("the web page engine ended");
  }
}

// A worker of the browser's own went (every one, when the browser did).
void workerGone(std::uint64_t generation, const std::string& target) {
  auto& router = targetRouter();
  if (generation != router.generation) return;
  if (target.empty()) router.workers.clear();
  else router.workers.erase(target);
  std::erase_if(router.workersEnding, [&](const std::shared_ptr<TargetRouter::WorkersEnding>& ending) {
    if (target.empty()) ending->targets.clear();
    else ending->targets.erase(target);
    if (!ending->targets.empty()) return false;
    if (auto then = std::exchange(ending->then, nullptr)) ns::DispatchQueue::main()->async(std::move(then));
    return true;
  });
  if (!router.workers.empty()) return;
  auto waiting = std::exchange(router.workersGone, {});
  for (auto& then : waiting) then();
}

}  // namespace

bool workerOfOrigins(const std::set<std::string>& origins) {
  for (const auto& [target, origin] : targetRouter().workers)
    if (origins.count(origin)) return true;
  return false;
}

void endWorkersLeftFor(const std::string& url, std::function<void()> then) {
  auto& router = targetRouter();
  const std::string origin = originOfURL(url);
  auto ending = std::make_shared<TargetRouter::WorkersEnding>();
  for (const auto& [target, workerOrigin] : router.workers) {
    if (origin.empty() || workerOrigin != origin) continue;
    bool held = false;
    for (const auto& [id, weak] : router.views)
      if (auto driver = weak.lock(); driver && driver->view)
        for (const auto& [frame, shown] : driver->frameURLs) held = held || originOfURL(shown) == origin;
    if (!held) ending->targets.insert(target);
  }
  if (ending->targets.empty() || !Browser::shared().isRunning()) return then();
  ending->then = std::move(then);
  router.workersEnding.push_back(ending);
  for (const auto& target : ending->targets) closeTarget(target);
  // One that does not end within the bound is left.
  std::thread([ending, seconds = kWorkersEndLimitSeconds] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    ns::DispatchQueue::main()->async([ending] {
      std::erase(targetRouter().workersEnding, ending);
      if (auto next = std::exchange(ending->then, nullptr)) next();
    });
  }).detach();
}

TargetRouter& targetRouter() {
  static TargetRouter router;
  return router;
}

void routeTargets() {
  auto& router = targetRouter();
  const std::uint64_t generation = Browser::shared().generation();
  if (router.generation == generation) return;
  failClaims(router);
  // The workers of the browser before went with it.
  auto waiting = std::exchange(router.workersGone, {});
  router = TargetRouter{};
  router.generation = generation;
  for (auto& then : waiting) ns::DispatchQueue::main()->async(std::move(then));
  Browser::shared().setEventHandler("", [generation](const std::string& method, const json& params) {
    if (method == "Browser.ended") {
      return ns::DispatchQueue::main()->async([generation] {
        if (generation == targetRouter().generation) failClaims(targetRouter());
        workerGone(generation, {});
      });
    }
    if (method == "Target.detachedFromTarget") {
      return ns::DispatchQueue::main()->async([generation, target = textField(params, "targetId")] {
        workerGone(generation, target);
      });
    }
    if (method != "Target.attachedToTarget") return;
    ns::DispatchQueue::main()->async([generation, params] {
      if (generation == targetRouter().generation) targetAttached(params);
    });
  });
  Browser::shared().send("Target.setAutoAttach",
                         {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}, "");
}

void claimTarget(const std::string& targetId, std::function<void(const std::string&)> then) {
  auto& router = targetRouter();
  if (auto it = router.unclaimed.find(targetId); it != router.unclaimed.end()) {
    const std::string session = it->second;
    router.unclaimed.erase(it);
    return then(session);
  }
  router.claims[targetId] = std::move(then);
}

void targetCreated() {
  auto& router = targetRouter();
  if (router.creating > 0) --router.creating;
  if (router.creating > 0) return;
  for (const auto& [target, session] : router.unclaimed) closeTarget(target);
  router.unclaimed.clear();
}

void PageDriver::whenReady(std::function<void(bool)> then) {
  if (state == State::Ready) return then(true);
  if (state == State::Gone) state = State::Idle;
  waiting.push_back(std::move(then));
  if (state == State::Starting) return;
  state = State::Starting;
  std::string reason;
  if (!Browser::shared().ensureRunning(&reason)) {
    fail(reason);
    return;
  }
  routeTargets();
  // Decided on the next turn: a view that goes in this one leaves its page
  // for this view.
  std::weak_ptr<PageDriver> weak = shared_from_this();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self || !self->view || self->state != State::Starting) return;
    if (!claimKeptPage(self) && !awaitReadiedPage(self)) self->makeTarget();
  });
}

void PageDriver::makeTarget() {
  ++targetRouter().creating;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  const std::uint64_t generation = targetRouter().generation;
  Browser::shared().send("Target.createTarget", {{"url", "about:blank"}}, "", [weak, generation](const Reply& reply) {
    auto error = reply.error;
    std::string target = reply.result ? textField(*reply.result, "targetId") : std::string();
    ns::DispatchQueue::main()->async([weak, generation, error, target] {
      if (generation != targetRouter().generation) {
        if (auto self = weak.lock()) self->fail(error.value_or("the web page engine ended"));
        return;
      }
      auto self = weak.lock();
      if (self && !error) {
        self->targetId = target;
        targetRouter().views[target] = weak;
      }
      if (!error && !target.empty()) {
        claimTarget(target, [weak, target](const std::string& session) {
          auto me = weak.lock();
          if (!me) return Browser::shared().send("Target.closeTarget", {{"targetId", target}}, "");
          me->attached(session);
        });
      }
      targetCreated();
      if (self && error) self->fail(*error);
    });
  });
}

// Those waiting hear on a later turn of the main queue, never inside the
// call that asked.
void PageDriver::fail(const std::string& reason) {
  state = State::Gone;
  auto queued = std::make_shared<std::vector<std::function<void(bool)>>>(std::move(waiting));
  waiting.clear();
  lastFailure = reason;
  auto token = std::make_shared<ns::ActivityToken>("web page engine failure");
  ns::DispatchQueue::main()->async([queued, token] {
    for (auto& then : *queued) then(false);
  });
}

void PageDriver::attached(const std::string& session) {
  if (!view) {
    Browser::shared().send("Target.closeTarget", {{"targetId", targetId}}, "");
    return;
  }
  sessionId = session;
  // Another page (its browser started again): it holds none of the copies.
  seededScripts.clear();
  std::weak_ptr<PageDriver> weak = shared_from_this();
  Browser::shared().setEventHandler(sessionId, [weak, key = messageKey](const std::string& method, const json& params) {
    // Of media and sound only their start counts: the rest would only
    // crowd the main queue.
    if ((method.starts_with("WebAudio.") && method != "WebAudio.contextCreated") ||
        (method.starts_with("Media.") && method != "Media.playerCreated"))
      return;
    if (method == "Runtime.bindingCalled") {
      if (textField(params, "name") != kBinding) return;
      // Read here: a big message holds this thread, not the main one.
      std::string why;
      auto message = std::make_shared<std::optional<PageMessage>>(readPageMessage(textField(params, "payload"), key, &why));
      const long context = integerField(params, "executionContextId");
      ns::DispatchQueue::main()->async([weak, message, context, why] {
        auto self = weak.lock();
        if (self && self->view) self->pageMessage(context, *message ? &**message : nullptr, why);
      });
      return;
    }
    ns::DispatchQueue::main()->async([weak, method, params] {
      auto self = weak.lock();
      if (!self) return;
      // The reader checked what the driver reads; anything it missed ends
      // the browser, not the program.
      try {
        self->event(method, params);
      } catch (const json::exception& e) {
        Browser::shared().endAfterMalformedMessage(method + " that the page could not take (" + e.what() + ")");
      }
    });
  });
  // The page's events flow only once each domain has answered: nothing
  // is loaded before.
  const std::vector<std::pair<std::string, json>> setup = {
      {"Page.enable", json::object()},
      {"Runtime.enable", json::object()},
      {"Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}},
      {"Runtime.addBinding", {{"name", kBinding}}},
      {"Network.enable", json::object()},
      // What of the page could outlive its documents is told: its workers,
      // its media and its sound.
      {"Target.setAutoAttach", {{"autoAttach", true}, {"waitForDebuggerOnStart", false}, {"flatten", true}}},
      {"Media.enable", json::object()},
      {"WebAudio.enable", json::object()},
  };
  auto left = std::make_shared<std::size_t>(setup.size());
  auto failed = std::make_shared<std::optional<std::string>>();
  for (const auto& [method, params] : setup) {
    send(method, params, [weak, left, failed](const Reply& reply) {
      auto error = reply.error;
      ns::DispatchQueue::main()->async([weak, left, failed, error] {
        auto self = weak.lock();
        if (!self) return;
        if (error && !*failed) *failed = error;
        if (--*left > 0) return;
        if (*failed) return self->fail(**failed);
        self->fitToView();
        self->send("Runtime.runIfWaitingForDebugger", json::object());
        self->state = State::Ready;
        WebsiteDataStore::defaultDataStore().pageReady();
        auto queued = std::move(self->waiting);
        self->waiting.clear();
        for (auto& then : queued) then(true);
      });
    });
  }
}

// The popup's first document request names where it would go: refused,
// like every request of it, and the popup closed; the UI delegate may
// give a view that loads it through its own page.
void PageDriver::popupOpened(const std::string& session, const std::string& popup) {
  auto asked = std::make_shared<bool>(false);
  std::weak_ptr<PageDriver> weak = shared_from_this();
  auto decide = [weak, popup, asked](const std::string& url) {
    if (*asked) return;
    *asked = true;
    Browser::shared().send("Target.closeTarget", {{"targetId", popup}}, "");
    if (auto self = weak.lock()) self->askForWindow(url);
  };
  Browser::shared().setEventHandler(session, [session, decide](const std::string& method, const json& params) {
    if (method == "Fetch.requestPaused") {
      Browser::shared().send("Fetch.failRequest",
                             {{"requestId", textField(params, "requestId")}, {"errorReason", "BlockedByClient"}},
                             session);
      if (textField(params, "resourceType") != "Document") return;
      const json& request = objectField(params, "request");
      const std::string url = textField(request, "url") + textField(request, "urlFragment");
      ns::DispatchQueue::main()->async([decide, url] { decide(url); });
    } else if (method == "Page.loadEventFired") {
      // A popup with no address of its own.
      ns::DispatchQueue::main()->async([decide] { decide("about:blank"); });
    }
  });
  Browser::shared().send("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}, session);
  Browser::shared().send("Page.enable", json::object(), session);
  Browser::shared().send("Runtime.runIfWaitingForDebugger", json::object(), session);
}

void PageDriver::askForWindow(const std::string& url) {
  if (!view) return;
  const auto keep = view->keepAlive();
  // A window goes to no file but one inside the folder a file page may
  // read, whatever view the delegate would give.
  if (schemeOf(url) == "file") {
    auto parsed = ns::URL::URLWithString(loadableAddress(url));
    auto path = parsed ? parsed->fileSystemRepresentation() : std::nullopt;
    if (!path || schemeOf(view->url_) != "file" || !lies(*path, readRoot)) return;
  }
  auto delegate = view->uiDelegate();
  if (!delegate) return;
  const NavigationAction action{url, "GET", view->mainFrameInfo(), std::nullopt, NavigationTypeLinkActivated};
  auto shown = delegate->webView_createWebViewWithConfiguration_forNavigationAction_windowFeatures(
      *view, view->configuration(), action, WindowFeatures{});
  if (shown && shown.get() != view) shown->loadRequest(url);
}

}  // namespace wk::detail
