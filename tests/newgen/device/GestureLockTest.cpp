// The gesture-lock pattern lives in the keychain item only; removing it
// switches biometric unlock off in both generations, and the data store's
// lock question is answered from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/store/GestureLockStore.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

namespace {

// Every regular file of the sandbox, the keychain's own included, that holds
// the text as written.
std::vector<std::string> filesHolding(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ns::Sandbox::home())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

void putItem(const std::string& value) {
  sec::KeychainItem item;
  item.service = GestureLockStore::kService;
  item.account = GestureLockStore::kAccount;
  item.data = ns::Data(value.begin(), value.end());
  sec::Keychain::defaultKeychain().remove({GestureLockStore::kService, std::string(GestureLockStore::kAccount), {}});
  ASSERT_EQ(sec::Keychain::defaultKeychain().add(item), sec::status::success);
}

class GestureLockTest : public testing::Test {
 protected:
  void SetUp() override {
    oldSwitchedOff = 0;
    GestureLockStore::setBiometricSwitchOff(StoreGeneration::Old, [this] { ++oldSwitchedOff; });
  }
  std::shared_ptr<PXDData> store = PXDData::sharedInstance();
  int oldSwitchedOff = 0;
};

TEST_F(GestureLockTest, PatternRoundTripsThroughTheKeychainOnly) {
  const std::string pattern = "1478963";
  store->setSOpenFingerprint(true);
  PXDGXLockPassword::saveLockPassword(pattern);
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), pattern);
  EXPECT_TRUE(store->isPassCodeEnabled());
  // Storing a pattern leaves biometric unlock as it was.
  EXPECT_TRUE(store->sOpenFingerprint());
  EXPECT_EQ(oldSwitchedOff, 0);

  // Neither the settings file, the user defaults nor the keychain's own file
  // holds the pattern as written.
  ASSERT_TRUE(store->saveDataToFile());
  ns::UserDefaults::standardUserDefaults()->synchronize();
  EXPECT_EQ(filesHolding(pattern), std::vector<std::string>{});

  PXDGXLockPassword::saveLockPassword("2589");
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), "2589");

  PXDGXLockPassword::saveLockPassword(std::nullopt);
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::nullopt);
  EXPECT_FALSE(store->isPassCodeEnabled());
  EXPECT_FALSE(store->sOpenFingerprint());
  EXPECT_EQ(oldSwitchedOff, 1);
}

TEST_F(GestureLockTest, EmptyAndNullTextsAreNoLock) {
  struct Case {
    const char* stored;
    std::optional<std::string> loaded;
  } cases[] = {{"", std::nullopt}, {"(null)", std::nullopt}, {"1235", "1235"}, {"(nul", "(nul"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    putItem(c.stored);
    EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), c.loaded);
    EXPECT_EQ(store->isPassCodeEnabled(), c.loaded.has_value());
  }
  // Storing the empty text leaves no lock and biometric unlock alone.
  store->setSOpenFingerprint(true);
  PXDGXLockPassword::saveLockPassword(std::string());
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::nullopt);
  EXPECT_TRUE(store->sOpenFingerprint());
  EXPECT_EQ(oldSwitchedOff, 0);
}

TEST_F(GestureLockTest, AnOlderDefaultsPatternMovesIntoTheKeychain) {
  struct Case {
    const char* name;
    ns::Value inDefaults;
    std::optional<std::string> inKeychain;
    std::optional<std::string> loaded;
  } cases[] = {
      {"only in the defaults", ns::Value("3698"), std::nullopt, "3698"},
      {"the defaults win", ns::Value("3698"), "1111", "3698"},
      {"an empty older value", ns::Value(""), "1478", "1478"},
      {"a null text", ns::Value("(null)"), std::nullopt, std::nullopt},
  };
  auto defaults = ns::UserDefaults::standardUserDefaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PXDGXLockPassword::saveLockPassword(c.inKeychain);
    defaults->setObject_forKey(c.inDefaults, GestureLockStore::kOlderDefaultsKey);
    defaults->synchronize();

    EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), c.loaded);
    EXPECT_TRUE(defaults->objectForKey(GestureLockStore::kOlderDefaultsKey).isNil());
    ASSERT_TRUE(std::filesystem::exists(defaults->path()));
    if (c.loaded) {
      EXPECT_EQ(filesHolding(*c.loaded), std::vector<std::string>{});
    }
    // Read again: the keychain alone answers.
    EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), c.loaded);
  }
}

TEST_F(GestureLockTest, AlreadyAskedFlag) {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  EXPECT_TRUE(PXDGXLockPassword::isAlreadyAskedCreateLockPassword());
  defaults->setObject_forKey(ns::Value("NO"), GestureLockStore::kAlreadyAskKey);
  EXPECT_TRUE(PXDGXLockPassword::isAlreadyAskedCreateLockPassword());
  PXDGXLockPassword::setAlreadyAskedCreateLockPassword();
  EXPECT_FALSE(PXDGXLockPassword::isAlreadyAskedCreateLockPassword());
  EXPECT_EQ(defaults->stringForKey(GestureLockStore::kAlreadyAskKey), "YES");
}

}  // namespace
