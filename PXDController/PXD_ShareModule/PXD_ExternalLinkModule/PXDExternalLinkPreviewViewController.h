// An external link's address opened in the application: a web view under
// the application's own bar, and "该HTTPLink无法访问" when there is no
// address, the load fails or the page ends blank.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXD_LoginModule/PXDWebPageScreen.h"
#include "common/PXDNavigationBar.h"
#include "common/openSplitViewController.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Button.h"

class PXDExternalLinkPreviewViewController : public PXDWebPageScreen, public openSplitScreenChangeCollapsedDelegate {
 public:
  // The first load gives up after this long.
  static constexpr double kFirstLoadTimeout = 5;

  static std::shared_ptr<PXDExternalLinkPreviewViewController> initWithFile(std::optional<ns::URL> file);

  const std::optional<ns::URL>& webURL() const { return webURL_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<ui::View> noSearchResultLabel() const { return noSearchResultLabel_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void closeCurrentPreview();
  void getScreenChangeCollapsed(bool collapsed) override;
  // Shows the placeholder on top of the screen (the text is not used).
  void setNoSearchResultReplacementString(const std::optional<std::string>& text);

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

 private:
  std::optional<ns::URL> webURL_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::View> noSearchResultLabel_;
};
