// What both generations' online player tests check of a turned player: on
// the phone its full-screen button turns the interface to landscape, where
// the window, the status bar, the screen's bounds and the player's layout
// follow and the saved picture shows it, and a second tap turns it back; on
// the pad every control of its bars draws only inside its own bounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "common/preview/OnlinePlayerView.h"
#include "tests/common/preview/TurnedScreens.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Window.h"

namespace playertest {

// The pictures the players' controls name, each a white square of 10
// points, put into the package folder.
inline void addControlPictures(const std::string& folder) {
  for (const char* name : {"white_back", "pause", "play", "brightness_bar", "bigPoint", "fullScreen", "unFullScreen",
                           "play_big"}) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(folder + "/" + name + "@2x.png"));
  }
}

using turntest::near;
using turntest::pixelAt;
// A bar (white 0.1 at 70 %) over the black of the view.
inline ui::Color barOverBlack() { return ui::Color::colorWithWhite_alpha(0.07, 1); }
inline bool lit(const ui::Color& c) { return c.red() + c.green() + c.blue() > 0.15; }

using turntest::savedScreen;

// The phone's full-screen player on a screen of w x h: the window, the
// status bar and the player fill it, the bars lie across its width as the
// phone's table places them, and the picture shows the bars there and the
// 4:3 frame fitted between its sides.
inline void expectPhonePlayerFills(const OnlinePlayerView& view, double w, double h, const std::string& folder,
                                   const std::string& name) {
  SCOPED_TRACE(name);
  auto& app = ui::Application::sharedApplication();
  EXPECT_EQ(ui::Screen::mainScreen().bounds(), ui::RectMake(0, 0, w, h));
  ASSERT_TRUE(view.window());
  EXPECT_EQ(view.window()->frame(), ui::RectMake(0, 0, w, h));
  EXPECT_EQ(view.convertRect_toView(view.bounds(), nullptr), ui::RectMake(0, 0, w, h));
  const ui::Rect statusBar = app.statusBarFrame();
  EXPECT_EQ(statusBar.width(), w);
  const double s = statusBar.height();
  const double n = std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  const double b = s > 20 ? 83 : 49;
  EXPECT_EQ(view.topView()->frame(), ui::RectMake(0, 0, w, s + n));
  EXPECT_EQ(view.bottomView()->frame(), ui::RectMake(0, h - b, w, b));
  EXPECT_EQ(view.fullScreen()->frame(), ui::RectMake(w - 50, 0, 44, 44));
  EXPECT_EQ(view.sliderView()->frame(), ui::RectMake(50, 10, w - 100, 8));
  EXPECT_EQ(view.changeDefinitionBtn()->frame(), ui::RectMake(w - 54, s + 10, 44, 24));

  auto shot = savedScreen(folder, name);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), ui::SizeMake(w, h));
  // Both bars reach the right edge; between them, beside the picture, black.
  EXPECT_TRUE(near(pixelAt(*shot, w - 3, 5), barOverBlack()));
  EXPECT_TRUE(near(pixelAt(*shot, w - 3, h - 5), barOverBlack()));
  EXPECT_TRUE(near(pixelAt(*shot, w - 3, s + n + 5), ui::Color::blackColor()));
  // The full-screen button's picture where the table puts the button.
  if (view.fullScreen()->currentImage()) {
    EXPECT_FALSE(near(pixelAt(*shot, w - 28, h - b + 22), barOverBlack())) << "no button picture";
  }
  // The frame's row at mid-height spans the fitted picture's width.
  const double fitted = std::min(w, h * 4 / 3);
  double first = -1, last = -1;
  for (double x = 0; x < w; x += 0.5)
    if (lit(pixelAt(*shot, x, h / 2))) {
      if (first < 0) first = x;
      last = x + 0.5;
    }
  EXPECT_NEAR(first, (w - fitted) / 2, 1.5);
  EXPECT_NEAR(last, (w + fitted) / 2, 1.5);
}

// The phone's player, playing full screen, turned by its full-screen
// button and back.
inline void expectPhonePlayerTurnsAndBack(OnlinePlayerView& view, const std::string& folder,
                                          const std::string& prefix) {
  auto& app = ui::Application::sharedApplication();
  const ui::Size upright = ui::Screen::mainScreen().bounds().size;
  ASSERT_LT(upright.width, upright.height);
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  auto buttonPicture = [&] {
    auto image = view.fullScreen()->imageForState(ui::ControlState::Normal);
    return image ? image->name() : std::string();
  };
  expectPhonePlayerFills(view, upright.width, upright.height, folder, prefix + "-upright");

  ui::Automation::tap(view.fullScreen());
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
  EXPECT_EQ(buttonPicture(), "unFullScreen");
  expectPhonePlayerFills(view, upright.height, upright.width, folder, prefix + "-turned");

  ui::Automation::tap(view.fullScreen());
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(buttonPicture(), "fullScreen");
  expectPhonePlayerFills(view, upright.width, upright.height, folder, prefix + "-upright-again");
}

// Drawn alone, with a margin around its parent, nothing of `view` lands
// outside its frame. A slider's thumb is centred on its track, so it may
// reach above and below a slider lower than itself, as the platform's does.
inline void expectDrawsInsideItsFrame(const ui::View& view) {
  constexpr double kMargin = 40;
  auto parent = view.superview();
  ASSERT_TRUE(parent);
  ui::Rect frame = view.frame();
  if (auto slider = dynamic_cast<const ui::Slider*>(&view); slider && slider->currentThumbImage()) {
    const double high = std::max(frame.height(), slider->currentThumbImage()->size().height);
    frame = ui::RectMake(frame.minX(), frame.midY() - high / 2, frame.width(), high);
  }
  ui::GraphicsContext context({parent->bounds().width() + 2 * kMargin, parent->bounds().height() + 2 * kMargin}, false, 2);
  context.translateCTM(kMargin, kMargin);
  ui::renderViewInContext(view, context);
  auto image = context.makeImage();
  ASSERT_TRUE(image);
  int outside = 0;
  ui::Rect spread;
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const ui::Point p{(x + 0.5) / 2 - kMargin, (y + 0.5) / 2 - kMargin};
      if (!frame.contains(p) && image->colorAtPixel(x, y).alpha() > 0.02) {
        spread = outside++ ? ui::RectMake(std::min(spread.minX(), p.x), std::min(spread.minY(), p.y),
                                          std::max(spread.maxX(), p.x) - std::min(spread.minX(), p.x),
                                          std::max(spread.maxY(), p.y) - std::min(spread.minY(), p.y))
                           : ui::RectMake(p.x, p.y, 0, 0);
      }
    }
  EXPECT_EQ(outside, 0) << view.className() << " at " << frame.minX() << "," << frame.minY() << " " << frame.width()
                        << "x" << frame.height() << " draws outside its frame, within " << spread.minX() << ","
                        << spread.minY() << " " << spread.width() << "x" << spread.height();
}

// The pad's bars and every control in them draw only inside their bounds,
// the ones the pad leaves without a frame not at all.
inline void expectPadControlsDrawInsideTheirBounds(const OnlinePlayerView& view) {
  for (const auto& bar : {view.topView(), view.bottomView()}) {
    expectDrawsInsideItsFrame(*bar);
    for (const auto& part : bar->subviews())
      if (std::dynamic_pointer_cast<ui::Control>(part)) expectDrawsInsideItsFrame(*part);
  }
}

// Each of the pad's layouts (audio or video, online or a local file) of a
// view `make` makes at the size of the pad's pane, in `host`: its bars draw
// only inside their controls' bounds and the full-screen button gets no
// frame.
template <class Make>
void expectPadLayoutsDrawInsideTheirBounds(ui::View& host, Make make) {
  struct Case {
    const char* what;
    bool music;
    const char* address;
  } cases[] = {
      {"online video", false, "http://127.0.0.1:9/play"},
      {"online audio", true, "http://127.0.0.1:9/play"},
      {"local video", false, "file:///var/tmp/clip.mp4"},
      {"local audio", true, "file:///var/tmp/song.mp3"},
  };
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<OnlinePlayerView> laid = make(ui::RectMake(0, 0, screen.width() - 321, screen.height()));
    laid->setIsMusic(c.music);
    laid->setUrl(ns::URL::URLWithString(c.address));
    host.addSubview(laid);
    laid->adjustLayoutsubViews();
    ui::Automation::settle();
    EXPECT_EQ(laid->fullScreen()->frame(), ui::RectZero);
    expectPadControlsDrawInsideTheirBounds(*laid);
    laid->removeFromSuperview();
  }
}

// The pad's player in its pane: the picture shows nothing of a button at
// the bottom bar's corner; turned to the other landscape and back, the
// interface follows and the screen, the window and the player keep their
// frames.
inline void expectPadPlayerKeepsItsLandscape(const OnlinePlayerView& view, const std::string& folder,
                                             const std::string& prefix) {
  auto& app = ui::Application::sharedApplication();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  ASSERT_GT(screen.width(), screen.height());
  ASSERT_TRUE(view.window());
  const ui::Rect player = view.convertRect_toView(view.bounds(), nullptr);
  const ui::Rect bottom = view.bottomView()->frame();
  auto expectCornerEmpty = [&](const std::string& name) {
    auto shot = savedScreen(folder, name);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), screen.size);
    const ui::Point corner = view.bottomView()->convertPoint_toView({0, 0}, nullptr);
    int white = 0;
    for (double x = corner.x; x < corner.x + 8; x += 0.5)
      for (double y = corner.y - 8; y < corner.y + 8; y += 0.5) {
        const ui::Color c = pixelAt(*shot, x, y);
        white += c.red() > 0.9 && c.green() > 0.9 && c.blue() > 0.9;
      }
    EXPECT_EQ(white, 0) << name << ": a button's picture at the bottom bar's corner";
  };
  auto turn = [](ui::DeviceOrientation o) {
    ui::Device::currentDevice().setValue_forKey(ns::Value(static_cast<std::int64_t>(o)), "orientation");
    ui::Automation::settle();
  };
  expectCornerEmpty(prefix + "-landscape");
  for (auto [held, shown] : {std::pair{ui::DeviceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft},
                             std::pair{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight}}) {
    turn(held);
    EXPECT_EQ(app.statusBarOrientation(), shown);
    EXPECT_EQ(ui::Screen::mainScreen().bounds(), screen);
    EXPECT_EQ(view.window()->frame(), screen);
    EXPECT_EQ(view.convertRect_toView(view.bounds(), nullptr), player);
    EXPECT_EQ(view.bottomView()->frame(), bottom);
  }
  expectCornerEmpty(prefix + "-landscape-again");
}

}  // namespace playertest
