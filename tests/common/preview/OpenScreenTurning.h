// What both generations' document open screen tests check of a phone turned
// while a red picture shows in the previewer: upright the previewer lies
// below the bar, which shows; turned it covers the whole view and the bar is
// hidden; lying face up the screen stays as it was turned; and the saved
// screen shows the picture at the centre of the previewer each time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "platform/quicklook/PreviewController.h"
#include "tests/common/preview/TurnedScreens.h"

namespace turntest {

// The bounds of the red in the saved screen (empty: none).
inline ui::Rect redIn(const ui::Image& shot) {
  const ui::Size size = shot.size();
  double minX = size.width, minY = size.height, maxX = -1, maxY = -1;
  for (double y = 0.25; y < size.height; y += 0.5)
    for (double x = 0.25; x < size.width; x += 0.5)
      if (near(pixelAt(shot, x, y), ui::Color::redColor())) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
  if (maxX < 0) return {};
  return ui::RectMake(minX - 0.25, minY - 0.25, maxX - minX + 0.5, maxY - minY + 0.5);
}

// The previewer at `frame` with the bar shown or not, and the red picture
// centred in that frame on the saved screen.
inline void expectPreviewerAt(ql::PreviewController& previewer, const NavigationBarCore& bar, ui::Rect frame,
                              bool barShown, const std::string& folder, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(previewer.view()->frame(), frame);
  EXPECT_EQ(bar.isHidden(), !barShown);
  auto shot = savedScreen(folder, name);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), ui::Screen::mainScreen().bounds().size);
  const ui::Rect shown = previewer.view()->convertRect_toView(previewer.view()->bounds(), nullptr);
  const ui::Rect red = redIn(*shot);
  ASSERT_GT(red.width(), 0) << "no picture on the screen";
  EXPECT_NEAR(red.midX(), shown.midX(), 1);
  EXPECT_NEAR(red.midY(), shown.midY(), 1);
  EXPECT_GE(red.minY(), shown.minY());
}

// The phone's open screen, upright with its previewer showing, turned to
// landscape, laid face up, and upright again.
inline void expectPhoneOpenScreenFollowsTheDevice(ui::ViewController& screen, ql::PreviewController& previewer,
                                                  const NavigationBarCore& bar, const std::string& folder,
                                                  const std::string& prefix) {
  auto& app = ui::Application::sharedApplication();
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  const ui::Size upright = ui::Screen::mainScreen().bounds().size;
  const ui::Rect below = ui::RectMake(0, 64, upright.width, upright.height - 64);
  expectPreviewerAt(previewer, bar, below, true, folder, prefix + "-opened");

  holdDevice(ui::DeviceOrientation::LandscapeLeft);
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
  const ui::Rect whole = ui::RectMake(0, 0, screen.view()->frame().width(), screen.view()->frame().height());
  EXPECT_EQ(whole.size, ui::SizeMake(upright.height, upright.width));
  expectPreviewerAt(previewer, bar, whole, false, folder, prefix + "-turned");

  holdDevice(ui::DeviceOrientation::FaceUp);
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
  expectPreviewerAt(previewer, bar, whole, false, folder, prefix + "-face-up");

  holdDevice(ui::DeviceOrientation::Portrait);
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  expectPreviewerAt(previewer, bar, below, true, folder, prefix + "-upright");
}

}  // namespace turntest
