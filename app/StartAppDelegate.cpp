/*
 * Supplies a minimal application delegate that opens one window with a centred label. At launch
 * the delegate makes the window, gives it the screen and shows it; the screen adds its label once
 * its view has loaded.
 */
#include "app/StartAppDelegate.h"

#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace corvane {

namespace {

class StartViewController : public ui::ViewController {
 public:
  void viewDidLoad() override {
    auto v = view();
    ui::Rect b = v->bounds();
    // Centred by hand: in bounds of 375 by 667 the label starts at x 87.5 and y 323. The four
    // flexible margins below keep it centred when the bounds change.
    auto name = ui::Label::create(ui::RectMake((b.width() - 200) / 2, (b.height() - 21) / 2, 200, 21));
    name->setText("Corvane");
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin |
                              ui::AutoresizingMask::FlexibleTopMargin | ui::AutoresizingMask::FlexibleBottomMargin);
    v->addSubview(name);
  }
};

class StartAppDelegate : public ui::ApplicationDelegate {
 public:
  std::shared_ptr<ui::Window> window() const override { return window_; }
  bool application_didFinishLaunchingWithOptions(ui::Application&, const ns::Dictionary&) override {
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(std::make_shared<StartViewController>());
    window_->makeKeyAndVisible();
    return true;
  }

 private:
  std::shared_ptr<ui::Window> window_;
};

}  // namespace

std::shared_ptr<ui::ApplicationDelegate> makeStartAppDelegate() { return std::make_shared<StartAppDelegate>(); }

}  // namespace corvane
