#include "common/preview/PlayerScreen.h"

#include "common/preview/PlayerStop.h"

namespace {
std::optional<std::string> playerText(const ns::Value& value) {
  return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}
}  // namespace

void PlayerScreen::setValue_forKey(const ns::Value& value, std::string_view key) {
  if (key == "url") url_ = playerText(value);
  if (key == "videoTitle") videoTitle_ = playerText(value);
  if (key == "documentRev") documentRev_ = playerText(value);
}

ns::Value PlayerScreen::valueForKey(std::string_view key) const {
  const std::optional<std::string>* field = key == "url"          ? &url_
                                            : key == "videoTitle"  ? &videoTitle_
                                            : key == "documentRev" ? &documentRev_
                                                                   : nullptr;
  return field && *field ? ns::Value(**field) : ns::Value();
}

void PlayerScreen::setUrl(const std::optional<ns::URL>& url) {
  url_ = url ? std::optional<std::string>(url->absoluteString()) : std::nullopt;
}

std::optional<ns::URL> PlayerScreen::playURL() const { return url_ ? ns::URL::URLWithString(*url_) : std::nullopt; }

void PlayerScreen::dismissPresented() { player::dismissPresentedStack(*this); }

void PlayerStopper::stop() {
  if (auto screen = screen_.lock()) screen->stopPlaying();
}
