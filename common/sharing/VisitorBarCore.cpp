/*
 * Builds the floating bar with Cancel and OK, slides it in and out, and keeps OK in step with the
 * chosen list. Picks and unpicks go through chosen_, which decides whether OK is enabled and which
 * count it shows. Both buttons end the same way: the bar comes off, the list is cleared and the
 * navigation returns to rootVC_; OK hands the list over first. creatToolBar has to run before
 * there is a bar to move or a button to update; until then those steps do nothing.
 */
#include "common/sharing/VisitorBarCore.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

ui::Color visitorBarBlue() { return ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

double visitorBarScreenHeight() { return ui::Screen::mainScreen().bounds().height(); }

}  // namespace

double VisitorBarCore::creationHeight() {
  // The test is strict: a status bar of exactly 20 points gives 49, one of 44 gives 83.
  return ui::Application::sharedApplication().statusBarFrame().height() > 20 ? kTallBarHeight : kBarHeight;
}

void VisitorBarCore::creatToolBar() {
  const double width = ui::isPad() ? 320 : ui::Screen::mainScreen().bounds().width();
  const double height = creationHeight();
  auto self = sharedAs<VisitorBarCore>();

  toolbarView_ = ui::View::create(ui::RectMake(1, visitorBarScreenHeight() - height, width, height));
  toolbarView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  toolbarView_->setOpaque(true);

  cancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Both buttons are kBarHeight tall from the top, so in an 83-point bar the lower 34 points stay
  // free of controls.
  cancelBtn_->setFrame(ui::RectMake(20, 0, 60, kBarHeight));
  cancelBtn_->setTitle_forState(localized("取消"), ui::ControlState::Normal);
  cancelBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  cancelBtn_->setTitleColor_forState(visitorBarBlue(), ui::ControlState::Normal);
  cancelBtn_->addTarget_action_forControlEvents(self, &VisitorBarCore::cancelAdd, ui::ControlEvents::TouchUpInside,
                                                "cancelAdd");
  toolbarView_->addSubview(cancelBtn_);

  okBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  okBtn_->setFrame(ui::RectMake(width - 150 - 20, 0, 150, kBarHeight));
  okBtn_->setTitle_forState(localized("确定"), ui::ControlState::Normal);
  okBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
  okBtn_->setTitleColor_forState(visitorBarBlue(), ui::ControlState::Normal);
  okBtn_->setTitleColor_forState(ui::Color::lightGrayColor(), ui::ControlState::Disabled);
  okBtn_->addTarget_action_forControlEvents(self, &VisitorBarCore::addVisitor, ui::ControlEvents::TouchUpInside,
                                            "addVisitor");
  okBtn_->setEnabled(false);
  toolbarView_->addSubview(okBtn_);

  if (auto host = hostView()) host->addSubview(toolbarView_);
}

void VisitorBarCore::moveBarTo(double y) {
  if (!toolbarView_) return;
  const ui::Rect frame = ui::RectMake(1, y, ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(), kBarHeight);
  // The animation block holds the bar weakly, so it does not keep a discarded bar alive.
  std::weak_ptr<ui::View> bar = toolbarView_;
  ui::View::animateWithDuration_animations(kAnimation, [bar, frame] {
    if (auto view = bar.lock()) view->setFrame(frame);
  });
}

void VisitorBarCore::showToolBar() { moveBarTo(visitorBarScreenHeight() - creationHeight()); }

// On a screen 667 points high the bar's top goes to 667, just past the bottom edge; the view stays
// in its host.
void VisitorBarCore::hideToolBar() { moveBarTo(visitorBarScreenHeight()); }

void VisitorBarCore::removeToolBar() {
  if (toolbarView_) toolbarView_->removeFromSuperview();
  chosen_.clear();
}

void VisitorBarCore::chooseOneVisitor(const ns::Dictionary& visitor) {
  if (!chosen_.choose(visitor)) return;
  if (okBtn_) okBtn_->setEnabled(true);
  setOKBtnText();
}

void VisitorBarCore::dChooseOneVisitor(const std::string& depid) {
  chosen_.unchoose(depid);
  // Unpicking the last record disables OK again, and its caption then ends in "(0)".
  if (okBtn_ && chosen_.count() == 0) okBtn_->setEnabled(false);
  setOKBtnText();
}

void VisitorBarCore::setOKBtnText() {
  if (!okBtn_) return;
  okBtn_->setTitle_forState(localized("确定") + "(" + std::to_string(chosen_.count()) + ")", ui::ControlState::Normal);
}

void VisitorBarCore::popToRoot() {
  auto root = rootVC_;
  auto stack = root ? root->navigationController() : nullptr;
  if (stack) stack->popToViewController_animated(root, true);
}

void VisitorBarCore::cancelAdd(const std::shared_ptr<ui::Button>&) {
  removeToolBar();
  popToRoot();
}

void VisitorBarCore::addVisitor(const std::shared_ptr<ui::Button>&) {
  // This must come before removeToolBar, which clears the list. The receiver gets a temporary copy
  // that ends with the call, so it must not keep the reference. If rootVC_ is no VisitorReceiver,
  // the list goes nowhere, but the bar still closes and the screen is popped.
  if (auto receiver = std::dynamic_pointer_cast<VisitorReceiver>(rootVC_))
    receiver->setPermWithSelected(chosen_.list().value_or(ns::Array{}));
  removeToolBar();
  popToRoot();
}
