// Connections: each session travels over connections of its own and keeps
// them for its next requests; a request the server may already have carried
// out when its connection died is never sent again by the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "tests/platform/foundation/RawHTTPServer.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

using namespace urltest;

namespace {

ns::URLSessionPtr newSession() {
  return ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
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

// Two sessions talking to one server: each keeps its own connection for its
// own requests, and neither travels over the other's.
TEST(URLSessionConnectionTest, EachSessionKeepsItsOwnConnections) {
  RawHTTPServer server;
  auto first = newSession();
  auto second = newSession();
  for (const auto& [session, path] : {std::pair{first, "/a"}, std::pair{second, "/b"}, std::pair{first, "/a"},
                                      std::pair{second, "/b"}}) {
    auto r = runData(session, ns::URLRequest(server.url(path)));
    ASSERT_EQ(r->text(), "ok") << r->code();
  }
  const auto ofFirst = arrivalsOf(server, "GET /a ");
  const auto ofSecond = arrivalsOf(server, "GET /b ");
  ASSERT_EQ(ofFirst.size(), 2u);
  ASSERT_EQ(ofSecond.size(), 2u);
  EXPECT_EQ(ofFirst[0], ofFirst[1]) << "a session reuses its own connection";
  EXPECT_EQ(ofSecond[0], ofSecond[1]) << "a session reuses its own connection";
  EXPECT_NE(ofFirst[0], ofSecond[0]) << "sessions do not share a connection";
  EXPECT_EQ(server.connectionCount(), 2);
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
