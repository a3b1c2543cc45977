// A person's sign-out on the old settings screen (退出登录, then 确定) and
// the next sign-in on the old sign-in screen against the local Corvane, as
// the old transfer suites drive them: the window's screens swapped as the
// application delegate swaps them, and the package carrying the certificate
// the server's sign-in key answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/AppServices.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/support/ScreenSignOutRows.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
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
  void setUp(TestCorvane& corvane, std::function<std::shared_ptr<ui::Window>()> window,
             std::function<void()> showMain) {
    std::filesystem::copy(CORVANE_RESOURCES_DIR, package_.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(ns::File::writeAtomically(package_.file("public_key.der"),
                                          ns::File::Bytes(sharedPasswordKeyPair().certificateDer())));
    ns::Bundle::setMainBundlePath(package_.path());
    corvane.addSignInResources(sharedPasswordKeyPair().privateKeyPem());
    corvane.addConfigResources();
    corvane.addCertifyResources({});
    corvane.addSignOutResources();
    corvane.addQuotaResources({{1024, 512}});
    corvane.korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{}));
    corvane.korp().answerJSON("/message", "get", ns::Value(ns::Dictionary{{"msgs", ns::Array{}}}));
    auto& org = corvane.organisation();
    corvane.korp().on("/auth1", "refreshtoken", [&org](const ServerRequest& in, ServerResponse& out) {
      if (!org.userForToken(in.json["tokenid"].stringValue())) return out.error(401, 401001, "token invalid");
      out.json(ns::Value(ns::Dictionary{{"expires", 3600}}));
    });
    const auto bob = org.userByAccount("bob");
    ASSERT_TRUE(bob);
    bobsFolder_ = org.addLibrary("Bob", LibraryType::User, bob->id).docid;
    services_ = std::make_shared<OldSignInAndMainServices>();
    services_->window = std::move(window);
    services_->showMain = std::move(showMain);
    AppServices::registerServices(services_);
  }
  void tearDown() { AppServices::registerServices(nullptr); }

  // The settings screen pushed on `navigation`, 退出登录 tapped and 确定
  // picked on its sheet.
  static void signOutOnTheSettings(const std::shared_ptr<ui::NavigationController>& navigation) {
    navigation->pushViewController_animated(yvSettingController::init(), false);
    ui::Automation::settle();
    ui::Automation::tap(ui::ViewQuery::text("退出登录"));
    ns::RunLoop::main().drain();
    ASSERT_FALSE(ui::ListAutomation::alertButtonTitles().empty());
    ui::ListAutomation::pickAlertButton("确定");
  }
  bool signInShown() const { return services_->signIn != nullptr; }
  // The row's account and password typed on the sign-in screen and 登录
  // tapped; done once the main interface is back, signed in.
  void signInOnTheScreen(const ScreenSignOutRow& row, KMData& store) {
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
  std::string folderOf(const ScreenSignOutRow& row, const std::string& alicesFolder) const {
    return row.next == NextAccount::Same ? alicesFolder : bobsFolder_;
  }

 private:
  TempDir package_;
  std::string bobsFolder_;
  std::shared_ptr<OldSignInAndMainServices> services_;
};

}  // namespace corvane::test
