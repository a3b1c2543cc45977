// The old performer reads and writes the batch state of the old store by
// name, as the reaction rows of the move, copy, rename and delete checks ask
// for it, and leaves the new store's alone.
#include <gtest/gtest.h>

#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

class OldBatchState : public OldRequestFixture {
 protected:
  void TearDown() override {
    store().setIsAlertAppeared(false);
    store().setIsIPDisabled(false);
    store().setNotWarnIsLocked(false);
    store().setIsNotFileType(false);
    store().setChooseAlertStatus(0);
    store().setIsDeleteFileLockedNotice(false);
    OldRequestFixture::TearDown();
  }
  static DataErrorPerformer& oldPerformer() { return *KMDataErrorPerformer::sharedPerformer(); }
};

struct FlagCase {
  const char* name;
  void (DataStoreCore::*set)(bool);
  bool (DataStoreCore::*get)() const;
};

TEST_F(OldBatchState, FlagsReadAndWriteTheOldStore) {
  const FlagCase cases[] = {
      {"isAlertAppeared", &DataStoreCore::setIsAlertAppeared, &DataStoreCore::isAlertAppeared},
      {"isIPDisabled", &DataStoreCore::setIsIPDisabled, &DataStoreCore::isIPDisabled},
      {"notWarnIsLocked", &DataStoreCore::setNotWarnIsLocked, &DataStoreCore::notWarnIsLocked},
      {"isNotFileType", &DataStoreCore::setIsNotFileType, &DataStoreCore::isNotFileType},
      {"isDeleteFileLockedNotice", &DataStoreCore::setIsDeleteFileLockedNotice,
       &DataStoreCore::isDeleteFileLockedNotice},
  };
  auto newStore = PXDData::sharedInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (store().*c.set)(true);
    ((*newStore).*c.set)(false);
    EXPECT_EQ(oldPerformer().batchValue(c.name), 1);
    oldPerformer().setBatchValue(c.name, 0);
    EXPECT_FALSE((store().*c.get)());
    oldPerformer().setBatchValue(c.name, 1);
    EXPECT_TRUE((store().*c.get)());
    EXPECT_FALSE(((*newStore).*c.get)());
    (store().*c.set)(false);
  }
}

TEST_F(OldBatchState, RememberedChoiceIsANumberAndUnknownNamesHaveNone) {
  store().setChooseAlertStatus(3);
  EXPECT_EQ(oldPerformer().batchValue("chooseAlertStatus"), 3);
  oldPerformer().setBatchValue("chooseAlertStatus", 2);
  EXPECT_EQ(store().chooseAlertStatus(), 2);
  EXPECT_EQ(oldPerformer().batchValue("noSuchFlag"), std::nullopt);
}

}  // namespace
