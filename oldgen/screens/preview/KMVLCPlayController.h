// The old generation's local media player (common/preview/LocalPlayerScreen.h).
// Its times are rounded to whole seconds and its total and elapsed time
// written in minutes and seconds ("75:00"). In the old browser's own stack
// it takes no collapse notice or button; a seek target before the start
// reads "00:00", at or past the total (as its label shows it) one second
// before it.
#pragma once

#include <memory>

#include "common/preview/LocalPlayerScreen.h"

class KMVLCPlayController : public LocalPlayerScreen {
 public:
  KMVLCPlayController() : LocalPlayerScreen(player::LocalPlayerClock::oldGeneration()) {}
  static std::shared_ptr<KMVLCPlayController> init() { return std::make_shared<KMVLCPlayController>(); }
  std::string className() const override { return "KMVLCPlayController"; }

 protected:
  bool joinsSplitContainer() const override;
  std::string seekTargetText(std::int32_t seconds) const override;
};
