/*
 * Turns an assets group into a table row: poster, name, count, and a spoken label that joins the
 * name and the count. The count texts are templates from KMData's string table, filled in here.
 */
#include "oldgen/screens/pickers/KMAssetsGroupViewCell.h"

#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerCellDrawing.h"
#include "common/transfer/AssetsPickerRules.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

void KMAssetsGroupViewCell::bind(const ph::AssetsGroupPtr& group) {
  assetsGroup_ = group;
  // Rows are reused, so the previous album's picture goes first, before a null group can end the
  // bind.
  imageView()->setImage(nullptr);
  if (!group) return;
  auto store = KMData::sharedInstance();
  imageView()->setImage(assetspicker::imageOfHeight(group->posterImage(), 78));
  const std::string name = group->valueForProperty(ph::kAssetsGroupPropertyName).stringValue();
  textLabel()->setText(name);
  const std::size_t count = group->numberOfAssets();
  detailTextLabel()->setText(
      fillTextPlaceholders(store->getLocalizableStringForKey_withTable("%ld"), {std::to_string(count)}));
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  const assetspicker::PickerText spoken = assetspicker::albumCountText(count);
  setAccessibilityLabel(name + fillTextPlaceholders(store->getLocalizableStringForKey_withTable(spoken.key), spoken.values));
}
