// The shell's sign-in screen in the cloud edition: the web sign-in page
// becomes the window's root and the application's sign-in controller, after
// a presented lock screen has gone; the other editions keep the sign-in
// screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "PXDController/PXD_LoginModule/PXDPXCLoginWebViewController.h"
#include "newgen/store/PXDData.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/screens/login/PXCLoginWebViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "shell/Target_PXDLogin.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

// Drives one launched application through two editions on the same delegate. Each test launches
// signed out in the ordinary edition, puts a lock screen over the root, switches the package
// configuration to the cloud edition and asks the delegate for sign-in again; it then switches
// back and asks once more. The first test goes through the new generation's delegate method and
// PXDData, the second through the old generation's method and KMData. The package files have to be
// written in SetUp, before launch(), and every check on the window waits until the run loop is
// drained and the animations are finished.
class CloudEditionShellTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // False selects the ordinary edition, so each launch starts there and a test has to switch to
    // the cloud edition itself.
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig", ns::Dictionary{{"KAppMainColor", "221-51-51-1"}});
    // The two generations load different files, and the bodies differ on purpose: the loadedHTML()
    // checks would fail if one generation picked up the other's page.
    const std::string page = "<html><body>cloud</body></html>";
    writePackageFile("PXD_PXCLogin/html/PXDPXCindexLogin.html", ns::Data(page.begin(), page.end()));
    const std::string oldPage = "<html><body>old cloud</body></html>";
    writePackageFile("Old_PXCLoginComponent/html/indexLogin.html", ns::Data(oldPage.begin(), oldPage.end()));
    Target_PXDLogin::registerWithRouter();
  }

  // Launched signed out against the local server (the ordinary edition).
  std::shared_ptr<AppDelegate> launch() {
    // The ports come from the running server_, so the settings can only be written once it exists.
    // UseHttps is off to match a server built with default options.
    writeSettings(ns::Dictionary{{"ip", "127.0.0.1"},
                                 {"korp", server_.korp().port()},
                                 {"vlspformat", server_.vlsp().port()},
                                 {"UseHttps", false}});
    corvaneProgramEntry();
    // Cleared before the application launches, so that the launch takes the signed-out path
    // whatever the shared store held before.
    PXDData::sharedInstance()->setSFlagIsLogin(false);
    // The delegate is made by class name, and the cast gives null for any other type. ASSERT_
    // macros can't be used in a function that returns a value, hence EXPECT_ with a null result,
    // which the callers assert on.
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    ui::Application::sharedApplication().setDelegate(delegate);
    EXPECT_TRUE(ui::Application::sharedApplication().launch());
    // The generations are launched from the run loop, so this waits for the first one, then runs
    // what is still queued and ends the transitions. Without that a test could pick up a root that
    // is about to change.
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return delegate;
  }

  corvane::test::TestCorvane server_;
};

TEST_F(CloudEditionShellTest, TheCloudEditionSignsInOnItsWebPageAfterTheLockScreenHasGone) {
  auto delegate = launch();
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  // A plain controller is enough, because the test only looks at whether it is still presented and
  // still held by the delegate.
  auto lock = std::make_shared<ui::ViewController>();
  root->presentViewController_animated_completion(lock, false, nullptr);
  ui::Automation::finishAnimations();
  delegate->setPXDLockVc(lock);
  // The stored count and the badge both start at 3, so the zeros expected later show a reset and
  // not a value that was never set.
  PXDData::sharedInstance()->setMsgNotReadNumber(3);
  ui::Application::sharedApplication().setApplicationIconBadgeNumber(3);

  // Changed after the launch: the edition has to be looked up when sign-in is asked for, not
  // remembered from the start.
  writeConfig(true);
  delegate->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();

  // The cast also fails for a navigation controller holding the page, so this proves that the page
  // itself is the root.
  auto page = std::dynamic_pointer_cast<PXDPXCLoginWebViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(delegate->LoginController(), page);
  EXPECT_FALSE(lock->presentingViewController());
  EXPECT_FALSE(delegate->PXDLockVc());
  EXPECT_EQ(PXDData::sharedInstance()->msgNotReadNumber(), 0u);
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
  ASSERT_TRUE(page->webView());
  EXPECT_EQ(page->webView()->loadedHTML(), "<html><body>cloud</body></html>");

  // Back in the ordinary edition the sign-in screen comes again.
  writeConfig(false);
  delegate->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  // Unlike the web page, the ordinary screen sits in a navigation controller. One entry in the
  // stack means that nothing lies beneath it to go back to.
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(delegate->window()->rootViewController());
  ASSERT_TRUE(navigation);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDLoginController>(navigation->viewControllers().front()));
}

TEST_F(CloudEditionShellTest, TheOldGenerationsCloudEditionSignsInOnItsOwnWebPageAfterTheLockScreenHasGone) {
  auto delegate = launch();
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  auto lock = std::make_shared<ui::ViewController>();
  root->presentViewController_animated_completion(lock, false, nullptr);
  ui::Automation::finishAnimations();
  delegate->setLockVc(lock);
  KMData::sharedInstance()->setMsgNotReadNumber(3);
  ui::Application::sharedApplication().setApplicationIconBadgeNumber(3);

  writeConfig(true);
  delegate->presentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();

  auto page = std::dynamic_pointer_cast<PXCLoginWebViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(delegate->LoginController(), page);
  EXPECT_FALSE(page->navigationController());
  EXPECT_FALSE(lock->presentingViewController());
  EXPECT_FALSE(delegate->lockVc());
  EXPECT_EQ(KMData::sharedInstance()->msgNotReadNumber(), 0u);
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
  ASSERT_TRUE(page->webView());
  EXPECT_EQ(page->webView()->loadedHTML(), "<html><body>old cloud</body></html>");

  // Back in the ordinary edition the old sign-in screen comes again.
  writeConfig(false);
  // The cloud sign-in above has already brought the count to 0. Raising it to 2 makes the last
  // check prove that the ordinary edition's path resets it too.
  KMData::sharedInstance()->setMsgNotReadNumber(2);
  delegate->presentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(delegate->window()->rootViewController());
  ASSERT_TRUE(navigation);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<KMLoginController>(navigation->viewControllers().front()));
  EXPECT_EQ(KMData::sharedInstance()->msgNotReadNumber(), 0u);
}

}  // namespace
