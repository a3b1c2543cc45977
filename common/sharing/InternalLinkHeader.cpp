#include "common/sharing/InternalLinkHeader.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace InternalLinkHeader {

double contentTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

void styleField(CopyOnlyLinkTextView& field) {
  field.setTextContainerInset({10, 5, 10, 5});
  field.setBackgroundColor(ui::Color::whiteColor());
  field.layer().cornerRadius = 5;
  field.layer().borderWidth = 1 / ui::Screen::mainScreen().scale();
  field.layer().borderColor = ui::Color::colorWithWhite_alpha(0.8, 1);
  field.setScrollEnabled(false);
}

void setLinkText(CopyOnlyLinkTextView& field, const std::string& link, double spacing) {
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFontOfSize(16);
  field.setFont(attributes.font);
  field.setLineSpacing(spacing);
  field.setLineBreakMode(ui::LineBreakMode::ByCharWrapping);
  field.setAttributedText(ui::AttributedString(link, attributes));
}

void layoutBelow(const Views& views, double textHeight, bool editable) {
  const double T = contentTop(), W = views.host->frame().width(), H = ui::Screen::mainScreen().bounds().height();
  views.text->setFrame(ui::RectMake(10, T + 12, views.text->frame().width(), textHeight));
  views.text->setEditable(editable);
  const double bottom = views.text->frame().maxY();
  if (views.addRow) views.addRow->setFrame(ui::RectMake(0, bottom + 10, W, 50));
  if (views.table) {
    const double top = views.addRow ? views.addRow->frame().maxY() : bottom + 10;
    views.table->setFrame(ui::RectMake(0, top, W, H - top));
  }
  views.copy->setFrame(ui::RectMake(views.text->frame().maxX(), T + 5, 80, textHeight + 14));
  if (views.tableFront) views.tableFront->setFrame(ui::RectMake(0, bottom, W, H));
  if (views.notice) views.notice->setFrame(ui::RectMake(0, bottom + 10, W, H - T));
}

std::shared_ptr<ui::Button> frontButton(ui::Rect frame, std::function<void(const std::shared_ptr<ns::Object>&)> action) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 0.1));
  button->setExclusiveTouch(true);
  button->addAction_forControlEvents(
      [action = std::move(action)](const std::shared_ptr<ui::Control>& sender) { action(sender); },
      ui::ControlEvents::TouchUpInside);
  return button;
}

}  // namespace InternalLinkHeader
