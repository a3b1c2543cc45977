// The old session road against the old local Corvane: the offline answer by
// handle type and the probe that ends it, the old store's network flag from
// every outcome (the new store's untouched), the old ping's own forms, and
// the bound every road of a built request reads its answer to.
#include <gtest/gtest.h>

#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/account/KMUnwaitedSend.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Clock.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

class OldSessionRoad : public OldRequestFixture {};

TEST_F(OldSessionRoad, OfflineRunsAnswerAtOnceByHandleTypeAndThenProbe) {
  const struct {
    const char* handleType;  // nullptr: none
    bool notice;
    long errorCode;
    bool alertAppeared;
  } cases[] = {
      {nullptr, true, 0, false},
      {"Thumbnail", false, 0, false},
      {"singleCopy", false, -1001, false},
      {"mutiDeletes", false, -1001, true},
      // The recycle bin is the new generation's: not a silent kind here.
      {"OpenRecycleCategory", true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handleType ? c.handleType : "(none)");
    store().setIsAlertAppeared(false);
    store().setSIsAvailableNetwork(false);
    const std::size_t pingsBefore = korp().requestsFor("/ping").size();
    const std::size_t noticesBefore = notices().size();
    RecordedRun run;
    auto request = std::make_shared<KMBaseRequest>();
    std::optional<std::string> handleType;
    if (c.handleType) handleType = c.handleType;
    auto task = request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        fileServiceRequest("/runner", "list"), handleType, std::string("transparent"), run.completion());
    ASSERT_EQ(run.calls.load(), 1);
    EXPECT_FALSE(task);
    EXPECT_EQ(run.status(), 301);
    EXPECT_FALSE(run.data.has_value());
    EXPECT_EQ(run.errorCode(), c.errorCode);
    EXPECT_EQ(store().isAlertAppeared(), c.alertAppeared);
    auto shown = notices();
    ASSERT_EQ(shown.size(), noticesBefore + (c.notice ? 1 : 0));
    if (c.notice) {
      EXPECT_EQ(shown.back(), "无法连接服务器|哭脸");
    }
    // One ping to the old store's KORP port brings the flag back.
    waitFor([&] { return store().sIsAvailableNetwork(); });
    EXPECT_EQ(korp().requestsFor("/ping").size(), pingsBefore + 1);
    EXPECT_TRUE(vlsp().requestsFor("/runner").empty());
  }
}

TEST_F(OldSessionRoad, OutcomesSetTheOldStoresFlagAndLeaveTheNewStoresAlone) {
  vlsp().failWith("/runner", "broken", 500, ns::Value(ns::Dictionary{{"errcode", 500000}}));
  auto run = [&](const ns::URLRequest& request) {
    auto sender = std::make_shared<KMBaseRequest>();
    KMRequestManager::sharedManager()->addRequest(sender);
    auto outcome = std::make_shared<RecordedRun>();
    sender->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(request, std::nullopt,
                                                                                     std::nullopt, outcome->completion());
    waitFor([&] { return outcome->done(); });
    // The run's end takes it off the live list.
    waitFor([&] { return KMRequestManager::sharedManager()->requests().empty(); });
    return outcome;
  };
  // -1004, a refused connection: off.
  auto refused = run(KMBaseRequest::requestWithRequestString_isPOST_headFields_body("http://127.0.0.1:1/v1/x", 0,
                                                                                   std::nullopt, std::nullopt));
  EXPECT_EQ(refused->errorCode(), ns::NSURLErrorCannotConnectToHost);
  EXPECT_FALSE(store().sIsAvailableNetwork());
  EXPECT_TRUE(PXDData::sharedInstance()->sIsAvailableNetwork());
  // Only a run that goes out can tell: 500 without an error leaves it on.
  store().setSIsAvailableNetwork(true);
  auto broken = run(fileServiceRequest("/runner", "broken"));
  EXPECT_EQ(broken->status(), 500);
  EXPECT_TRUE(store().sIsAvailableNetwork());
  // -1009, the device without a connection: on.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto offline = run(fileServiceRequest("/runner", "list"));
  EXPECT_EQ(offline->errorCode(), ns::NSURLErrorNotConnectedToInternet);
  EXPECT_TRUE(store().sIsAvailableNetwork());

  // A probe failing with -1001 while the device is unreachable: on.
  {
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto hold = korp().hold("/ping");
    store().setSIsAvailableNetwork(false);
    KMPingRequest::probeKORPPort();
    ASSERT_TRUE(hold.waitUntilHeld(1));
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
    ns::Clock::advance(15.5);
    waitFor([&] { return store().sIsAvailableNetwork(); });
  }
  EXPECT_TRUE(PXDData::sharedInstance()->sIsAvailableNetwork());
}

TEST_F(OldSessionRoad, ThePingsForms) {
  store().setSUseHttps(true);
  auto file = KMPingRequest::initWithPort_withType(9124, "vlspformat")->sendRequestNativeSync();
  auto korpPing = KMPingRequest::initWithPort_withType(9999, "korp")->sendRequestNativeSync();
  auto noPort = KMPingRequest::initWithPort_withType(static_cast<std::uint64_t>(-1), "korp")->sendRequestNativeSync();
  ASSERT_TRUE(file && korpPing && noPort);
  EXPECT_EQ(file->URLString(), "https://127.0.0.1:9124/ping");
  EXPECT_EQ(korpPing->URLString(), "https://127.0.0.1:9999/v1/ping");
  EXPECT_EQ(noPort->URLString(), "https://127.0.0.1/v1/ping");
  EXPECT_EQ(korpPing->HTTPMethod(), "POST");
  EXPECT_EQ(korpPing->timeoutInterval(), 15);
  EXPECT_FALSE(korpPing->HTTPBody());
  auto root = KMPingRequest::initWithPort_withType(9999, "korp")->sendRequestNativeSyncCheckNetWork();
  EXPECT_EQ(root.URLString(), "https://127.0.0.1/");
  EXPECT_EQ(root.HTTPMethod(), "POST");
  EXPECT_EQ(root.timeoutInterval(), 15);

  // An explicit server, and a run of the ping against it.
  store().setSUseHttps(false);
  auto typed = KMPingRequest::initWithPort_withType(korp().port(), "korp");
  typed->setServer("127.0.0.1", false);
  store().setSIpAddress(std::string("unused.invalid"));
  auto request = typed->sendRequestNativeSync();
  EXPECT_EQ(request->URLString(), "http://127.0.0.1:" + std::to_string(korp().port()) + "/v1/ping");
  RecordedRun run;
  typed->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*request, std::nullopt,
                                                                                  std::nullopt, run.completion());
  waitFor([&] { return run.done(); });
  EXPECT_EQ(run.status(), 200);
  // The ping never joins the live list.
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
}

// A request that tells a failed exchange through the old base table.
class BaseCheckedRequest : public KMBaseRequest {
 public:
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override {
    checkWithTable(KMErrorTables::base(), data, response, error, false);
  }
};

// Each road that sends a request built by its class reads the answer no
// further than the lower of the request's own bound and its form's; one
// longer is the server's failure, told in the generation's words, never a
// lost connection, and one within it is taken.
TEST_F(OldSessionRoad, EveryRoadOfABuiltRequestReadsNoFurtherThanTheRequestsOwnBound) {
  constexpr std::int64_t kOwnBound = 4096;
  std::size_t answerBytes = 0;
  vlsp().on("/runner", "list", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& response) {
    response.jsonText("{\"padding\":\"" + std::string(answerBytes, 'p') + "\"}");
  });
  using Road = std::function<void(const std::shared_ptr<BaseCheckedRequest>&, const ns::URLRequest&)>;
  const struct {
    const char* name;
    Road send;
  } roads[] = {
      {"session road",
       [](const std::shared_ptr<BaseCheckedRequest>& request, const ns::URLRequest& built) {
         request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
             built, std::nullopt, std::nullopt,
             [request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
               if (!RequestOutcome{data, response, error}.isSuccess())
                 request->checkDataException_withResponse_withError(data, response, error);
             });
       }},
      {"synchronous send",
       [](const std::shared_ptr<BaseCheckedRequest>& request, const ns::URLRequest& built) {
         request->sendSynchronousRequest(built);
       }},
      {"unwaited send",
       [](const std::shared_ptr<BaseCheckedRequest>& request, const ns::URLRequest& built) {
         sendWithoutWaiting(request, built, KMTransferAnswers::table().row(TransferAnswers::kTokenRevocation));
       }},
  };
  const std::string answered = store().answeredFailureText();
  ASSERT_FALSE(answered.empty());
  for (const auto& road : roads) {
    for (const bool longer : {true, false}) {
      SCOPED_TRACE(std::string(road.name) + (longer ? ", longer than its bound" : ", within its bound"));
      performer().calls.clear();
      answerBytes = longer ? 4 * kOwnBound : kOwnBound / 4;
      ns::URLRequest built = fileServiceRequest("/runner", "list");
      built.setAnswerLengthLimit(kOwnBound);
      auto request = std::make_shared<BaseCheckedRequest>();
      request->joinLiveList();
      road.send(request, built);
      waitFor([&] { return KMRequestManager::sharedManager()->requests().empty(); });
      ns::RunLoop::main().drain();
      const std::vector<std::string> told = performer().recorded();
      if (!longer) {
        EXPECT_TRUE(told.empty()) << testing::PrintToString(told);
        continue;
      }
      EXPECT_EQ(told.size(), 1u) << testing::PrintToString(told);
      for (const std::string& call : told) EXPECT_NE(call.find(answered), std::string::npos) << call;
    }
  }
}

}  // namespace
