// What the suites of the screens reached from the me tab stand on: a package
// of the test's own (its build version, the help site's host), the signed-in
// store on the local Corvane, the store's notices, and a navigation stack
// the screens are pushed on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/views/PXDCreateFileNameLongerAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace settingpages {

// Gives a screen under test a package directory of its own, a local server with a signed-in store,
// and a fresh navigation stack to stand on. SetUp fills the package and starts the server, push
// shows a screen, and idle runs its requests and animations out before a case looks at it. The
// store is a shared instance that outlives a test, so its fields are reset on both sides of a
// case. Notices come in through a callback that appends to a list under a mutex, and notices()
// reads that list back.
inline constexpr const char* kBuildVersion = "6.2.0.108";

class SettingPagesFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    for (const char* name : {"back", "设置头像"}) picture(name);
    for (const char* language : {"en", "zh-Hans", "zh-Hant"}) {
      const std::string folder = std::string(language) + ".lproj";
      std::filesystem::create_directories(package_.file(folder));
      std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/" + folder + "/Localizable.strings",
                                 package_.file(folder + "/Localizable.strings"));
    }
    store = PXDData::sharedInstance();
    store->setSFlagIsLogin(true);
    store->setIsAlertAppeared(false);
    store->setUserMessage(std::nullopt);
    store->setLanguageType(std::nullopt);
    viewtest::ScreenTest::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    startServer();
    writePackage(kBuildVersion, true);
  }
  void TearDown() override {
    // Animations, the alert and open requests are ended and the queue is run out while the stack
    // and the server still exist, so that a late callback doesn't find them gone. The notice
    // callback captures this fixture, hence the presenter is cleared before the members are
    // destroyed.
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    PXDRequestManager::sharedManager()->cancelAllRequests();
    idle();
    stack.reset();
    store->setNoticePresenter(nullptr);
    store->setUserMessage(std::nullopt);
    store->setLanguageType(std::nullopt);
    server_.reset();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSIsAvailableNetwork(true);
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // The package: the build version and, where asked, the help site's host
  // at the local Corvane's file service.
  void writePackage(const std::string& buildVersion, bool withHelpSite) {
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"CFBundleVersion", buildVersion}}),
                                           package_.file("Info.plist")));
    // Starts from the shipped config so that its other keys stay as they are; the help host's key
    // alone is set or taken out.
    auto config = ns::dictionaryWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    if (withHelpSite)
      config->set(PXDCreateFileNameLongerAlertView::kHelpSiteHostKey, helpSiteHost());
    else
      config->remove(PXDCreateFileNameLongerAlertView::kHelpSiteHostKey);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
    // Emptied first so that the next call is a change of path even when this package was already
    // the main bundle and only its files were rewritten.
    ns::Bundle::setMainBundlePath("");
    ns::Bundle::setMainBundlePath(package_.path());
  }
  std::string helpSiteHost() const { return server_ ? "127.0.0.1:" + std::to_string(server_->vlsp().port()) : "127.0.0.1"; }

  void startServer() {
    // Destroyed before the next one is made; with the assignment alone the new server would be
    // built while the old one still ran.
    server_.reset();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    server_->addPermissionAndMessageResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string& i) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t + "|" + i);
    });
  }

  void picture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + "@2x.png")));
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  std::string userId(const std::string& account) { return org().userByAccount(account)->id; }
  std::size_t sentToKorp(const std::string& resource, const std::string& method) {
    return server().korp().requestsFor(resource, method).size();
  }

  // Drains the main queue first, so that notices still waiting there are counted, then returns a
  // copy. The list grows over the whole test, so a case with several rounds has to tell new
  // entries from old ones itself.
  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }

  std::string text(std::string_view key) { return store->getLocalizableStringForKey_withTable(key); }

  // Until no request is in flight and the main queue is empty, the virtual
  // clock a second further each round.
  static void idle() {
    // Needs two passes in a row in which neither run found work; work in between sets the count
    // back to 0. With nothing pending it ends after two passes, the clock 2 s further on. The
    // limit of 40 ends the loop when something keeps rescheduling itself.
    int quiet = 0;
    for (int pass = 0; pass < 40 && quiet < 2; ++pass) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(1);
      ui::Automation::settle();
      ui::Automation::finishAnimations();
      const bool still = ran == 0 && ns::RunLoop::main().runUntilIdle() == 0;
      quiet = still ? quiet + 1 : 0;
    }
  }

  // Pushed onto a navigation stack, as the me tab and the settings list do.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    // The plain root gives the screen something to go back to. A second push replaces the stack,
    // and with it the window's root.
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    window->setRootViewController(stack);
    ui::Automation::settle();
    stack->pushViewController_animated(screen, false);
    idle();
    return screen;
  }

  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }

  corvane::test::TempDir package_;
  std::shared_ptr<PXDData> store;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<ui::NavigationController> stack;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace settingpages
