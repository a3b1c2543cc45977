/*
 * Keeps one lazily made label filling the footer less 8 points on each side, and writes the counts
 * into it.
 */
#include "common/transfer/AssetsFooterView.h"

#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerRules.h"
#include "platform/uikit/Font.h"

std::shared_ptr<ui::Label> AssetsFooterView::sectionLabel() {
  if (!sectionLabel_) {
    const ui::Rect b = bounds();
    sectionLabel_ = ui::Label::create({{8, 8}, {b.size.width - 16, b.size.height - 16}});
    sectionLabel_->setFont(ui::Font::systemFontOfSize(18));
    sectionLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(sectionLabel_);
  }
  return sectionLabel_;
}

void AssetsFooterView::layoutSubviews() {
  ui::CollectionReusableView::layoutSubviews();
  const ui::Rect b = bounds();
  // Layout goes through the getter, so the first pass may create the label. A 320 by 44 footer
  // gives it 304 by 28.
  sectionLabel()->setFrame({{8, 8}, {b.size.width - 16, b.size.height - 16}});
}

void AssetsFooterView::showCounts(std::int64_t photos, std::int64_t videos, const assetspicker::Localize& localize) {
  // The key is localized first and the values filled in afterwards.
  const assetspicker::PickerText footer = assetspicker::footerText(photos, videos);
  sectionLabel()->setText(fillTextPlaceholders(localize(footer.key), footer.values));
}
