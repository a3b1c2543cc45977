// What the screens of both generations that host a web page share: the
// page's alert, confirm and text-input dialogs shown as native alerts over
// the screen, the platform's default answer to authentication challenges,
// the log lines of failed loads, loading a page of the application package,
// and the checks that keep a package page inside the package and count
// script messages only from the page the screen loaded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/store/DataStoreCore.h"
#include "platform/uikit/ViewController.h"
#include "platform/webkit/WebView.h"

class WebPageScreen : public ui::ViewController,
                      public wk::NavigationDelegate,
                      public wk::UIDelegate,
                      public wk::ScriptMessageHandler {
 public:
  // Texts the screen looks up come from this generation's store.
  explicit WebPageScreen(StoreGeneration generation) : generation_(generation) {}

  std::shared_ptr<wk::WebView> webView() const { return webView_; }
  // The package folder as a file URL, the base of a package page's
  // relative references ("" until a package page was loaded).
  const std::string& baseURL() const { return baseURL_; }
  // The package page's HTML text ("" when it could not be read).
  const std::string& previewString() const { return previewString_; }
  // The script call made after the last finished load.
  const std::string& JSString() const { return JSString_; }

  // ---- page dialogs: "提示" with "确认" (looked up); "提示", "取消" and
  // "确认" as written; the prompt with a field holding the default text and
  // "完成". Each answers exactly once; a dialog that cannot be shown answers
  // as dismissed.
  void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView& webView, const std::string& message, const wk::FrameInfo& frame,
      std::function<void()> completionHandler) override;
  void webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView& webView, const std::string& message, const wk::FrameInfo& frame,
      std::function<void(bool)> completionHandler) override;
  void webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
      wk::WebView& webView, const std::string& prompt, const std::optional<std::string>& defaultText,
      const wk::FrameInfo& frame, std::function<void(std::optional<std::string>)> completionHandler) override;

  // ---- navigation: failures are logged only; challenges get the
  // platform's default handling (the standard trust evaluation).
  void webView_didFailProvisionalNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                                      const ns::Error& error) override;
  void webView_didFailNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                           const ns::Error& error) override;
  void webViewWebContentProcessDidTerminate(wk::WebView& webView) override;
  void webView_didReceiveAuthenticationChallenge_completionHandler(
      wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
      wk::AuthChallengeCompletionHandler completionHandler) override;

  // The page locale of a preferred localisation: "zh-cn" for "zh-Hans" and
  // "zh-Hans-CN", "en-us" for "en" and "en-CN", "zh-tw" for "zh-Hant" and
  // "zh-Hant-CN", "zh-cn" for anything else.
  static std::string localeForPreferredLanguage(const std::string& language);
  // A text as a script string literal (JSON), so no value can end the
  // string and add script of its own.
  static std::string scriptStringLiteral(const std::string& text);

 protected:
  // The web view, with this screen as the handler of script messages under
  // `messageName` and as its navigation and UI delegate, and the handlers of
  // the schemes the page may fetch from the application.
  using SchemeHandlers = std::vector<std::pair<std::string, std::shared_ptr<wk::URLSchemeHandler>>>;
  std::shared_ptr<wk::WebView> makeWebView(ui::Rect frame, const std::string& messageName,
                                           const SchemeHandlers& schemeHandlers = {});
  // Reads the package's "<resource>.html" as the page and loads it with the
  // package folder as its base; a missing file loads nothing.
  void loadPackagePage(const std::string& resource);
  // A file URL inside the package folder (after its path is standardised).
  bool isInsidePackage(const std::string& url) const;
  // The message came from the main frame of the package page.
  bool isFromLoadedPage(const wk::ScriptMessage& message) const;
  // Keeps the call as JSString and evaluates it; its result is ignored.
  void evaluatePageCall(std::string script);
  // A text of this generation's store, looked up.
  std::string looked(std::string_view key) const;
  StoreGeneration generation() const { return generation_; }

  std::shared_ptr<wk::WebView> webView_;
  std::string baseURL_;
  std::string previewString_;
  std::string JSString_;

 private:
  StoreGeneration generation_;
  void presentDialog(const std::shared_ptr<ui::ViewController>& alert, std::function<void()> notShown);
};
