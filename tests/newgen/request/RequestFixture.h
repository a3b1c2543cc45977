// The application package, a local Corvane on 127.0.0.1 and the new data
// store pointed at it, with the notices the store shows recorded.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/request/RecordedRun.h"
#include "tests/support/TestCorvane.h"

// A request class of the tests' own: it records its checker's calls, and
// what had happened by then.
class RecordingRequest : public PXDBaseRequest {
 public:
  std::atomic<int> checkerCalls{0};
  std::atomic<int> completionsBeforeChecker{-1};
  RecordedRun* run = nullptr;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>&, const ns::URLResponsePtr&,
                                                 const ns::ErrorPtr&) override {
    if (run) completionsBeforeChecker.store(run->calls.load());
    checkerCalls.fetch_add(1);
  }
};

class RequestFixture : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The store first: a server that cannot start ends the set-up here, and
    // the tear-down still finds it.
    store_ = PXDData::sharedInstance();
    server_ = std::make_unique<corvane::test::TestCorvane>(serverOptions());
    // The calls these suites build themselves, not a request class's: no
    // session and any body, under resources of their own.
    using corvane::test::BodyRule;
    using corvane::test::SessionIds;
    for (const char* method : {"list", "slow", "gone", "broken", "search"})
      server_->vlsp().declareRoute({.resource = "/runner", .method = method, .ids = SessionIds::None, .body = BodyRule::any()});
    for (const char* method : {"ok", "created", "empty", "refused", "text", "refusedunder200", "nothing"})
      server_->vlsp().declareRoute({.resource = "/check", .method = method, .ids = SessionIds::None, .body = BodyRule::any()});
    store_->setSIpAddress(std::string("127.0.0.1"));
    store_->setSUseHttps(server_->options().https);
    store_->setSPortKORP(server_->korp().port());
    store_->setSPortVLSPFORMAT(server_->vlsp().port());
    store_->setSIsAvailableNetwork(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(text + "|" + image);
    });
  }
  void TearDown() override {
    store_->setNoticePresenter(nullptr);
    PXDBaseRequest::setErrorMappingHook(nullptr);
    server_.reset();
    ns::Bundle::setMainBundlePath("");
  }

  virtual corvane::test::TestCorvaneOptions serverOptions() const { return {}; }

  corvane::test::TestServer& korp() { return server_->korp(); }
  corvane::test::TestServer& vlsp() { return server_->vlsp(); }
  PXDData& store() { return *store_; }

  // A POST to the file service as the request classes build it, without a
  // session or a body: for routes of the suites' own ("/runner", "/check").
  ns::URLRequest fileServiceRequest(const std::string& resource, const std::string& method, double timeout = 7) {
    RecordingRequest builder;
    std::string url = builder.requestStringWithRequestMethod_port_params_isNew(
        PXDBaseRequest::openapiVersion() + resource, server_->vlsp().port(), ns::Dictionary{{"method", method}}, true);
    ns::URLRequest request = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt,
                                                                                            std::nullopt);
    request.setTimeoutInterval(timeout);
    return request;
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
  std::shared_ptr<PXDData> store_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};
