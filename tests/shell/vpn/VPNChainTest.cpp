// The Kestro chain on the stand-in VPN kit: the detection's result starts
// the VPN, five seconds later its status decides the notification, and the
// application delegate turns that into the unit certification of the kept
// hand-over URL, a notice, or the alert that sends the user to the
// customer's application platform.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "tests/shell/vpn/VPNFixture.h"

namespace vpntest {
namespace {

constexpr const char* kHandOverURL = "corvaneback://loginCorvane?userid=7&tokenid=t0k3n&ip=127.0.0.1";
constexpr const char* kFailureMessage =
    "VPN服务启动失败，请点击“确定”打开“Fenmark”应用，重新认证。点击“取消”关闭本应用。";
const std::string kPlatformURL = TormellAccessProxyManager::kApplicationPlatformURL;

// The sign-in hand-over as the URL entry starts the chain.
void handOver(AppDelegate& delegate) {
  delegate.setThirdAppURL(kHandOverURL);
  auto manager = TormellAccessProxyManager::shareInstance();
  manager->startNetworkDetect();
  manager->setNetworkDetectStatus(1);
}

// ---------------------------------------------------------------- success

struct SuccessCase {
  const char* name;
  bool newGeneration;
  bool signedIn;
};

void PrintTo(const SuccessCase& c, std::ostream* os) { *os << c.name; }

class VPNSuccessTest : public VPNFixture, public testing::WithParamInterface<SuccessCase> {};

TEST_P(VPNSuccessTest, AConnectedVPNCertifiesTheKeptURLOnlyWhileSignedOut) {
  const SuccessCase& c = GetParam();
  auto delegate = launch(c.newGeneration);
  DataStoreCore& store = c.newGeneration ? static_cast<DataStoreCore&>(*PXDData::sharedInstance())
                                         : static_cast<DataStoreCore&>(*KMData::sharedInstance());
  store.setSFlagIsLogin(c.signedIn);
  provisionVPN();
  handOver(*delegate);

  EXPECT_EQ(posted(), std::vector<std::string>{PublicNetworkAvailable});
  EXPECT_TRUE(logged("外网可用"));
  // Nothing is decided before five seconds have passed, though the
  // handshake is long over by then.
  ns::Clock::advance(TormellAccessProxyManager::kVPNStatusCheckDelay - 0.1);
  settle();
  EXPECT_EQ(posted().size(), 1u);
  EXPECT_FALSE(shows("vpn启动成功"));
  ns::Clock::advance(0.1);
  settle();

  EXPECT_EQ(posted(), (std::vector<std::string>{PublicNetworkAvailable, StartVPNSucceeded}));
  EXPECT_TRUE(logged("Start VPN Succeeded"));
  EXPECT_TRUE(shows("vpn启动成功"));
  EXPECT_FALSE(shows("提示"));
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(delegate->handledVPNResults(),
            std::vector<std::string>{c.newGeneration ? "new StartVPNSucceeded" : "old StartVPNSucceeded"});

  // The unit certification ran for the kept URL, or not at all.
  EXPECT_EQ(PXDData::sharedInstance()->isThirdAppHandleOpenAuthorized(), !c.signedIn);
  EXPECT_EQ(KMData::sharedInstance()->isThirdAppHandleOpenAuthorized(), !c.signedIn);
  if (c.newGeneration) {
    auto view = PXDData::sharedInstance()->authorizedLoginView();
    if (c.signedIn) {
      EXPECT_FALSE(view);
    } else {
      ASSERT_TRUE(view);
      // In the window, over the screens (the notice box may come later).
      auto window = delegate->window();
      EXPECT_EQ(view->superview().get(), window.get());
      EXPECT_TRUE(ui::Automation::isShown(*view));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VPNSuccessTest,
                         testing::Values(SuccessCase{"NewSignedOut", true, false},
                                         SuccessCase{"NewSignedIn", true, true},
                                         SuccessCase{"OldSignedOut", false, false},
                                         SuccessCase{"OldSignedIn", false, true}),
                         [](const testing::TestParamInfo<SuccessCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- failure

struct FailureCase {
  const char* name;
  bool newGeneration;
  bool provisioned;       // without a profile the kit cannot start
  std::int32_t status;    // what the failure's log line reports
  const char* button;     // the alert button the user picks
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class VPNFailureTest : public VPNFixture, public testing::WithParamInterface<FailureCase> {};

TEST_P(VPNFailureTest, AFailedVPNSendsTheUserToThePlatformOrClosesTheApplication) {
  const FailureCase& c = GetParam();
  auto delegate = launch(c.newGeneration);
  // A credential that lapses during the handshake: the kit starts, the
  // tunnel is refused.
  if (c.provisioned) provisionVPN(1);
  handOver(*delegate);

  std::vector<std::string> platformOpened;
  if (c.provisioned) {
    EXPECT_EQ(posted(), std::vector<std::string>{PublicNetworkAvailable});
    ns::Clock::advance(TormellAccessProxyManager::kVPNStatusCheckDelay - 0.1);
    settle();
    EXPECT_FALSE(shows("提示"));
    ns::Clock::advance(0.1);
  } else {
    // The kit cannot start: the failure comes at once, and the platform is
    // opened for the user to provision the device.
    platformOpened.push_back(kPlatformURL);
  }
  settle();
  EXPECT_EQ(posted(), (std::vector<std::string>{PublicNetworkAvailable, StartVPNFailed}));
  EXPECT_TRUE(logged("Start VPN failed, vpn status:" + std::to_string(c.status)));
  EXPECT_EQ(opened(), platformOpened);
  EXPECT_FALSE(shows("vpn启动成功"));
  EXPECT_FALSE(PXDData::sharedInstance()->isThirdAppHandleOpenAuthorized());
  EXPECT_EQ(delegate->handledVPNResults(),
            std::vector<std::string>{c.newGeneration ? "new StartVPNFailed" : "old StartVPNFailed"});

  ASSERT_TRUE(shows("提示"));
  EXPECT_TRUE(shows(kFailureMessage));
  ASSERT_TRUE(shows("取消"));
  ui::Automation::tap(ui::ViewQuery::text(c.button));
  settle();
  EXPECT_FALSE(shows("提示"));
  if (std::string(c.button) == "确定") {
    platformOpened.push_back(kPlatformURL);
    EXPECT_EQ(delegate->exits, 0);
  } else {
    EXPECT_EQ(delegate->exits, 1);
  }
  EXPECT_EQ(opened(), platformOpened);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VPNFailureTest,
    testing::Values(FailureCase{"NewCannotStartReauthenticates", true, false, kit::kVPNStatusDisconnected, "确定"},
                    FailureCase{"NewCannotStartCloses", true, false, kit::kVPNStatusDisconnected, "取消"},
                    FailureCase{"NewRefusedCloses", true, true, kit::kVPNStatusAuthenticationFailed, "取消"},
                    FailureCase{"NewRefusedReauthenticates", true, true, kit::kVPNStatusAuthenticationFailed, "确定"},
                    FailureCase{"OldRefusedReauthenticates", false, true, kit::kVPNStatusAuthenticationFailed, "确定"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the detector

class VPNChainTest : public VPNFixture {};

TEST_F(VPNChainTest, ThePrivateNetworkStopsTheVPN) {
  launch(true);
  provisionVPN();
  auto manager = TormellAccessProxyManager::shareInstance();
  ASSERT_EQ(manager->startVPN(), 0);
  ns::Clock::advance(kit::VPNClient::kHandshakeSeconds);
  ASSERT_EQ(manager->getVPNStatus(), kit::kVPNStatusConnected);
  manager->setNetworkDetectStatus(1);

  auto detector = manager->networkDetect();
  detector->setNetWorkStatus(1);
  detector->statusHandle();
  settle();

  EXPECT_TRUE(logged("内网可用"));
  EXPECT_EQ(posted(), std::vector<std::string>{PrivateNetworkAvailable});
  EXPECT_EQ(manager->doGetVPNStatus(), kit::kVPNStatusDisconnected);
  EXPECT_EQ(manager->networkDetectStatus(), 1);
  EXPECT_EQ(detector->previousStatusNetWorkStatus(), 1u);
  // Nothing comes later either.
  ns::Clock::advance(TormellAccessProxyManager::kVPNStatusCheckDelay);
  settle();
  EXPECT_EQ(posted().size(), 1u);
}

TEST_F(VPNChainTest, TheDetectorIsMadeOnceAfterTheVersionIsCachedForTheKit) {
  provisionVPN();
  auto manager = TormellAccessProxyManager::shareInstance();
  EXPECT_EQ(manager, TormellAccessProxyManager::shareInstance());
  EXPECT_TRUE(TormellKeyChainCacheTool::tormell_loadCacheValueForKey(kBundleIdentifier).isNil());
  auto detector = manager->networkDetect();
  ASSERT_TRUE(detector);
  EXPECT_EQ(manager->networkDetect(), detector);
  EXPECT_EQ(TormellKeyChainCacheTool::tormell_loadCacheValueForKey(kBundleIdentifier).stringValue(), kShortVersion);
  EXPECT_EQ(detector->netWorkStatus(), 0u);
  EXPECT_EQ(detector->previousStatusNetWorkStatus(), 0u);
  EXPECT_EQ(manager->networkDetectStatus(), 0);

  manager->startNetworkDetect();
  EXPECT_EQ(detector->netWorkStatus(), QuillonNetWorkDetect::kPublicNetwork);
  EXPECT_EQ(detector->previousStatusNetWorkStatus(), QuillonNetWorkDetect::kPublicNetwork);
  EXPECT_EQ(manager->networkDetectStatus(), 2);
  EXPECT_TRUE(logged("给出结果"));
  EXPECT_EQ(posted(), std::vector<std::string>{PublicNetworkAvailable});
}

}  // namespace
}  // namespace vpntest
