// The transfer screen's bar, tab strip, underline and clear button on
// phones and pads, switching between the two lists, and the back swipe.
#include "PXDController/PXDScreenHelpers.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/transferhub/TransferHubFixture.h"

namespace {

class HubLayoutTest : public TransferHubFixture {};

// EXPECT_DOUBLE_EQ allows only rounding differences of a few units in the last place. A failure is
// reported at these lines, so the caller's SCOPED_TRACE is what names the device.
void expectHubFrame(const ui::Rect& frame, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(frame.minX(), x);
  EXPECT_DOUBLE_EQ(frame.minY(), y);
  EXPECT_DOUBLE_EQ(frame.width(), w);
  EXPECT_DOUBLE_EQ(frame.height(), h);
}

TEST_F(HubLayoutTest, TheColumnIsTheScreenOnAPhoneAnd321PointsOnAPad) {
  struct Row {
    const char* label;
    bool pad;
    double screenWidth, screenHeight;
    double width;       // the screen's and the bar's
    double tabBar;      // what the clear button covers
    double clearWidth;
  };
  const Row rows[] = {
      {"phone", false, 375, 667, 375, 49, 365},
      {"phone with a tall status bar", false, 375, 812, 375, 83, 365},
      {"pad", true, 1024, 768, 321, 49, 311},
      {"large pad, taller status bar", true, 1366, 1024, 321, 83, 311},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    // The screen's own frame, before a container lays it out.
    viewtest::useDevice(r.pad ? ns::Idiom::Pad : ns::Idiom::Phone, r.screenWidth, r.screenHeight);
    // This call makes the screen and loads its view, so the device has to be set before it.
    // showHub() then gets the same screen and puts it into the tab bar.
    expectHubFrame(PXDTransferViewController::sharedManager()->view()->frame(), 0, 0, r.width, r.screenHeight);
    auto hub = showHub(r.pad, r.screenWidth, r.screenHeight);
    const double barBottom = hub->navigationBar()->frame().maxY();
    EXPECT_DOUBLE_EQ(hub->navigationBar()->frame().width(), r.width);
    expectHubFrame(hub->downloadListBtn()->frame(), 0, barBottom, r.width / 2, 44);
    expectHubFrame(hub->uploadListBtn()->frame(), r.width / 2, barBottom, r.width / 2, 44);
    expectHubFrame(hub->lineView()->frame(), 20, barBottom + 43, r.width / 2 - 40, 1);
    // On the 667-point phone the top is 667 - 49 + 3 = 621 and the bottom 621 + 43 = 664, which
    // leaves 3 points below. With the 83-point bar on 812 points the top is 732.
    expectHubFrame(hub->deleteButton()->frame(), 5, r.screenHeight - r.tabBar + 3, r.clearWidth, 43);
    EXPECT_EQ(hub->downloadListBtn()->currentTitle(), "下载列表");
    EXPECT_EQ(hub->uploadListBtn()->currentTitle(), "上传列表");
    EXPECT_EQ(hub->deleteButton()->currentTitle(), "清除");
    // The clear button shows only in multi-select mode.
    EXPECT_FALSE(hub->deleteButton()->superview());
    ASSERT_EQ(hub->navigationBar()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(hub->navigationBar()->rightBarButtonItems()[0], hub->selectMenuButton());
    EXPECT_TRUE(hub->navigationBar()->leftBarButtonItems().empty());
    // Without this the next row would get the screen already loaded for this row's device, and its
    // first frame check would test the wrong layout.
    PXDTransferViewController::destorySingleton();
  }
}

TEST_F(HubLayoutTest, TheTabsSwitchListsColoursAndUnderline) {
  auto hub = showPadHub();
  auto downloads = hub->downloadController();
  auto uploads = hub->uploadController();
  const ui::Color active = PXDMainColor(), inactive = pxdscreen::rgb(51, 51, 51);
  EXPECT_EQ(hub->downloadListBtn()->currentTitleColor(), active);
  EXPECT_EQ(hub->uploadListBtn()->currentTitleColor(), inactive);

  ui::Automation::tap(ui::ViewQuery::text("上传列表"));
  EXPECT_EQ(hub->viewIndex(), 1);
  EXPECT_EQ(uploads->view()->superview(), hub->view());
  EXPECT_FALSE(downloads->view()->superview());
  EXPECT_EQ(hub->downloadListBtn()->currentTitleColor(), inactive);
  EXPECT_EQ(hub->uploadListBtn()->currentTitleColor(), active);
  // 160.5 is half of the pad's 321-point column, so the underline sits 20 points inside the second
  // tab.
  EXPECT_DOUBLE_EQ(hub->lineView()->frame().minX(), 160.5 + 20);
  EXPECT_DOUBLE_EQ(hub->lineView()->frame().width(), 160.5 - 40);

  ui::Automation::tap(ui::ViewQuery::text("下载列表"));
  EXPECT_EQ(hub->viewIndex(), 0);
  EXPECT_EQ(downloads->view()->superview(), hub->view());
  EXPECT_FALSE(uploads->view()->superview());
  EXPECT_DOUBLE_EQ(hub->lineView()->frame().minX(), 20);
  EXPECT_EQ(hub->downloadListBtn()->currentTitleColor(), active);

  // Adding or removing a list's view leaves the shown tab as it is.
  hub->downloadViewRemoveFromSuperview();
  hub->addUploadSubview();
  // The index follows the tabs and not the view hierarchy: here it stays 0 while the upload list's
  // view is the one on screen.
  EXPECT_EQ(hub->viewIndex(), 0);
  EXPECT_EQ(uploads->view()->superview(), hub->view());
  EXPECT_FALSE(downloads->view()->superview());
}

TEST_F(HubLayoutTest, TheTabsDoNotSwitchInMultiSelectMode) {
  auto hub = showPhoneHub();
  ui::Automation::tap(hub->selectMenuButton());
  ASSERT_TRUE(hub->isMultiSelectMode());
  EXPECT_FALSE(hub->downloadListBtn()->isEnabled());
  EXPECT_FALSE(hub->uploadListBtn()->isEnabled());
  // Automation refuses to tap a disabled button and throws. The checks after it make sure that the
  // refused tap changed neither the index nor the list shown.
  EXPECT_ANY_THROW(ui::Automation::tap(hub->uploadListBtn()));
  EXPECT_EQ(hub->viewIndex(), 0);
  EXPECT_FALSE(hub->uploadController()->isViewLoaded() && hub->uploadController()->view()->superview());
  // The clear button lies where the tab bar is, from 621 to 664 on this phone with the bar's area
  // starting at 618, so the bar has to be hidden while it shows.
  EXPECT_TRUE(tabs_->tabBar()->isHidden());

  ui::Automation::tap(hub->listCancelButton());
  EXPECT_FALSE(hub->isMultiSelectMode());
  EXPECT_TRUE(hub->uploadListBtn()->isEnabled());
  EXPECT_FALSE(tabs_->tabBar()->isHidden());
  EXPECT_FALSE(hub->deleteButton()->superview());
}

TEST_F(HubLayoutTest, TheBackSwipeStartsOnlyOverAScreenPushedAboveTheHub) {
  auto hub = showPhoneHub();
  auto pop = stack_->interactivePopGestureRecognizer();
  ASSERT_TRUE(pop);
  // The recognizer holds its delegate weakly, hence the lock(). The cast lets both sides be
  // compared as the same interface.
  EXPECT_EQ(pop->delegate().lock(), std::static_pointer_cast<ui::GestureRecognizerDelegate>(hub));
  EXPECT_TRUE(pop->isEnabled());
  // The recognizer stays enabled even with the hub at the root of its stack. It is the hub's
  // answer as delegate that stops a swipe with nothing to pop.
  EXPECT_FALSE(hub->gestureRecognizerShouldBegin(*pop));

  // The push is not animated and is settled first, so the delegate is asked about a stack that
  // already holds two screens.
  stack_->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  ui::Automation::settle();
  EXPECT_TRUE(hub->gestureRecognizerShouldBegin(*pop));
}

}  // namespace
