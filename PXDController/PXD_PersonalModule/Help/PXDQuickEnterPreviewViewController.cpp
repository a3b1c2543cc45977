#include "PXDController/PXD_PersonalModule/Help/PXDQuickEnterPreviewViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<PXDQuickEnterPreviewViewController> PXDQuickEnterPreviewViewController::initWithIsFirst(bool isFirst) {
  auto screen = std::make_shared<PXDQuickEnterPreviewViewController>();
  screen->isFirst_ = isFirst;
  return screen;
}

std::string PXDQuickEnterPreviewViewController::placeholderText() const { return pxdscreen::localized("无法访问"); }

void PXDQuickEnterPreviewViewController::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  addPaneBar();
  view()->setBackgroundColor(ui::Color::whiteColor());
  creatWebView();
}

void PXDQuickEnterPreviewViewController::creatWebView() {
  auto self = sharedAs<PXDQuickEnterPreviewViewController>();
  makeWebView(pageFrame(), "Redirect");
  if (!webURL_ || webURL_->absoluteString().empty()) {
    setNoSearchResultReplacementString(std::nullopt);
    return;
  }
  webRequest_ = webURL_->absoluteString();
  webView_->setUIDelegate(std::weak_ptr<wk::UIDelegate>(self));
  webView_->setNavigationDelegate(std::weak_ptr<wk::NavigationDelegate>(self));
  webView_->loadRequest(*webRequest_);
  view()->addSubview(webView_);
}

void PXDQuickEnterPreviewViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  auto stack = navigationController();
  if (!stack) return;
  if (isFirst_)
    stack->dismissViewControllerAnimated_completion(true, nullptr);
  else
    stack->popViewControllerAnimated(true);
}

void PXDQuickEnterPreviewViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didCommitNavigation:");
}

void PXDQuickEnterPreviewViewController::webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didFinishNavigation:");
}

void PXDQuickEnterPreviewViewController::webView_didReceiveServerRedirectForProvisionalNavigation(
    wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didReceiveServerRedirectForProvisionalNavigation:");
}

void PXDQuickEnterPreviewViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction&, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  ns::Log("是否允许这个导航");
  decisionHandler(wk::NavigationActionPolicy::Allow);
}

void PXDQuickEnterPreviewViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                                       const wk::ScriptMessage&) {}
