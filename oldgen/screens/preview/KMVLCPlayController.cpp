#include "oldgen/screens/preview/KMVLCPlayController.h"

#include "common/preview/PlayerStop.h"
#include "platform/media/MediaPlayerKit.h"

std::shared_ptr<KMVLCPlayController> KMVLCPlayController::init() { return std::make_shared<KMVLCPlayController>(); }

void KMVLCPlayController::dismissVLCView() {
  if (mediaPlayer_) mediaPlayer_->stop();
  player::leaveLocalPlayer(*this);
}
