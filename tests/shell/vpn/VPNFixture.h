// The Kestro edition launched with a package of the test's own (bundle
// identifier and version, the OEM configuration), a VPN profile that the
// customer's application platform would provision, and records of what the
// chain posts, logs and opens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/views/MyDefineView.h"
#include "common/helpers/PXUtility.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/sslvpn/VPNClient.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "shell/AppDelegate.h"
#include "shell/TormellAccessProxyManager.h"
#include "shell/TormellKeyChainCacheTool.h"
#include "tests/shell/ShellFixture.h"

namespace vpntest {

inline constexpr const char* kBundleIdentifier = "com.corvane.tests.vpn";
inline constexpr const char* kShortVersion = "7.3.1";
// The device compares schemes in lower case.
inline constexpr const char* kPlatformScheme = "tormellmobileappplatform";

// Closing the application ends the process; the tests only record it.
class RecordingAppDelegate : public AppDelegate {
 public:
  void newVersionExitApplication() override { ++exits; }
  int exits = 0;
};

class VPNFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    writePackagePlist("Info", ns::Dictionary{{"CFBundleIdentifier", kBundleIdentifier},
                                             {"CFBundleShortVersionString", kShortVersion}});
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    });
    for (const char* name : {PublicNetworkAvailable, PrivateNetworkAvailable, StartVPNSucceeded, StartVPNFailed})
      ns::NotificationCenter::defaultCenter()->addObserver(this, name,
                                                           [this](const ns::Notification& n) { posted_.push_back(n.name); });
    ui::Application::sharedApplication().setInstalledApplicationSchemes({kPlatformScheme});
  }
  void TearDown() override {
    ns::NotificationCenter::defaultCenter()->removeObserver(this);
    ns::setLogSink({});
    ShellFixture::TearDown();
  }

  // The Kestro edition's launch; no server is stored, so the generation is
  // the one the test then chooses.
  std::shared_ptr<RecordingAppDelegate> launch(bool newGeneration) {
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig",
                      ns::Dictionary{{"UnitCertifyMessage",
                                      ns::Dictionary{{"AppJumpCertify", ns::Dictionary{{"IsKestro", true}}}}}});
    auto delegate = std::make_shared<RecordingAppDelegate>();
    ui::Application::sharedApplication().setDelegate(delegate);
    ui::Application::sharedApplication().launch();
    ns::RunLoop::main().drain();
    MyDefineViewCore::installNoticePresenters();
    PXUtility::sharedInstance()->setIsNewBigVersion(newGeneration);
    return delegate;
  }

  // What the customer's application platform leaves for the kit.
  static void provisionVPN(double credentialLifetime = 3600) {
    ASSERT_TRUE(kit::VPNClient::provisionProfile(
        kTormellVPNKeychainAccessGroup,
        {"vpn.customer.test:443", ns::Date::date().dateByAddingTimeInterval(credentialLifetime)}));
  }

  static void settle() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }

  bool logged(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (const auto& l : log_)
      if (l == line) return true;
    return false;
  }
  std::size_t loggedStartingWith(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::size_t n = 0;
    for (const auto& l : log_) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  const std::vector<std::string>& posted() const { return posted_; }
  static std::vector<std::string> opened() { return ui::Application::sharedApplication().openedURLs(); }

 private:
  std::mutex logMutex_;
  std::vector<std::string> log_;
  std::vector<std::string> posted_;
};

}  // namespace vpntest
