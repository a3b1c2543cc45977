// The application delegate's services on the running interface: the screen
// shown now, presenting on top of it a second later, the deep link's
// parameters and the message centre it opens, and closing the transient
// dialogs first.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/PXDSingleAlertView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "shell/Target_ThirdUploadModule.h"
#include "tests/shell/launch/LaunchFixture.h"

namespace {

using launchtest::LaunchFixture;

class OnlinePlayer : public ui::ViewController {};
class MessageCentre : public ui::ViewController {
 public:
  ns::Value parameters;
};

void present(const std::shared_ptr<ui::ViewController>& over, const std::shared_ptr<ui::ViewController>& screen) {
  over->presentViewController_animated_completion(screen, false, nullptr);
  ui::Automation::finishAnimations();
}

class ScreenServicesTest : public LaunchFixture {
 protected:
  std::shared_ptr<AppDelegate> launchSignedIn(bool signedIn = true) {
    auto delegate = launch(signedIn);
    if (delegate && !delegate->main()) delegate->newVersionPresentMainViewController();
    ui::Automation::finishAnimations();
    return delegate;
  }
  // Four tabs, each a navigation controller, as the main tab bar has.
  std::shared_ptr<ui::TabBarController> installTabs() {
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    for (int i = 0; i < 4; ++i)
      screens.push_back(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
    tabs->setViewControllers(screens);
    PXDData::sharedInstance()->setTabBarController(tabs);
    return tabs;
  }
  void messageCentreTarget() {
    addTarget("PersonalModule", {{"PXDMessageNotificationController", [](const ns::Value& params) {
                                    auto screen = std::make_shared<MessageCentre>();
                                    screen->parameters = params;
                                    return ns::Value(std::static_pointer_cast<ns::Object>(screen));
                                  }}});
  }
};


TEST_F(ScreenServicesTest, PresentingOnTopWaitsASecondAndNeedsASession) {
  for (bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    auto delegate = signedIn ? std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate())
                             : launchSignedIn(false);
    ASSERT_TRUE(delegate);
    PXDData::sharedInstance()->setSFlagIsLogin(signedIn);
    auto current = delegate->newVersionGetCurrentVC();
    ASSERT_TRUE(current);
    auto screen = std::make_shared<ui::ViewController>();
    delegate->newVersionShowMostTopViewController(screen);
    // The user moves on meanwhile: the flag was looked at before the wait.
    PXDData::sharedInstance()->setSFlagIsLogin(!signedIn);
    ns::Clock::advance(0.9);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(screen->presentingViewController());
    ns::Clock::advance(0.2);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_EQ(screen->presentingViewController(), signedIn ? current : nullptr);
  }
}


TEST(DeepLinkParametersTest, OnlyItemsOfExactlyOneEqualsSignCount) {
  const struct {
    const char* url;
    std::map<std::string, std::string> parameters;
  } cases[] = {
      {"corvane://deeplinking?a=1&b&c=2=3", {{"a", "1"}}},
      {"corvane://deeplinking?messagetype=2&messageid=77", {{"messagetype", "2"}, {"messageid", "77"}}},
      {"corvane://deeplinking?name=a%20b&=x&y=", {{"name", "a%20b"}, {"", "x"}, {"y", ""}}},
      {"corvane://deeplinking?", {}},
      {"corvane://open?a=1", {}},
      {"corvane://deeplinking?a=1deeplinking?b=2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(AppDelegate::deepLinkParameters(c.url), c.parameters);
  }
}

TEST_F(ScreenServicesTest, ADeepLinkWaitsForTheGuideAndNeedsASession) {
  messageCentreTarget();
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto tabs = installTabs();
  auto defaults = ns::UserDefaults::standardUserDefaults();
  const std::string url = "corvane://deeplinking?messagetype=2&messageid=77";
  struct Step {
    const char* name;
    bool guiding;
    ns::Value guideStep;
    bool signedIn;
    bool kept;
  } steps[] = {
      {"guide running", true, ns::Value("6"), true, true},
      {"guide not done", false, ns::Value("4"), true, true},
      {"guide never run", false, ns::Value(), true, true},
      {"signed out", false, ns::Value("5"), false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    delegate->setNotificationURL(std::nullopt);
    PXDData::sharedInstance()->setIsGuidingFunction(s.guiding);
    PXDData::sharedInstance()->setSFlagIsLogin(s.signedIn);
    if (s.guideStep.isNil())
      defaults->removeObjectForKey("GuideFunction");
    else
      defaults->setObject_forKey(s.guideStep, "GuideFunction");
    delegate->newVersionNotificationReceive(url);
    ns::RunLoop::main().drain();
    EXPECT_EQ(delegate->notificationURL(), s.kept ? std::optional(url) : std::nullopt);
    EXPECT_TRUE(calls().empty()) << "no message centre";
    EXPECT_EQ(tabs->selectedIndex(), 0);
  }
}


TEST_F(ScreenServicesTest, ADeepLinkLeavesALockScreenInPlace) {
  messageCentreTarget();
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  installTabs();
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("6"), "GuideFunction");
  auto lock = std::make_shared<PXDGXLockViewController>();
  present(delegate->window()->rootViewController(), lock);
  delegate->newVersionNotificationReceive("corvane://deeplinking?messageid=1");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_TRUE(lock->presentingViewController());
}

}  // namespace
