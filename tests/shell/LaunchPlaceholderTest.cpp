// The launch placeholder as a person sees it: the cloud edition's launch
// picture for the screen's pixel size, the other editions' interface file,
// and a white page when the package lacks the picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"
#include "shell/LaunchPlaceholder.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Puts a placeholder controller at the root of a real window and checks the page it builds from
// the screen size, the edition in the configuration and the files in the package. Each test writes
// its configuration and pictures first, then calls show(), since the view is built from what is
// there at that moment. The screen settings are process-wide, so TearDown restores the defaults.
class LaunchPlaceholderTest : public ShellFixture {
 protected:
  void TearDown() override {
    ns::DeviceSettings::set(ns::DeviceSettings{});
    ShellFixture::TearDown();
  }
  // Starts from default settings, so nothing carries over from an earlier case. Call it before
  // show(), which sizes the window from the main screen's bounds.
  static void setScreen(double width, double height, double scale) {
    ns::DeviceSettings device;
    device.screenWidth = width;
    device.screenHeight = height;
    device.screenScale = scale;
    ns::DeviceSettings::set(device);
  }
  // The placeholder as the window's root; the window stays up with it.
  template <class Placeholder>
  std::shared_ptr<ui::Window> show() {
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    window->setRootViewController(std::make_shared<Placeholder>());
    window->makeKeyAndVisible();
    ui::Automation::settle();
    return window;
  }
  // Four by four pixels are enough: the tests check the picture's name and the image view's frame,
  // which follows the screen and not the picture.
  void writePicture(const std::string& file) {
    writePackageFile(file, ui::Image::imageWithColor(ui::Color::blueColor(), {4, 4})->PNGRepresentation());
  }
};

TEST_F(LaunchPlaceholderTest, TheCloudEditionShowsTheLaunchPictureOfTheScreen) {
  writeConfig(true);
  writePicture("PXCLaunch_1242-2208@3x.png");
  struct Case {
    // Sizes are in points, while the name carries pixels: 414 x 3 = 1242 and 736 x 3 = 2208. The
    // last row shows that the name is not always the bare product, as 375.5 x 3 is 1126.5 but 1125
    // is expected.
    double width, height, scale;
    const char* name;
    bool found;
  } cases[] = {
      {414, 736, 3, "Launch_1242-2208", true},
      {375, 667, 2, "Launch_750-1334", false},  // not in the package: a white page
      {375.5, 812, 3, "Launch_1125-2436", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setScreen(c.width, c.height, c.scale);
    EXPECT_EQ(LaunchPlaceholderViewController::launchImageName(), c.name);
    auto window = show<PXDTempMainViewController>();
    auto root = window->rootViewController()->view();
    EXPECT_EQ(root->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(root->frame(), ui::RectMake(0, 0, c.width, c.height));
    // The image view is expected even when the picture is missing; only its image is then null.
    auto imageView = ui::Automation::findAs<ui::ImageView>(ui::ViewQuery::className("ImageView"));
    EXPECT_EQ(imageView->frame(), ui::RectMake(0, 0, c.width, c.height));
    if (c.found) {
      ASSERT_TRUE(imageView->image());
      EXPECT_NE(imageView->image()->name().find("PXC" + std::string(c.name)), std::string::npos);
    } else {
      EXPECT_FALSE(imageView->image());
    }
    // The search by class name names no window, so this one leaves the screen before the next case
    // looks for its own image view.
    window->setHidden(true);
  }
}

TEST_F(LaunchPlaceholderTest, OtherEditionsShowTheInterfaceFile) {
  writeConfig(false);
  writePicture("LaunchPicture@2x.png");
  // The interface file is an array of view descriptions. It names the picture without the "@2x"
  // suffix and extension that the file in the package carries.
  ASSERT_TRUE(ns::writeToFile_atomically(
      ns::Value(ns::Array{ns::Dictionary{{"backgroundColor", "FFFFFF"}, {"image", "LaunchPicture"}}}),
      packageFile("TempMainView.plist")));
  // The order matters: the second pass deletes the picture, and nothing writes it again.
  for (bool pictureInPackage : {true, false}) {
    SCOPED_TRACE(pictureInPackage);
    if (!pictureInPackage) removePackageFile("LaunchPicture@2x.png");
    auto window = show<TempMainViewController>();
    auto root = window->rootViewController()->view();
    EXPECT_EQ(root->backgroundColor(), ui::Color::whiteColor());
    // No screen is set in this test, so this is the size of the default device settings.
    EXPECT_EQ(root->frame(), ui::RectMake(0, 0, 375, 667));
    auto imageView = ui::Automation::findOrNull(ui::ViewQuery::className("ImageView"));
    if (pictureInPackage) {
      ASSERT_TRUE(imageView);
      EXPECT_EQ(imageView->frame(), ui::RectMake(0, 0, 375, 667));
      EXPECT_NE(std::static_pointer_cast<ui::ImageView>(imageView)->image()->name().find("LaunchPicture"),
                std::string::npos);
    } else {
      // Unlike the cloud edition, which keeps an empty image view, a missing picture here leaves
      // no image view at all.
      EXPECT_FALSE(imageView);
    }
    window->setHidden(true);
  }
  // No interface file at all: still a white page.
  removePackageFile("TempMainView.plist");
  // This is the controller class of the cloud test, now under the other configuration. Finding no
  // image view shows that the edition, not the class, decides which page is built.
  auto window = show<PXDTempMainViewController>();
  EXPECT_EQ(window->rootViewController()->view()->backgroundColor(), ui::Color::whiteColor());
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::className("ImageView")));
}

}  // namespace
