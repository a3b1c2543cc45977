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

using pxdscreen::localized;

std::string applicationName() {
  const ns::Value name = PXDData::sharedInstance()->OEMConfig().get("KAppName");
  if (name.isString() && !name.string().empty()) return name.string();
  return localized("Corvane");
}

double barBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

std::shared_ptr<openSplitViewController> splitContainer() {
  auto services = AppServices::current();
  return std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
}

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

std::shared_ptr<PXDExternalLinkPreviewViewController> PXDExternalLinkPreviewViewController::initWithFile(
    std::optional<ns::URL> file) {
  auto screen = std::make_shared<PXDExternalLinkPreviewViewController>();
  screen->webURL_ = std::move(file);
  return screen;
}

void PXDExternalLinkPreviewViewController::viewDidLoad() {
  PXDWebPageScreen::viewDidLoad();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  auto self = sharedAs<PXDExternalLinkPreviewViewController>();
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::isPad() ? screenWidth() - 321 : screenWidth());
  view()->addSubview(navigationBar_);
  if (ui::isPad()) {
    closeButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        localized("关闭"), nullptr, false, self, &PXDExternalLinkPreviewViewController::closeCurrentPreview, 0,
        "closeCurrentPreview");
    navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(applicationName());
    if (auto split = splitContainer()) {
      split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
      navigationBar_->setLeftBarButtonItems({split->collapseBarButton()});
    }
  } else {
    auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &PXDExternalLinkPreviewViewController::backOriginalController,
        0, "backOriginalController:");
    navigationBar_->setLeftBarButtonItems({back});
    navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(applicationName(), navigationBar_));
  }

  view()->setBackgroundColor(ui::Color::whiteColor());
  const double top = barBottom();
  makeWebView(ui::RectMake(0, top, ui::isPad() ? screenWidth() - 320 : screenWidth(), view()->frame().height() - top),
              "Redirect");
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

void PXDExternalLinkPreviewViewController::setNoSearchResultReplacementString(const std::optional<std::string>& text) {
  (void)text;
  const double height = (view()->frame().height() - 108) / 2;
  if (!noSearchResultLabel_) {
    noSearchResultLabel_ = ui::View::create();
    noSearchResultLabel_->setFrame(ui::isPad() ? ui::RectMake(0, 88, screenWidth() - 321, height)
                                               : ui::RectMake(0, barBottom() + 44, view()->frame().width(), height));
    auto label = ui::Label::create(ui::RectMake(0, height - 50, noSearchResultLabel_->frame().width(), 50));
    label->setText(localized("该HTTPLink无法访问"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(20));
    label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
    noSearchResultLabel_->addSubview(label);
  } else if (ui::isPad()) {
    noSearchResultLabel_->setFrame(ui::RectMake(0, 88, screenWidth() - 321, height));
  }
  std::weak_ptr<PXDExternalLinkPreviewViewController> weak = sharedAs<PXDExternalLinkPreviewViewController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock(); screen && screen->noSearchResultLabel_)
      screen->view()->addSubview(screen->noSearchResultLabel_);
  });
}

void PXDExternalLinkPreviewViewController::getScreenChangeCollapsed(bool collapsed) {
  if (noSearchResultLabel_) noSearchResultLabel_->removeFromSuperview();
  const double whole = screenWidth();
  if (navigationBar_) {
    ui::Rect frame = navigationBar_->frame();
    frame.size.width = collapsed ? whole : (ui::isPad() ? whole - 321 : whole);
    navigationBar_->setFrame(frame);
    if (closeButton_) navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(applicationName());
  }
  const double top = barBottom();
  if (webView_) {
    webView_->setFrame(ui::RectMake(0, top, collapsed ? whole : whole - 320, ui::Screen::mainScreen().bounds().height() - top));
    if (webURL_) webView_->loadRequest(webURL_->absoluteString());
  }
}

void PXDExternalLinkPreviewViewController::closeCurrentPreview() {
  if (auto split = splitContainer(); split && split->isCollapsed()) split->collapseBarButtonTapped(split->collapseBarButton());
  std::weak_ptr<PXDExternalLinkPreviewViewController> weak = sharedAs<PXDExternalLinkPreviewViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (screen->navigationBar_) {
      screen->navigationBar_->setLeftBarButtonItems({});
      screen->navigationBar_->setRightBarButtonItems({});
      screen->navigationBar_->setTitleView(nullptr);
    }
    if (screen->webView_) screen->webView_->removeFromSuperview();
    if (screen->noSearchResultLabel_) screen->noSearchResultLabel_->removeFromSuperview();
  });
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
