/*
 * Builds an alert as a dimmed backdrop over the host with a white box holding title, message,
 * option checks and answer buttons. The create call lays it out and stores the block, but show has
 * to follow to put it on the host. Option taps update a flag and an index; an answer tap removes
 * the alert and passes both to the block with its own index. Each shared instance holds the state
 * of one alert, so creating another replaces the views, choice and block held before.
 */
#include "common/views/PXDMyDefineAlertView.h"

#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

std::shared_ptr<PXDMyDefineAlertView> PXDMyDefineAlertView::sharedAlertView() {
  // Made on the first call and kept until the program ends. The class below has its own instance,
  // so the two share no state.
  static const std::shared_ptr<PXDMyDefineAlertView> instance = std::make_shared<PXDMyDefineAlertView>();
  return instance;
}

std::shared_ptr<MyDefineAlertView> MyDefineAlertView::sharedAlertView() {
  static const std::shared_ptr<MyDefineAlertView> instance = std::make_shared<MyDefineAlertView>();
  return instance;
}

void MyDefineAlertViewCore::createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
    const std::shared_ptr<ui::View>& superview, const std::string& title, const std::string& message,
    const std::vector<std::string>& optionsButtonTitle, const std::vector<std::string>& otherButtonTitle,
    MyDefineAlertBlock block) {
  // Reset before the host check, so a choice from an earlier alert never carries over.
  isSelectOption_ = false;
  optionButtonIndex_ = 0;
  superView_ = superview;
  // With a null host nothing is built, and show does nothing because superView_ is now null.
  if (!superview) return;
  alertView_ = ui::View::create(superview->frame());
  alertView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0, 0.4));
  alertView_->setUserInteractionEnabled(true);

  ui::Rect screen = ui::Screen::mainScreen().bounds();
  // Exactly two answers stand side by side; any other number is stacked at full width in the
  // taller box.
  bool twoButtons = otherButtonTitle.size() == 2;
  double W;
  ui::Rect box;
  if (twoButtons && ui::isPad()) {
    W = 280;
    box = ui::RectMake((screen.width() - W) / 2, 130, W, 190);
  } else if (twoButtons) {
    W = 270;
    box = ui::RectMake((screen.width() - W) / 2, alertlook::boxTopForHost(*superview, 130), W, 190);
  } else {
    W = alertlook::boxWidthForHost(*superview);
    // The height is fixed, so the rows have to fit: one option and three answers end at 305 of
    // 310.
    box = ui::RectMake((screen.width() - W) / 2, alertlook::boxTopForHost(*superview, 135), W, 310);
  }
  whiteMainView_ = alertlook::makeBox(box, 8);
  whiteMainView_->setTag(kBoxTag);
  alertView_->addSubview(whiteMainView_);

  titleLabel_ = createLabel_text_alignment_textColor(ui::RectMake(0, 10, W, 40), title, ui::TextAlignment::Center,
                                                     ui::Color::blackColor());
  titleLabel_->setFont(ui::Font::systemFontOfSize(18));
  whiteMainView_->addSubview(titleLabel_);
  messageLabel_ = createLabel_text_alignment_textColor(ui::RectMake(10, 55, W - 20, 55), message,
                                                       ui::TextAlignment::Center, ui::Color::blackColor());
  messageLabel_->setFont(ui::Font::systemFontOfSize(16));
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  whiteMainView_->addSubview(messageLabel_);

  auto self = sharedAs<MyDefineAlertViewCore>();
  // The message's bottom edge, 55 + 55 = 110, is where the options start.
  double m = messageLabel_->frame().maxY();
  double x = screen.width() <= 320 ? 8 : 10;
  // Tracks the lowest check so far and stays at the message's edge without options, so the answers
  // move up.
  double b = m;
  for (std::size_t i = 0; i < optionsButtonTitle.size(); ++i) {
    double di = static_cast<double>(i);
    auto check = createBtnFrame_title_target_action(ui::RectMake(x, m + 10 + 30 * di, 20, 20), std::nullopt, self,
                                                    &MyDefineAlertViewCore::optionButtonChoose, "optionButtonChoose:");
    check->setImage_forState(ui::Image::imageNamed("没有选中"), ui::ControlState::Normal);
    check->setImage_forState(ui::Image::imageNamed("选中"), ui::ControlState::Selected);
    // The index travels in the tag; optionButtonChoose subtracts the same base to get it back.
    check->setTag(kOptionTag + static_cast<std::int64_t>(i));
    whiteMainView_->addSubview(check);
    auto text = createLabel_text_alignment_textColor(ui::RectMake(check->frame().maxX() + 5, m + 10 + 80 * di, W - 30, 20),
                                                     optionsButtonTitle[i], ui::TextAlignment::Left,
                                                     ui::Color::blackColor());
    text->setFont(ui::Font::systemFontOfSize(16));
    whiteMainView_->addSubview(text);
    b = check->frame().maxY();
  }

  if (!twoButtons) whiteMainView_->addSubview(alertlook::makeLine(ui::RectMake(-1, b + 15, W + 2, 1)));
  for (std::size_t i = 0; i < otherButtonTitle.size(); ++i) {
    double di = static_cast<double>(i);
    // With W = 270 the pair spans -1 to 135 and 134 to 270, overlapping by one point so that the
    // middle borders coincide. Stacked buttons reach one point past both sides of the box.
    ui::Rect frame = twoButtons ? ui::RectMake(W * di / 2 - 1, b + 10, W / 2 + 1, 40)
                                : ui::RectMake(-1, b + 15 + 50 * di, W + 2, 50);
    auto button = createBtnFrame_title_target_action(frame, otherButtonTitle[i], self,
                                                     &MyDefineAlertViewCore::handleButtonChoose, "handleButtonChoose:");
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
    alertlook::giveBorder(*button);
    button->setTag(kButtonTag + static_cast<std::int64_t>(i));
    whiteMainView_->addSubview(button);
  }
  myDefineAlertBlock_ = std::move(block);
}

void MyDefineAlertViewCore::show() {
  // Does nothing until a create call with a host has been made.
  if (superView_ && alertView_) superView_->addSubview(alertView_);
}

void MyDefineAlertViewCore::removeMyDefieneView() {
  if (alertView_) alertView_->removeFromSuperview();
}

void MyDefineAlertViewCore::optionButtonChoose(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  button->setSelected(!button->isSelected());
  if (button->isSelected()) {
    isSelectOption_ = true;
    // The first option also has index 0, so the block has to read the flag before the index:
    // ticking it gives true and 0, unticking it gives false and 0.
    optionButtonIndex_ = button->tag() - kOptionTag;
  } else {
    isSelectOption_ = false;
    optionButtonIndex_ = 0;
  }
}

void MyDefineAlertViewCore::handleButtonChoose(const std::shared_ptr<ui::Button>& button) {
  // The alert leaves the screen before the block runs, but alertView_ is kept, so the block still
  // receives the view.
  removeMyDefieneView();
  if (myDefineAlertBlock_)
    myDefineAlertBlock_(alertView_, isSelectOption_, optionButtonIndex_, button ? button->tag() - kButtonTag : 0);
}
