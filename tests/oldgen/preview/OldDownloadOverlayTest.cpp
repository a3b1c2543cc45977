// The old download overlay's geometry: the two lines stand above the centre
// the view had when it was made, whatever its frame, and its text and bar
// take what they are given.
#include <gtest/gtest.h>

#include "oldgen/screens/preview/KMDownloadFileIndicator.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Automation.h"

namespace {

// No window is needed here, since the tests read frames and values straight from the view and
// never look for it on a screen.
class OldDownloadOverlayTest : public testing::Test {
 protected:
  void SetUp() override { ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR); }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }
};

// Adds the owner's origin to the subview's, which covers one level of nesting. An empty owner
// centred at (160, 300) has its origin there too, so a label at (-100, -64) comes out at (60,
// 236).
ui::Rect inSuperview(const ui::View& owner, const ui::View& sub) {
  const ui::Rect f = sub.frame();
  return ui::RectMake(owner.frame().origin.x + f.origin.x, owner.frame().origin.y + f.origin.y, f.size.width,
                      f.size.height);
}

TEST_F(OldDownloadOverlayTest, TheLinesStandAboveTheCentreTheViewWasMadeWith) {
  // Both centres are the middle of the frame at creation, raised by 54 for the label and 29 for
  // the slider. A 300 x 200 frame has its middle at (150, 100), which gives y 46 and 71. Moving
  // the view leaves them alone because they are in its own coordinates.
  struct Case {
    const char* what;
    ui::Rect frame;
    std::optional<ui::Point> movedTo;
    ui::Point labelCentre, sliderCentre;  // in the view's own coordinates
  } cases[] = {
      {"zero frame", ui::RectMake(0, 0, 0, 0), std::nullopt, {0, -54}, {0, -29}},
      {"zero frame, then centred at (160, 300)", ui::RectMake(0, 0, 0, 0), ui::Point{160, 300}, {0, -54}, {0, -29}},
      {"300 x 200 at the origin", ui::RectMake(0, 0, 300, 200), std::nullopt, {150, 46}, {150, 71}},
      {"300 x 200, then moved", ui::RectMake(0, 0, 300, 200), ui::Point{10, 10}, {150, 46}, {150, 71}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = KMDownloadFileIndicator::initWithFrame(c.frame);
    if (c.movedTo) view->setCenter(*c.movedTo);
    EXPECT_EQ(view->label()->center(), c.labelCentre);
    EXPECT_EQ(view->slider()->center(), c.sliderCentre);
    EXPECT_EQ(view->label()->frame().width(), 200);
    EXPECT_EQ(view->label()->frame().height(), 20);
    EXPECT_EQ(view->slider()->frame().width(), 200);
    EXPECT_EQ(view->slider()->frame().height(), 30);
    EXPECT_FALSE(view->imgFile());
    EXPECT_EQ(view->label()->text(), "加载中，请稍等...");
    // Only a view without size has its origin on its centre, so only then can distances be
    // measured from the point P it was moved to. The label, 20 high around -54, covers -64 to -44;
    // the slider, 30 high around -29, covers -44 to -14.
    if (c.frame.size.width == 0 && c.movedTo) {
      // Seen from the owner: text from 64 above P, bar ending 14 above it.
      const ui::Rect label = inSuperview(*view, *view->label());
      const ui::Rect slider = inSuperview(*view, *view->slider());
      EXPECT_EQ(label.origin.y, c.movedTo->y - 64);
      EXPECT_EQ(label.origin.y + label.size.height, slider.origin.y) << "the bar directly below the text";
      EXPECT_EQ(slider.origin.y + slider.size.height, c.movedTo->y - 14);
      // Both subviews are 200 wide, so 100 from the left edge is their middle.
      EXPECT_EQ(label.origin.x + 100, c.movedTo->x);
      EXPECT_EQ(slider.origin.x + 100, c.movedTo->x);
    }
  }
}

TEST_F(OldDownloadOverlayTest, TitleAndProgressTakeWhatTheyAreGiven) {
  auto view = KMDownloadFileIndicator::initWithFrame({});
  view->setTitle("下载失败");
  view->setProgress(1);
  EXPECT_EQ(view->label()->text(), "下载失败");
  EXPECT_EQ(view->slider()->value(), 1.0f);
  // Going from 1 back to 0.25 shows that the bar may also move backwards. Both values are exact as
  // floats, so plain equality holds.
  view->setProgress(0.25f);
  EXPECT_EQ(view->slider()->value(), 0.25f);
}

}  // namespace
