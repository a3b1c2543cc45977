#include "oldgen/screens/preview/KMAVPlayerView.h"

#include "common/preview/PlayerStop.h"
#include "platform/media/Player.h"

void KMAVPlayerView::stop() {
  if (!player_ || !player_->currentItem()) return;
  player::stopForGood(*player_);
}
