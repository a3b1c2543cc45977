// A launched old-generation application for the life-cycle suites: a
// server of the old generation on the loopback address, the shell's
// package and settings file, a signed-in or signed-out old session, and the
// platform's events driven on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "tests/shell/TripFixture.h"
#include "tests/support/TestCorvane.h"

class OldLifeFixture : public TripFixture {
 protected:
  OldLifeFixture() : TripFixture(corvane::test::oldGenerationServer()) {}

  void TearDown() override {
    settle();
    TripFixture::TearDown();
  }

  static std::shared_ptr<KMData> store() { return KMData::sharedInstance(); }

  // Launches against the local server and waits until the old generation's
  // first screen is up and what the launch sent has been answered.
  std::shared_ptr<AppDelegate> launch(bool signedIn) {
    writeServerSettings(ns::Dictionary{{"bIsLogin", signedIn}});
    corvaneProgramEntry();
    if (signedIn) {
      store()->setSUserId(server_.organisation().userByAccount("alice")->id);
      store()->setSTokenId(server_.signIn("alice"));
    }
    auto delegate = launchApplication();
    if (!delegate) return nullptr;
    EXPECT_EQ(delegate->launchedGenerations(), std::vector<AppDelegate::Generation>{AppDelegate::Generation::Old});
    EXPECT_EQ(store()->sFlagIsLogin(), signedIn);
    return delegate;
  }

  std::vector<corvane::test::ServerRequest> tokenRefreshes() {
    return server_.korp().requestsFor("/auth1", "refreshtoken");
  }

  template <class T>
  static std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        T::kEntityName, store()->coreDataOperator()->managedObjectContext()));
  }
};
