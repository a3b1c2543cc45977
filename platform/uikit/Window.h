// Windows: the roots of the view trees on the screen. A window shows its
// root controller's view; the application keeps every window that was shown
// (by level) and which one is key.
#pragma once

#include <memory>

#include "platform/uikit/View.h"

namespace ui {

class ViewController;

using WindowLevel = double;
inline constexpr WindowLevel WindowLevelNormal = 0;
inline constexpr WindowLevel WindowLevelStatusBar = 1000;
inline constexpr WindowLevel WindowLevelAlert = 2000;

class Window : public View {
 public:
  // The screen's bounds; hidden until shown.
  Window();
  explicit Window(Rect frame);
  ~Window() override;
  static std::shared_ptr<Window> create() { return std::make_shared<Window>(); }

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // The old root's view leaves, the new one's view fills the window (with
  // appearance callbacks while the window shows).
  void setRootViewController(std::shared_ptr<ViewController> root);
  WindowLevel windowLevel() const { return level_; }
  void setWindowLevel(WindowLevel level);

  // Hiding the key window passes the key to the front-most other shown
  // window at the normal level (none: no key window).
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  void setHidden(bool hidden) override;
  void setFrame(Rect frame) override;
  void layoutSubviews() override;
  std::vector<std::string> automationState() const override;

  // The controller on top: the root's top presented controller, or the
  // root itself.
  std::shared_ptr<ViewController> topViewController() const;

 private:
  std::shared_ptr<ViewController> root_;
  WindowLevel level_ = WindowLevelNormal;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
