// A web view on the real engine with delegates that record what reaches
// them, in order, and answer as a test says.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

class PageProbe : public wk::NavigationDelegate, public wk::UIDelegate, public wk::ScriptMessageHandler {
 public:
  // Events as short texts: "action <url>", "start", "redirect", "response
  // <status>", "commit", "finish", "fail-provisional <domain> <code>", "fail",
  // "terminated", "challenge <method>".
  std::vector<std::string> events;
  std::vector<wk::ScriptMessage> messages;
  std::vector<std::string> dialogs;  // "alert <text>", "confirm <text>", "prompt <text> <default>"
  std::vector<std::string> windows;  // the addresses of new windows asked for
  // The view a new window opens in (default: none).
  std::function<std::shared_ptr<wk::WebView>(const wk::NavigationAction&)> windowAnswer;
  std::optional<ns::Error> lastError;

  // What the delegate answers (default: allow).
  std::function<wk::NavigationActionPolicy(const wk::NavigationAction&)> actionPolicy;
  std::function<wk::NavigationResponsePolicy(const wk::NavigationResponse&)> responsePolicy;
  std::function<void(const wk::AuthenticationChallenge&, wk::AuthChallengeCompletionHandler)> challengeAnswer;
  // Dialogs wait here until the test answers them.
  std::function<void()> pendingAlert;
  std::function<void(bool)> pendingConfirm;
  std::function<void(std::optional<std::string>)> pendingPrompt;

  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView&, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override {
    events.push_back("action " + action.requestURL);
    decisionHandler(actionPolicy ? actionPolicy(action) : wk::NavigationActionPolicy::Allow);
  }
  void webView_decidePolicyForNavigationResponse_decisionHandler(
      wk::WebView&, const wk::NavigationResponse& response,
      std::function<void(wk::NavigationResponsePolicy)> decisionHandler) override {
    events.push_back("response " + std::to_string(response.statusCode));
    decisionHandler(responsePolicy ? responsePolicy(response) : wk::NavigationResponsePolicy::Allow);
  }
  void webView_didStartProvisionalNavigation(wk::WebView&, const wk::Navigation&) override { events.push_back("start"); }
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&, const wk::Navigation&) override {
    events.push_back("redirect");
  }
  void webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) override { events.push_back("commit"); }
  void webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) override { events.push_back("finish"); }
  void webView_didFailProvisionalNavigation_withError(wk::WebView&, const wk::Navigation&,
                                                      const ns::Error& error) override {
    lastError = error;
    events.push_back("fail-provisional " + error.domain() + " " + std::to_string(error.code()));
  }
  void webView_didFailNavigation_withError(wk::WebView&, const wk::Navigation&, const ns::Error& error) override {
    lastError = error;
    events.push_back("fail");
  }
  void webViewWebContentProcessDidTerminate(wk::WebView&) override { events.push_back("terminated"); }
  void webView_didReceiveAuthenticationChallenge_completionHandler(
      wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
      wk::AuthChallengeCompletionHandler completionHandler) override {
    events.push_back("challenge " + challenge.protectionSpace().authenticationMethod());
    if (challengeAnswer) return challengeAnswer(challenge, std::move(completionHandler));
    wk::NavigationDelegate::webView_didReceiveAuthenticationChallenge_completionHandler(webView, challenge,
                                                                                         std::move(completionHandler));
  }

  void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string& message, const wk::FrameInfo&, std::function<void()> done) override {
    dialogs.push_back("alert " + message);
    pendingAlert = std::move(done);
  }
  void webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string& message, const wk::FrameInfo&, std::function<void(bool)> done) override {
    dialogs.push_back("confirm " + message);
    pendingConfirm = std::move(done);
  }
  void webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string& prompt, const std::optional<std::string>& defaultText, const wk::FrameInfo&,
      std::function<void(std::optional<std::string>)> done) override {
    dialogs.push_back("prompt " + prompt + " " + defaultText.value_or("-"));
    pendingPrompt = std::move(done);
  }

  std::shared_ptr<wk::WebView> webView_createWebViewWithConfiguration_forNavigationAction_windowFeatures(
      wk::WebView&, const wk::WebViewConfiguration&, const wk::NavigationAction& action,
      const wk::WindowFeatures&) override {
    windows.push_back(action.requestURL);
    return windowAnswer ? windowAnswer(action) : nullptr;
  }

  void userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                     const wk::ScriptMessage& message) override {
    messages.push_back(message);
  }

  bool saw(const std::string& event) const {
    for (const auto& e : events)
      if (e == event) return true;
    return false;
  }
  // Waits on the main run loop for the event, or for any event beginning
  // with "fail" or "terminated" when the test expects success.
  void waitFor(const std::string& event) {
    ns::RunLoop::main().runUntil([&] { return saw(event); });
  }
  void waitForEnd() {
    ns::RunLoop::main().runUntil([&] {
      for (const auto& e : events)
        if (e == "finish" || e.rfind("fail", 0) == 0 || e == "terminated") return true;
      return false;
    });
  }
};

// Ends the browser an earlier test of this process left running and waits
// until its end is told: the next page starts the browser set at that time.
inline void endRunningBrowser() {
  if (!wk::detail::Browser::shared().isRunning()) return;
  wk::detail::Browser::shared().killForTesting();
  ns::RunLoop::main().runUntil(
      [] { return !wk::detail::Browser::shared().isRunning() && ns::ActivityToken::liveCount() == 0; });
}

// While it lives, the package is the main bundle, holding "js/slow.js", a
// script past the size below which one gets no compiled copy, of which no
// copy is kept yet: the launch's readied page runs it ahead. The readied
// page's and the kept page's waits are patient: a busy machine may take
// longer than a phone's bounds to start the browser and load the readied
// page, or to clean it, and those waits are not what such tests test.
class SlowScriptPackage {
 public:
  explicit SlowScriptPackage(const TempDir& package) {
    std::filesystem::create_directories(package.file("js"));
    EXPECT_TRUE(ns::File::writeAtomically(package.file("js/slow.js"), "window.shown = 'slow';" + std::string(130u << 10, ' ')));
    ns::Bundle::setMainBundlePath(package.path());
    wk::detail::setReadiedPageWaitForTesting(60);
    wk::detail::setKeptPageStepLimitForTesting(60);
    std::error_code ec;
    std::filesystem::remove_all(ns::Sandbox::cachesDirectory() + "/CompiledScripts", ec);
  }
  ~SlowScriptPackage() {
    ns::Bundle::setMainBundlePath("");
    wk::detail::setReadiedPageWaitForTesting(0);
    wk::detail::setKeptPageStepLimitForTesting(0);
  }
  SlowScriptPackage(const SlowScriptPackage&) = delete;
  SlowScriptPackage& operator=(const SlowScriptPackage&) = delete;
};

// A web view on the real engine, 320 by 480 points, with a probe as its
// delegates and as its page's "Redirect" handler; the browser binary goes
// back to the default after each test.
class ProbedWebView : public testing::Test {
 protected:
  void SetUp() override {
    wk::setPageEngine(wk::PageEngine::Browser);
    content = std::make_shared<wk::UserContentController>();
    probe = std::make_shared<PageProbe>();
    content->addScriptMessageHandler_name(probe, "Redirect");
    view = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{content, true});
    view->setNavigationDelegate(probe);
    view->setUIDelegate(probe);
  }
  void TearDown() override { wk::setBrowserPath(""); }

  std::shared_ptr<wk::UserContentController> content;
  std::shared_ptr<PageProbe> probe;
  std::shared_ptr<wk::WebView> view;
};

struct ScriptAnswer {
  bool done = false;
  ns::Value value;
  std::optional<ns::Error> error;
};

// Evaluates and waits for the answer.
inline ScriptAnswer evaluate(wk::WebView& view, const std::string& script) {
  auto answer = std::make_shared<ScriptAnswer>();
  view.evaluateJavaScript_completionHandler(script, [answer](const ns::Value& v, const std::optional<ns::Error>& e) {
    answer->done = true;
    answer->value = v;
    answer->error = e;
  });
  ns::RunLoop::main().runUntil([&] { return answer->done; });
  return *answer;
}

}  // namespace corvane::test
