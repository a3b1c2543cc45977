// What both generations' web player tests check of a turned device: on the
// phone the page lies below the bar at the screen's new width and the bar
// spans it, in front of what was laid over it, with its title and back
// button, and the saved screen shows the bar across the width; on the pad
// the layout stays and only the bar comes to the front.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/preview/WebPlayerScreen.h"
#include "common/views/PXDNavigationBar.h"
#include "tests/common/preview/TurnedScreens.h"

namespace turntest {

// The bottom of the bar: the status bar and a standard navigation bar.
inline double webPlayerBarBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() + standardBarHeight();
}

// The phone's web player on the screen as it is now, its title and back
// button in its bar; `name` its picture.
inline void expectWebPlayerFillsTheScreen(WebPlayerScreen& screen, const NavigationBarCore& bar,
                                          const std::string& folder, const std::string& name) {
  SCOPED_TRACE(name);
  const ui::Size size = ui::Screen::mainScreen().bounds().size;
  const double top = webPlayerBarBottom();
  ASSERT_TRUE(screen.webViewPlayer());
  EXPECT_EQ(screen.webViewPlayer()->frame(), ui::RectMake(0, top, size.width, size.height - top));
  EXPECT_EQ(bar.frame().size, ui::SizeMake(size.width, top));
  ASSERT_TRUE(screen.titleLabel() && screen.leftButton());
  EXPECT_TRUE(screen.titleLabel()->isDescendantOfView(&bar));
  EXPECT_EQ(bar.leftBarButtonItems(), std::vector<std::shared_ptr<ui::View>>{screen.leftButton()});
  EXPECT_TRUE(screen.leftButton()->isDescendantOfView(&bar));
  auto shot = savedScreen(folder, name);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), size);
  // The dark bar reaches both edges.
  const ui::Color barColour = pixelAt(*shot, 3, 5);
  EXPECT_LT(barColour.red() + barColour.green() + barColour.blue(), 1.5) << "no dark bar at the left";
  EXPECT_TRUE(near(pixelAt(*shot, size.width - 3, 5), barColour)) << "the bar ends before the right edge";
}

// The phone's web player, presented upright: turned to landscape and back,
// each time after something else was laid over its bar.
inline void expectPhoneWebPlayerTurnsAndBack(WebPlayerScreen& screen, const NavigationBarCore& bar,
                                             const std::string& folder, const std::string& prefix) {
  auto& app = ui::Application::sharedApplication();
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  expectWebPlayerFillsTheScreen(screen, bar, folder, prefix + "-upright");
  for (auto [held, shown] : {std::pair{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight},
                             std::pair{ui::DeviceOrientation::Portrait, ui::InterfaceOrientation::Portrait}}) {
    screen.view()->addSubview(ui::View::create(ui::RectMake(0, 0, 10, 10)));
    holdDevice(held);
    ASSERT_EQ(app.statusBarOrientation(), shown);
    EXPECT_EQ(screen.view()->subviews().back().get(), &bar) << "the bar is not in front";
    expectWebPlayerFillsTheScreen(screen, bar, folder,
                                  prefix + (shown == ui::InterfaceOrientation::Portrait ? "-upright-again" : "-turned"));
  }
}

// The pad's web player, held in landscape, turned to the other landscape
// and back: its frames stay and the bar comes in front of what was laid over
// it.
inline void expectPadWebPlayerKeepsItsLayout(WebPlayerScreen& screen, const NavigationBarCore& bar) {
  auto& app = ui::Application::sharedApplication();
  ASSERT_TRUE(screen.webViewPlayer());
  const ui::Rect page = screen.webViewPlayer()->frame(), barFrame = bar.frame();
  for (auto [held, shown] : {std::pair{ui::DeviceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft},
                             std::pair{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight}}) {
    screen.view()->addSubview(ui::View::create(ui::RectMake(0, 0, 10, 10)));
    holdDevice(held);
    EXPECT_EQ(app.statusBarOrientation(), shown);
    EXPECT_EQ(screen.webViewPlayer()->frame(), page);
    EXPECT_EQ(bar.frame(), barFrame);
    EXPECT_EQ(screen.view()->subviews().back().get(), &bar) << "the bar is not in front";
  }
}

}  // namespace turntest
