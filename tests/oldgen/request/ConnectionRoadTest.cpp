// The old connection road against the old local Corvane: the answer head's
// entity tag and status, the answer chunks' upload check, the failure and
// its trust decision, the cancel, the device without a connection, and the
// sender's wait, bounded by idle time on either thread.
#include <gtest/gtest.h>

#include <thread>

#include "common/errors/KMRequestExceptions.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class OldConnectionRoad : public OldRequestFixture {
 protected:
  // Sends to "/connection" with the method and waits on the main thread.
  std::optional<ns::Data> send(const std::shared_ptr<KMBaseRequest>& request, const std::string& method) {
    request->sendRequest_jsonParams_isPOST(fileServiceURL("/connection", method), ns::Dictionary{{"a", 1}}, 0);
    return request->waitForConnectionAnswer();
  }
  static std::optional<std::int64_t> recordedStatus(const KMBaseRequest& request) {
    auto cached = request.exceptionCache();
    if (!cached) return std::nullopt;
    try {
      std::rethrow_exception(cached);
    } catch (const KMConnectionStatusCodeException& e) {
      return e.errorCode();
    } catch (...) {
      return -1;
    }
  }
};

TEST_F(OldConnectionRoad, TheAnswerHeadKeepsTheEntityTagAndRecordsStatusesBut200And201) {
  const struct {
    const char* method;
    int status;
    std::optional<std::int64_t> recorded;
  } cases[] = {{"ok", 200, std::nullopt}, {"created", 201, std::nullopt}, {"empty", 204, 204}, {"gone", 404, 404}};
  for (const auto& c : cases) {
    vlsp().on("/connection", c.method, [status = c.status](const ServerRequest&, ServerResponse& response) {
      response.jsonText("{\"done\":1}", status);
      if (status == 204) response.body.clear();
    });
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    auto request = std::make_shared<KMBaseRequest>();
    KMRequestManager::sharedManager()->addRequest(request);
    auto answer = send(request, c.method);
    // A complete answer is handed on whatever its status, moved out of the
    // request: it keeps no second copy of it.
    ASSERT_TRUE(answer);
    const std::string body = c.status == 204 ? "" : "{\"done\":1}";
    EXPECT_EQ(std::string(answer->begin(), answer->end()), body);
    EXPECT_TRUE(request->receivedData().empty());
    EXPECT_TRUE(request->succeed());
    EXPECT_FALSE(request->requestLock());
    EXPECT_EQ(recordedStatus(*request), c.recorded);
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
  }
  // The body went out as JSON, with the POST the method code asked for.
  auto received = vlsp().requestsFor("/connection", "ok");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].httpMethod, "POST");
  EXPECT_EQ(received[0].json["a"].integerValue(), 1);
}

TEST_F(OldConnectionRoad, AnEntityTagInAnyCaseIsKeptUntilTheNextOne) {
  const char* names[] = {"ETag", "etag", "ETAG"};
  int turn = 0;
  vlsp().on("/connection", "tagged", [&](const ServerRequest&, ServerResponse& response) {
    response.jsonText("{}");
    response.headers.emplace_back(names[turn], "\"v" + std::to_string(turn) + "\"");
  });
  vlsp().on("/connection", "ok", [](const ServerRequest&, ServerResponse& response) { response.jsonText("{}"); });
  auto request = std::make_shared<KMBaseRequest>();
  for (turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(names[turn]);
    send(request, "tagged");
    EXPECT_EQ(request->EtagDic(), (ns::Dictionary{{"Etag", "\"v" + std::to_string(turn) + "\""}}));
  }
  send(request, "ok");
  EXPECT_EQ(request->EtagDic(), (ns::Dictionary{{"Etag", "\"v2\""}}));
}

TEST_F(OldConnectionRoad, AnErrorCodeInTheAnswerGoesThroughTheUploadCheck) {
  vlsp().on("/connection", "chunk", [](const ServerRequest&, ServerResponse& response) {
    response.jsonText("{\"errcode\":403001,\"errmsg\":\"quota\"}");
  });
  auto request = std::make_shared<KMBaseRequest>();
  auto answer = send(request, "chunk");
  ASSERT_TRUE(answer);
  EXPECT_EQ(performer().recorded(), (std::vector<std::string>{"alert:提示|上传失败，配额空间不足|确定"}));
}

TEST_F(OldConnectionRoad, CancellingReleasesTheWaitingSenderWithoutAResult) {
  auto hold = vlsp().hold("/connection", "silent");
  auto request = std::make_shared<KMBaseRequest>();
  std::thread canceller([&] {
    ASSERT_TRUE(hold.waitUntilHeld(1, std::chrono::seconds(60)));
    request->cancelRequest();
  });
  auto answer = send(request, "silent");
  canceller.join();
  EXPECT_FALSE(answer);
  EXPECT_FALSE(request->succeed());
  EXPECT_FALSE(request->requestLock());
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldConnectionRoad, WithoutAnInternetConnectionNothingIsBuiltOrSent) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto request = std::make_shared<KMBaseRequest>();
  const ns::Data earlier{1, 2, 3};
  request->setReceivedData(earlier);
  request->setSucceed(true);
  EXPECT_THROW(request->sendRequest_jsonParams_isPOST(fileServiceURL("/connection", "ok"), std::nullopt, 0),
               KMConnectionFailedException);
  EXPECT_EQ(request->receivedData(), earlier);
  EXPECT_TRUE(request->succeed());
  EXPECT_FALSE(request->requestLock());
  EXPECT_FALSE(request->connection());
  EXPECT_TRUE(vlsp().requestsFor("/connection").empty());
}

// Where the sender waits: on the main thread, whose run loop serves the main
// queue meanwhile, or on a queue of its own while the main thread serves it.
enum class Sender { Main, Queue };
constexpr Sender kSenders[] = {Sender::Main, Sender::Queue};
const char* nameOf(Sender sender) { return sender == Sender::Main ? "main thread" : "own queue"; }

class OldConnectionWait : public OldConnectionRoad {
 protected:
  struct Sent {
    std::optional<ns::Data> answer;
    bool failed = false;
    double waited = 0;
  };
  Sent sendFrom(Sender sender, const std::shared_ptr<KMBaseRequest>& request, const std::string& method) {
    Sent sent;
    const double start = ns::Clock::now();
    auto run = [&] {
      try {
        sent.answer = send(request, method);
      } catch (const ns::Exception&) {
        sent.failed = true;
      }
      sent.waited = ns::Clock::now() - start;
    };
    if (sender == Sender::Main) {
      run();
      return sent;
    }
    std::atomic<bool> done{false};
    auto queue = ns::DispatchQueue::serial("connection sender");
    queue->async([&] {
      run();
      done.store(true);
      ns::RunLoop::wakeUp();
    });
    ns::RunLoop::main().runUntil([&] { return done.load(); });
    return sent;
  }
  // What the connection's own check tells of a time-out.
  std::vector<std::string> toldForATimeOut() {
    performer().calls.clear();
    std::make_shared<KMBaseRequest>()->checkDataUploadException_withError(std::nullopt, BaseRequestCore::timeoutError());
    auto told = performer().recorded();
    performer().calls.clear();
    return told;
  }
  // The longest the sender may hear nothing of its connection.
  static constexpr double kIdleBound = KMBaseRequest::kDefaultTimeout + KMBaseRequest::kMainQueueWaitMargin;
};

TEST_F(OldConnectionWait, AServerThatNeverAnswersIsToldAsAFailureAtTheTimeOutWhereverTheSenderWaits) {
  auto hold = vlsp().hold("/connection", "silent");
  const std::vector<std::string> told = toldForATimeOut();
  ASSERT_FALSE(told.empty());
  // The clock goes on once the network has been silent this long.
  ns::Clock::setNetworkWaitLimit(0.5);
  for (Sender sender : kSenders) {
    SCOPED_TRACE(nameOf(sender));
    performer().calls.clear();
    auto request = std::make_shared<KMBaseRequest>();
    KMRequestManager::sharedManager()->addRequest(request);
    const Sent sent = sendFrom(sender, request, "silent");
    ns::RunLoop::main().drain();
    EXPECT_TRUE(sent.failed);
    EXPECT_GE(sent.waited, KMBaseRequest::kDefaultTimeout);
    EXPECT_LE(sent.waited, kIdleBound);
    EXPECT_EQ(performer().recorded(), told);
    EXPECT_FALSE(request->requestLock());
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
  }
  ns::Clock::setNetworkWaitLimit(30);
}

// The time-out is idle time: an answer whose bytes keep coming is read to
// its end however long it takes.
TEST_F(OldConnectionWait, AnAnswerThatKeepsComingIsReadWholeLongPastTheTimeOutWhereverTheSenderWaits) {
  const std::string body = "{\"padding\":\"" + std::string(3000, 'p') + "\"}";
  vlsp().on("/connection", "answer", [&](const ServerRequest&, ServerResponse& response) { response.jsonText(body); });
  vlsp().answerSlowly("/connection", "answer", 100, std::chrono::milliseconds(80));
  // Less than a third of the time-out each time more of the answer came:
  // the connection is never idle that long, whatever came in one piece.
  constexpr double kStep = 0.75;
  for (Sender sender : kSenders) {
    SCOPED_TRACE(nameOf(sender));
    performer().calls.clear();
    auto request = std::make_shared<KMBaseRequest>();
    std::atomic<bool> over{false};
    std::thread ticker([&] {
      std::size_t seen = 0;
      while (!over.load()) {
        if (const std::size_t now = request->receivedData().size(); now > seen) {
          seen = now;
          ns::Clock::advance(kStep);
        }
        std::this_thread::yield();
      }
    });
    const Sent sent = sendFrom(sender, request, "answer");
    over.store(true);
    ticker.join();
    EXPECT_FALSE(sent.failed);
    ASSERT_TRUE(sent.answer);
    EXPECT_EQ(std::string(sent.answer->begin(), sent.answer->end()), body);
    EXPECT_GT(sent.waited, kIdleBound) << "the answer came too fast to show the time-out is idle time";
    EXPECT_TRUE(performer().recorded().empty());
  }
}

TEST_F(OldConnectionWait, AConnectionWhoseEventsCannotComeEndsAtTheSendersBoundWhereverItWaits) {
  auto hold = vlsp().hold("/connection", "silent");
  const std::vector<std::string> told = toldForATimeOut();
  ASSERT_FALSE(told.empty());
  std::size_t sends = 0;
  for (Sender sender : kSenders) {
    SCOPED_TRACE(nameOf(sender));
    performer().calls.clear();
    auto request = std::make_shared<KMBaseRequest>();
    // Its events cannot be delivered: only the bound ends the wait.
    request->requestQueue()->setSuspended(true);
    std::atomic<bool> waiting{true};
    const double stop = ns::Clock::now() + kIdleBound + 0.5;
    std::thread ticker([&, held = ++sends] {
      EXPECT_TRUE(hold.waitUntilHeld(held, std::chrono::seconds(60)));
      while (waiting.load() && ns::Clock::now() < stop) {
        ns::Clock::advance(0.25);
        std::this_thread::yield();
      }
    });
    const Sent sent = sendFrom(sender, request, "silent");
    waiting.store(false);
    ticker.join();
    ns::RunLoop::main().drain();
    EXPECT_TRUE(sent.failed);
    EXPECT_GE(sent.waited, kIdleBound);
    EXPECT_LT(sent.waited, kIdleBound + 1);
    EXPECT_FALSE(request->requestLock());
    // Told as the connection's own time-out would be.
    EXPECT_EQ(performer().recorded(), told);
    request->requestQueue()->setSuspended(false);
  }
}

class OldConnectionTrust : public OldRequestFixture {
 protected:
  corvane::test::TestCorvaneOptions serverOptions() const override {
    auto options = corvane::test::oldGenerationServer();
    options.https = true;
    options.certificate = corvane::test::CertificateKind::SelfSigned;
    return options;
  }
};

TEST_F(OldConnectionTrust, ARefusedCertificateEndsInTheFailureWithTheErrorRecorded) {
  auto request = std::make_shared<KMBaseRequest>();
  request->sendRequest_jsonParams_isPOST(fileServiceURL("/connection", "ok"), std::nullopt, 0);
  EXPECT_THROW(request->waitForConnectionAnswer(), ns::Exception);
  EXPECT_FALSE(request->succeed());
  EXPECT_FALSE(request->requestLock());
  EXPECT_TRUE(request->exceptionCache());
  // The transport failure went through the upload check as an alert.
  EXPECT_EQ(performer().recorded(), (std::vector<std::string>{"alert:提示|无法连接服务器|好"}));
  EXPECT_TRUE(vlsp().requestsFor("/connection").empty());
}

}  // namespace
