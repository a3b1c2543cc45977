#include "oldgen/browser/MySortChooseView.h"

#include "common/browser/PullDownMenuParts.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

namespace {

constexpr double kChooserAnimation = 0.2;
// The panel grows out of, and shrinks back into, the sort control's corner.
constexpr ui::Point kFoldedCentre{26, 107};
constexpr ui::Point kOpenCentre{75, 155};
constexpr double kFoldedScale = 0.3;

}  // namespace

std::shared_ptr<MySortChooseView> MySortChooseView::sharedAlertView() {
  static ns::SharedInstance<MySortChooseView> instance;
  return instance.get([] { return std::make_shared<MySortChooseView>(); });
}

void MySortChooseView::creatSortChooseViewIn(const std::shared_ptr<ui::View>& view) {
  if (isNotDismiss()) return;
  setIsNotDismiss(true);
  view_ = view;
  auto self = sharedAs<MySortChooseView>();
  auto backdrop = grayButton();
  backdrop->removeTarget_action_forControlEvents(nullptr, "", ui::ControlEvents::TouchUpInside);
  backdrop->setFrame(view ? view->frame() : ui::Rect{});
  backdrop->setBackgroundColor(ui::Color::blackColor());
  backdrop->setAlpha(0);
  backdrop->addTarget_action_forControlEvents(self, &MySortChooseView::removeSortChooseView,
                                              ui::ControlEvents::TouchUpInside, "removeSortChooseView");
  auto panel = blackView();
  for (const auto& sub : panel->subviews()) sub->removeFromSuperview();
  panel->setTransform(ui::AffineTransform::identity());
  panel->setFrame(ui::RectMake(10, 110, 135, 90));
  panel->setBackgroundColor(ui::Color::blackColor());
  panel->layer().cornerRadius = 4;
  panel->setClipsToBounds(true);
  panel->setAlpha(0.9);
  panel->setCenter(kFoldedCentre);
  panel->setTransform(ui::AffineTransform::scale(kFoldedScale, kFoldedScale));
  if (view) {
    view->addSubview(backdrop);
    view->addSubview(panel);
  }
  ui::View::animateWithDuration_animations(kChooserAnimation, [backdrop, panel] {
    backdrop->setAlpha(0.2);
    panel->setTransform(ui::AffineTransform::identity());
    panel->setCenter(kOpenCentre);
  });

  const bool byTime = pulldownmenu::sortedByTime();
  auto choice = [&](double y, const char* key, bool current, void (MySortChooseView::*action)(), const char* selector) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::RectMake(0, y, 135, 40));
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
    button->setTitle_forState(KMData::sharedInstance()->getLocalizableStringForKey_withTable(key),
                              ui::ControlState::Normal);
    button->setTitleColor_forState(current ? ui::Color::grayColor() : ui::Color::whiteColor(),
                                   ui::ControlState::Normal);
    button->addTarget_action_forControlEvents(self, action, ui::ControlEvents::TouchUpInside, selector);
    panel->addSubview(button);
    return button;
  };
  sortWithNameBtn_ = choice(5, "按文件名称排序", !byTime, &MySortChooseView::sortWithName, "sortWithName");
  sortWithTimeBtn_ = choice(45, "按时间倒序排序", byTime, &MySortChooseView::sortWithTime, "sortWithTime");
  auto line = ui::View::create(ui::RectMake(5, 45, 125, ui::isPad() ? 1 : 0.5));
  line->setBackgroundColor(ui::Color{214 / 255.0, 214 / 255.0, 214 / 255.0, 1});
  panel->addSubview(line);
}

void MySortChooseView::sortWithName() {
  pulldownmenu::storeSortMethod(false);
  if (documentsHandleDelegate_) documentsHandleDelegate_->sortList();
  removeSortChooseView();
}

void MySortChooseView::sortWithTime() {
  pulldownmenu::storeSortMethod(true);
  if (documentsHandleDelegate_) documentsHandleDelegate_->sortList();
  removeSortChooseView();
}

void MySortChooseView::removeSortChooseView() {
  auto self = sharedAs<MySortChooseView>();
  auto backdrop = grayButton();
  auto panel = blackView();
  ui::View::animateWithDuration_animations_completion(
      kChooserAnimation,
      [backdrop, panel] {
        backdrop->setAlpha(0);
        panel->setTransform(ui::AffineTransform::scale(kFoldedScale, kFoldedScale));
        panel->setCenter(kFoldedCentre);
        panel->setAlpha(0);
      },
      [self, backdrop, panel](bool) {
        panel->removeFromSuperview();
        backdrop->removeFromSuperview();
        self->setIsNotDismiss(false);
      });
}
