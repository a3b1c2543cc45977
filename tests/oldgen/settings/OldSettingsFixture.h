// The old "我的" tab on a local Corvane older than 6: alice signed in on the
// old store, the quota, unread count, sign-out and revocation answered by
// the server, an outside party's sign-out service, and application services
// that write down what they are asked.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/store/GXLockPassword.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/Window.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TempDir.h"

// Provides the surroundings for tests of the old settings: services that record requests instead
// of acting on them, and a fixture with a signed-in account, scripted server answers and a window.
// SetUp prepares all of this but shows nothing; a test calls showSettings, which builds the tab
// interface and waits for the first refresh. The server handlers read their answers when a request
// arrives, so answerQuota and answerLogout can change them during a test. What the screens ask of
// the application is then read from the services' list of calls.
class OldSettingsServices : public AppServices {
 public:
  explicit OldSettingsServices(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}
  std::shared_ptr<ui::Window> keyWindow() const override { return window_; }
  // Asks the window each time, so it follows the root that showSettings installs after these
  // services were created. The window must not be null.
  std::shared_ptr<ui::ViewController> rootViewController() const override { return window_->rootViewController(); }
  // Both flags become part of the entry: hiding the login information without animation is
  // recorded as "presentLogin YES NO".
  void presentLoginViewControllerWithHideLoginInfo_Animation(bool hide, bool animation) override {
    add(std::string("presentLogin") + (hide ? " YES" : " NO") + (animation ? " YES" : " NO"));
  }
  void presentMainViewController() override { add("presentMain"); }
  void exitApplication() override { add("exit"); }
  // Opens no screen; mode 3 just leaves the entry "lock 3".
  void showGXLockViewController(std::int32_t mode) override { add("lock " + std::to_string(mode)); }
  // Returns a copy made under the lock, so a caller can go through it while further calls are
  // being added.
  std::vector<std::string> calls() {
    std::lock_guard lock(m_);
    return calls_;
  }
  // Works on the copy from calls() and takes no lock itself; holding m_ here would lock the same
  // non-recursive mutex twice.
  bool has(const std::string& call) {
    for (const auto& c : calls())
      if (c == call) return true;
    return false;
  }
  void clear() {
    std::lock_guard lock(m_);
    calls_.clear();
  }

 private:
  void add(std::string call) {
    std::lock_guard lock(m_);
    calls_.push_back(std::move(call));
  }
  std::shared_ptr<ui::Window> window_;
  std::mutex m_;
  std::vector<std::string> calls_;
};

class OldSettingsFixture : public OldRequestFixture {
 public:
  // SetUp uses this one scheme for the caller's stored details, for the address to go back to and
  // for the installed applications, so the three agree.
  static constexpr const char* kCallerScheme = "customerapp";

 protected:
  // The package is made before the store is filled and before any screen exists. The window
  // precedes the services because they keep a pointer to it.
  void SetUp() override {
    OldRequestFixture::SetUp();
    makePackage();
    corvane().addPermissionAndMessageResources();
    auto& org = corvane().organisation();
    // The body and status are read under the lock for each request, not captured here, so a later
    // answerQuota applies from the next request on.
    korp().on("/quota", "getuserquota", [this](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      std::lock_guard lock(answerMutex_);
      out.json(quotaBody_, quotaStatus_);
    });
    korp().on("/auth1", "logout", [this](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      std::lock_guard lock(answerMutex_);
      out.json(logoutBody_, logoutStatus_);
    });
    // Signs out the session named by the request's "tokenid", so a revoked token really ends on
    // the test server.
    korp().on("/auth1", "revoketoken", [&org](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
      org.signOut(in.json["tokenid"].stringValue());
      out.json(ns::Value(ns::Dictionary{}));
    });
    outside_ = std::make_unique<corvane::test::TestServer>(corvane::test::TestServerOptions{"outside"});
    outside_->onPath("/sso/logout", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{{"result", "ok"}}));
    });
    store().setSUserId(org.userByAccount("alice")->id);
    // The token comes from a real sign-in of the account whose id was stored just before, so the
    // id and the token belong together.
    store().setSTokenId(corvane().signIn("alice"));
    store().setSAccount(std::string("alice"));
    store().setUserMessage(std::nullopt);
    store().setIsCertify(false);
    store().setCertifyCustomerMessageDic(ns::Dictionary{{"ThirdURLScheme", kCallerScheme}});
    store().setAuthorizedBackURL(std::string(kCallerScheme));
    store().setLogoutUrl(std::nullopt);
    store().setMsgNotReadNumber(0);
    GXLockPassword::saveLockPassword(std::nullopt);
    ui::Application::sharedApplication().setInstalledApplicationSchemes({kCallerScheme});
    ui::Application::sharedApplication().clearOpenedURLs();
    window_ = ui::Window::create();
    services_ = std::make_shared<OldSettingsServices>(window_);
    AppServices::registerServices(services_);
  }

  // Pending work and animations finish while the window and services still exist. The alert
  // service is shared, so its alert and action sheet are closed here or they would still be up in
  // the next test.
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    SingleAlertView::sharedAlertView()->dismiss();
    SingleAlertView::sharedAlertView()->dismissActionSheet();
    // The dismissals above may animate too, so they are finished before the window is hidden.
    ui::Automation::finishAnimations();
    if (window_) window_->setHidden(true);
    AppServices::registerServices(nullptr);
    GXLockPassword::saveLockPassword(std::nullopt);
    ui::Application::sharedApplication().setInstalledApplicationSchemes({});
    outside_.reset();
    OldRequestFixture::TearDown();
  }

  // The settings screen as the root of the fourth tab's stack, shown, with
  // its first refresh over.
  std::shared_ptr<yvSettingController> showSettings() {
    settings_ = yvSettingController::init();
    auto stack = std::make_shared<ui::NavigationController>(settings_);
    tabs_ = std::make_shared<ui::TabBarController>();
    // Three empty controllers fill indexes 0 to 2, which puts the settings stack at index 3, the
    // one selected below.
    tabs_->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(),
                               std::make_shared<ui::ViewController>(), stack});
    tabs_->setSelectedIndex(3);
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    waitForRefresh();
    return settings_;
  }
  // Until the refresh has ended: the quota's rows rebuilt and the unread
  // count answered.
  void waitForRefresh() {
    waitFor([this] { return store().requestIsFinishForMyView() && korp().requestsFor("/quota", "getuserquota").size() > 0; });
    // The wait can end while blocks are still queued on the main loop; running them brings the
    // screen up to date before a test reads it.
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  // Status and body change under one lock, so a request never gets the new status with the old
  // body.
  void answerQuota(int status, ns::Value body) {
    std::lock_guard lock(answerMutex_);
    quotaStatus_ = status;
    quotaBody_ = std::move(body);
  }
  void answerLogout(int status, ns::Value body) {
    std::lock_guard lock(answerMutex_);
    logoutStatus_ = status;
    logoutBody_ = std::move(body);
  }
  // An entry {1024, 512} becomes a dictionary with "quota" 1024 and "used" 512 inside the
  // "quotainfos" array; no entries give an empty array.
  static ns::Value quotaInfos(std::vector<std::pair<std::int64_t, std::int64_t>> entries) {
    ns::Array infos;
    for (auto [quota, used] : entries) infos.push_back(ns::Value(ns::Dictionary{{"quota", quota}, {"used", used}}));
    return ns::Value(ns::Dictionary{{"quotainfos", infos}});
  }

  // Replaces the whole "EditionServerHosts" entry in the temporary package and keeps the other
  // keys. A missing or unreadable configuration starts out empty. A failed write is a fatal
  // failure, but it returns from this method only.
  void setEditionHost(const std::string& hexmoorHost) {
    const std::string configPath = package_.path() + "/config.plist";
    ns::Dictionary config = ns::dictionaryWithContentsOfFile(configPath).value_or(ns::Dictionary{});
    config.set("EditionServerHosts", ns::Dictionary{{"Hexmoor", hexmoorHost}, {"Nordvale", "nordvale.corvane.invalid"}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(config), configPath));
  }
  std::string outsideLogoutUrl() const { return outside_->urlForPath("/sso/logout"); }

  // A new cell of the settings table, as the table would ask for it.
  std::shared_ptr<ui::TableViewCell> cell(std::int64_t section, std::int64_t row) {
    // The index path takes the row first, the reverse of this method's order: cell(2, 0) is row 0
    // of section 2.
    return settings_->tableView_cellForRowAtIndexPath(*settings_->tableView(), ui::IndexPath::indexPathForRow_inSection(row, section));
  }
  // The texts of the labels the view holds, depth first.
  static std::vector<std::string> labelTexts(const std::shared_ptr<ui::View>& view) {
    std::vector<std::string> texts;
    collectLabelTexts(view, texts);
    return texts;
  }

  // Runs the main loop first, so an alert still queued there is up before its buttons are listed.
  std::vector<std::string> alertTitles() {
    ns::RunLoop::main().drain();
    return ui::ListAutomation::alertButtonTitles();
  }

  std::shared_ptr<yvSettingController> settings_;
  std::shared_ptr<ui::TabBarController> tabs_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<OldSettingsServices> services_;
  std::unique_ptr<corvane::test::TestServer> outside_;
  corvane::test::TempDir package_;

 private:
  // A label comes before the labels inside it. Empty labels are left out but their subviews are
  // still visited, and a null view adds nothing.
  static void collectLabelTexts(const std::shared_ptr<ui::View>& view, std::vector<std::string>& out) {
    if (!view) return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
      out.push_back(label->text());
    for (const auto& sub : view->subviews()) collectLabelTexts(sub, out);
  }
  // Works on a copy, so changes to the configuration never reach the shared resources. The host is
  // written before the copy becomes the main bundle.
  void makePackage() {
    namespace fs = std::filesystem;
    fs::copy(CORVANE_RESOURCES_DIR, package_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    setEditionHost("127.0.0.1");
    ns::Bundle::setMainBundlePath(package_.path());
  }

  // Guards the four answer fields below, which tests write and server handlers read.
  std::mutex answerMutex_;
  int quotaStatus_ = 200;
  ns::Value quotaBody_ = quotaInfos({{1024, 512}});
  int logoutStatus_ = 200;
  ns::Value logoutBody_ = ns::Value(ns::Dictionary{});
};
