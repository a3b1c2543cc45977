/*
 * Fills the grid's footer by handing two counts to the shared footer view, together with a lookup
 * that turns its text keys into localized words.
 */
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"

#include <string>

#include "PXDController/PXDScreenHelpers.h"

void PXDAssetsSupplementaryView::setNumberOfPhotos_numberOfVideos_numberOfOthers(std::int64_t photos,
                                                                                 std::int64_t videos, std::int64_t) {
  showCounts(photos, videos, [](std::string_view key) { return pxdscreen::localized(key); });
}
