// The old online player's view, as far as a sign-out stops it.
#pragma once

#include <memory>

#include "platform/uikit/View.h"

namespace media {
class Player;
}

class KMAVPlayerView : public ui::View {
 public:
  using ui::View::View;
  std::string className() const override { return "KMAVPlayerView"; }

  std::shared_ptr<media::Player> player() const { return player_; }
  void setPlayer(std::shared_ptr<media::Player> player) { player_ = std::move(player); }

  // Playback ends for good: the player keeps no item.
  void stop();

 private:
  std::shared_ptr<media::Player> player_;
};
