#include "platform/webkit/WebView.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/PageDriver.h"

namespace wk {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// One answer of a delegate, which may come later or from another thread.
// The first answer counts; the waiter giving up counts as an answer too.
template <typename T>
struct Decision {
  std::mutex m;
  std::optional<T> value;
  bool waiting = false;

  bool decide(T v) {
    bool wake = false;
    {
      std::lock_guard lock(m);
      if (value) return false;
      value = v;
      wake = waiting;
    }
    // Wakes the main run loop, which waits for this answer.
    if (wake) ns::DispatchQueue::main()->async([] {});
    return true;
  }
  std::optional<T> get() {
    std::lock_guard lock(m);
    return value;
  }
  // False when the answer is already here.
  bool startWaiting() {
    std::lock_guard lock(m);
    waiting = !value.has_value();
    return waiting;
  }
};

// Waits on the main run loop, bounded on the process clock.
template <typename T>
T waitForDecision(const std::shared_ptr<Decision<T>>& decision, T onTimeout, const std::string& what) {
  if (auto v = decision->get()) return *v;
  if (!ns::isMainThread()) {
    ns::Log("wk::WebView: " + what + " asked off the main thread; cancelled");
    decision->decide(onTimeout);
    return *decision->get();
  }
  if (!decision->startWaiting()) return *decision->get();
  // The limit is a timer, so the virtual clock can reach it like any other.
  auto timedOut = std::make_shared<bool>(false);
  auto limit = ns::Timer::scheduledTimerWithTimeInterval(WebView::kDecisionWaitLimit, false,
                                                         [timedOut](ns::Timer&) { *timedOut = true; });
  ns::RunLoop::main().runUntil([&] { return *timedOut || decision->get().has_value(); });
  limit->invalidate();
  if (decision->decide(onTimeout)) ns::Log("wk::WebView: no decision for " + what + "; cancelled");
  return *decision->get();
}

template <typename F>
auto once(F f) {
  auto called = std::make_shared<std::once_flag>();
  return [called, f = std::move(f)](auto&&... args) mutable {
    std::call_once(*called, [&] { if (f) f(std::forward<decltype(args)>(args)...); });
  };
}

}  // namespace

ns::Error policyInterruption() {
  return ns::Error(WebErrorDomain, WebErrorFrameLoadInterruptedByPolicyChange,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("Frame load interrupted")}});
}

std::string originOfURL(const std::string& text) {
  auto url = ns::URL::URLWithString(text);
  if (!url || !url->scheme()) return {};
  const std::string scheme = lower(*url->scheme());
  if (scheme == "file") return "file://";
  auto host = url->host();
  if (!host || host->empty()) return {};
  std::string origin = scheme + "://";
  std::string h = lower(*host);
  origin += h.find(':') != std::string::npos ? "[" + h + "]" : h;
  if (auto port = url->port()) {
    const bool standard = (scheme == "http" && *port == 80) || (scheme == "https" && *port == 443);
    if (!standard) origin += ":" + std::to_string(*port);
  }
  return origin;
}

// ---------------------------------------------------------------- handlers

ScriptMessageHandler::~ScriptMessageHandler() = default;

void UserContentController::addScriptMessageHandler_name(std::weak_ptr<ScriptMessageHandler> handler,
                                                         const std::string& name) {
  for (auto& entry : handlers_) {
    if (entry.first == name) {
      entry.second = std::move(handler);
      return;
    }
  }
  handlers_.emplace_back(name, std::move(handler));
}

void UserContentController::removeScriptMessageHandlerForName(const std::string& name) {
  std::erase_if(handlers_, [&](const auto& entry) { return entry.first == name; });
}

void UserContentController::removeAllScriptMessageHandlers() { handlers_.clear(); }

std::vector<std::string> UserContentController::handlerNames() const {
  std::vector<std::string> names;
  for (const auto& entry : handlers_) names.push_back(entry.first);
  return names;
}

std::shared_ptr<ScriptMessageHandler> UserContentController::handlerForName(const std::string& name) const {
  for (const auto& entry : handlers_) {
    if (entry.first == name) return entry.second.lock();
  }
  return nullptr;
}

// ---------------------------------------------------------------- scheme handlers

URLSchemeHandler::~URLSchemeHandler() = default;
void URLSchemeHandler::webView_stopURLSchemeTask(WebView&, const std::shared_ptr<URLSchemeTask>&) {}

void URLSchemeTask::didReceiveResponse(ns::HTTPURLResponsePtr response) {
  if (ended_ || stopped_ || response_) return;
  response_ = std::move(response);
}

void URLSchemeTask::didReceiveData(const ns::Data& data) {
  if (ended_ || stopped_ || !response_) return;
  body_.insert(body_.end(), data.begin(), data.end());
}

void URLSchemeTask::didFinish() {
  if (ended_ || stopped_) return;
  ended_ = true;
  auto answered = std::exchange(answered_, nullptr);
  auto failed = std::exchange(failed_, nullptr);
  ns::Data body = std::exchange(body_, {});
  // An end with no answer is the handler's failure, not an empty success.
  if (!response_) {
    if (failed)
      failed(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorBadServerResponse,
                       ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("The handler gave no answer.")}}));
    return;
  }
  if (answered) answered(response_, body);
}

void URLSchemeTask::didFailWithError(const ns::Error& error) {
  if (ended_ || stopped_) return;
  ended_ = true;
  body_.clear();
  answered_ = nullptr;
  if (auto failed = std::exchange(failed_, nullptr)) failed(error);
}

void WebViewConfiguration::setURLSchemeHandler_forURLScheme(std::shared_ptr<URLSchemeHandler> handler,
                                                            const std::string& scheme) {
  const std::string name = lower(scheme);
  // The web's own schemes are never handed away.
  if (name.empty() || name == "http" || name == "https" || name == "file" || name == "data" || name == "blob" ||
      name == "about" || name == "javascript")
    return;
  std::erase_if(urlSchemeHandlers, [&](const auto& entry) { return entry.first == name; });
  if (handler) urlSchemeHandlers.emplace_back(name, std::move(handler));
}

std::shared_ptr<URLSchemeHandler> WebViewConfiguration::urlSchemeHandlerForURLScheme(const std::string& scheme) const {
  const std::string name = lower(scheme);
  for (const auto& [s, handler] : urlSchemeHandlers)
    if (s == name) return handler;
  return nullptr;
}

std::vector<std::string> WebViewConfiguration::handledURLSchemes() const {
  std::vector<std::string> schemes;
  for (const auto& entry : urlSchemeHandlers) schemes.push_back(entry.first);
  return schemes;
}

// ---------------------------------------------------------------- delegates' defaults

NavigationDelegate::~NavigationDelegate() = default;

void NavigationDelegate::webView_decidePolicyForNavigationAction_decisionHandler(
    WebView&, const NavigationAction&, std::function<void(NavigationActionPolicy)> decisionHandler) {
  decisionHandler(NavigationActionPolicy::Allow);
}

void NavigationDelegate::webView_decidePolicyForNavigationResponse_decisionHandler(
    WebView&, const NavigationResponse&, std::function<void(NavigationResponsePolicy)> decisionHandler) {
  decisionHandler(NavigationResponsePolicy::Allow);
}

void NavigationDelegate::webView_didStartProvisionalNavigation(WebView&, const Navigation&) {}
void NavigationDelegate::webView_didReceiveServerRedirectForProvisionalNavigation(WebView&, const Navigation&) {}
void NavigationDelegate::webView_didCommitNavigation(WebView&, const Navigation&) {}
void NavigationDelegate::webView_didFinishNavigation(WebView&, const Navigation&) {}
void NavigationDelegate::webView_didFailProvisionalNavigation_withError(WebView&, const Navigation&,
                                                                        const ns::Error&) {}
void NavigationDelegate::webView_didFailNavigation_withError(WebView&, const Navigation&, const ns::Error&) {}
void NavigationDelegate::webViewWebContentProcessDidTerminate(WebView&) {}

void NavigationDelegate::webView_didReceiveAuthenticationChallenge_completionHandler(
    WebView&, const AuthenticationChallenge&, AuthChallengeCompletionHandler completionHandler) {
  completionHandler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
}

UIDelegate::~UIDelegate() = default;

std::shared_ptr<WebView> UIDelegate::webView_createWebViewWithConfiguration_forNavigationAction_windowFeatures(
    WebView&, const WebViewConfiguration&, const NavigationAction&, const WindowFeatures&) {
  return nullptr;
}

void UIDelegate::webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
    WebView&, const std::string&, const FrameInfo&, std::function<void()> completionHandler) {
  completionHandler();
}

void UIDelegate::webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
    WebView&, const std::string&, const FrameInfo&, std::function<void(bool)> completionHandler) {
  completionHandler(false);
}

void UIDelegate::webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
    WebView&, const std::string&, const std::optional<std::string>&, const FrameInfo&,
    std::function<void(std::optional<std::string>)> completionHandler) {
  completionHandler(std::nullopt);
}

// ---------------------------------------------------------------- the view

WebView::WebView(ui::Rect frame, WebViewConfiguration configuration)
    : ui::View(frame), configuration_(std::move(configuration)) {
  if (!configuration_.userContentController)
    configuration_.userContentController = std::make_shared<UserContentController>();
  if (pageEngine() == PageEngine::Browser) driver_ = detail::makePageDriver(*this);
}

WebView::~WebView() {
  if (driver_) detail::closePageDriver(driver_);
}

namespace {

// The view of the page readied ahead: let go once its load ended, however
// it ended, so that its page is kept for the next view.
class ReadiedPage : public NavigationDelegate {
 public:
  std::shared_ptr<WebView> view;
  void webView_didFinishNavigation(WebView&, const Navigation&) override { letGo(); }
  void webView_didFailProvisionalNavigation_withError(WebView&, const Navigation&, const ns::Error&) override {
    letGo();
  }
  void webView_didFailNavigation_withError(WebView&, const Navigation&, const ns::Error&) override { letGo(); }
  void webViewWebContentProcessDidTerminate(WebView&) override { letGo(); }

 private:
  void letGo();
};

// The one readied, until its view went.
std::shared_ptr<ReadiedPage>& readiedPage() {
  static auto* page = new std::shared_ptr<ReadiedPage>;
  return *page;
}

// Not inside the view's own call.
void ReadiedPage::letGo() {
  ns::DispatchQueue::main()->async([] { readiedPage().reset(); });
}

}  // namespace

void WebView::readyForFirstPage(const std::vector<std::string>& scripts) {
  if (pageEngine() != PageEngine::Browser || detail::Browser::shared().isRunning() || readiedPage()) return;
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return;
  std::string page = "<!DOCTYPE html><title></title>";
  for (const std::string& script : scripts) {
    // A path of the package's own, never text of the page's; one whose copy
    // is kept is handed to the page that runs it.
    if (script.empty() || script.front() == '/' || script.find_first_of("\"<>&'\\:?#%") != std::string::npos ||
        script.find("..") != std::string::npos || detail::compiledCopyKept(script))
      continue;
    page += "<script src=\"" + script + "\"></script>";
  }
  auto readied = std::make_shared<ReadiedPage>();
  readied->view = create({0, 0, 320, 480});
  readied->view->setNavigationDelegate(readied);
  if (!readied->view->loadHTMLString_baseURL(page, "file://" + bundle->resourcePath() + "/")) return;
  readiedPage() = readied;
  // Once its load started the browser: views that need a page meanwhile wait for this one.
  if (readied->view->driver_) detail::driverCompilesAhead(*readied->view->driver_);
}

std::shared_ptr<WebView> WebView::create(ui::Rect frame, WebViewConfiguration configuration) {
  return std::make_shared<WebView>(frame, std::move(configuration));
}

// A decision may be awaited on the main run loop, where the owner may let the
// view go; it lives until the call that waits has ended.
std::shared_ptr<WebView> WebView::keepAlive() { return std::static_pointer_cast<WebView>(weak_from_this().lock()); }

FrameInfo WebView::mainFrameInfo() const { return FrameInfo{true, url_, originOfURL(url_)}; }

FrameInfo WebView::frameOrMain(const std::optional<FrameInfo>& frame) const {
  return frame ? *frame : mainFrameInfo();
}

namespace {

// The delegate's answer, waited for (bounded); Allow without a delegate.
template <typename Policy, typename Question>
Policy askAndWait(WebView& view, const std::shared_ptr<NavigationDelegate>& delegate,
                  void (NavigationDelegate::*ask)(WebView&, const Question&, std::function<void(Policy)>),
                  const Question& question, const std::string& what) {
  if (!delegate) return Policy::Allow;
  auto decision = std::make_shared<Decision<Policy>>();
  ((*delegate).*ask)(view, question, [decision](Policy policy) { decision->decide(policy); });
  return waitForDecision(decision, Policy::Cancel, what);
}

}  // namespace

NavigationActionPolicy WebView::decideAction(const NavigationAction& action) {
  return askAndWait(*this, navigationDelegate(), &NavigationDelegate::webView_decidePolicyForNavigationAction_decisionHandler,
                    action, "the navigation to " + action.requestURL);
}

void WebView::dropPending() {
  pending_.reset();
  url_ = committed_.url;
  html_ = committed_.html;
  baseURL_ = committed_.baseURL;
  fromString_ = committed_.fromString;
}

void WebView::cancelPending() {
  if (!pending_) return;
  const Navigation navigation = *pending_;
  dropPending();
  if (auto delegate = navigationDelegate()) {
    ns::Error error(ns::NSURLErrorDomain, ns::NSURLErrorCancelled,
                    ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("cancelled")}});
    delegate->webView_didFailProvisionalNavigation_withError(*this, navigation, error);
  }
}

Navigation WebView::startNavigation(Page page) {
  cancelPending();
  const Navigation navigation{nextNavigation_++};
  pending_ = navigation;
  url_ = std::move(page.url);
  html_ = std::move(page.html);
  baseURL_ = std::move(page.baseURL);
  fromString_ = page.fromString;
  if (auto delegate = navigationDelegate()) delegate->webView_didStartProvisionalNavigation(*this, navigation);
  return navigation;
}

std::optional<Navigation> WebView::loadRequest(const std::string& url) { return loadAddress(url, std::nullopt); }

std::optional<Navigation> WebView::loadAddress(const std::string& url, const std::optional<ns::URLRequest>& request) {
  const auto keep = keepAlive();
  loadedRequest_.reset();
  NavigationAction action{url, "GET", mainFrameInfo(), mainFrameInfo(), NavigationTypeOther};
  if (decideAction(action) != NavigationActionPolicy::Allow) return std::nullopt;
  Page page{url, {}, url};
  if (auto parsed = ns::URL::URLWithString(url); parsed && parsed->scheme() && lower(*parsed->scheme()) == "file") {
    if (auto text = ns::File::readText(parsed->path())) page.html = std::move(*text);
  }
  const Navigation navigation = startNavigation(std::move(page));
  if (driver_) detail::driverLoad(*driver_, navigation, url, std::nullopt, request);
  return navigation;
}

std::optional<Navigation> WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
  const auto keep = keepAlive();
  loadedRequest_.reset();
  const std::string url = baseURL.empty() ? std::string("about:blank") : baseURL;
  NavigationAction action{url, "GET", mainFrameInfo(), mainFrameInfo(), NavigationTypeOther};
  if (decideAction(action) != NavigationActionPolicy::Allow) return std::nullopt;
  const Navigation navigation = startNavigation(Page{url, html, baseURL, true});
  if (driver_) detail::driverLoad(*driver_, navigation, baseURL, html);
  return navigation;
}

void WebView::stopLoading() {
  if (driver_) detail::driverStop(*driver_);
  cancelPending();
}

std::optional<Navigation> WebView::reload() {
  const auto keep = keepAlive();
  if (url_.empty()) return std::nullopt;
  Page page{url_, html_, baseURL_, fromString_};
  NavigationAction action{url_, "GET", mainFrameInfo(), mainFrameInfo(), NavigationTypeReload};
  if (decideAction(action) != NavigationActionPolicy::Allow) return std::nullopt;
  std::optional<std::string> html = page.fromString ? std::optional<std::string>(page.html) : std::nullopt;
  const std::string target = page.fromString ? page.baseURL : page.url;
  const bool again = !html && loadedRequest_ && loadedRequest_->URLString() == url_;
  const Navigation navigation = startNavigation(std::move(page));
  if (driver_) detail::driverLoad(*driver_, navigation, target, html, again ? loadedRequest_ : std::nullopt);
  if (loadedRequest_ && loadedRequest_->URLString() == url_) timeOutAfter(navigation, loadedRequest_->timeoutInterval());
  return navigation;
}

void WebView::evaluateJavaScript_completionHandler(
    const std::string& script, std::function<void(const ns::Value&, const std::optional<ns::Error>&)> completionHandler) {
  scripts_.push_back(script);
  if (driver_) {
    detail::driverEvaluate(*driver_, script, std::move(completionHandler));
    return;
  }
  ScriptResult result = scriptResponder_ ? scriptResponder_(script) : ScriptResult{};
  if (!completionHandler) return;
  ns::DispatchQueue::main()->async([completionHandler = std::move(completionHandler), result = std::move(result)] {
    completionHandler(result.value, result.error);
  });
}

NavigationResponsePolicy WebView::decideResponse(const NavigationResponse& response) {
  return askAndWait(*this, navigationDelegate(),
                    &NavigationDelegate::webView_decidePolicyForNavigationResponse_decisionHandler, response,
                    "the response of " + response.url);
}

std::optional<Navigation> WebView::commitPending(int statusCode) {
  if (!pending_) return std::nullopt;
  const Navigation navigation = *pending_;
  if (navigationDelegate()) {
    const auto policy = decideResponse(NavigationResponse{url_, statusCode, true});
    // The delegate may have started another load meanwhile.
    if (!pending_ || !(*pending_ == navigation)) return std::nullopt;
    if (policy != NavigationResponsePolicy::Allow) {
      failLoading(policyInterruption());
      return std::nullopt;
    }
  }
  return commitNow();
}

std::optional<Navigation> WebView::commitNow() {
  if (!pending_) return std::nullopt;
  const Navigation navigation = *pending_;
  pending_.reset();
  committed_ = Page{url_, html_, baseURL_, fromString_};
  if (auto delegate = navigationDelegate()) delegate->webView_didCommitNavigation(*this, navigation);
  return navigation;
}

std::optional<Navigation> WebView::loadRequest_timeoutInterval(const std::string& url, double timeoutInterval) {
  auto navigation = loadRequest(url);
  if (navigation) timeOutAfter(*navigation, timeoutInterval);
  return navigation;
}

std::optional<Navigation> WebView::loadRequest(const ns::URLRequest& request) {
  auto navigation = loadAddress(request.URLString(), request);
  if (!navigation) return navigation;
  loadedRequest_ = request;
  timeOutAfter(*navigation, request.timeoutInterval());
  return navigation;
}

void WebView::timeOutAfter(const Navigation& navigation, double seconds) {
  if (!(seconds > 0)) return;
  std::weak_ptr<WebView> weak = keepAlive();
  ns::dispatchAfter(seconds, ns::DispatchQueue::main(), [weak, navigation] {
    auto view = weak.lock();
    if (!view || !view->pending_ || !(*view->pending_ == navigation)) return;
    view->failLoading(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut,
                                ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("The request timed out.")}}));
  });
}

bool WebView::finishLoadingOnBlankPage(int statusCode) {
  if (!pending_) return false;
  url_ = "about:blank";
  html_.clear();
  baseURL_ = url_;
  return finishLoading(statusCode);
}

bool WebView::finishLoading(int statusCode) {
  const auto keep = keepAlive();
  auto navigation = commitPending(statusCode);
  if (!navigation) return false;
  if (pending_) return true;  // a new load began from the commit callback
  if (auto delegate = navigationDelegate()) delegate->webView_didFinishNavigation(*this, *navigation);
  return true;
}

bool WebView::failLoadingAfterCommit(const ns::Error& error, int statusCode) {
  const auto keep = keepAlive();
  auto navigation = commitPending(statusCode);
  if (!navigation) return false;
  if (pending_) return true;
  if (auto delegate = navigationDelegate()) delegate->webView_didFailNavigation_withError(*this, *navigation, error);
  return true;
}

void WebView::failLoading(const ns::Error& error) {
  if (!pending_) return;
  const Navigation navigation = *pending_;
  dropPending();
  if (auto delegate = navigationDelegate())
    delegate->webView_didFailProvisionalNavigation_withError(*this, navigation, error);
}

NavigationActionPolicy WebView::serverRedirectsTo(const std::string& url) {
  const auto keep = keepAlive();
  if (!pending_) return NavigationActionPolicy::Cancel;
  const Navigation navigation = *pending_;
  NavigationAction action{url, "GET", mainFrameInfo(), mainFrameInfo(), NavigationTypeOther};
  const auto policy = decideAction(action);
  if (!pending_ || !(*pending_ == navigation)) return policy;
  if (policy != NavigationActionPolicy::Allow) {
    failLoading(policyInterruption());
    return policy;
  }
  url_ = url;
  baseURL_ = url;
  html_.clear();
  if (auto delegate = navigationDelegate())
    delegate->webView_didReceiveServerRedirectForProvisionalNavigation(*this, navigation);
  return policy;
}

NavigationActionPolicy WebView::pageNavigatesTo(const std::string& url, std::optional<FrameInfo> source) {
  const auto keep = keepAlive();
  const FrameInfo from = frameOrMain(source);
  auto schemeOf = [](const std::string& address) {
    auto parsed = ns::URL::URLWithString(address);
    return parsed && parsed->scheme() ? lower(*parsed->scheme()) : std::string();
  };
  // The document that navigates is the committed one, not a load still pending.
  const std::string fromScheme = schemeOf(source ? source->url : committed_.url);
  if ((fromScheme == "http" || fromScheme == "https") && schemeOf(url) == "file") return NavigationActionPolicy::Cancel;
  NavigationAction action{url, "GET", from, from, NavigationTypeLinkActivated};
  const auto policy = decideAction(action);
  if (policy == NavigationActionPolicy::Allow && from.isMainFrame) {
    Page page{url, {}, url};
    startNavigation(std::move(page));
  }
  return policy;
}

bool WebView::postMessage(const std::string& handlerName, const ns::Value& body, std::optional<FrameInfo> frame) {
  auto& controller = *configuration_.userContentController;
  auto handler = controller.handlerForName(handlerName);
  if (!handler) return false;
  ScriptMessage message{handlerName, body, frameOrMain(frame), keepAlive()};
  handler->userContentController_didReceiveScriptMessage(controller, message);
  return true;
}

void WebView::runAlert(const std::string& message, std::optional<FrameInfo> frame, std::function<void()> done) {
  auto answer = once(std::move(done));
  if (auto delegate = uiDelegate())
    delegate->webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
        *this, message, frameOrMain(frame), [answer]() mutable { answer(); });
  else
    answer();
}

void WebView::runConfirm(const std::string& message, std::optional<FrameInfo> frame, std::function<void(bool)> done) {
  auto answer = once(std::move(done));
  if (auto delegate = uiDelegate())
    delegate->webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
        *this, message, frameOrMain(frame), [answer](bool ok) mutable { answer(ok); });
  else
    answer(false);
}

void WebView::runTextInput(const std::string& prompt, const std::optional<std::string>& defaultText,
                           std::optional<FrameInfo> frame, std::function<void(std::optional<std::string>)> done) {
  auto answer = once(std::move(done));
  if (auto delegate = uiDelegate())
    delegate->webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
        *this, prompt, defaultText, frameOrMain(frame),
        [answer](std::optional<std::string> text) mutable { answer(std::move(text)); });
  else
    answer(std::nullopt);
}

void WebView::receiveAuthenticationChallenge(const AuthenticationChallenge& challenge,
                                             AuthChallengeCompletionHandler done) {
  auto answer = once(std::move(done));
  if (auto delegate = navigationDelegate())
    delegate->webView_didReceiveAuthenticationChallenge_completionHandler(
        *this, challenge,
        [answer](AuthChallengeDisposition disposition, ns::URLCredentialPtr credential) mutable {
          answer(disposition, std::move(credential));
        });
  else
    answer(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
}

void WebView::terminateContentProcess() {
  if (driver_) {
    detail::driverCrash(*driver_);
    return;
  }
  if (pending_) dropPending();
  if (auto delegate = navigationDelegate()) delegate->webViewWebContentProcessDidTerminate(*this);
}

std::string WebView::title() const { return driver_ ? detail::driverTitle(*driver_) : std::string(); }

ui::ImagePtr WebView::snapshot() const { return driver_ ? detail::driverSnapshot(*driver_) : nullptr; }

std::optional<std::string> WebView::visibleText() const {
  return driver_ ? detail::driverVisibleText(*driver_) : std::nullopt;
}

bool WebView::scrollOwnContentBy(ui::Point delta) {
  return driver_ && detail::driverScroll(*driver_, delta.x, delta.y);
}

void WebView::drawContent(ui::GraphicsContext& context) const {
  if (auto image = context.contentAtMoment(this, [this] { return snapshot(); })) context.drawImage(*image, bounds());
}

std::vector<std::string> WebView::automationTexts() const {
  // A few lines of what the page shows, title first.
  constexpr std::size_t kLines = 6;
  constexpr std::size_t kLineBytes = 80;
  auto text = visibleText();
  if (!text) return {};
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text->size() && lines.size() < kLines) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(at, end - at);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
    if (line.size() > kLineBytes) {
      std::size_t cut = kLineBytes;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole characters
      line = line.substr(0, cut) + "…";
    }
    if (!line.empty()) lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

}  // namespace wk
