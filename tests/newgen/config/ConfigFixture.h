// The session fixture's local Corvane and store, with the token refresh
// route, and a performer that records what the configuration and refresh
// checks show and do, from whichever queue they run on.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/foundation/URLResponse.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/session/SessionFixture.h"

// RecordingPerformer's lines, written under a lock.
class LockedPerformer : public ErrorDecisionPerformer {
 public:
  std::atomic<bool> signedIn{false};

  bool sFlagIsLogin() override { return signedIn.load(); }
  void setSIsAvailableNetwork(bool available) override { record([&](auto& r) { r.setSIsAvailableNetwork(available); }); }
  void handleWithIPDisabled() override { record([](auto& r) { r.handleWithIPDisabled(); }); }
  void handleWithLogoutWithoutClearCache() override { record([](auto& r) { r.handleWithLogoutWithoutClearCache(); }); }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override {
    record([&](auto& r) { r.invalidDeviceAndLogout(kind); });
  }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    record([&](auto& r) { r.showAlert(alert, std::move(block)); });
  }
  void showNotice(const ErrorNotice& notice) override { record([&](auto& r) { r.showNotice(notice); }); }
  void presentChangePassword() override { record([](auto& r) { r.presentChangePassword(); }); }

  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return recorded_.calls;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    recorded_.calls.clear();
  }

 private:
  template <class F>
  void record(F&& f) {
    std::lock_guard lock(mutex_);
    f(recorded_);
  }
  std::mutex mutex_;
  RecordingPerformer recorded_;
};

class ConfigFixture : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    server().addConfigResources();
    store().setServerVersion(server().options().serverVersion);
    PXDRequestTableCheck::setPerformer(performer_);
  }
  void TearDown() override {
    SessionFixture::TearDown();
    PXDRequestTableCheck::setPerformer(nullptr);
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(std::nullopt);
    manager->setTokenID(std::nullopt);
  }

  // alice's session in the request manager and the store's signed-in flag.
  void signInAlice() {
    aliceId_ = server().organisation().userByAccount("alice")->id;
    aliceToken_ = server().signIn("alice");
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(aliceId_);
    manager->setTokenID(aliceToken_);
    store().setSFlagIsLogin(true);
    performer_->signedIn = true;
  }

  static bool isLive(const PXDBaseRequest* request) {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
  static std::size_t liveCount(const PXDBaseRequest* request) {
    std::size_t n = 0;
    for (const auto& r : PXDRequestManager::sharedManager()->requests()) n += r.get() == request;
    return n;
  }

  // An answer as a check receives it.
  static std::optional<ns::Data> body(const std::string& text) { return ns::Data(text.begin(), text.end()); }
  static std::optional<ns::Data> errorBody(long long code, const std::string& errmsg = "服务器的原话") {
    return body("{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + errmsg + "\"}");
  }
  static ns::URLResponsePtr status(long code) {
    return std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/", code, "HTTP/1.1", ns::HTTPHeaderFields());
  }
  static ns::ErrorPtr urlError(long code) { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code); }

  std::shared_ptr<LockedPerformer> performer_ = std::make_shared<LockedPerformer>();
  std::string aliceId_;
  std::string aliceToken_;
};
