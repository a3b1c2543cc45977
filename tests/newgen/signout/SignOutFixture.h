// A signed-in user of the local Corvane ("alice", its real token in the
// session), a copy of the application package whose "config" names the
// Hexmoor edition's host as 127.0.0.1, an outside party's sign-in service of
// its own, a window whose root is a tab bar holding the settings screen, and
// application services that record what they are asked.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_PersonalModule/PXDSettingController.h"
#include "common/views/PXDRetainAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/session/SessionStateFixture.h"
#include "tests/support/TempDir.h"

class SignOutServices : public FakeAppServices {
 public:
  SignOutServices(RecordedCalls& recorded, std::shared_ptr<ui::Window> window)
      : FakeAppServices(recorded), recorded_(recorded), window_(std::move(window)) {}
  std::shared_ptr<ui::Window> keyWindow() const override { return window_; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return window_->rootViewController(); }
  void newVersionExitApplication() override { recorded_.add("app.exit"); }

 private:
  RecordedCalls& recorded_;
  std::shared_ptr<ui::Window> window_;
};

class SignOutFixture : public SessionStateFixture {
 public:
  static constexpr const char* kCallerScheme = "customerapp";

  // For the arrangements of table rows.
  corvane::test::TestServer& korpServer() { return korp(); }
  PXDData& dataStore() { return store(); }
  std::string outsideLogoutUrl() const { return outside_->urlForPath("/sso/logout"); }
  // What the sign-out route answers from now on.
  void answerLogout(int status, ns::Value body) {
    std::lock_guard lock(logoutMutex_);
    logoutStatus_ = status;
    logoutBody_ = std::move(body);
  }
  void answerLogoutError(int status, long errcode) {
    answerLogout(status, ns::Value(ns::Dictionary{{"errcode", errcode}, {"errmsg", "服务器说不"}}));
  }
  void setEditionHost(const std::string& hexmoorHost) {
    const std::string configPath = package_.path() + "/config.plist";
    ns::Dictionary config = ns::dictionaryWithContentsOfFile(configPath).value_or(ns::Dictionary{});
    config.set("EditionServerHosts", ns::Dictionary{{"Hexmoor", hexmoorHost}, {"Nordvale", "nordvale.corvane.invalid"}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(config), configPath));
  }

 protected:

  void SetUp() override {
    SessionStateFixture::SetUp();
    makePackage();
    addSessionResources(server());
    // What the me tab asks as it appears: the quota and the unread count.
    server().addQuotaResources({{1024, 512}, {1024, 0}});
    server().addPermissionAndMessageResources();
    korp().on("/auth1", "logout", [this](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      logoutArrivedAt_.store(ns::Clock::now());
      std::lock_guard lock(logoutMutex_);
      out.json(logoutBody_, logoutStatus_);
    });
    outside_ = std::make_unique<corvane::test::TestServer>(corvane::test::TestServerOptions{"outside"});
    outside_->onPath("/sso/logout", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{{"result", "ok"}}));
    });
    token_ = server().signIn("alice");
    userId_ = server().organisation().userByAccount("alice")->id;
    store().setSUserId(userId_);
    store().setSTokenId(token_);
    PXDRequestManager::sharedManager()->setUserID(userId_);
    PXDRequestManager::sharedManager()->setTokenID(token_);
    store().setIsCertify(false);
    store().setCertifyCustomerMessageDic(ns::Dictionary{{"ThirdURLScheme", kCallerScheme}});
    store().setAuthorizedBackURL(std::string(kCallerScheme));
    store().setLogoutUrl(std::nullopt);
    PXDGXLockPassword::saveLockPassword(std::string("1234"));
    store().setSPassCode(std::string("4321"));
    ui::Application::sharedApplication().setInstalledApplicationSchemes({kCallerScheme});
    ui::Application::sharedApplication().clearOpenedURLs();

    settings_ = PXDSettingController::init();
    tabs_ = std::make_shared<ui::TabBarController>();
    tabs_->setViewControllers({settings_});
    window_ = ui::Window::create();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    services_ = std::make_shared<SignOutServices>(world_.recorded, window_);
    AppServices::registerServices(services_);
    ui::Automation::settle();
    waitForRefresh();
    korp().clearRequests();
    world_.recorded.clear();
  }
  // Until the me tab's refresh has ended (the unread count reopens the gate).
  void waitForRefresh() {
    waitFor([this] { return store().requestIsFinishForMyView(); });
    ns::RunLoop::main().drain();
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    PXDRetainAlertView::sharedAlertView()->dismissAlertView();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    PXDSingleAlertView::sharedAlertView()->dismissActionSheet();
    ui::Automation::finishAnimations();
    if (window_) window_->setHidden(true);
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    ui::Application::sharedApplication().setInstalledApplicationSchemes({});
    SessionStateFixture::TearDown();
    outside_.reset();
  }

  // The package with the Hexmoor edition's host set to the local server's.
  void makePackage() {
    namespace fs = std::filesystem;
    fs::copy(CORVANE_RESOURCES_DIR, package_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    setEditionHost("127.0.0.1");
    ns::Bundle::setMainBundlePath(package_.path());
  }

  // Server calls other than the probe, in order, on both services.
  std::vector<std::string> sent() {
    std::vector<std::string> calls;
    for (const auto& r : korp().requests())
      if (r.resource != "/ping") calls.push_back(r.resource + " " + r.apiMethod());
    for (std::size_t i = 0; i < outside_->requests().size(); ++i) calls.push_back("outside logout");
    return calls;
  }
  std::vector<std::string> alertTitles() {
    ns::RunLoop::main().drain();
    return ui::ListAutomation::alertButtonTitles();
  }
  std::string token_;
  std::string userId_;
  // The virtual time at which the last sign-out request reached the server.
  std::atomic<double> logoutArrivedAt_{-1};
  std::mutex logoutMutex_;
  int logoutStatus_ = 200;
  ns::Value logoutBody_ = ns::Value(ns::Dictionary{});
  corvane::test::TempDir package_;
  std::unique_ptr<corvane::test::TestServer> outside_;
  std::shared_ptr<PXDSettingController> settings_;
  std::shared_ptr<ui::TabBarController> tabs_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<SignOutServices> services_;
};
