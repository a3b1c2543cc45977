#include "common/views/PXDNavigationBar.h"

#include <algorithm>

#include "common/helpers/PXDUtil.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

double statusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

std::shared_ptr<ui::View> clearView(ui::Rect frame) {
  auto v = ui::View::create(frame);
  v->setBackgroundColor(ui::Color::clearColor());
  return v;
}

void centreIn(ui::View& view, const ui::View& container) {
  view.setCenter({container.frame().width() / 2, container.frame().height() / 2});
}

}  // namespace

NavigationBarCore::NavigationBarCore(double width, bool isStatus) {
  double S = statusBarHeight();
  setFrame(ui::RectMake(0, isStatus ? 0 : -S, width, S + kContentHeight));
  setBackgroundColor(ui::Color::whiteColor());
  double pixel = 1 / ui::Screen::mainScreen().scale();
  lineView_ = ui::View::create(ui::RectMake(0, S + kContentHeight - pixel, kHairlineWidth, pixel));
  lineView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.7, 1));
  addSubview(lineView_);
}

void NavigationBarCore::setLeftBarButtonItems(const std::vector<std::shared_ptr<ui::View>>& items) {
  leftBarButtonItems_ = items;
  if (leftBar_) leftBar_->removeFromSuperview();
  double S = statusBarHeight();
  leftBar_ = clearView(ui::RectMake(10, S, kContentHeight, kContentHeight));
  addSubview(leftBar_);
  double right = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    auto slot = clearView(ui::RectMake(kSlotSpacing * static_cast<double>(i), 0, items[i]->frame().width(), kContentHeight));
    centreIn(*items[i], *slot);
    slot->addSubview(items[i]);
    leftBar_->addSubview(slot);
    right = slot->frame().maxX();
  }
  if (!items.empty()) leftBar_->setFrame(ui::RectMake(10, S, right, kContentHeight));
}

void NavigationBarCore::setRightBarButtonItems(const std::vector<std::shared_ptr<ui::View>>& items) {
  rightBarButtonItems_ = items;
  if (rightBar_) rightBar_->removeFromSuperview();
  double S = statusBarHeight();
  double W = frame().width();
  rightBar_ = clearView(ui::RectMake(W - 54, S, kContentHeight, kContentHeight));
  addSubview(rightBar_);
  double n = static_cast<double>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    double width = items[i]->frame().width();
    double x = kSlotSpacing * (n - 1 - static_cast<double>(i));
    if (width > kSlotSpacing) x = kSlotSpacing - width;
    auto slot = clearView(ui::RectMake(x, 0, width, kContentHeight));
    centreIn(*items[i], *slot);
    slot->addSubview(items[i]);
    rightBar_->addSubview(slot);
  }
  if (!items.empty()) rightBar_->setFrame(ui::RectMake(W - kSlotSpacing * n - 10, S, kSlotSpacing * n, kContentHeight));
}

std::shared_ptr<ui::View> NavigationBarCore::replaceTitleContainer(double margin) {
  if (titleView_) titleView_->removeFromSuperview();
  double W = frame().width(), H = frame().height();
  titleView_ = clearView(ui::RectMake(margin + 10, H - kContentHeight, W - 2 * margin - 20, kContentHeight));
  return titleView_;
}

void NavigationBarCore::setTitleView(const std::shared_ptr<ui::View>& view) {
  double wider = std::max(widthOf(leftBar_), widthOf(rightBar_));
  auto container = replaceTitleContainer(wider >= 10 ? wider : 40);
  if (view) {
    ui::Rect f = view->frame();
    if (f.width() > container->frame().width())
      view->setFrame(ui::RectMake(0, f.minY(), container->frame().width(), f.height()));
    centreIn(*view, *container);
    container->addSubview(view);
  }
  addSubview(container);
}

void NavigationBarCore::emptyItems() {
  setLeftBarButtonItems({});
  setRightBarButtonItems({});
  setTitleView(nullptr);
}

void NavigationBarCore::setNavigatioBarTitle(const std::string& title) {
  std::string text = ns::stringByReplacingOccurrencesOfString(title, "\n", "");
  text = ns::stringByReplacingOccurrencesOfString(text, "\r", "");
  setTitleView(UtilOperations::customLabel_inNavigationBar(text, nullptr));
}

// ---- the new generation

std::shared_ptr<PXDNavigationBar> PXDNavigationBar::initWithWidth(double width) {
  return std::make_shared<PXDNavigationBar>(width, true);
}

std::shared_ptr<PXDNavigationBar> PXDNavigationBar::initWithWidth_isStatus(double width, bool isStatus) {
  return std::make_shared<PXDNavigationBar>(width, isStatus);
}

void PXDNavigationBar::setTitleView(const std::shared_ptr<ui::View>& view) {
  NavigationBarCore::setTitleView(view);
  if (view) navTitleView_ = view;
}

void PXDNavigationBar::setTitleBtnWithText_AndActionBlock(const std::string& name, ActionBlock block) {
  const std::string text = ns::showingNameOnOneLine(name);
  double L = widthOf(leftBar());
  double R = widthOf(rightBar());
  if (R == 0) R = 80;
  double wider = std::max(L, R);
  double margin = wider >= 10 ? wider : 40;
  auto container = replaceTitleContainer(margin);
  double W = frame().width();
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(PXDFileTitleButton::kFontSize);
  double T = ui::boundingRectWithSize(text, {ui::kTextUnlimited, 22}, style).width + 22;
  double middle = W - 2 * margin - 20;
  double width = T;
  bool smaller = false;
  if (W / 3 > T) {
    width = W / 3;
  } else if (middle < T) {
    width = middle;
    smaller = true;
  }
  titleBtnView_ = PXDFileTitleButton::initWithframe_AndText_needSmaller(ui::RectMake(0, 0, width, 22), text, smaller);
  titleBtnView_->setClickTitleBlock(std::move(block));
  centreIn(*titleBtnView_, *container);
  container->addSubview(titleBtnView_);
  addSubview(container);
}

// ---- the old generation

std::shared_ptr<KMNavigationBar> KMNavigationBar::initWithWidth(double width) {
  return std::make_shared<KMNavigationBar>(width, true);
}

std::shared_ptr<KMNavigationBar> KMNavigationBar::initWithWidth_isStatus(double width, bool isStatus) {
  return std::make_shared<KMNavigationBar>(width, isStatus);
}
