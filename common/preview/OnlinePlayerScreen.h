// The online player's screen both generations host: the player view over
// its whole area, on the phone full screen and free to turn, on the pad in
// the detail pane under a bar of its own that follows the master column.
// The opener's values are set before the view loads (by key or by their
// setters) and read once when it does. A generation supplies its bar, its
// close button, its player view and its web player.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/openSplitViewController.h"
#include "common/preview/OnlinePlayerView.h"
#include "common/preview/PlayerScreen.h"
#include "platform/uikit/Interface.h"

class NavigationBarCore;

class OnlinePlayerScreen : public PlayerScreen,
                           public OnlinePlayerViewDelegate,
                           public openSplitScreenChangeCollapsedDelegate {
 public:
  // The pad's master column and its border beside the bar.
  static constexpr double kPadBarMargin = 321;

  // Besides "url", "videoTitle" and "documentRev": "docid", "isMusic",
  // "existSD".
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;
  const std::string& docid() const { return docid_; }
  void setDocid(std::string docid) { docid_ = std::move(docid); }
  bool isMusic() const { return isMusic_; }
  void setIsMusic(bool on) { isMusic_ = on; }
  bool existSD() const { return existSD_; }
  void setExistSD(bool on) { existSD_ = on; }

  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration) override;
  void getScreenChangeCollapsed(bool collapsed) override;
  void hideNavigationMethod(bool hide) override;
  void closePlayerView();
  void dismissView() override;
  void openOherPlayer() override;
  void createViews();
  void tarnsformView();

 protected:
  // ---- what the generation supplies
  virtual std::shared_ptr<NavigationBarCore> makePadBar(double width) = 0;
  // "关闭" in the generation's words, its action closePlayerView.
  virtual std::shared_ptr<ui::Button> makeCloseButton() = 0;
  virtual std::shared_ptr<OnlinePlayerView> makePlayerView(ui::Rect frame) = 0;
  virtual std::shared_ptr<ui::ViewController> makeWebPlayer(const std::optional<ns::URL>& url,
                                                            const std::string& title) = 0;
  // Whether the screen takes the split container's collapse notice and
  // button.
  virtual bool joinsSplitContainer() const { return true; }
  // Before the pad's close empties the screen.
  virtual void willClose() {}

  const std::shared_ptr<NavigationBarCore>& padBar() const { return navigationBar_; }
  const std::shared_ptr<OnlinePlayerView>& hostedPlayerView() const { return playerView_; }

 private:
  void setBarWidth(bool collapsed);
  std::shared_ptr<openSplitViewController> splitContainer() const;

  std::string docid_;
  bool isMusic_ = false;
  bool existSD_ = false;
  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<OnlinePlayerView> playerView_;
};
