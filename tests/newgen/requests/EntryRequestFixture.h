// The local Corvane with its entry resources, the new store pointed at it
// with alice signed in, and a performer that records what the request
// classes' checks show and do. Notices the runner shows itself are recorded
// from the store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

// What one run's completion got.
struct RunEnd {
  std::atomic<int> calls{0};
  std::atomic<long> errorCode{0};
  std::atomic<long> status{0};
  PXDBaseRequest::DataTaskCompletion completion() {
    return [this](std::optional<ns::Data>, ns::URLResponsePtr r, ns::ErrorPtr e) {
      errorCode = e ? e->code() : 0;
      status = PXDRequestOutcome{std::nullopt, r, nullptr}.statusCode();
      calls.fetch_add(1);
    };
  }
};

// Marks the alerts that go through the old generation's alert view.
class ViewRecordingPerformer : public RecordingPerformer {
 public:
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    RecordingPerformer::showAlert(alert, std::move(block));
    if (alert.view == AlertView::SingleAlertView) calls.back() += " [old alert]";
  }
};

// Shows alerts from the main queue, as the store does, so a test whose
// checks run on workers reads what was shown on the main thread only.
class MainQueuePerformer : public ViewRecordingPerformer {
 public:
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    ns::DispatchQueue::main()->async(
        [this, alert, block = std::move(block)] { ViewRecordingPerformer::showAlert(alert, block); });
  }
};

class EntryRequestFixture : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The store first: a server that cannot start ends the set-up here, and
    // the tear-down still finds it.
    store_ = PXDData::sharedInstance();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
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
    return timeOutThenCheck(vlsp(), request, built, resource, method, network);
  }
  // The same for a call of the given service.
  PXDRequestOutcome timeOutThenCheck(corvane::test::TestServer& service, const std::shared_ptr<PXDBaseRequest>& request,
                                     const ns::URLRequest& built, const std::string& resource,
                                     const std::string& method, ns::NetworkKind network) {
    auto hold = service.hold(resource, method);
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

  // A folder listing of alice's library and a top-level listing, started;
  // the top-level one is listed as its own building would list it, without
  // the cancelling that building does.
  struct RunningListings {
    std::shared_ptr<PXDListRequest> folder;
    std::shared_ptr<PXDListDocumentRootRequest> root;
  };
  RunningListings startListings(RunEnd& folderEnd, RunEnd& rootEnd) {
    RunningListings running{PXDListRequest::initWithGNS(docid("Alice")), std::make_shared<PXDListDocumentRootRequest>()};
    running.folder->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *running.folder->sendRequestNativeSync(), std::string("OpenCategory"), std::nullopt, folderEnd.completion());
    auto manager = PXDRequestManager::sharedManager();
    manager->addRequest(running.root);
    running.root->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
            PXDFileServiceCall::urlString(*running.root, "/entrydoc", "get", manager->sPortKORP()), 0, std::nullopt,
            std::nullopt),
        std::nullopt, std::nullopt, rootEnd.completion());
    return running;
  }

  // Runs the built request until it fails in transport: the service answers
  // `status` with a page that is no JSON, or (status 0) holds the call until
  // the request's time-out has passed.
  PXDRequestOutcome failInTransport(corvane::test::TestServer& service, const std::shared_ptr<PXDBaseRequest>& request,
                                    const ns::URLRequest& built, const std::string& resource,
                                    const std::string& method, int status) {
    service.clearFaults();
    if (status) service.failWith(resource, method, status, ns::Value("<html>down</html>"));
    std::optional<corvane::test::TestServer::Hold> hold;
    if (!status) hold = service.hold(resource, method);
    store().setSIsAvailableNetwork(true);
    PXDRequestOutcome outcome;
    std::atomic<bool> done{false};
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          outcome = {std::move(d), std::move(r), std::move(e)};
          done = true;
        });
    if (hold) {
      EXPECT_TRUE(hold->waitUntilHeld(1));
      ns::Clock::advance(built.timeoutInterval() + 0.5);
    }
    waitFor([&] { return done.load(); });
    return outcome;
  }

  // Runs the built request against the server's error answer with `errcode`
  // (its status the code's first three digits, at least 400) and lists the
  // request again once the runner has taken it off, for a check to run on.
  PXDRequestOutcome failWithErrcode(corvane::test::TestServer& service, const std::shared_ptr<PXDBaseRequest>& request,
                                    const ns::URLRequest& built, const std::string& resource,
                                    const std::string& method, long errcode) {
    service.answerError(resource, method, static_cast<int>(std::max(400L, errcode / 1000)), errcode, "服务器的原话");
    PXDRequestOutcome outcome = request->sendRequestAndWait(built);
    EXPECT_FALSE(outcome.isSuccess());
    waitFor([&] { return !isLive(request.get()); });
    listAgain(request);
    return outcome;
  }

  // A document-tree record as the screens hand it to requests (size -1: a
  // folder; none: no size at all), in a store of the test's own.
  std::shared_ptr<DocRelation> relation(const std::string& docID, const std::string& name,
                                        std::optional<std::int64_t> size) {
    auto node = treerecords::node(recordContext(), docID, name, size.value_or(0), nullptr);
    node->docDetail()->setDataSize(size);
    return node;
  }
  // A recycle-bin record, likewise.
  std::shared_ptr<DocRecycle> recycleRecord(const std::string& docID, const std::string& name, std::int64_t size) {
    auto record = treerecords::insert<DocRecycle>(recordContext());
    record->setDocID(docID);
    record->setDocName(name);
    record->setDataSize(size);
    return record;
  }

  std::shared_ptr<ViewRecordingPerformer> performer_ = std::make_shared<ViewRecordingPerformer>();
  bool liveAfterCheck_ = true;

 private:
  std::shared_ptr<cd::ManagedObjectContext> recordContext() {
    if (!records_) {
      records_ = PXDCoreDataOperator::initWithDataModel_dataBaseURL(
          "FolderStruct", ns::URL::fileURLWithPath(recordsHome_.file("FolderStruct.sqlite")));
    }
    return records_->managedObjectContext();
  }

  corvane::test::TempDir recordsHome_;
  std::shared_ptr<PXDCoreDataOperator> records_;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store_;
  std::mutex noticeMutex_;
  std::vector<std::string> storeNotices_;
};

// The alert a server message becomes under the request tables.
inline const std::string kServerAlert = "alert:提示|服务器的原话|好";
