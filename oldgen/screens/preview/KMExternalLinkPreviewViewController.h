// The old link viewer: an address the user typed in the old search screen
// opened in the application, with "该链接无法访问" when there is no address
// or the page cannot be loaded. It injects nothing and allows every
// navigation; it writes its events to the log.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/screens/ExternalLinkPageScreen.h"
#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/URL.h"

class KMExternalLinkPreviewViewController : public ExternalLinkPageScreen {
 public:
  explicit KMExternalLinkPreviewViewController(std::optional<ns::URL> file)
      : ExternalLinkPageScreen(StoreGeneration::Old, std::move(file)) {}
  static std::shared_ptr<KMExternalLinkPreviewViewController> initWithFile(std::optional<ns::URL> file);
  std::string className() const override { return "KMExternalLinkPreviewViewController"; }

  std::shared_ptr<KMNavigationBar> navigationBar() const {
    return std::static_pointer_cast<KMNavigationBar>(navigationBar_);
  }
  void viewDidLoad() override;

  void webView_didStartProvisionalNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didCommitNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView& webView,
                                                                const wk::Navigation& navigation) override;
  void webView_didReceiveAuthenticationChallenge_completionHandler(
      wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
      wk::AuthChallengeCompletionHandler completionHandler) override;
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 protected:
  std::string placeholderText() const override { return looked("该链接无法访问"); }
  // Not inside the old browser's own stack.
  bool showsCollapseButton() const override;
};
