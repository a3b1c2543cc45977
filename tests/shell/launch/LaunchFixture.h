// A launch of the application against the local server with a package of the
// test's own: the edition, the build's share, analytics and back-scheme
// settings, the OEM configuration; calls made by name to the engines are
// recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "shell/Target_PXDLogin.h"
#include "tests/shell/ShellFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace launchtest {

inline constexpr const char* kBundleIdentifier = "org.corvane.launch-tests";
inline constexpr const char* kBuildVersion = "812";

// A target of the router whose actions the test writes; every call is
// recorded as "<target>.<action>".
class ScriptedTarget : public kit::RouterTarget {
 public:
  ScriptedTarget(std::string target, std::vector<std::string>& calls, std::mutex& m,
                 const std::map<std::string, Action>& actions) {
    for (const auto& [name, action] : actions)
      addAction("Action_" + name, [&calls, &m, call = target + "." + name, run = action](const ns::Value& params) {
        {
          std::lock_guard lock(m);
          calls.push_back(call);
        }
        return run ? run(params) : ns::Value();
      });
  }
};

class LaunchFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    writePackagePlist("Info", ns::Dictionary{{"CFBundleIdentifier", kBundleIdentifier},
                                             {"CFBundleVersion", kBuildVersion}});
    writeLaunchConfig(false);
    writeOEM(ns::Dictionary{});
    Target_PXDLogin::registerWithRouter();
    // What a signed-in launch asks of the server.
    server_.addPermissionAndMessageResources();
    server_.addEntryResources();
    server_.addConfigResources();
  }
  void TearDown() override {
    for (const auto& name : targets_) kit::Router::sharedInstance().unregisterTargetClass(name);
    ShellFixture::TearDown();
  }

  void writeLaunchConfig(bool cloudEdition) {
    writePackagePlist(
        "config",
        ns::Dictionary{
            {"APPName", cloudEdition ? "PXC" : "Corvane"},
            {"openapi_version", "v1"},
            {"cloudServer", ns::Dictionary{{"address", "127.0.0.1"}}},
            {"URLSchemes", ns::Dictionary{{"Back", "corvane back"},
                                          {"AnalyticsAppKey", "analytics-account"},
                                          {"CloudWeiXinAppID", "wx-cloud"},
                                          {"CloudQQAppID", "qq-cloud"},
                                          {"CloudWeiBoAppKey", "wb-cloud"},
                                          {"WeComScheme", "wwcorvane"},
                                          {"WeComCorpID", "corp7"},
                                          {"WeComAgentID", "1000"}}},
        });
  }
  // The OEM configuration: the share keys and whatever the test adds.
  void writeOEM(const ns::Dictionary& extra) {
    ns::Dictionary oem{{"KAppMainColor", "221-51-51-1"},
                       {"ShareAppKey", ns::Dictionary{{"Corvane-WeiXinShareAppKey", "wx-oem"},
                                                      {"Corvane-QQShareAppKey", "qq-oem"},
                                                      {"Corvane-WeiBoShareAppKey", "wb-oem"},
                                                      {"Corvane-DingDingShareAppKey", "dd-oem"}}}};
    for (const auto& [key, value] : extra) oem.set(key, value);
    writePackagePlist("CorvaneOEMConfig", oem);
  }

  // A target the launch reaches by name, for the life of the test.
  void addTarget(const std::string& target, std::map<std::string, kit::RouterTarget::Action> actions) {
    targets_.push_back("Target_" + target);
    kit::Router::sharedInstance().registerTargetClass("Target_" + target, [this, target, actions] {
      return std::make_shared<ScriptedTarget>(target, calls_, m_, actions);
    });
  }
  std::vector<std::string> calls() {
    std::lock_guard lock(m_);
    return calls_;
  }
  void clearCalls() {
    std::lock_guard lock(m_);
    calls_.clear();
  }
  // A notice or label showing the text is on screen.
  static bool showsText(const std::string& text) {
    return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr;
  }

  // The program entry and the launch; returns once the new generation's
  // launch has run and the main queue is empty. `beforeLaunch` runs after
  // the stores have read the settings file.
  std::shared_ptr<AppDelegate> launch(bool signedIn, const std::function<void()>& beforeLaunch = {}) {
    writeSettings(ns::Dictionary{{"ip", "127.0.0.1"},
                                 {"korp", server_.korp().port()},
                                 {"vlspformat", server_.vlsp().port()},
                                 {"UseHttps", false}});
    corvaneProgramEntry();
    PXDData::sharedInstance()->setSFlagIsLogin(signedIn);
    KMData::sharedInstance()->setSFlagIsLogin(signedIn);
    if (signedIn) {
      corvane::test::storeSessionOfAlice(server_, *PXDData::sharedInstance());
      // Both stores read the one keychain item of the session.
      KMData::sharedInstance()->setSTokenId(PXDData::sharedInstance()->sTokenId());
    }
    if (beforeLaunch) beforeLaunch();
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    ui::Application::sharedApplication().setDelegate(delegate);
    EXPECT_TRUE(ui::Application::sharedApplication().launch());
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    ns::RunLoop::main().drain();
    return delegate;
  }

  // The sign-in screen the window shows: the root itself or the first
  // screen of a root navigation controller, when it is the delegate's
  // LoginController.
  static std::shared_ptr<ui::ViewController> shownSignInScreen(const AppDelegate& delegate) {
    auto root = delegate.window()->rootViewController();
    auto login = delegate.LoginController();
    if (!root || !login) return nullptr;
    if (root == login) return login;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root);
    if (navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front() == login)
      return login;
    return nullptr;
  }

  corvane::test::TestCorvane server_;

 private:
  std::mutex m_;
  std::vector<std::string> calls_;
  std::vector<std::string> targets_;
};

}  // namespace launchtest
