/*
 * Reads what a grid square needs from its asset once, in bind, so that drawContent can paint from
 * the stored fields without asking the asset again. A new asset and a change of selection both
 * request a redraw.
 */
#include "oldgen/screens/pickers/KMAssetsViewCell.h"

#include "common/helpers/NSDate+TimeInterval.h"
#include "common/transfer/AssetsPickerCellDrawing.h"
#include "common/transfer/AssetsPickerRules.h"
#include "oldgen/store/KMData.h"

KMAssetsViewCell::KMAssetsViewCell() { setOpaque(true); }

void KMAssetsViewCell::bind(const ph::LibraryAssetPtr& asset) {
  asset_ = asset;
  // A null asset empties the picture and the type, so a reused cell keeps neither from its
  // previous asset.
  image_ = asset ? asset->thumbnail() : nullptr;
  type_ = asset ? asset->valueForProperty(ph::kAssetPropertyType).stringValue() : std::string();
  const ns::Value duration = asset ? asset->valueForProperty(ph::kAssetPropertyDuration) : ns::Value();
  // A missing or non-numeric duration becomes the text for 0 seconds.
  title_ = timeDescriptionOfTimeInterval(duration.isNumber() ? duration.doubleValue() : 0);
  if (asset) {
    auto store = KMData::sharedInstance();
    const ui::Size pixels = asset->defaultRepresentation()->dimensions();
    const ns::Value date = asset->valueForProperty(ph::kAssetPropertyDate);
    const assetspicker::ItemLabelParts label = assetspicker::itemLabelParts(
        type_ == ph::kAssetTypeVideo, pixels.width, pixels.height, date.date());
    setAccessibilityLabel(store->getLocalizableStringForKey_withTable(label.kindKey) + ", " +
                          store->getLocalizableStringForKey_withTable(label.shapeKey) + ", " + label.dateText);
  }
  setNeedsDisplay();
}

void KMAssetsViewCell::setSelected(bool selected) {
  ui::CollectionViewCell::setSelected(selected);
  // The selection mark is painted in drawContent, so it changes only with a redraw.
  setNeedsDisplay();
}

void KMAssetsViewCell::drawContent(ui::GraphicsContext& context) const {
  assetspicker::drawGridCell(context, bounds(), {image_, type_ == ph::kAssetTypeVideo, title_, isSelected()});
}
