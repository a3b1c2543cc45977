#include "PXDController/PXD_TransferModule/View/PXDTransferEmptyView.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/ScreenPicturesAndColours.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace pxdtransfer {

std::shared_ptr<ui::View> emptyListView(ui::Rect frame, const std::string& imageName, const std::string& textKey) {
  auto empty = std::make_shared<ui::View>(frame);
  empty->setBackgroundColor(ui::Color::whiteColor());
  const double width = frame.width();
  auto picture = ui::ImageView::create(ui::RectMake(0, 0, 155, 155));
  picture->setCenter(ui::PointMake(width / 2, frame.height() / 2));
  picture->setImage(imageNamedForScreenScale(imageName));
  empty->addSubview(picture);
  auto text = ui::Label::create(ui::RectMake(0, picture->frame().maxY(), width, 120));
  text->setText(pxdscreen::localized(textKey));
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setFont(ui::Font::systemFontOfSize(18));
  text->setNumberOfLines(0);
  text->setTextColor(ui::Color::grayColor());
  empty->addSubview(text);
  return empty;
}

}  // namespace pxdtransfer
