// The old generation's online player view (common/preview/OnlinePlayerView.h):
// the old store's texts, notices and addresses and the old item class,
// nothing over the picture. KMAVPlayerItem is the old player item: the
// view never sets its observer.
#pragma once

#include <memory>

#include "common/preview/OnlinePlayerView.h"

using KMAVPlayerViewDelegate = OnlinePlayerViewDelegate;

class KMAVPlayerItem : public OnlinePlayerItem {
 public:
  using OnlinePlayerItem::OnlinePlayerItem;
  static std::shared_ptr<KMAVPlayerItem> playerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset) {
    return std::make_shared<KMAVPlayerItem>(asset);
  }
  std::string className() const override { return "KMAVPlayerItem"; }
};

class KMAVPlayerView : public OnlinePlayerView {
 public:
  using OnlinePlayerView::OnlinePlayerView;
  static std::shared_ptr<KMAVPlayerView> initWithFrame(ui::Rect frame) { return madeWithFrame<KMAVPlayerView>(frame); }
  std::string className() const override { return "KMAVPlayerView"; }

 protected:
  std::shared_ptr<DataStoreCore> playerStore() const override;
  std::optional<ns::URL> addressOfRendition(const std::string& docid, bool od) const override;
  std::shared_ptr<OnlinePlayerItem> playerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset) const override {
    return KMAVPlayerItem::playerItemWithAsset(asset);
  }
  double titleWidthCut() const override { return 169; }
  double videoOtherPlayerWidth() const override { return 52; }
};
