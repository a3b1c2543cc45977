// The pasteboard link watcher: when the signed-in application becomes
// active, an internal link the user copied elsewhere raises a card with the
// link, "取消" and "查看"; "查看" resolves the name path on the server and
// opens the folder list (a file's folder with the file's row marked), in the
// watcher's own window on a phone, pushed in the current tab on a pad.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDAutoCatchLinkAlertControl.h"

namespace ui {
class Button;
class ViewController;
class Window;
}  // namespace ui

class PXDAutoCatchLinkAlert : public PXDAutoCatchLinkAlertControl,
                              public std::enable_shared_from_this<PXDAutoCatchLinkAlert> {
 public:
  // Card geometry: the link's box is this wide, the card this much higher
  // than the link's box and this wide.
  static constexpr double kLinkWidth = 240;
  static constexpr double kCardChrome = 99;
  static constexpr double kCardWidth = 280;

  // The one watcher of the process (isEnterFromBackgroud YES at first).
  static std::shared_ptr<PXDAutoCatchLinkAlert> shareInstance();

  void showAlertWithLink(const std::optional<std::string>& text) override;
  void preCreatAlertMethod();
  void creatLinkAlert();
  void goToLink();
  // With forget (the "取消" button's tap) the link is forgotten; the overlay
  // leaves in a block queued on the main queue either way.
  void dismissAlert(bool forget) override;
  void dismissAlertKeepingLink() override { dismissAlert(false); }
  void dismissWindow() override;
  std::shared_ptr<ui::ViewController> newVersionGetCurrentVC() const;

  bool isEnterFromBackgroud() const { return isEnterFromBackgroud_; }
  void setIsEnterFromBackgroud(bool on) override { isEnterFromBackgroud_ = on; }
  bool needChangeStatusBarStyle() const { return needChangeStatusBarStyle_; }
  void setNeedChangeStatusBarStyle(bool on) { needChangeStatusBarStyle_ = on; }
  std::shared_ptr<ui::Window> aWindow() const override { return aWindow_; }
  void setAWindow(std::shared_ptr<ui::Window> window) { aWindow_ = std::move(window); }
  std::string link() const override { return link_; }
  void setLink(std::string link) { link_ = std::move(link); }
  std::shared_ptr<ui::Button> bgView() const { return bgView_; }
  void setBgView(std::shared_ptr<ui::Button> view) { bgView_ = std::move(view); }

  // The link box's height for a text: one line and short texts 60, texts
  // that reach near the screen's foot the screen's height less 300.
  static double linkHeightForText(const std::string& text, double screenHeight);

 private:
  void cancelTapped(const std::shared_ptr<ui::Button>& sender);
  void viewTapped(const std::shared_ptr<ui::Button>& sender);

  bool isEnterFromBackgroud_ = true;
  bool needChangeStatusBarStyle_ = false;
  std::shared_ptr<ui::Window> aWindow_;
  std::string link_;
  std::shared_ptr<ui::Button> bgView_;
};
