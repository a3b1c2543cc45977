// Wi-Fi only as a person meets it on the mobile network, for both
// generations' stop tables: the settings screen's switch turned on while a
// transfer runs on the mobile network (the other way, the network going
// from Wi-Fi to mobile with the setting on, is a network change through
// the application delegate's handler).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/Control.h"
#include "platform/uikit/Switch.h"

namespace corvane::test {

// A settings screen's Wi-Fi-only switch turned on as a finger turns it:
// the screen loaded, the switch's value changed and the screen's own action
// run. `switchOf` reads the switch from the loaded screen.
template <class SettingsScreen, class SwitchOf>
void switchWiFiOnlyOnIn(const std::shared_ptr<SettingsScreen>& screen, SwitchOf switchOf) {
  ASSERT_TRUE(screen);
  screen->loadViewIfNeeded();
  std::shared_ptr<ui::Switch> toggle = switchOf(*screen);
  ASSERT_TRUE(toggle);
  toggle->setOn(true);
  toggle->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
}

}  // namespace corvane::test
