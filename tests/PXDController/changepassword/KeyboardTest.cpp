// The fields slide up out of the keyboard's way and back, the underline of
// the field in use takes the main colour, and the bar's back button and the
// background follow the session.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/changepassword/ChangePasswordScreenFixture.h"
#include "tests/support/BareSpot.h"

namespace {

class KeyboardTest : public changepasswordtest::ChangePasswordScreenTest {
 protected:
  // A small phone, where the lower fields are under the keyboard.
  KeyboardTest() {
    phoneWidth = 320;
    phoneHeight = 480;
  }
  double lift() { return screen->view()->bounds().origin.y; }
  // How far a field's bottom reaches into a keyboard of that height.
  double overlapOf(const std::string& id, double keyboardHeight) {
    return std::trunc(field(id)->frame().maxY() - (screen->view()->frame().height() - keyboardHeight));
  }
  std::shared_ptr<ui::ImageView> underlineBelow(const std::string& id) {
    const double y = field(id)->frame().maxY();
    for (const auto& v : screen->view()->subviews())
      if (auto line = std::dynamic_pointer_cast<ui::ImageView>(v); line && line->frame().minY() == y) return line;
    ADD_FAILURE() << "no underline below " << id;
    return nullptr;
  }
  void settle() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
};

TEST_F(KeyboardTest, AFieldUnderTheKeyboardSlidesUpAndBackWhenItHides) {
  open();
  field("confirmPassword")->becomeFirstResponder();
  settle();
  const double keyboard = ui::Application::sharedApplication().keyboardFrame().height();
  ASSERT_GT(keyboard, 0);
  const double overlap = overlapOf("confirmPassword", keyboard);
  ASSERT_GE(overlap, 1) << "the case needs a field under the keyboard";
  EXPECT_EQ(lift(), overlap);
  const ui::Color grey = ui::Color::colorWithWhite_alpha(0.9, 1);
  EXPECT_EQ(underlineBelow("confirmPassword")->backgroundColor(), PXDMainColor());
  EXPECT_EQ(underlineBelow("oldPassword")->backgroundColor(), grey);

  // A field above the keyboard moves nothing.
  ASSERT_LT(overlapOf("oldPassword", keyboard), 1);
  field("oldPassword")->becomeFirstResponder();
  settle();
  EXPECT_EQ(lift(), overlap);
  EXPECT_EQ(underlineBelow("oldPassword")->backgroundColor(), PXDMainColor());
  EXPECT_EQ(underlineBelow("confirmPassword")->backgroundColor(), grey);

  ui::Automation::dismissKeyboard();
  settle();
  EXPECT_EQ(lift(), 0);
  for (const char* id : {"account", "oldPassword", "newPassword", "confirmPassword"})
    EXPECT_EQ(underlineBelow(id)->backgroundColor(), grey) << id;
}

TEST_F(KeyboardTest, ATapOutsideTheFieldsPutsTheKeyboardAway) {
  open();
  field("newPassword")->becomeFirstResponder();
  settle();
  ASSERT_GT(lift(), 0);
  // The screen's middle is a field: the finger lands beside the fields.
  ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
  settle();
  EXPECT_EQ(lift(), 0);
  EXPECT_FALSE(field("newPassword")->isFirstResponder());
  EXPECT_FALSE(ui::Application::sharedApplication().isKeyboardVisible());
}

TEST_F(KeyboardTest, TheLiftTakesTheKeyboardsBoundsAndKeepsTheLastKnownHeight) {
  open();
  field("confirmPassword")->becomeFirstResponder();
  settle();
  const double keyboard = ui::Application::sharedApplication().keyboardFrame().height();
  auto center = ns::NotificationCenter::defaultCenter();

  // The bounds rectangle, where a notification carries one, decides.
  center->postNotificationName(ui::UIKeyboardWillShowNotification, nullptr,
                               ns::Dictionary{{"UIKeyboardBoundsUserInfoKey", "{{0, 0}, {320, 250}}"}});
  settle();
  EXPECT_EQ(lift(), overlapOf("confirmPassword", 250));

  // Without any rectangle the last height stays: no wrong lift.
  screen->hideKeyBoard();
  settle();
  ASSERT_EQ(lift(), 0);
  center->postNotificationName(ui::UIKeyboardWillShowNotification, nullptr, ns::Dictionary{});
  settle();
  EXPECT_EQ(lift(), overlapOf("confirmPassword", 250));
  ASSERT_NE(overlapOf("confirmPassword", 250), overlapOf("confirmPassword", keyboard));
}

TEST_F(KeyboardTest, TheBackButtonClosesTheScreen) {
  open();
  auto bar = screen->navigationBar();
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->leftBarButtonItems().size(), 1u);
  ui::Automation::tap(bar->leftBarButtonItems().front());
  settle();
  EXPECT_FALSE(services_->window->rootViewController()->presentedViewController());
}

TEST_F(KeyboardTest, TheBackgroundFollowsTheSession) {
  struct Case {
    bool signedIn;
    ui::Color colour;
  };
  const std::vector<Case> cases{{true, ui::Color::whiteColor()},
                                {false, ui::Color::colorWithRed_green_blue_alpha(243 / 255.0, 249 / 255.0, 1, 1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signedIn ? "signed in" : "not signed in");
    store().setSFlagIsLogin(c.signedIn);
    open();
    EXPECT_EQ(screen->view()->backgroundColor(), c.colour);
    EXPECT_EQ(screen->navigationBar()->backgroundColor(), c.colour);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    services_->window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

}  // namespace
