/*
 * Gives the player screen keyed access to three optional texts and passes its dismiss and stop
 * requests on to the shared player code. Writing and reading each compare the key on their own, so
 * a new key has to go into both methods.
 */
#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"

#include "common/preview/PlayerStop.h"
#include "platform/uikit/NavigationController.h"

namespace {
std::optional<std::string> playerText(const ns::Value& value) {
  return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}
}  // namespace

void PXDPlayerScreen::setValue_forKey(const ns::Value& value, std::string_view key) {
  if (key == "url") url_ = playerText(value);
  if (key == "videoTitle") videoTitle_ = playerText(value);
  if (key == "documentRev") documentRev_ = playerText(value);
}

ns::Value PXDPlayerScreen::valueForKey(std::string_view key) const {
  const std::optional<std::string>* field = key == "url"          ? &url_
                                            : key == "videoTitle"  ? &videoTitle_
                                            : key == "documentRev" ? &documentRev_
                                                                   : nullptr;
  return field && *field ? ns::Value(**field) : ns::Value();
}

void PXDPlayerScreen::dismissPresented() { player::dismissPresentedStack(*this); }

void PXDPlayerStopper::stop() {
  // The stopper holds its screen weakly, so a stop that comes after the screen has gone does
  // nothing.
  if (auto screen = screen_.lock()) screen->stopPlaying();
}
