/*
 * Points the shared player view at the old store, both for its data and for a rendition's online
 * address.
 */
#include "oldgen/screens/preview/KMAVPlayerView.h"

#include "oldgen/store/KMData.h"

std::shared_ptr<DataStoreCore> KMAVPlayerView::playerStore() const { return KMData::sharedInstance(); }

std::optional<ns::URL> KMAVPlayerView::addressOfRendition(const std::string& docid, bool od) const {
  return KMData::sharedInstance()->getVideoOnlineUrlForDocRelation_WithOD(docid, od);
}
