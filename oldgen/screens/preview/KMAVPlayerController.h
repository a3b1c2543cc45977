// The old online player screen, as far as the pad's detail pane holds it.
#pragma once

#include <optional>

#include "platform/foundation/URL.h"

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class KMAVPlayerView;

class KMAVPlayerController : public ui::ViewController {
 public:
  static std::shared_ptr<KMAVPlayerController> init();
  std::string className() const override { return "KMAVPlayerController"; }
  const std::shared_ptr<KMAVPlayerView>& playerView() const { return playerView_; }

  // ---- what it plays: the address or local file, its title and document,
  // audio, and whether a standard-definition rendition exists
  std::optional<ns::URL> url;
  std::string videoTitle;
  std::string docid;
  bool isMusic = false;
  bool existSD = false;

 private:
  std::shared_ptr<KMAVPlayerView> playerView_;
};
