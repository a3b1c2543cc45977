// The keyboard's two notices a screen with text fields follows, in one place.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"

// The screen is held weakly and is the observer's identity, so
// removeObserver(screen) ends both. hideName: the notice the screen takes as
// the keyboard going (most wait until it has gone).
template <class Screen>
void observeKeyboardNotices(const std::shared_ptr<Screen>& screen, void (Screen::*willShow)(const ns::Notification&),
                            void (Screen::*hidden)(const ns::Notification&),
                            std::string hideName = ui::UIKeyboardDidHideNotification) {
  std::weak_ptr<Screen> weak = screen;
  auto center = ns::NotificationCenter::defaultCenter();
  center->addObserver(screen, ui::UIKeyboardWillShowNotification, [weak, willShow](const ns::Notification& note) {
    if (auto s = weak.lock()) (s.get()->*willShow)(note);
  });
  center->addObserver(screen, std::move(hideName), [weak, hidden](const ns::Notification& note) {
    if (auto s = weak.lock()) (s.get()->*hidden)(note);
  });
}
