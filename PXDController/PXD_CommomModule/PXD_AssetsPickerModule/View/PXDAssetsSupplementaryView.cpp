#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"

#include <string>

#include "PXDController/PXDScreenHelpers.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerRules.h"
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
  const assetspicker::PickerText footer = assetspicker::footerText(photos, videos);
  const std::string text = fillTextPlaceholders(pxdscreen::localized(footer.key), footer.values);
  sectionLabel()->setText(text);
}
