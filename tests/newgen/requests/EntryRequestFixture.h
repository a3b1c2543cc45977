// The local Corvane with its entry resources, the new store pointed at it
// with alice signed in, and a performer that records what the request
// classes' checks show and do. Notices the runner shows itself are recorded
// from the store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

// Marks the alerts that go through the old generation's alert view.
class ViewRecordingPerformer : public RecordingPerformer {
 public:
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    RecordingPerformer::showAlert(alert, std::move(block));
    if (alert.view == AlertView::SingleAlertView) calls.back() += " [old alert]";
  }
};

class EntryRequestFixture : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    store_ = PXDData::sharedInstance();
    corvane::test::pointStoreAtServerSignedInAsAlice(
        *server_, *store_, [this](const std::string& text, const std::string& image) {
          std::lock_guard lock(noticeMutex_);
          storeNotices_.push_back(text + "|" + image);
        });
    PXDRequestTableCheck::setPerformer(performer_);
  }
  void TearDown() override {
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    store_->setNoticePresenter(nullptr);
    server_.reset();
    ns::Bundle::setMainBundlePath("");
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::TestServer& vlsp() { return server_->vlsp(); }
  corvane::test::Organisation& org() { return server_->organisation(); }
  PXDData& store() { return *store_; }

  // The runner takes every request off the live list after its run: a test
  // of a check's own clean-up lists the request again first.
  static void listAgain(const std::shared_ptr<PXDBaseRequest>& request) {
    PXDRequestManager::sharedManager()->addRequest(request);
    ASSERT_TRUE(isLive(request.get()));
  }

  // The docid of an entry of the seeded tree, by name path.
  std::string docid(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  static bool isLive(const PXDBaseRequest* request) {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
  static std::string text(const std::optional<ns::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string();
  }
  static void waitFor(const std::function<bool()>& done) { ns::RunLoop::main().runUntil(done); }
  // The notices the store showed itself ("text|image"), after the main queue ran.
  std::vector<std::string> storeNotices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return storeNotices_;
  }

  // Runs the built request while the server holds the call, until its
  // time-out has passed; the completion finds the device on `network` and
  // runs the request's own check (liveAfterCheck_ tells whether the check
  // left the request on the live list).
  PXDRequestOutcome timeOutThenCheck(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built,
                                     const std::string& resource, const std::string& method,
                                     ns::NetworkKind network) {
    auto hold = vlsp().hold(resource, method);
    PXDRequestOutcome outcome;
    bool done = false;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          kit::Reachability::setDeviceNetwork(network);
          request->checkDataException_withResponse_withError(d, r, e);
          // Before the runner takes the request off the list after the run.
          liveAfterCheck_ = isLive(request.get());
          outcome = {d, r, e};
          ns::DispatchQueue::main()->async([&] { done = true; });
        });
    EXPECT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(built.timeoutInterval() + 0.5);
    waitFor([&] { return done; });
    return outcome;
  }

  std::shared_ptr<ViewRecordingPerformer> performer_ = std::make_shared<ViewRecordingPerformer>();
  bool liveAfterCheck_ = true;

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store_;
  std::mutex noticeMutex_;
  std::vector<std::string> storeNotices_;
};

// The alert a server message becomes under the request tables.
inline const std::string kServerAlert = "alert:提示|服务器的原话|好";
