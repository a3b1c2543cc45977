// A page's navigations: the view's loads and the page's own, the release of
// the page before, the delegate's decisions, commits, ends and failures.
#include "platform/webkit/PageDriverParts.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/WebsiteDataStore.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long (real seconds) the page before a new load may take to answer
// before its running script is ended.
constexpr double kReleaseLimitSeconds = 3;
// How long (real seconds) the page being left may hold the load before it is
// asked whether its script still runs.
constexpr double kLeavingGraceSeconds = 0.5;
// How many questions in a row the page being left may leave unanswered, its
// script ended after each, before it counts as out of reach: one whose
// handlers are ended one by one answers within three on a busy machine.
constexpr int kLeavingCutOffs = 8;
// How long (real seconds) a closed page is watched for its end, in all.
constexpr double kClosedPageWatchSeconds = 15;
// When (real seconds) a closed page not known to spin is first looked at:
// one at rest has gone by then, one still there is held by its script,
// which would go on using its renderer.
constexpr double kClosedPageFirstLookSeconds = 0.5;
// How often (real seconds) a closed page held by its script has that script
// ended until it goes.
constexpr double kSpinningCutOffSeconds = 0.05;

}  // namespace

void PageDriver::load(const Navigation& navigation, const std::string& url, std::optional<std::string> html,
                      std::optional<ns::URLRequest> request) {
  const bool fromText = html.has_value();
  nav = Nav{navigation, url, std::move(html), true, {}, false, false};
  nav->request = std::move(request);
  awaitingFinish.reset();
  textCache.reset();
  forgetText();
  if (!busy) busy = std::make_unique<ns::ActivityToken>("web page load");
  std::weak_ptr<PageDriver> weak = shared_from_this();
  if (!fromText && !loadable(url)) {
    ns::DispatchQueue::main()->async([weak, navigation, url] {
      if (auto self = weak.lock())
        self->failNavigation(navigation, urlError(ns::NSURLErrorUnsupportedURL, url, "unsupported URL"));
    });
    return;
  }
  auto start = [weak, navigation] {
    auto self = weak.lock();
    if (!self || !self->view || !self->isCurrent(navigation)) return;
    self->whenReady([weak, navigation](bool ready) {
      auto me = weak.lock();
      if (!me || !me->view || !me->isCurrent(navigation)) return;
      if (!ready) return me->engineFailed(me->lastFailure);
      endWorkersLeftFor(me->nav->url, [weak, navigation] {
        auto page = weak.lock();
        if (page && page->view && page->isCurrent(navigation)) page->navigate();
      });
    });
  };
  if (state == State::Ready) return releasePage(start);
  start();
}

bool PageDriver::isCurrent(const Navigation& navigation) const { return nav && nav->navigation == navigation; }

// The page before may hold its renderer, which the new one needs: its
// dialog is answered with it, and a script that lets no question through in
// time is ended before the load goes on.
void PageDriver::releasePage(std::function<void()> then) {
  dismissDialog();
  cutOffIfBusy(kReleaseLimitSeconds, nullptr, [then = std::move(then)](bool) { then(); });
}

// A question the page must answer within the limit (real time: the
// browser's): a page that cannot, because its script runs on, has that
// script ended, unless held (when given) says the page let go meanwhile.
// Then runs once either way, told whether the page answered in time.
void PageDriver::cutOffIfBusy(double limitSeconds, std::function<bool()> held,
                              std::function<void(bool answered)> then) {
  std::weak_ptr<PageDriver> weak = shared_from_this();
  cutOffSessionIfBusy(sessionId, limitSeconds, [weak, held = std::move(held)] {
    auto self = weak.lock();
    return self && self->state == State::Ready && (!held || held());
  }, std::move(then));
}

void cutOffSessionIfBusy(const std::string& sessionId, double limitSeconds, std::function<bool()> held,
                         std::function<void(bool answered)> then, const std::string& question) {
  struct Check {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    bool went = false;  // main thread only
    std::function<void(bool)> then;
  };
  auto check = std::make_shared<Check>();
  check->then = std::move(then);
  auto go = [check](bool answered) {
    if (std::exchange(check->went, true)) return;
    auto next = std::move(check->then);
    next(answered);
  };
  std::thread([check, sessionId, go, limitSeconds, held] {
    std::unique_lock lock(check->m);
    if (check->cv.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return check->answered; }))
      return;
    ns::DispatchQueue::main()->async([sessionId, go, held] {
      // An end asked of a page with no script running would end its next.
      if (held()) Browser::shared().send("Runtime.terminateExecution", json::object(), sessionId);
      go(false);
    });
  }).detach();
  Browser::shared().send("Runtime.evaluate", {{"expression", question}}, sessionId, [check, go](const Reply&) {
    {
      std::lock_guard lock(check->m);
      check->answered = true;
      check->cv.notify_all();
    }
    ns::DispatchQueue::main()->async([go] { go(true); });
  });
}

// Whether the load waits for the page it leaves: for that page's handlers
// of its leaving (before the document is asked for, and once it is handed
// over until it commits), never for our own answer.
bool PageDriver::leaving() const {
  return nav && state == State::Ready && !nav->committed && (nav->awaitingRequest || nav->responded);
}

// The page being left runs its handlers of leaving (beforeunload, pagehide)
// in the renderer the new document needs: a handler that runs on is ended
// within the bound a spinning page has, and the load goes on. Once its
// script was ended the page is asked again at once.
void PageDriver::watchLeaving() {
  if (!nav || nav->leavingWatched) return;
  nav->leavingWatched = true;
  const Navigation navigation = nav->navigation;
  const double grace = nav->cutOffs ? 0 : kLeavingGraceSeconds;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  std::thread([weak, navigation, grace] {
    std::this_thread::sleep_for(std::chrono::duration<double>(grace));
    ns::DispatchQueue::main()->async([weak, navigation] {
      auto self = weak.lock();
      if (!self || !self->view || !self->isCurrent(navigation)) return;
      self->nav->leavingWatched = false;
      if (!self->leaving()) return;
      auto current = [weak, navigation] {
        auto me = weak.lock();
        return me && me->view && me->isCurrent(navigation) ? me : nullptr;
      };
      self->cutOffIfBusy(
          kReleaseLimitSeconds - kLeavingGraceSeconds,
          [current] {
            auto me = current();
            return me && me->leaving();
          },
          [current](bool answered) {
            auto me = current();
            if (!me || !me->leaving()) return;
            me->nav->cutOffs = answered ? 0 : me->nav->cutOffs + 1;
            if (me->nav->cutOffs == kLeavingCutOffs) return me->closeUnreachablePage();
            me->watchLeaving();
          });
    });
  }).detach();
}

// A page that does not answer even once its scripts were ended is out of
// reach: a script that began after the page was first asked holds the
// document the load waits for, and the browser holds every message to the
// page until that document comes. The page is closed, and its load fails as
// the end of its web content; the next load starts a new page.
void PageDriver::closeUnreachablePage() {
  ns::Log("web page: the page being left did not answer once its scripts were ended; it is closed");
  // Its events are the watch's from here.
  watchClosedPage(targetId, sessionId);
  terminated(Ending::Session);
}

// The browser closes a page only once its running script lets it, and
// forgets the close of one whose script ran on: a closed page that has not
// gone at the first look has its script ended and is closed again, each
// moment, until it goes or the watch's bound is spent. Ending the next
// script of a page that goes is no loss. The program is not idle until the
// page went.
void PageDriver::watchClosedPage(const std::string& targetId, const std::string& sessionId, std::function<void()> gone,
                                 bool spinning) {
  struct Closing {
    std::mutex m;
    std::condition_variable cv;
    std::unique_ptr<ns::ActivityToken> token = std::make_unique<ns::ActivityToken>("web page closing");
    std::function<void()> gone;
    void end() {
      std::function<void()> then;
      {
        std::lock_guard lock(m);
        if (!token) return;
        token.reset();
        then = std::move(gone);
        cv.notify_all();
      }
      if (then) ns::DispatchQueue::main()->async(std::move(then));
    }
  };
  auto closing = std::make_shared<Closing>();
  closing->gone = std::move(gone);
  // A page whose browser already ended went with it; its names may be
  // another page's in the next browser.
  const std::uint64_t generation = Browser::shared().generation();
  if (!Browser::shared().setEventHandler(sessionId, [closing, sessionId](const std::string& method, const json& params) {
        // A worker of the page that ends is not the page.
        if ((method == "Target.detachedFromTarget" && textField(params, "sessionId", sessionId) == sessionId) ||
            method == "Browser.ended")
          closing->end();
      })) {
    if (closing->gone) ns::DispatchQueue::main()->async(std::move(closing->gone));
    return;
  }
  // One known to spin is cut off at once: its handlers of leaving may take
  // their turns, and a close it received while one ran is forgotten.
  std::thread([closing, targetId, sessionId, generation, spinning] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                              std::chrono::duration<double>(kClosedPageWatchSeconds));
    for (double wait = spinning ? 0 : kClosedPageFirstLookSeconds; std::chrono::steady_clock::now() < until;
         wait = kSpinningCutOffSeconds) {
      std::unique_lock lock(closing->m);
      if (closing->cv.wait_for(lock, std::chrono::duration<double>(wait), [&] { return !closing->token; }))
        return;
      lock.unlock();
      // No answer is awaited: a page that never answers holds nothing.
      ns::DispatchQueue::main()->async([targetId, sessionId, generation] {
        if (Browser::shared().generation() != generation) return;
        Browser::shared().sendWithoutReply("Runtime.terminateExecution", json::object(), sessionId);
        Browser::shared().sendWithoutReply("Target.closeTarget", {{"targetId", targetId}}, "");
      });
    }
    ns::Log("web page: a closed page did not go in time");
    if (Browser::shared().generation() == generation) Browser::shared().removeEventHandler(sessionId);
    closing->end();
  }).detach();
}

void PageDriver::navigate() {
  fitToView();
  refreshHandlerScript();
  syncCookies();
  std::string target = nav->url;
  const bool blank = target.empty() || target == "about:blank";
  if (nav->html && blank) {
    // A text with no base: a document of its own, which no request brings.
    const std::string& text = *nav->html;
    target = "data:text/html;charset=utf-8;base64," + ns::base64EncodedString(ns::Data(text.begin(), text.end()));
    nav->awaitingRequest = false;
    nav->responded = true;
    readRoot.clear();
  } else if (blank) {
    target = "about:blank";
    nav->awaitingRequest = false;
    nav->responded = true;
  }
  sendNavigate(target, 0);
  watchLeaving();
}

void PageDriver::sendNavigate(const std::string& target, int attempt) {
  const Navigation navigation = nav->navigation;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  send("Page.navigate", {{"url", target}}, [weak, navigation, target, attempt](const Reply& reply) {
    // The end of the page's session or of the browser is the load's
    // failure, told with it.
    if (reply.browserEnded || reply.sessionEnded) return;
    auto error = reply.error;
    std::string errorText = reply.result ? textField(*reply.result, "errorText") : std::string();
    ns::DispatchQueue::main()->async([weak, navigation, target, error, errorText, attempt] {
      auto self = weak.lock();
      if (!self || !self->view || !self->isCurrent(navigation) || self->nav->responded) return;
      if (errorText == "net::ERR_ABORTED") {
        // Our own refusals answer the browser with "aborted". One that was
        // not ours is the end of the load before, which overtook this one
        // before its request was made: it goes again, a few times, and
        // then the load ends.
        if (!self->nav->awaitingRequest) return;
        if (attempt < 3) return self->sendNavigate(target, attempt + 1);
        return self->failNavigation(navigation, urlError(ns::NSURLErrorCancelled, target, "The load did not begin"));
      }
      // Anything else is the browser's own refusal of the address.
      if (error || !errorText.empty()) {
        self->failNavigation(navigation, urlError(error ? ns::NSURLErrorBadURL : ns::NSURLErrorUnsupportedURL, target,
                                                  error ? *error : errorText));
      }
    });
  });
}

void PageDriver::failNavigation(const Navigation& navigation, const ns::Error& error) {
  if (!isCurrent(navigation) || !view) return;
  nav.reset();
  busy.reset();
  view->failLoading(error);
}

void PageDriver::engineFailed(const std::string& reason) {
  const auto keep = view->keepAlive();
  if (nav) {
    nav.reset();
    view->failLoading(engineError(reason));
  }
  awaitingFinish.reset();
  busy.reset();
  if (view)
    if (auto delegate = view->navigationDelegate()) delegate->webViewWebContentProcessDidTerminate(*view);
}

// The page's process, its session or the whole browser ended: the load
// fails as the end of the page's web content.
void PageDriver::terminated(Ending ending) {
  if (ending != Ending::Process) {
    if (ending == Ending::Session && !targetId.empty()) {
      // A target whose session went may linger; it is none of the view's now.
      targetRouter().views.erase(targetId);
      Browser::shared().send("Target.closeTarget", {{"targetId", targetId}}, "");
    }
    state = State::Gone;
    sessionId.clear();
    targetId.clear();
    scriptId.clear();
    scriptNames.clear();
    frameURLs.clear();
    contextFrames.clear();
    contextStarts.clear();
    grants.clear();
    // The next target is laid out at the view's size anew.
    lastMetrics = json();
  }
  for (auto& [id, task] : fetches)
    if (task) task->cancel();
  fetches.clear();
  keepingAnswers.clear();
  stopSchemeTasks();
  dialogGone();
  inflight.clear();
  networkIds.clear();
  ranges.clear();
  settling.reset();
  probing = false;
  textCache.reset();
  forgetText();
  title.clear();
  engineFailed(ending == Ending::Browser   ? "the browser ended"
               : ending == Ending::Session ? "the page's session ended"
                                           : "the page's process ended");
}

void PageDriver::frameNavigated(const json& frame) {
  const std::string id = textField(frame, "id");
  const std::string url = textField(frame, "url");
  frameURLs[id] = url;
  // Only these have storage of their own (an error page's has none).
  if (const std::string scheme = schemeOf(url); scheme == "http" || scheme == "https" || scheme == "file")
    visitedOrigins.insert(originOfURL(url));
  WebsiteDataStore::defaultDataStore().originShown(textField(frame, "securityOrigin", originOfURL(url)));
  if (frame.contains("parentId")) {
    childFrames.insert(id);
    return;
  }
  rendererEnded = false;
  forgetText();
  stopSchemeTasks();
  if (nav && nav->responded && !nav->committed) {
    nav->committed = true;
    const Navigation navigation = nav->navigation;
    if (!nav->html && !url.starts_with("data:")) view->url_ = url;
    readRoot = schemeOf(view->url_) == "file" ? readRootOf(nav->html ? view->baseURL_ : view->url_) : std::string();
    awaitingFinish = navigation;
    nav.reset();
    view->commitNow();
    return;
  }
  if (!nav) {
    view->url_ = view->committed_.url = url;
    readRoot = schemeOf(url) == "file" ? readRoot : std::string();
  }
}

void PageDriver::loaded() {
  if (!awaitingFinish) return;
  const Navigation navigation = *awaitingFinish;
  awaitingFinish.reset();
  if (!nav) busy.reset();
  if (auto delegate = view->navigationDelegate()) delegate->webView_didFinishNavigation(*view, navigation);
  settle();
}

void PageDriver::documentRequested(const std::string& requestId, const json& request, const std::string& url,
                                   const std::string& frameId, const std::string& redirectedFrom) {
  const bool main = frameId == targetId;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  if (!main) {
    // A frame of another origin than its page's (shown or on its way) has
    // storage of its own in this page alone.
    const std::string origin = originOfURL(url);
    auto top = frameURLs.find(targetId);
    if (origin != originOfURL(view->url_) && origin != originOfURL(view->baseURL_) &&
        (top == frameURLs.end() || origin != originOfURL(top->second)))
      foreignFrames = true;
    FrameInfo target = frameInfo(frameId);
    target.isMainFrame = false;
    NavigationAction action{url, textField(request, "method", "GET"), frameInfo(targetId), target,
                            NavigationTypeOther};
    return askAction(action, [weak, requestId, request, frameId, redirectedFrom](NavigationActionPolicy policy) {
      auto self = weak.lock();
      if (!self || !self->view) return;
      if (policy != NavigationActionPolicy::Allow) return self->refuse(requestId);
      self->answer(requestId, request, frameId, redirectedFrom, true);
    });
  }
  if (!redirectedFrom.empty()) {
    if (!nav || nav->requestId != redirectedFrom) return refuse(requestId);
    const Navigation navigation = nav->navigation;
    NavigationAction action{url, textField(request, "method", "GET"), view->mainFrameInfo(),
                            view->mainFrameInfo(), NavigationTypeOther};
    return askAction(action, [weak, requestId, request, url, frameId, redirectedFrom, navigation](NavigationActionPolicy policy) {
      auto self = weak.lock();
      if (!self || !self->view || !self->isCurrent(navigation)) {
        if (self) self->refuse(requestId);
        return;
      }
      if (policy != NavigationActionPolicy::Allow) {
        self->refuse(requestId);
        return self->failNavigation(navigation, policyInterruption());
      }
      self->nav->requestId = requestId;
      self->view->url_ = url;
      self->view->baseURL_ = url;
      self->view->html_.clear();
      if (auto delegate = self->view->navigationDelegate())
        delegate->webView_didReceiveServerRedirectForProvisionalNavigation(*self->view, navigation);
      if (!self->isCurrent(navigation)) return self->refuse(requestId);
      self->answer(requestId, request, frameId, redirectedFrom, true);
    });
  }
  if (nav && nav->awaitingRequest && sameAddress(url, nav->html ? nav->url : view->url_)) {
    nav->awaitingRequest = false;
    nav->requestId = requestId;
    if (!nav->html) return answer(requestId, request, frameId, redirectedFrom, true);
    const Navigation navigation = nav->navigation;
    return askResponse(NavigationResponse{url, 200, true}, [weak, requestId, navigation](NavigationResponsePolicy policy) {
      auto self = weak.lock();
      if (!self || !self->view || !self->isCurrent(navigation)) {
        if (self) self->refuse(requestId);
        return;
      }
      if (policy != NavigationResponsePolicy::Allow) {
        self->refuse(requestId);
        return self->failNavigation(navigation, policyInterruption());
      }
      self->answerWithText(requestId, *self->nav->html);
    });
  }
  // The page navigates by itself (a link, a form, a script).
  const std::string from = view->committed_.url;
  if ((schemeOf(from) == "http" || schemeOf(from) == "https") && schemeOf(url) == "file") return refuse(requestId);
  NavigationAction action{url, textField(request, "method", "GET"), view->mainFrameInfo(),
                          view->mainFrameInfo(), NavigationTypeLinkActivated};
  askAction(action, [weak, requestId, request, url, frameId](NavigationActionPolicy policy) {
    auto self = weak.lock();
    if (!self || !self->view) return;
    if (policy != NavigationActionPolicy::Allow) return self->refuse(requestId);
    const Navigation navigation = self->view->startNavigation(WebView::Page{url, {}, url});
    self->nav = Nav{navigation, url, std::nullopt, false, requestId, false, false, true};
    self->awaitingFinish.reset();
    if (!self->busy) self->busy = std::make_unique<ns::ActivityToken>("web page load");
    self->answer(requestId, request, frameId, "", true);
  });
}

// One question to the navigation delegate, asked on the main queue and
// answered at most once: no delegate answers Allow, no answer within the
// limit Cancel.
template <typename Policy, typename Question>
void PageDriver::askDelegate(void (NavigationDelegate::*ask)(WebView&, const Question&, std::function<void(Policy)>),
                             const Question& question, std::function<void(Policy)> then) {
  auto delegate = view->navigationDelegate();
  if (!delegate) return then(Policy::Allow);
  auto done = std::make_shared<bool>(false);
  auto timer = std::make_shared<std::shared_ptr<ns::Timer>>();
  auto finish = [done, timer, then](Policy policy) {
    if (*done) return;
    *done = true;
    // The timer's block holds this function: letting go of the timer
    // breaks that cycle.
    if (auto t = std::exchange(*timer, nullptr)) t->invalidate();
    then(policy);
  };
  *timer = ns::Timer::scheduledTimerWithTimeInterval(WebView::kDecisionWaitLimit, false,
                                                     [finish](ns::Timer&) { finish(Policy::Cancel); });
  ((*delegate).*ask)(*view, question, [finish](Policy policy) {
    if (ns::isMainThread()) return finish(policy);
    ns::DispatchQueue::main()->async([finish, policy] { finish(policy); });
  });
}

void PageDriver::askAction(const NavigationAction& action, std::function<void(NavigationActionPolicy)> then) {
  askDelegate(&NavigationDelegate::webView_decidePolicyForNavigationAction_decisionHandler, action, std::move(then));
}

void PageDriver::askResponse(const NavigationResponse& response, std::function<void(NavigationResponsePolicy)> then) {
  askDelegate(&NavigationDelegate::webView_decidePolicyForNavigationResponse_decisionHandler, response,
              std::move(then));
}

}  // namespace wk::detail
