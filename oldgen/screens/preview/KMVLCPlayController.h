// The old local player screen, as far as the pad's detail pane holds it.
#pragma once

#include <optional>

#include "platform/foundation/URL.h"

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

  // ---- the local file it plays and its title (no address: nothing plays)
  std::optional<ns::URL> url;
  std::string videoTitle;

 private:
  std::shared_ptr<media::MediaPlayer> mediaPlayer_;
};
