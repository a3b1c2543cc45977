/*
 * Builds the views custom alerts are made of, and assembles them into a one-field dialog. The
 * small makers return views that belong to no parent yet, so the caller places them;
 * makeTextDialog instead adds its cover and box to the host itself. Both colours come from one
 * function each, so button titles, lines and borders stay alike across the alerts.
 */
#include "common/views/AlertLook.h"

#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"

namespace alertlook {

ui::Color buttonTitleColor() { return ui::Color(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

ui::Color lineColor() { return ui::Color(214 / 255.0, 214 / 255.0, 214 / 255.0, 1); }

std::shared_ptr<ui::View> makeCover(const ui::View& host) {
  auto cover = ui::View::create(host.frame());
  cover->setBackgroundColor(ui::Color::blackColor());
  cover->setAlpha(0.4);
  cover->setUserInteractionEnabled(true);
  return cover;
}

std::shared_ptr<ui::View> makeBox(ui::Rect frame, double cornerRadius) {
  auto box = ui::View::create(frame);
  box->setBackgroundColor(ui::Color::whiteColor());
  box->layer().cornerRadius = cornerRadius;
  // Clipping cuts subviews off at the rounded corners; makeTextDialog also relies on it to hide
  // the outer borders of its buttons.
  box->setClipsToBounds(true);
  box->setUserInteractionEnabled(true);
  return box;
}

std::shared_ptr<ui::ImageView> makeLine(ui::Rect frame) {
  auto line = std::make_shared<ui::ImageView>(frame);
  line->setBackgroundColor(lineColor());
  return line;
}

double boxWidthForHost(const ui::View& host) {
  if (ui::isPad()) return 300;
  return host.frame().width() == 320 ? 280 : 300;
}

// Scales a top offset laid out for a 568-high host: with numerator 130, a host 568 high gives 130
// and one 667 high gives about 152.7.
double boxTopForHost(const ui::View& host, double numerator) { return host.frame().height() * numerator / 568; }

std::shared_ptr<ui::Label> createLabel(ui::Rect frame, const std::string& text, ui::TextAlignment alignment,
                                       ui::Color textColor) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextAlignment(alignment);
  label->setTextColor(textColor);
  return label;
}

std::shared_ptr<ui::Button> createButton(ui::ButtonType type, ui::Rect frame, const std::optional<std::string>& title) {
  auto button = ui::Button::buttonWithType(type);
  button->setFrame(frame);
  // Without a title the title colour is left unset too, so a caller that adds a title later must
  // also set its colour.
  if (title) {
    button->setTitle_forState(*title, ui::ControlState::Normal);
    button->setTitleColor_forState(buttonTitleColor(), ui::ControlState::Normal);
  }
  button->setUserInteractionEnabled(true);
  return button;
}

void giveBorder(ui::View& view) {
  view.layer().borderWidth = 0.5;
  view.layer().borderColor = lineColor();
}

TextDialog makeTextDialog(ui::View& host, std::int64_t coverTag, std::int64_t boxTag, ui::ButtonType buttonType,
                          const std::string& title, const std::string& cancelTitle, const std::string& okTitle) {
  auto cover = makeCover(host);
  cover->setTag(coverTag);
  // The cover goes in before the box, as its sibling: the box then lies above it and keeps full
  // opacity, which it would lose as a subview of the 40 % cover. Closing the dialog therefore
  // means removing both views.
  host.addSubview(cover);

  TextDialog dialog;
  const double W = ui::isPad() ? 280 : 270;
  dialog.width = W;
  const double y = ui::isPad() ? 130 : boxTopForHost(host, 130);
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  // Centred by the screen's width, not the host's: on a screen 375 wide, a box of 270 starts at
  // 52.5.
  dialog.box = makeBox(ui::RectMake((screenWidth - W) / 2, y, W, 150), 8);
  dialog.box->setTag(boxTag);
  host.addSubview(dialog.box);

  auto label = createLabel(ui::RectMake(0, 5, W, 40), title, ui::TextAlignment::Center, ui::Color::blackColor());
  label->setFont(ui::Font::boldSystemFontOfSize(18));
  dialog.box->addSubview(label);

  // With W = 270 cancel spans -1 to 135 and ok 134 to 271. The one-point overlap keeps the middle
  // borders together, and the outer side borders fall outside the box, where they are clipped.
  dialog.cancel = createButton(buttonType, ui::RectMake(-1, 110, W / 2 + 1, 40), cancelTitle);
  dialog.ok = createButton(buttonType, ui::RectMake(W / 2 - 1, 110, W / 2 + 2, 40), okTitle);
  for (const auto& button : {dialog.cancel, dialog.ok}) {
    button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
    giveBorder(*button);
    dialog.box->addSubview(button);
  }
  return dialog;
}

}  // namespace alertlook
