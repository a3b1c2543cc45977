// The Kestro edition's VPN results reach the generation the flag selects;
// other editions do not listen for them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/helpers/PXUtility.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Launches an application delegate on a package whose OEM configuration turns the Kestro flag on
// or off, posts VPN notifications to the default centre and compares the delegate's list of
// handled results. The posts follow directly on the launch, so the delegate must have subscribed
// by the time launch() returns.
class VPNNotificationTest : public ShellFixture {
 protected:
  std::shared_ptr<AppDelegate> launch(bool kestro) {
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig",
                      ns::Dictionary{{"UnitCertifyMessage",
                                      ns::Dictionary{{"AppJumpCertify", ns::Dictionary{{"IsKestro", kestro}}}}}});
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::sharedApplication().setDelegate(delegate);
    ui::Application::sharedApplication().launch();
    return delegate;
  }
  static void post(const char* name) { ns::NotificationCenter::defaultCenter()->postNotificationName(name); }
};

TEST_F(VPNNotificationTest, TheKestroEditionHandsResultsToTheChosenGeneration) {
  auto delegate = launch(true);
  post("StartVPNSucceeded");  // no server stored: the old generation runs
  // The flag changes after the launch, so the generation is picked for each result as it arrives,
  // not once at start-up.
  PXUtility::sharedInstance()->setIsNewBigVersion(true);
  post("StartVPNFailed");
  post("StartVPNSucceeded");
  // Four posts but three entries in the list below: this name adds none, even with the new
  // generation selected.
  post("PublicNetworkAvailable");
  EXPECT_EQ(delegate->handledVPNResults(),
            (std::vector<std::string>{"old StartVPNSucceeded", "new StartVPNFailed", "new StartVPNSucceeded"}));
}

TEST_F(VPNNotificationTest, OtherEditionsDoNotListen) {
  auto delegate = launch(false);
  post("StartVPNSucceeded");
  post("StartVPNFailed");
  EXPECT_TRUE(delegate->handledVPNResults().empty());
}

}  // namespace
