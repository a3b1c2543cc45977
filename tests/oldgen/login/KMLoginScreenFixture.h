// The old sign-in screen as the shell shows it: the root of a navigation
// controller that is the root of a shown window, on a phone of 375 × 667
// points unless a test asks for another device before the screen is made,
// against the old local Corvane that signs "old.signin" in, with the
// application delegate as the services, so that a hand-over shows the old
// main interface.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/Window.h"
#include "shell/AppDelegate.h"
#include "tests/oldgen/session/OldSignInFixture.h"

class KMLoginScreenFixture : public OldSignInFixture {
 protected:
  static constexpr const char* kPassword = "Secret-42";

  void SetUp() override {
    OldSignInFixture::SetUp();
    device_ = ns::DeviceSettings::current();
    useDevice(ns::Idiom::Phone, 375, 667);
    // What the old main interface asks once it is up.
    korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{}));
    korp().answerJSON("/message", "get", ns::Value(ns::Dictionary{{"msgs", ns::Array{}}}));
    // The user's record the sign-in reads; tests with other completions
    // replace these routes.
    corvane().addCertifyResources({});
    services_ = std::make_shared<AppDelegate>();
    AppServices::registerServices(services_);
    store().setSFlagIsLogin(false);
    store().setIsNewBigVersion(false);
    store().setSAccount(std::nullopt);
    store().setSPwd(std::nullopt);
    store().setSCustomerAuthTypeID(std::string("left from before"));
    clearSavedAccounts();
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    if (window_) window_->setHidden(true);
    screen_.reset();
    window_.reset();
    clearSavedAccounts();
    AppServices::registerServices(nullptr);
    ns::DeviceSettings::set(device_);
    OldSignInFixture::TearDown();
  }

  static void useDevice(ns::Idiom idiom, double width, double height) {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = idiom;
    settings.screenWidth = width;
    settings.screenHeight = height;
    ns::DeviceSettings::set(settings);
  }

  // Makes the screen and shows it; its first appearance has run (the
  // configuration may still be on its way).
  std::shared_ptr<KMLoginController> show(bool animation = false) {
    screen_ = KMLoginController::initWithAnimation(animation);
    window_ = ui::Window::create();
    window_->setRootViewController(ui::NavigationController::initWithRootViewController(screen_));
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    return screen_;
  }

  // Shows the screen once the server's configuration (with `changes`) has
  // been applied and the image code it asks for has come.
  std::shared_ptr<KMLoginController> showConfigured(ns::Dictionary changes = {}) {
    corvane().setServerConfigChanges(std::move(changes));
    auto screen = show();
    waitFor([&] { return screen->dicConfig() && (!screen->isShowVcode() || screen->vcodeInfoDic()); });
    ui::Automation::settle();
    korp().clearRequests();
    return screen;
  }

  void typeCredentials(const std::string& account, const std::string& password) {
    ui::Automation::deleteBackward(screen_->textFieldAccount(), screen_->textFieldAccount()->text().size());
    ui::Automation::typeText(screen_->textFieldAccount(), account);
    ui::Automation::typeText(screen_->textFieldPassword(), password);
  }

  // Taps the sign-in button and waits until the old main interface shows or
  // the busy state has ended (with a new image code where one is due).
  void signIn() {
    const std::string codeBefore = imageCodeId();
    ui::Automation::tap(screen_->buttonLogin());
    waitFor([&] {
      return shownTabs() || (!isBusy() && (!screen_->isShowVcode() || imageCodeId() != codeBefore)) ||
             dialogShown() || (screen_->agreementView() && screen_->agreementView()->superview());
    });
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  std::string imageCodeId() const {
    return screen_->vcodeInfoDic() ? (*screen_->vcodeInfoDic())["uuid"].stringValue() : "";
  }
  bool isBusy() const {
    return screen_->loginingView()->superview() != nullptr || screen_->loginingIndicator()->isAnimating();
  }
  bool dialogShown() const {
    return ui::Automation::findOrNull(ui::ViewQuery::withTag(MyDefineSecondCertifyView::kBoxTag)) != nullptr;
  }
  std::size_t calls(const char* resource, const char* method) { return korp().requestsFor(resource, method).size(); }

  // The old main interface the hand-over showed; null before.
  std::shared_ptr<KMTabBarController> shownTabs() const {
    auto split = std::dynamic_pointer_cast<openSplitViewController>(services_->main());
    if (!split || split->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<KMTabBarController>(split->viewControllers()[0]);
  }
  // The token refresh the hand-over sends has been answered and handled.
  void waitForHandOverRequests() {
    waitFor([&] { return !korp().requestsFor("/auth1", "refreshtoken").empty(); });
    waitFor([] { return KMRequestManager::sharedManager()->requests().empty(); });
    ns::RunLoop::main().drain();
  }
  void expectSignedIn() {
    ASSERT_TRUE(shownTabs());
    EXPECT_TRUE(store().sFlagIsLogin());
    EXPECT_EQ(store().sUserId(), user_.id);
    waitForHandOverRequests();
  }
  void expectNotSignedIn() {
    EXPECT_FALSE(shownTabs());
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_FALSE(isBusy());
  }

  // The account names the saved-accounts list shows, top to bottom.
  std::vector<std::string> rowTexts() {
    std::vector<std::string> out;
    auto table = screen_->tableView();
    const auto rows = screen_->tableView_numberOfRowsInSection(*table, 0);
    for (std::int64_t row = 0; row < rows; ++row) {
      auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0));
      std::string text = "<no cell>";
      if (cell)
        for (const auto& view : cell->contentView()->subviews())
          if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) text = label->text();
      out.push_back(text);
    }
    return out;
  }
  void tapRow(std::int64_t row) {
    ui::ListAutomation::selectRow(screen_->tableView(), ui::IndexPath::indexPathForRow_inSection(row, 0));
    ui::Automation::settle();
  }

  // ---- the saved accounts of the old store's server/account context
  static std::shared_ptr<cd::ManagedObjectContext> accountContext() {
    return KMData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
  }
  // Accounts (name, save time) used on this server, saved.
  static void saveAccounts(const std::string& serverIP, const std::vector<std::pair<std::string, std::int64_t>>& accounts) {
    auto context = accountContext();
    context->performBlockAndWait([&] {
      auto server = std::dynamic_pointer_cast<ServerMessage>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                        context));
      server->setServerIP(serverIP);
      server->setSaveIPTime(1);
      for (const auto& [name, time] : accounts) {
        auto made = std::dynamic_pointer_cast<Account>(
            cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Account::kEntityName, context));
        made->setAccountName(name);
        made->setSaveAccountTime(time);
        made->setParentServerMessage(server);
      }
      ASSERT_TRUE(context->save());
    });
  }
  static std::vector<std::string> savedAccountNames(const std::string& serverIP) {
    std::vector<std::string> names;
    for (const auto& record : KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
             "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", serverIP}}))
      if (auto account = std::dynamic_pointer_cast<Account>(record)) names.push_back(account->accountName().value_or(""));
    std::sort(names.begin(), names.end());
    return names;
  }
  static void clearSavedAccounts() {
    auto context = accountContext();
    context->performBlockAndWait([&] {
      for (const char* entity : {Account::kEntityName, ServerMessage::kEntityName})
        for (const auto& record : context->executeFetchRequest_error(cd::FetchRequest(entity), nullptr))
          context->deleteObject(record);
      context->save();
    });
  }

  ns::DeviceSettings device_;
  std::shared_ptr<AppDelegate> services_;
  std::shared_ptr<KMLoginController> screen_;
  std::shared_ptr<ui::Window> window_;
};
