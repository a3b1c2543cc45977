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

void expand(const std::shared_ptr<ExpandingField>& screen, double height) {
  const Views views = screen->linkViews();
  const double T = contentTop(), W = views.host->frame().width(), H = ui::Screen::mainScreen().bounds().height();
  std::weak_ptr<ExpandingField> weak = screen;
  auto overlay = [weak](ui::Rect frame) {
    return frontButton(frame, [weak](const std::shared_ptr<ns::Object>& sender) {
      if (auto me = weak.lock()) me->removeFrontView(sender);
    });
  };
  if (views.tableFront) views.tableFront->removeFromSuperview();
  if (views.navFront) views.navFront->removeFromSuperview();
  auto tableFront = overlay(ui::RectMake(0, views.text->frame().maxY(), W, H));
  auto navFront = overlay(ui::RectMake(0, 0, W, T));
  screen->setFrontButtons(tableFront, navFront);
  views.host->addSubview(tableFront);
  views.host->addSubview(navFront);
  screen->changeTxtViewLineSpace(2);
  views.text->setScrollEnabled(true);
  ui::View::animateWithDuration_animations(0.3, [weak, height] {
    if (auto me = weak.lock()) layoutBelow(me->linkViews(), height, false);
  });
}

void collapse(const std::shared_ptr<ExpandingField>& screen) {
  screen->changeTxtViewLineSpace(20);
  screen->linkViews().text->setScrollEnabled(false);
  std::weak_ptr<ExpandingField> weak = screen;
  ui::View::animateWithDuration_animations_completion(
      0.3,
      [weak] {
        if (auto me = weak.lock()) layoutBelow(me->linkViews(), 40, true);
      },
      [weak](bool) {
        auto me = weak.lock();
        if (!me) return;
        const Views views = me->linkViews();
        views.text->scrollRectToVisible_animated(ui::RectMake(0, 0, 1, 1), true);
        views.text->resignFirstResponder();
        if (views.tableFront) views.tableFront->removeFromSuperview();
        if (views.navFront) views.navFront->removeFromSuperview();
        me->setFrontButtons(nullptr, nullptr);
      });
}

}  // namespace InternalLinkHeader
