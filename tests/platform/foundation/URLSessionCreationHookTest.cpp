// The process-wide hook on session creation: every way of making a session
// goes through it, what it makes is what the caller gets (and it works), and
// clearing it or a hook that makes nothing leaves sessions made plainly.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;
using namespace urltest;

namespace {

class URLSessionCreationHookTest : public testing::Test {
 protected:
  void TearDown() override { ns::URLSession::setCreationHook({}); }

  // Drops every custom protocol and counts the sessions it made.
  void installStrippingHook() {
    ns::URLSession::setCreationHook([this](const ns::URLSessionConfiguration& configuration,
                                           std::shared_ptr<ns::URLSessionDelegate> delegate,
                                           std::shared_ptr<ns::Executor> queue) {
      ++made_;
      ns::URLSessionConfiguration changed = configuration;
      changed.setProtocolClasses({});
      return ns::URLSession::makeSessionWithConfiguration_delegate_delegateQueue(changed, std::move(delegate),
                                                                                 std::move(queue));
    });
  }

  static ns::URLSessionConfiguration withProtocols() {
    auto configuration = ns::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.setProtocolClasses({"GatewayURLProtocol", "AuditURLProtocol"});
    configuration.setTimeoutIntervalForRequest(17);
    return configuration;
  }

  std::atomic<int> made_{0};
};

TEST_F(URLSessionCreationHookTest, ConfigurationsCarryTheirProtocolClassesUnhooked) {
  EXPECT_TRUE(ns::URLSessionConfiguration::defaultSessionConfiguration().protocolClasses().empty());
  auto session = ns::URLSession::sessionWithConfiguration(withProtocols());
  EXPECT_EQ(session->configuration().protocolClasses(),
            (std::vector<std::string>{"GatewayURLProtocol", "AuditURLProtocol"}));
}

TEST_F(URLSessionCreationHookTest, EveryWayOfMakingASessionGoesThroughTheHook) {
  installStrippingHook();
  auto delegate = std::make_shared<ns::URLSessionDelegate>();
  auto queue = ns::DispatchQueue::serial("hooked delegate queue");
  auto plain = ns::URLSession::sessionWithConfiguration(withProtocols());
  auto full = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(withProtocols(), delegate, queue);
  auto shared = ns::URLSession::sharedSession();
  EXPECT_EQ(made_.load(), 3);
  for (const auto& session : {plain, full}) {
    EXPECT_TRUE(session->configuration().protocolClasses().empty());
    // The rest of the configuration is the caller's.
    EXPECT_EQ(session->configuration().timeoutIntervalForRequest(), 17);
  }
  EXPECT_EQ(full->delegate(), delegate);
  EXPECT_EQ(full->delegateQueue(), queue);

  // A hooked session loads as any other.
  TestServer server;
  server.on("/auth1", "getconfig", [](const ServerRequest&, ServerResponse& res) {
    res.json(ns::Dictionary{{"server_version", "6.0.10"}});
  });
  auto r = runData(full, ns::URLRequest(server.url("/auth1", "getconfig")));
  EXPECT_EQ(r->error, nullptr);
  EXPECT_EQ(r->status(), 200);
  EXPECT_NE(r->text().find("6.0.10"), std::string::npos);
}

TEST_F(URLSessionCreationHookTest, AClearedHookOrOneThatMakesNothingLeavesThePlainWay) {
  ns::URLSession::setCreationHook([this](const ns::URLSessionConfiguration&, std::shared_ptr<ns::URLSessionDelegate>,
                                         std::shared_ptr<ns::Executor>) {
    ++made_;
    return std::shared_ptr<ns::URLSession>();
  });
  auto session = ns::URLSession::sessionWithConfiguration(withProtocols());
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(made_.load(), 1);
  EXPECT_EQ(session->configuration().protocolClasses().size(), 2u);

  installStrippingHook();
  ns::URLSession::setCreationHook({});
  auto later = ns::URLSession::sessionWithConfiguration(withProtocols());
  EXPECT_EQ(made_.load(), 1);
  EXPECT_EQ(later->configuration().protocolClasses().size(), 2u);
}

}  // namespace
