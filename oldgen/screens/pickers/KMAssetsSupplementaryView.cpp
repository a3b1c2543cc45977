/*
 * Hands both counts to the base footer's showCounts, together with a lookup into KMData's string
 * table.
 */
#include "oldgen/screens/pickers/KMAssetsSupplementaryView.h"

#include "oldgen/store/KMData.h"

void KMAssetsSupplementaryView::setNumberOfPhotos_numberOfVideos(std::int64_t photos, std::int64_t videos) {
  showCounts(photos, videos,
             [](std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); });
}
