// The privacy cover's picture: the launch picture of the screen's pixel
// size, with the cloud edition's prefix, found by the scale-aware lookup.
#include <gtest/gtest.h>

#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "tests/shell/lifecycle/LifecycleFixture.h"

namespace {

// Each case puts a screen size and scale into the device settings, writes one picture into the
// package and asks a fresh delegate for its cover. As the package gets just that one picture from
// the case, a cover with an image shows that the lookup arrived at its name. The settings and the
// picture have to be in place before the delegate builds the cover.
struct CoverCase {
  const char* what;
  bool cloudEdition;
  double width, height, scale;
  const char* file;  // the one picture the package holds
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.what; }

class PrivacyCover : public LifecycleFixture, public testing::WithParamInterface<CoverCase> {};

TEST_P(PrivacyCover, ShowsTheLaunchPictureOfTheScreensPixelSize) {
  const CoverCase& c = GetParam();
  writeConfig(c.cloudEdition);
  ns::DeviceSettings settings = ns::DeviceSettings::current();
  settings.screenWidth = c.width;
  settings.screenHeight = c.height;
  settings.screenScale = c.scale;
  ns::DeviceSettings::set(settings);
  writePackageFile(c.file, ui::Image::imageWithColor(ui::Color::blackColor(), {2, 2})->PNGRepresentation());

  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  delegate->newVersionCreatAndAddTempImageViewJoinForegound();
  auto cover = delegate->tempImageViewJoinForegound();
  ASSERT_TRUE(cover);
  // The frame is in points, uncut even for 414.6 x 736.4; only the picture's name goes by pixels.
  EXPECT_EQ(cover->frame(), (ui::Rect{{0, 0}, {c.width, c.height}}));
  ASSERT_TRUE(cover->image()) << "looked for the picture of that size";
  const std::string file = c.file;
  EXPECT_EQ(cover->image()->name(), file.substr(0, file.find_first_of("@.")));

  // Made once and reused.
  delegate->newVersionCreatAndAddTempImageViewJoinForegound();
  EXPECT_EQ(delegate->tempImageViewJoinForegound(), cover);
}

// The pixel size is points times scale, 375 x 812 at 3 giving 1125-2436. Fractions go before the
// multiplication: 414.6 is cut to 414 and gives 1242, where 414.6 * 3 would give 1243.
INSTANTIATE_TEST_SUITE_P(
    Screens, PrivacyCover,
    testing::Values(CoverCase{"notched phone", false, 375, 812, 3, "Launch_1125-2436@3x.png"},
                    CoverCase{"cloud edition", true, 320, 568, 2, "PXCLaunch_640-1136@2x.png"},
                    CoverCase{"cloud edition, bare name only", true, 320, 568, 2, "PXCLaunch_640-1136.png"},
                    CoverCase{"fractional points cut", false, 414.6, 736.4, 3, "Launch_1242-2208@3x.png"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
