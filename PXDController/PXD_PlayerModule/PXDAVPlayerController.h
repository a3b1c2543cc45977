// The online player's screen: the player view over its whole area, on the
// phone full screen and free to turn, on the pad in the detail pane under a
// bar of its own that follows the master column. The opener's values are
// set by key before the view loads and read once when it does.
#pragma once

#include <memory>

#include "PXDController/PXD_PlayerModule/PXDAVPlayerView.h"
#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"
#include "common/PXDNavigationBar.h"
#include "common/openSplitViewController.h"
#include "platform/uikit/Interface.h"

class PXDAVPlayerController : public PXDPlayerScreen,
                              public PXDAVPlayerViewDelegate,
                              public openSplitScreenChangeCollapsedDelegate {
 public:
  std::string className() const override { return "PXDAVPlayerController"; }
  // Besides "url", "videoTitle" and "documentRev": "docid", "isMusic",
  // "existSD".
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;
  const std::string& docid() const { return docid_; }
  bool isMusic() const { return isMusic_; }
  bool existSD() const { return existSD_; }

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  // Made when the view loads.
  std::shared_ptr<PXDAVPlayerView> playerView() const { return playerView_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration);
  void getScreenChangeCollapsed(bool collapsed) override;
  void hideNavigationMethod(bool hide) override;
  void closePlayerView();
  void dismissView() override;
  void openOherPlayer() override;
  void createViews();
  void tarnsformView();

 private:
  void setBarWidth(bool collapsed);

  std::string docid_;
  bool isMusic_ = false;
  bool existSD_ = false;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<PXDAVPlayerView> playerView_;
};
