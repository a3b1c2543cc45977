// What the URL engine guards whatever its callers do: credentials never
// follow a redirection to another server, a callback that throws does not
// stop its session, a body goes out without an "Expect" field, and a header
// field is sent whole or not at all.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "tests/platform/foundation/RawHTTPServer.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestServer.h"

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;
using namespace urltest;

namespace {

// Follows every redirection as offered, and counts them.
class FollowingDelegate : public ns::URLSessionTaskDelegate {
 public:
  std::atomic<int> redirects{0};
  void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&, const ns::HTTPURLResponsePtr&,
      const ns::URLRequest& next, std::function<void(std::optional<ns::URLRequest>)> handler) override {
    ++redirects;
    handler(next);
  }
};

// The same request again, to wherever the delegate likes: what the delegate
// hands back is the original request with its fields, pointed elsewhere.
class RedirectingElsewhereDelegate : public ns::URLSessionTaskDelegate {
 public:
  std::string target;
  void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      const ns::URLSessionPtr&, const ns::URLSessionTaskPtr& task, const ns::HTTPURLResponsePtr&,
      const ns::URLRequest&, std::function<void(std::optional<ns::URLRequest>)> handler) override {
    ns::URLRequest again = *task->originalRequest();
    again.setURLString(target);
    handler(again);
  }
};

constexpr const char* kSecret = "SECRET-OF-THE-FIRST-SERVER";

const char* const kCredentialNames[] = {"Authorization", "Cookie", "Proxy-Authorization"};

ns::URLRequest requestWithCredentials(const std::string& url) {
  ns::URLRequest request(url);
  request.setValue_forHTTPHeaderField(std::string("Bearer ") + kSecret, "Authorization");
  request.setValue_forHTTPHeaderField(std::string("session=") + kSecret, "Cookie");
  request.setValue_forHTTPHeaderField(std::string("Basic ") + kSecret, "Proxy-Authorization");
  request.setValue_forHTTPHeaderField("kept", "X-Corvane-Mark");
  return request;
}

}  // namespace

// A redirection to the same server keeps the credentials; one to another
// origin (another port is another server) drops them, whether the engine
// follows it, a delegate passes it on, a delegate points the original
// request elsewhere, or the credentials came from the session.
TEST(URLSessionProtectionTest, CredentialsStayWithTheServerTheyWereGivenFor) {
  TestServer first, second;
  for (TestServer* s : {&first, &second})
    s->onPath("/landing", "", [](const ServerRequest&, ServerResponse& res) { res.text("landed"); });
  first.onPath("/away", "", [&](const ServerRequest&, ServerResponse& res) {
    res.setHeader("Location", second.urlForPath("/landing"));
    res.text("moved", "text/plain", 302);
  });
  first.onPath("/stay", "", [&](const ServerRequest&, ServerResponse& res) {
    res.setHeader("Location", first.urlForPath("/landing"));
    res.text("moved", "text/plain", 307);
  });

  enum class Via { Engine, Delegate, DelegateElsewhere, SessionFields };
  struct Case {
    const char* name;
    const char* path;
    Via via;
    TestServer* lands;
  };
  const Case cases[] = {
      {"same server, followed by the engine", "/stay", Via::Engine, &first},
      {"same server, passed on by a delegate", "/stay", Via::Delegate, &first},
      {"same server, session's fields", "/stay", Via::SessionFields, &first},
      {"other server, followed by the engine", "/away", Via::Engine, &second},
      {"other server, passed on by a delegate", "/away", Via::Delegate, &second},
      {"other server, original request pointed there", "/away", Via::DelegateElsewhere, &second},
      {"other server, session's fields", "/away", Via::SessionFields, &second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    first.clearRequests();
    second.clearRequests();
    auto config = ns::URLSessionConfiguration::defaultSessionConfiguration();
    std::shared_ptr<ns::URLSessionDelegate> delegate;
    if (c.via == Via::Delegate) delegate = std::make_shared<FollowingDelegate>();
    if (c.via == Via::DelegateElsewhere) {
      auto d = std::make_shared<RedirectingElsewhereDelegate>();
      d->target = second.urlForPath("/landing");
      delegate = d;
    }
    ns::URLRequest request = requestWithCredentials(first.urlForPath(c.path));
    if (c.via == Via::SessionFields) {
      ns::Dictionary fields;
      for (const auto& [name, value] : request.headerFields().fields()) fields.set(name, ns::Value(value));
      config.setHTTPAdditionalHeaders(fields);
      request = ns::URLRequest(first.urlForPath(c.path));
    }
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(config, delegate, nullptr);
    auto r = runData(session, request);
    ASSERT_EQ(r->status(), 200) << r->code();
    EXPECT_EQ(r->text(), "landed");

    auto first0 = first.request(0);
    EXPECT_EQ(first0.header("Authorization"), std::string("Bearer ") + kSecret) << "the first server gets them";
    auto landed = c.lands->lastRequest();
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->path, "/landing");
    EXPECT_EQ(landed->header("X-Corvane-Mark"), "kept");
    for (const char* name : kCredentialNames) {
      if (c.lands == &first)
        EXPECT_NE(landed->header(name).find(kSecret), std::string::npos) << name;
      else
        EXPECT_FALSE(landed->hasHeader(name)) << name << ": " << landed->header(name);
    }
  }
}

// The lane that delivers a session's callbacks catches what one throws,
// logs it, and delivers the next: on the main queue (the background
// download session's) and on the session's own queue.
TEST(URLSessionProtectionTest, ACallbackThatThrowsDoesNotStopItsSession) {
  TestServer server;
  server.onPath("/ping", "", [](const ServerRequest&, ServerResponse& res) { res.text("pong"); });
  std::vector<std::string> lines;
  std::mutex m;
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(m);
    lines.push_back(line);
  });
  struct Case {
    const char* name;
    std::shared_ptr<ns::Executor> queue;
  };
  const Case cases[] = {{"main queue", ns::DispatchQueue::main()}, {"the session's own queue", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, c.queue);
    std::atomic<bool> threw{false};
    session
        ->dataTaskWithRequest_completionHandler(ns::URLRequest(server.urlForPath("/ping")),
                                                [&](std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr) {
                                                  threw = true;
                                                  throw std::runtime_error("a handler gave up");
                                                })
        ->resume();
    waitUntil([&] { return threw.load(); });
    auto r = runData(session, ns::URLRequest(server.urlForPath("/ping")));
    EXPECT_EQ(r->text(), "pong");
    EXPECT_EQ(r->calls.load(), 1);
  }
  ns::RunLoop::main().drain();
  ns::setLogSink(nullptr);
  std::lock_guard<std::mutex> lock(m);
  int logged = 0;
  for (const auto& l : lines)
    if (l.find("a handler gave up") != std::string::npos) ++logged;
  EXPECT_EQ(logged, 2);
}

// No body waits for "100 Continue" and no empty "Expect" goes out, small or
// large; a field the request sets itself is sent as set.
TEST(URLSessionProtectionTest, BodiesGoOutWithoutAnExpectField) {
  RawHTTPServer server;
  struct Case {
    const char* name;
    std::string method;
    std::size_t size;
    std::optional<std::string> expect;
  };
  const Case cases[] = {
      {"small POST", "POST", 10, std::nullopt},         {"large POST", "POST", 3 * 1024 * 1024, std::nullopt},
      {"PUT", "PUT", 5000, std::nullopt},               {"empty POST", "POST", 0, std::nullopt},
      {"asked for by the request", "POST", 1, "100-continue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ns::URLRequest request(server.url("/upload"));
    request.setHTTPMethod(c.method);
    if (c.size) request.setHTTPBody(bytesOf(randomBytes(c.size)));
    if (c.expect) request.setValue_forHTTPHeaderField(*c.expect, "Expect");
    auto r = runData(ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()),
                     request);
    EXPECT_EQ(r->text(), "ok") << r->code();
    const std::string head = server.heads().back();
    EXPECT_EQ(head.rfind(c.method + " /upload ", 0), 0u) << head;
    EXPECT_EQ(RawHTTPServer::field(head, "Expect"), c.expect) << head;
    EXPECT_EQ(RawHTTPServer::field(head, "Content-Length"), std::to_string(c.size)) << head;
  }
}

// A field holding a NUL or a line break is neither cut short nor split
// into fields of its own: the request fails at once, with a log line, and
// reaches no server.
TEST(URLSessionProtectionTest, AFieldHoldingANulOrALineBreakIsNotSent) {
  TestServer server;
  server.onPath("/signed", "", [](const ServerRequest&, ServerResponse& res) { res.text("ok"); });
  corvane::test::LogLines log;
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string field;
    std::string value;
  };
  const Case cases[] = {
      {"a NUL in a value", "X-Signature", "abc\0def"s},
      {"a line break in a value", "X-Signature", "abc\r\nX-Injected: 1"},
      {"a lone line feed", "X-Signature", "abc\nX-Injected: 1"},
      {"a NUL in a name", "X-Sig\0nature"s, "abc"},
  };
  auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::ephemeralSessionConfiguration());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = log.count("holds a NUL or a line break; the request is not sent");
    ns::URLRequest request(server.urlForPath("/signed"));
    request.setValue_forHTTPHeaderField(c.value, c.field);
    auto r = runData(session, request);
    EXPECT_EQ(r->code(), ns::NSURLErrorBadURL);
    EXPECT_EQ(r->response, nullptr);
    EXPECT_EQ(log.count("holds a NUL or a line break; the request is not sent"), before + 1);
  }
  EXPECT_TRUE(server.requests().empty());
  // A field as a server takes it goes out as set.
  ns::URLRequest request(server.urlForPath("/signed"));
  request.setValue_forHTTPHeaderField("abc\tdef", "X-Signature");
  EXPECT_EQ(runData(session, request)->text(), "ok");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("X-Signature"), "abc\tdef");
}
