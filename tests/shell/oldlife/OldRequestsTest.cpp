// The old generation's probe and token refresh as built from the old
// store's session, and the refresh against the local server.
#include <gtest/gtest.h>

#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "tests/shell/oldlife/OldLifeFixture.h"

namespace {

// The probe is only built and inspected, so its cases can name a host that does not exist. The
// refresh is really sent to the local server and judged by what arrives there, because the call
// itself returns nothing. Both take their session and address from the shared store, which each
// case therefore sets before it creates the request.
class OldRequestsTest : public OldLifeFixture {};

TEST_F(OldRequestsTest, TheProbeIsABodylessPostOnTheServicesPingPath) {
  struct Case {
    std::uint64_t port;
    const char* type;
    bool https;
    const char* url;
  };
  // "vlspformat" has no version in its path, while the other types, even an unknown one, get
  // "/v1". Port -1 wraps to the largest unsigned value and leaves the port out of the address.
  const Case cases[] = {
      {9124, "vlspformat", true, "https://files.example.test:9124/ping"},
      {9999, "korp", false, "http://files.example.test:9999/v1/ping"},
      {9999, "anything else", false, "http://files.example.test:9999/v1/ping"},
      {static_cast<std::uint64_t>(-1), "korp", true, "https://files.example.test/v1/ping"},
  };
  store()->setSIpAddress(std::string("files.example.test"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    store()->setSUseHttps(c.https);
    auto request = KMPingRequest::initWithPort_withType(c.port, c.type)->sendRequestNativeSync();
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->URL());
    EXPECT_EQ(request->URL()->absoluteString(), c.url);
    EXPECT_EQ(request->HTTPMethod(), "POST");
    EXPECT_DOUBLE_EQ(request->timeoutInterval(), 15);
    EXPECT_FALSE(request->HTTPBody());
  }
}

TEST_F(OldRequestsTest, TheRefreshCarriesTheSessionInItsBodyAndReturnsAtOnce) {
  // Address, port and scheme go through the settings file and have to be loaded into the store
  // before the first refresh.
  writeSettings(ns::Dictionary{{"ip", "127.0.0.1"}, {"korp", server_.korp().port()}, {"UseHttps", false}});
  store()->initDataFromFile();
  const std::string token = server_.signIn("alice");
  const std::string user = server_.organisation().userByAccount("alice")->id;

  struct Case {
    const char* what;
    std::optional<std::string> user, token;
    bool sent;
  };
  const Case cases[] = {
      {"a session", user, token, true},
      {"no token", user, std::nullopt, false},
      {"no user", std::nullopt, token, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.korp().clearRequests();
    store()->setSUserId(c.user);
    store()->setSTokenId(c.token);
    // The result is empty even when the request goes out, so only the server's record below tells
    // the cases apart.
    EXPECT_FALSE(KMRefreshTokenRequest::init()->sendRequestNativeSync()) << "nothing comes back";
    settle();
    const auto sent = tokenRefreshes();
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) continue;
    EXPECT_EQ(sent[0].httpMethod, "POST");
    EXPECT_EQ(sent[0].resource, "/auth1");
    EXPECT_EQ(sent[0].query.size(), 1u);
    EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"expirestype", 2}, {"tokenid", token}, {"userid", user}}));
  }
}

}  // namespace
