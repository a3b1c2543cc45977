// What the old panels' suites stand on: a phone with a shown key window, the
// built application package (its texts and pictures), the old store with
// the move-or-copy state and link switches of a fresh operation, and the
// store's tree for records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"

// Brings the shared old store to one known state before each test, whatever an earlier one left in
// it. SetUp names the application package before the screen is set up, then empties the record
// tree and sets the operation's switches. TearDown finishes animations and queued work while the
// window is still there, and only then drops the package path.
class OldPanelsFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
    store = KMData::sharedInstance();
    context = store->coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context);
    // The setters share one signature, so a list of member pointers can switch them all off. A
    // remembered answer or a silenced notice left on would change what a later dialog does.
    for (auto set : {&KMData::setIsNotFileType, &KMData::setIsMoveNotCopy, &KMData::setIsSelectRemember,
                     &KMData::setIsSelectRememberForFolder, &KMData::setDoingReplaceOrMerge,
                     &KMData::setAppearSameFileNoChangeException, &KMData::setAppearDifferentTypeSameNameException,
                     &KMData::setNotWarnSameNameNoChangeAuthorization,
                     &KMData::setNotWarnSameNameNoChangeAuthorizationForFolder,
                     &KMData::setNotWarnDifferentTypeSameNameAuthorization,
                     &KMData::setNotWarnFolderWithDifferentTypeSameNameAuthorization})
      ((*store).*set)(false);
    // These four start as true, unlike the flags above.
    for (auto set : {&KMData::setEnable_user_doc_inner_link_share, &KMData::setEnable_group_doc_inner_link_share,
                     &KMData::setEnable_user_doc_out_link_share, &KMData::setEnable_group_doc_out_link_share})
      ((*store).*set)(true);
    // Zero stands for no answer given yet, kept apart for files and for folders.
    store->setChooseAlertStatus(0);
    store->setChooseAlertStatusForFolder(0);
  }
  void TearDown() override {
    // Finishing an animation may queue more work for the main loop, so the loop is drained after
    // it and not before.
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  static std::string pictureName(const ui::ImagePtr& image) { return image ? image->name() : std::string(); }

  std::shared_ptr<KMData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
};
