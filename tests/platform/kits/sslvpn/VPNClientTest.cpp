// The VPN client kit against profiles provisioned in the keychain: what a
// start answers, how the status moves on the virtual clock, and stop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/kits/sslvpn/VPNClient.h"
#include "platform/security/Keychain.h"

namespace {

constexpr const char* kGroup = "corvane.tests.sslvpn";

enum class Provisioning { None, Valid, Expired, Unreadable };

struct StartCase {
  const char* name;
  Provisioning provisioning;
  const char* startGroup;
  std::int32_t started;
  std::int32_t during;  // status while the handshake runs
  std::int32_t after;   // status once it has had its time
  const char* errorMentions;
};

void provision(Provisioning how) {
  const ns::Date now = ns::Date::date();
  switch (how) {
    case Provisioning::None:
      return;
    case Provisioning::Valid:
      ASSERT_TRUE(kit::VPNClient::provisionProfile(kGroup, {"vpn.customer.test:443", now.dateByAddingTimeInterval(3600)}));
      return;
    case Provisioning::Expired:
      // Still valid when started, no longer when the handshake ends.
      ASSERT_TRUE(kit::VPNClient::provisionProfile(kGroup, {"vpn.customer.test:443", now.dateByAddingTimeInterval(1)}));
      return;
    case Provisioning::Unreadable: {
      sec::KeychainItem item;
      item.service = kit::VPNClient::kProfileService;
      item.account = kit::VPNClient::kProfileAccount;
      item.accessGroup = kGroup;
      item.data = ns::Data{'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
      ASSERT_EQ(sec::Keychain::defaultKeychain().add(item), sec::status::success);
      return;
    }
  }
}

TEST(VPNClientTest, StartAndHandshakeFollowTheProvisionedProfile) {
  const std::vector<StartCase> cases = {
      {"connects with a valid profile", Provisioning::Valid, kGroup, 0, kit::kVPNStatusConnecting,
       kit::kVPNStatusConnected, ""},
      {"refused once the credential expired", Provisioning::Expired, kGroup, 0, kit::kVPNStatusConnecting,
       kit::kVPNStatusAuthenticationFailed, "expired"},
      {"no profile", Provisioning::None, kGroup, kit::kVPNStartNotProvisioned, kit::kVPNStatusDisconnected,
       kit::kVPNStatusDisconnected, kGroup},
      {"profile of another group", Provisioning::Valid, "corvane.tests.other", kit::kVPNStartNotProvisioned,
       kit::kVPNStatusDisconnected, kit::kVPNStatusDisconnected, "corvane.tests.other"},
      {"no group given", Provisioning::Valid, "", kit::kVPNStartNotProvisioned, kit::kVPNStatusDisconnected,
       kit::kVPNStatusDisconnected, "access group"},
      {"unreadable profile", Provisioning::Unreadable, kGroup, kit::kVPNStartBadProfile, kit::kVPNStatusDisconnected,
       kit::kVPNStatusDisconnected, "cannot be read"},
  };
  kit::VPNClient& client = kit::VPNClient::sharedClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client.stop();
    kit::VPNClient::removeProfile(kGroup);
    provision(c.provisioning);

    EXPECT_EQ(client.startWithKeychainAccessGroup(c.startGroup), c.started);
    EXPECT_EQ(client.status(), c.during);
    ns::Clock::advance(kit::VPNClient::kHandshakeSeconds - 0.1);
    EXPECT_EQ(client.status(), c.during);
    ns::Clock::advance(0.1);
    EXPECT_EQ(client.status(), c.after);
    if (*c.errorMentions)
      EXPECT_NE(client.lastError().find(c.errorMentions), std::string::npos) << client.lastError();
    else
      EXPECT_EQ(client.lastError(), "");
  }
}

TEST(VPNClientTest, ARunningClientStaysUpOnStartAndGoesDownOnStop) {
  kit::VPNClient& client = kit::VPNClient::sharedClient();
  ASSERT_TRUE(kit::VPNClient::provisionProfile(
      kGroup, {"vpn.customer.test:443", ns::Date::date().dateByAddingTimeInterval(3600)}));
  ASSERT_EQ(client.startWithKeychainAccessGroup(kGroup), 0);
  ns::Clock::advance(kit::VPNClient::kHandshakeSeconds);
  ASSERT_EQ(client.status(), kit::kVPNStatusConnected);

  // A second start neither restarts the handshake nor drops the tunnel.
  EXPECT_EQ(client.startWithKeychainAccessGroup(kGroup), 0);
  EXPECT_EQ(client.status(), kit::kVPNStatusConnected);

  client.stop();
  EXPECT_EQ(client.status(), kit::kVPNStatusDisconnected);
  ns::Clock::advance(kit::VPNClient::kHandshakeSeconds);
  EXPECT_EQ(client.status(), kit::kVPNStatusDisconnected);

  // Provisioning again replaces the profile: one item in the group.
  ASSERT_TRUE(kit::VPNClient::provisionProfile(
      kGroup, {"vpn2.customer.test:443", ns::Date::date().dateByAddingTimeInterval(3600)}));
  std::vector<sec::KeychainItem> items;
  ASSERT_EQ(sec::Keychain::defaultKeychain().copyAllMatching(
                {kit::VPNClient::kProfileService, std::string(kit::VPNClient::kProfileAccount), std::string(kGroup)},
                &items),
            sec::status::success);
  EXPECT_EQ(items.size(), 1u);

  // After a stop the next start runs a fresh handshake.
  EXPECT_EQ(client.startWithKeychainAccessGroup(kGroup), 0);
  EXPECT_EQ(client.status(), kit::kVPNStatusConnecting);
  kit::VPNClient::removeProfile(kGroup);
  client.stop();
  EXPECT_EQ(client.startWithKeychainAccessGroup(kGroup), kit::kVPNStartNotProvisioned);
}

}  // namespace
