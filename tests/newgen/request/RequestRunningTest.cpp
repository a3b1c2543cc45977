// The two runners against the local Corvane: answers, the network flag, the
// offline short-cut and the probe that ends it, search cancelling, the live
// list, and the bounded wait on the main queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "newgen/request/PXDPingRequest.h"
#include "newgen/requests/entry/PXDSearchRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/OperationQueue.h"
#include "tests/newgen/request/RequestFixture.h"
#include "tests/support/Bytes.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class RequestRunning : public RequestFixture {};


TEST_F(RequestRunning, AnswersReachTheCompletionOnTheRequestQueueWhateverTheirStatus) {
  vlsp().answerJSON("/runner", "list", ns::Value(ns::Dictionary{{"dirs", ns::Array{}}}));
  vlsp().answerError("/runner", "gone", 404, 404006, "gone");
  vlsp().failWith("/runner", "broken", 500, ns::Value(ns::Dictionary{{"errcode", 500000}}));
  struct Case {
    const char* method;
    long status;
    const char* bodyPart;
  };
  for (Case c : {Case{"list", 200, "\"dirs\""}, Case{"gone", 404, "404006"}, Case{"broken", 500, "500000"}}) {
    SCOPED_TRACE(c.method);
    RecordedRun run;
    auto request = std::make_shared<RecordingRequest>();
    auto task = request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        fileServiceRequest("/runner", c.method), std::nullopt, std::nullopt, run.completion());
    EXPECT_EQ(task, request->task());
    EXPECT_TRUE(request->session());
    waitFor([&] { return run.done(); });
    EXPECT_EQ(run.calls.load(), 1);
    EXPECT_EQ(run.status(), c.status);
    EXPECT_EQ(run.errorCode(), 0);
    EXPECT_NE(run.body().find(c.bodyPart), std::string::npos);
    EXPECT_FALSE(run.onMainThread);
    EXPECT_TRUE(store().sIsAvailableNetwork());
  }
  // The body the server received: a POST with the query the builder made.
  auto received = vlsp().requestsFor("/runner", "list");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].httpMethod, "POST");
}

struct OfflineCase {
  const char* handleType;  // nullptr: none
  bool notice;
  long errorCode;
  bool alertAppeared;
};

TEST_F(RequestRunning, OfflineRunsAnswerAtOnceByHandleTypeAndThenProbe) {
  const OfflineCase cases[] = {
      {nullptr, true, 0, false},
      {"OpenFile", true, 0, false},
      {"isRefreshOpenCategory", true, 0, false},
      {"someOtherAction", true, 0, false},
      {"Thumbnail", false, 0, false},
      {"OpenCategory", false, -1001, false},
      {"OpenRecycleCategory", false, -1001, false},
      {"mutiDeletesRecycle", false, -1001, false},
      {"mutiRestoreRecycle", false, -1001, false},
      {"mutiSizeRecycle", false, -1001, false},
      {"singleMutiCopys", false, -1001, false},
      {"singleCopy", false, -1001, false},
      {"mutiCopys", false, -1001, false},
      {"singleMove", false, -1001, false},
      {"singleMutiMoves", false, -1001, false},
      {"mutiMoves", false, -1001, false},
      {"getMessage", false, -1001, false},
      {"mutiDeletes", false, -1001, true},
  };
  for (const OfflineCase& c : cases) {
    SCOPED_TRACE(c.handleType ? c.handleType : "(none)");
    store().setIsAlertAppeared(false);
    store().setSIsAvailableNetwork(false);
    const std::size_t pingsBefore = korp().requestsFor("/ping").size();
    const std::size_t noticesBefore = notices().size();
    RecordedRun run;
    auto request = std::make_shared<RecordingRequest>();
    std::optional<std::string> handleType;
    if (c.handleType) handleType = c.handleType;
    auto task = request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        fileServiceRequest("/runner", "list"), handleType, std::nullopt, run.completion());
    // Answered before the runner returned, on the calling thread.
    ASSERT_EQ(run.calls.load(), 1);
    EXPECT_TRUE(run.onMainThread);
    EXPECT_FALSE(task);
    EXPECT_EQ(run.status(), 301);
    EXPECT_FALSE(run.data);
    EXPECT_EQ(run.errorCode(), c.errorCode);
    if (c.errorCode) {
      EXPECT_EQ(run.error->domain(), ns::NSURLErrorDomain);
    }
    EXPECT_EQ(store().isAlertAppeared(), c.alertAppeared);
    auto shown = notices();
    ASSERT_EQ(shown.size(), noticesBefore + (c.notice ? 1 : 0));
    if (c.notice) {
      EXPECT_EQ(shown.back(), "无法连接服务器|哭脸");
    }
    // The network was not touched, but the server is probed again, and its
    // answer brings the client back.
    waitFor([&] { return store().sIsAvailableNetwork(); });
    EXPECT_EQ(korp().requestsFor("/ping").size(), pingsBefore + 1);
    EXPECT_TRUE(vlsp().requestsFor("/runner").empty());
  }
}

TEST_F(RequestRunning, TransportFailuresSetTheNetworkFlagAndTheNextRunTakesTheShortCut) {
  // A time-out: the flag goes down.
  {
    auto hold = vlsp().hold("/runner", "slow");
    RecordedRun run;
    auto request = std::make_shared<RecordingRequest>();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        fileServiceRequest("/runner", "slow", 7), std::nullopt, std::nullopt, run.completion());
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(7.5);
    waitFor([&] { return run.done(); });
    EXPECT_EQ(run.errorCode(), ns::NSURLErrorTimedOut);
    EXPECT_FALSE(store().sIsAvailableNetwork());
  }
  // The next run is answered without the network; the probe that follows
  // finds the server and brings the flag back.
  {
    auto holdPing = korp().hold("/ping");
    RecordedRun run;
    auto request = std::make_shared<RecordingRequest>();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        fileServiceRequest("/runner", "list"), std::string("OpenCategory"), std::nullopt, run.completion());
    EXPECT_EQ(run.errorCode(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(vlsp().requestsFor("/runner", "list").size(), 0u);
    ASSERT_TRUE(holdPing.waitUntilHeld(1));
    EXPECT_FALSE(store().sIsAvailableNetwork());
    holdPing.release();
    waitFor([&] { return store().sIsAvailableNetwork(); });
  }
  // A refused connection also counts as unreachable; an answer of any
  // status does not.
  {
    RecordedRun run;
    auto request = std::make_shared<RecordingRequest>();
    ns::URLRequest refused = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
        "http://127.0.0.1:1/v1/dir?method=list", 0, std::nullopt, std::nullopt);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(refused, std::nullopt,
                                                                                      std::nullopt, run.completion());
    waitFor([&] { return run.done(); });
    EXPECT_EQ(run.errorCode(), ns::NSURLErrorCannotConnectToHost);
    EXPECT_FALSE(store().sIsAvailableNetwork());
  }
}

// Probe outcomes, as the probe of the access-control port reports them.
TEST_F(RequestRunning, AProbeSetsTheFlagFromItsOutcomeAndTheDevicesConnection) {
  // Answered, even with 404 by a server without the path: available.
  korp().removeRoute("/ping", "");
  korp().expectUnrouted("/ping");
  store().setSIsAvailableNetwork(false);
  PXDPingRequest::probeKORPPort();
  ASSERT_TRUE(korp().waitForRequests(1));
  waitFor([&] { return store().sIsAvailableNetwork(); });
  // Holds catch routed requests only.
  korp().answerJSON("/ping", "", ns::Value(ns::Dictionary{}));

  // Timed out on Wi-Fi: unavailable.
  {
    auto hold = korp().hold("/ping");
    PXDPingRequest::probeKORPPort();
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(15.5);
    waitFor([&] { return !store().sIsAvailableNetwork(); });
  }
  // Failing while the device has no connection at all: available, so that
  // the next request finds out for itself.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  PXDPingRequest::probeKORPPort();
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

TEST_F(RequestRunning, TheProbesOwnRequestsAndItsChecker) {
  auto korpProbe = PXDPingRequest::initWithPort_withType(korp().port(), "korp");
  auto vlspProbe = PXDPingRequest::initWithPort_withType(vlsp().port(), "vlspformat");
  auto korpRequest = korpProbe->sendRequestNativeSync();
  auto vlspRequest = vlspProbe->sendRequestNativeSync();
  ASSERT_TRUE(korpRequest && vlspRequest);
  EXPECT_EQ(korpRequest->URLString(), "http://127.0.0.1:" + std::to_string(korp().port()) + "/v1/ping");
  EXPECT_EQ(vlspRequest->URLString(), "http://127.0.0.1:" + std::to_string(vlsp().port()) + "/ping");
  EXPECT_EQ(korpRequest->HTTPMethod(), "POST");
  EXPECT_EQ(korpRequest->timeoutInterval(), 15);
  EXPECT_FALSE(korpRequest->HTTPBody());

  // Run like any request, the file service's bare "ping" is answered.
  RecordedRun run;
  vlspProbe->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*vlspRequest, std::nullopt,
                                                                                      std::nullopt, run.completion());
  waitFor([&] { return run.done(); });
  EXPECT_EQ(run.status(), 200);

  // Its checker: the server answered, so the flag is up whatever follows.
  store().setSIsAvailableNetwork(false);
  int mapped = 0;
  PXDBaseRequest::setErrorMappingHook([&](PXDBaseRequest&, PXDBaseRequest::Checker checker, const auto&, const auto&,
                                          const auto&) { mapped += checker == PXDBaseRequest::Checker::Probe; });
  korpProbe->checkDataException_withResponse_withError(bytes("{\"errcode\":401012}"), nullptr, nullptr);
  EXPECT_TRUE(store().sIsAvailableNetwork());
  EXPECT_EQ(mapped, 1);
}

TEST_F(RequestRunning, ANewSearchCancelsTheOneInFlightAfterTheBaseCheck) {
  vlsp().answerJSON("/runner", "search", ns::Value(ns::Dictionary{{"docs", ns::Array{}}}));
  std::atomic<int> firstCallsAtBaseCheck{-1};
  RecordedRun first, second;
  PXDBaseRequest::setErrorMappingHook([&](PXDBaseRequest&, PXDBaseRequest::Checker checker, const auto&, const auto&,
                                          const ns::ErrorPtr& error) {
    if (checker == PXDBaseRequest::Checker::BaseCheck && error && error->code() == ns::NSURLErrorCancelled) {
      firstCallsAtBaseCheck.store(first.calls.load());
    }
  });
  auto hold = vlsp().hold("/runner", "search");
  auto s1 = std::make_shared<PXDSearchRequest>();
  auto s2 = std::make_shared<PXDSearchRequest>();
  s1->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(fileServiceRequest("/runner", "search"),
                                                                               std::nullopt, std::nullopt,
                                                                               first.completion());
  ASSERT_TRUE(hold.waitUntilHeld(1));
  EXPECT_EQ(PXDRequestManager::sharedManager()->requests(), (std::vector<std::shared_ptr<PXDBaseRequest>>{s1}));
  s2->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(fileServiceRequest("/runner", "search"),
                                                                               std::nullopt, std::nullopt,
                                                                               second.completion());
  EXPECT_EQ(PXDRequestManager::sharedManager()->requests(), (std::vector<std::shared_ptr<PXDBaseRequest>>{s2}));
  waitFor([&] { return first.done(); });
  EXPECT_EQ(first.errorCode(), ns::NSURLErrorCancelled);
  EXPECT_EQ(firstCallsAtBaseCheck.load(), 0);
  EXPECT_TRUE(store().sIsAvailableNetwork());
  EXPECT_FALSE(second.done());

  ASSERT_TRUE(hold.waitUntilHeld(2));
  hold.release();
  waitFor([&] { return second.done(); });
  EXPECT_EQ(second.status(), 200);
  EXPECT_EQ(first.calls.load(), 1);
  // Its run is over: nothing keeps it, or its session, in the list.
  waitFor([] { return PXDRequestManager::sharedManager()->requests().empty(); });
}

// The system cancelled the run: no notice, also on a device without a
// connection, and the completion runs once with the cancelled outcome.
TEST_F(RequestRunning, ACancelledRunShowsNothingEvenOnADeviceWithoutAConnection) {
  auto hold = vlsp().hold("/runner", "list");
  RecordedRun run;
  auto request = std::make_shared<RecordingRequest>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      fileServiceRequest("/runner", "list"), std::nullopt, std::nullopt, run.completion());
  ASSERT_TRUE(hold.waitUntilHeld(1));
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  request->cancelRequest();
  waitFor([&] { return run.done(); });
  EXPECT_EQ(run.errorCode(), ns::NSURLErrorCancelled);
  EXPECT_EQ(run.calls.load(), 1);
  EXPECT_TRUE(notices().empty());
}

TEST_F(RequestRunning, ARequestLeavesTheLiveListWhenItsRunFailsBeforeItsClassTakesTheAnswer) {
  auto manager = PXDRequestManager::sharedManager();
  // Refused by the server.
  vlsp().expectUnrouted("/nowhere", "x");
  auto refused = std::make_shared<RecordingRequest>();
  manager->addRequest(refused);
  RecordedRun run;
  refused->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      fileServiceRequest("/nowhere", "x"), std::nullopt, std::nullopt, run.completion());
  waitFor([&] { return run.done(); });
  EXPECT_EQ(run.status(), 404);
  waitFor([&] { return manager->requests().empty(); });

  // Answered offline.
  auto offline = std::make_shared<RecordingRequest>();
  manager->addRequest(offline);
  store().setSIsAvailableNetwork(false);
  RecordedRun offlineRun;
  offline->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      fileServiceRequest("/runner", "list"), std::string("Thumbnail"), std::nullopt, offlineRun.completion());
  EXPECT_TRUE(offlineRun.done());
  EXPECT_TRUE(manager->requests().empty());
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

// A waited run takes off the entries its request had when it started
// before its waiter goes on, and only those: the request and a second one
// of its class built right after it stay listed.
TEST_F(RequestRunning, AWaitedRunHasLeftTheListWhenItsWaiterGoesOnAndABuildAfterItStays) {
  auto manager = PXDRequestManager::sharedManager();
  vlsp().answerJSON("/runner", "list", ns::Value(ns::Dictionary{{"dirs", ns::Array{}}}));
  auto timesListed = [&](const std::shared_ptr<RecordingRequest>& request) {
    const auto live = manager->requests();
    return static_cast<std::size_t>(std::count(live.begin(), live.end(), request));
  };
  auto first = std::make_shared<RecordingRequest>();
  auto second = std::make_shared<RecordingRequest>();
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    manager->addRequest(first);
    EXPECT_TRUE(first->sendRequestAndWait(fileServiceRequest("/runner", "list")).isSuccess());
    // Released last: what the waiter reads of the list is the run's end.
    EXPECT_EQ(timesListed(first), 0u) << "the run has left before its waiter goes on";
    manager->addRequest(first);
    manager->addRequest(second);
    ns::RunLoop::main().drain();
    EXPECT_EQ(timesListed(first), 1u) << "the entry built after the run stays";
    EXPECT_EQ(timesListed(second), 1u);
    manager->removeRequest(first.get());
    manager->removeRequest(second.get());
  }
}

// A class run by the checking runner: it builds its own request.
class CheckedRequest : public RecordingRequest {
 public:
  ns::URLRequest built;
  std::optional<std::string> flagSeen;
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override {
    flagSeen = flag;
    return built;
  }
};

TEST_F(RequestRunning, TheCheckingRunnerSucceedsOnlyFor200And201) {
  vlsp().on("/check", "", [](const ServerRequest& in, ServerResponse& out) {
    const std::string m = in.apiMethod();
    if (m == "ok") out.json(ns::Value(ns::Dictionary{{"a", 1}}));
    if (m == "created") out.json(ns::Value(ns::Dictionary{{"a", 2}}), 201);
    if (m == "text") out.text("not json");
    if (m == "empty") out.status = 204;
    if (m == "refused") out.error(403, 403002, "no");
    // The server's error object under 200 is its refusal, as under any
    // other status; a 200 without a body is a success without an answer.
    if (m == "refusedunder200") out.json(ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no"}}));
    if (m == "nothing") out.status = 200;
  });
  struct Case {
    const char* method;
    bool success;
    bool json;
    int checkerCalls;
  };
  for (Case c : {Case{"ok", true, true, 0}, Case{"created", true, true, 0}, Case{"text", false, false, 1},
                 Case{"empty", false, false, 1}, Case{"refused", false, false, 1},
                 Case{"refusedunder200", false, false, 1}, Case{"nothing", true, false, 0}}) {
    SCOPED_TRACE(c.method);
    RecordedRun run;
    auto request = std::make_shared<CheckedRequest>();
    request->run = &run;
    request->built = fileServiceRequest("/check", c.method);
    // The given request is not the one sent.
    request->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
        ns::URLRequest("http://127.0.0.1:1/unused"), true, std::string("flag-1"), std::nullopt,
        run.checkedCompletion());
    waitFor([&] { return run.done(); });
    EXPECT_EQ(request->flagSeen, "flag-1");
    EXPECT_EQ(run.success, c.success);
    EXPECT_EQ(run.json.has_value(), c.json);
    EXPECT_EQ(request->checkerCalls.load(), c.checkerCalls);
    if (c.checkerCalls) {
      // The checker ran before the completion.
      EXPECT_EQ(request->completionsBeforeChecker.load(), 0);
    }
    EXPECT_TRUE(store().sIsAvailableNetwork());
  }

  // Offline: the checker, then the completion with the made-up answer.
  store().setSIsAvailableNetwork(false);
  RecordedRun run;
  auto request = std::make_shared<CheckedRequest>();
  request->run = &run;
  request->built = fileServiceRequest("/check", "ok");
  request->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      request->built, true, std::nullopt, std::nullopt, run.checkedCompletion());
  ASSERT_TRUE(run.done());
  EXPECT_FALSE(run.success);
  EXPECT_EQ(run.status(), 301);
  EXPECT_EQ(request->checkerCalls.load(), 1);
  EXPECT_EQ(request->completionsBeforeChecker.load(), 0);
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

TEST_F(RequestRunning, AMainQueueWaitEndsAtItsBoundAndDropsTheLateCompletion) {
  auto queue = std::dynamic_pointer_cast<ns::OperationQueue>(store().requestQueue());
  ASSERT_TRUE(queue);
  // The run itself times out at 7 seconds; its completion cannot be
  // delivered while the queue is held.
  auto hold = vlsp().hold("/runner", "list");
  queue->setSuspended(true);
  auto request = std::make_shared<RecordingRequest>();
  // Listed, so that the end of its run shows.
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(request);
  std::atomic<bool> waiting{true};
  // Time moves once both the task's time-out and the wait are scheduled.
  const std::size_t scheduled = ns::Clock::pendingCount() + 2;
  const double start = ns::Clock::now();
  // Time stops half a second past the bound: a wait that ignored its bound
  // would never return.
  const double stop = start + 7 + PXDBaseRequest::kMainQueueWaitMargin + 0.5;
  std::thread ticker([&] {
    while (waiting.load() && ns::Clock::pendingCount() < scheduled) std::this_thread::yield();
    // On a busy machine the request may reach the server only after its
    // time-out has passed on the virtual clock; it must be held first.
    EXPECT_TRUE(hold.waitUntilHeld(1, std::chrono::seconds(60)));
    while (waiting.load() && ns::Clock::now() < stop) {
      ns::Clock::advance(0.25);
      std::this_thread::yield();
    }
  });
  PXDRequestOutcome outcome = request->sendRequestAndWait(fileServiceRequest("/runner", "list", 7));
  const double waited = ns::Clock::now() - start;
  waiting.store(false);
  ticker.join();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
  EXPECT_GE(waited, 7 + PXDBaseRequest::kMainQueueWaitMargin);
  EXPECT_LT(waited, 7 + PXDBaseRequest::kMainQueueWaitMargin + 1);
  EXPECT_FALSE(outcome.response);
  // The run's own completion, delivered late, still ends its run.
  EXPECT_EQ(manager->requests().size(), 1u);
  queue->setSuspended(false);
  waitFor([&] { return manager->requests().empty(); });
}

TEST_F(RequestRunning, AWaitOffTheMainQueueGetsTheAnswer) {
  vlsp().answerJSON("/runner", "list", ns::Value(ns::Dictionary{{"files", ns::Array{}}}));
  PXDRequestOutcome outcome;
  std::thread caller([&] {
    auto request = std::make_shared<RecordingRequest>();
    outcome = request->sendRequestAndWait(fileServiceRequest("/runner", "list"));
  });
  caller.join();
  EXPECT_TRUE(outcome.isSuccess());
  ASSERT_TRUE(outcome.data);

  // Offline, the answer is there before the wait begins.
  store().setSIsAvailableNetwork(false);
  auto request = std::make_shared<RecordingRequest>();
  PXDRequestOutcome offline = request->sendRequestAndWait(fileServiceRequest("/runner", "list"), std::string("OpenCategory"));
  EXPECT_EQ(offline.statusCode(), 301);
  ASSERT_TRUE(offline.error);
  EXPECT_EQ(offline.error->code(), ns::NSURLErrorTimedOut);
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

}  // namespace
