// The URL connection of the older code: a synchronous send that never needs
// the main queue, and a connection whose delegate hears response, data,
// finish or failure on the queue it was given.
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLConnection.h"
#include "platform/security/Trust.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

using corvane::test::RefusedPort;
using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;
using namespace urltest;

namespace {

// Writes each callback down as a short text, such as "response 200" or "fail -1004", so that a
// test can compare the whole sequence at once. Callbacks may run on another queue than the test,
// so m guards the events and the received bytes, and the flags that tests read while a load runs
// are atomic.
class ConnectionRecorder : public ns::URLConnectionDataDelegate {
 public:
  std::mutex m;
  std::vector<std::string> events;
  ns::Data received;
  ns::ErrorPtr error;
  std::atomic<bool> ended{false};
  // While this is null the queue is not checked. Set it before the connection starts, because note
  // reads it without the lock.
  std::shared_ptr<ns::Executor> expectedQueue;
  std::atomic<bool> offQueue{false};
  bool takeServerTrust = false;
  std::atomic<int> challenges{0};

  void note(std::string e) {
    // The flag is never cleared, so a single callback on the wrong queue still shows at the end.
    if (expectedQueue && !expectedQueue->isCurrent()) offQueue = true;
    std::lock_guard<std::mutex> lock(m);
    // Consecutive "data" events become one, because the number of pieces a body arrives in is not
    // fixed. Other repeats are kept, so a second "finish" would show up in the comparison.
    if (events.empty() || events.back() != e || e != "data") events.push_back(std::move(e));
  }
  void connection_didReceiveResponse(const ns::URLConnectionPtr&, const ns::URLResponsePtr& r) override {
    note("response " + std::to_string(ns::asHTTPURLResponse(r)->statusCode()));
  }
  void connection_didReceiveData(const ns::URLConnectionPtr&, const ns::Data& d) override {
    // note takes m itself and std::mutex cannot be locked twice by one thread, so it has to return
    // before the lock below is taken.
    note("data");
    std::lock_guard<std::mutex> lock(m);
    received.insert(received.end(), d.begin(), d.end());
  }
  void connectionDidFinishLoading(const ns::URLConnectionPtr&) override {
    note("finish");
    ended = true;
  }
  void connection_didFailWithError(const ns::URLConnectionPtr&, ns::ErrorPtr e) override {
    note("fail " + std::to_string(e->code()));
    error = e;
    // Set last: a test that waits for ended then finds the event and the error already in place.
    ended = true;
  }
  // Says yes only to a server trust challenge, and only when the test asked for it.
  bool connection_canAuthenticateAgainstProtectionSpace(const ns::URLConnectionPtr&,
                                                        const ns::URLProtectionSpace& space) override {
    return takeServerTrust && space.authenticationMethod() == ns::NSURLAuthenticationMethodServerTrust;
  }
  void connection_didReceiveAuthenticationChallenge(const ns::URLConnectionPtr&,
                                                    const ns::URLAuthenticationChallenge& challenge) override {
    ++challenges;
    // As the older code does: answer later, from the main queue.
    auto trust = challenge.protectionSpace().serverTrust();
    auto sender = challenge.sender();
    // The block runs after this callback has returned, when the reference to the challenge may no
    // longer be valid, so it gets a copy of its own.
    auto copy = std::make_shared<ns::URLAuthenticationChallenge>(challenge);
    ns::DispatchQueue::main()->async([trust, sender, copy] {
      // A missing trust takes the same way as a failed evaluation: the challenge is cancelled.
      if (trust && trust->evaluate().proceed())
        sender->useCredential_forAuthenticationChallenge(ns::URLCredential::credentialForTrust(trust), *copy);
      else
        sender->cancelAuthenticationChallenge(*copy);
    });
  }
};

}  // namespace

TEST(URLConnectionTest, SynchronousSendOnTheMainThreadGetsTheAnswer) {
  TestServer server;
  // Sends the request body back, so finding hello in the answer below shows that the body of the
  // POST reached the server.
  server.on("/auth1", "getnew", [](const ServerRequest& req, ServerResponse& res) {
    res.json(ns::Dictionary{{"echo", req.body}});
  });
  ns::URLRequest request(server.url("/auth1", "getnew"));
  request.setHTTPMethod("POST");
  request.setHTTPBody(bytesOf("hello"));
  request.setTimeoutInterval(7);
  ns::URLResponsePtr response;
  ns::ErrorPtr error;
  // Blocks the main thread until the load has ended. Nothing runs the main run loop meanwhile, so
  // a send that needed the main queue would never return.
  auto data = ns::URLConnection::sendSynchronousRequest_returningResponse_error(request, &response, &error);
  ASSERT_TRUE(data);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(ns::asHTTPURLResponse(response)->statusCode(), 200);
  EXPECT_NE(std::string(data->begin(), data->end()).find("hello"), std::string::npos);

  const RefusedPort refusedPort;
  ns::URLRequest refused("http://127.0.0.1:" + std::to_string(refusedPort.port()) + "/x");
  // The same response and error variables are used again. A failure has to give no data at all, as
  // opposed to empty data, and fill in the error.
  data = ns::URLConnection::sendSynchronousRequest_returningResponse_error(refused, &response, &error);
  EXPECT_FALSE(data);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSURLErrorCannotConnectToHost);
}

TEST(URLConnectionTest, SynchronousSendIsBoundedByTheRequestTimeOut) {
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  auto hold = server.hold("/dir", "list");
  std::atomic<bool> done{false};
  ns::ErrorPtr error;
  // The sending thread is outside the queues: it tells the process it is busy.
  auto busy = std::make_shared<ns::ActivityToken>("sending thread");
  std::thread sender([&, busy]() mutable {
    ns::URLRequest request(server.url("/dir", "list"));
    request.setTimeoutInterval(7);
    ns::URLConnection::sendSynchronousRequest_returningResponse_error(request, nullptr, &error);
    done = true;
    busy.reset();
  });
  busy.reset();
  // The clock may move only once the request has reached the server, so that the time passes while
  // the load is waiting for its answer.
  EXPECT_TRUE(hold.waitUntilHeld(1));
  // The limit is 7 seconds. After 6 the send must still be waiting; 2 more make 8 and must end it
  // with a time-out.
  ns::Clock::advance(6);
  EXPECT_FALSE(done.load());
  ns::Clock::advance(2);
  waitUntil([&] { return done.load(); });
  // error is a plain variable written by the thread, so it is read only after the join.
  sender.join();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSURLErrorTimedOut);
}

TEST(URLConnectionTest, DelegateHearsResponseDataAndFinishOnItsOperationQueue) {
  TestServer server;
  const std::string body = randomBytes(200000, 4);
  server.putFile("/files/c.bin", body);
  auto queue = ns::OperationQueue::create("request queue");
  auto d = std::make_shared<ConnectionRecorder>();
  d->expectedQueue = queue;
  // Created without starting, because the delegate queue has to be in place before the first
  // callback.
  auto c = ns::URLConnection::initWithRequest_delegate_startImmediately(
      ns::URLRequest(server.urlForPath("/files/c.bin")), d, false);
  c->setDelegateQueue(queue);
  c->start();
  c.reset();  // a running connection keeps itself
  waitUntil([&] { return d->ended.load(); });
  std::lock_guard<std::mutex> lock(d->m);
  EXPECT_EQ(d->events, (std::vector<std::string>{"response 200", "data", "finish"}));
  // Compared inside EXPECT_TRUE so that a failure does not print 200000 random bytes.
  EXPECT_TRUE(std::string(d->received.begin(), d->received.end()) == body);
  EXPECT_FALSE(d->offQueue.load());
}

TEST(URLConnectionTest, FailureAndCancel) {
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  {
    const RefusedPort refused;
    auto d = std::make_shared<ConnectionRecorder>();
    ns::URLConnection::connectionWithRequest_delegate(
        ns::URLRequest("http://127.0.0.1:" + std::to_string(refused.port()) + "/x"), d);
    waitUntil([&] { return d->ended.load(); });
    EXPECT_EQ(d->events, std::vector<std::string>{"fail -1004"});
  }
  {
    auto hold = server.hold("/dir", "list");
    auto d = std::make_shared<ConnectionRecorder>();
    auto c = ns::URLConnection::connectionWithRequest_delegate(ns::URLRequest(server.url("/dir", "list")), d);
    // Makes sure the cancel meets a load that is under way, not one that has yet to reach the
    // server.
    ASSERT_TRUE(hold.waitUntilHeld(1));
    std::weak_ptr<ns::URLConnection> weak = c;
    c->cancel();
    c.reset();
    // Lets the server answer after the cancel, the moment at which a late callback could slip
    // through.
    hold.release();
    waitUntil([&] { return weak.expired(); });
    // Runs what is still queued on the main queue before the check; without it, an empty list
    // could just mean that a callback had not had its turn.
    ns::RunLoop::main().drain();
    EXPECT_TRUE(d->events.empty()) << "no callback follows a cancel";
  }
}

// The older requests hold their connection and are its delegate: once the
// load ends or is cancelled, neither may keep the other alive.
TEST(URLConnectionTest, ADelegateHoldingItsConnectionIsLetGoWhenTheLoadEnds) {
  // Closes a ring of references: the holder owns the connection, and the connection was given the
  // holder as its delegate. Only the end of the load can break it.
  struct Holder : ConnectionRecorder {
    ns::URLConnectionPtr connection;
  };
  TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "finished");
    // Only the cancelled round holds the answer back; the other has to run to its end.
    auto hold = cancel ? std::optional(server.hold("/dir", "list")) : std::nullopt;
    std::weak_ptr<Holder> weakHolder;
    std::weak_ptr<ns::URLConnection> weakConnection;
    {
      // The inner block drops the test's own reference to the holder, so that afterwards the weak
      // pointers tell whether the ring has been undone.
      auto d = std::make_shared<Holder>();
      d->connection = ns::URLConnection::connectionWithRequest_delegate(ns::URLRequest(server.url("/dir", "list")), d);
      weakHolder = d;
      weakConnection = d->connection;
      if (cancel) {
        ASSERT_TRUE(hold->waitUntilHeld(1));
        d->connection->cancel();
        hold->release();
      } else {
        waitUntil([&] { return d->ended.load(); });
      }
    }
    pollUntil([&] { return weakHolder.expired() && weakConnection.expired(); });
    EXPECT_TRUE(weakHolder.expired());
    EXPECT_TRUE(weakConnection.expired());
  }
}

TEST(URLConnectionTest, ServerTrustChallengeAnsweredLaterFromTheMainQueue) {
  auto ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  // The trust store is shared by the whole process, so the anchor is taken out again at the end of
  // the test, or it would stay in force for the tests that follow.
  sec::TrustStore::shared().importAnchor(*ca);
  for (auto kind : {corvane::test::CertificateKind::Valid, corvane::test::CertificateKind::SelfSigned}) {
    corvane::test::TestServerOptions o;
    o.https = true;
    o.certificate = kind;
    TestServer server(o);
    server.answerJSON("/ping", "", ns::Dictionary{{"ok", true}});
    auto d = std::make_shared<ConnectionRecorder>();
    d->takeServerTrust = true;
    ns::URLConnection::connectionWithRequest_delegate(ns::URLRequest(server.url("/ping")), d);
    waitUntil([&] { return d->ended.load(); });
    // One challenge for each load, however it was answered. The refused certificate is reported as
    // -1202, the code for an untrusted certificate, and not as a cancelled load, although the
    // delegate cancelled the challenge.
    EXPECT_EQ(d->challenges.load(), 1);
    if (kind == corvane::test::CertificateKind::Valid) {
      EXPECT_EQ(d->events, (std::vector<std::string>{"response 200", "data", "finish"}));
    } else {
      EXPECT_EQ(d->events, std::vector<std::string>{"fail -1202"});
    }
  }
  sec::TrustStore::shared().removeAnchor(*ca);
}
