// The security-device code dialog over a screen: where its box sits on a
// phone and a pad, what OK, Cancel and the return key do, and that the
// cover keeps touches from the screen below.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDMyDefineSecondCertifyView.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "tests/common/views/ViewFixture.h"

namespace {

// Keeps each code handed on and counts the cancels apart. An OK with nothing typed leaves one
// empty string in keys, while no OK at all leaves keys empty, so the tests can tell the two apart.
class RecordingCertifyDelegate : public PXDMyDefineSecondCertifyDelegate {
 public:
  void checkSecondCertifyKey(const std::string& key) override { keys.push_back(key); }
  void secondCertifyViewDidCancel() override { ++cancels; }
  std::vector<std::string> keys;
  int cancels = 0;
};

// The tests that need only the dialog go through showDialog. Those that need a view below it, or
// the parent's views from before, build the window themselves and put the dialog up last.
class SecurityDeviceDialogTest : public viewtest::ScreenTest {
 protected:
  // A dialog over a parent of the screen's width and this height.
  std::shared_ptr<PXDMyDefineSecondCertifyView> showDialog(bool pad, double screenWidth, double parentHeight) {
    // The pad branch takes no size, so for a pad the two size arguments have no effect here and
    // serve only the caller's own table.
    if (pad)
      viewtest::usePad();
    else
      viewtest::usePhone(screenWidth, parentHeight);
    showWindow(std::make_shared<ui::ViewController>());
    auto dialog = PXDMyDefineSecondCertifyView::init();
    dialog->setSecondCertifyDelegate(delegate);
    dialog->createSecondCertifyView(rootView());
    ui::Automation::settle();
    return dialog;
  }
  // Shared by each dialog a test shows, so a test that loops must clear keys between turns or it
  // would see the codes of earlier ones.
  std::shared_ptr<RecordingCertifyDelegate> delegate = std::make_shared<RecordingCertifyDelegate>();
};

TEST_F(SecurityDeviceDialogTest, TheBoxSitsByTheDeviceAndTheParentsHeight) {
  struct Case {
    const char* name;
    bool pad;
    double screenWidth, parentHeight;
    double x, y, width;
  };
  // The box is centred: (320 - 270) / 2 = 25, (375 - 270) / 2 = 52.5 and, on the pad, (1024 - 280)
  // / 2 = 372. Its top grows with the parent's height on a phone, 130 at 568 and about 152.66 at
  // 667, and is 130 on the pad.
  const Case cases[] = {
      {"phone 568", false, 320, 568, 25, 130, 270},
      // 667 × 130 / 568 in single precision.
      {"phone 667", false, 375, 667, 52.5, static_cast<float>(667.0 * 130 / 568), 270},
      {"pad", true, 1024, 768, 372, 130, 280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialog = showDialog(c.pad, c.screenWidth, c.parentHeight);
    auto box = rootView()->viewWithTag(PXDMyDefineSecondCertifyView::kBoxTag);
    ASSERT_TRUE(box);
    EXPECT_EQ(box, dialog->whiteView());
    // An exact comparison, which is why the table rounds the 667 case to float first. The next
    // check allows 1e-4 and compares with the unrounded proportion.
    EXPECT_EQ(box->frame(), ui::RectMake(c.x, c.y, c.width, 150));
    EXPECT_NEAR(box->frame().origin.y, c.pad ? 130 : c.parentHeight * 130 / 568, 1e-4);
    auto cover = rootView()->viewWithTag(PXDMyDefineSecondCertifyView::kCoverTag);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frame(), rootView()->frame());
    EXPECT_DOUBLE_EQ(cover->alpha(), 0.4);
    // The parts inside the box, by the box's width.
    const double W = c.width;
    EXPECT_EQ(ui::Automation::find(ui::ViewQuery::text("输入验证码"))->frame(), ui::RectMake(0, 5, W, 40));
    // The buttons overlap by a point and overhang the box by one on each side. With W = 270,
    // Cancel runs from -1 to 135 and OK from 134 to 271; both end at 150, the box's height.
    EXPECT_EQ(ui::Automation::find(ui::ViewQuery::text("取消"))->frame(), ui::RectMake(-1, 110, W / 2 + 1, 40));
    EXPECT_EQ(dialog->okButton()->frame(), ui::RectMake(W / 2 - 1, 110, W / 2 + 2, 40));
    EXPECT_EQ(dialog->okButton()->currentTitle(), "确认");
    auto field = dialog->keyTextField();
    EXPECT_EQ(field->frame(), ui::RectMake(20, 53, W - 40, 35));
    EXPECT_EQ(field->placeholder(), "请输入令牌验证码");
    EXPECT_EQ(field->tag(), PXDMyDefineSecondCertifyView::kKeyFieldTag);
    // The keyboard comes up with the dialog.
    EXPECT_TRUE(field->isFirstResponder());
  }
}

TEST_F(SecurityDeviceDialogTest, OkHandsOnTheTypedCodeAndTheDialogStays) {
  struct Case {
    const char* typed;
  };
  // The code goes on exactly as typed: an empty one is not held back, and the leading and inner
  // spaces of the last case are kept.
  for (const Case c : {Case{""}, Case{"246810"}, Case{" 12 ab"}}) {
    SCOPED_TRACE(c.typed);
    delegate->keys.clear();
    auto dialog = showDialog(false, 375, 667);
    if (*c.typed) ui::Automation::typeText(dialog->keyTextField(), c.typed);
    ui::Automation::tap(ui::ViewQuery::text("确认"));
    // The whole list is compared, so a tap that handed the code on twice would fail as well.
    EXPECT_EQ(delegate->keys, std::vector<std::string>{c.typed});
    EXPECT_FALSE(dialog->keyTextField()->isFirstResponder());
    // Only the delegate takes the dialog away.
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kBoxTag)));
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kCoverTag)));
    EXPECT_EQ(dialog->keyTextField()->text(), c.typed);
    EXPECT_EQ(delegate->cancels, 0);
  }
}

TEST_F(SecurityDeviceDialogTest, CancelLeavesTheParentAsItWasAndHandsOnNoCode) {
  viewtest::usePhone(375, 667);
  showWindow(std::make_shared<ui::ViewController>());
  auto below = ui::Button::create(ui::RectMake(10, 200, 100, 40));
  rootView()->addSubview(below);
  const auto before = rootView()->subviews();
  auto dialog = PXDMyDefineSecondCertifyView::init();
  dialog->setSecondCertifyDelegate(delegate);
  dialog->createSecondCertifyView(rootView());
  // The cover and the box are two direct children of the parent, so taking the dialog away has to
  // remove both.
  ASSERT_EQ(rootView()->subviews().size(), before.size() + 2);

  ui::Automation::tap(ui::ViewQuery::text("取消"));
  // Compares the views and their order with the list taken before the dialog, so the button must
  // still be there and nothing else may remain.
  EXPECT_EQ(rootView()->subviews(), before);
  EXPECT_TRUE(delegate->keys.empty());
  EXPECT_EQ(delegate->cancels, 1);
  // Removing again, or a dialog never shown, changes nothing.
  dialog->removeMyDefienView();
  PXDMyDefineSecondCertifyView::init()->removeMyDefienView();
  EXPECT_EQ(rootView()->subviews(), before);
}

TEST_F(SecurityDeviceDialogTest, TheReturnKeyDoesNotPressOk) {
  auto dialog = showDialog(false, 375, 667);
  ui::Automation::typeText(dialog->keyTextField(), "1357");
  ui::Automation::pressReturn(dialog->keyTextField());
  EXPECT_TRUE(delegate->keys.empty());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kBoxTag)));
}

TEST_F(SecurityDeviceDialogTest, TouchesOnTheDimmedAreaReachNothingBelow) {
  viewtest::usePhone(375, 667);
  showWindow(std::make_shared<ui::ViewController>());
  auto below = ui::Button::create(ui::RectMake(10, 500, 100, 40));
  rootView()->addSubview(below);
  // Proves that the point does reach the button (x 10 to 110, y 500 to 540) before the dialog is
  // up. On this phone the box ends near y 303, so the same point later falls on the cover and not
  // on the box.
  ASSERT_EQ(window->hitTest_withEvent(ui::PointMake(50, 520), nullptr), below);
  auto dialog = PXDMyDefineSecondCertifyView::init();
  dialog->createSecondCertifyView(rootView());
  ui::Automation::settle();
  EXPECT_EQ(window->hitTest_withEvent(ui::PointMake(50, 520), nullptr),
            rootView()->viewWithTag(PXDMyDefineSecondCertifyView::kCoverTag));
}

}  // namespace
