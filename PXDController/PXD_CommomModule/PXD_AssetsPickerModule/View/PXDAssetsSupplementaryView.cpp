#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"

#include <string>

#include "PXDController/PXDScreenHelpers.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/Font.h"

std::shared_ptr<ui::Label> PXDAssetsSupplementaryView::sectionLabel() {
  if (!sectionLabel_) {
    const ui::Rect b = bounds();
    sectionLabel_ = ui::Label::create({{8, 8}, {b.size.width - 16, b.size.height - 16}});
    sectionLabel_->setFont(ui::Font::systemFontOfSize(18));
    sectionLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(sectionLabel_);
  }
  return sectionLabel_;
}

void PXDAssetsSupplementaryView::layoutSubviews() {
  ui::CollectionReusableView::layoutSubviews();
  const ui::Rect b = bounds();
  sectionLabel()->setFrame({{8, 8}, {b.size.width - 16, b.size.height - 16}});
}

void PXDAssetsSupplementaryView::setNumberOfPhotos_numberOfVideos_numberOfOthers(std::int64_t photos,
                                                                                 std::int64_t videos, std::int64_t) {
  std::string text;
  if (videos == 0)
    text = fillTextPlaceholders(pxdscreen::localized("%d张图片"), {std::to_string(photos)});
  else if (photos == 0)
    text = fillTextPlaceholders(pxdscreen::localized("%d个视频文件"), {std::to_string(videos)});
  else
    text = fillTextPlaceholders(pxdscreen::localized("%d张图片, %d个视频文件"),
                                {std::to_string(photos), std::to_string(videos)});
  sectionLabel()->setText(text);
}
