#include "PXDController/PXDPaneWebPageScreen.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/AppServices.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

double PXDPaneWebPageScreen::barBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

ui::Rect PXDPaneWebPageScreen::pageFrame() const {
  const double top = barBottom();
  return ui::RectMake(0, top, ui::isPad() ? screenWidth() - kPadPageMargin : screenWidth(),
                      ui::Screen::mainScreen().bounds().height() - top);
}

void PXDPaneWebPageScreen::addPaneBar() {
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  auto self = sharedAs<PXDPaneWebPageScreen>();
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::isPad() ? screenWidth() - kPadBarMargin : screenWidth());
  view()->addSubview(navigationBar_);
  if (ui::isPad()) {
    closeButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        pxdscreen::localized("关闭"), nullptr, false, self, &PXDPaneWebPageScreen::closeCurrentPreview, 0,
        "closeCurrentPreview");
    navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(barTitle());
    if (auto split = openSplitViewController::shown()) {
      split->setScreenDelegate({});
      split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
      navigationBar_->setLeftBarButtonItems({split->collapseBarButton()});
    }
  } else {
    auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &PXDPaneWebPageScreen::backOriginalController, 0,
        "backOriginalController:");
    navigationBar_->setLeftBarButtonItems({back});
    navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(barTitle(), navigationBar_));
  }
}

void PXDPaneWebPageScreen::setNoSearchResultReplacementString(const std::optional<std::string>& text) {
  (void)text;
  const double height = (view()->frame().height() - 108) / 2;
  if (!noSearchResultLabel_) {
    noSearchResultLabel_ = ui::View::create();
    noSearchResultLabel_->setFrame(ui::isPad() ? ui::RectMake(0, 88, screenWidth() - kPadBarMargin, height)
                                               : ui::RectMake(0, barBottom() + 44, view()->frame().width(), height));
    auto label = ui::Label::create(ui::RectMake(0, height - 50, noSearchResultLabel_->frame().width(), 50));
    label->setText(placeholderText());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(20));
    label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
    noSearchResultLabel_->addSubview(label);
  } else if (ui::isPad()) {
    noSearchResultLabel_->setFrame(ui::RectMake(0, 88, screenWidth() - kPadBarMargin, height));
  }
  std::weak_ptr<PXDPaneWebPageScreen> weak = sharedAs<PXDPaneWebPageScreen>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock(); screen && screen->noSearchResultLabel_)
      screen->view()->addSubview(screen->noSearchResultLabel_);
  });
}

void PXDPaneWebPageScreen::getScreenChangeCollapsed(bool collapsed) {
  if (noSearchResultLabel_) noSearchResultLabel_->removeFromSuperview();
  const double whole = screenWidth();
  if (navigationBar_) {
    ui::Rect frame = navigationBar_->frame();
    frame.size.width = collapsed ? whole : (ui::isPad() ? whole - kPadBarMargin : whole);
    navigationBar_->setFrame(frame);
    if (closeButton_) navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(barTitle());
  }
  const double top = barBottom();
  if (webView_) {
    webView_->setFrame(
        ui::RectMake(0, top, collapsed ? whole : whole - kPadPageMargin, ui::Screen::mainScreen().bounds().height() - top));
    if (auto address = pageAddress()) webView_->loadRequest(*address);
  }
}

void PXDPaneWebPageScreen::closeCurrentPreview() {
  if (auto split = openSplitViewController::shown()) split->expandIfCollapsed();
  std::weak_ptr<PXDPaneWebPageScreen> weak = sharedAs<PXDPaneWebPageScreen>();
  ns::DispatchQueue::main()->async([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->closed_ = true;
    if (screen->navigationBar_) screen->navigationBar_->emptyItems();
    if (screen->webView_) screen->webView_->removeFromSuperview();
    if (screen->noSearchResultLabel_) screen->noSearchResultLabel_->removeFromSuperview();
  });
}
