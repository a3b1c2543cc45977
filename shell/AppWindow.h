// The application's window. While an unlock screen is in it, the screen
// covers everything: the window stands above the application's other
// windows (alerts, sheets, the link offer), views added to it later go
// under the screen, and no field behind it keeps editing.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Window.h"

namespace ui {
class ViewController;
}

class AppWindow : public ui::Window {
 public:
  using ui::Window::Window;
  // To the screen's readers it is the window it stands for.
  std::string className() const override { return "Window"; }

  // Covers everything with `screen`'s view from the moment it is in the
  // window until it leaves.
  void coverEverythingWith(const std::shared_ptr<ui::ViewController>& screen);
  bool isCovered() const;

  void didAddSubview(ui::View* subview) override;
  void willRemoveSubview(ui::View* subview) override;

  // Above the alert windows, below the keyboard.
  static constexpr ui::WindowLevel kCoveringLevel = ui::WindowLevelAlert + 1;

 private:
  void startCovering();
  void stopCovering();

  std::weak_ptr<ui::ViewController> coverScreen_;
  std::weak_ptr<ui::View> cover_;
  ui::WindowLevel levelBefore_ = ui::WindowLevelNormal;
  bool covering_ = false;
};
