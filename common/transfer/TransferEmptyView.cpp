/*
 * Builds the page for an empty transfer list, placing the text from the picture's final frame, so
 * the picture has to be centred first.
 */
#include "common/transfer/TransferEmptyView.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace transfer_lists {

std::shared_ptr<ui::View> emptyListView(ui::Rect frame, const std::string& imageName, const std::string& text) {
  auto empty = std::make_shared<ui::View>(frame);
  empty->setBackgroundColor(ui::Color::whiteColor());
  const double width = frame.width();
  auto picture = ui::ImageView::create(ui::RectMake(0, 0, 155, 155));
  picture->setCenter(ui::PointMake(width / 2, frame.height() / 2));
  picture->setImage(imageNamedForScreenScale(imageName));
  empty->addSubview(picture);
  // In a frame 600 points high the picture's centre is at 300, its lower edge at 300 + 77.5 =
  // 377.5, and the label runs from there to 497.5.
  auto label = ui::Label::create(ui::RectMake(0, picture->frame().maxY(), width, 120));
  label->setText(text);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setNumberOfLines(0);
  label->setTextColor(ui::Color::grayColor());
  empty->addSubview(label);
  return empty;
}

}  // namespace transfer_lists
