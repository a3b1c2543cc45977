// An address the user typed opened in the application, in either
// generation: a web view under the generation's own bar, every navigation
// allowed and nothing injected, and a notice when there is no address or
// the page cannot be loaded. The first load gives up after five seconds.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/screens/PaneWebPageScreen.h"
#include "platform/foundation/URL.h"

class ExternalLinkPageScreen : public PaneWebPageScreen {
 public:
  static constexpr double kFirstLoadTimeout = 5;

  ExternalLinkPageScreen(StoreGeneration generation, std::optional<ns::URL> webURL)
      : PaneWebPageScreen(generation), webURL_(std::move(webURL)) {}

  const std::optional<ns::URL>& webURL() const { return webURL_; }
  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender) override;
  // Without an address the notice comes back in place of the page.
  void getScreenChangeCollapsed(bool collapsed) override;

  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_didFailProvisionalNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                                      const ns::Error& error) override;
  void webView_didFailNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                           const ns::Error& error) override;
  // "Redirect" is received and nothing is done with it.
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 protected:
  // The application's name.
  std::string barTitle() const override { return applicationName(); }
  std::optional<std::string> pageAddress() const override;

 private:
  std::optional<ns::URL> webURL_;
};

// The address a typed text names: the text before its first blank or line
// break, when that is a URL.
std::optional<ns::URL> linkAddressOfTypedText(const std::string& text);
