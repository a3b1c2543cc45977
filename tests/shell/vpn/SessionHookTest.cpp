// The hook on session creation: custom URL protocols stay only in builds
// whose customer entry (in either data store) has "CertifyMark"; a session
// made before the stores exist neither keeps them nor makes a store.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/store/DataStoreCore.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/URLSession.h"
#include "tests/shell/vpn/VPNFixture.h"

namespace vpntest {
namespace {

const std::vector<std::string> kProtocols = {"TunnelURLProtocol", "AuditURLProtocol"};

ns::URLSessionConfiguration withProtocols() {
  auto configuration = ns::URLSessionConfiguration::defaultSessionConfiguration();
  configuration.setProtocolClasses(kProtocols);
  return configuration;
}

struct HookCase {
  const char* name;
  std::optional<ns::Dictionary> newEntry;
  std::optional<ns::Dictionary> oldEntry;
  bool keepsProtocols;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class SessionHookTest : public VPNFixture, public testing::WithParamInterface<HookCase> {};

TEST_P(SessionHookTest, CustomProtocolsServeOnlyCertifyMarkBuilds) {
  const HookCase& c = GetParam();
  // The application's class is loaded, which puts the hook in place.
  auto delegate = std::make_shared<RecordingAppDelegate>();
  PXDData::sharedInstance()->setCertifyCustomerMessageDic(c.newEntry);
  KMData::sharedInstance()->setCertifyCustomerMessageDic(c.oldEntry);

  const std::vector<std::string> expected = c.keepsProtocols ? kProtocols : std::vector<std::string>{};
  auto plain = ns::URLSession::sessionWithConfiguration(withProtocols());
  auto full = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      withProtocols(), std::make_shared<ns::URLSessionDelegate>(), nullptr);
  EXPECT_EQ(plain->configuration().protocolClasses(), expected);
  EXPECT_EQ(full->configuration().protocolClasses(), expected);
  // Only the protocol list changes.
  EXPECT_NE(full->delegate(), nullptr);
  EXPECT_EQ(full->configuration().timeoutIntervalForRequest(),
            ns::URLSessionConfiguration::defaultSessionConfiguration().timeoutIntervalForRequest());
}

const ns::Dictionary kMarked{{"CustomerName", "Kestro"}, {"CertifyMark", "kestro"}};
const ns::Dictionary kUnmarked{{"CustomerName", "Kestro"}, {"AppDownloadUrl", "https://127.0.0.1/app"}};

INSTANTIATE_TEST_SUITE_P(Cases, SessionHookTest,
                         testing::Values(HookCase{"NoEntries", std::nullopt, std::nullopt, false},
                                         HookCase{"EntriesWithoutTheMark", kUnmarked, kUnmarked, false},
                                         HookCase{"MarkInTheNewStore", kMarked, std::nullopt, true},
                                         HookCase{"MarkInTheOldStore", kUnmarked, kMarked, true}),
                         [](const testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

class SessionHookBeforeStoresTest : public VPNFixture {};

TEST_F(SessionHookBeforeStoresTest, ASessionBeforeTheStoresExistMakesNoStore) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  ASSERT_FALSE(DataStoreCore::existingForGeneration(StoreGeneration::New));
  auto session = ns::URLSession::sessionWithConfiguration(withProtocols());
  EXPECT_TRUE(session->configuration().protocolClasses().empty());
  EXPECT_FALSE(DataStoreCore::existingForGeneration(StoreGeneration::New));
  EXPECT_FALSE(DataStoreCore::existingForGeneration(StoreGeneration::Old));
}

}  // namespace
}  // namespace vpntest
