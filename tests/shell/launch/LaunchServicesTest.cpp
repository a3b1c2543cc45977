// What the new generation's launch starts besides the first screen: the
// share packages (the OEM's or the cloud build's identifiers), the analytics
// package with the signed-in user, the reachability monitor, the background
// upload session, the audio session; and the offline notice.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/store/PXDCoreDataOperator.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/analytics/Analytics.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/media/AudioPlayer.h"
#include "tests/shell/launch/LaunchFixture.h"
#include "tests/support/FullVolume.h"

namespace {

using launchtest::LaunchFixture;

struct ServicesCase {
  const char* name;
  bool cloudEdition;
  bool signedIn;
  std::vector<std::string> registered;  // "<package> <key>" in order
};

void PrintTo(const ServicesCase& c, std::ostream* os) { *os << c.name; }

const ServicesCase kServicesCases[] = {
    {"OEM build, signed in", false, true,
     {"WeChat wx-oem", "QQ qq-oem", "Weibo wb-oem", "WeCom wwcorvane", "DingTalk dd-oem"}},
    {"cloud build, signed out", true, false,
     {"WeChat wx-cloud", "QQ qq-cloud", "Weibo wb-cloud", "WeCom wwcorvane", "DingTalk dd-oem"}},
};

class LaunchServicesTest : public LaunchFixture, public testing::WithParamInterface<ServicesCase> {};

TEST_P(LaunchServicesTest, TheLaunchStartsThePackagesAndSessions) {
  const ServicesCase& c = GetParam();
  writeLaunchConfig(c.cloudEdition);
  addTarget("PXDUpload", {{"PXDUploadRequestBackgroundSession", nullptr}});
  auto delegate = launch(c.signedIn, [] { PXDData::sharedInstance()->setSUserId("u-42"); });
  ASSERT_TRUE(delegate);

  std::vector<std::string> registered;
  for (const auto& r : kit::SharePackages::shared().registrations())
    registered.push_back(std::string(kit::sharePackageName(r.package)) + " " + r.appKey);
  EXPECT_EQ(registered, c.registered);
  const auto& packages = kit::SharePackages::shared();
  EXPECT_EQ(packages.registration(kit::SharePackage::QQ)->extras.get("sessionDelegate").stringValue(), "AppDelegate");
  EXPECT_TRUE(packages.wasRegisteredInDebugMode(kit::SharePackage::Weibo));
  EXPECT_FALSE(packages.wasRegisteredInDebugMode(kit::SharePackage::WeChat));
  const ns::Value weCom(packages.registration(kit::SharePackage::WeCom)->extras);
  EXPECT_EQ(weCom["corpId"].stringValue(), "corp7");
  EXPECT_EQ(weCom["agentId"].stringValue(), "1000");

  EXPECT_EQ(kit::Analytics::shared().appKey(), std::optional<std::string>("analytics-account"));
  EXPECT_EQ(kit::Analytics::shared().userID(), c.signedIn ? std::optional<std::string>("u-42") : std::nullopt);
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryPlayback);
  EXPECT_TRUE(PXDData::sharedInstance()->isFirstEnterAPP());
  EXPECT_EQ(calls(), std::vector<std::string>{"PXDUpload.PXDUploadRequestBackgroundSession"});

  ASSERT_TRUE(delegate->reachability());
  EXPECT_TRUE(delegate->reachability()->isNotifying());
  // The monitor's notification reaches the new generation's handler.
  PXDData::sharedInstance()->setIsNetChanged(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(PXDData::sharedInstance()->isNetChanged());
}

INSTANTIATE_TEST_SUITE_P(Builds, LaunchServicesTest, testing::ValuesIn(kServicesCases));

// A store that cannot be made at launch (no room left) is told to the
// person once, in the running generation's notice, with the reason.
TEST_F(LaunchFixture, AStoreThatCannotBeMadeAtLaunchIsToldWithTheReason) {
  corvane::test::removeStoreFiles();
  corvane::test::FullVolume full(8192);
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  ns::RunLoop::main().drain();
  // Whole, in the interface's words.
  EXPECT_TRUE(showsText(PXDCoreDataOperator::kNoRoomText)) << ui::Automation::screenTree();
}

TEST_F(LaunchFixture, WithoutNetworkTheFirstScreenSaysSo) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  // The launch's own requests end first: the clock moved on below would
  // otherwise time out one still on its way, and that too says so.
  ns::RunLoop::main().runUntil([&] {
    return !server_.korp().requestsFor("/update", "check").empty() && ns::ActivityToken::liveCount() == 0;
  });
  ns::RunLoop::main().drain();
  for (ns::NetworkKind kind : {ns::NetworkKind::WiFi, ns::NetworkKind::Cellular, ns::NetworkKind::None}) {
    SCOPED_TRACE(static_cast<int>(kind));
    kit::Reachability::setDeviceNetwork(kind);
    ns::RunLoop::main().drain();
    ns::Clock::advance(4);
    EXPECT_FALSE(showsText("网络连接失败"));
    delegate->newVersionJudgeNetwork();
    ns::RunLoop::main().drain();
    EXPECT_EQ(showsText("网络连接失败"), kind == ns::NetworkKind::None);
  }
}

}  // namespace
