#include "common/views/PXDRedNumberView.h"

#include "platform/uikit/Font.h"

std::string RedNumberViewCore::badgeText(std::uint64_t number) {
  return number >= 100 ? "99+" : std::to_string(number);
}

void RedNumberViewCore::addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(
    std::uint64_t number, const std::shared_ptr<ui::View>& view, ui::Point origin, std::uint64_t tag, bool isRight,
    std::uint64_t radius, std::uint64_t font) {
  if (number == 0 || !view) return;
  double r = static_cast<double>(radius);
  double width = number <= 9 ? 2 * r : number <= 99 ? 3 * r : 4 * r;
  double left = origin.x;
  if (isRight) left -= width - 2 * r;
  auto badge = ui::Label::create(ui::RectMake(left, origin.y, width, 2 * r));
  badge->setText(badgeText(number));
  badge->setBackgroundColor(ui::Color::redColor());
  badge->setTextColor(ui::Color::whiteColor());
  badge->setTextAlignment(ui::TextAlignment::Center);
  badge->setFont(ui::Font::systemFontOfSize(static_cast<double>(font)));
  badge->layer().cornerRadius = r;
  badge->setClipsToBounds(true);
  badge->setTag(static_cast<std::int64_t>(tag));
  view->addSubview(badge);
}

void RedNumberViewCore::setNumber_withLabel(std::uint64_t number, const std::shared_ptr<ui::Label>& label) {
  if (!label) return;
  label->setText(badgeText(number));
  ui::Rect f = label->frame();
  f.size = {number <= 9 ? 24.0 : number <= 99 ? 34.0 : 44.0, 24};
  label->setFrame(f);
}
