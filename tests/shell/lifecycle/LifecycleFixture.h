// A launched application for the life-cycle suites: the package and the
// settings file of the shell's fixture, the local server with the token
// refresh, a signed-in or signed-out session, and the platform's events
// driven on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "shell/Target_PXDLogin.h"
#include "tests/shell/TripFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

class LifecycleFixture : public TripFixture {
 protected:
  void SetUp() override {
    TripFixture::SetUp();
    Target_PXDLogin::registerWithRouter();
  }

  static std::shared_ptr<PXDData> store() { return PXDData::sharedInstance(); }

  // Launches against the local server and waits until the new generation's
  // first screen is up and what the launch sent has been answered.
  std::shared_ptr<AppDelegate> launch(bool signedIn) {
    writeServerSettings();
    corvaneProgramEntry();
    store()->setSFlagIsLogin(signedIn);
    if (signedIn) {
      corvane::test::storeSessionOfAlice(server_, *store());
    }
    return launchApplication();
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

  std::size_t tokenRefreshes() { return server_.korp().requestsFor("/auth1", "refreshtoken").size(); }
};
