// The web view: a view that loads a page, talks to it through script
// messages and evaluated scripts, and asks its delegates about navigations and
// page dialogs.
//
// Pages run in the process's headless browser (Browser.h): one target per
// view, every request of the page answered by our own URL loading, so the
// server's certificate is judged as for every other request and the view's
// navigation delegate answers its trust challenges. With the scripted engine
// nothing runs and what a page does (finishing a load, following a link,
// posting a message, raising a dialog) is driven from outside through the
// page-side calls at the end of WebView.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLAuthentication.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace wk {

class WebView;
class UserContentController;

namespace detail {
struct PageDriver;
}

// The error of a navigation its delegate refused after it had begun.
ns::Error policyInterruption();

// Which engine runs the pages of views made from now on. The default is the
// browser, unless the environment says CORVANE_WEB_PAGES=scripted.
enum class PageEngine { Browser, Scripted };
void setPageEngine(PageEngine engine);
PageEngine pageEngine();
// The browser binary to run ("" : CORVANE_BROWSER, else "chromium" on PATH).
void setBrowserPath(std::string path);

// Errors the web view itself reports.
inline constexpr const char* WebErrorDomain = "WebErrorDomain";
enum WebErrorCode : long {
  WebErrorFrameLoadInterruptedByPolicyChange = 102,
  // The answer is of a type the view does not show.
  WebErrorCannotShowMIMEType = 100,
  WebErrorWebContentProcessTerminated = 2,
  // A file the page asked for lies outside what the page may read.
  WebErrorCannotShowURL = 101,
};
// Errors of evaluated scripts.
inline constexpr const char* WKErrorDomain = "WKErrorDomain";
enum WKErrorCode : long {
  WKErrorUnknown = 1,
  WKErrorWebContentProcessTerminated = 2,
  WKErrorJavaScriptExceptionOccurred = 4,
  WKErrorJavaScriptResultTypeIsUnsupported = 5,
};

// "scheme://host[:port]" (lower case, default ports left out), "file://" for
// any file URL, "" when the text has no such origin.
std::string originOfURL(const std::string& url);

struct FrameInfo {
  bool isMainFrame = true;
  std::string url;
  std::string origin;
};

struct ScriptMessage {
  std::string name;
  ns::Value body;
  FrameInfo frameInfo;
  std::weak_ptr<WebView> webView;
};

class ScriptMessageHandler {
 public:
  virtual ~ScriptMessageHandler();
  virtual void userContentController_didReceiveScriptMessage(UserContentController& controller,
                                                             const ScriptMessage& message) = 0;
};

// Handlers are kept weakly: the screen owns the web view, which owns this.
class UserContentController {
 public:
  // A second handler under a name replaces the first.
  void addScriptMessageHandler_name(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name);
  void removeScriptMessageHandlerForName(const std::string& name);
  void removeAllScriptMessageHandlers();
  std::vector<std::string> handlerNames() const;
  // The live handler under the name, or null.
  std::shared_ptr<ScriptMessageHandler> handlerForName(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, std::weak_ptr<ScriptMessageHandler>>> handlers_;
};

// A request of the page for an address of a scheme the view's configuration
// hands to a handler: the handler answers it, on the main queue, with a
// response, its body in pieces and the end, or with a failure. Calls after
// the end, or once the task was stopped, do nothing.
class URLSchemeTask {
 public:
  explicit URLSchemeTask(ns::URLRequest request) : request_(std::move(request)) {}
  const ns::URLRequest& request() const { return request_; }
  void didReceiveResponse(ns::HTTPURLResponsePtr response);
  void didReceiveData(const ns::Data& data);
  void didFinish();
  void didFailWithError(const ns::Error& error);
  // The page no longer waits for the answer (it went, or its view did).
  bool isStopped() const { return stopped_; }

 private:
  friend struct detail::PageDriver;
  ns::URLRequest request_;
  ns::HTTPURLResponsePtr response_;
  ns::Data body_;
  bool ended_ = false;
  bool stopped_ = false;
  std::function<void(const ns::HTTPURLResponsePtr&, const ns::Data&)> answered_;
  std::function<void(const ns::Error&)> failed_;
};

class URLSchemeHandler {
 public:
  virtual ~URLSchemeHandler();
  virtual void webView_startURLSchemeTask(WebView& webView, const std::shared_ptr<URLSchemeTask>& task) = 0;
  // The task will not be read any more; its handler may stop working on it.
  virtual void webView_stopURLSchemeTask(WebView& webView, const std::shared_ptr<URLSchemeTask>& task);
};

struct WebViewConfiguration {
  std::shared_ptr<UserContentController> userContentController;
  // Requests the page makes with fetch() for an address of one of these
  // schemes (lower case) go to its handler, never to the network.
  void setURLSchemeHandler_forURLScheme(std::shared_ptr<URLSchemeHandler> handler, const std::string& scheme);
  std::shared_ptr<URLSchemeHandler> urlSchemeHandlerForURLScheme(const std::string& scheme) const;
  std::vector<std::string> handledURLSchemes() const;
  bool preferMobileContentMode = false;
  // Media plays inside the page rather than full screen.
  bool allowsInlineMediaPlayback = false;
  std::vector<std::pair<std::string, std::shared_ptr<URLSchemeHandler>>> urlSchemeHandlers = {};
};

enum class NavigationActionPolicy { Cancel = 0, Allow = 1 };
enum class NavigationResponsePolicy { Cancel = 0, Allow = 1 };

enum NavigationType : int {
  NavigationTypeLinkActivated = 0,
  NavigationTypeFormSubmitted = 1,
  NavigationTypeBackForward = 2,
  NavigationTypeReload = 3,
  NavigationTypeFormResubmitted = 4,
  NavigationTypeOther = -1,
};

struct NavigationAction {
  std::string requestURL;
  std::string httpMethod = "GET";
  FrameInfo sourceFrame;
  std::optional<FrameInfo> targetFrame;
  int navigationType = NavigationTypeOther;
};

struct NavigationResponse {
  std::string url;
  int statusCode = 200;
  bool isForMainFrame = true;
};

struct Navigation {
  std::uint64_t id = 0;
  bool operator==(const Navigation&) const = default;
};

using AuthenticationChallenge = ns::URLAuthenticationChallenge;
using AuthChallengeDisposition = ns::URLSessionAuthChallengeDisposition;
using AuthChallengeCompletionHandler = std::function<void(AuthChallengeDisposition, ns::URLCredentialPtr)>;

// Every member is optional: the default does what the platform does without a
// delegate (allow, allow, default handling, nothing).
class NavigationDelegate {
 public:
  virtual ~NavigationDelegate();
  virtual void webView_decidePolicyForNavigationAction_decisionHandler(
      WebView& webView, const NavigationAction& action, std::function<void(NavigationActionPolicy)> decisionHandler);
  virtual void webView_decidePolicyForNavigationResponse_decisionHandler(
      WebView& webView, const NavigationResponse& response,
      std::function<void(NavigationResponsePolicy)> decisionHandler);
  virtual void webView_didStartProvisionalNavigation(WebView& webView, const Navigation& navigation);
  virtual void webView_didReceiveServerRedirectForProvisionalNavigation(WebView& webView,
                                                                        const Navigation& navigation);
  virtual void webView_didCommitNavigation(WebView& webView, const Navigation& navigation);
  virtual void webView_didFinishNavigation(WebView& webView, const Navigation& navigation);
  virtual void webView_didFailProvisionalNavigation_withError(WebView& webView, const Navigation& navigation,
                                                              const ns::Error& error);
  virtual void webView_didFailNavigation_withError(WebView& webView, const Navigation& navigation,
                                                   const ns::Error& error);
  virtual void webViewWebContentProcessDidTerminate(WebView& webView);
  virtual void webView_didReceiveAuthenticationChallenge_completionHandler(
      WebView& webView, const AuthenticationChallenge& challenge, AuthChallengeCompletionHandler completionHandler);
};

// What a page asked of a new window (nothing of it is used here).
struct WindowFeatures {};

// Without a UI delegate a dialog shows nothing and answers as dismissed
// (confirm: false, text input: none), and a page's new window opens none.
class UIDelegate {
 public:
  virtual ~UIDelegate();
  // A page opens a new window (window.open, a link or form for another
  // window): the view that loads it, or none, and nothing loads.
  virtual std::shared_ptr<WebView> webView_createWebViewWithConfiguration_forNavigationAction_windowFeatures(
      WebView& webView, const WebViewConfiguration& configuration, const NavigationAction& action,
      const WindowFeatures& windowFeatures);
  virtual void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
      WebView& webView, const std::string& message, const FrameInfo& frame, std::function<void()> completionHandler);
  virtual void webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
      WebView& webView, const std::string& message, const FrameInfo& frame,
      std::function<void(bool)> completionHandler);
  virtual void webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
      WebView& webView, const std::string& prompt, const std::optional<std::string>& defaultText,
      const FrameInfo& frame, std::function<void(std::optional<std::string>)> completionHandler);
};

// What a page answers to an evaluated script (tests set it; without one every
// script answers nothing and no error).
struct ScriptResult {
  ns::Value value;
  std::optional<ns::Error> error;
};

class WebView : public ui::View {
 public:
  // How long (on the process clock) a navigation decision may take before it
  // counts as Cancel.
  static constexpr double kDecisionWaitLimit = 60;

  WebView(ui::Rect frame, WebViewConfiguration configuration);
  ~WebView() override;
  // The platform's initWithFrame:configuration:. A configuration without a
  // content controller gets a fresh one.
  static std::shared_ptr<WebView> create(ui::Rect frame = {}, WebViewConfiguration configuration = {});
  // Readies the engine for the first page a screen shows (a launch's, once
  // its first screen is up): the browser starts and a blank page of the
  // package loads in a view of its own, which then goes, its page kept for
  // the next view. Nothing when no browser runs the pages, or one runs.
  // `scripts` (paths in the package) whose compiled copies are not kept yet
  // are run by that page: what the browser compiles of them is kept, and
  // handed to the page that first runs them.
  static void readyForFirstPage(const std::vector<std::string>& scripts = {});

  const WebViewConfiguration& configuration() const { return configuration_; }
  std::shared_ptr<NavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
  void setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate) { navigationDelegate_ = std::move(delegate); }
  std::shared_ptr<UIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
  void setUIDelegate(std::weak_ptr<UIDelegate> delegate) { uiDelegate_ = std::move(delegate); }

  // Both ask the navigation-action policy first (main thread; a decision that
  // comes later is waited for, bounded). Allowed: the load starts (the URL
  // changes, didStartProvisionalNavigation) and stays pending until the page
  // side finishes or fails it; a load still pending is cancelled first.
  // Cancelled: nothing changes and the answer is empty.
  std::optional<Navigation> loadRequest(const std::string& url);
  // A request with its own time-out: a load still pending that long after it
  // began fails provisionally with the timed-out URL error.
  std::optional<Navigation> loadRequest_timeoutInterval(const std::string& url, double timeoutInterval);
  // A request's address with the request's time-out, as above. The view
  // keeps the request (its cache policy with it: no cache lies between the
  // view and our URL loading, so every load reaches the server), and a
  // reload of its page has the same time-out.
  std::optional<Navigation> loadRequest(const ns::URLRequest& request);
  // The request of the last such load; none once an address or a text was
  // loaded instead.
  const std::optional<ns::URLRequest>& loadedRequest() const { return loadedRequest_; }
  std::optional<Navigation> loadHTMLString_baseURL(const std::string& html, const std::string& baseURL);
  void stopLoading();
  // Loads the current page again (the policy is asked, as a reload); nothing
  // without a page.
  std::optional<Navigation> reload();
  bool allowsBackForwardNavigationGestures() const { return backForwardGestures_; }
  void setAllowsBackForwardNavigationGestures(bool on) { backForwardGestures_ = on; }

  // Recorded, then answered on the main queue: the script's value (a value of
  // JSON's kinds; nothing for undefined) or its exception.
  void evaluateJavaScript_completionHandler(
      const std::string& script,
      std::function<void(const ns::Value&, const std::optional<ns::Error>&)> completionHandler = {});

  std::string URL() const { return url_; }
  // The HTML of the page: the string given, or the file's text for a file URL.
  std::string loadedHTML() const { return html_; }
  std::string baseURL() const { return baseURL_; }
  bool isLoading() const { return pending_.has_value(); }
  FrameInfo mainFrameInfo() const;
  // Whether a browser runs this view's pages.
  bool runsInBrowser() const { return driver_ != nullptr; }
  // The page's title, as the page sets it ("" for none or a scripted page).
  std::string title() const;
  // The page as a person sees it, at the view's size and the screen's scale
  // (a browser page only; none while a dialog holds the page).
  ui::ImagePtr snapshot() const;
  // The text a person reads on the page (title first), or none.
  std::optional<std::string> visibleText() const;

  void drawContent(ui::GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;
  // A browser page scrolls as a finger's drag would move it.
  bool scrollOwnContentBy(ui::Point delta) override;

  // ---- the page's side of a scripted page, driven by tests and by nothing
  // else (a browser page ignores these, except terminateContentProcess)
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  void setScriptResponder(std::function<ScriptResult(const std::string& script)> responder) {
    scriptResponder_ = std::move(responder);
  }
  // Response policy, then commit and finish of the pending navigation. A
  // cancelled response fails it as a provisional failure. False when nothing
  // was pending or the response was cancelled.
  bool finishLoading(int statusCode = 200);
  // As finishLoading, but the page ends on the blank page ("about:blank").
  bool finishLoadingOnBlankPage(int statusCode = 200);
  // As finishLoading, but the committed page then fails to load
  // (didFailNavigation); the view keeps the committed page.
  bool failLoadingAfterCommit(const ns::Error& error, int statusCode = 200);
  // Provisional failure of the pending navigation: the URL and page go back
  // to the last committed ones.
  void failLoading(const ns::Error& error);
  // The server redirects the pending navigation: the action policy is asked
  // for the new URL; allowed, the URL changes and the delegate hears of the
  // redirect; cancelled, the navigation fails.
  NavigationActionPolicy serverRedirectsTo(const std::string& url);
  // A link or script in the frame (default: the page's main frame) navigates
  // that frame. Asks the delegate and waits (bounded) for its decision; if
  // allowed in the main frame, the load starts. An http(s) page cannot
  // navigate to a "file:" URL: nobody is asked and nothing loads (Cancel).
  NavigationActionPolicy pageNavigatesTo(const std::string& url, std::optional<FrameInfo> source = {});
  // A page's call of window.webkit.messageHandlers.<name>.postMessage(body),
  // delivered at once. Unknown names are dropped, as the page's call fails.
  // Answers whether a handler received it.
  bool postMessage(const std::string& handlerName, const ns::Value& body, std::optional<FrameInfo> frame = {});
  void runAlert(const std::string& message, std::optional<FrameInfo> frame, std::function<void()> done);
  void runConfirm(const std::string& message, std::optional<FrameInfo> frame, std::function<void(bool)> done);
  void runTextInput(const std::string& prompt, const std::optional<std::string>& defaultText,
                    std::optional<FrameInfo> frame, std::function<void(std::optional<std::string>)> done);
  // A protection space the page's load meets; the answer goes to done (once).
  void receiveAuthenticationChallenge(const AuthenticationChallenge& challenge, AuthChallengeCompletionHandler done);
  // The content process ends: a pending load is dropped (the view goes back to
  // the committed page) and the delegate told.
  void terminateContentProcess();

 private:
  struct Page {
    std::string url;
    std::string html;
    std::string baseURL;
    bool fromString = false;  // loaded from a text, not from its URL
  };
  NavigationActionPolicy decideAction(const NavigationAction& action);
  Navigation startNavigation(Page page);
  // A load of the address; `request` is the caller's, asked of the page's
  // loading with its cache policy and time-out.
  std::optional<Navigation> loadAddress(const std::string& url, const std::optional<ns::URLRequest>& request);
  std::optional<Navigation> commitPending(int statusCode);
  // The delegate's answer to the response (Allow without a delegate).
  NavigationResponsePolicy decideResponse(const NavigationResponse& response);
  // The pending navigation becomes the committed page; the delegate hears.
  std::optional<Navigation> commitNow();
  void cancelPending();
  void dropPending();
  FrameInfo frameOrMain(const std::optional<FrameInfo>& frame) const;
  std::shared_ptr<WebView> keepAlive();
  // The navigation, still pending that long after now, fails as timed out.
  void timeOutAfter(const Navigation& navigation, double seconds);

  WebViewConfiguration configuration_;
  std::weak_ptr<NavigationDelegate> navigationDelegate_;
  std::weak_ptr<UIDelegate> uiDelegate_;
  std::string url_;
  std::string html_;
  std::string baseURL_;
  bool fromString_ = false;
  Page committed_;
  std::optional<Navigation> pending_;
  std::uint64_t nextNavigation_ = 1;
  std::optional<ns::URLRequest> loadedRequest_;
  std::vector<std::string> scripts_;
  std::function<ScriptResult(const std::string&)> scriptResponder_;
  bool backForwardGestures_ = false;
  std::shared_ptr<detail::PageDriver> driver_;
  friend struct detail::PageDriver;
};

}  // namespace wk
