// Server trust over HTTPS: a certificate chaining to an imported anchor and
// naming the host passes; self-signed and wrong-host certificates fail with
// -1202 whatever the delegate answers; a delegate's cancel ends the task with
// -1202, never -999, and nothing was sent. Certificates are judged at the
// real date; a connection carries a session's request only after that
// session's own trust decision; HTTPS is never left for plain HTTP.
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/security/Trust.h"
#include "tests/platform/foundation/RawHTTPServer.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

using corvane::test::CertificateKind;
using corvane::test::TestServer;
using corvane::test::TestServerOptions;
using namespace urltest;

namespace {

// The test CA as an anchor the application imported, for one test.
struct TrustedTestCA {
  // Initialised before the constructor body runs, so the import below already has the certificate.
  // The same object is kept for the destructor, which takes out exactly what was put in.
  std::optional<sec::Certificate> ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  TrustedTestCA() { sec::TrustStore::shared().importAnchor(*ca); }
  // The trust store is shared by the whole process, so the anchor has to go when the test's scope
  // ends. Left behind, it would make the test CA trusted in
  // WithoutTheImportedAnchorTheTestCAIsNotTrusted, which expects a refusal.
  ~TrustedTestCA() { sec::TrustStore::shared().removeAnchor(*ca); }
};

TestServerOptions httpsWith(CertificateKind kind) {
  TestServerOptions o;
  o.https = true;
  o.certificate = kind;
  return o;
}

// Answers server-trust challenges as told, and remembers what it saw.
class TrustDelegate : public ns::URLSessionDelegate {
 public:
  // Evaluate judges the trust and answers by the result; UseCredentialAnyway accepts without
  // judging, to show that a delegate's yes does not override a failed check.
  enum class Answer { Evaluate, Cancel, UseCredentialAnyway, Default };
  explicit TrustDelegate(Answer a) : answer(a) {}
  Answer answer;
  std::atomic<int> challenges{0};
  // Plain fields, overwritten by each challenge. The tests read them only after runData has
  // returned, when the task is over.
  std::string method, host;
  long port = 0;
  // Set only by the Evaluate answer, and true only if the trust let the connection proceed; with
  // the other three answers it stays false.
  std::atomic<bool> evaluated{false};

  // Every branch calls the handler exactly once before returning, so a task using this delegate
  // never waits for an answer. Silent, further down, covers the opposite case.
  void URLSession_didReceiveChallenge_completionHandler(const ns::URLSessionPtr&,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler handler) override {
    ++challenges;
    const auto& space = challenge.protectionSpace();
    method = space.authenticationMethod();
    host = space.host();
    port = space.port();
    auto trust = space.serverTrust();
    switch (answer) {
      case Answer::Evaluate: {
        // What the system's challenge handler does.
        bool ok = trust && trust->evaluate().proceed();
        evaluated = ok;
        if (ok)
          handler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
        else
          handler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
        break;
      }
      case Answer::Cancel:
        handler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
        break;
      // No evaluation takes place here, so evaluated stays false. The self-signed case built on
      // this answer still expects -1202.
      case Answer::UseCredentialAnyway:
        handler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
        break;
      case Answer::Default:
        handler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
        break;
    }
  }
};

// Each call builds a new session from the default configuration, so a trust decision made in one
// session cannot be mistaken for that of another.
ns::URLSessionPtr sessionWith(std::shared_ptr<ns::URLSessionDelegate> d) {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), std::move(d), nullptr);
}

}  // namespace

// Runs one request per row against a server of its own and checks both ends: what the task
// reported and how many requests the server received. The delegate's record is checked only where
// a delegate was attached.
TEST(URLSessionTrustTest, CertificatesPassOrFailAsTheirChainAndHostSay) {
  TrustedTestCA trusted;
  struct Case {
    const char* name;
    CertificateKind kind;
    // When false, the delegate object is still created but not given to the session, and the
    // answer column has no effect.
    bool withDelegate;
    TrustDelegate::Answer answer;
    // The expected error code; 0 means the request succeeds with status 200.
    long code;
  };
  using A = TrustDelegate::Answer;
  const Case cases[] = {
      {"trusted, no delegate", CertificateKind::Valid, false, A::Default, 0},
      {"trusted, delegate evaluates", CertificateKind::Valid, true, A::Evaluate, 0},
      {"trusted, delegate cancels", CertificateKind::Valid, true, A::Cancel, ns::NSURLErrorServerCertificateUntrusted},
      {"self-signed, no delegate", CertificateKind::SelfSigned, false, A::Default,
       ns::NSURLErrorServerCertificateUntrusted},
      {"self-signed, delegate evaluates", CertificateKind::SelfSigned, true, A::Evaluate,
       ns::NSURLErrorServerCertificateUntrusted},
      {"self-signed, delegate insists", CertificateKind::SelfSigned, true, A::UseCredentialAnyway,
       ns::NSURLErrorServerCertificateUntrusted},
      {"other host, delegate evaluates", CertificateKind::OtherHost, true, A::Evaluate,
       ns::NSURLErrorServerCertificateUntrusted},
      {"other host, default handling", CertificateKind::OtherHost, true, A::Default,
       ns::NSURLErrorServerCertificateUntrusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each row starts the request count at zero, so the expected 1 or 0 belongs
    // to this row alone.
    TestServer server(httpsWith(c.kind));
    server.answerJSON("/ping", "", ns::Dictionary{{"ok", true}});
    auto d = std::make_shared<TrustDelegate>(c.answer);
    auto session = c.withDelegate ? sessionWith(d) : ns::URLSession::sessionWithConfiguration(
                                                         ns::URLSessionConfiguration::defaultSessionConfiguration());
    auto r = runData(session, ns::URLRequest(server.url("/ping")));
    // The completion must run once, on refusal as well as on success.
    EXPECT_EQ(r->calls.load(), 1);
    EXPECT_EQ(r->code(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(r->status(), 200);
      EXPECT_EQ(server.requestCount(), 1u);
    } else {
      // Status 0 stands for no HTTP response: the task ended during the handshake, before a
      // request could be answered.
      EXPECT_EQ(r->status(), 0);
    }
    if (c.code != 0) {
      EXPECT_EQ(server.requestCount(), 0u) << "nothing goes out before the trust decision, or after a refusal";
    }
    if (c.withDelegate) {
      // One challenge is expected even in the refused rows: a refusal is final and does not lead
      // to a second question.
      EXPECT_EQ(d->challenges.load(), 1);
      EXPECT_EQ(d->method, ns::NSURLAuthenticationMethodServerTrust);
      EXPECT_EQ(d->host, "127.0.0.1");
      EXPECT_EQ(d->port, server.port());
      // True for one row only, the trusted certificate with Evaluate. With Cancel the certificate
      // is just as good but never evaluated; with a self-signed one and Evaluate, proceed() is
      // false.
      EXPECT_EQ(d->evaluated.load(), c.kind == CertificateKind::Valid && c.answer == A::Evaluate);
    }
  }
}

// Counterpart of the first table's "trusted, no delegate" row: the same certificate kind and the
// same kind of session, but no TrustedTestCA in scope. This shows that the pass there comes from
// the imported anchor.
TEST(URLSessionTrustTest, WithoutTheImportedAnchorTheTestCAIsNotTrusted) {
  TestServer server(httpsWith(CertificateKind::Valid));
  server.answerJSON("/ping", "", ns::Dictionary{});
  auto r = runData(ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()),
                   ns::URLRequest(server.url("/ping")));
  EXPECT_EQ(r->code(), ns::NSURLErrorServerCertificateUntrusted);
}

TEST(URLSessionTrustTest, ADelegateThatNeverAnswersEndsInTheTimeOut) {
  TrustedTestCA trusted;
  class Silent : public ns::URLSessionDelegate {
   public:
    std::atomic<bool> asked{false};
    ns::ChallengeCompletionHandler kept;
    void URLSession_didReceiveChallenge_completionHandler(const ns::URLSessionPtr&,
                                                          const ns::URLAuthenticationChallenge&,
                                                          ns::ChallengeCompletionHandler h) override {
      // The handler is stored before the flag is raised. The test waits for asked and later calls
      // kept, so the opposite order could let it see the flag while kept is still empty.
      kept = std::move(h);
      asked = true;
    }
  };
  TestServer server(httpsWith(CertificateKind::Valid));
  server.answerJSON("/ping", "", ns::Dictionary{});
  auto hold = server.hold("/ping");
  auto d = std::make_shared<Silent>();
  ns::URLRequest request(server.url("/ping"));
  request.setTimeoutInterval(15);
  // Started without waiting for the end, because the task can finish only after the clock has been
  // moved further down.
  auto r = startData(sessionWith(d), request);
  // The clock must not move before the delegate has been asked; otherwise the time-out could
  // strike before the challenge, and the test would not cover a pending one.
  waitUntil([&] { return d->asked.load(); });
  // One second past the 15 second limit set on the request, reached without waiting in real time.
  ns::Clock::advance(16);
  waitUntil([&] { return r->done.load(); });
  EXPECT_EQ(r->code(), ns::NSURLErrorTimedOut);
  EXPECT_EQ(r->status(), 0);
  // Released before the last request of this test, which asks for the same path.
  hold.release();
  d->kept(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);  // late: harmless
  // Runs whatever the late answer may have queued, so that a second completion would show up in
  // the count below.
  ns::RunLoop::main().drain();
  EXPECT_EQ(r->calls.load(), 1);
  // The engine goes on: the ended handshake gave back what it held (the leak
  // checker at the process's end would find its stack otherwise).
  auto next = runData(ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()),
                      ns::URLRequest(server.url("/ping")));
  EXPECT_EQ(next->code(), 0);
}

namespace {

// Takes a certificate and its key directly instead of a CertificateKind, for tests that choose the
// validity dates themselves.
TestServerOptions httpsWithCertificate(const corvane::test::TestCertificate& certificate) {
  TestServerOptions o;
  o.https = true;
  o.certificatePem = certificate.certificatePem();
  o.privateKeyPem = certificate.privateKeyPem();
  return o;
}

}  // namespace

// The process clock says ten days ago; the server's certificates live in the
// world's time: one issued now passes, one that expired a minute ago fails
// before anything is sent.
TEST(URLSessionTrustTest, TheServersCertificateIsJudgedAtTheRealDate) {
  constexpr double kDay = 24 * 3600;
  // Ten days make both rows come out the other way if the process clock were used. The certificate
  // issued now would start ten days in the future and fail; the one that expired a minute ago
  // would have almost ten days left and pass.
  ns::Clock::useVirtualClock(ns::Date::realDate().dateByAddingTimeInterval(-10 * kDay));
  TrustedTestCA trusted;
  struct Case {
    const char* name;
    // Negative values lie in the past: from -30 days to -60 seconds is a certificate that was
    // valid for about a month and ended a minute ago.
    double from, to;  // seconds from the real now
    long code;
  };
  const Case cases[] = {
      {"issued now", 0, 90 * kDay, 0},
      {"expired a minute ago", -30 * kDay, -60, ns::NSURLErrorServerCertificateUntrusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvane::test::CertificateSpec spec;
    // Both names for the local machine are covered, so a failure in this test comes from the dates
    // and not from a host mismatch.
    spec.dnsNames = {"localhost"};
    spec.ipAddresses = {"127.0.0.1"};
    spec.notBefore = ns::Date::realDate().dateByAddingTimeInterval(c.from);
    spec.notAfter = ns::Date::realDate().dateByAddingTimeInterval(c.to);
    TestServer server(httpsWithCertificate(corvane::test::makeLeaf(corvane::test::sharedTestCA(), spec)));
    server.answerJSON("/ping", "", ns::Dictionary{{"ok", true}});
    auto r = runData(ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()),
                     ns::URLRequest(server.url("/ping")));
    EXPECT_EQ(r->code(), c.code);
    EXPECT_EQ(server.requestCount(), c.code == 0 ? 1u : 0u);
  }
}

// A connection another session made (and left open) carries a session's
// request only once that session's delegate has accepted the server: a
// refusing delegate is asked and nothing is sent; an accepting one is asked
// once, and its later requests go without asking again.
TEST(URLSessionTrustTest, AConnectionCarriesASessionsRequestOnlyAfterItsOwnTrustDecision) {
  TrustedTestCA trusted;
  // The server is given a pointer to this certificate, so it is declared first and outlives the
  // server.
  const auto certificate = corvane::test::makeLocalServerCertificate();
  RawHTTPServer server(&certificate);
  auto plain = runData(ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()),
                       ns::URLRequest(server.url("/first")));
  // Stops the test on failure, since the counts below build on this first request and the
  // connection it made.
  ASSERT_EQ(plain->text(), "ok") << plain->code();
  EXPECT_EQ(server.requestCount(), 1u);

  auto refusing = std::make_shared<TrustDelegate>(TrustDelegate::Answer::Cancel);
  auto refused = runData(sessionWith(refusing), ns::URLRequest(server.url("/refused")));
  EXPECT_EQ(refused->code(), ns::NSURLErrorServerCertificateUntrusted);
  EXPECT_EQ(refusing->challenges.load(), 1);
  EXPECT_EQ(server.requestCount(), 1u) << "nothing of the refusing session was sent";

  auto accepting = std::make_shared<TrustDelegate>(TrustDelegate::Answer::Evaluate);
  auto session = sessionWith(accepting);
  // Two requests in one session: the first brings the challenge, the second must go out on the
  // decision already made.
  for (int i = 0; i < 2; ++i) {
    auto r = runData(session, ns::URLRequest(server.url("/accepted")));
    EXPECT_EQ(r->text(), "ok") << r->code();
  }
  EXPECT_EQ(accepting->challenges.load(), 1);
  EXPECT_TRUE(accepting->evaluated.load());
  // One request from the first session, none from the refusing one and two from the accepting one.
  EXPECT_EQ(server.requestCount(), 3u);
}

// A server reached over HTTPS cannot send the client on to plain HTTP: the
// task fails and the plain server hears nothing.
TEST(URLSessionTrustTest, ARedirectionFromHTTPSToPlainHTTPIsRefused) {
  TrustedTestCA trusted;
  TestServer secure(httpsWith(CertificateKind::Valid));
  TestServer plain;
  plain.answerJSON("/landing", "", ns::Dictionary{});
  secure.onPath("/away", "", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& res) {
    res.setHeader("Location", plain.url("/landing"));
    res.text("moved", "text/plain", 302);
  });
  // The second round's delegate accepts the server but does not implement the redirection
  // callback, so the refusal must hold with and without a delegate.
  for (bool withDelegate : {false, true}) {
    SCOPED_TRACE(withDelegate ? "a delegate follows" : "no delegate");
    auto session = withDelegate ? sessionWith(std::make_shared<TrustDelegate>(TrustDelegate::Answer::Evaluate))
                                : ns::URLSession::sessionWithConfiguration(
                                      ns::URLSessionConfiguration::defaultSessionConfiguration());
    auto r = runData(session, ns::URLRequest(secure.urlForPath("/away")));
    EXPECT_EQ(r->code(), ns::NSURLErrorAppTransportSecurityRequiresSecureConnection);
    // The 302 itself is not handed over as the response either.
    EXPECT_EQ(r->status(), 0);
  }
  // One request for /away per round: the secure server was reached both times, so the failure
  // comes from the redirection and not from the handshake.
  EXPECT_EQ(secure.requestCount(), 2u);
  EXPECT_EQ(plain.requestCount(), 0u);
}

// A delegate may keep every completion handler it was given, and its session
// keeps the delegate: once the caller lets go, the session, its delegate and
// the task still end, whether the challenge was a trusted server, one that
// failed or a password request, and after a redirection it was asked about.
TEST(URLSessionTrustTest, ADelegateKeepingItsHandlersKeepsNoTaskOrSessionAlive) {
  TrustedTestCA trusted;
  class Keeping : public ns::URLSessionTaskDelegate {
   public:
    std::vector<ns::ChallengeCompletionHandler> kept;
    std::vector<std::function<void(std::optional<ns::URLRequest>)>> keptRedirections;
    void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
        const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&, const ns::HTTPURLResponsePtr&,
        const ns::URLRequest& next, std::function<void(std::optional<ns::URLRequest>)> handler) override {
      // A copy is kept and the original is called, so the kept handler is one that has already
      // been answered.
      keptRedirections.push_back(handler);
      handler(next);
    }
    void URLSession_didReceiveChallenge_completionHandler(const ns::URLSessionPtr&,
                                                          const ns::URLAuthenticationChallenge& challenge,
                                                          ns::ChallengeCompletionHandler handler) override {
      kept.push_back(handler);
      const auto& space = challenge.protectionSpace();
      // Accepts without evaluating, so the "untrusted server" row fails through the session's own
      // check and not through this delegate.
      if (space.authenticationMethod() == ns::NSURLAuthenticationMethodServerTrust)
        handler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(space.serverTrust()));
      else
        handler(ns::NSURLSessionAuthChallengeUseCredential,
                ns::URLCredential::credentialWithUser_password_persistence("alice", "secret",
                                                                           ns::NSURLCredentialPersistenceNone));
    }
  };
  struct Case {
    const char* name;
    CertificateKind kind;
    bool password;
    bool redirected;
    long code;
  };
  const Case cases[] = {
      {"trusted server", CertificateKind::Valid, false, false, 0},
      {"untrusted server", CertificateKind::SelfSigned, false, false, ns::NSURLErrorServerCertificateUntrusted},
      {"password asked", CertificateKind::Valid, true, false, 0},
      {"redirected", CertificateKind::Valid, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server(httpsWith(c.kind));
    server.answerJSON("/ping", "", ns::Dictionary{{"ok", true}});
    if (c.password) server.requireBasicAuth("/ping", "alice", "secret");
    server.onPath("/away", "", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& res) {
      // Points back to the same HTTPS server, so the redirection is allowed, unlike one to plain
      // HTTP.
      res.setHeader("Location", server.url("/ping"));
      res.text("moved", "text/plain", 302);
    });
    // Declared outside the block below and weak, so they can observe the three objects after the
    // last strong references held here are gone.
    std::weak_ptr<ns::URLSession> weakSession;
    std::weak_ptr<Keeping> weakDelegate;
    std::weak_ptr<ns::URLSessionTask> weakTask;
    {
      auto d = std::make_shared<Keeping>();
      auto session = sessionWith(d);
      ns::URLSessionDataTaskPtr task;
      auto r = startData(session, ns::URLRequest(c.redirected ? server.urlForPath("/away") : server.url("/ping")), &task);
      // The task must have ended before the block does; the test is about what finished work keeps
      // alive, not about dropping a running task.
      waitUntil([&] { return r->done.load(); });
      EXPECT_EQ(r->code(), c.code);
      // The password row sees two challenges, server trust and then the password. The redirected
      // row still sees one, because the second request goes to the same server in a session that
      // has already decided.
      EXPECT_EQ(d->kept.size(), c.password ? 2u : 1u);
      EXPECT_EQ(d->keptRedirections.size(), c.redirected ? 1u : 0u);
      weakSession = session;
      weakDelegate = d;
      weakTask = task;
    }
    auto allGone = [&] { return weakSession.expired() && weakDelegate.expired() && weakTask.expired(); };
    // The last references may be dropped elsewhere shortly after the block ends, so the test polls
    // first. The three separate checks that follow then name the object that is still held.
    pollUntil(allGone);
    EXPECT_TRUE(weakTask.expired()) << "the task is kept";
    EXPECT_TRUE(weakSession.expired()) << "the session is kept";
    EXPECT_TRUE(weakDelegate.expired()) << "the delegate is kept";
  }
}
