/*
 * Gives OnlinePlayerView its store and rendition addresses, and lays a watermark over the picture.
 */
#include "PXDController/PXD_PlayerModule/PXDAVPlayerView.h"

#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDWaterView.h"
#include "newgen/store/PXDData.h"

std::shared_ptr<DataStoreCore> PXDAVPlayerView::playerStore() const { return PXDData::sharedInstance(); }

std::optional<ns::URL> PXDAVPlayerView::addressOfRendition(const std::string& docid, bool od) const {
  return PXDData::sharedInstance()->getVideoOnlineUrlForDocRelation_WithOD(docid, od);
}

// Each layout replaces the old watermark, so copies do not stack up. With height 300, top 20 and
// bottomBar 40, the new one is 240 high and starts at 20.
void PXDAVPlayerView::layOutOverPicture(double width, double height, double top, double bottomBar) {
  if (waterMarkView_) waterMarkView_->removeFromSuperview();
  waterMarkView_ = PXDWaterView::initWithFrame(ui::RectMake(0, top, width, height - (top + bottomBar)));
  // Over the picture and the controls, taking no touches.
  waterMarkView_->setUserInteractionEnabled(false);
  addSubview(waterMarkView_);
}
