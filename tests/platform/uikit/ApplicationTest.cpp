// The application object: life-cycle events and their notifications in the
// platform's order, URLs in and out, background tasks on the virtual clock,
// windows, status bar and device facts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"
#include "tests/support/TempDir.h"

namespace {

using Log = std::vector<std::string>;

std::string stateName(ui::ApplicationState s) {
  switch (s) {
    case ui::ApplicationState::Active: return "active";
    case ui::ApplicationState::Inactive: return "inactive";
    case ui::ApplicationState::Background: return "background";
  }
  return "?";
}

class RecordingDelegate : public ui::ApplicationDelegate {
 public:
  explicit RecordingDelegate(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  bool application_willFinishLaunchingWithOptions(ui::Application& app, const ns::Dictionary&) override {
    add("willFinish", app);
    return true;
  }
  bool application_didFinishLaunchingWithOptions(ui::Application& app, const ns::Dictionary&) override {
    add("didFinish", app);
    return true;
  }
  void applicationWillResignActive(ui::Application& app) override { add("willResignActive", app); }
  void applicationDidEnterBackground(ui::Application& app) override { add("didEnterBackground", app); }
  void applicationWillEnterForeground(ui::Application& app) override { add("willEnterForeground", app); }
  void applicationDidBecomeActive(ui::Application& app) override { add("didBecomeActive", app); }
  void applicationWillTerminate(ui::Application& app) override { add("willTerminate", app); }
  // Only the oldest URL form: the newer ones hand on to it.
  bool application_handleOpenURL(ui::Application& app, const std::string& url) override {
    add("open " + url, app);
    return true;
  }
  void application_handleEventsForBackgroundURLSession_completionHandler(ui::Application& app,
                                                                         const std::string& identifier,
                                                                         std::function<void()> handler) override {
    add("session " + identifier, app);
    handler();
  }
  void add(const std::string& what, ui::Application& app) {
    log_->push_back(what + "@" + stateName(app.applicationState()));
  }

 private:
  std::shared_ptr<Log> log_;
};

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    delegate = std::make_shared<RecordingDelegate>(log);
    app().setDelegate(delegate);
    auto center = ns::NotificationCenter::defaultCenter();
    for (const char* name :
         {ui::UIApplicationDidFinishLaunchingNotification, ui::UIApplicationWillResignActiveNotification,
          ui::UIApplicationDidEnterBackgroundNotification, ui::UIApplicationWillEnterForegroundNotification,
          ui::UIApplicationDidBecomeActiveNotification, ui::UIApplicationWillTerminateNotification}) {
      std::string shortName = std::string(name).substr(std::string("UIApplication").size());
      shortName = shortName.substr(0, shortName.size() - std::string("Notification").size());
      center->addObserver(this, name, [this, shortName](const ns::Notification& n) {
        EXPECT_EQ(n.object, &app());
        log->push_back("N:" + shortName);
      });
    }
  }
  void TearDown() override { ns::NotificationCenter::defaultCenter()->removeObserver(this); }
  static ui::Application& app() { return ui::Application::sharedApplication(); }
  Log take() {
    Log out = *log;
    log->clear();
    return out;
  }

  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(ApplicationTest, LifeCycleEventsArriveInThePlatformsOrder) {
  struct Step {
    const char* what;
    void (ui::Application::*action)();
    Log expected;
    ui::ApplicationState after;
  };
  const Log resign{"willResignActive@active", "N:WillResignActive"};
  const Log background{"didEnterBackground@background", "N:DidEnterBackground"};
  const Log foreground{"willEnterForeground@background", "N:WillEnterForeground"};
  const Log active{"didBecomeActive@active", "N:DidBecomeActive"};
  auto join = [](std::initializer_list<Log> parts) {
    Log all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  std::vector<Step> steps = {
      {"to the background", &ui::Application::enterBackground, join({resign, background}),
       ui::ApplicationState::Background},
      {"again to the background", &ui::Application::enterBackground, {}, ui::ApplicationState::Background},
      {"back to the foreground", &ui::Application::enterForeground, join({foreground, active}),
       ui::ApplicationState::Active},
      {"to the foreground while active", &ui::Application::enterForeground, {}, ui::ApplicationState::Active},
      {"a system sheet comes and goes", &ui::Application::interrupt, join({resign, active}),
       ui::ApplicationState::Active},
      {"only resigning", &ui::Application::resignActive, resign, ui::ApplicationState::Inactive},
      {"from inactive to the background", &ui::Application::enterBackground, background,
       ui::ApplicationState::Background},
      {"terminated in the background", &ui::Application::terminate, {"willTerminate@background", "N:WillTerminate"},
       ui::ApplicationState::Background},
      {"nothing after termination", &ui::Application::enterForeground, {}, ui::ApplicationState::Background},
  };

  EXPECT_TRUE(app().launch());
  EXPECT_EQ(take(), (Log{"willFinish@inactive", "didFinish@inactive", "N:DidFinishLaunching",
                         "didBecomeActive@active", "N:DidBecomeActive"}));
  for (const auto& s : steps) {
    (app().*s.action)();
    EXPECT_EQ(take(), s.expected) << s.what;
    EXPECT_EQ(app().applicationState(), s.after) << s.what;
  }
}

TEST_F(ApplicationTest, UrlsOpenedIntoTheApplicationReachTheOldestFormTheDelegateHas) {
  app().launch();
  app().enterBackground();
  take();
  EXPECT_TRUE(app().openURLFromOutside("corvane://open?x=1", "com.other.app"));
  EXPECT_EQ(take(), (Log{"willEnterForeground@background", "N:WillEnterForeground", "open corvane://open?x=1@inactive",
                         "didBecomeActive@active", "N:DidBecomeActive"}));
  EXPECT_TRUE(app().openURLFromOutside("corvane://again"));
  EXPECT_EQ(take(), (Log{"open corvane://again@active"}));
}

TEST_F(ApplicationTest, OpeningUrlsForOtherApplicationsIsRecordedNotRun) {
  app().launch();
  app().registerURLScheme("Corvane");
  app().setInstalledApplicationSchemes({"wechat"});
  take();
  struct Case {
    std::string url;
    bool canOpen;
    bool recorded;
  } cases[] = {
      {"https://example.com/a", true, true},  {"http://example.com", true, true},
      {"wechat://share", true, true},          {"WeChat://share", true, true},
      {"sinaweibo://share", false, false},     {"not a url", false, false},
      {"corvane://back", true, false},  // the application's own: comes back to it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app().canOpenURL(c.url), c.canOpen) << c.url;
    app().clearOpenedURLs();
    bool answer = false, called = false;
    app().openURL_options_completionHandler(c.url, {}, [&](bool ok) {
      called = true;
      answer = ok;
    });
    EXPECT_FALSE(called) << "the completion comes later on the main queue";
    ns::RunLoop::main().drain();
    EXPECT_TRUE(called) << c.url;
    EXPECT_EQ(answer, c.canOpen) << c.url;
    EXPECT_EQ(app().openedURLs(), c.recorded ? Log{c.url} : Log{}) << c.url;
  }
  EXPECT_EQ(take(), (Log{"open corvane://back@active"}));
}

TEST_F(ApplicationTest, ThePackagesUrlTypesAreTheApplicationsOwnSchemes) {
  corvane::test::TempDir package;
  ns::Dictionary type;
  type.set("CFBundleURLSchemes", ns::Array{ns::Value("CorvaneBack"), ns::Value(42)});
  ns::Dictionary info;
  info.set("CFBundleURLTypes", ns::Array{ns::Value(type)});
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(info), package.file("Info.plist")));
  ns::Bundle::setMainBundlePath(package.path());
  EXPECT_FALSE(app().canOpenURL("corvaneback://login"));
  app().launch();
  EXPECT_TRUE(app().canOpenURL("corvaneback://login"));
  take();
  EXPECT_TRUE(app().openURL("corvaneback://login?ok=1"));
  ns::RunLoop::main().drain();
  EXPECT_EQ(take(), (Log{"open corvaneback://login?ok=1@active"}));
  EXPECT_TRUE(app().openedURLs().empty());
  ns::Bundle::setMainBundlePath("");
}

TEST_F(ApplicationTest, BackgroundTasksExpireOnceAfterTheTimeLimit) {
  app().launch();
  int expiredA = 0, expiredB = 0, expiredC = 0;
  auto a = app().beginBackgroundTaskWithExpirationHandler([&] { ++expiredA; });
  auto b = app().beginBackgroundTaskWithName_expirationHandler("upload", [&] { ++expiredB; });
  EXPECT_NE(a, ui::BackgroundTaskInvalid);
  EXPECT_NE(a, b);
  ns::Clock::advance(100);  // the clock runs only in the background
  EXPECT_EQ(expiredA + expiredB, 0);

  app().enterBackground();
  EXPECT_DOUBLE_EQ(app().backgroundTimeRemaining(), ui::Application::kBackgroundTimeLimit);
  ns::Clock::advance(10);
  auto c = app().beginBackgroundTaskWithExpirationHandler([&] { ++expiredC; });
  app().endBackgroundTask(b);
  EXPECT_DOUBLE_EQ(app().backgroundTimeRemaining(), ui::Application::kBackgroundTimeLimit - 10);
  ns::Clock::advance(ui::Application::kBackgroundTimeLimit - 10 - 0.5);
  EXPECT_EQ(expiredA + expiredC, 0);
  ns::Clock::advance(1);
  EXPECT_EQ(expiredA, 1);
  EXPECT_EQ(expiredB, 0) << "an ended task never expires";
  EXPECT_EQ(expiredC, 1) << "a task begun in the background shares the deadline";
  ns::Clock::advance(100);
  EXPECT_EQ(expiredA, 1);
  EXPECT_EQ(app().backgroundTimeRemaining(), 0);
  EXPECT_EQ(app().beginBackgroundTaskWithExpirationHandler(nullptr), ui::BackgroundTaskInvalid)
      << "no time is left to begin one";
  app().endBackgroundTask(a);
  app().endBackgroundTask(c);
  EXPECT_EQ(app().backgroundTaskCount(), 0u);
}

TEST_F(ApplicationTest, ReturningBeforeTheLimitCancelsExpiration) {
  app().launch();
  int expired = 0;
  app().beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
  app().enterBackground();
  ns::Clock::advance(5);
  app().enterForeground();
  ns::Clock::advance(100);
  EXPECT_EQ(expired, 0);
  app().enterBackground();
  ns::Clock::advance(ui::Application::kBackgroundTimeLimit + 1);
  EXPECT_EQ(expired, 1);
}

TEST_F(ApplicationTest, BackgroundSessionEventsReachTheDelegate) {
  bool handled = false;
  app().handleEventsForBackgroundURLSession("com.corvane.download", [&] { handled = true; });
  EXPECT_EQ(take(), (Log{"session com.corvane.download@inactive"}));
  EXPECT_TRUE(handled);
}

TEST_F(ApplicationTest, WindowsAreOrderedByLevelAndOneIsKey) {
  auto main = std::make_shared<ui::Window>();
  auto alert = std::make_shared<ui::Window>();
  alert->setWindowLevel(ui::WindowLevelAlert);
  auto other = std::make_shared<ui::Window>();
  EXPECT_TRUE(app().windows().empty()) << "a window counts once it has been shown";
  alert->makeKeyAndVisible();
  main->makeKeyAndVisible();
  other->setHidden(false);
  EXPECT_EQ(app().windows(), (std::vector<std::shared_ptr<ui::Window>>{main, other, alert}));
  EXPECT_EQ(app().keyWindow(), main);
  EXPECT_TRUE(main->isKeyWindow());
  EXPECT_FALSE(alert->isKeyWindow());
  other->setHidden(true);
  EXPECT_EQ(app().windows().size(), 3u) << "hidden windows stay in the list";
  EXPECT_EQ(app().visibleWindows(), (std::vector<std::shared_ptr<ui::Window>>{main, alert}));
  main->setHidden(true);
  EXPECT_EQ(app().keyWindow(), nullptr) << "no other shown window at the normal level";
  other->makeKeyAndVisible();
  alert.reset();
  EXPECT_EQ(app().windows(), (std::vector<std::shared_ptr<ui::Window>>{main, other}));
}

// A shown alert or sheet keeps itself alive until it is answered; a fresh
// process closes what the ended one left showing.
TEST_F(ApplicationTest, AFreshApplicationClosesTheAlertsLeftShowing) {
  std::vector<std::weak_ptr<ui::View>> left;
  {
    auto screen = std::make_shared<ui::Window>();
    screen->makeKeyAndVisible();
    auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "Title", "Message", {}, "OK", {});
    alert->show();
    auto sheet = ui::ActionSheet::initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
        "Title", {}, "Cancel", std::nullopt, {"One"});
    sheet->showInView(screen);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    left = {alert, sheet};
  }
  for (const auto& weak : left) EXPECT_FALSE(weak.expired()) << "a shown alert lives on by itself";
  ui::Application::resetForTesting();
  for (const auto& weak : left) EXPECT_TRUE(weak.expired()) << "closed with the process it belonged to";
}

TEST_F(ApplicationTest, StatusBarFrameFollowsTheDevice) {
  struct Case {
    ns::Idiom idiom;
    double w, h;
    bool hidden;
    ui::Rect expected;
  } cases[] = {
      {ns::Idiom::Phone, 375, 667, false, ui::RectMake(0, 0, 375, 20)},
      {ns::Idiom::Phone, 375, 812, false, ui::RectMake(0, 0, 375, 44)},
      {ns::Idiom::Phone, 414, 896, true, ui::Rect{}},
      {ns::Idiom::Pad, 768, 1024, false, ui::RectMake(0, 0, 768, 20)},
      {ns::Idiom::Pad, 1024, 1366, false, ui::RectMake(0, 0, 1024, 24)},
  };
  for (const auto& c : cases) {
    ns::DeviceSettings s;
    s.idiom = c.idiom;
    s.screenWidth = c.w;
    s.screenHeight = c.h;
    ns::DeviceSettings::set(s);
    app().setStatusBarHidden(c.hidden);
    EXPECT_EQ(app().statusBarFrame(), c.expected) << c.w << "x" << c.h;
    EXPECT_EQ(ui::Screen::mainScreen().bounds(), ui::RectMake(0, 0, c.w, c.h));
    EXPECT_EQ(ui::Device::currentDevice().userInterfaceIdiom(),
              c.idiom == ns::Idiom::Pad ? ui::UserInterfaceIdiom::Pad : ui::UserInterfaceIdiom::Phone);
  }
}

// Screens turn the device through its "orientation" key.
TEST_F(ApplicationTest, TheDeviceTakesTheOrientationItIsToldThroughItsKey) {
  ui::Device& device = ui::Device::currentDevice();
  EXPECT_EQ(device.orientation(), ui::DeviceOrientation::Portrait);
  device.setValue_forKey(ns::Value(3), "orientation");
  EXPECT_EQ(device.orientation(), ui::DeviceOrientation::LandscapeLeft);
  EXPECT_EQ(device.valueForKey("orientation"), ns::Value(3));
  // Nothing else turns it.
  device.setValue_forKey(ns::Value(9), "orientation");
  device.setValue_forKey(ns::Value("1"), "orientation");
  device.setValue_forKey(ns::Value(1), "rotation");
  EXPECT_EQ(device.orientation(), ui::DeviceOrientation::LandscapeLeft);
  device.setValue_forKey(ns::Value(1), "orientation");
  EXPECT_EQ(device.orientation(), ui::DeviceOrientation::Portrait);
}

TEST_F(ApplicationTest, VendorIdentifierIsAStableUpperCaseUuid) {
  std::string id = ui::Device::currentDevice().identifierForVendor();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
      << id;
  EXPECT_EQ(ui::Device::currentDevice().identifierForVendor(), id);
}

// The identifier is kept through the one atomic write: a leftover of an
// interrupted write under a fixed temporary name does not make it change.
TEST_F(ApplicationTest, VendorIdentifierSurvivesALeftoverTemporaryFile) {
  std::filesystem::create_directories(ns::Sandbox::preferencesDirectory() + "/.vendor-identifier.tmp/stale");
  const std::string id = ui::Device::currentDevice().identifierForVendor();
  EXPECT_EQ(ui::Device::currentDevice().identifierForVendor(), id);
  EXPECT_EQ(ns::File::readText(ns::Sandbox::preferencesDirectory() + "/.vendor-identifier"), id + "\n");
}

// What stands in the identifier's place and is no kept identifier (a pipe,
// a link, a file far too large, another text) is replaced by a new one, a
// regular file only its owner reads; a link's target is neither read nor
// changed.
TEST_F(ApplicationTest, AnUnreadableVendorIdentifierIsReplacedNeverFollowed) {
  namespace fs = std::filesystem;
  const std::string place = ns::Sandbox::preferencesDirectory() + "/.vendor-identifier";
  const std::string target = ns::Sandbox::home() + "/elsewhere";
  const std::string theirs = "00000000-0000-4000-8000-000000000000\n";
  struct Case {
    const char* what;
    std::function<void()> put;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }},
      {"a link", [&] { fs::create_symlink(target, place); }},
      {"a huge file", [&] { std::ofstream(place) << std::string(1 << 20, 'A'); }},
      {"another text", [&] { std::ofstream(place) << "not an identifier\n"; }},
  };
  fs::create_directories(ns::Sandbox::preferencesDirectory());
  std::ofstream(target) << theirs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(place);
    c.put();
    const std::string id = ui::Device::currentDevice().identifierForVendor();
    EXPECT_NE(id + "\n", theirs);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place)));
    EXPECT_EQ(fs::status(place).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ns::File::readText(place), id + "\n");
    EXPECT_EQ(ns::File::readText(target), theirs);
  }
}

TEST_F(ApplicationTest, DelegateClassesAreMadeByName) {
  ui::registerApplicationDelegateClass("TestDelegate", [this] { return std::make_shared<RecordingDelegate>(log); });
  EXPECT_NE(ui::makeApplicationDelegate("TestDelegate"), nullptr);
  EXPECT_EQ(ui::makeApplicationDelegate("NoSuchDelegate"), nullptr);
}

TEST_F(ApplicationTest, KeyboardFrameTextsRoundTrip) {
  ui::Rect r = ui::RectMake(0, 451, 375, 216);
  EXPECT_EQ(ui::stringFromRect(r), "{{0, 451}, {375, 216}}");
  EXPECT_EQ(ui::rectFromString(ui::stringFromRect(r)), r);
  EXPECT_EQ(ui::rectFromString("{{0.5, -2}, {10, 2.25}}"), ui::RectMake(0.5, -2, 10, 2.25));
  EXPECT_FALSE(ui::rectFromString("{0, 0, 1, 1}").has_value());
  EXPECT_FALSE(ui::rectFromString("{{0, 0}, {1, 1}} trailing").has_value());
}

}  // namespace
