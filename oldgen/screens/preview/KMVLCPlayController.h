// The old local player screen, as far as the pad's detail pane holds it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

namespace media {
class MediaPlayer;
}

class KMVLCPlayController : public ui::ViewController {
 public:
  static std::shared_ptr<KMVLCPlayController> init();
  std::string className() const override { return "KMVLCPlayController"; }

  std::shared_ptr<media::MediaPlayer> mediaPlayer() const { return mediaPlayer_; }
  void setMediaPlayer(std::shared_ptr<media::MediaPlayer> player) { mediaPlayer_ = std::move(player); }

  // Playback stops and the screen leaves.
  void dismissVLCView();

 private:
  std::shared_ptr<media::MediaPlayer> mediaPlayer_;
};
