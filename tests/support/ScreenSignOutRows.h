// A person's sign-out on the settings screen and the next sign-in on the
// sign-in screen, for both generations' stop tables: who signs in after it
// (the same account again, or another with a library of its own), what the
// local Corvane answers on the way, and the sign-in typed as a person types
// it. Each generation's helper adds its own screens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/support/Organisation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

enum class NextAccount { Same, Another };

struct ScreenSignOutRow {
  NextAccount next;
  const char* name;
  const char* account;
  const char* password;
};

inline void PrintTo(const ScreenSignOutRow& row, std::ostream* os) { *os << row.name; }

inline constexpr ScreenSignOutRow kScreenSignOutRows[] = {
    {NextAccount::Same, "SameAccount", "alice", Organisation::kDefaultTestPassword},
    {NextAccount::Another, "AnotherAccount", "bob", "bob-test-fixture-1"},
};

// The package (copied into `package`) carries the certificate the server's
// sign-in key answers; the server signs in, signs out, refreshes tokens and
// tells the quota; bob gets a library of his own, whose id is the answer.
inline std::string serveScreenSignOut(TestCorvane& corvane, TempDir& package) {
  std::filesystem::copy(CORVANE_RESOURCES_DIR, package.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(ns::File::writeAtomically(package.file("public_key.der"),
                                        ns::File::Bytes(sharedPasswordKeyPair().certificateDer())));
  ns::Bundle::setMainBundlePath(package.path());
  corvane.addSignInResources(sharedPasswordKeyPair().privateKeyPem());
  corvane.addSignOutResources();
  corvane.addQuotaResources({{1024, 512}});
  auto& org = corvane.organisation();
  corvane.korp().on("/auth1", "refreshtoken", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!org.userForToken(in.json["tokenid"].stringValue())) return out.error(401, 401001, "token invalid");
    out.json(ns::Value(ns::Dictionary{{"expires", 3600}}));
  });
  const auto bob = org.userByAccount("bob");
  EXPECT_TRUE(bob);
  return bob ? org.addLibrary("Bob", LibraryType::User, bob->id).docid : std::string();
}

// `settings` pushed on `navigation`, 退出登录 tapped and 确定 picked on its
// sheet.
inline void signOutOnTheSettings(const std::shared_ptr<ui::NavigationController>& navigation,
                                 const std::shared_ptr<ui::ViewController>& settings) {
  navigation->pushViewController_animated(settings, false);
  ui::Automation::settle();
  ui::Automation::tap(ui::ViewQuery::text("退出登录"));
  ns::RunLoop::main().drain();
  ASSERT_FALSE(ui::ListAutomation::alertButtonTitles().empty());
  ui::ListAutomation::pickAlertButton("确定");
}

// The row's account and password typed on the sign-in screen and 登录
// tapped; done once `signedIn` holds.
template <class SignInScreen>
void signInOn(const std::shared_ptr<SignInScreen>& screen, const ScreenSignOutRow& row,
              const std::function<bool()>& signedIn) {
  ASSERT_TRUE(screen) << "the sign-out shows the sign-in screen";
  ui::Automation::settleTransfers();
  for (const auto& field : {screen->textFieldAccount(), screen->textFieldPassword()})
    ui::Automation::deleteBackward(field, field->text().size());
  ui::Automation::typeText(screen->textFieldAccount(), row.account);
  ui::Automation::typeText(screen->textFieldPassword(), row.password);
  if (ui::Automation::coveringView(screen->buttonLogin())) ui::Automation::dismissKeyboard();
  ui::Automation::tap(screen->buttonLogin());
  ns::RunLoop::main().runUntil(signedIn);
  ui::Automation::settle();
}

}  // namespace corvane::test
