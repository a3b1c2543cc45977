// The old generation's first screens: without a stored server the launch
// goes to the old generation at once and shows its sign-in screen; the
// signed-in split; the sign-in screen again once a lock screen has gone.
#include <gtest/gtest.h>

#include <memory>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/screens/main/KMDetailBackgroundViewController.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/main/yvDetailNavigationController.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/uikit/Automation.h"
#include "tests/shell/launch/LaunchFixture.h"

namespace {

using launchtest::LaunchFixture;

// Stricter than the fixture's shownSignInScreen: the root must be a navigation controller holding
// exactly one screen, and that screen must be both a KMLoginController and the delegate's own.
// Anything else gives null.
std::shared_ptr<KMLoginController> oldSignInScreenAtRoot(const AppDelegate& delegate) {
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(delegate.window()->rootViewController());
  if (!navigation || navigation->viewControllers().size() != 1) return nullptr;
  auto login = std::dynamic_pointer_cast<KMLoginController>(navigation->viewControllers().front());
  return login == delegate.LoginController() ? login : nullptr;
}

TEST_F(LaunchFixture, TheOldGenerationShowsItsSignInScreenItsSplitAndItsSignInScreenAfterALock) {
  // The steps of launch() are repeated here because launch() stores a server address and port
  // first. The settings are written before the program entry, in the same order as there.
  writeSettings(ns::Dictionary{});
  corvaneProgramEntry();
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  ui::Application::sharedApplication().setDelegate(delegate);
  ASSERT_TRUE(ui::Application::sharedApplication().launch());
  ns::RunLoop::main().drain();
  // The whole list is compared: the old generation launched once and the new one not at all.
  ASSERT_EQ(delegate->launchedGenerations(), std::vector<AppDelegate::Generation>{AppDelegate::Generation::Old});
  EXPECT_FALSE(delegate->isLaunching());

  auto login = oldSignInScreenAtRoot(*delegate);
  ASSERT_TRUE(login);
  // The first sign-in screen is animated and shows the login info. The one after the lock is asked
  // for with both the other way round, so a leftover screen or flag would be noticed.
  EXPECT_TRUE(login->isAnimation());
  EXPECT_FALSE(login->hideLoginInfo());
  // The old generation registers no DingTalk and WeCom twice.
  std::vector<std::string> registered;
  for (const auto& r : kit::SharePackages::shared().registrations())
    registered.push_back(kit::sharePackageName(r.package));
  EXPECT_EQ(registered, (std::vector<std::string>{"WeChat", "QQ", "Weibo", "WeCom", "WeCom"}));
  // The new generation passes a sessionDelegate with its QQ registration; the old one passes
  // nothing.
  EXPECT_TRUE(kit::SharePackages::shared().registration(kit::SharePackage::QQ)->extras.empty());

  // A changed copy of the current settings, so that everything but the idiom keeps its value. It
  // is set before the main interface is built.
  ns::DeviceSettings pad = ns::DeviceSettings::current();
  pad.idiom = ns::Idiom::Pad;
  ns::DeviceSettings::set(pad);
  delegate->presentMainViewController();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(split);
  EXPECT_EQ(delegate->main(), split);
  // Stops the test here if a side is missing, since both are read by index below.
  ASSERT_EQ(split->viewControllers().size(), 2u);
  EXPECT_EQ(split->viewControllers()[0], KMData::sharedInstance()->tabBarController());
  auto detail = std::dynamic_pointer_cast<yvDetailNavigationController>(split->viewControllers()[1]);
  ASSERT_TRUE(detail);
  ASSERT_EQ(detail->viewControllers().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<KMDetailBackgroundViewController>(detail->viewControllers()[0]));

  auto lock = std::make_shared<GXLockViewController>();
  // The lock screen is really presented, and handed to the delegate as its lockVc, before the
  // sign-in screen is asked for. The delegate then has a screen to dismiss and a reference to
  // drop.
  split->presentViewController_animated_completion(lock, false, nullptr);
  ui::Automation::finishAnimations();
  delegate->setLockVc(lock);
  delegate->presentLoginViewControllerWithHideLoginInfo_Animation(true, false);
  ns::RunLoop::main().drain();
  // Lets a dismissal still being animated end before the lock's presenter is checked.
  ui::Automation::finishAnimations();
  EXPECT_FALSE(lock->presentingViewController());
  EXPECT_FALSE(delegate->lockVc());
  login = oldSignInScreenAtRoot(*delegate);
  ASSERT_TRUE(login);
  // The two arguments of the call above have reached the new screen: hideLoginInfo true, animation
  // false.
  EXPECT_FALSE(login->isAnimation());
  EXPECT_TRUE(login->hideLoginInfo());
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
}

// The old store reaches the old main interface through the services the
// shell registers, as a sign-in's success does.
TEST_F(LaunchFixture, TheOldMainInterfaceIsReachedThroughTheServices) {
  writeSettings(ns::Dictionary{});
  corvaneProgramEntry();
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  ui::Application::sharedApplication().setDelegate(delegate);
  ASSERT_TRUE(ui::Application::sharedApplication().launch());
  ns::RunLoop::main().drain();
  // The starting point matters: with the sign-in screen at the root, the split found later can
  // only come from the call through the services.
  ASSERT_TRUE(oldSignInScreenAtRoot(*delegate));

  auto services = AppServices::current();
  // The registered services are the delegate itself, seen through its base type, so the call below
  // acts on the same window.
  ASSERT_EQ(services, std::static_pointer_cast<AppServices>(delegate));
  services->presentMainViewController();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(split);
  ASSERT_FALSE(split->viewControllers().empty());
  auto tabs = std::dynamic_pointer_cast<KMTabBarController>(split->viewControllers()[0]);
  ASSERT_TRUE(tabs);
  // Not just a tab bar of the right type but the very object the old store holds.
  EXPECT_EQ(tabs, KMData::sharedInstance()->tabBarController());
}

}  // namespace
