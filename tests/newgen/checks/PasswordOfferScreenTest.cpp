// "是" on the sign-in check's expired or weak password offer: with the code
// screen in front it is dismissed before the change-password screen comes;
// with the sign-in screen in front the change-password screen comes at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/views/PXDSingleAlertView.h"
#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"

namespace {

// Stands in for the change-password module: the router builds it through the factory registered in
// SetUp, and its action returns a plain view controller.
class ChangePasswordScreen : public kit::RouterTarget {
 public:
  // Static, because the router creates the target itself and the test never holds it. It lets a
  // test compare the very screen that was made with the one on display.
  static inline std::shared_ptr<ui::ViewController> made;
  ChangePasswordScreen() {
    addAction("Action_PXDChangePasswordInit", [](const ns::Value&) {
      made = std::make_shared<ui::ViewController>();
      return ns::Value(made);
    });
  }
};

// Runs the real performer, alert view and router on a window, so a test sees the outcome only in
// which controller the root presents.
class PasswordOfferScreenTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    viewtest::ScreenTest::SetUp();
    kit::Router::sharedInstance().registerTargetClass("Target_PXDChangePassword",
                                                      [] { return std::make_shared<ChangePasswordScreen>(); });
    // Forgets the previous test's screen; a stale one would make it look as if the action had run.
    ChangePasswordScreen::made.reset();
  }
  // The alert view, the router and the store are shared, so each is put back here before the
  // window goes.
  void TearDown() override {
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDChangePassword");
    PXDData::sharedInstance()->setIsLoginPage(false);
    viewtest::ScreenTest::TearDown();
  }
  // Does two rounds, because the end of an animation can queue more work, such as presenting the
  // next screen, and that work can start an animation of its own.
  void settle() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
  // The offer for the code, answered "是".
  void answerYes(long long code, bool isLoginPage) {
    ErrorAnswer a;
    std::string body = "{\"errcode\":" + std::to_string(code) + "}";
    a.data = ns::Data(body.begin(), body.end());
    a.statusCode = 401;
    // isLoginPage only chooses the table here. The performer reads the shared store, so the tests
    // set the same value there before calling.
    ErrorChecker(ErrorTables::signIn(isLoginPage, false), PXDDataErrorPerformer::sharedPerformer()).check(a);
    settle();
    // Settled before and after: the alert has to be up before its button can be picked, and the
    // screens need time to change afterwards.
    ui::ListAutomation::pickAlertButton("是");
    settle();
  }
};

TEST_F(PasswordOfferScreenTest, TheCodeScreenGoesFirstThenTheChangeScreenComes) {
  auto root = window->rootViewController();
  auto codeScreen = std::make_shared<ui::ViewController>();
  // Presented without animation, so that the code screen is in front before the offer appears.
  root->presentViewController_animated_completion(codeScreen, false, nullptr);
  settle();
  PXDData::sharedInstance()->setIsLoginPage(false);

  answerYes(401012, false);
  // The root now presents a navigation controller instead of the code screen itself, which shows
  // that the first was dismissed and the second came in its place.
  auto presented = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(presented);
  ASSERT_TRUE(ChangePasswordScreen::made);
  EXPECT_EQ(presented->topViewController(), ChangePasswordScreen::made);
  EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
  EXPECT_FALSE(codeScreen->presentingViewController());
}

TEST_F(PasswordOfferScreenTest, WithTheSignInScreenInFrontTheChangeScreenComesAtOnce) {
  auto root = window->rootViewController();
  // Nothing is presented over the root in this test, so there is no screen to dismiss first.
  PXDData::sharedInstance()->setIsLoginPage(true);
  answerYes(401013, true);
  auto presented = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_EQ(presented->topViewController(), ChangePasswordScreen::made);
}

}  // namespace
