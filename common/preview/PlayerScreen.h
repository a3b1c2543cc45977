// What both generations' player screens keep of what the opener set ("url",
// "videoTitle", "documentRev", also by key, as the router sets them) and how
// they stop and leave.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/router/RouterKeyValues.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/ViewController.h"

class PlayerScreen : public ui::ViewController, public RouterKeyValues {
 public:
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;
  const std::optional<std::string>& url() const { return url_; }
  const std::optional<std::string>& videoTitle() const { return videoTitle_; }
  const std::optional<std::string>& documentRev() const { return documentRev_; }
  // The opener's typed setters: the address's text, or none.
  void setUrl(const std::optional<ns::URL>& url);
  void setVideoTitle(std::string title) { videoTitle_ = std::move(title); }
  // The address as a URL; none without one.
  std::optional<ns::URL> playURL() const;
  bool isStopped() const { return stopped_; }
  virtual void stopPlaying() { stopped_ = true; }

 protected:
  // Dismisses the presented stack the screen is in (or the screen itself).
  void dismissPresented();

 private:
  std::optional<std::string> url_, videoTitle_, documentRev_;
  bool stopped_ = false;
};

// The object that answers "stop" for a player screen.
class PlayerStopper : public ns::Object {
 public:
  explicit PlayerStopper(std::weak_ptr<PlayerScreen> screen) : screen_(std::move(screen)) {}
  void stop();

 private:
  std::weak_ptr<PlayerScreen> screen_;
};
