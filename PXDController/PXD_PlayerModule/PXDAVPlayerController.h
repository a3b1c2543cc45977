// The new generation's online player screen (common/preview/OnlinePlayerScreen.h):
// the new bar and button builder, the new player view and web player; a
// close on the pad forgets the document, so that a later tap on it makes a
// new player.
#pragma once

#include <memory>

#include "PXDController/PXD_PlayerModule/PXDAVPlayerView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/preview/OnlinePlayerScreen.h"

class PXDAVPlayerController : public OnlinePlayerScreen {
 public:
  std::string className() const override { return "PXDAVPlayerController"; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const {
    return std::static_pointer_cast<PXDNavigationBar>(padBar());
  }
  // Made when the view loads.
  std::shared_ptr<PXDAVPlayerView> playerView() const {
    return std::static_pointer_cast<PXDAVPlayerView>(hostedPlayerView());
  }

 protected:
  std::shared_ptr<NavigationBarCore> makePadBar(double width) override;
  std::shared_ptr<ui::Button> makeCloseButton() override;
  std::shared_ptr<OnlinePlayerView> makePlayerView(ui::Rect frame) override;
  std::shared_ptr<ui::ViewController> makeWebPlayer(const std::optional<ns::URL>& url,
                                                    const std::string& title) override;
  void willClose() override;
};
