// One web page under the bar, for the help screen's pages and the router's
// quick-start screen: pushed (back pops), presented in a stack of its own
// (isFirst: back dismisses that stack) or in the pad's detail pane. Without
// an address "无法访问" stands in for the page.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXDPaneWebPageScreen.h"
#include "platform/foundation/URL.h"

class PXDQuickEnterPreviewViewController : public PXDPaneWebPageScreen {
 public:
  static std::shared_ptr<PXDQuickEnterPreviewViewController> initWithIsFirst(bool isFirst);
  std::string className() const override { return "PXDQuickEnterPreviewViewController"; }

  bool isFirst() const { return isFirst_; }
  const std::optional<ns::URL>& webURL() const { return webURL_; }
  void setWebURL(std::optional<ns::URL> url) { webURL_ = std::move(url); }
  const std::string& webTitle() const { return webTitle_; }
  void setWebTitle(std::string title) { webTitle_ = std::move(title); }
  // The request made from webURL, kept to load the page again.
  const std::optional<std::string>& webRequest() const { return webRequest_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr) override;
  void creatWebView();

  void webView_didCommitNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView& webView,
                                                                const wk::Navigation& navigation) override;
  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  // "Redirect" is accepted and ignored.
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 protected:
  // The title as given; none without one.
  std::string barTitle() const override { return webTitle_; }
  std::string placeholderText() const override;
  std::optional<std::string> pageAddress() const override { return webRequest_; }

 private:
  bool isFirst_ = false;
  std::optional<ns::URL> webURL_;
  std::string webTitle_;
  std::optional<std::string> webRequest_;
};
