#include "common/screens/PaneWebPageScreen.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

double paneScreenWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

double PaneWebPageScreen::barBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

ui::Rect PaneWebPageScreen::pageFrame() const {
  const double top = barBottom();
  return ui::RectMake(0, top, ui::isPad() ? paneScreenWidth() - kPadPageMargin : paneScreenWidth(),
                      ui::Screen::mainScreen().bounds().height() - top);
}

std::string PaneWebPageScreen::applicationName() const {
  return DataStoreCore::forGeneration(StoreGeneration::New).applicationName();
}

void PaneWebPageScreen::addPaneBar() {
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  auto self = sharedAs<PaneWebPageScreen>();
  const double width = ui::isPad() ? paneScreenWidth() - kPadBarMargin : paneScreenWidth();
  if (generation() == StoreGeneration::New)
    navigationBar_ = PXDNavigationBar::initWithWidth(width);
  else
    navigationBar_ = KMNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  if (ui::isPad()) {
    closeButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        looked("关闭"), nullptr, false, self, &PaneWebPageScreen::closeCurrentPreview, 0, "closeCurrentPreview");
    navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(barTitle());
    if (!showsCollapseButton()) return;
    if (auto split = openSplitViewController::shown()) {
      split->setScreenDelegate({});
      split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
      navigationBar_->setLeftBarButtonItems({split->collapseBarButton()});
    }
  } else {
    auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &PaneWebPageScreen::backOriginalController, 0,
        "backOriginalController:");
    navigationBar_->setLeftBarButtonItems({back});
    navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(barTitle(), navigationBar_));
  }
}

void PaneWebPageScreen::setNoSearchResultReplacementString(const std::optional<std::string>& text) {
  (void)text;
  const double height = (view()->frame().height() - 108) / 2;
  if (!noSearchResultLabel_) {
    noSearchResultLabel_ = ui::View::create();
    noSearchResultLabel_->setFrame(ui::isPad() ? ui::RectMake(0, 88, paneScreenWidth() - kPadBarMargin, height)
                                               : ui::RectMake(0, barBottom() + 44, view()->frame().width(), height));
    auto label = ui::Label::create(ui::RectMake(0, height - 50, noSearchResultLabel_->frame().width(), 50));
    label->setText(placeholderText());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(20));
    label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
    noSearchResultLabel_->addSubview(label);
  } else if (ui::isPad()) {
    noSearchResultLabel_->setFrame(ui::RectMake(0, 88, paneScreenWidth() - kPadBarMargin, height));
  }
  std::weak_ptr<PaneWebPageScreen> weak = sharedAs<PaneWebPageScreen>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock(); screen && screen->noSearchResultLabel_)
      screen->view()->addSubview(screen->noSearchResultLabel_);
  });
}

void PaneWebPageScreen::getScreenChangeCollapsed(bool collapsed) {
  if (noSearchResultLabel_) noSearchResultLabel_->removeFromSuperview();
  const double whole = paneScreenWidth();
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

void PaneWebPageScreen::closeCurrentPreview() {
  if (auto split = openSplitViewController::shown()) split->expandIfCollapsed();
  std::weak_ptr<PaneWebPageScreen> weak = sharedAs<PaneWebPageScreen>();
  ns::DispatchQueue::main()->async([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->closed_ = true;
    if (screen->navigationBar_) screen->navigationBar_->emptyItems();
    if (screen->webView_) screen->webView_->removeFromSuperview();
    if (screen->noSearchResultLabel_) screen->noSearchResultLabel_->removeFromSuperview();
  });
}
