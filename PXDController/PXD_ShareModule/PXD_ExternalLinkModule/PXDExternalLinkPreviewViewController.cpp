#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDExternalLinkPreviewViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/AppServices.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::applicationName;
using pxdscreen::localized;

}  // namespace

std::shared_ptr<PXDExternalLinkPreviewViewController> PXDExternalLinkPreviewViewController::initWithFile(
    std::optional<ns::URL> file) {
  auto screen = std::make_shared<PXDExternalLinkPreviewViewController>();
  screen->webURL_ = std::move(file);
  return screen;
}

std::string PXDExternalLinkPreviewViewController::barTitle() const { return applicationName(); }

std::string PXDExternalLinkPreviewViewController::placeholderText() const { return localized("该HTTPLink无法访问"); }

std::optional<std::string> PXDExternalLinkPreviewViewController::pageAddress() const {
  if (!webURL_) return std::nullopt;
  return webURL_->absoluteString();
}

void PXDExternalLinkPreviewViewController::viewDidLoad() {
  PXDWebPageScreen::viewDidLoad();
  auto self = sharedAs<PXDExternalLinkPreviewViewController>();
  addPaneBar();
  view()->setBackgroundColor(ui::Color::whiteColor());
  makeWebView(pageFrame(), "Redirect");
  if (!webURL_ || webURL_->absoluteString().empty()) {
    setNoSearchResultReplacementString(std::nullopt);
    return;
  }
  webView_->setUIDelegate(std::weak_ptr<wk::UIDelegate>(self));
  webView_->setNavigationDelegate(std::weak_ptr<wk::NavigationDelegate>(self));
  webView_->loadRequest_timeoutInterval(webURL_->absoluteString(), kFirstLoadTimeout);
  view()->addSubview(webView_);
}

void PXDExternalLinkPreviewViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDExternalLinkPreviewViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView& webView, const wk::NavigationAction& action,
    std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  (void)webView, (void)action;
  ns::Log("是否允许这个导航");
  decisionHandler(wk::NavigationActionPolicy::Allow);
}

void PXDExternalLinkPreviewViewController::webView_didFinishNavigation(wk::WebView& webView,
                                                                       const wk::Navigation& navigation) {
  (void)navigation;
  auto url = ns::URL::URLWithString(webView.URL());
  if (url && url->resourceSpecifier() == "blank") setNoSearchResultReplacementString(std::nullopt);
}

void PXDExternalLinkPreviewViewController::webView_didFailProvisionalNavigation_withError(
    wk::WebView& webView, const wk::Navigation& navigation, const ns::Error& error) {
  PXDWebPageScreen::webView_didFailProvisionalNavigation_withError(webView, navigation, error);
  setNoSearchResultReplacementString(std::nullopt);
}

void PXDExternalLinkPreviewViewController::webView_didFailNavigation_withError(wk::WebView& webView,
                                                                               const wk::Navigation& navigation,
                                                                               const ns::Error& error) {
  PXDWebPageScreen::webView_didFailNavigation_withError(webView, navigation, error);
  setNoSearchResultReplacementString(std::nullopt);
}

void PXDExternalLinkPreviewViewController::userContentController_didReceiveScriptMessage(
    wk::UserContentController& controller, const wk::ScriptMessage& message) {
  (void)controller, (void)message;
}
