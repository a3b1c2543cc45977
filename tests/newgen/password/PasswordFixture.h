// A package of the test's own (the real "config" and the certificate of a key
// pair the test makes, as "public_key.der"), a local Corvane whose
// access-control service changes passwords (checking the signature over the
// bytes it received with its own copy of the client signing constant and
// decrypting with the private key) and hands out image codes, the new store
// pointed at it, and a window with the sign-in and change-password screens
// behind the module router. Alerts, notices and sign-outs are observed; the
// sign-outs themselves are the session suite's.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDChangeLoginPasswordRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "platform/security/Digest.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"

namespace passwordtest {

// The server's copy of the client signing constant.
inline constexpr const char* kServerSignKey = "Cv7mR2qxT";

// The pair whose certificate the package holds and whose private key the
// server reads passwords with.
inline const corvane::test::TestCertificate& serverKeyPair() { return corvane::test::sharedPasswordKeyPair(); }

// A password as the server reads it, with its private key.
inline std::optional<std::string> decryptPassword(const std::string& base64) {
  return corvane::test::TestCorvane::decryptPassword(serverKeyPair().privateKeyPem(), base64);
}

// The sign-in and change-password screens the router hands out.
class LoginTarget : public kit::RouterTarget {
 public:
  static inline std::shared_ptr<ui::ViewController> made;
  static inline ns::Value params;
  LoginTarget() {
    addAction("Action_PXDLoginVCWithAnimation", [](const ns::Value& p) {
      params = p;
      made = std::make_shared<ui::ViewController>();
      return ns::Value(made);
    });
  }
};

class ChangePasswordTarget : public kit::RouterTarget {
 public:
  static inline std::shared_ptr<ui::ViewController> made;
  ChangePasswordTarget() {
    addAction("Action_PXDChangePasswordInit", [](const ns::Value&) {
      made = std::make_shared<ui::ViewController>();
      return ns::Value(made);
    });
  }
};

// What the user was shown: the alert on screen (title, message, buttons) and
// the notices.
struct Shown {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::vector<std::string> notices;
};

class PasswordFixture : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    auto config = ns::File::read(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    writePackageFile("config.plist", *config);
    writePackageFile("public_key.der", serverKeyPair().certificateDer());

    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The store first: a server that cannot start ends the set-up here, and
    // the tear-down still finds it.
    store_ = PXDData::sharedInstance();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    store_->setSIpAddress(std::string("127.0.0.1"));
    store_->setSUseHttps(false);
    store_->setSPortKORP(server_->korp().port());
    store_->setSPortVLSPFORMAT(server_->vlsp().port());
    // The launch's configuration probe has told the store the version.
    store_->setServerVersion(server_->options().serverVersion);
    store_->setSIsAvailableNetwork(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(mutex_);
      notices_.push_back(text + "|" + image);
    });
    performer_->clearRecordedSignOuts();
    performer_->setSignOutRoads([](SignOutKind) {});

    services_->window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    services_->window->setRootViewController(std::make_shared<ui::ViewController>());
    services_->window->makeKeyAndVisible();
    AppServices::registerServices(services_);
    auto& router = kit::Router::sharedInstance();
    router.registerTargetClass("Target_PXDLogin", [] { return std::make_shared<LoginTarget>(); });
    router.registerTargetClass("Target_PXDChangePassword", [] { return std::make_shared<ChangePasswordTarget>(); });
    LoginTarget::made = nullptr;
    ChangePasswordTarget::made = nullptr;

    for (const auto& user : server_->organisation().users()) passwords_[user.account] = user.password;
    addPasswordResources();
  }

  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    auto& router = kit::Router::sharedInstance();
    router.unregisterTargetClass("Target_PXDLogin");
    router.unregisterTargetClass("Target_PXDChangePassword");
    AppServices::registerServices(nullptr);
    store_->setNoticePresenter(nullptr);
    store_->setServerConfigDic(std::nullopt);
    store_->setSFlagIsLogin(false);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    server_.reset();
    PackageFixture::TearDown();
  }

  // The access-control service's password change and image codes.
  void addPasswordResources() {
    korp().on("/auth1", "modifypassword", [this](const corvane::test::ServerRequest& in,
                                                 corvane::test::ServerResponse& out) {
      if (in.queryValue("sign") != sec::md5Hex(in.body + kServerSignKey))
        return out.error(403, 403099, "signature does not match");
      auto oldPassword = decryptPassword(in.json["oldpwd"].stringValue());
      auto newPassword = decryptPassword(in.json["newpwd"].stringValue());
      if (!oldPassword || !newPassword) return out.error(400, 400000, "cannot read the passwords");
      std::lock_guard lock(mutex_);
      auto found = passwords_.find(in.json["account"].stringValue());
      if (found == passwords_.end() || found->second != *oldPassword)
        return out.error(401, 401003, "account or password wrong");
      found->second = *newPassword;
      out.json(ns::Value(ns::Dictionary{}));
    });
    korp().on("/auth1", "getvcode", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      // Line breaks inside the Base64 text, as servers send long values.
      std::string text = ns::base64EncodedString(
          vcodePicture(), ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithCarriageReturn |
                              ns::Base64EncodingEndLineWithLineFeed);
      out.json(ns::Value(ns::Dictionary{{"uuid", "vcode-7"}, {"vcode", text}}));
    });
  }

  // The image code's picture: 60 x 24 pixels of one colour.
  static ns::Data vcodePicture() {
    return ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 1), {60, 24})
        ->PNGRepresentation();
  }

  std::string passwordOf(const std::string& account) {
    std::lock_guard lock(mutex_);
    return passwords_[account];
  }

  // The change as the change-password screen runs it: built, sent by the
  // runner, the outcome moved to the main queue and, unless it is a status
  // 200 without an error, handed to the request's check there.
  PXDRequestOutcome runChange(const std::shared_ptr<PXDChangeLoginPasswordRequest>& request) {
    auto built = request->sendRequestNativeSync();
    EXPECT_TRUE(built);
    if (!built) return {};
    auto result = std::make_shared<std::optional<PXDRequestOutcome>>();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, result](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([request, result, data, response, error] {
            PXDRequestOutcome outcome{data, response, error};
            if (!outcome.isSuccess()) request->checkDataException_withResponse_withError(data, response, error);
            *result = outcome;
          });
        });
    ns::RunLoop::main().runUntil([result] { return result->has_value(); });
    return result->value_or(PXDRequestOutcome{});
  }

  static ns::Dictionary message(const std::string& account, const std::string& oldPassword,
                                const std::string& newPassword) {
    return ns::Dictionary{{"account", account}, {"oldpwd", oldPassword}, {"newpwd", newPassword},
                          {"vcodeinfo", ns::Dictionary{}}};
  }

  // What the user sees once the main queue has run.
  Shown shown() {
    ns::RunLoop::main().drain();
    Shown s;
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (alert && alert->isVisible()) {
      s.title = alert->title().value_or("");
      s.message = alert->message().value_or("");
      s.buttons = ui::ListAutomation::alertButtonTitles();
    }
    std::lock_guard lock(mutex_);
    s.notices = notices_;
    return s;
  }
  // What is on screen now, without running the main queue: "alert",
  // "notice" or "nothing".
  std::string shownNow() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (alert && alert->isVisible()) return "alert";
    std::lock_guard lock(mutex_);
    return notices_.empty() ? "nothing" : "notice";
  }
  void clearShown() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    if (auto alert = PXDSingleAlertView::sharedAlertView()->alert(); alert && alert->isVisible()) {
      auto buttons = ui::ListAutomation::alertButtonTitles();
      if (!buttons.empty()) ui::ListAutomation::pickAlertButton(buttons.front());
    }
    ns::RunLoop::main().drain();
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    std::lock_guard lock(mutex_);
    notices_.clear();
  }

  bool inLiveList(const PXDBaseRequest* request) const {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::TestServer& korp() { return server_->korp(); }
  PXDData& store() { return *store_; }
  std::shared_ptr<viewtest::Services> services_ = std::make_shared<viewtest::Services>();
  std::shared_ptr<PXDDataErrorPerformer> performer_ = PXDDataErrorPerformer::sharedPerformer();

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store_;
  std::mutex mutex_;
  std::vector<std::string> notices_;
  std::map<std::string, std::string> passwords_;
};

}  // namespace passwordtest
