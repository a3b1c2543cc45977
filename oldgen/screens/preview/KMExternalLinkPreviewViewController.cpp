/*
 * Adapts the shared link page to the old generation. The page itself is built and loaded by the
 * base class; this class fixes the layout edges, decides on the collapse button and logs web view
 * events. The authentication challenge is the one event passed on to the base class.
 */
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"

#include "platform/foundation/Log.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<KMExternalLinkPreviewViewController> KMExternalLinkPreviewViewController::initWithFile(
    std::optional<ns::URL> file) {
  return std::make_shared<KMExternalLinkPreviewViewController>(std::move(file));
}

void KMExternalLinkPreviewViewController::viewDidLoad() {
  // Set before the base class loads, so what it lays out already finds the content kept from
  // extending under the bars.
  setEdgesForExtendedLayout(ui::RectEdge::None);
  ExternalLinkPageScreen::viewDidLoad();
}

// The old browser's stack is told by its class name. A page with no stack at all shows the button.
bool KMExternalLinkPreviewViewController::showsCollapseButton() const {
  auto stack = navigationController();
  return !stack || stack->className() != "yvCategoryNavigationController";
}

// This and the next three handlers replace the base versions without calling them, so their whole
// effect is the log line.
void KMExternalLinkPreviewViewController::webView_didStartProvisionalNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didStartProvisionalNavigation:");
}

void KMExternalLinkPreviewViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didCommitNavigation:");
}

void KMExternalLinkPreviewViewController::webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didFinishNavigation:");
}

void KMExternalLinkPreviewViewController::webView_didReceiveServerRedirectForProvisionalNavigation(
    wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didReceiveServerRedirectForProvisionalNavigation:");
}

void KMExternalLinkPreviewViewController::webView_didReceiveAuthenticationChallenge_completionHandler(
    wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
    wk::AuthChallengeCompletionHandler completionHandler) {
  ns::Log("这是干嘛的");
  // WebKit waits for the completion handler to be called, so the challenge must reach the base
  // class. The handler is moved and cannot be used here afterwards.
  ExternalLinkPageScreen::webView_didReceiveAuthenticationChallenge_completionHandler(webView, challenge,
                                                                                     std::move(completionHandler));
}

// Neither the name nor the body of a script message is read.
void KMExternalLinkPreviewViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                                       const wk::ScriptMessage&) {
  ns::Log("123456");
}
