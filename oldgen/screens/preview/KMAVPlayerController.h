// The old online player screen, as far as the pad's detail pane holds it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class KMAVPlayerView;

class KMAVPlayerController : public ui::ViewController {
 public:
  static std::shared_ptr<KMAVPlayerController> init();
  std::string className() const override { return "KMAVPlayerController"; }
  const std::shared_ptr<KMAVPlayerView>& playerView() const { return playerView_; }

 private:
  std::shared_ptr<KMAVPlayerView> playerView_;
};
