// What the life-cycle suites of both generations share: the shell's package
// with the customer's colour, the local server with the configuration
// answer, a fixed time zone, and ways to let the platform's events and the
// work they start run their course on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "shell/AppDelegate.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestCorvane.h"

class TripFixture : public ShellFixture {
 protected:
  explicit TripFixture(corvane::test::TestCorvaneOptions options = {}) : server_(std::move(options)) {}

  void SetUp() override {
    ShellFixture::SetUp();
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig", ns::Dictionary{{"KAppMainColor", "221-51-51-1"}});
    server_.addConfigResources();
    // What the main interface asks once it is up.
    server_.addPermissionAndMessageResources();
    server_.addEntryResources();
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
  }

  static ui::Application& app() { return ui::Application::sharedApplication(); }

  // The settings file names the local server.
  void writeServerSettings(ns::Dictionary extra = {}) {
    ns::Dictionary settings{{"ip", "127.0.0.1"},
                            {"korp", server_.korp().port()},
                            {"vlspformat", server_.vlsp().port()},
                            {"UseHttps", false}};
    for (const auto& [key, value] : extra) settings.set(key, value);
    writeSettings(settings);
  }

  // The application delegate launched, once the generation's first screen is
  // up and what the launch sent has been answered.
  static std::shared_ptr<AppDelegate> launchApplication() {
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    app().setDelegate(delegate);
    EXPECT_TRUE(app().launch());
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    settle();
    return delegate;
  }

  // Until no transfer is in flight and the work it caused has run.
  static void settle() {
    do {
      ns::RunLoop::main().runUntilIdle();
      ui::Automation::finishAnimations();
    } while (ns::RunLoop::main().runUntilIdle() != 0);
  }

  // Work on other queues (a completion on a session's queue) comes in its
  // own time: spins the main queue, moving the virtual clock only to entries
  // due within `step` seconds (the short delays that work schedules), until
  // done or a real-time bound passes. Answers done().
  template <class Done>
  static bool pollUntil(Done done, double step = 0.25) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < bound) {
      ns::RunLoop::main().runPending();
      const double next = ns::Clock::nextDeadline();
      if (next >= 0 && next - ns::Clock::now() <= step) ns::Clock::advanceToNext();
    }
    return done();
  }

  // The privacy cover is the window's front-most view.
  static bool coverIsUp(const AppDelegate& delegate) {
    auto cover = delegate.tempImageViewJoinForegound();
    if (!cover) return false;
    auto subviews = delegate.window()->subviews();
    return !subviews.empty() && subviews.back() == cover;
  }
  // The generation's unlock screen presented over the main interface, if any.
  template <class LockScreen>
  static std::shared_ptr<LockScreen> presentedLockScreen(const AppDelegate& delegate) {
    auto presented = delegate.main() ? delegate.main()->presentedViewController() : nullptr;
    auto navigation = presented ? presented->asNavigationController() : nullptr;
    if (!navigation || navigation->viewControllers().size() != 1) return nullptr;
    return std::dynamic_pointer_cast<LockScreen>(navigation->viewControllers().front());
  }
  // The clock moves on to a local time in the device's zone on the clock's
  // first day (1 January 2026) plus `day` days.
  static void advanceTo(int day, int hour, int minute) {
    ns::Calendar calendar(*ns::TimeZone::timeZoneWithName("Asia/Shanghai"));
    auto at = calendar.dateFromComponents(ns::DateComponents{2026, 1, 1 + day, hour, minute, 0, std::nullopt});
    ASSERT_TRUE(at);
    const double seconds = at->timeIntervalSinceDate(ns::Date::date());
    ASSERT_GT(seconds, 0);
    ns::Clock::advance(seconds);
  }

  static std::int64_t nowInWholeSeconds() {
    return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970());
  }

  corvane::test::TestCorvane server_;
};
