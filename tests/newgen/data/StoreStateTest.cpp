// The new store's own state: the network flag it starts with, the setters
// that copy the session into the request manager and the share extension's
// defaults, the computed values, its queues and the one instance.
#include <gtest/gtest.h>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "tests/newgen/data/StoreFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace {

class StoreState : public StoreTest {};

TEST_F(StoreState, OneStorePerProcess) {
  EXPECT_EQ(PXDData::allocWithZone(), nullptr);
  EXPECT_EQ(store_->copyWithZone(), store_);
  EXPECT_EQ(PXDData::sharedInstance(), store_);
  EXPECT_EQ(&DataStoreCore::newGeneration(), store_.get());
}

TEST_F(StoreState, TheNetworkFlagStartsAvailableWhateverTheSettingsFileHolds) {
  struct Case {
    const char* name;
    std::optional<ns::Dictionary> file;  // nothing: no settings file
    bool expected;
  };
  const Case cases[] = {
      {"fresh install", std::nullopt, true},
      {"file without the key", ns::Dictionary{{"bIsLogin", true}}, true},
      {"key present and YES", ns::Dictionary{{"isAvailableNetwork", true}}, true},
      // A present key means available whatever it holds.
      {"key present and NO", ns::Dictionary{{"isAvailableNetwork", false}}, true},
  };
  const std::string path = DataStoreCore::settingsFilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ns::FileManager::defaultManager()->removeItemAtPath_error(path);
    if (c.file) {
      ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*c.file), path));
    }
    store_->setSIsAvailableNetwork(!c.expected);
    store_->initDataFromFile();
    EXPECT_EQ(store_->sIsAvailableNetwork(), c.expected);
  }
}

TEST_F(StoreState, SessionSettersReachTheRequestManagerAtOnce) {
  auto manager = PXDRequestManager::sharedManager();
  store_->setSIpAddress(std::string("10.0.0.7"));
  store_->setSUseHttps(false);
  store_->setSPortKORP(19999);
  store_->setSPortVLSPFORMAT(19124);
  store_->setSUserId(std::string("u-7"));
  store_->setSTokenId(std::string("t-7"));
  EXPECT_EQ(manager->ipAddress(), "10.0.0.7");
  EXPECT_FALSE(manager->useHttps());
  EXPECT_EQ(manager->sPortKORP(), 19999u);
  EXPECT_EQ(manager->sPortVLSPFORMAT(), 19124u);
  EXPECT_EQ(manager->userID(), "u-7");
  EXPECT_EQ(manager->tokenID(), "t-7");
  EXPECT_EQ(store_->sUserId(), "u-7");
  EXPECT_EQ(store_->sIpAddress(), "10.0.0.7");
  store_->setSUseHttps(true);
  store_->setSTokenId(std::nullopt);
  EXPECT_TRUE(manager->useHttps());
  EXPECT_FALSE(manager->tokenID());
}

TEST_F(StoreState, TheSignInAndGenerationFlagsReachTheShareExtensionBeforeAnySave) {
  const std::string path = DataStoreCore::settingsFilePath();
  ns::FileManager::defaultManager()->removeItemAtPath_error(path);
  store_->setSFlagIsLogin(true);
  store_->setIsNewBigVersion(true);
  // The group named first in the OEM configuration.
  auto group = ns::UserDefaults::initWithSuiteName("group.com.corvane.client");
  EXPECT_TRUE(group->boolForKey("isLogin"));
  EXPECT_TRUE(group->boolForKey("isNewBigVersion"));
  EXPECT_FALSE(ns::FileManager::defaultManager()->fileExistsAtPath(path));
  store_->setSFlagIsLogin(false);
  EXPECT_FALSE(ns::UserDefaults::initWithSuiteName("group.com.corvane.client")->boolForKey("isLogin"));
  // The application's own defaults are not written.
  EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->objectForKey("isLogin").isNil());
}

TEST_F(StoreState, ComputedValues) {
  store_->setSAccount(std::string("a"));
  store_->setSEname(std::string("b"));
  EXPECT_EQ(store_->currentUser(), "a@b");
  store_->setSEname(std::nullopt);
  EXPECT_EQ(store_->currentUser(), "a@(null)");

  // A stored second port wins; 0 answers the package's "ports".
  EXPECT_EQ(store_->sKORPPort(), 9999u);
  EXPECT_EQ(store_->sVLSPFormatPort(), 9124u);
  store_->setSKORPPort(443);
  EXPECT_EQ(store_->sKORPPort(), 443u);
  ns::Bundle::setMainBundlePath("/nonexistent");
  EXPECT_EQ(store_->sVLSPFormatPort(), 0u);
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);

  EXPECT_EQ(PXDData::appVersion(), "700");
  EXPECT_EQ(store_->sMinSizeForCellularWarning(), 10485760);

  EXPECT_FALSE(store_->isPassCodeEnabled());
  std::optional<std::string> pattern;
  PXDData::setLockPasswordLoader([&] { return pattern; });
  EXPECT_FALSE(store_->isPassCodeEnabled());
  pattern = "0,1,2,5";
  EXPECT_TRUE(store_->isPassCodeEnabled());
  PXDData::setLockPasswordLoader(nullptr);
}

TEST_F(StoreState, QueuesAndInitialValues) {
  EXPECT_EQ(store_->uploadRequestQueue()->maxConcurrentOperationCount(), 1);
  EXPECT_NE(store_->requestQueue()->maxConcurrentOperationCount(), 1);
  EXPECT_NE(store_->requestQueue(), store_->uploadRequestQueue());
  EXPECT_TRUE(store_->previewQueue());
  EXPECT_TRUE(store_->thumbnailQueue());
  EXPECT_NE(store_->previewQueue(), store_->thumbnailQueue());
  EXPECT_TRUE(store_->wifiPromptAppeared());
  EXPECT_TRUE(store_->sWifiOnly());
  EXPECT_EQ(store_->sDeviceToken(), "empty");
  EXPECT_TRUE(store_->requestTypeDic().empty());
  EXPECT_TRUE(store_->convertArr().empty());
  EXPECT_EQ(store_->FirstHandleTime(), 0);
}

}  // namespace
