// Both generations' lock stores are one: a pattern set in one is the lock of
// the other, removing it switches biometric unlock off in both data stores,
// and the count of wrong drawings left lives beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "common/store/GestureLockStore.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "platform/security/Keychain.h"

namespace {

// The helpers write and read the fingerprint flag of both data stores together. The pair holds the
// new generation first, then the old, so one comparison covers both.
class GXLockPasswordTest : public testing::Test {
 protected:
  static void biometricsOn() {
    PXDData::sharedInstance()->setSOpenFingerprint(true);
    KMData::sharedInstance()->setSOpenFingerprint(true);
  }
  static std::pair<bool, bool> biometrics() {
    return {PXDData::sharedInstance()->sOpenFingerprint(), KMData::sharedInstance()->sOpenFingerprint()};
  }
};

TEST_F(GXLockPasswordTest, BothGenerationsSeeOnePatternAndOneFlag) {
  PXDGXLockPassword::saveLockPassword(std::string("1235"));
  EXPECT_EQ(GXLockPassword::loadLockPassword(), "1235");
  GXLockPassword::saveLockPassword(std::string("2589"));
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), "2589");
  // Saving nullopt is how a pattern is removed, and loading then gives nullopt, not an empty
  // string.
  GXLockPassword::saveLockPassword(std::nullopt);
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::nullopt);

  // The getter answers true until the mark is set and false afterwards, so callers must read true
  // as "not asked yet". The mark set through one generation is seen by the other.
  EXPECT_TRUE(GXLockPassword::isAlreadyAskedCreateLockPassword());
  PXDGXLockPassword::setAlreadyAskedCreateLockPassword();
  EXPECT_FALSE(GXLockPassword::isAlreadyAskedCreateLockPassword());
}

TEST_F(GXLockPasswordTest, RemovingThePatternInEitherGenerationSwitchesBiometricsOffInBoth) {
  using Save = void (*)(const std::optional<std::string>&);
  // Both save functions have the same signature, so one loop runs the same steps through either
  // generation.
  struct Case {
    const char* name;
    Save save;
  } cases[] = {{"new", &PXDGXLockPassword::saveLockPassword}, {"old", &GXLockPassword::saveLockPassword}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in every round, because the removal in the round before left both flags off.
    biometricsOn();
    c.save(std::string("14789"));
    EXPECT_EQ(biometrics(), std::make_pair(true, true)) << "storing a pattern leaves them alone";
    c.save(std::nullopt);
    EXPECT_EQ(biometrics(), std::make_pair(false, false));
  }
  // The lock settings set both at once.
  GestureLockStore::setBiometricUnlock(true);
  EXPECT_EQ(biometrics(), std::make_pair(true, true));
}

TEST_F(GXLockPasswordTest, TheTriesLeftAreKeptBesideThePatternUntilItChanges) {
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries);
  GestureLockStore::setTriesLeft(2);
  EXPECT_EQ(GestureLockStore::triesLeft(), 2);
  // Zero is a count of its own and is read back as 0, not taken for a missing value.
  GestureLockStore::setTriesLeft(0);
  EXPECT_EQ(GestureLockStore::triesLeft(), 0);
  GXLockPassword::saveLockPassword(std::string("2589"));
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries) << "a new pattern starts again";
  GestureLockStore::setTriesLeft(3);
  GXLockPassword::saveLockPassword(std::nullopt);
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries) << "so does removing it";

  // A count that is not one the store writes gives the full count.
  for (const char* stored : {"", "9", "x", "12"}) {
    SCOPED_TRACE(stored);
    sec::KeychainItem item;
    item.service = GestureLockStore::kService;
    item.account = GestureLockStore::kTriesAccount;
    // The bytes are taken without the terminating null, so "" stores an item with no data, which
    // differs from having no item.
    item.data = ns::Data(stored, stored + std::strlen(stored));
    // The old item is removed first so that add creates a new one. The assertion on its status
    // matters: if the text were not stored, the full count would come back anyway and prove
    // nothing.
    sec::Keychain::defaultKeychain().remove({GestureLockStore::kService, std::string(GestureLockStore::kTriesAccount), {}});
    ASSERT_EQ(sec::Keychain::defaultKeychain().add(item), sec::status::success);
    EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries);
  }
}

}  // namespace
