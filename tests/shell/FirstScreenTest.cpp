// The new generation's first screen after the launch: the sign-in screen in a
// navigation controller of its own, or with a stored session the signed-in
// split; and the sign-in screen the shell puts up for the other callers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"
#include "PXDController/PXD_MainModule/PXDyvDetailNavigationController.h"
#include "common/views/openSplitViewController.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "shell/Target_PXDLogin.h"
#include "tests/shell/ShellFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace {

class FirstScreenTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig", ns::Dictionary{{"KAppMainColor", "221-51-51-1"}});
    Target_PXDLogin::registerWithRouter();
    // What a signed-in launch asks of the server.
    server_.addConfigResources();
    server_.addPermissionAndMessageResources();
    server_.addEntryResources();
  }

  // Launches against the local server and waits until the new generation's
  // launch has run.
  std::shared_ptr<AppDelegate> launch(bool signedIn) {
    writeSettings(ns::Dictionary{{"ip", "127.0.0.1"},
                                 {"korp", server_.korp().port()},
                                 {"vlspformat", server_.vlsp().port()},
                                 {"UseHttps", false}});
    corvaneProgramEntry();
    PXDData::sharedInstance()->setSFlagIsLogin(signedIn);
    if (signedIn) corvane::test::storeSessionOfAlice(server_, *PXDData::sharedInstance());
    PXDData::sharedInstance()->setMsgNotReadNumber(4);
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(4);
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    ui::Application::sharedApplication().setDelegate(delegate);
    EXPECT_TRUE(ui::Application::sharedApplication().launch());
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    ns::RunLoop::main().drain();
    return delegate;
  }

  static std::shared_ptr<PXDLoginController> signInScreenAtRoot(const AppDelegate& delegate) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(delegate.window()->rootViewController());
    if (!navigation || navigation->viewControllers().size() != 1) return nullptr;
    return std::dynamic_pointer_cast<PXDLoginController>(navigation->viewControllers().front());
  }

  corvane::test::TestCorvane server_;
};

TEST_F(FirstScreenTest, WithoutASessionTheSignInScreenIsTheRootAndTheUnreadCountIsCleared) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  auto login = signInScreenAtRoot(*delegate);
  ASSERT_TRUE(login) << "the root is a navigation controller holding the sign-in screen";
  EXPECT_EQ(delegate->LoginController(), login);
  EXPECT_TRUE(login->isAnimation());
  EXPECT_FALSE(delegate->isLaunching());
  EXPECT_EQ(PXDData::sharedInstance()->msgNotReadNumber(), 0u);
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
  EXPECT_FALSE(delegate->main());
}

// No screen of a launch shows a page: the browser starts only once the first
// screen is up and the program has come to rest, ready for the first
// preview. A run that ends before then, as one that quits at once, starts
// none, and neither does one already on its way out when it rests.
struct RestCase {
  const char* name;
  bool quits;  // ended right after the launch, as the program's "quit" ends it
  const char* browser;
  std::uint64_t started;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class BrowserAtRestTest : public FirstScreenTest, public testing::WithParamInterface<RestCase> {};

TEST_P(BrowserAtRestTest, TheBrowserStartsOnlyOnceTheFirstScreenIsUpAndTheProgramRests) {
  const RestCase& c = GetParam();
  wk::setPageEngine(wk::PageEngine::Browser);
  wk::setBrowserPath(c.browser);
  auto& browser = wk::detail::Browser::shared();
  const std::uint64_t before = browser.generation();
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  // As the program goes on after its launch.
  ui::Automation::finishAnimations();
  ASSERT_TRUE(signInScreenAtRoot(*delegate));
  EXPECT_EQ(browser.generation(), before) << "a browser started before the program came to rest";
  if (c.quits) {
    ui::Application::sharedApplication().terminate();
    ui::Automation::settle();
    EXPECT_EQ(browser.generation(), before);
  }
  // A browser that cannot start leaves the program going on: the wait ends.
  ui::Automation::waitUntilIdle();
  EXPECT_EQ(browser.generation(), before + c.started);
  EXPECT_TRUE(signInScreenAtRoot(*delegate));
  wk::setPageEngine(wk::PageEngine::Scripted);
  wk::setBrowserPath("");
}

// A browser that ends at once: what counts is that one was started.
const RestCase kRestCases[] = {{"quits at once", true, "/bin/true", 0},
                               {"comes to rest", false, "/bin/true", 1},
                               {"no browser can start", false, "/nonexistent/chromium", 0}};
const char* const kRestCaseNames[] = {"QuitsAtOnce", "ComesToRest", "NoBrowserCanStart"};
INSTANTIATE_TEST_SUITE_P(Launches, BrowserAtRestTest, testing::ValuesIn(kRestCases),
                         [](const auto& info) { return std::string(kRestCaseNames[info.index]); });

TEST_F(FirstScreenTest, WithoutAnimationTheScreenGetsTheServersOutsidePartyConfiguration) {
  const ns::Dictionary thirdAuth{{"id", "plvrk"}, {"config", ns::Dictionary{{"hideLogin", false}}}};
  auto config = server_.serverConfig();
  config.set("thirdauth", thirdAuth);
  server_.korp().answerJSON("/auth1", "getconfig", ns::Value(config));
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  const auto first = signInScreenAtRoot(*delegate);

  // Looked at before the run loop turns: the screen's own configuration
  // request, once it has appeared, would write the same dictionary.
  delegate->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(true, false);
  auto login = signInScreenAtRoot(*delegate);
  ASSERT_TRUE(login);
  EXPECT_NE(login, first) << "a fresh screen each time";
  EXPECT_FALSE(login->isAnimation());
  EXPECT_EQ(login->thirdauthDic(), std::optional<ns::Dictionary>(thirdAuth));
}

TEST_F(FirstScreenTest, APresentedLockScreenGoesBeforeTheSignInScreenComes) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  auto lock = std::make_shared<ui::ViewController>();
  root->presentViewController_animated_completion(lock, false, nullptr);
  ui::Automation::finishAnimations();
  delegate->setPXDLockVc(lock);

  delegate->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(lock->presentingViewController());
  EXPECT_FALSE(delegate->PXDLockVc());
  EXPECT_TRUE(signInScreenAtRoot(*delegate));
  EXPECT_NE(delegate->window()->rootViewController(), root);
}

TEST_F(FirstScreenTest, WithASessionTheSignedInSplitIsTheRoot) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    if (pad) {
      ns::DeviceSettings settings = ns::DeviceSettings::current();
      settings.idiom = ns::Idiom::Pad;
      settings.screenWidth = 1024;
      settings.screenHeight = 768;
      ns::DeviceSettings::set(settings);
      // The second launch in this process: only the screen decision is
      // looked at.
      auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate());
      ASSERT_TRUE(delegate);
      delegate->newVersionPresentMainViewController();
    } else {
      auto delegate = launch(true);
      ASSERT_TRUE(delegate);
      EXPECT_FALSE(delegate->LoginController());
    }
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate());
    auto split = std::dynamic_pointer_cast<openSplitViewController>(delegate->window()->rootViewController());
    ASSERT_TRUE(split);
    EXPECT_EQ(delegate->main(), split);
    ASSERT_EQ(split->viewControllers().size(), 2u);
    EXPECT_EQ(split->viewControllers()[0], PXDData::sharedInstance()->tabBarController());
    auto detail = std::dynamic_pointer_cast<ui::NavigationController>(split->viewControllers()[1]);
    ASSERT_TRUE(detail);
    if (pad) {
      EXPECT_TRUE(std::dynamic_pointer_cast<PXDyvDetailNavigationController>(detail));
      ASSERT_EQ(detail->viewControllers().size(), 1u);
      EXPECT_TRUE(std::dynamic_pointer_cast<PXDDetailBackgroundViewController>(detail->viewControllers()[0]));
    } else {
      EXPECT_FALSE(std::dynamic_pointer_cast<PXDyvDetailNavigationController>(detail));
      EXPECT_TRUE(detail->viewControllers().empty());
    }
  }
}

}  // namespace
