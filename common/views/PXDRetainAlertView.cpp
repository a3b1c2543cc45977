/*
 * Builds the alert from measured text and keeps its views and callback in one shared instance. The
 * cover goes into the host first and the box after it; the texts and buttons then set how tall the
 * box becomes. A tap passes through clickButton, which turns the button's tag into an index and
 * removes nothing. Since the fields hold one cover and one box, call dismissAlertView before
 * building the next alert.
 */
#include "common/views/PXDRetainAlertView.h"

#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

// The height of a text laid out in the width, as many lines as it takes.
double heightOf(const std::string& text, double width, const ui::FontPtr& font) {
  ui::TextStyle style;
  style.font = font;
  style.lineBreakMode = ui::LineBreakMode::ByWordWrapping;
  return ui::boundingRectWithSize(text, {width, ui::kTextUnlimited}, style).height;
}

}  // namespace

std::shared_ptr<PXDRetainAlertView> PXDRetainAlertView::sharedAlertView() {
  // The constructor is private, so make_shared cannot reach it and the instance is made with new.
  // The static is initialised once, even when several threads call at the same time.
  static const std::shared_ptr<PXDRetainAlertView> instance(new PXDRetainAlertView);
  return instance;
}

void PXDRetainAlertView::finishButton(ui::Button& button, bool titled, std::int64_t tag) {
  button.setTag(tag);
  if (titled) {
    button.titleLabel()->setFont(tag == kOtherTag ? ui::Font::boldSystemFontOfSize(17) : ui::Font::systemFontOfSize(17));
  }
  alertlook::giveBorder(button);
  // The box has to exist before a button is made; without one the button is still returned, but
  // sits in no view.
  if (whiteView_) whiteView_->addSubview(button.sharedAs<ui::Button>());
}

void PXDRetainAlertView::creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(
    const std::shared_ptr<ui::View>& view, const std::string& title, const std::string& message,
    const std::optional<std::string>& cancelButtonTitle, const std::optional<std::string>& otherButtonTitle,
    RetainAlertBlock block) {
  // Without a host nothing changes: the earlier callback and views stay as they were.
  if (!view) return;
  retainAlertBlock_ = std::move(block);
  view_ = view;
  grayView_ = alertlook::makeCover(*view);
  view->addSubview(grayView_);

  double W = ui::isPad() ? 300 : 280;
  double y0 = alertlook::boxTopForHost(*view, 135);
  double screenWidth = ui::Screen::mainScreen().bounds().width();
  // The height of 210 is provisional; the real one is known only after the buttons are placed.
  whiteView_ = alertlook::makeBox(ui::RectMake((screenWidth - W) / 2, y0, W, 210), 10);
  whiteView_->setAlpha(0.92);
  view->addSubview(whiteView_);

  auto titleFont = ui::Font::boldSystemFontOfSize(17);
  auto messageFont = ui::Font::systemFontOfSize(14);
  // Measured with the same fonts and width that the labels get below, so that the heights fit the
  // text as it is drawn.
  double t = heightOf(title, W - 40, titleFont);
  double m = heightOf(message, W - 40, messageFont);
  auto content = ui::View::create(ui::RectMake(20, 20, W - 40, t + m + 20));
  titleLabel_ = alertlook::createLabel(ui::RectMake(0, 0, W - 40, t), title, ui::TextAlignment::Center,
                                       ui::Color::blackColor());
  titleLabel_->setFont(titleFont);
  titleLabel_->setNumberOfLines(1);
  content->addSubview(titleLabel_);
  messageLabel_ = alertlook::createLabel(ui::RectMake(0, t, W - 40, m), message, ui::TextAlignment::Center,
                                         ui::Color::blackColor());
  messageLabel_->setFont(messageFont);
  messageLabel_->setNumberOfLines(0);
  content->addSubview(messageLabel_);
  whiteView_->addSubview(content);

  auto self = sharedAs<PXDRetainAlertView>();
  // The buttons start at the lower edge of the content, which begins at 20 and is t + m + 20 high.
  // With t = 20 and m = 34 the content ends at 94, y is 94 and the box becomes 139 high.
  double y = t + m + 40;
  // Cleared first, so that an alert with one button does not go on offering the other button of
  // the alert before it.
  cancelButton_.reset();
  otherButton_.reset();
  if (cancelButtonTitle && otherButtonTitle) {
    cancelButton_ = createBtnFrame_title_tag_target_action(ui::RectMake(0, y, W / 2, 45), cancelButtonTitle,
                                                           kCancelTag, self, &PXDRetainAlertView::clickButton,
                                                           "clickButton:");
    otherButton_ = createBtnFrame_title_tag_target_action(ui::RectMake(W / 2, y, W / 2, 45), otherButtonTitle,
                                                          kOtherTag, self, &PXDRetainAlertView::clickButton,
                                                          "clickButton:");
  } else if (cancelButtonTitle) {
    cancelButton_ = createBtnFrame_title_tag_target_action(ui::RectMake(0, y, W, 45), cancelButtonTitle, kCancelTag,
                                                           self, &PXDRetainAlertView::clickButton, "clickButton:");
  } else if (otherButtonTitle) {
    otherButton_ = createBtnFrame_title_tag_target_action(ui::RectMake(0, y, W, 45), otherButtonTitle, kOtherTag,
                                                          self, &PXDRetainAlertView::clickButton, "clickButton:");
  }
  whiteView_->setFrame(ui::RectMake((screenWidth - W) / 2, y0, W, y + 45));
  // The centre replaces the origin set just above; of that frame only the width and height last.
  whiteView_->setCenter(view->center());
}

void PXDRetainAlertView::clickButton(const std::shared_ptr<ui::Button>& button) {
  // The tags follow each other, so the difference is the index: 1300 gives 0 and 1301 gives 1.
  std::int64_t index = button ? button->tag() - kCancelTag : 0;
  if (whiteView_ && retainAlertBlock_) retainAlertBlock_(index);
}

void PXDRetainAlertView::dismissAlertView() {
  // The fields keep the removed views until the next alert replaces them.
  if (grayView_) grayView_->removeFromSuperview();
  if (whiteView_) whiteView_->removeFromSuperview();
}
