// An external link's address opened in the application: a web view under
// the application's own bar, and "该HTTPLink无法访问" when there is no
// address, the load fails or the page ends blank.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXDPaneWebPageScreen.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Button.h"

class PXDExternalLinkPreviewViewController : public PXDPaneWebPageScreen {
 public:
  // The first load gives up after this long.
  static constexpr double kFirstLoadTimeout = 5;

  static std::shared_ptr<PXDExternalLinkPreviewViewController> initWithFile(std::optional<ns::URL> file);

  const std::optional<ns::URL>& webURL() const { return webURL_; }
  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender) override;

  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didFailProvisionalNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                                      const ns::Error& error) override;
  void webView_didFailNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                           const ns::Error& error) override;
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 protected:
  // The application's name.
  std::string barTitle() const override;
  std::string placeholderText() const override;
  std::optional<std::string> pageAddress() const override;

 private:
  std::optional<ns::URL> webURL_;
};
