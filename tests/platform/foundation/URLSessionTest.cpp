// Data and upload tasks against the local server: answers, time-outs on the
// virtual clock, transport errors, cancel, bodies and progress, basic-auth
// challenges, redirects and what the log may show.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSessionCore.h"
#include "tests/platform/foundation/RawHTTPServer.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

using corvane::test::RefusedPort;
using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;
using namespace urltest;

namespace {

ns::URLSessionPtr plainSession(double requestTimeout = 60) {
  auto config = ns::URLSessionConfiguration::defaultSessionConfiguration();
  config.setTimeoutIntervalForRequest(requestTimeout);
  return ns::URLSession::sessionWithConfiguration(config);
}

// Records what a delegate is told, in order.
class RecordingDelegate : public ns::URLSessionDataDelegate {
 public:
  std::mutex m;
  std::vector<std::string> events;
  std::vector<std::int64_t> sentTotals;
  std::int64_t expectedToSend = -1;
  ns::Data received;
  ns::ErrorPtr error;
  std::atomic<bool> completed{false};
  std::atomic<int> completions{0};
  std::atomic<int> challenges{0};
  std::string challengeMethod, challengeRealm;
  ns::URLSessionAuthChallengeDisposition answer = ns::NSURLSessionAuthChallengePerformDefaultHandling;
  ns::URLCredentialPtr credential;
  bool followRedirects = true;
  std::shared_ptr<ns::Executor> expectedQueue;
  std::atomic<bool> offQueue{false};

  void note(std::string e) {
    if (expectedQueue && !expectedQueue->isCurrent()) offQueue = true;
    std::lock_guard<std::mutex> lock(m);
    events.push_back(std::move(e));
  }
  void URLSession_didReceiveChallenge_completionHandler(const ns::URLSessionPtr&,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler handler) override {
    note("challenge");
    ++challenges;
    challengeMethod = challenge.protectionSpace().authenticationMethod();
    challengeRealm = challenge.protectionSpace().realm();
    handler(answer, credential);
  }
  void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&, const ns::HTTPURLResponsePtr& response,
      const ns::URLRequest& next, std::function<void(std::optional<ns::URLRequest>)> handler) override {
    note("redirect " + std::to_string(response->statusCode()));
    handler(followRedirects ? std::optional<ns::URLRequest>(next) : std::nullopt);
  }
  void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(const ns::URLSessionPtr&,
                                                                               const ns::URLSessionTaskPtr&,
                                                                               std::int64_t, std::int64_t total,
                                                                               std::int64_t expected) override {
    std::lock_guard<std::mutex> lock(m);
    sentTotals.push_back(total);
    expectedToSend = expected;
  }
  void URLSession_dataTask_didReceiveResponse_completionHandler(
      const ns::URLSessionPtr&, const ns::URLSessionDataTaskPtr&, const ns::URLResponsePtr& response,
      std::function<void(ns::URLSessionResponseDisposition)> handler) override {
    note("response " + std::to_string(ns::asHTTPURLResponse(response)->statusCode()));
    handler(ns::NSURLSessionResponseAllow);
  }
  void URLSession_dataTask_didReceiveData(const ns::URLSessionPtr&, const ns::URLSessionDataTaskPtr&,
                                          const ns::Data& data) override {
    note("data");
    std::lock_guard<std::mutex> lock(m);
    received.insert(received.end(), data.begin(), data.end());
  }
  void URLSession_task_didCompleteWithError(const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&,
                                            ns::ErrorPtr e) override {
    note("complete");
    error = e;
    ++completions;
    completed = true;
  }
  std::string receivedText() {
    std::lock_guard<std::mutex> lock(m);
    return std::string(received.begin(), received.end());
  }
  // The events with runs of "data" collapsed.
  std::vector<std::string> shape() {
    std::lock_guard<std::mutex> lock(m);
    std::vector<std::string> out;
    for (auto& e : events)
      if (out.empty() || e != "data" || out.back() != "data") out.push_back(e);
    return out;
  }
};

ns::URLSessionPtr delegateSession(const std::shared_ptr<RecordingDelegate>& d,
                                  std::shared_ptr<ns::Executor> queue = nullptr) {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), d, std::move(queue));
}

}  // namespace

TEST(URLSessionTest, DataTaskDeliversStatusHeadersAndBodyOffTheMainThread) {
  TestServer server;
  server.on("/auth1", "getconfig", [](const ServerRequest&, ServerResponse& res) {
    res.json(ns::Dictionary{{"server_version", "6.0.10"}});
    res.setHeader("X-Corvane-Mark", "seen");
  });
  ns::URLRequest request(server.url("/auth1", "getconfig"));
  request.setHTTPMethod("POST");
  request.setValue_forHTTPHeaderField("application/json", "Content-Type");
  request.setHTTPBody(bytesOf(R"({"a":1})"));
  auto r = runData(plainSession(), request);

  EXPECT_EQ(r->calls.load(), 1);
  EXPECT_FALSE(r->onMainThread);
  EXPECT_EQ(r->error, nullptr);
  EXPECT_EQ(r->status(), 200);
  EXPECT_NE(r->text().find("6.0.10"), std::string::npos);
  auto http = ns::asHTTPURLResponse(r->response);
  EXPECT_EQ(http->MIMEType(), "application/json");
  EXPECT_EQ(http->valueForHTTPHeaderField("x-corvane-mark").value_or(""), "seen");
  EXPECT_EQ(http->allHeaderFields().get("X-Corvane-Mark").stringValue(), "seen");
  EXPECT_EQ(http->expectedContentLength(), static_cast<std::int64_t>(r->data->size()));

  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->httpMethod, "POST");
  EXPECT_EQ(seen->body, R"({"a":1})");
  EXPECT_EQ(seen->header("Content-Type"), "application/json");
}

TEST(URLSessionTest, ErrorStatusIsAnAnswerNotATransportError) {
  TestServer server;
  server.answerError("/dir", "list", 404, 404006, "gone");
  auto r = runData(plainSession(), ns::URLRequest(server.url("/dir", "list")));
  EXPECT_EQ(r->error, nullptr);
  EXPECT_EQ(r->status(), 404);
  EXPECT_NE(r->text().find("404006"), std::string::npos);
}

// A held answer ends with -1001 exactly when the virtual clock passes the
// time-out that applies: the request's, or the session's for none or 0.
TEST(URLSessionTest, HeldAnswerTimesOutOnTheVirtualClock) {
  struct Case {
    const char* name;
    std::optional<double> requestTimeout;
    double sessionTimeout;
    double expected;
  };
  const Case cases[] = {
      {"request's own", 10, 60, 10},
      {"zero means the session's", 0, 60, 60},
      {"unset means the session's", std::nullopt, 5, 5},
  };
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{{"dirs", ns::Array{}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hold = server.hold("/dir", "list");
    ns::URLRequest request(server.url("/dir", "list"));
    if (c.requestTimeout) request.setTimeoutInterval(*c.requestTimeout);
    auto r = startData(plainSession(c.sessionTimeout), request);
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(c.expected - 0.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(r->done.load());
    ns::Clock::advance(1);
    waitUntil([&] { return r->done.load(); });
    EXPECT_EQ(r->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(r->error->domain(), ns::NSURLErrorDomain);
    EXPECT_FALSE(r->data.has_value());
    hold.release();
  }
}

// A task in flight is progress, not a stall; when only the network is
// pending and it stays silent, the virtual clock moves to the next deadline,
// so a server that never answers ends in the time-out instead of a hang. A
// server that is still sending keeps the clock where it is.
TEST(URLSessionTest, OnlyASilentNetworkMovesTheVirtualClock) {
  ns::Clock::setStallLimit(0.2);
  ns::Clock::setNetworkWaitLimit(1.5);
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{{"dirs", ns::Array{}}});
  server.putFile("/files/slow.bin", randomBytes(10 * 1000));
  server.answerSlowly("/files/slow.bin", "", 1000, std::chrono::milliseconds(300));
  {
    auto hold = server.hold("/dir", "list");
    ns::URLRequest request(server.url("/dir", "list"));
    request.setTimeoutInterval(10);
    const double before = ns::Clock::now();
    auto r = startData(plainSession(), request);
    waitUntil([&] { return r->done.load(); });
    EXPECT_EQ(r->code(), ns::NSURLErrorTimedOut);
    EXPECT_DOUBLE_EQ(ns::Clock::now() - before, 10.0);
  }
  ns::URLRequest request(server.urlForPath("/files/slow.bin"));
  request.setTimeoutInterval(10);
  const double before = ns::Clock::now();
  auto r = runData(plainSession(), request);
  EXPECT_EQ(r->code(), 0);
  EXPECT_EQ(r->data->size(), 10u * 1000);
  EXPECT_EQ(ns::Clock::now(), before) << "no time passed while bytes came in";
}

TEST(URLSessionTest, TransportFailuresMapToTheirCodes) {
  TestServer server;
  server.dropConnections("/ping", "");
  const RefusedPort refused;
  struct Case {
    const char* name;
    std::string url;
    long code;
  };
  const Case cases[] = {
      {"refused port", "http://127.0.0.1:" + std::to_string(refused.port()) + "/ping", ns::NSURLErrorCannotConnectToHost},
      {"dropped without an answer", server.urlForPath("/ping"), ns::NSURLErrorNetworkConnectionLost},
      {"not a URL", "http://127.0.0.1:1/a b", ns::NSURLErrorBadURL},
      {"not http", "ftp://127.0.0.1/x", ns::NSURLErrorUnsupportedURL},
      {"TLS to a plain server", "https://127.0.0.1:" + std::to_string(server.port()) + "/ping",
       ns::NSURLErrorSecureConnectionFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = runData(plainSession(), ns::URLRequest(c.url));
    EXPECT_EQ(r->code(), c.code);
    EXPECT_EQ(r->calls.load(), 1);
  }
}

TEST(URLSessionTest, CancelEndsTheTaskOnceWithCancelled) {
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  auto hold = server.hold("/dir", "list");
  ns::URLSessionDataTaskPtr task;
  auto r = startData(plainSession(), ns::URLRequest(server.url("/dir", "list")), &task);
  ASSERT_TRUE(hold.waitUntilHeld(1));
  task->cancel();
  task->cancel();
  waitUntil([&] { return r->done.load(); });
  hold.release();
  ns::RunLoop::main().drain();
  EXPECT_EQ(r->code(), ns::NSURLErrorCancelled);
  EXPECT_EQ(r->calls.load(), 1);
  EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateCompleted);
}

TEST(URLSessionTest, OfflineDeviceFailsWithoutTouchingTheNetwork) {
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  const auto saved = ns::DeviceSettings::current();
  auto device = saved;
  device.networkOverridden = true;
  device.network = ns::NetworkKind::None;
  ns::DeviceSettings::set(device);
  auto r = runData(plainSession(), ns::URLRequest(server.url("/dir", "list")));
  ns::DeviceSettings::set(saved);
  EXPECT_EQ(r->code(), ns::NSURLErrorNotConnectedToInternet);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(URLSessionTest, UploadBodyArrivesByteExactWithProgress) {
  TestServer server;
  server.on("/file", "osbeginupload", [](const ServerRequest& req, ServerResponse& res) {
    res.json(ns::Dictionary{{"size", static_cast<long long>(req.body.size())}});
  });
  const std::string body = randomBytes(3 * 1024 * 1024 + 17);
  corvane::test::TempDir dir;
  const std::string path = dir.path() + "/part.bin";
  std::ofstream(path, std::ios::binary) << body;

  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "from a file" : "from bytes");
    server.clearRequests();
    auto d = std::make_shared<RecordingDelegate>();
    auto session = delegateSession(d);
    ns::URLRequest request(server.url("/file", "osbeginupload"));
    request.setHTTPMethod("PUT");
    auto r = std::make_shared<DataResult>();
    auto task = fromFile ? session->uploadTaskWithRequest_fromFile_completionHandler(request, path, recordInto(r))
                         : session->uploadTaskWithRequest_fromData_completionHandler(request, bytesOf(body), recordInto(r));
    task->resume();
    waitUntil([&] { return r->done.load(); });
    ns::RunLoop::main().drain();
    ASSERT_EQ(r->error, nullptr);
    EXPECT_EQ(r->status(), 200);
    auto seen = server.lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->httpMethod, "PUT");
    EXPECT_TRUE(seen->body == body) << "the body changed on the way";
    std::lock_guard<std::mutex> lock(d->m);
    ASSERT_FALSE(d->sentTotals.empty());
    EXPECT_TRUE(std::is_sorted(d->sentTotals.begin(), d->sentTotals.end()));
    EXPECT_EQ(d->sentTotals.back(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(d->expectedToSend, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(task->countOfBytesSent(), static_cast<std::int64_t>(body.size()));
  }
}

// A large request body is many megabytes: the request, its copies and the
// task that sends it (the request as given, as sent, and the bytes it reads
// from) hold one set of bytes, and a copy given a body of its own changes
// no other.
TEST(URLSessionTest, ARequestBodyIsHeldOnceByItsCopiesAndTheTaskThatSendsIt) {
  TestServer server;
  server.on("/auth1", "check", [](const ServerRequest& req, ServerResponse& res) {
    res.json(ns::Dictionary{{"size", static_cast<long long>(req.body.size())}});
  });
  const std::string body = randomBytes(2 * 1024 * 1024 + 5);
  ns::URLRequest request(server.url("/auth1", "check"));
  request.setHTTPMethod("POST");
  request.setHTTPBody(bytesOf(body));
  const std::uint8_t* const bytes = request.HTTPBody()->data();

  ns::URLRequest changed = request;
  EXPECT_EQ(changed.HTTPBody()->data(), bytes);
  changed.setHTTPBody(bytesOf("other"));
  EXPECT_EQ(request.HTTPBody()->data(), bytes);
  EXPECT_EQ(request.HTTPBody()->size(), body.size());
  EXPECT_EQ(std::string(changed.HTTPBody()->begin(), changed.HTTPBody()->end()), "other");
  changed.setHTTPBody(std::nullopt);
  EXPECT_FALSE(changed.HTTPBody());
  EXPECT_EQ(request.HTTPBody()->data(), bytes);

  ns::URLSessionDataTaskPtr task;
  auto r = startData(plainSession(), request, &task);
  waitUntil([&] { return r->done.load(); });
  ASSERT_EQ(r->error, nullptr);
  EXPECT_EQ(r->status(), 200);
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->body == body) << "the body changed on the way";
  EXPECT_EQ(task->originalRequest()->HTTPBody()->data(), bytes);
  EXPECT_EQ(task->currentRequest()->HTTPBody()->data(), bytes);
  EXPECT_EQ(task->internalState().uploadData.get(), &*request.HTTPBody());
  EXPECT_EQ(task->countOfBytesSent(), static_cast<std::int64_t>(body.size()));
}

TEST(URLSessionTest, MissingUploadFileFailsCleanly) {
  TestServer server;
  auto r = std::make_shared<DataResult>();
  plainSession()
      ->uploadTaskWithRequest_fromFile_completionHandler(ns::URLRequest(server.url("/file", "x")), "/nonexistent/x.bin",
                                                         recordInto(r))
      ->resume();
  waitUntil([&] { return r->done.load(); });
  EXPECT_EQ(r->code(), ns::NSURLErrorFileDoesNotExist);
  EXPECT_EQ(server.requestCount(), 0u);
}

// What stands at an upload's path and is no file (a folder, a pipe nobody
// writes) fails the task at once, with no request.
TEST(URLSessionTest, AnUploadFromWhatIsNoFileFailsAtOnce) {
  TestServer server;
  corvane::test::TempDir dir;
  const std::string folder = dir.path() + "/folder";
  const std::string pipe = dir.path() + "/pipe";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {folder, pipe}) {
    SCOPED_TRACE(path);
    auto r = std::make_shared<DataResult>();
    ns::URLRequest request(server.url("/file", "x"));
    request.setHTTPMethod("PUT");
    plainSession()->uploadTaskWithRequest_fromFile_completionHandler(request, path, recordInto(r))->resume();
    waitUntil([&] { return r->done.load(); });
    EXPECT_EQ(r->code(), ns::NSURLErrorFileDoesNotExist);
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

// The file an upload reads is open only in this program: a process it
// starts meanwhile (the office program, the browser) is handed no
// descriptor of it.
TEST(URLSessionTest, AnUploadsFileIsNotHandedToProcessesStartedMeanwhile) {
  TestServer server;
  corvane::test::TempDir dir;
  const std::string path = dir.path() + "/part.bin";
  std::ofstream(path, std::ios::binary) << randomBytes(256 * 1024 + 3);
  struct stat file {};
  ASSERT_EQ(::stat(path.c_str(), &file), 0);
  std::atomic<int> open{0}, inherited{0};
  server.on("/file", "osbeginupload", [&](const ServerRequest&, ServerResponse& res) {
    // The body has come; the sender still waits for this answer.
    for (int fd = 0; fd < 4096; ++fd) {
      struct stat seen {};
      const int flags = ::fcntl(fd, F_GETFD);
      if (flags < 0 || ::fstat(fd, &seen) != 0 || seen.st_dev != file.st_dev || seen.st_ino != file.st_ino) continue;
      ++open;
      if (!(flags & FD_CLOEXEC)) ++inherited;
    }
    res.json(ns::Dictionary{});
  });
  auto r = std::make_shared<DataResult>();
  ns::URLRequest request(server.url("/file", "osbeginupload"));
  request.setHTTPMethod("PUT");
  plainSession()->uploadTaskWithRequest_fromFile_completionHandler(request, path, recordInto(r))->resume();
  waitUntil([&] { return r->done.load(); });
  ASSERT_EQ(r->error, nullptr);
  EXPECT_EQ(r->status(), 200);
  EXPECT_GE(open.load(), 1) << "the sender no longer held the file while it waited";
  EXPECT_EQ(inherited.load(), 0);
}

// A 401 with a basic challenge goes to the delegate; what it answers decides
// the end, and nothing is left waiting.
TEST(URLSessionTest, BasicAuthChallengeAnswers) {
  TestServer server;
  server.onPath("/secure/doc", "", [](const ServerRequest&, ServerResponse& res) { res.text("inside"); });
  server.requireBasicAuth("/secure/", "alice", "wonder", "Corvane");
  struct Case {
    const char* name;
    bool withDelegate;
    ns::URLSessionAuthChallengeDisposition answer;
    ns::URLCredentialPtr credential;
    long status;
    long code;
  };
  auto good = ns::URLCredential::credentialWithUser_password_persistence("alice", "wonder",
                                                                          ns::NSURLCredentialPersistenceNone);
  auto bad = ns::URLCredential::credentialWithUser_password_persistence("alice", "nope",
                                                                         ns::NSURLCredentialPersistenceNone);
  const Case cases[] = {
      {"no delegate", false, ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr, 401, 0},
      {"default handling", true, ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr, 401, 0},
      {"rejected space", true, ns::NSURLSessionAuthChallengeRejectProtectionSpace, nullptr, 401, 0},
      {"right credential", true, ns::NSURLSessionAuthChallengeUseCredential, good, 200, 0},
      {"wrong credential", true, ns::NSURLSessionAuthChallengeUseCredential, bad, 401, 0},
      {"cancelled", true, ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr, 0,
       ns::NSURLErrorCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = std::make_shared<RecordingDelegate>();
    d->answer = c.answer;
    d->credential = c.credential;
    auto session = c.withDelegate ? delegateSession(d) : plainSession();
    auto r = runData(session, ns::URLRequest(server.urlForPath("/secure/doc")));
    EXPECT_EQ(r->calls.load(), 1);
    EXPECT_EQ(r->code(), c.code);
    if (c.status) {
      EXPECT_EQ(r->status(), c.status);
    }
    if (c.status == 200) {
      EXPECT_EQ(r->text(), "inside");
    }
    if (c.status == 401) {
      EXPECT_TRUE(ns::asHTTPURLResponse(r->response)->valueForHTTPHeaderField("WWW-Authenticate").has_value());
    }
    EXPECT_EQ(d->challenges.load(), c.withDelegate ? 1 : 0);
    if (c.withDelegate) {
      EXPECT_EQ(d->challengeMethod, ns::NSURLAuthenticationMethodHTTPBasic);
      EXPECT_EQ(d->challengeRealm, "Corvane");
    }
  }
}

TEST(URLSessionTest, DelegateHearsResponseDataAndEndInOrderOnItsQueue) {
  TestServer server;
  const std::string big = randomBytes(600 * 1024, 3);
  server.putFile("/files/big.bin", big);
  auto queue = ns::OperationQueue::create("request queue");  // several at once
  auto d = std::make_shared<RecordingDelegate>();
  d->expectedQueue = queue;
  auto session = delegateSession(d, queue);
  session->dataTaskWithRequest(ns::URLRequest(server.urlForPath("/files/big.bin")))->resume();
  waitUntil([&] { return d->completed.load(); });
  EXPECT_EQ(d->error, nullptr);
  EXPECT_EQ(d->shape(), (std::vector<std::string>{"response 200", "data", "complete"}));
  EXPECT_TRUE(d->receivedText() == big);
  EXPECT_FALSE(d->offQueue.load());
}

TEST(URLSessionTest, RedirectsAreFollowedUnlessTheDelegateDeclines) {
  TestServer server;
  server.onPath("/old", "", [&](const ServerRequest&, ServerResponse& res) {
    res.status = 302;
    res.setHeader("Location", server.urlForPath("/new"));
    res.text("moved");
    res.status = 302;
  });
  server.onPath("/new", "", [](const ServerRequest&, ServerResponse& res) { res.text("here"); });
  {
    auto r = runData(plainSession(), ns::URLRequest(server.urlForPath("/old")));
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "here");
    EXPECT_EQ(r->response->URLString(), server.urlForPath("/new"));
  }
  {
    auto d = std::make_shared<RecordingDelegate>();
    d->followRedirects = false;
    auto r = runData(delegateSession(d), ns::URLRequest(server.urlForPath("/old")));
    EXPECT_EQ(r->status(), 302);
    EXPECT_EQ(r->text(), "moved");
    EXPECT_EQ(d->shape(), (std::vector<std::string>{"redirect 302"}));
  }
}

TEST(URLSessionTest, LogShowsMethodHostPathAndStatusButNeverTheQuery) {
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  std::vector<std::string> lines;
  std::mutex m;
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(m);
    lines.push_back(line);
  });
  auto r = runData(plainSession(), ns::URLRequest(server.url("/dir", "list", {{"tokenid", "SECRET-TOKEN-42"}})));
  ns::RunLoop::main().drain();
  ns::setLogSink(nullptr);
  EXPECT_EQ(r->status(), 200);
  std::lock_guard<std::mutex> lock(m);
  bool sawLine = false;
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("SECRET-TOKEN-42"), std::string::npos) << l;
    EXPECT_EQ(l.find("tokenid"), std::string::npos) << l;
    if (l.find("GET 127.0.0.1:" + std::to_string(server.port()) + "/dir 200") != std::string::npos) sawLine = true;
  }
  EXPECT_TRUE(sawLine);
}

TEST(URLSessionTest, InvalidateAndCancelEndsTasksThenTellsTheDelegate) {
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  auto hold = server.hold("/dir", "list");
  class Invalidation : public RecordingDelegate {
   public:
    std::atomic<bool> invalid{false};
    void URLSession_didBecomeInvalidWithError(const ns::URLSessionPtr&, ns::ErrorPtr) override {
      note("invalid");
      invalid = true;
    }
  };
  auto d = std::make_shared<Invalidation>();
  auto session = delegateSession(d);
  session->dataTaskWithRequest(ns::URLRequest(server.url("/dir", "list")))->resume();
  ASSERT_TRUE(hold.waitUntilHeld(1));
  session->invalidateAndCancel();
  waitUntil([&] { return d->invalid.load(); });
  EXPECT_EQ(d->shape(), (std::vector<std::string>{"complete", "invalid"}));
  EXPECT_EQ(d->error->code(), ns::NSURLErrorCancelled);
  EXPECT_EQ(session->delegate(), nullptr) << "an invalidated session lets its delegate go";
  // A task made afterwards ends at once.
  auto r = runData(session, ns::URLRequest(server.url("/dir", "list")));
  EXPECT_EQ(r->code(), ns::NSURLErrorCancelled);
  hold.release();
}

TEST(URLSessionTest, DataDelegateCanRefuseTheResponse) {
  TestServer server;
  server.putFile("/files/x.bin", randomBytes(100000));
  class Refusing : public RecordingDelegate {
   public:
    void URLSession_dataTask_didReceiveResponse_completionHandler(
        const ns::URLSessionPtr& s, const ns::URLSessionDataTaskPtr& t, const ns::URLResponsePtr& r,
        std::function<void(ns::URLSessionResponseDisposition)> handler) override {
      RecordingDelegate::URLSession_dataTask_didReceiveResponse_completionHandler(s, t, r, [](auto) {});
      handler(ns::NSURLSessionResponseCancel);
    }
  };
  auto d = std::make_shared<Refusing>();
  delegateSession(d)->dataTaskWithRequest(ns::URLRequest(server.urlForPath("/files/x.bin")))->resume();
  waitUntil([&] { return d->completed.load(); });
  EXPECT_EQ(d->shape(), (std::vector<std::string>{"response 200", "complete"}));
  EXPECT_EQ(d->error->code(), ns::NSURLErrorCancelled);
  EXPECT_TRUE(d->receivedText().empty());
}

TEST(URLSessionTest, ADelegateThatTakesEveryResponseIsNotAskedAndStillGetsAllOfIt) {
  TestServer server;
  const std::string bytes = randomBytes(100000);
  server.putFile("/files/x.bin", bytes);
  class TakesAll : public RecordingDelegate {
   public:
    bool decidesOnResponses() const override { return false; }
  };
  auto d = std::make_shared<TakesAll>();
  auto task = delegateSession(d)->dataTaskWithRequest(ns::URLRequest(server.urlForPath("/files/x.bin")));
  task->resume();
  waitUntil([&] { return d->completed.load(); });
  EXPECT_EQ(d->shape(), (std::vector<std::string>{"data", "complete"}));
  EXPECT_EQ(d->error, nullptr);
  EXPECT_EQ(d->receivedText(), bytes);
  auto http = ns::asHTTPURLResponse(task->response());
  ASSERT_NE(http, nullptr) << "the task keeps its answer without the question";
  EXPECT_EQ(http->statusCode(), 200);
}

// A request that reads at most so many bytes of its answer: one said to be
// longer is refused before a byte of it is read, one that says no length
// is read no further than the bound, both ending with -1103 and the answer's
// status; an answer of just the bound is read whole, and a delegate's task
// is bound alike.
TEST(URLSessionTest, AnAnswerLongerThanItsRequestReadsEndsTheTaskAtTheBound) {
  constexpr std::int64_t kBound = 1 << 20;
  TestServer server;
  server.on("/dir", "list", [](const ServerRequest& request, ServerResponse& res) {
    const std::int64_t length = std::stoll(request.queryValue("length"));
    res.jsonText("\"" + std::string(static_cast<std::size_t>(length - 2), 'n') + "\"");
  });
  auto bounded = [&](std::int64_t length) {
    ns::URLRequest request(server.url("/dir", "list") + "&length=" + std::to_string(length));
    request.setAnswerLengthLimit(kBound);
    return request;
  };
  {
    auto r = runData(plainSession(), bounded(kBound + 1));
    EXPECT_EQ(r->code(), ns::NSURLErrorDataLengthExceedsMaximum);
    EXPECT_EQ(r->status(), 200) << "the answer it refused is the task's";
    EXPECT_FALSE(r->data);
  }
  {
    auto r = runData(plainSession(), bounded(kBound));
    EXPECT_EQ(r->error, nullptr);
    ASSERT_TRUE(r->data);
    EXPECT_EQ(static_cast<std::int64_t>(r->data->size()), kBound);
  }
  {
    // Without a bound the same answer is read whole.
    auto r = runData(plainSession(), ns::URLRequest(server.url("/dir", "list") + "&length=" + std::to_string(kBound + 1)));
    EXPECT_EQ(r->error, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(r->data.value_or(ns::Data{}).size()), kBound + 1);
  }

  // No length said: read up to the bound, then given up.
  RawHTTPServer raw;
  raw.answerUnsized(static_cast<std::size_t>(8 * kBound));
  ns::URLRequest unsized(raw.url("/dir"));
  unsized.setAnswerLengthLimit(kBound);
  {
    auto r = runData(plainSession(), unsized);
    EXPECT_EQ(r->code(), ns::NSURLErrorDataLengthExceedsMaximum);
    EXPECT_EQ(r->status(), 200);
    EXPECT_FALSE(r->data);
  }
  auto d = std::make_shared<RecordingDelegate>();
  auto task = delegateSession(d)->dataTaskWithRequest(unsized);
  task->resume();
  waitUntil([&] { return d->completed.load(); });
  ASSERT_NE(d->error, nullptr);
  EXPECT_EQ(d->error->code(), ns::NSURLErrorDataLengthExceedsMaximum);
  EXPECT_LE(static_cast<std::int64_t>(d->receivedText().size()), kBound);
  EXPECT_LE(task->countOfBytesReceived(), kBound);
}

// An answer that goes on for ever stops at its bound, whoever made the
// request: a 200 to one closed range at the range's last byte, a 206 at its
// own range (or the one asked), an answer read into memory at its request's
// bound, a download at the length its request gives the entity or at the
// range it asks. The task ends with -1103 and takes not one byte past the
// bound (a data delegate gets all up to it); a download hands over no file,
// keeps no resume data and leaves no partial file.
TEST(URLSessionTest, AnAnswerRunningPastItsBoundIsCutThereAndRefused) {
  constexpr std::int64_t kRange = 100000;
  const std::string whole = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
  const std::string part =
      "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5000-104999/*\r\nConnection: close\r\n\r\n";
  const struct {
    const char* what;
    const std::string& head;
    const char* range;
    std::int64_t limit;
    bool download;
    std::int64_t bound;
  } rows[] = {
      {"a 200 to a closed range", whole, "bytes=0-99999", 0, false, kRange},
      {"a 200 to a range further on: up to its last byte", whole, "bytes=5000-104999", 0, false, 105000},
      {"a 206 to a closed range", part, "bytes=5000-104999", 0, false, kRange},
      {"a 206 to an open range: its own", part, "bytes=5000-", 0, false, kRange},
      {"a request's own bound", whole, nullptr, kRange, false, kRange},
      {"a download's entity length", whole, nullptr, kRange, true, kRange},
      {"a download's range", whole, "bytes=0-99999", 0, true, kRange},
  };
  auto partialFiles = [] {
    std::set<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ns::Sandbox::temporaryDirectory(), ec))
      if (ns::detail::isPartialFileName(e.path().filename().string())) found.insert(e.path().string());
    return found;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RawHTTPServer raw;
    raw.answerEndlessly(row.head, static_cast<std::size_t>(row.bound) + kPastTheBound);
    ns::URLRequest request(raw.url("/object"));
    if (row.range) request.setValue_forHTTPHeaderField(std::string(row.range), "Range");
    if (row.limit) request.setAnswerLengthLimit(row.limit);
    if (row.download) {
      const auto before = partialFiles();
      std::atomic<bool> done{false};
      std::optional<std::string> location;
      ns::ErrorPtr error;
      plainSession()
          ->downloadTaskWithRequest_completionHandler(
              request,
              [&](std::optional<std::string> l, ns::URLResponsePtr, ns::ErrorPtr e) {
                location = l;
                error = e;
                done = true;
              })
          ->resume();
      waitUntil([&] { return done.load(); });
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->code(), ns::NSURLErrorDataLengthExceedsMaximum);
      EXPECT_FALSE(location);
      EXPECT_TRUE(error->userInfo().get(ns::NSURLSessionDownloadTaskResumeData).isNil());
      pollUntil([&] { return partialFiles() == before; });
      EXPECT_EQ(partialFiles(), before);
      continue;
    }
    auto r = runData(plainSession(), request);
    EXPECT_EQ(r->code(), ns::NSURLErrorDataLengthExceedsMaximum);
    EXPECT_FALSE(r->data);
    // A delegate that takes every response as it comes (one that is asked
    // may hear of the end before it answered, and then gets no data).
    class TakesAll : public RecordingDelegate {
     public:
      bool decidesOnResponses() const override { return false; }
    };
    auto d = std::make_shared<TakesAll>();
    auto task = delegateSession(d)->dataTaskWithRequest(request);
    task->resume();
    waitUntil([&] { return d->completed.load(); });
    ASSERT_NE(d->error, nullptr);
    EXPECT_EQ(d->error->code(), ns::NSURLErrorDataLengthExceedsMaximum);
    EXPECT_EQ(static_cast<std::int64_t>(d->receivedText().size()), row.bound);
    EXPECT_EQ(task->countOfBytesReceived(), row.bound);
  }
}

// Nobody sets a bound, and an answer read into memory still stops: at
// kLongestAnswerInMemory, its status kept, no body handed over.
TEST(URLSessionTest, AnAnswerReadIntoMemoryStopsAtTheDefaultBound) {
  RawHTTPServer raw;
  raw.answerEndlessly("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n",
                      ns::URLRequest::kLongestAnswerInMemory + kPastTheBound);
  ns::URLRequest request(raw.url("/dir"));
  ASSERT_EQ(request.answerLengthLimit(), 0);
  ns::URLSessionDataTaskPtr task;
  auto r = startData(plainSession(), request, &task);
  waitUntil([&] { return r->done.load(); });
  EXPECT_EQ(r->code(), ns::NSURLErrorDataLengthExceedsMaximum);
  EXPECT_EQ(r->status(), 200);
  EXPECT_FALSE(r->data);
  EXPECT_EQ(task->countOfBytesReceived(), ns::URLRequest::kLongestAnswerInMemory);
}

// A request that keeps its answer on disk hands on no data: its response
// carries the body, byte for byte what memory would have held, and whatever
// the status; without a body there is no file, and a body past its bound
// is refused as one read into memory is.
TEST(URLSessionTest, AnAnswerKeptOnDiskArrivesInAFileWithinTheSameBound) {
  const std::string large = randomBytes(3 * 1024 * 1024 + 5);
  const struct {
    const char* what;
    int status;
    std::string body;
  } rows[] = {
      {"a large body", 200, large},
      {"a small one", 200, "{\"dirs\":[]}"},
      {"a failure page", 500, "<html>no</html>"},
      {"no body", 200, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TestServer server;
    server.on("/dir", "list", [&](const ServerRequest&, ServerResponse& res) {
      res.bytes(row.body, "application/json", row.status);
    });
    ns::URLRequest request(server.url("/dir", "list"));
    const auto inMemory = runData(plainSession(), request);
    ASSERT_EQ(inMemory->error, nullptr);
    ASSERT_TRUE(inMemory->data);
    EXPECT_EQ(inMemory->text(), row.body);
    EXPECT_FALSE(inMemory->response->bodyOnDisk());

    request.setAnswerKeptOnDisk(true);
    const auto onDisk = runData(plainSession(), request);
    ASSERT_EQ(onDisk->error, nullptr);
    EXPECT_EQ(onDisk->status(), row.status);
    const std::shared_ptr<ns::BodyOnDisk>& body = onDisk->response->bodyOnDisk();
    if (row.body.empty()) {
      EXPECT_FALSE(body);
      EXPECT_EQ(onDisk->data, ns::Data());
      continue;
    }
    EXPECT_FALSE(onDisk->data) << "the body stays on disk";
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), row.body.size());
    EXPECT_EQ(body->bytes(), bytesOf(row.body));
    EXPECT_EQ(body->text(), row.body);
  }

  RawHTTPServer raw;
  raw.answerEndlessly("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n",
                      100000 + kPastTheBound);
  ns::URLRequest endless(raw.url("/dir"));
  endless.setAnswerLengthLimit(100000);
  endless.setAnswerKeptOnDisk(true);
  ns::URLSessionDataTaskPtr task;
  auto r = startData(plainSession(), endless, &task);
  waitUntil([&] { return r->done.load(); });
  EXPECT_EQ(r->code(), ns::NSURLErrorDataLengthExceedsMaximum);
  EXPECT_FALSE(r->data);
  EXPECT_TRUE(!r->response || !r->response->bodyOnDisk());
  EXPECT_EQ(task->countOfBytesReceived(), 100000);
}
