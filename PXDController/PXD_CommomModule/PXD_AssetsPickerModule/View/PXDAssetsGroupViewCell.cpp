/*
 * Fills one row of the album list from a photo group. The name and count are set during binding,
 * while the poster comes through the photo library's callback, which holds the cell only weakly.
 * The height helper is shared with the grid cell, so both kinds of thumbnail are wrapped by the
 * same rule.
 */
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsGroupViewCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerCellDrawing.h"
#include "common/transfer/AssetsPickerRules.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

ui::ImagePtr PXDAssetsPickerImageOfHeight(const ui::ImagePtr& picture, double points) {
  return assetspicker::imageOfHeight(picture, points);
}

void PXDAssetsGroupViewCell::bind(const std::shared_ptr<PXDPhotoGroup>& group) {
  assetsGroup_ = group;
  // Takes away the poster of the album shown before, because the new one may come late or not at
  // all.
  imageView()->setImage(nullptr);
  if (!group) return;

  if (auto poster = group->fetchResult.lastObject()) {
    ph::ImageRequestOptions options;
    options.deliveryMode = ph::ImageRequestDeliveryMode::Opportunistic;
    options.resizeMode = ph::ImageRequestResizeMode::Exact;
    std::weak_ptr<PXDAssetsGroupViewCell> weak = sharedAs<PXDAssetsGroupViewCell>();
    ph::ImageManager::defaultManager()->requestImageForAsset_targetSize_contentMode_options_resultHandler(
        *poster, {200, 200}, ph::ImageContentMode::AspectFill, &options,
        [weak](ui::ImagePtr result, const ph::ImageResultInfo& info) {
          // Opportunistic delivery may call back more than once, with a rough picture first; just
          // the final one is shown.
          if (info.cancelled || info.error || info.degraded) return;
          auto cell = weak.lock();
          if (!cell) return;
          cell->imageView()->setImage(PXDAssetsPickerImageOfHeight(result, 78));
          cell->setNeedsLayout();
        });
  }
  textLabel()->setText(group->groupName);
  detailTextLabel()->setText(std::to_string(group->totalCount));
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  const assetspicker::PickerText count = assetspicker::albumCountText(group->totalCount);
  setAccessibilityLabel(group->groupName + fillTextPlaceholders(pxdscreen::localized(count.key), count.values));
}
