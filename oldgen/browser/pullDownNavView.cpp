#include "oldgen/browser/pullDownNavView.h"

#include "common/ScreenPicturesAndColours.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

const ui::Color kUnmarkedRowColor{51 / 255.0, 51 / 255.0, 51 / 255.0, 1};

std::shared_ptr<ns::UserDefaults> menuDefaults() { return ns::UserDefaults::standardUserDefaults(); }

}  // namespace

std::shared_ptr<pullDownNavView> pullDownNavView::sharedManger() {
  static ns::SharedInstance<pullDownNavView> instance;
  return instance.get([] { return std::make_shared<pullDownNavView>(); });
}

void pullDownNavView::creatViewIn(const std::shared_ptr<ui::View>& view) {
  if (!view || isNotDismiss()) return;
  const double top = ui::Application::sharedApplication().statusBarFrame().height() +
                     std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  const double width = ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
  setFrame(ui::RectMake(0, top, width, 4 * kRowHeight));
  setBackgroundColor(ui::Color::whiteColor());
  setAlpha(1);
  closing_ = false;
  for (auto& row : rows_)
    if (row) row->removeFromSuperview();

  const bool byTime = menuDefaults()->stringForKey("sortMethod").value_or("") == "1";
  const bool list = menuDefaults()->integerForKey("viewMode") == 0;
  struct Row {
    const char* key;
    bool marked;
    void (pullDownNavView::*action)();
    const char* selector;
  } const looks[4] = {{"按文件名称排序", !byTime, &pullDownNavView::sortWithName, "sortWithName"},
                      {"按时间倒序排序", byTime, &pullDownNavView::sortWithTime, "sortWithTime"},
                      {"列表视图", list, &pullDownNavView::viewModeWithList, "viewModeWithList"},
                      {"缩略图视图", !list, &pullDownNavView::viewModeWithThumbnail, "viewModeWithThumbnail"}};
  auto self = sharedAs<pullDownNavView>();
  for (std::size_t i = 0; i < 4; ++i) {
    auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
    row->setFrame(ui::RectMake(0, kRowHeight * static_cast<double>(i), width, kRowHeight));
    row->setTitle_forState(KMData::sharedInstance()->getLocalizableStringForKey_withTable(looks[i].key),
                           ui::ControlState::Normal);
    row->setTitleColor_forState(looks[i].marked ? PXDMainColor() : kUnmarkedRowColor, ui::ControlState::Normal);
    row->setSelected(looks[i].marked);
    row->addTarget_action_forControlEvents(self, looks[i].action, ui::ControlEvents::TouchUpInside, looks[i].selector);
    addSubview(row);
    rows_[i] = row;
  }
  view->addSubview(self);
}

void pullDownNavView::sortWithName() {
  menuDefaults()->setObject_forKey(ns::Value("0"), "sortMethod");
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void pullDownNavView::sortWithTime() {
  menuDefaults()->setObject_forKey(ns::Value("1"), "sortMethod");
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void pullDownNavView::viewModeWithList() {
  menuDefaults()->setObject_forKey(ns::Value("0"), "viewMode");
  if (delegate_) delegate_->switchDocumentsViewMode();
  removePullDownView();
}

void pullDownNavView::viewModeWithThumbnail() {
  menuDefaults()->setObject_forKey(ns::Value("1"), "viewMode");
  if (delegate_) delegate_->switchDocumentsViewMode();
  removePullDownView();
}

void pullDownNavView::removePullDownView() {
  if (!isNotDismiss() || closing_) return;
  closing_ = true;
  auto self = sharedAs<pullDownNavView>();
  ui::View::animateWithDuration_animations_completion(
      kAnimation, [self] { self->setAlpha(0); },
      [self](bool) {
        self->removeFromSuperview();
        self->closing_ = false;
        if (self->delegate_) self->delegate_->unSelectBtn();
      });
}
