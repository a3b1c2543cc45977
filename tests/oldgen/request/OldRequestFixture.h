// The application package, a local Corvane of a version the old generation
// serves on 127.0.0.1, and the old data store pointed at it (its setters copy
// the session into the old request manager), with the notices the store
// shows and the decisions of the old mappings recorded.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/request/BaseRequestCore.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertBox.h"
#include "platform/uikit/Application.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/common/request/RecordedRun.h"
#include "tests/support/TestCorvane.h"

// A performer that records, safe to call from the request's queues.
class LockedRecordingPerformer : public RecordingPerformer {
 public:
  std::mutex m;
  void setSIsAvailableNetwork(bool available) override {
    std::lock_guard lock(m);
    RecordingPerformer::setSIsAvailableNetwork(available);
  }
  void handleWithIPDisabled() override {
    std::lock_guard lock(m);
    RecordingPerformer::handleWithIPDisabled();
  }
  void handleWithLogoutWithoutClearCache() override {
    std::lock_guard lock(m);
    RecordingPerformer::handleWithLogoutWithoutClearCache();
  }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override {
    std::lock_guard lock(m);
    RecordingPerformer::invalidDeviceAndLogout(kind);
  }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    std::lock_guard lock(m);
    RecordingPerformer::showAlert(alert, std::move(block));
  }
  void showNotice(const ErrorNotice& notice) override {
    std::lock_guard lock(m);
    RecordingPerformer::showNotice(notice);
  }
  std::vector<std::string> recorded() {
    std::lock_guard lock(m);
    return calls;
  }
};

class OldRequestFixture : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // All but the server first: a server that cannot start ends the set-up
    // here, and a tear-down still finds the store and the performer.
    store_ = KMData::sharedInstance();
    performer_ = std::make_shared<LockedRecordingPerformer>();
    server_ = std::make_unique<corvane::test::TestCorvane>(serverOptions());
    // The calls these suites build themselves, not a request class's: no
    // session and any body, under resources of their own.
    using corvane::test::BodyRule;
    using corvane::test::SessionIds;
    for (const char* method : {"list", "slow", "broken"})
      server_->vlsp().declareRoute({.resource = "/runner", .method = method, .ids = SessionIds::None, .body = BodyRule::any()});
    for (const char* method : {"ok", "created", "empty", "gone", "tagged", "chunk", "silent", "answer"})
      server_->vlsp().declareRoute({.resource = "/connection", .method = method, .ids = SessionIds::None, .body = BodyRule::any()});
    store_->setSIpAddress(std::string("127.0.0.1"));
    store_->setSUseHttps(server_->options().https);
    store_->setSPortKORP(server_->korp().port());
    store_->setSPortVLSPFORMAT(server_->vlsp().port());
    store_->setSIsAvailableNetwork(true);
    // The store outlives the test: the next test's uploads make their session
    // in their own home, never go on with this one's.
    store_->setUploadBackgroundSession(nullptr);
    store_->setIsAlertAppeared(false);
    store_->setSFlagIsLogin(true);
    // A sign-out an earlier test made stands until a main interface starts
    // the transfers again, which a test's own screens do not.
    store_->setAccountInvalidFlag(false);
    // A network change an earlier test made and no failure took up.
    store_->setIsNetChanged(false);
    // Wi-Fi only as a launch finds it, on: a share-in or upload test before
    // switched it off for mobile data.
    store_->setSWifiOnly(true);
    store_->clearRecordedSignOutCalls();
    // The new store's flag, which nothing here may change.
    PXDData::sharedInstance()->setSIsAvailableNetwork(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(text + "|" + image);
    });
    KMBaseRequest::setPerformer(performer_);
  }
  void TearDown() override {
    KMRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    // An alert a test left open would cover the next test's screen.
    for (const auto& shown : ui::Application::sharedApplication().windows())
      if (auto alert = std::dynamic_pointer_cast<ui::AlertWindow>(shown)) alert->close();
    KMBaseRequest::setPerformer(nullptr);
    store_->setNoticePresenter(nullptr);
    store_->setSIsAvailableNetwork(true);
    server_.reset();
    kit::Reachability::useMachineNetwork();
    ns::Bundle::setMainBundlePath("");
  }

  virtual corvane::test::TestCorvaneOptions serverOptions() const { return corvane::test::oldGenerationServer(); }

  corvane::test::TestCorvane& corvane() { return *server_; }
  corvane::test::TestServer& korp() { return server_->korp(); }
  corvane::test::TestServer& vlsp() { return server_->vlsp(); }
  KMData& store() { return *store_; }
  LockedRecordingPerformer& performer() { return *performer_; }

  // A POST to the file service's resource, as the request classes build it.
  ns::URLRequest fileServiceRequest(const std::string& resource, const std::string& method, double timeout = 7) {
    KMBaseRequest builder;
    std::string url = builder.requestStringWithRequestMethod_port_params(
        KMBaseRequest::openapiVersion() + resource, vlsp().port(), ns::Dictionary{{"method", method}});
    ns::URLRequest request = KMBaseRequest::requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt,
                                                                                           std::nullopt);
    request.setTimeoutInterval(timeout);
    return request;
  }
  std::string fileServiceURL(const std::string& resource, const std::string& method) {
    KMBaseRequest builder;
    return builder.requestStringWithRequestMethod_port_params(KMBaseRequest::openapiVersion() + resource,
                                                              vlsp().port(), ns::Dictionary{{"method", method}});
  }

  static void waitFor(const std::function<bool()>& done) { ns::RunLoop::main().runUntil(done); }

  // The notices shown so far ("text|image"), after the main queue ran.
  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<KMData> store_;
  std::shared_ptr<LockedRecordingPerformer> performer_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};
