// The application launched into the new generation against the local
// server, with a package whose edition settings name every URL row, and
// helpers for the files other applications hand over.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "common/helpers/PXUtility.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "shell/Target_PXDLogin.h"
#include "shell/Target_ThirdUploadModule.h"
#include "tests/shell/ShellFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace urlentry {

// Launches the application delegate against a local test server and gives the URL tests their
// common steps. The constants go into the package settings before the launch, and the tests build
// their URLs from the same constants. A test usually calls launch(), puts a file into the Inbox or
// the group container, opens its URL and then asks for the presented share-in screen. Waiting is
// done by moving the test clock, so opening a URL returns after the delayed work has run.
inline constexpr const char* kGroup = "group.test.corvane";
inline constexpr const char* kCertifyScheme = "d5c10f7a-93b2-4e61-a8c4-2f07be91d356";
inline constexpr const char* kBackScheme = "corvaneback";
inline constexpr const char* kWeChatKey = "wx1122334455";
inline constexpr const char* kQQKey = "1104455667";
inline constexpr const char* kWeiboKey = "3344556677";
inline constexpr const char* kDingTalkScheme = "dingoa8899";
// The cloud identifiers differ from the share keys of the same services above, so a URL that
// matches one row cannot match the other by accident.
inline constexpr const char* kCloudQQ = "1109988776";
inline constexpr const char* kCloudWeChat = "wx9988776655";
inline constexpr const char* kCloudWeibo = "2211009988";
inline constexpr const char* kWeComCorp = "ww5a6b7c8d";
inline constexpr const char* kAnalyticsCloud = "atpxc-corvane";
inline constexpr const char* kAnalyticsOther = "at-corvane";

class URLEntryFixture : public ShellFixture {
 protected:
  // The settings, the router targets and the server's answers are all prepared here but nothing is
  // started, so a test can still change them before it calls launch().
  void SetUp() override {
    ShellFixture::SetUp();
    writePackagePlist("config", ns::Dictionary{
                                    {"APPName", "Corvane"},
                                    {"openapi_version", "v1"},
                                    {"URLSchemes", ns::Dictionary{{"CertifyApp", kCertifyScheme},
                                                                  {"Back", kBackScheme},
                                                                  {"CloudQQAppID", kCloudQQ},
                                                                  {"CloudWeiXinAppID", kCloudWeChat},
                                                                  {"CloudWeiBoAppKey", kCloudWeibo},
                                                                  {"WeComCorpID", kWeComCorp},
                                                                  {"AnalyticsCloud", kAnalyticsCloud},
                                                                  {"AnalyticsOther", kAnalyticsOther}}},
                                });
    // The call is virtual and SetUp runs after construction, so a derived fixture can supply its
    // own edition settings by overriding oem().
    writePackagePlist("CorvaneOEMConfig", oem());
    Target_PXDLogin::registerWithRouter();
    Target_ThirdUploadModule::registerWithRouter();
    // What a signed-in launch asks of the server.
    server_.addConfigResources();
    server_.addPermissionAndMessageResources();
    server_.addEntryResources();
  }

  // The App Group named here is the one the container and user defaults helpers use. With a
  // different name the application would look for shared files in another place than the tests put
  // them.
  virtual ns::Dictionary oem() const {
    return ns::Dictionary{
        {"KAppMainColor", "221-51-51-1"},
        {"App Groups", ns::Array{kGroup}},
        {"ShareAppKey", ns::Dictionary{{"Corvane-WeiXinShareAppKey", kWeChatKey},
                                       {"Corvane-QQShareAppKey", kQQKey},
                                       {"Corvane-WeiBoShareAppKey", kWeiboKey},
                                       {"Corvane-DingDingShareAppKey", kDingTalkScheme}}},
    };
  }

  // The new generation's first screen is up; the feature guide is done
  // unless the test says otherwise.
  std::shared_ptr<AppDelegate> launch(bool signedIn, const ns::Dictionary& launchOptions = {}) {
    // The step is written at each launch, so a test that needs an unfinished guide has to set its
    // own value after launch() returns.
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
    // The settings point the application to the ports of this test's server and have to be written
    // before the program entry runs.
    writeSettings(ns::Dictionary{{"ip", "127.0.0.1"},
                                 {"korp", server_.korp().port()},
                                 {"vlspformat", server_.vlsp().port()},
                                 {"UseHttps", false}});
    corvaneProgramEntry();
    // The sign-in state is stored before the delegate is made, so the launch already finds it. A
    // signed-in launch also gets a stored session, not just the flag.
    PXDData::sharedInstance()->setSFlagIsLogin(signedIn);
    if (signedIn) corvane::test::storeSessionOfAlice(server_, *PXDData::sharedInstance());
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    // A gtest ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // here and null is returned. Callers therefore assert on the result before they use it.
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    ui::Application::sharedApplication().setDelegate(delegate);
    EXPECT_TRUE(ui::Application::sharedApplication().launch(launchOptions));
    // The launch goes on after the call returns, so the loop is run until the delegate reports a
    // launched generation.
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    settle();
    EXPECT_TRUE(PXUtility::sharedInstance()->isNewBigVersion());
    EXPECT_FALSE(delegate->isLaunching());
    return delegate;
  }

  // Another application opens the URL; what it starts has run.
  static void open(const std::string& url) {
    ui::Application::sharedApplication().openURLFromOutside(url);
    settle();
  }
  // Presentations on top wait a second.
  static void settle() {
    // The first drain lets queued blocks set their timers, the clock then jumps 1.5 seconds, past
    // the one second wait, and the second drain runs what has become due. With the clock moved
    // first, a timer set during the drain would still be pending. Animations are finished last,
    // once the presentations have begun.
    ns::RunLoop::main().drain();
    ns::Clock::advance(1.5);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }

  // A file in the folder, as the platform or the share extension leaves it;
  // its file URL text.
  static std::string putFile(const std::string& folder, const std::string& name) {
    // Missing parent folders are created, and the content follows from the name: "a.jpg" holds
    // "contents of a.jpg". The same name in the same folder replaces the earlier file.
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name;
    EXPECT_TRUE(ns::File::writeAtomically(path, std::string_view("contents of " + name)));
    return ns::URL::fileURLWithPath(path).absoluteString();
  }
  static std::string inbox() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }
  static std::string groupContainer() { return ns::Sandbox::containerForSecurityApplicationGroup(kGroup); }
  // The reverse of the URL text from putFile. The result of parsing is dereferenced unchecked, so
  // the text has to be a valid URL.
  static std::string pathOf(const std::string& fileURL) { return ns::URL::URLWithString(fileURL)->path(); }

  // The share-in screen when it is the one presented over the current screen.
  static std::shared_ptr<PXDshareFileUploadViewController> presentedShareInScreen(const AppDelegate& delegate) {
    // The screen is a shared object, so its existence says nothing. It must have appeared, and its
    // navigation controller must still have a presenting controller, which is gone after a
    // dismissal.
    auto screen = PXDshareFileUploadViewController::sharedManger();
    if (!screen->isAppear()) return nullptr;
    auto navigation = screen->navigationController();
    if (!navigation || !navigation->presentingViewController()) return nullptr;
    (void)delegate;
    return screen;
  }

  // The server belongs to the fixture object, so each test gets its own, and its ports are known
  // before launch() writes them into the settings.
  corvane::test::TestCorvane server_;
};

}  // namespace urlentry
