// A sign-in handed over by another app: the store points at one server (at
// an address nobody answers on), the hand-over names another, a local
// Corvane over HTTPS that knows "alice", her session and an outside party's
// ticket. The shell's services are recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/helpers/PXUtility.h"
#include "platform/foundation/Value.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/session/SessionFixture.h"
#include "tests/support/TestCertificates.h"

class RecordingServices : public AppServices {
 public:
  std::shared_ptr<ui::Window> keyWindow() const override { return window; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return nullptr; }
  void newVersionPresentMainViewController() override { ++mainShown; }
  void newVersionNoticeCustomerInstallApp() override { ++installNotices; }
  void oldVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                       bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button) override {
    oldParams = params;
    oldConfig = config;
    oldFromCustomer = isHexmoorNordvale;
    oldButton = button;
    ++oldCalls;
  }

  std::shared_ptr<ui::Window> window;
  int mainShown = 0;
  int installNotices = 0;
  int oldCalls = 0;
  std::optional<ns::Dictionary> oldParams;
  std::optional<ns::Dictionary> oldConfig;
  bool oldFromCustomer = false;
  std::shared_ptr<ui::Button> oldButton;
};

class HandOverFixture : public SessionFixture {
 protected:
  static constexpr const char* kStoredIP = "127.0.0.9";
  static constexpr const char* kTicket = "TKT-7Q4";
  static constexpr const char* kThirdPartyId = "plvrk";

  void SetUp() override {
    SessionFixture::SetUp();
    sec::TrustStore::shared().importAnchor(*ca_);
    corvane::test::TestCorvaneOptions options;
    options.https = true;
    handOver_ = std::make_unique<corvane::test::TestCorvane>(options);
    addSessionResources(*handOver_);
    corvane::test::TestCorvane::CertifySettings certify;
    certify.thirdPartyId = kThirdPartyId;
    certify.tickets[kTicket] = "alice";
    handOver_->addCertifyResources(certify);
    aliceId_ = handOver_->organisation().userByAccount("alice")->id;
    aliceToken_ = handOver_->signIn("alice");

    store().setSIpAddress(std::string(kStoredIP));
    storedKorp_ = store().sPortKORP();
    storedVlsp_ = store().sPortVLSPFORMAT();
    store().setSFlagIsLogin(false);
    store().setSAccount(std::string("previous"));
    store().setBackScheme(std::nullopt);
    store().setAuthorizedBackURL(std::nullopt);
    store().setCertifyCustomerMessageDic(std::nullopt);
    PXUtility::sharedInstance()->setIsNewBigVersion(true);

    services_ = std::make_shared<RecordingServices>();
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    services_->window = window_;
    AppServices::registerServices(services_);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    AppServices::registerServices(nullptr);
    if (window_) window_->setHidden(true);
    window_.reset();
    handOver_.reset();
    sec::TrustStore::shared().removeAnchor(*ca_);
    SessionFixture::TearDown();
  }

  corvane::test::TestCorvane& handOver() { return *handOver_; }
  std::string korpPort() const { return std::to_string(handOver_->korp().port()); }
  std::string vlspPort() const { return std::to_string(handOver_->vlsp().port()); }
  // "ip", "korpport" and "vlspport" of the hand-over's server as pairs.
  std::string serverPairs() const { return "ip=127.0.0.1&korpport=" + korpPort() + "&vlspport=" + vlspPort(); }
  void offerOutsideParty() {
    handOver_->setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", kThirdPartyId}}}});
  }
  std::size_t callsOf(const std::string& method) { return handOver_->korp().requestsFor("/auth1", method).size(); }

  // Nothing of the hand-over was stored.
  void expectStoreUntouched() {
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_EQ(store().sIpAddress(), std::string(kStoredIP));
    EXPECT_EQ(store().sPortKORP(), storedKorp_);
    EXPECT_EQ(store().sPortVLSPFORMAT(), storedVlsp_);
    EXPECT_EQ(store().sAccount(), std::string("previous"));
  }
  // Alice's session on the hand-over's server.
  void expectSignedInAsAlice() {
    EXPECT_TRUE(store().sFlagIsLogin());
    EXPECT_EQ(store().sUserId(), aliceId_);
    EXPECT_EQ(store().sIpAddress(), std::string("127.0.0.1"));
    EXPECT_EQ(store().sPortKORP(), handOver_->korp().port());
    EXPECT_EQ(store().sPortVLSPFORMAT(), handOver_->vlsp().port());
    EXPECT_TRUE(store().sUseHttps());
    EXPECT_EQ(store().sAccount(), std::string("alice"));
  }
  std::string text(const char* key) { return store().getLocalizableStringForKey_withTable(key); }

  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  std::unique_ptr<corvane::test::TestCorvane> handOver_;
  std::shared_ptr<RecordingServices> services_;
  std::shared_ptr<ui::Window> window_;
  std::string aliceId_;
  std::string aliceToken_;
  std::int64_t storedKorp_ = 0;
  std::int64_t storedVlsp_ = 0;
};
