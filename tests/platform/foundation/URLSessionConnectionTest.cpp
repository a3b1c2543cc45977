// Connections: the process keeps them for the next requests to their host,
// whichever session sends them, each session's delegate still asked about
// the server; a request the server may already have carried out when its
// connection died is never sent again by the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/security/Trust.h"
#include "tests/platform/foundation/RawHTTPServer.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

using namespace urltest;

namespace {

ns::URLSessionPtr newSession() {
  return ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
}

// The test CA as an anchor the application imported, for one test.
struct TrustedTestCA {
  std::optional<sec::Certificate> ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  TrustedTestCA() { sec::TrustStore::shared().importAnchor(*ca); }
  ~TrustedTestCA() { sec::TrustStore::shared().removeAnchor(*ca); }
};

// Accepts a server whose trust evaluates (or refuses every server), and
// keeps the leaf certificate of each trust it was asked about.
class TrustAnswering : public ns::URLSessionDelegate {
 public:
  explicit TrustAnswering(bool refusing = false) : refuses(refusing) {}
  const bool refuses;
  std::mutex m;
  std::vector<ns::Data> leaves;
  void URLSession_didReceiveChallenge_completionHandler(const ns::URLSessionPtr&,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler handler) override {
    auto trust = challenge.protectionSpace().serverTrust();
    {
      std::lock_guard<std::mutex> lock(m);
      leaves.push_back(trust && !trust->certificates().empty() ? trust->certificates().front().derData() : ns::Data());
    }
    if (!refuses && trust && trust->evaluate().proceed())
      handler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
    else
      handler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
  }
  std::vector<ns::Data> asked() {
    std::lock_guard<std::mutex> lock(m);
    return leaves;
  }
};

ns::URLSessionPtr sessionWith(std::shared_ptr<ns::URLSessionDelegate> d) {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), std::move(d), nullptr);
}

ns::URLRequest requestOf(const std::string& url, const char* method, bool withBody) {
  ns::URLRequest request(url);
  request.setHTTPMethod(method);
  if (withBody) request.setHTTPBody(bytesOf(R"({"op":"rename","name":"new"})"));
  return request;
}

// The requests the server heard for a path, with the connection each came on.
std::vector<int> arrivalsOf(const RawHTTPServer& server, const std::string& requestLine) {
  std::vector<int> out;
  const auto heads = server.heads();
  const auto connections = server.connectionsOfRequests();
  for (std::size_t i = 0; i < heads.size(); ++i)
    if (heads[i].rfind(requestLine, 0) == 0) out.push_back(connections[i]);
  return out;
}

}  // namespace

// After a first request has left a connection open, the server takes the
// next request whole and then closes that connection without answering. A
// request whose method is idempotent goes again on a new connection and
// gets its answer; any other reaches the server once and its task ends with
// the lost connection, for its caller to decide.
TEST(URLSessionConnectionTest, OnlyIdempotentRequestsAreSentAgainAfterTheirConnectionDied) {
  struct Case {
    const char* method;
    bool withBody;
    bool sentAgain;
  };
  const Case cases[] = {
      {"GET", false, true},  {"HEAD", false, true},  {"PUT", true, true},    {"DELETE", false, true},
      {"OPTIONS", false, true}, {"POST", true, false}, {"POST", false, false}, {"PATCH", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.withBody ? " with a body" : ""));
    RawHTTPServer server;
    auto session = newSession();
    auto warm = runData(session, ns::URLRequest(server.url("/first")));
    ASSERT_EQ(warm->text(), "ok") << warm->code();

    const std::string requestLine = std::string(c.method) + " /step ";
    std::atomic<int> dropped{0};
    server.dropWhen([&](const std::string& head) { return head.rfind(requestLine, 0) == 0 && dropped++ == 0; });
    ns::URLRequest request(server.url("/step"));
    request.setHTTPMethod(c.method);
    if (c.withBody) request.setHTTPBody(bytesOf(R"({"op":"rename","name":"new"})"));
    auto r = runData(session, request);

    const auto arrivals = arrivalsOf(server, requestLine);
    if (c.sentAgain) {
      ASSERT_EQ(arrivals.size(), 2u);
      EXPECT_EQ(arrivals[0], 1) << "the first try went over the connection the session kept";
      EXPECT_EQ(r->code(), 0);
      EXPECT_EQ(r->status(), 200);
    } else {
      EXPECT_EQ(arrivals.size(), 1u) << "the server carried the request out once";
      EXPECT_EQ(r->code(), ns::NSURLErrorNetworkConnectionLost);
      EXPECT_FALSE(r->data);
    }
    EXPECT_EQ(r->calls.load(), 1);
  }
}

// Two sessions talking to one server one after the other: the connection the
// first made carries the second's requests too.
TEST(URLSessionConnectionTest, SessionsOneAfterTheOtherRideOneKeptConnection) {
  RawHTTPServer server;
  auto first = newSession();
  auto second = newSession();
  for (const auto& [session, path] : {std::pair{first, "/a"}, std::pair{second, "/b"}, std::pair{first, "/a"},
                                      std::pair{second, "/b"}}) {
    auto r = runData(session, ns::URLRequest(server.url(path)));
    ASSERT_EQ(r->text(), "ok") << r->code();
  }
  EXPECT_EQ(arrivalsOf(server, "GET /a "), (std::vector<int>{1, 1}));
  EXPECT_EQ(arrivalsOf(server, "GET /b "), (std::vector<int>{1, 1}));
  EXPECT_EQ(server.connectionCount(), 1);
}

// Two sessions with a request each held by the server, one connection each:
// the first session's invalidation with cancel ends its own request alone.
// The second's gets its answer, and its connection, kept, carries a third
// session's request; the cancelled request's connection went with it.
TEST(URLSessionConnectionTest, ASessionsCancelEndsOnlyItsOwnRequests) {
  corvane::test::TestServerOptions options;
  options.keepsConnections = true;
  TestServer server(options);
  server.onPath("/slow", "", [](const ServerRequest&, ServerResponse& r) { r.text("ok", "text/plain"); });
  auto first = newSession();
  auto second = newSession();
  auto hold = server.hold("/slow");
  auto ofFirst = startData(first, ns::URLRequest(server.url("/slow")));
  auto ofSecond = startData(second, ns::URLRequest(server.url("/slow")));
  ASSERT_TRUE(hold.runMainUntilHeld(2));
  first->invalidateAndCancel();
  waitUntil([&] { return ofFirst->done.load(); });
  EXPECT_EQ(ofFirst->code(), ns::NSURLErrorCancelled);
  hold.release();
  waitUntil([&] { return ofSecond->done.load(); });
  EXPECT_EQ(ofSecond->text(), "ok") << ofSecond->code();
  auto third = runData(newSession(), ns::URLRequest(server.url("/slow")));
  EXPECT_EQ(third->text(), "ok") << third->code();
  EXPECT_EQ(server.connectionCount(), 2u) << "the third session rode the second's kept connection";
}

// At most the session's connections per host carry its requests at once:
// the others wait their turn (also one cancelled while it waits), and a
// request to another host is not held back by them.
TEST(URLSessionConnectionTest, ASessionOpensAtMostItsConnectionsPerHost) {
  struct Case {
    long most;
    std::size_t atOnce;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{6, 5}}) {
    SCOPED_TRACE(c.most);
    TestServer server, other;
    server.onPath("/slow", "", [](const ServerRequest&, ServerResponse& r) { r.text("ok", "text/plain"); });
    other.onPath("/fast", "", [](const ServerRequest&, ServerResponse& r) { r.text("ok", "text/plain"); });
    auto configuration = ns::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.setHTTPMaximumConnectionsPerHost(c.most);
    auto session = ns::URLSession::sessionWithConfiguration(configuration);
    auto hold = server.hold("/slow");
    std::vector<std::shared_ptr<DataResult>> slow;
    std::vector<ns::URLSessionDataTaskPtr> tasks(5);
    for (auto& task : tasks) slow.push_back(startData(session, ns::URLRequest(server.url("/slow")), &task));
    ASSERT_TRUE(hold.runMainUntilHeld(c.atOnce));
    const auto fast = runData(session, ns::URLRequest(other.url("/fast")));
    EXPECT_EQ(fast->text(), "ok");
    EXPECT_EQ(hold.heldCount(), c.atOnce);
    // The last waits, or runs: cancelled, it ends as cancelled either way.
    tasks.back()->cancel();
    waitUntil([&] { return slow.back()->done.load(); });
    EXPECT_EQ(slow.back()->code(), ns::NSURLErrorCancelled);
    hold.release();
    waitUntil([&] { return std::all_of(slow.begin(), slow.end(), [](const auto& r) { return r->done.load(); }); });
    for (std::size_t i = 0; i + 1 < slow.size(); ++i) EXPECT_EQ(slow[i]->text(), "ok") << i;
    EXPECT_LE(server.requestsFor("/slow").size(), 5u);
  }
}

// Over HTTPS, with the server keeping its connections: a session asks its
// delegate about the server once, with the server's certificate, while its
// first connection's handshake waits, and every later request of the
// session, whatever its method, rides that one connection. A later session
// rides it too, its own delegate asked once about the same certificate
// before anything of it is sent; a session whose delegate refuses sends
// nothing and leaves the connection to the next.
TEST(URLSessionConnectionTest, EverySessionAsksOnceAndEveryMethodRidesOneConnection) {
  TrustedTestCA trusted;
  const auto certificate = corvane::test::makeLocalServerCertificate();
  corvane::test::TestServerOptions options;
  options.https = true;
  options.certificatePem = certificate.certificatePem();
  options.privateKeyPem = certificate.privateKeyPem();
  options.keepsConnections = true;
  TestServer server(options);
  server.answerJSON("/step", "", ns::Dictionary{{"ok", true}});
  const std::pair<const char*, bool> requests[] = {{"GET", false}, {"POST", true}, {"POST", false},
                                                   {"PATCH", true}, {"GET", false}, {"POST", true}};
  std::size_t sent = 0;
  for (const bool refusing : {false, false, true, false}) {
    SCOPED_TRACE(std::to_string(sent) + (refusing ? " sent, a refusing delegate" : " sent"));
    auto delegate = std::make_shared<TrustAnswering>(refusing);
    auto session = sessionWith(delegate);
    for (const auto& [method, withBody] : requests) {
      auto r = runData(session, requestOf(server.url("/step"), method, withBody));
      if (refusing) {
        EXPECT_EQ(r->code(), ns::NSURLErrorServerCertificateUntrusted) << method;
      } else {
        EXPECT_EQ(r->status(), 200) << method << " " << r->code();
        ++sent;
      }
    }
    EXPECT_EQ(server.requestCount(), sent) << "nothing is sent for a refusing delegate";
    EXPECT_EQ(server.connectionCount(), 1u) << "one connection for the host, POST and PATCH included";
    const auto asked = delegate->asked();
    ASSERT_EQ(asked.size(), refusing ? std::size(requests) : 1u) << "the delegate is asked once a session it accepts";
    EXPECT_EQ(asked.front(), certificate.certificateDer()) << "with the server's own certificate";
  }
}

// A kept connection carries no handshake, so the trust evaluation it passed
// once is made again for each session it is to serve: with the anchor gone,
// a session without a delegate sends nothing over it and is told the server
// is not trusted, where the session that made it had its answer.
TEST(URLSessionConnectionTest, AKeptConnectionIsNoWayAroundTheTrustEvaluation) {
  std::optional<TrustedTestCA> trusted(std::in_place);
  const auto certificate = corvane::test::makeLocalServerCertificate();
  RawHTTPServer server(&certificate);
  EXPECT_EQ(runData(newSession(), ns::URLRequest(server.url("/first")))->text(), "ok");
  trusted.reset();
  auto r = runData(newSession(), ns::URLRequest(server.url("/second")));
  EXPECT_EQ(r->code(), ns::NSURLErrorServerCertificateUntrusted);
  EXPECT_EQ(server.requestCount(), 1u) << "nothing is sent to a server that is not trusted";
  EXPECT_EQ(server.connectionCount(), 1) << "the kept connection was the one at hand";
}

// A kept HTTPS connection dies under a request at each point of its way: as
// its first bytes arrive, after its head, after its body, or closed cleanly
// after its body, never an answer byte. A request that may not go twice
// (POST, with a body or without) went once, over the kept connection, and
// is told as the lost connection, whatever the library would do; a GET goes
// again once, on a new connection, and no more than once.
TEST(URLSessionConnectionTest, ARequestThatMayNotGoTwiceIsSentOnceWhereverItsKeptConnectionDies) {
  TrustedTestCA trusted;
  const auto certificate = corvane::test::makeLocalServerCertificate();
  using Cut = RawHTTPServer::Cut;
  struct Case {
    const char* method;
    bool withBody;
    std::vector<int> cut;  // requests the server cuts (the first warms the connection)
    int begun;             // requests whose bytes reached the server
    long code;
  };
  const Case cases[] = {
      {"POST", true, {2}, 2, ns::NSURLErrorNetworkConnectionLost},
      {"POST", false, {2}, 2, ns::NSURLErrorNetworkConnectionLost},
      {"GET", false, {2}, 3, 0},
      {"GET", false, {2, 3}, 3, ns::NSURLErrorNetworkConnectionLost},
  };
  for (Cut point : {Cut::BeforeRequest, Cut::AfterHead, Cut::AfterBody, Cut::ClosedAfterBody}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.method) + (c.withBody ? " with a body" : "") + ", cut " +
                   std::to_string(c.cut.size()) + " times at point " + std::to_string(static_cast<int>(point)));
      RawHTTPServer server(&certificate);
      auto delegate = std::make_shared<TrustAnswering>();
      auto session = sessionWith(delegate);
      auto warm = runData(session, ns::URLRequest(server.url("/first")));
      ASSERT_EQ(warm->text(), "ok") << warm->code();
      server.cutRequests(c.cut, point);
      auto r = runData(session, requestOf(server.url("/step"), c.method, c.withBody));
      EXPECT_EQ(r->code(), c.code);
      EXPECT_EQ(r->calls.load(), 1);
      EXPECT_EQ(server.requestsBegun(), c.begun) << "how often the request went";
      const auto cuts = server.connectionsOfCuts();
      ASSERT_FALSE(cuts.empty());
      EXPECT_EQ(cuts.front(), 1) << "the request went over the connection the session kept";
      if (c.code == 0) {
        EXPECT_EQ(r->text(), "ok");
      }
      EXPECT_EQ(delegate->asked().size(), 1u) << "a new connection to an accepted server asks no more";
    }
  }
}

// A new session to a server the process has spoken to, over a connection of
// its own (the server ended the one kept), resumes the TLS session the
// server gave, and its delegate is still asked, with the server's
// certificate, before anything is sent. A refusing delegate gets
// nothing sent, and once the anchor is gone a kept TLS session is no way
// around the trust evaluation.
TEST(URLSessionConnectionTest, ANewSessionResumesTheServersTLSSessionAndStillAsksItsDelegate) {
  std::optional<TrustedTestCA> trusted(std::in_place);
  const auto certificate = corvane::test::makeLocalServerCertificate();
  RawHTTPServer server(&certificate);
  struct Case {
    const char* name;
    enum { Accepting, Refusing, None } delegate;
    bool anchored;
    enum { Full, Resumed, EitherForTheServer } handshake;
    long code;
  };
  const Case cases[] = {
      {"the first session", Case::Accepting, true, Case::Full, 0},
      {"a second session", Case::Accepting, true, Case::Resumed, 0},
      {"no delegate", Case::None, true, Case::Resumed, 0},
      // Refused while the handshake waits: nothing is sent. Whether the
      // server saw its handshake end before the connection was dropped is a
      // race, so these come last.
      {"a refusing delegate", Case::Refusing, true, Case::EitherForTheServer, ns::NSURLErrorServerCertificateUntrusted},
      {"the anchor gone", Case::None, false, Case::EitherForTheServer, ns::NSURLErrorServerCertificateUntrusted},
  };
  std::size_t requests = 0;
  int resumed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.anchored) trusted.reset();
    server.closeConnections();
    auto delegate = std::make_shared<TrustAnswering>(c.delegate == Case::Refusing);
    auto session = c.delegate == Case::None ? newSession() : sessionWith(delegate);
    auto r = runData(session, ns::URLRequest(server.url("/resumed")));
    EXPECT_EQ(r->code(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(r->text(), "ok");
      ++requests;
    }
    EXPECT_EQ(server.requestCount(), requests) << "nothing is sent to a server that is not trusted";
    if (c.handshake != Case::EitherForTheServer) {
      resumed += c.handshake == Case::Resumed ? 1 : 0;
      EXPECT_EQ(server.resumedCount(), resumed);
    }
    if (c.delegate != Case::None) {
      const auto asked = delegate->asked();
      ASSERT_EQ(asked.size(), 1u) << "the delegate is asked once";
      EXPECT_EQ(asked.front(), certificate.certificateDer()) << "with the server's own certificate";
    }
  }
}

// A server that lost the session it gave and now shows another certificate
// (restarted, its certificate renewed): the session is offered, the server
// declines it, and the delegate is asked once, about the certificate the
// connection carries, never about the one kept with the session.
TEST(URLSessionConnectionTest, AServerWhoseCertificateChangedIsAskedAboutOnlyItsNewOne) {
  TrustedTestCA trusted;
  const auto before = corvane::test::makeLocalServerCertificate();
  const auto after = corvane::test::makeLocalServerCertificate();
  ASSERT_NE(before.certificateDer(), after.certificateDer());
  RawHTTPServer server(&before);
  auto first = std::make_shared<TrustAnswering>(false);
  EXPECT_EQ(runData(sessionWith(first), ns::URLRequest(server.url("/resumed")))->code(), 0);

  server.changeCertificate(after);
  auto second = std::make_shared<TrustAnswering>(false);
  auto r = runData(sessionWith(second), ns::URLRequest(server.url("/resumed")));
  EXPECT_EQ(r->code(), 0);
  EXPECT_EQ(r->text(), "ok");
  EXPECT_EQ(server.resumedCount(), 0);
  EXPECT_EQ(server.connectionCount(), 2) << "the server's restart ended the first connection";
  const auto asked = second->asked();
  ASSERT_EQ(asked.size(), 1u) << "the delegate is asked once";
  EXPECT_EQ(asked.front(), after.certificateDer()) << "about the certificate the connection carries";
}

// An account's end ends what the process kept of its traffic: the next
// session's request makes a connection of its own and resumes no TLS
// session; a request running meanwhile keeps its connection to its end.
TEST(URLSessionConnectionTest, EndingTheKeptConnectionsLeavesTheNextRequestAFreshHandshake) {
  TrustedTestCA trusted;
  const auto certificate = corvane::test::makeLocalServerCertificate();
  RawHTTPServer server(&certificate);
  EXPECT_EQ(runData(newSession(), ns::URLRequest(server.url("/first")))->text(), "ok");
  // A second connection, resumed, so that a TLS session is surely kept.
  server.closeConnections();
  EXPECT_EQ(runData(newSession(), ns::URLRequest(server.url("/second")))->text(), "ok");
  ASSERT_EQ(server.connectionCount(), 2);
  ASSERT_EQ(server.resumedCount(), 1);

  ns::URLSession::endKeptConnections();
  auto r = runData(newSession(), ns::URLRequest(server.url("/third")));
  EXPECT_EQ(r->text(), "ok") << r->code();
  EXPECT_EQ(server.connectionCount(), 3) << "the kept connection was not taken";
  EXPECT_EQ(server.resumedCount(), 1) << "no kept TLS session was offered";
  EXPECT_EQ(runData(newSession(), ns::URLRequest(server.url("/fourth")))->text(), "ok");
  EXPECT_EQ(server.connectionCount(), 3) << "the new connection is kept in turn";
}
