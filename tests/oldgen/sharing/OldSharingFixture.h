// The old local Corvane with its entry, sharing and share-configuration
// resources, alice signed in on the old store, and a performer that records
// what the old sharing maps show ("box:" for the one-second notice box).
// Each old sharing request is a subject: its class builds its call, the
// server answers it, and the class's own check judges what came back, on the
// run's queue, as the screens call it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "oldgen/request/KMRequestManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "common/store/PXDCoreDataOperator.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"

using Lines = std::vector<std::string>;

class BoxRecordingPerformer : public LockedRecordingPerformer {
 public:
  void showNoticeBox(const ErrorNotice& notice) override {
    std::lock_guard lock(m);
    calls.push_back("box:" + notice.text);
  }
};

// One old sharing request and the call its class builds.
struct Subject {
  std::string name;
  std::shared_ptr<KMBaseRequest> request;
  std::optional<ns::URLRequest> built;
  bool accessControl = true;
  std::string resource;
  std::string method;
  // The check the completion calls; nothing: the class's own.
  std::function<void(KMBaseRequest&, const std::optional<ns::Data>&, const ns::URLResponsePtr&, const ns::ErrorPtr&)>
      check = nullptr;
};

class OldSharingFixture : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    corvane().addSharingResources();
    corvane().addPermissionAndMessageResources();
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    KMBaseRequest::setPerformer(recorder_);
  }
  void TearDown() override {
    store().setIsIPDisabled(false);
    OldRequestFixture::TearDown();
  }

  BoxRecordingPerformer& recorder() { return *recorder_; }

  std::string docid(const std::string& namePath) {
    auto e = corvane().organisation().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  static bool isLive(const KMBaseRequest* request) {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
  corvane::test::TestServer& serviceOf(const Subject& s) { return s.accessControl ? korp() : vlsp(); }

  // A record of the tree for an entry (not saved): a folder (size -1) or a file.
  std::shared_ptr<DocRelation> record(bool folder) {
    auto context = store().coreDataOperator()->managedObjectContext();
    return treerecords::node(context, docid("Alice/Documents"), "Documents", folder ? -1 : 42, nullptr);
  }

  struct Checked {
    Lines calls;
    bool liveAfterCheck = false;
    RequestOutcome outcome;
  };
  // Runs the subject's call on the session road (no handle type) and hands
  // what came back to the class's own check on the run's queue, with the
  // device on `network` by then; with `timeOut` the call is held until the
  // request's time-out has passed.
  Checked runAndCheck(const Subject& s, ns::NetworkKind network = ns::NetworkKind::WiFi, bool timeOut = false) {
    recorder().calls.clear();
    recorder().alertBlocks.clear();
    std::optional<corvane::test::TestServer::Hold> hold;
    if (timeOut) hold = serviceOf(s).hold(s.resource, s.method);
    std::atomic<bool> done{false};
    Checked checked;
    auto request = s.request;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *s.built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          checked.outcome = {d, r, e};
          kit::Reachability::setDeviceNetwork(network);
          if (s.check)
            s.check(*request, d, r, e);
          else
            request->checkDataException_withResponse_withError(d, r, e);
          checked.liveAfterCheck = isLive(request.get());
          done = true;
        });
    if (hold) {
      EXPECT_TRUE(hold->waitUntilHeld(1));
      ns::Clock::advance(s.built->timeoutInterval() + 0.5);
    }
    waitFor([&] { return done.load(); });
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store().setSIsAvailableNetwork(true);
    ns::RunLoop::main().drain();
    checked.calls = recorder().recorded();
    return checked;
  }
  // The subject's call answered with this body and status.
  Checked answered(const Subject& s, std::string body, int status) {
    serviceOf(s).on(s.resource, s.method,
                    [body = std::move(body), status](const corvane::test::ServerRequest&,
                                                     corvane::test::ServerResponse& response) {
                      response.jsonText(body, status);
                    });
    return runAndCheck(s);
  }
  static std::string errorBody(long errcode) {
    return R"({"errcode":)" + std::to_string(errcode) + R"(,"errmsg":"服务器的原话"})";
  }
  // An error answer's HTTP status: the code's first three digits (400 for
  // codes without them).
  static int statusOf(long errcode) {
    const long status = errcode / 1000;
    return static_cast<int>(status >= 400 && status < 600 ? status : 400);
  }

 private:
  std::shared_ptr<BoxRecordingPerformer> recorder_ = std::make_shared<BoxRecordingPerformer>();
};
