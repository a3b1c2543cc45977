// What both generations' local player tests check of a turned phone: the
// picture and the bars take the screen's new size as the phone's layout
// table places them, the full-screen button shows the picture for the way
// the device is held, and the saved screen shows both bars across the whole
// width; and back upright.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "common/preview/LocalPlayerScreen.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"
#include "tests/common/preview/TurnedScreens.h"

namespace turntest {

// The phone's local player on the screen as it is now; `name` its picture.
inline void expectPhoneLocalPlayerFills(LocalPlayerScreen& screen, const std::string& folder,
                                        const std::string& name) {
  SCOPED_TRACE(name);
  const ui::Size size = ui::Screen::mainScreen().bounds().size;
  const double w = size.width, h = size.height;
  EXPECT_EQ(screen.view()->convertRect_toView(screen.view()->bounds(), nullptr), ui::RectMake(0, 0, w, h));
  const double s = ui::Application::sharedApplication().statusBarFrame().height();
  const double b = s > 20 ? 83 : 49;
  EXPECT_EQ(screen.vlcView()->frame(), ui::RectMake(0, 0, w, h));
  EXPECT_EQ(screen.topView()->frame(), ui::RectMake(0, 0, w, s + standardBarHeight()));
  EXPECT_EQ(screen.backBtn()->frame(), ui::RectMake(0, s, 44, 44));
  EXPECT_EQ(screen.videoName()->frame(), ui::RectMake(60, s + 7, w - 120, 30));
  EXPECT_EQ(screen.bottomView()->frame(), ui::RectMake(0, h - b, w, b));
  EXPECT_EQ(screen.sliderView()->frame(), ui::RectMake(50, 10, w - 100, 8));
  EXPECT_EQ(screen.fullScreen()->frame(), ui::RectMake(w - 50, 0, 44, 44));
  EXPECT_EQ(screen.remainingTimeLabel()->frame(), ui::RectMake(w - 140, 24, 88, 10));
  EXPECT_EQ(screen.playBtn()->frame(), ui::RectMake((w - 60) / 2, (h - 60) / 2, 60, 60));

  auto shot = savedScreen(folder, name);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), size);
  // Each bar reaches the right edge as it does the left one.
  for (double y : {2.0, h - 2})
    EXPECT_TRUE(near(pixelAt(*shot, w - 2, y), pixelAt(*shot, 2, y))) << "a bar ends before the right edge at y " << y;
}

// The phone's local player, presented upright: the device turned to
// landscape and back.
inline void expectPhoneLocalPlayerTurnsAndBack(LocalPlayerScreen& screen, const std::string& folder,
                                               const std::string& prefix) {
  auto& app = ui::Application::sharedApplication();
  auto buttonPicture = [&] {
    auto image = screen.fullScreen()->imageForState(ui::ControlState::Normal);
    return image ? image->name() : std::string();
  };
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  expectPhoneLocalPlayerFills(screen, folder, prefix + "-upright");
  for (auto [held, shown, picture] :
       {std::tuple{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight, "unFullScreen"},
        std::tuple{ui::DeviceOrientation::Portrait, ui::InterfaceOrientation::Portrait, "fullScreen"}}) {
    holdDevice(held);
    ASSERT_EQ(app.statusBarOrientation(), shown);
    EXPECT_EQ(buttonPicture(), picture);
    expectPhoneLocalPlayerFills(screen, folder,
                                prefix + (shown == ui::InterfaceOrientation::Portrait ? "-upright-again" : "-turned"));
  }
}

}  // namespace turntest
