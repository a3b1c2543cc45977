// A person's sign-out on the old settings screen (退出登录, then 确定) and
// the next sign-in on the old sign-in screen against the local Corvane, as
// the old transfer suites drive them: the window's screens swapped as the
// application delegate swaps them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/AppServices.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/support/ScreenSignOutRows.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// The old sign-in screen after a sign-out, the main interface after a
// sign-in, in the test's window.
class OldSignInAndMainServices : public AppServices {
 public:
  std::function<std::shared_ptr<ui::Window>()> window;
  std::function<void()> showMain;
  std::shared_ptr<KMLoginController> signIn;
  std::shared_ptr<ui::Window> keyWindow() const override { return window(); }
  std::shared_ptr<ui::ViewController> rootViewController() const override {
    auto shown = window();
    return shown ? shown->rootViewController() : nullptr;
  }
  void presentLoginViewControllerWithHideLoginInfo_Animation(bool, bool) override {
    signIn = KMLoginController::initWithAnimation(false);
    window()->setRootViewController(ui::NavigationController::initWithRootViewController(signIn));
  }
  void presentMainViewController() override {
    signIn.reset();
    if (showMain) showMain();
  }
};

class OldScreenSignOut {
 public:
  // The server's calls of the way (and what the old sign-in and main
  // interface ask besides), bob's own library, and the services over the
  // window `window` answers; `showMain` shows the main interface.
  void setUp(TestCorvane& corvane, std::function<std::shared_ptr<ui::Window>()> window,
             std::function<void()> showMain) {
    bobsFolder_ = serveScreenSignOut(corvane, package_);
    corvane.addConfigResources();
    corvane.addCertifyResources({});
    corvane.korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{}));
    corvane.korp().answerJSON("/message", "get", ns::Value(ns::Dictionary{{"msgs", ns::Array{}}}));
    services_ = std::make_shared<OldSignInAndMainServices>();
    services_->window = std::move(window);
    services_->showMain = std::move(showMain);
    AppServices::registerServices(services_);
  }
  void tearDown() { AppServices::registerServices(nullptr); }

  static void signOutOnTheSettings(const std::shared_ptr<ui::NavigationController>& navigation) {
    corvane::test::signOutOnTheSettings(navigation, yvSettingController::init());
  }
  bool signInShown() const { return services_->signIn != nullptr; }
  // Done once the main interface is back, signed in.
  void signInOnTheScreen(const ScreenSignOutRow& row, KMData& store) {
    signInOn(services_->signIn, row, [&] { return !services_->signIn && store.sFlagIsLogin(); });
  }
  std::string folderOf(const ScreenSignOutRow& row, const std::string& alicesFolder) const {
    return row.next == NextAccount::Same ? alicesFolder : bobsFolder_;
  }

 private:
  TempDir package_;
  std::string bobsFolder_;
  std::shared_ptr<OldSignInAndMainServices> services_;
};

}  // namespace corvane::test
