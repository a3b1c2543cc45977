// The new generation's online player view (common/preview/OnlinePlayerView.h):
// the new store's texts, notices and addresses, the new item class, and the
// watermark over the picture. The phone's other-player button is offered
// for audio only.
#pragma once

#include <memory>

#include "common/preview/OnlinePlayerView.h"

class PXDWaterView;

using PXDAVPlayerViewDelegate = OnlinePlayerViewDelegate;

class PXDAVPlayerItem : public OnlinePlayerItem {
 public:
  using OnlinePlayerItem::OnlinePlayerItem;
  static std::shared_ptr<PXDAVPlayerItem> playerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset) {
    return std::make_shared<PXDAVPlayerItem>(asset);
  }
  std::string className() const override { return "PXDAVPlayerItem"; }
};

class PXDAVPlayerView : public OnlinePlayerView {
 public:
  using OnlinePlayerView::OnlinePlayerView;
  static std::shared_ptr<PXDAVPlayerView> initWithFrame(ui::Rect frame) { return madeWithFrame<PXDAVPlayerView>(frame); }
  std::string className() const override { return "PXDAVPlayerView"; }
  const std::shared_ptr<PXDWaterView>& waterMarkView() const { return waterMarkView_; }

 protected:
  std::shared_ptr<DataStoreCore> playerStore() const override;
  std::optional<ns::URL> addressOfRendition(const std::string& docid, bool od) const override;
  std::shared_ptr<OnlinePlayerItem> playerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset) const override {
    return PXDAVPlayerItem::playerItemWithAsset(asset);
  }
  void layOutOverPicture(double width, double height, double top, double bottomBar) override;
  double titleWidthCut() const override { return 120; }
  double videoOtherPlayerWidth() const override { return 0; }

 private:
  std::shared_ptr<PXDWaterView> waterMarkView_;
};
