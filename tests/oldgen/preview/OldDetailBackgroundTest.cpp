// The old detail pane's background: the device's picture, and the download
// indicator kept at three quarters of the view's height after each frame
// change.
#include <gtest/gtest.h>

#include "oldgen/screens/preview/yvDetailNavBackgroundView.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/ImageView.h"
#include "tests/common/views/ViewFixture.h"

namespace olddetailbackgroundtest {
namespace {

// Cases here switch the device with useDevice, so TearDown goes back to the phone; otherwise the
// next test would start with the last size used. The bundle path is set before the base set-up, so
// the pictures can already be found while that runs.
class OldDetailBackgroundTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    viewtest::usePhone();
    ns::Bundle::setMainBundlePath("");
  }
};

TEST_F(OldDetailBackgroundTest, ThePictureFitsTheDevice) {
  // Of the phones, only the one 568 points high expects the iphone5 picture. The 375 x 667 phone
  // is larger still, yet expects the iphone4 one.
  struct Case {
    ns::Idiom idiom;
    double width, height;
    const char* picture;
  } cases[] = {
      {ns::Idiom::Pad, 768, 1024, "preview_bg"},
      {ns::Idiom::Phone, 320, 568, "preview_bg_iphone5"},
      {ns::Idiom::Phone, 320, 480, "preview_bg_iphone4"},
      {ns::Idiom::Phone, 375, 667, "preview_bg_iphone4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" on ") + std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
    viewtest::useDevice(c.idiom, c.width, c.height);
    auto view = yvDetailNavBackgroundView::initWithFrame(ui::RectMake(0, 0, c.width, c.height));
    auto background = std::dynamic_pointer_cast<ui::ImageView>(view->background());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->superview().get(), view.get());
    ASSERT_TRUE(background->image()) << "the package holds the picture";
    // rfind with position 0 matches only at the start of the name, so the loaded image's name may
    // go on after the expected part.
    EXPECT_EQ(background->image()->name().rfind(c.picture, 0), 0u) << background->image()->name();
    ASSERT_TRUE(view->downloadFileIndicator());
    EXPECT_FALSE(view->downloadFileIndicator()->superview()) << "placed, not added";
  }
}

TEST_F(OldDetailBackgroundTest, TheIndicatorSitsAtThreeQuartersOfTheHeight) {
  auto view = yvDetailNavBackgroundView::initWithFrame(ui::RectMake(0, 0, 375, 667));
  // The x expected is the middle of the frame with its origin counted, while y is three quarters
  // of the height with the origin left out. For (10, 20, 300, 400) that is 10 + 150 = 160 and 400
  // * 0.75 = 300, not 320.
  struct Case {
    ui::Rect frame;
    ui::Point centre;
  } cases[] = {
      {ui::RectMake(0, 0, 375, 667), {187.5, 500.25}},
      {ui::RectMake(10, 20, 300, 400), {160, 300}},
      {ui::RectMake(321, 64, 703, 704), {672.5, 528}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height());
    view->setFrame(c.frame);
    EXPECT_EQ(view->downloadFileIndicator()->center(), c.centre);
  }
  // A replacement is placed by the next setFrame, so the view has to use the indicator it holds at
  // that moment: 200 / 2 = 100 and 100 * 0.75 = 75.
  auto another = KMDownloadFileIndicator::init();
  view->setDownloadFileIndicator(another);
  view->setFrame(ui::RectMake(0, 0, 200, 100));
  EXPECT_EQ(another->center(), (ui::Point{100, 75})) << "the indicator set later is placed too";
}

}  // namespace
}  // namespace olddetailbackgroundtest
