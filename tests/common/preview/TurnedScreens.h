// What the tests of turning screens stand on: the device turned as a person
// holds it (the platform turns the interface and tells the screens, and the
// turn's animation runs out), the screen saved as a picture a person can
// look at, and what both generations' picture galleries must show turned:
// the pages and the strip of the screen's size, the bar across it and the
// current picture whole at the centre of the saved screen.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/preview/GalleryPageCell.h"
#include "common/views/PXDNavigationBar.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace turntest {

// The device held that way; what the screens do on the main queue after the
// turn and at its end has run.
inline void holdDevice(ui::DeviceOrientation held) {
  ui::Device::currentDevice().setValue_forKey(ns::Value(static_cast<std::int64_t>(held)), "orientation");
  ui::Automation::finishAnimations();
}

inline ui::Color pixelAt(const ui::Image& image, double x, double y) {
  return image.colorAtPixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}
inline bool near(const ui::Color& a, const ui::Color& b) {
  return std::abs(a.red() - b.red()) < 0.03 && std::abs(a.green() - b.green()) < 0.03 &&
         std::abs(a.blue() - b.blue()) < 0.03;
}

// The screen saved as a PNG and read back (also kept in
// $CORVANE_TEST_PICTURES for a person to look at, when that is set).
inline ui::ImagePtr savedScreen(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".png";
  ui::Automation::saveScreenPNG(path);
  if (const char* keep = std::getenv("CORVANE_TEST_PICTURES"); keep && *keep) {
    std::error_code ec;
    std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  auto back = ui::Image::imageWithContentsOfFile(path);
  if (!back) return nullptr;
  return std::make_shared<ui::Image>(back->pixelWidth(), back->pixelHeight(), ui::Screen::mainScreen().scale(),
                                     back->pixels());
}

// The height of a standard navigation bar.
inline double standardBarHeight() {
  return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

// A phone's gallery at page `index` on the screen as it is now: the pages
// and the strip take the screen's size, the strip rests on the page,
// the bar lies across the screen (at the top upright, its content below the
// status bar turned), and the saved screen shows the page's red picture of
// `picture` whole at its centre.
inline void expectGalleryFillsTheScreen(ui::CollectionView& strip, const ui::CollectionViewFlowLayout& layout,
                                        const NavigationBarCore& bar, std::size_t index, ui::Size picture,
                                        const std::string& folder, const std::string& name) {
  SCOPED_TRACE(name);
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double w = screen.width, h = screen.height;
  EXPECT_EQ(layout.itemSize(), ui::SizeMake(w, h));
  EXPECT_EQ(strip.frame(), ui::RectMake(-10, 0, w + 20, h));
  EXPECT_EQ(strip.contentOffset().x, (w + 20) * static_cast<double>(index));
  EXPECT_EQ(bar.frame().width(), w);
  const bool upright = w < h;
  const double barTop = upright ? 0
                                : ui::Application::sharedApplication().statusBarFrame().height() +
                                      standardBarHeight() - bar.frame().height();
  EXPECT_EQ(bar.frame().minY(), barTop);

  auto cell = std::dynamic_pointer_cast<GalleryPageCell>(strip.cellForItemAtIndexPath(
      ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(index), 0)));
  ASSERT_TRUE(cell) << "the page is not shown";
  EXPECT_EQ(cell->convertRect_toView(cell->bounds(), nullptr), ui::RectMake(0, 0, w, h));
  ASSERT_TRUE(cell->imageView());
  EXPECT_EQ(cell->imageView()->convertRect_toView(cell->imageView()->bounds(), nullptr),
            ui::RectMake((w - picture.width) / 2, (h - picture.height) / 2, picture.width, picture.height));

  auto shot = savedScreen(folder, name);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), screen);
  const ui::Color red = ui::Color::redColor();
  // Red just inside each edge of the picture, not just outside it.
  const double cx = w / 2, cy = h / 2, hw = picture.width / 2, hh = picture.height / 2;
  for (auto [x, y] : {std::pair{cx - hw + 2, cy}, std::pair{cx + hw - 2, cy}, std::pair{cx, cy - hh + 2},
                      std::pair{cx, cy + hh - 2}})
    EXPECT_TRUE(near(pixelAt(*shot, x, y), red)) << "no picture at " << x << "," << y;
  for (auto [x, y] : {std::pair{cx - hw - 2, cy}, std::pair{cx + hw + 2, cy}, std::pair{cx, cy - hh - 2},
                      std::pair{cx, cy + hh + 2}})
    EXPECT_FALSE(near(pixelAt(*shot, x, y), red)) << "the picture reaches " << x << "," << y;
}

// A phone's gallery resting upright on page `index`, whose picture is
// shown: turned to landscape it fills the turned screen; a bar hidden while
// turned is followed by the status bar when the phone is upright again, and
// shown again it fills the upright screen.
inline void expectPhoneGalleryTurnsAndBack(ui::CollectionView& strip, const ui::CollectionViewFlowLayout& layout,
                                           NavigationBarCore& bar, std::size_t index, const std::string& folder,
                                           const std::string& prefix) {
  auto& app = ui::Application::sharedApplication();
  auto pageAt = [&] {
    return std::dynamic_pointer_cast<GalleryPageCell>(strip.cellForItemAtIndexPath(
        ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(index), 0)));
  };
  auto shown = pageAt();
  ASSERT_TRUE(shown && shown->imageView());
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  const ui::Size picture = shown->imageView()->frame().size;
  expectGalleryFillsTheScreen(strip, layout, bar, index, picture, folder, prefix + "-upright");

  holdDevice(ui::DeviceOrientation::LandscapeLeft);
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
  expectGalleryFillsTheScreen(strip, layout, bar, index, picture, folder, prefix + "-turned");

  shown = pageAt();
  ASSERT_TRUE(shown && shown->scrollView());
  ui::Automation::tap(shown->scrollView());
  ASSERT_TRUE(bar.isHidden());
  holdDevice(ui::DeviceOrientation::Portrait);
  EXPECT_TRUE(app.isStatusBarHidden()) << "the status bar follows the hidden bar";
  EXPECT_EQ(bar.frame().minY(), 0);
  shown = pageAt();
  ASSERT_TRUE(shown && shown->scrollView());
  ui::Automation::tap(shown->scrollView());
  EXPECT_FALSE(bar.isHidden());
  EXPECT_FALSE(app.isStatusBarHidden());
  expectGalleryFillsTheScreen(strip, layout, bar, index, picture, folder, prefix + "-upright-again");
}

}  // namespace turntest
