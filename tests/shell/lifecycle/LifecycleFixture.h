// A launched application for the life-cycle suites: the package and the
// settings file of the shell's fixture, the local server with the token
// refresh, a signed-in or signed-out session, and the platform's events
// driven on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "shell/Target_PXDLogin.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestCorvane.h"

class LifecycleFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig", ns::Dictionary{{"KAppMainColor", "221-51-51-1"}});
    Target_PXDLogin::registerWithRouter();
    server_.addConfigResources();
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
  }

  static ui::Application& app() { return ui::Application::sharedApplication(); }
  static std::shared_ptr<PXDData> store() { return PXDData::sharedInstance(); }

  // Launches against the local server and waits until the new generation's
  // first screen is up and what the launch sent has been answered.
  std::shared_ptr<AppDelegate> launch(bool signedIn) {
    writeServerSettings();
    corvaneProgramEntry();
    store()->setSFlagIsLogin(signedIn);
    if (signedIn) {
      const std::string token = server_.signIn("alice");
      store()->setSUserId(server_.organisation().userByAccount("alice")->id);
      store()->setSTokenId(token);
    }
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    app().setDelegate(delegate);
    EXPECT_TRUE(app().launch());
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    settle();
    return delegate;
  }

  // The settings file names the local server.
  void writeServerSettings() {
    writeSettings(ns::Dictionary{{"ip", "127.0.0.1"},
                                 {"korp", server_.korp().port()},
                                 {"vlspformat", server_.vlsp().port()},
                                 {"UseHttps", false}});
  }

  // Until no transfer is in flight and the work it caused has run.
  static void settle() {
    do {
      ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
      ns::RunLoop::main().drain();
    } while (ns::ActivityToken::liveCount() != 0);
  }

  // Background, `seconds` away, back in the foreground; the 1.5 s work after
  // the return is left pending.
  static void away(double seconds) {
    app().enterBackground();
    settle();
    ns::Clock::advance(seconds);
    app().enterForeground();
    settle();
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

  static std::int64_t nowInWholeSeconds() {
    return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970());
  }

  std::size_t tokenRefreshes() { return server_.korp().requestsFor("/auth1", "refreshtoken").size(); }

  corvane::test::TestCorvane server_;
};
