// A person's sign-out on the settings screen (退出登录, then 确定) and the
// next sign-in on the sign-in screen against the local Corvane, as the
// transfer lists' suites drive them: the window's screens swapped as the
// application delegate swaps them, and the package carrying the certificate
// the server's sign-in key answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "PXDController/PXD_PersonalModule/PXDSettingController.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/Organisation.h"
#include "tests/support/ScreenSignOutRows.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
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
  // The server's sign-in, sign-out and quota calls, bob's own library, and
  // the services over `window`; `showMain` shows the main interface.
  void setUp(corvane::test::TestCorvane& corvane, const std::shared_ptr<ui::Window>& window,
             std::function<void()> showMain) {
    std::filesystem::copy(CORVANE_RESOURCES_DIR, package_.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(ns::File::writeAtomically(package_.file("public_key.der"),
                                          ns::File::Bytes(corvane::test::sharedPasswordKeyPair().certificateDer())));
    ns::Bundle::setMainBundlePath(package_.path());
    corvane.addSignInResources(corvane::test::sharedPasswordKeyPair().privateKeyPem());
    corvane.addSignOutResources();
    corvane.addQuotaResources({{1024, 512}});
    auto& org = corvane.organisation();
    corvane.korp().on("/auth1", "refreshtoken",
                      [&org](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
                        if (!org.userForToken(in.json["tokenid"].stringValue()))
                          return out.error(401, 401001, "token invalid");
                        out.json(ns::Value(ns::Dictionary{{"expires", 3600}}));
                      });
    const auto bob = org.userByAccount("bob");
    ASSERT_TRUE(bob);
    bobsFolder_ = org.addLibrary("Bob", corvane::test::LibraryType::User, bob->id).docid;
    services_ = std::make_shared<SignInAndMainServices>();
    services_->window = window;
    services_->showMain = std::move(showMain);
    AppServices::registerServices(services_);
  }
  void tearDown() { AppServices::registerServices(nullptr); }

  // The settings screen pushed on `navigation`, 退出登录 tapped and 确定
  // picked on its sheet.
  static void signOutOnTheSettings(const std::shared_ptr<ui::NavigationController>& navigation) {
    auto settings = PXDSettingController::init();
    navigation->pushViewController_animated(settings, false);
    ui::Automation::settle();
    ui::Automation::tap(ui::ViewQuery::text("退出登录"));
    ns::RunLoop::main().drain();
    ASSERT_FALSE(ui::ListAutomation::alertButtonTitles().empty());
    ui::ListAutomation::pickAlertButton("确定");
  }
  bool signInShown() const { return services_->signIn != nullptr; }
  // The row's account and password typed on the sign-in screen and 登录
  // tapped; done once the main interface is back, signed in.
  void signInOnTheScreen(const ScreenSignOutRow& row, PXDData& store) {
    auto screen = services_->signIn;
    ASSERT_TRUE(screen) << "the sign-out shows the sign-in screen";
    ui::Automation::settleTransfers();
    for (const auto& field : {screen->textFieldAccount(), screen->textFieldPassword()})
      ui::Automation::deleteBackward(field, field->text().size());
    ui::Automation::typeText(screen->textFieldAccount(), row.account);
    ui::Automation::typeText(screen->textFieldPassword(), row.password);
    if (ui::Automation::coveringView(screen->buttonLogin())) ui::Automation::dismissKeyboard();
    ui::Automation::tap(screen->buttonLogin());
    ns::RunLoop::main().runUntil([&] { return !services_->signIn && store.sFlagIsLogin(); });
    ui::Automation::settle();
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
