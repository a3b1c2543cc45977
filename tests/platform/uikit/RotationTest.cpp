// Turning the device: the interface follows where the screen on top takes
// the orientation; the screen's bounds, the status bar, the windows that
// fill the screen and the presented screens take the turned size and the
// screens hear it; a screen that does not take the interface as it stands
// turns it when it comes or goes; a new device starts upright again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

using ui::InterfaceOrientation;
using ui::InterfaceOrientationMask;
using Turns = std::vector<InterfaceOrientation>;

// A screen that takes the orientations it is given and writes down each
// rotation it hears.
class TurningScreen : public ui::ViewController {
 public:
  explicit TurningScreen(InterfaceOrientationMask takes = InterfaceOrientationMask::AllButUpsideDown,
                         bool turns = true, InterfaceOrientation preferred = InterfaceOrientation::Portrait)
      : takes_(takes), turns_(turns), preferred_(preferred) {}
  InterfaceOrientationMask supportedInterfaceOrientations() const override { return takes_; }
  bool shouldAutorotate() const override { return turns_; }
  InterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return preferred_; }
  void willAnimateRotationToInterfaceOrientation_duration(InterfaceOrientation orientation, double duration) override {
    ui::ViewController::willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
    heard.push_back(orientation);
    sizeWhenHeard = view()->bounds().size;
  }
  void didRotateFromInterfaceOrientation(InterfaceOrientation from) override {
    ui::ViewController::didRotateFromInterfaceOrientation(from);
    ended.push_back(from);
  }
  Turns heard;
  // The orientation each ended turn came from.
  Turns ended;
  ui::Size sizeWhenHeard;

 private:
  InterfaceOrientationMask takes_;
  bool turns_;
  InterfaceOrientation preferred_;
};

class RotationTest : public testing::Test {
 protected:
  void SetUp() override {
    app().setDelegate(nullptr);
    useDevice(ns::Idiom::Phone, 375, 667);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    for (auto& w : windows_) w->setHidden(true);
    useDevice(ns::Idiom::Phone, 375, 667);
  }
  static ui::Application& app() { return ui::Application::sharedApplication(); }
  static void useDevice(ns::Idiom idiom, double width, double height) {
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.idiom = idiom;
    s.screenWidth = width;
    s.screenHeight = height;
    ns::DeviceSettings::set(s);
  }
  static void turn(ui::DeviceOrientation o) {
    ui::Device::currentDevice().setValue_forKey(ns::Value(static_cast<std::int64_t>(o)), "orientation");
  }
  std::shared_ptr<ui::Window> show(std::shared_ptr<ui::ViewController> root) {
    auto window = ui::Window::create();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    windows_.push_back(window);
    ui::Automation::settle();
    return window;
  }
  static void expectScreenOf(double width, double height) {
    EXPECT_EQ(ui::Screen::mainScreen().bounds(), ui::RectMake(0, 0, width, height));
    EXPECT_EQ(app().statusBarFrame().width(), width);
  }

  std::vector<std::shared_ptr<ui::Window>> windows_;
};

TEST_F(RotationTest, TheInterfaceTurnsWithTheDeviceWhereTheScreenOnTopTakesTheOrientation) {
  struct Case {
    const char* what;
    InterfaceOrientationMask takes;
    bool turns;
    ui::DeviceOrientation held;
    InterfaceOrientation shown;
  };
  const Case cases[] = {
      {"landscape left", InterfaceOrientationMask::AllButUpsideDown, true, ui::DeviceOrientation::LandscapeLeft,
       InterfaceOrientation::LandscapeRight},
      {"landscape right", InterfaceOrientationMask::AllButUpsideDown, true, ui::DeviceOrientation::LandscapeRight,
       InterfaceOrientation::LandscapeLeft},
      {"upside down, not taken", InterfaceOrientationMask::AllButUpsideDown, true,
       ui::DeviceOrientation::PortraitUpsideDown, InterfaceOrientation::Portrait},
      {"upside down, taken", InterfaceOrientationMask::All, true, ui::DeviceOrientation::PortraitUpsideDown,
       InterfaceOrientation::PortraitUpsideDown},
      {"a portrait screen", InterfaceOrientationMask::Portrait, true, ui::DeviceOrientation::LandscapeLeft,
       InterfaceOrientation::Portrait},
      {"a screen that does not turn", InterfaceOrientationMask::All, false, ui::DeviceOrientation::LandscapeLeft,
       InterfaceOrientation::Portrait},
      {"face up", InterfaceOrientationMask::All, true, ui::DeviceOrientation::FaceUp, InterfaceOrientation::Portrait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useDevice(ns::Idiom::Phone, 375, 667);
    auto screen = std::make_shared<TurningScreen>(c.takes, c.turns);
    auto window = show(screen);
    turn(c.held);
    const bool wide = c.shown == InterfaceOrientation::LandscapeLeft || c.shown == InterfaceOrientation::LandscapeRight;
    const double w = wide ? 667 : 375, h = wide ? 375 : 667;
    EXPECT_EQ(app().statusBarOrientation(), c.shown);
    expectScreenOf(w, h);
    EXPECT_EQ(window->frame(), ui::RectMake(0, 0, w, h));
    EXPECT_EQ(screen->view()->frame(), ui::RectMake(0, 0, w, h));
    EXPECT_EQ(screen->heard, c.shown == InterfaceOrientation::Portrait ? Turns{} : Turns{c.shown});
    if (!screen->heard.empty()) {
      EXPECT_EQ(screen->sizeWhenHeard, ui::SizeMake(w, h)) << "heard before its new size";
    }
    window->setHidden(true);
  }
}

// Windows that fill the screen take its turned size, a smaller one keeps
// its frame; presented screens (and their children) take theirs and hear
// the turn, and its end after its animation; turning back restores every
// frame.
TEST_F(RotationTest, WindowsAndPresentedScreensTakeTheTurnedSizeAndTurningBackRestoresThem) {
  auto root = std::make_shared<TurningScreen>();
  auto window = show(root);
  auto small = show(std::make_shared<ui::ViewController>());
  small->setFrame(ui::RectMake(10, 10, 100, 100));
  window->makeKeyWindow();
  auto presented = std::make_shared<TurningScreen>();
  auto child = std::make_shared<TurningScreen>();
  presented->addChildViewController(child);
  presented->view()->addSubview(child->view());
  presented->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  root->presentViewController_animated_completion(presented, false, nullptr);
  ui::Automation::finishAnimations();
  ASSERT_EQ(root->presentedViewController(), presented);

  turn(ui::DeviceOrientation::LandscapeLeft);
  expectScreenOf(667, 375);
  EXPECT_EQ(window->frame(), ui::RectMake(0, 0, 667, 375));
  EXPECT_EQ(small->frame(), ui::RectMake(10, 10, 100, 100));
  EXPECT_EQ(presented->view()->frame(), ui::RectMake(0, 0, 667, 375));
  for (const auto& screen : {root, presented, child}) {
    EXPECT_EQ(screen->heard, Turns{InterfaceOrientation::LandscapeRight});
    EXPECT_EQ(screen->ended, Turns{}) << "ended before its animation";
  }
  // The end comes once the animation has run, with where the turn began.
  ui::Automation::finishAnimations();
  for (const auto& screen : {root, presented, child}) EXPECT_EQ(screen->ended, Turns{InterfaceOrientation::Portrait});

  turn(ui::DeviceOrientation::Portrait);
  expectScreenOf(375, 667);
  EXPECT_EQ(window->frame(), ui::RectMake(0, 0, 375, 667));
  EXPECT_EQ(presented->view()->frame(), ui::RectMake(0, 0, 375, 667));
  EXPECT_EQ(presented->heard, (Turns{InterfaceOrientation::LandscapeRight, InterfaceOrientation::Portrait}));

  // The covered screen comes back at the size the screen has now.
  turn(ui::DeviceOrientation::LandscapeRight);
  presented->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();
  EXPECT_EQ(root->view()->frame(), ui::RectMake(0, 0, 667, 375));
  EXPECT_EQ(app().statusBarOrientation(), InterfaceOrientation::LandscapeLeft);
}

// A screen that does not take the interface as it stands turns it when it
// comes (to the orientation it prefers) or when the one beneath comes back
// as it goes, whatever the device says.
TEST_F(RotationTest, AScreenThatComesOrGoesLeavesNoOrientationTheTopScreenRefuses) {
  auto root = std::make_shared<TurningScreen>(InterfaceOrientationMask::Portrait);
  auto window = show(root);
  auto player = std::make_shared<TurningScreen>(InterfaceOrientationMask::AllButUpsideDown);
  player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  root->presentViewController_animated_completion(player, false, nullptr);
  ui::Automation::finishAnimations();
  turn(ui::DeviceOrientation::LandscapeLeft);
  ASSERT_EQ(app().statusBarOrientation(), InterfaceOrientation::LandscapeRight);

  player->dismissViewControllerAnimated_completion(true, nullptr);
  ui::Automation::finishAnimations();
  EXPECT_EQ(app().statusBarOrientation(), InterfaceOrientation::Portrait);
  expectScreenOf(375, 667);
  EXPECT_EQ(root->view()->frame(), ui::RectMake(0, 0, 375, 667));
  EXPECT_EQ(root->heard, (Turns{InterfaceOrientation::LandscapeRight, InterfaceOrientation::Portrait}));
  EXPECT_EQ(ui::Device::currentDevice().orientation(), ui::DeviceOrientation::LandscapeLeft) << "the device stays";

  auto wide = std::make_shared<TurningScreen>(InterfaceOrientationMask::Landscape, true,
                                              InterfaceOrientation::LandscapeLeft);
  wide->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  root->presentViewController_animated_completion(wide, false, nullptr);
  ui::Automation::finishAnimations();
  EXPECT_EQ(app().statusBarOrientation(), InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(wide->view()->frame(), ui::RectMake(0, 0, 667, 375));
}

// A screen set wider than tall (a pad held as it starts) is in landscape
// from the start and keeps its bounds between the two landscapes; a new
// device starts again, upright.
TEST_F(RotationTest, ThePadStartsAsItsScreenIsShapedAndANewDeviceStartsAgain) {
  useDevice(ns::Idiom::Pad, 1024, 768);
  EXPECT_EQ(app().statusBarOrientation(), InterfaceOrientation::LandscapeRight);
  auto root = std::make_shared<TurningScreen>(InterfaceOrientationMask::All);
  auto window = show(root);
  turn(ui::DeviceOrientation::LandscapeRight);
  EXPECT_EQ(app().statusBarOrientation(), InterfaceOrientation::LandscapeLeft);
  expectScreenOf(1024, 768);
  EXPECT_EQ(window->frame(), ui::RectMake(0, 0, 1024, 768));
  EXPECT_EQ(root->heard, Turns{InterfaceOrientation::LandscapeLeft});
  turn(ui::DeviceOrientation::Portrait);
  expectScreenOf(768, 1024);
  EXPECT_EQ(window->frame(), ui::RectMake(0, 0, 768, 1024));

  useDevice(ns::Idiom::Phone, 375, 667);
  EXPECT_EQ(ui::Device::currentDevice().orientation(), ui::DeviceOrientation::Portrait);
  EXPECT_EQ(app().statusBarOrientation(), InterfaceOrientation::Portrait);
  expectScreenOf(375, 667);
}

}  // namespace
