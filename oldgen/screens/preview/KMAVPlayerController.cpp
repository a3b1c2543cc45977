#include "oldgen/screens/preview/KMAVPlayerController.h"

#include "oldgen/screens/preview/KMAVPlayerView.h"

std::shared_ptr<KMAVPlayerController> KMAVPlayerController::init() {
  auto screen = std::make_shared<KMAVPlayerController>();
  screen->playerView_ = std::make_shared<KMAVPlayerView>();
  return screen;
}
