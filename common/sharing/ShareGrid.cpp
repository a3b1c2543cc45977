/*
 * Builds the share screen's cells: a settings row with a state at its right, and a channels cell
 * with a grid of logos scaled to the width. fillChannels works out the frames and leaves the
 * drawing to the callbacks it is given; addLogo makes one logo's button and caption in whatever
 * container it is handed.
 */
#include "common/sharing/ShareGrid.h"

#include <cmath>

#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace ShareGrid {

std::shared_ptr<ui::TableViewCell> rowCell() {
  // Value1 brings the detail label on the right that fillSettingsRow writes to.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "shareVC");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(18));
  return cell;
}

void fillSettingsRow(ui::TableViewCell& cell, const std::string& title, const std::string& state) {
  cell.textLabel()->setText(title);
  cell.detailTextLabel()->setFont(ui::Font::systemFontOfSize(18));
  cell.detailTextLabel()->setText(state);
  cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void fillChannels(ui::TableViewCell& cell, double width, const std::string& title,
                  const std::function<std::shared_ptr<ui::View>(ui::Rect frame)>& box, std::span<const Logo> logos,
                  const std::function<void(const Logo& logo, ui::Rect frame, double fontSize)>& addLogo) {
  // Sizes are laid out for a width of 414 and scaled from there; the cast rounds the factor to
  // single precision.
  const double k = static_cast<float>(width / 414.0);
  const double side = 60 * k, gap = 30 * k;
  // Rounded down to whole points: a width of 375 gives 14.49, so 14.
  const double fontSize = std::floor(16 * k);
  // Centres four columns with three gaps. At 414 that is (414 - 240 - 90) / 2 = 42, so the columns
  // start at 42, 132, 222 and 312, and the last ends 42 short of the right edge.
  const double x0 = (width - 4 * side - 3 * gap) / 2;
  auto label = ui::Label::create(ui::RectMake(20, 10, 100, 40));
  label->setTextColor(ui::Color::blackColor());
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setText(title);
  cell.contentView()->addSubview(label);
  // Only the horizontal measures scale; the box's top and height, like each logo's top, are fixed
  // points.
  cell.contentView()->addSubview(box(ui::RectMake(20 * k, 55, width - 40 * k, 215)));
  for (const Logo& logo : logos)
    addLogo(logo, ui::RectMake(x0 + logo.column * (side + gap), logo.top, side, side), fontSize);
}

void addLogo(ui::View& container, const ui::ImagePtr& picture, const std::string& caption, ui::Rect frame, int index,
             double fontSize, std::function<void(int index)> tapped) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  auto image = ui::ImageView::create(ui::RectMake(0, 0, frame.width(), frame.height()));
  image->setImage(picture);
  // An image view ignores touches by default, so taps on the picture reach the button beneath it.
  button->addSubview(image);
  button->setShowsTouchWhenHighlighted(true);
  button->setAdjustsImageWhenHighlighted(false);
  // Keeps two logos from being pressed at the same time.
  button->setExclusiveTouch(true);
  // An index outside 1 to 8 still gets its picture and caption, but a tap on it does nothing.
  if (index >= 1 && index <= 8) {
    button->addAction_forControlEvents(
        [tapped = std::move(tapped), index](const std::shared_ptr<ui::Control>&) { tapped(index); },
        ui::ControlEvents::TouchUpInside);
  }
  container.addSubview(button);
  // The caption reaches 14 points past the logo on both sides. At a width of 414 the first one
  // runs from 28 to 116 and the next begins at 118, so neighbours just stay apart.
  auto label = ui::Label::create(ui::RectMake(frame.minX() - 14, frame.minY() + frame.height() + 7, frame.width() + 28, 18));
  label->setTextColor(ui::Color::blackColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setText(caption);
  container.addSubview(label);
}

}  // namespace ShareGrid
