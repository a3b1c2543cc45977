/*
 * Lays the custom alert out from top to bottom in a provisional box: rows from y = 50, a line, the
 * buttons, and finally the box cut to the width and height that came out. The button width and the
 * title width depend on the rows, so the texts are measured before anything is placed. Taps and
 * dismiss both end in clickAlertButton, which takes the views away and then reports to the
 * callback. The views and the callback belong to one shared instance, and the next alert replaces
 * them.
 */
#include "common/views/PXDSingleAlertView.h"

#include <algorithm>

#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr double kRowFontSize = 14;

}  // namespace

std::shared_ptr<PXDSingleAlertView> PXDSingleAlertView::sharedAlertView() {
  static const std::shared_ptr<PXDSingleAlertView> instance(new PXDSingleAlertView);
  return instance;
}

void PXDSingleAlertView::createAlertView_Type_title_messageTitles_messages_cancelButtonTitle_otherButtonTitle_block(
    const std::shared_ptr<ui::View>& view, const std::string& type, const std::string& title,
    const std::vector<std::string>& messageTitles, const std::vector<std::string>& messages,
    const std::optional<std::string>& cancelButtonTitle, const std::vector<std::string>& otherButtonTitle,
    DefineBlock block) {
  (void)type;
  if (!view) return;
  auto self = sharedAs<PXDSingleAlertView>();
  parentView_ = view;
  grayView_ = alertlook::makeCover(*view);
  view->addSubview(grayView_);

  double W = alertlook::boxWidthForHost(*view);
  double y0 = alertlook::boxTopForHost(*view, 135);
  double screenWidth = ui::Screen::mainScreen().bounds().width();
  whiteView_ = alertlook::makeBox(ui::RectMake((screenWidth - W) / 2, y0, W, 210), 8);
  view->addSubview(whiteView_);

  auto rowFont = ui::Font::systemFontOfSize(kRowFontSize);
  double T = 0, V = 0;
  // T is the widest name and V the widest value. A name counts even without a value, but a value
  // counts only when a name has the same index.
  for (const auto& name : messageTitles) T = std::max(T, ui::sizeWithFont(name, rowFont).width);
  for (std::size_t i = 0; i < messages.size() && i < messageTitles.size(); ++i)
    V = std::max(V, ui::sizeWithFont(messages[i], rowFont).width);
  // Names stay on one line in one font, so the last name's height serves for every name row.
  double h = messageTitles.empty() ? 10 : ui::sizeWithFont(messageTitles.back(), rowFont).height + 10;
  double c = T + V + 20;
  double B;
  // The box fits its widest row, but stays between W - 60 and W. With W = 300, a content width of
  // 200 gives 240, 270 stays 270, and 320 is held at 300, where long values wrap.
  if (c < W - 60) {
    B = W - 60;
  } else if (c > W - 60 && c < W) {
    B = c;
  } else {
    B = W;
  }

  double y = 50;
  double e = 50;
  for (std::size_t j = 0; j < messages.size(); ++j) {
    if (j < messageTitles.size()) {
      auto name = createLabel_text_alignment_textColor(ui::RectMake(10, y, T, h), messageTitles[j],
                                                       ui::TextAlignment::Left, ui::Color::grayColor());
      name->setFont(rowFont);
      name->setNumberOfLines(1);
      whiteView_->addSubview(name);
    }
    // Leaves 10 points between name and value and 10 at the right edge: with B = 240 and T = 60
    // the value runs from 70 to 230.
    double valueWidth = B - 20 - T;
    ui::TextStyle style;
    style.font = rowFont;
    style.lineBreakMode = ui::LineBreakMode::ByWordWrapping;
    double v = ui::boundingRectWithSize(messages[j], {valueWidth, ui::kTextUnlimited}, style).height + 10;
    auto value = createLabel_text_alignment_textColor(ui::RectMake(T + 10, y, valueWidth, v), messages[j],
                                                      ui::TextAlignment::Left, ui::Color::blackColor());
    value->setFont(rowFont);
    value->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    value->setNumberOfLines(10);
    whiteView_->addSubview(value);
    // The next row starts below the value, not the name, because a wrapped value can be several
    // lines high. Without rows, e stays 50.
    y = value->frame().maxY();
    e = y;
  }

  auto titleLabel = createLabel_text_alignment_textColor(ui::RectMake(0, 15, B, 40), title, ui::TextAlignment::Center,
                                                         ui::Color::blackColor());
  titleLabel->setFont(ui::Font::systemFontOfSize(18));
  whiteView_->addSubview(titleLabel);
  // Starting at -1 and B + 2 wide, the line reaches one point past the box on both sides; the
  // buttons do the same, which puts their side borders outside its edges.
  whiteView_->addSubview(alertlook::makeLine(ui::RectMake(-1, e + 10, B + 2, 1)));

  double p = e;
  for (std::size_t i = 0; i < otherButtonTitle.size(); ++i) {
    auto button = createBtnFrame_title_target_action(ui::RectMake(-1, p + 10 + 50.0 * static_cast<double>(i), B + 2, 50),
                                                     otherButtonTitle[i], self, &PXDSingleAlertView::clickAlertButton,
                                                     "clickAlertButton:");
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
    alertlook::giveBorder(*button);
    button->setTag(kOtherTag);
    whiteView_->addSubview(button);
    p = button->frame().maxY();
  }
  double bottom = 0;
  if (cancelButtonTitle) {
    auto cancel = createBtnFrame_title_target_action(ui::RectMake(-1, p + 10, B + 2, 50), cancelButtonTitle, self,
                                                     &PXDSingleAlertView::clickAlertButton, "clickAlertButton:");
    cancel->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
    alertlook::giveBorder(*cancel);
    cancel->setTag(kCancelTag);
    whiteView_->addSubview(cancel);
    // The cancel button is placed last, so its lower edge gives the box its height. Without rows
    // or other buttons it starts at 60 and ends at 110.
    bottom = cancel->frame().maxY();
  }
  whiteView_->setFrame(ui::RectMake((screenWidth - B) / 2, y0, B, bottom));
  whiteView_->setCenter(view->center());
  // Stored at the end; a call without a host returns long before this and keeps the earlier
  // callback.
  defineBlock_ = std::move(block);
}

void PXDSingleAlertView::clickAlertButton(const std::shared_ptr<ui::Button>& button) {
  std::int64_t index = button ? button->tag() - kCancelTag : 0;
  // The views go before the callback runs. A callback that opens the next alert puts new views
  // into these fields, and removing afterwards would take the new alert away.
  if (grayView_) grayView_->removeFromSuperview();
  if (whiteView_) whiteView_->removeFromSuperview();
  // This tests that a box is set, not that it is still on screen.
  if (whiteView_ && defineBlock_) defineBlock_(whiteView_, index);
}

void PXDSingleAlertView::dismiss() {
  // The system alert's callback runs before the custom alert's. The base returns early when it has
  // no alert, and the custom part still follows.
  SingleAlertViewCore::dismiss();
  clickAlertButton(nullptr);
}
