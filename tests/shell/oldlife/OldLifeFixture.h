// A launched old-generation application for the life-cycle suites: a
// server of the old generation on the loopback address, the shell's
// package and settings file, a signed-in or signed-out old session, and the
// platform's events driven on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestCorvane.h"

class OldLifeFixture : public ShellFixture {
 protected:
  static corvane::test::TestCorvaneOptions oldServer() {
    corvane::test::TestCorvaneOptions options;
    options.serverVersion = "5.2.1-20190101-1000";
    return options;
  }

  void SetUp() override {
    ShellFixture::SetUp();
    writeConfig(false);
    writePackagePlist("CorvaneOEMConfig", ns::Dictionary{{"KAppMainColor", "221-51-51-1"}});
    server_.addConfigResources();
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
  }
  void TearDown() override {
    settle();
    ShellFixture::TearDown();
  }

  static ui::Application& app() { return ui::Application::sharedApplication(); }
  static std::shared_ptr<KMData> store() { return KMData::sharedInstance(); }

  // Launches against the local server and waits until the old generation's
  // first screen is up and what the launch sent has been answered.
  std::shared_ptr<AppDelegate> launch(bool signedIn) {
    writeSettings(ns::Dictionary{{"ip", "127.0.0.1"},
                                 {"korp", server_.korp().port()},
                                 {"vlspformat", server_.vlsp().port()},
                                 {"UseHttps", false},
                                 {"bIsLogin", signedIn}});
    corvaneProgramEntry();
    if (signedIn) {
      store()->setSUserId(server_.organisation().userByAccount("alice")->id);
      store()->setSTokenId(server_.signIn("alice"));
    }
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    app().setDelegate(delegate);
    EXPECT_TRUE(app().launch());
    ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
    settle();
    EXPECT_EQ(delegate->launchedGenerations(), std::vector<AppDelegate::Generation>{AppDelegate::Generation::Old});
    EXPECT_EQ(store()->sFlagIsLogin(), signedIn);
    return delegate;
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

  // Work on other queues comes in its own time: spins the main queue,
  // moving the virtual clock only to entries due within `step` seconds,
  // until done or a real-time bound passes. Answers done().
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

  std::vector<corvane::test::ServerRequest> tokenRefreshes() {
    return server_.korp().requestsFor("/auth1", "refreshtoken");
  }

  template <class T>
  static std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        T::kEntityName, store()->coreDataOperator()->managedObjectContext()));
  }

  corvane::test::TestCorvane server_{oldServer()};
};
