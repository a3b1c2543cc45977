// A person's sign-out on the settings screen (退出登录, then 确定) and the
// next sign-in on the sign-in screen against the local Corvane, as the new
// transfer lists' suites drive them: the window's screens swapped as the
// application delegate swaps them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "PXDController/PXD_PersonalModule/PXDSettingController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/PXDController/TransferListHost.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/ScreenSignOutRows.h"
#include "tests/support/TestCorvane.h"

namespace transferlisttest {

using corvane::test::kScreenSignOutRows;
using corvane::test::NextAccount;
using corvane::test::ScreenSignOutRow;

// The sign-in screen after a sign-out, the main interface after a sign-in.
class SignInAndMainServices : public viewtest::Services {
 public:
  std::function<void()> showMain;
  std::shared_ptr<PXDLoginController> signIn;
  void newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool, bool) override {
    signIn = PXDLoginController::initWithAnimation_thirdAuth(false, std::nullopt);
    auto navigation = std::make_shared<ui::NavigationController>();
    navigation->pushViewController_animated(signIn, false);
    window->setRootViewController(navigation);
  }
  void newVersionPresentMainViewController() override {
    signIn.reset();
    if (showMain) showMain();
  }
};

class ScreenSignOut {
 public:
  // The server's calls of the way, bob's own library, and the services over
  // `window`; `showMain` shows the main interface.
  void setUp(corvane::test::TestCorvane& corvane, const std::shared_ptr<ui::Window>& window,
             std::function<void()> showMain) {
    bobsFolder_ = corvane::test::serveScreenSignOut(corvane, package_);
    services_ = std::make_shared<SignInAndMainServices>();
    services_->window = window;
    services_->showMain = std::move(showMain);
    AppServices::registerServices(services_);
  }
  // As setUp, the main interface being the transfers tab around the list
  // `pick` takes from the transfer hub as it is then: `list`, `navigation`
  // and `tabs` become it, and `then` runs once it is shown.
  template <class List, class Pick>
  void setUpShowingTheHub(corvane::test::TestCorvane& corvane, const std::shared_ptr<ui::Window>& window,
                          PXDData& store, std::shared_ptr<List>& list,
                          std::shared_ptr<ui::NavigationController>& navigation,
                          std::shared_ptr<ui::TabBarController>& tabs, Pick pick,
                          std::function<void()> then = {}) {
    setUp(corvane, window, [&, window, pick, then] {
      list = pick(*PXDTransferViewController::sharedManager());
      auto host = hostInTransfersTab(list, store);
      navigation = host.navigation;
      tabs = host.tabs;
      window->setRootViewController(tabs);
      if (then) then();
      ui::Automation::settle();
    });
  }
  void tearDown() { AppServices::registerServices(nullptr); }

  static void signOutOnTheSettings(const std::shared_ptr<ui::NavigationController>& navigation) {
    corvane::test::signOutOnTheSettings(navigation, PXDSettingController::init());
  }
  bool signInShown() const { return services_->signIn != nullptr; }
  // Done once the main interface is back, signed in.
  void signInOnTheScreen(const ScreenSignOutRow& row, PXDData& store) {
    corvane::test::signInOn(services_->signIn, row, [&] { return !services_->signIn && store.sFlagIsLogin(); });
  }
  // The signed-in account's own library.
  std::string folderOf(const ScreenSignOutRow& row, const std::string& alicesFolder) const {
    return row.next == NextAccount::Same ? alicesFolder : bobsFolder_;
  }

 private:
  corvane::test::TempDir package_;
  std::string bobsFolder_;
  std::shared_ptr<SignInAndMainServices> services_;
};

}  // namespace transferlisttest
