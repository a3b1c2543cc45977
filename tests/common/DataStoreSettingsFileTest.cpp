// The settings file as the data stores read and write it, the OEM
// configuration they read when they are made, and their creation rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/FreshStores.h"

namespace {

std::string settingsPath() { return DataStoreCore::settingsFilePath(); }

ns::Dictionary readSettings() { return ns::dictionaryWithContentsOfFile(settingsPath()).value_or(ns::Dictionary{}); }

class DataStoreSettingsFileTest : public PackageFixture {
 private:
  corvane::test::FreshStores stores_;
};

TEST_F(DataStoreSettingsFileTest, TheStoreReadsTheFileWhenItIsMade) {
  EXPECT_EQ(settingsPath(), ns::Sandbox::documentsDirectory() + "/Data.txt");
  writePackageFile("CorvaneOEMConfig.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>KAppMainColor</key>"
                   "<string>0-122-255-1</string></dict></plist>");
  ASSERT_TRUE(ns::writeToFile_atomically(
      ns::Value(ns::Dictionary{{"ip", "192.0.2.10"}, {"korp", 9998}, {"vlspformat", 9123}, {"bIsLogin", true},
                               {"isNewBigVersion", true}}),
      settingsPath()));
  DataStoreCore& store = DataStoreCore::newGeneration();
  EXPECT_EQ(store.OEMConfig().get("KAppMainColor").stringValue(), "0-122-255-1");
  EXPECT_EQ(store.sIpAddress(), "192.0.2.10");
  EXPECT_EQ(store.sPortKORP(), 9998);
  EXPECT_EQ(store.sPortVLSPFORMAT(), 9123);
  EXPECT_FALSE(store.sUseHttps());  // the plain pair
  EXPECT_TRUE(store.sFlagIsLogin());
  EXPECT_TRUE(store.isNewBigVersion());
}

TEST_F(DataStoreSettingsFileTest, AbsentKeysGiveTheDefaults) {
  DataStoreCore& store = DataStoreCore::oldGeneration();
  EXPECT_TRUE(store.OEMConfig().empty());  // no OEM file in the package
  EXPECT_EQ(store.sIpAddress(), std::nullopt);
  EXPECT_EQ(store.sPortKORP(), 9999);
  EXPECT_EQ(store.sPortVLSPFORMAT(), 9124);
  EXPECT_TRUE(store.sUseHttps());
  EXPECT_FALSE(store.sFlagIsLogin());
  EXPECT_FALSE(store.isNewBigVersion());

  // An empty address is no address; "UseHttps" overrides the ports.
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", ""}, {"UseHttps", 0}}), settingsPath()));
  store.initDataFromFile();
  EXPECT_EQ(store.sIpAddress(), std::nullopt);
  EXPECT_FALSE(store.sUseHttps());
}

TEST_F(DataStoreSettingsFileTest, SavingWritesTheShellsKeysAndKeepsTheRest) {
  ASSERT_TRUE(ns::writeToFile_atomically(
      ns::Value(ns::Dictionary{{"userid", "u-1"}, {"ip", "192.0.2.10"}, {"WifiOnly", false}}), settingsPath()));
  DataStoreCore& store = DataStoreCore::newGeneration();
  store.setSIpAddress("198.51.100.4");
  store.setSPortKORP(443);
  store.setSPortVLSPFORMAT(8443);
  store.setSUseHttps(true);
  store.setSFlagIsLogin(true);
  store.setIsNewBigVersion(true);
  ASSERT_TRUE(store.saveDataToFile());

  ns::Dictionary saved = readSettings();
  EXPECT_EQ(saved.get("userid").stringValue(), "u-1");  // not this store's yet: kept
  EXPECT_EQ(saved.get("WifiOnly"), ns::Value(false));
  EXPECT_EQ(saved.get("ip"), ns::Value("198.51.100.4"));
  EXPECT_EQ(saved.get("korp"), ns::Value(443));
  EXPECT_EQ(saved.get("vlspformat"), ns::Value(8443));
  // Booleans stay booleans, as every reader of the file expects.
  EXPECT_EQ(saved.get("UseHttps"), ns::Value(true));
  EXPECT_EQ(saved.get("bIsLogin"), ns::Value(true));
  EXPECT_EQ(saved.get("isNewBigVersion"), ns::Value(true));

  // The other store reads the same file back.
  DataStoreCore& old = DataStoreCore::oldGeneration();
  EXPECT_EQ(old.sIpAddress(), "198.51.100.4");
  EXPECT_EQ(old.sPortKORP(), 443);
  EXPECT_TRUE(old.sUseHttps());
  EXPECT_TRUE(old.isNewBigVersion());

  // A removed server does not come back; nothing but the file is left.
  store.setSIpAddress(std::nullopt);
  store.setIsNewBigVersion(false);
  ASSERT_TRUE(store.saveDataToFile());
  saved = readSettings();
  EXPECT_FALSE(saved.contains("ip"));
  EXPECT_EQ(saved.get("isNewBigVersion"), ns::Value(false));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(ns::Sandbox::documentsDirectory()))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(DataStoreSettingsFileTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  DataStoreCore& store = DataStoreCore::newGeneration();
  std::filesystem::create_directories(settingsPath() + "/in-the-way");
  store.setIsNewBigVersion(true);
  EXPECT_FALSE(store.saveDataToFile());
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath() + "/in-the-way"));
}

// A store whose loading asks for the store again gets the one being set up.
class ReenteringStore : public DataStoreCore {
 public:
  void initDataFromFile() override {
    seenWhileLoading = &DataStoreCore::newGeneration();
    DataStoreCore::initDataFromFile();
  }
  DataStoreCore* seenWhileLoading = nullptr;
};

TEST_F(DataStoreSettingsFileTest, TheStoreIsPublishedBeforeItLoads) {
  // This program registers no store class: the plain core is made again
  // once the test is over.
  struct PlainCoreAfter {
    ~PlainCoreAfter() { DataStoreCore::setMakerForGeneration(StoreGeneration::New, nullptr); }
  } plainAfter;
  DataStoreCore::setMakerForGeneration(StoreGeneration::New, [] { return std::make_shared<ReenteringStore>(); });
  auto store = std::dynamic_pointer_cast<ReenteringStore>(DataStoreCore::sharedForGeneration(StoreGeneration::New));
  ASSERT_TRUE(store);
  EXPECT_EQ(store->seenWhileLoading, store.get());
  EXPECT_EQ(&DataStoreCore::newGeneration(), store.get());
  EXPECT_NE(&DataStoreCore::oldGeneration(), store.get());
}

}  // namespace
