// The new generation's local media player (common/preview/LocalPlayerScreen.h):
// what answers the router's "stop", and a pad close that forgets the
// document, so that a later tap on it makes a new player.
#pragma once

#include <memory>

#include "common/preview/LocalPlayerScreen.h"

class PXDVLCPlayController : public LocalPlayerScreen {
 public:
  PXDVLCPlayController() : LocalPlayerScreen(player::LocalPlayerClock::newGeneration()) {}
  std::string className() const override { return "PXDVLCPlayController"; }
  // What answers the router's "stop" (also before the view exists).
  std::shared_ptr<PlayerStopper> player() {
    if (!player_) player_ = std::make_shared<PlayerStopper>(sharedAs<PlayerScreen>());
    return player_;
  }

 protected:
  void willClose() override { setValue_forKey(ns::Value(), "documentRev"); }

 private:
  std::shared_ptr<PlayerStopper> player_;
};
