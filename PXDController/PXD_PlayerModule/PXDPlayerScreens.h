// The two players' screens in their least form, as the lists, the shell and
// the application delegate reach them through the router: the screen, the
// address and title set by key, stopping and dismissing. Playing itself
// joins them later.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/router/RouterKeyValues.h"
#include "platform/foundation/Object.h"
#include "platform/uikit/ViewController.h"

// What a player screen keeps of what the opener set ("url", "videoTitle",
// "documentRev") and how it stops and leaves.
class PXDPlayerScreen : public ui::ViewController, public RouterKeyValues {
 public:
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;
  const std::optional<std::string>& url() const { return url_; }
  const std::optional<std::string>& videoTitle() const { return videoTitle_; }
  const std::optional<std::string>& documentRev() const { return documentRev_; }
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
class PXDPlayerStopper : public ns::Object {
 public:
  explicit PXDPlayerStopper(std::weak_ptr<PXDPlayerScreen> screen) : screen_(std::move(screen)) {}
  void stop();

 private:
  std::weak_ptr<PXDPlayerScreen> screen_;
};

// The two players' screens.
#include "PXDController/PXD_PlayerModule/PXDAVPlayerController.h"  // IWYU pragma: export
#include "PXDController/PXD_PlayerModule/PXDVLCPlayController.h"  // IWYU pragma: export
