// The old generation's online player screen (common/preview/OnlinePlayerScreen.h):
// the old bar and button builder, the old player view and web player. In
// the old browser's own stack it takes no collapse notice or button.
#pragma once

#include <memory>

#include "common/views/PXDNavigationBar.h"
#include "common/preview/OnlinePlayerScreen.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"

class KMAVPlayerController : public OnlinePlayerScreen {
 public:
  static std::shared_ptr<KMAVPlayerController> init() { return std::make_shared<KMAVPlayerController>(); }
  std::string className() const override { return "KMAVPlayerController"; }
  std::shared_ptr<KMNavigationBar> navigationBar() const {
    return std::static_pointer_cast<KMNavigationBar>(padBar());
  }
  // Made when the view loads.
  std::shared_ptr<KMAVPlayerView> playerView() const {
    return std::static_pointer_cast<KMAVPlayerView>(hostedPlayerView());
  }

 protected:
  std::shared_ptr<NavigationBarCore> makePadBar(double width) override;
  std::shared_ptr<ui::Button> makeCloseButton() override;
  std::shared_ptr<OnlinePlayerView> makePlayerView(ui::Rect frame) override;
  std::shared_ptr<ui::ViewController> makeWebPlayer(const std::optional<ns::URL>& url,
                                                    const std::string& title) override;
  bool joinsSplitContainer() const override;
};
