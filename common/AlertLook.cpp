#include "common/AlertLook.h"

#include "platform/uikit/Device.h"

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

}  // namespace alertlook
