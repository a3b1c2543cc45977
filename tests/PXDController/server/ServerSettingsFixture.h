// The server settings screen presented over the launched application's
// window, a local Corvane over HTTPS (the test CA imported as an anchor), a
// previous server in force in the data stores, and a sign-in target that
// records what the module router asks of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDServerSettingsViewController.h"
#include "common/AppServices.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXUtility.h"
#include "common/model/UniversalMessageEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "shell/AppDelegate.h"
#include "tests/support/FreshStores.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"

// The new generation's sign-in screen as the router hands it out.
class RecordedSignInScreen : public ui::ViewController {
 public:
  std::string className() const override { return "RecordedSignInScreen"; }
};

// Target "PXDLogin": each call recorded with its parameters.
class RecordingSignInTarget : public kit::RouterTarget {
 public:
  struct Call {
    ns::Value params;
    std::shared_ptr<RecordedSignInScreen> screen;
  };
  static std::vector<Call>& calls() {
    static std::vector<Call> all;
    return all;
  }
  RecordingSignInTarget() {
    addAction("Action_PXDLoginVCWithAnimation", [](const ns::Value& params) -> ns::Value {
      auto screen = std::make_shared<RecordedSignInScreen>();
      calls().push_back({params, screen});
      return ns::Value(std::static_pointer_cast<ns::Object>(screen));
    });
  }
};

class ServerSettingsFixture : public testing::Test {
 protected:
  // The server in force before the screen opens: nothing listens there.
  static constexpr const char* kPreviousAddress = "previous.localhost";
  static constexpr std::int64_t kPreviousKorp = 9998;
  static constexpr std::int64_t kPreviousVlsp = 9123;

  // The application package the launch reads (its OEM configuration
  // among others).
  virtual void preparePackage() { ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR); }

  void SetUp() override {
    preparePackage();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    sec::TrustStore::shared().importAnchor(*ca_);
    corvane::test::TestCorvaneOptions options;
    options.https = true;
    server_ = std::make_unique<corvane::test::TestCorvane>(options);

    // Without a stored server the launch starts the old generation and
    // leaves its window up.
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    ASSERT_TRUE(delegate_);
    ui::Application::sharedApplication().setDelegate(delegate_);
    ASSERT_TRUE(ui::Application::sharedApplication().launch());
    ns::RunLoop::main().drain();
    ASSERT_TRUE(delegate_->window());
    // The old sign-in, without a stored server, opens its server settings as
    // it first appears; the tests open the screen they look at themselves.
    if (auto root = delegate_->window()->rootViewController(); root && root->presentedViewController()) {
      root->dismissViewControllerAnimated_completion(false, nullptr);
      ui::Automation::finishAnimations();
    }

    kit::Router::sharedInstance().registerTargetClass("Target_PXDLogin",
                                                      [] { return std::make_shared<RecordingSignInTarget>(); });
    RecordingSignInTarget::calls().clear();

    store_ = PXDData::sharedInstance();
    store_->setSIpAddress(std::string(kPreviousAddress));
    store_->setSUseHttps(false);
    store_->setSPortKORP(kPreviousKorp);
    store_->setSPortVLSPFORMAT(kPreviousVlsp);
    store_->setSIsAvailableNetwork(true);
    store_->setIsRefreshLoginPage(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string&) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(text);
    });
    KMData::sharedInstance()->setSIpAddress(std::string(kPreviousAddress));
    KMData::sharedInstance()->setSUseHttps(false);
    KMData::sharedInstance()->setSPortKORP(kPreviousKorp);
    KMData::sharedInstance()->setSPortVLSPFORMAT(kPreviousVlsp);
  }

  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    while (!ui::ListAutomation::alertButtonTitles().empty())
      ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
    ui::Automation::finishAnimations();
    // Not there when the set-up stopped early (a server that cannot start).
    if (store_) store_->setNoticePresenter(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDLogin");
    if (delegate_ && delegate_->window()) delegate_->window()->setHidden(true);
    AppServices::registerServices(nullptr);
    server_.reset();
    sec::TrustStore::shared().removeAnchor(*ca_);
    ns::Bundle::setMainBundlePath("");
  }

  // ---- the saved servers
  static void insertSavedServer(const std::string& ip, std::int64_t saveIPTime) {
    auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
    context->performBlockAndWait([&] {
      auto made = std::dynamic_pointer_cast<ServerMessage>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                        context));
      made->setServerIP(ip);
      made->setSaveIPTime(saveIPTime);
      ASSERT_TRUE(context->save());
    });
  }
  // Every saved server's address, newest first, as the store holds them.
  static std::vector<std::string> savedServers() {
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const auto& record :
         PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt)) {
      auto server = std::dynamic_pointer_cast<ServerMessage>(record);
      if (server) found.emplace_back(server->saveIPTime().value_or(0), server->serverIP().value_or(""));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }

  // ---- the screen
  void openScreen() {
    screen_ = PXDServerSettingsViewController::init();
    auto navigation = ui::NavigationController::initWithRootViewController(screen_);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    opener_ = delegate_->window()->rootViewController();
    opener_->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  PXDServerSettingsViewController& screen() { return *screen_; }

  // Replaces a field's text as a person does: everything deleted, then typed.
  // Returns what the field shows afterwards.
  static std::string retype(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ui::Automation::deleteBackward(field, ns::utf16Length(field->text()));
    ui::Automation::typeText(field, text);
    return field->text();
  }
  void fill(const std::string& address, const std::string& korpText, const std::string& vlspText) {
    retype(screen_->ipAddress(), address);
    retype(screen_->korp(), korpText);
    retype(screen_->vlspformat(), vlspText);
  }
  void fillWithServer(const std::string& address = "127.0.0.1") {
    fill(address, std::to_string(korp().port()), std::to_string(vlsp().port()));
  }
  // Taps OK and lets the probe run to its end (the button comes back).
  void submitAndWait() {
    ui::Automation::tap(screen_->OkButton());
    ns::RunLoop::main().runUntil([&] { return screen_->OkButton()->isEnabled(); });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
  }

  // The message of the validation alert on screen ("" for none).
  static std::string validationAlert() {
    ns::RunLoop::main().drain();
    for (const char* message : {"域名只能包含英文、数字及-.字符，长度范围3~100个字符，请重新输入",
                                "IP地址格式形如XXX.XXX.XXX.XXX，每段必须是0~255之间的整数，请重新输入",
                                "端口号必须是1~65535之间的整数，请重新输入"}) {
      if (ui::Automation::findOrNull(ui::ViewQuery::text(message))) return message;
    }
    return "";
  }
  static void closeAlerts() {
    while (!ui::ListAutomation::alertButtonTitles().empty())
      ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
    ui::Automation::finishAnimations();
  }

  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }

  // ---- the previous server stays in force
  void expectPreviousServerInForce() {
    EXPECT_EQ(store_->sIpAddress(), std::optional<std::string>(kPreviousAddress));
    EXPECT_FALSE(store_->sUseHttps());
    EXPECT_EQ(store_->sPortKORP(), kPreviousKorp);
    EXPECT_EQ(store_->sPortVLSPFORMAT(), kPreviousVlsp);
    auto old = KMData::sharedInstance();
    EXPECT_EQ(old->sIpAddress(), std::optional<std::string>(kPreviousAddress));
    EXPECT_FALSE(old->sUseHttps());
    EXPECT_EQ(old->sPortKORP(), kPreviousKorp);
    EXPECT_EQ(old->sPortVLSPFORMAT(), kPreviousVlsp);
    auto manager = PXDRequestManager::sharedManager();
    EXPECT_EQ(manager->ipAddress(), std::optional<std::string>(kPreviousAddress));
    EXPECT_EQ(manager->sPortKORP(), static_cast<std::uint64_t>(kPreviousKorp));
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::TestServer& korp() { return server_->korp(); }
  corvane::test::TestServer& vlsp() { return server_->vlsp(); }
  PXDData& store() { return *store_; }
  AppDelegate& delegate() { return *delegate_; }
  std::shared_ptr<ui::ViewController> opener() const { return opener_; }

 private:
  // Made first and gone last: the launch makes the stores in a home of the
  // test's own, as in a process of its own.
  corvane::test::FreshStores fresh_;
  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<AppDelegate> delegate_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<PXDServerSettingsViewController> screen_;
  std::shared_ptr<ui::ViewController> opener_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};
