// A change of network after the new generation's launch: the transfers
// restart for a signed-in user (downloads one second later), the Wi-Fi-only
// prompt may come again on Wi-Fi, and losing the network warns only while a
// file is being opened. Closing the application ends the process after the
// window's half-second animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/router/RouterObjects.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/shell/launch/LaunchFixture.h"

namespace {

using launchtest::LaunchFixture;

// The two signs of a file being opened that a case can set up. CommonOpen is the store's own
// isCommonOpen flag, OtherApp is the answer that the DocumentOpenModule target gives when asked by
// name. With Nothing both are false.
enum class Opening { Nothing, CommonOpen, OtherApp };

// The last two fields are the expected results. wifiPromptAgain means that the store's
// wifiPromptAppeared flag, set before the change, has been cleared by it; warns means that the
// offline notice is on screen.
struct NetworkCase {
  const char* name;
  bool signedIn;
  ns::NetworkKind network;
  Opening opening;
  bool wifiPromptAgain;
  bool warns;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside NetworkCase. A
// failing case is then reported by its name.
void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }

// Signing in decides about the transfers and not about the notice or the prompt: the last two rows
// are signed out, yet one clears the prompt's flag and the other warns.
const NetworkCase kNetworkCases[] = {
    {"signed in, to Wi-Fi", true, ns::NetworkKind::WiFi, Opening::Nothing, true, false},
    {"signed in, to cellular", true, ns::NetworkKind::Cellular, Opening::Nothing, false, false},
    {"signed in, lost while nothing opens", true, ns::NetworkKind::None, Opening::Nothing, false, false},
    {"signed in, lost while a file opens", true, ns::NetworkKind::None, Opening::CommonOpen, false, true},
    {"signed in, lost while a file opens in another app", true, ns::NetworkKind::None, Opening::OtherApp, false, true},
    {"signed out, to Wi-Fi", false, ns::NetworkKind::WiFi, Opening::Nothing, true, false},
    {"signed out, lost while a file opens", false, ns::NetworkKind::None, Opening::CommonOpen, false, true},
};

class NetworkChangeTest : public LaunchFixture, public testing::WithParamInterface<NetworkCase> {
 protected:
  // Written by the scripted PXDAutoSave action. Each case runs in a new fixture object, so it
  // starts false.
  bool networkSeenByBackup_ = false;
};

TEST_P(NetworkChangeTest, TheChangeRestartsTransfersAndWarnsOnlyWhileOpening) {
  const NetworkCase& c = GetParam();
  // Targets are registered before launch(), because the launch itself asks for the background
  // session. An action given as nullptr is still recorded and answers with an empty value.
  addTarget("PXDUpload", {{"PXDUploadRequestBackgroundSession", nullptr}, {"PXDUploadGetIsUploading", nullptr}});
  addTarget("PXDTransfer", {{"PXDDownloadStartDownload", nullptr}});
  addTarget("PXDAutoSave", {{"PXDAutoSaveHandleNetChangeWith",
                             [this](const ns::Value& params) {
                               // The photo backup reads the network from the notification.
                               auto box = params["notification"].objectAs<RouterNotification>();
                               // A missing parameter or one of another type gives a null box; the
                               // test for it comes first, so that case ends as false and not as a
                               // crash.
                               networkSeenByBackup_ = box && box->notification().name == kit::kReachabilityChangedNotification;
                               return ns::Value();
                             }}});
  const bool otherApp = c.opening == Opening::OtherApp;
  addTarget("DocumentOpenModule",
            {{"PXDOpenFileWithOtherappViewIsThirdAppOpen", [otherApp](const ns::Value&) { return ns::Value(otherApp); }}});
  // The change must be one: start from the other side.
  kit::Reachability::setDeviceNetwork(c.network == ns::NetworkKind::WiFi ? ns::NetworkKind::Cellular
                                                                          : ns::NetworkKind::WiFi);
  auto delegate = launch(c.signedIn);
  ASSERT_TRUE(delegate);
  ns::Clock::advance(4);  // the first screen's own notices have gone
  auto store = PXDData::sharedInstance();
  // These flags are set after the launch, so that nothing the launch does can overwrite them.
  // wifiPromptAppeared starts true because its clearing is what gets checked.
  store->setIsNetChanged(false);
  store->setWifiPromptAppeared(true);
  store->setIsCommonOpen(c.opening == Opening::CommonOpen);
  // Drops the calls the launch made, such as the background session request, so that the list
  // below holds what the change caused.
  clearCalls();

  kit::Reachability::setDeviceNetwork(c.network);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(store->isNetChanged());
  EXPECT_EQ(store->wifiPromptAppeared(), !c.wifiPromptAgain);
  EXPECT_EQ(showsText("网络连接失败"), c.warns);
  // A copy taken before the clock moves. Later calls are appended to the same record, so the
  // download check at the end means "after the second" just because this copy is shown not to hold
  // it.
  auto before = calls();
  auto has = [](const std::vector<std::string>& list, const std::string& call) {
    return std::find(list.begin(), list.end(), call) != list.end();
  };
  EXPECT_EQ(has(before, "PXDAutoSave.PXDAutoSaveHandleNetChangeWith"), c.signedIn);
  EXPECT_EQ(networkSeenByBackup_, c.signedIn);
  EXPECT_EQ(has(before, "PXDUpload.PXDUploadGetIsUploading"), c.signedIn);
  EXPECT_FALSE(has(before, "PXDTransfer.PXDDownloadStartDownload")) << "downloads wait a second";

  // Moves the test clock by exactly the delay. For a signed-out case the same step shows that no
  // download was merely waiting.
  ns::Clock::advance(1.0);
  ns::RunLoop::main().drain();
  EXPECT_EQ(has(calls(), "PXDTransfer.PXDDownloadStartDownload"), c.signedIn);
}

INSTANTIATE_TEST_SUITE_P(Changes, NetworkChangeTest, testing::ValuesIn(kNetworkCases));


TEST_F(LaunchFixture, AnotherAnimationsEndLeavesTheProcessRunning) {
  // EXPECT_EXIT runs its statement in a child process. In this style the child starts the test
  // binary again and runs SetUp itself; a plain fork would carry over the calling thread alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code and text must both match. Had one of the first three calls ended the process, the
  // line would not have been printed; if the fourth did not end it, the statement would return and
  // the check fail.
  EXPECT_EXIT(
      {
        auto delegate = launch(false);
        delegate->newVersionAnimationFinished_finished_context("exitApplication", true, nullptr);
        delegate->newVersionAnimationFinished_finished_context("newVersionExitApplication2", true, nullptr);
        delegate->animationFinished_finished_context("newVersionExitApplication", true, nullptr);
        std::fprintf(stderr, "three other identifiers ignored\n");
        // The old generation's own identifier ends it.
        delegate->animationFinished_finished_context("exitApplication", true, nullptr);
      },
      testing::ExitedWithCode(0), "three other identifiers ignored");
}

TEST_F(LaunchFixture, ClosingTheApplicationEndsTheProcessAfterTheWindowsHalfSecondFlip) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool newGeneration : {true, false}) {
    SCOPED_TRACE(newGeneration ? "new generation" : "old generation");
    auto closeAndWait = [&] {
      auto delegate = launch(false);
      if (newGeneration)
        delegate->newVersionExitApplication();
      else
        delegate->exitApplication();
      // Stops inside the half second: the line printed next proves that the process still runs,
      // and that the window's width already reads 0 before the animation's end.
      ns::Clock::advance(0.4);
      ns::RunLoop::main().drain();
      std::fprintf(stderr, "running at 0.4 s, window %s\n",
                   delegate->window()->bounds().size.width == 0 ? "closed" : "open");
      // Brings the total to 0.6 s, past the animation's end, where the process has to exit.
      ns::Clock::advance(0.2);
      ns::RunLoop::main().drain();
    };
    EXPECT_EXIT(closeAndWait(), testing::ExitedWithCode(0), "running at 0\\.4 s, window closed\n");
  }
}

TEST_F(LaunchFixture, TheInstallPromptsButtonsCloseTheApplicationTheDownloadButtonOpensTheStore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // `opened` is a regular expression, hence the escaped dots and brackets. An empty pair of
  // brackets stands for no URL opened.
  const struct {
    const char* button;
    bool newGeneration;
    const char* opened;
  } cases[] = {
      {"去下载", true, "opened \\[https://127\\.0\\.0\\.1/fenwick\\] as the application closes"},
      {"退出", true, "opened \\[\\] as the application closes"},
      {"去下载", false, "opened \\[https://127\\.0\\.0\\.1/fenwick\\] as the application closes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.newGeneration ? ", new generation" : ", old generation"));
    auto answerThePrompt = [&] {
      auto delegate = launch(false);
      const ns::Dictionary customer{{"CustomerName", "Fenwick"}, {"AppDownloadUrl", "https://127.0.0.1/fenwick"}};
      PXDData::sharedInstance()->setCertifyCustomerMessageDic(customer);
      // Both stores get the same customer, so one setup serves either generation.
      KMData::sharedInstance()->setCertifyCustomerMessageDic(customer);
      auto& app = ui::Application::sharedApplication();
      app.clearOpenedURLs();
      // Once the process has ended nothing can be asked of it, so the opened URLs are written to
      // stderr at the moment the closing is logged. A URL opened after that line would be missed.
      ns::setLogSink([&app](const std::string& line) {
        if (line != "the application closes") return;
        std::string opened;
        for (const auto& url : app.openedURLs()) opened += url;
        std::fprintf(stderr, "opened [%s] as the application closes\n", opened.c_str());
      });
      if (c.newGeneration)
        delegate->newVersionNoticeCustomerInstallApp();
      else
        delegate->noticeCustomerInstallApp();
      ns::RunLoop::main().drain();
      ui::ListAutomation::pickAlertButton(c.button);
      // Longer than the half-second animation, so the closing runs to its end.
      ns::Clock::advance(1);
      ns::RunLoop::main().drain();
    };
    EXPECT_EXIT(answerThePrompt(), testing::ExitedWithCode(0), c.opened);
  }
}

}  // namespace
