// The router target "PXDTransfer" and its typed wrappers: each action acts
// on the transfer screen made afresh after it was dropped, or on one of its
// lists; missing records travel as the null placeholder; without the
// target the wrappers answer nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "shell/Target_PXDTransfer.h"
#include "tests/common/views/ViewFixture.h"

namespace {

// Stands for the target and keeps what each action was sent.
class RecordingTransferTarget : public kit::RouterTarget {
 public:
  // Each handler captures the raw pointer, so the map must outlive the target and its actions. The
  // router looks an action up with the prefix "Action_", while the map key goes without it:
  // "Action_PXDDownloadStartLoad" is recorded as "PXDDownloadStartLoad".
  explicit RecordingTransferTarget(std::map<std::string, ns::Value>* sent) {
    for (const char* action : {"PXDDownloadStartLoad", "PXDDownloadStartLoadAfterKill", "PXDUploadCancelUplaod",
                               "PXDTransferSetInitMode", "PXDTransferAddUploadSubview", "PXDDownloadViewRemoveFromSuperview",
                               "PXDTransferClickUploadBtn", "PXDUploadShowAutoSaveHeaderView"})
      addAction(std::string("Action_") + action, [sent, name = std::string(action)](const ns::Value& params) {
        (*sent)[name] = params;
        return ns::Value();
      });
  }
};

// The fixture works on process-wide singletons: the router, the shared transfer screen and the
// PXDData store. What one test changes there is still in place for the next, so the set-up and the
// clean-up have to bring back a known state.
class TransferTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    viewtest::usePhone();
    Target_PXDTransfer::registerWithRouter();
    PXDData::sharedInstance()->setSFlagIsLogin(true);
  }
  // The main loop is drained first, so queued blocks run while the screen they may refer to still
  // exists. Registering again puts the real target back after the tests that replace or remove it,
  // and dropping the shared screen makes the next test start on a new one.
  void TearDown() override {
    ns::RunLoop::main().drain();
    Target_PXDTransfer::registerWithRouter();
    PXDTransferViewController::destorySingleton();
  }
  static ModuleRouter& router() { return ModuleRouter::sharedInstance(); }
};

TEST_F(TransferTargetTest, ScreenActionsActOnTheSharedScreenMadeAfreshAfterItIsDropped) {
  // The wrapper answers a general value, so the cast also checks the type: a different object
  // gives null and stops the test before it is dereferenced.
  auto hub = std::dynamic_pointer_cast<PXDTransferViewController>(router().PXDTransfer_SharedManager().object());
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub, PXDTransferViewController::sharedManager());
  EXPECT_EQ(router().PXDTransfer_GetUpQueue(), hub->upQueue());
  // Outside a tab bar the selected index reads 0.
  EXPECT_EQ(router().PXDTransfer_GetTabbarSelectedIndex(), 0);
  // The screen sits in a navigation controller as the third tab. The answer changes from 0 to 2
  // without the router being told of the tab bar, so the action must find it by way of the screen.
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(),
                            ui::NavigationController::initWithRootViewController(hub)});
  tabs->setSelectedIndex(2);
  EXPECT_EQ(router().PXDTransfer_GetTabbarSelectedIndex(), 2);

  // The upload button switches to page 1 and puts the upload list's view directly into the
  // screen's view.
  router().PXDTransfer_ClickUploadBtn();
  EXPECT_EQ(hub->viewIndex(), 1);
  EXPECT_EQ(hub->uploadController()->view()->superview(), hub->view());
  // Taking the download view out and adding the upload view again leaves the page index at 1, and
  // the download view ends without a parent.
  router().PXDDownload_ViewRemoveFromSuperview();
  router().PXDTransfer_AddUploadSubview();
  EXPECT_EQ(hub->viewIndex(), 1);
  EXPECT_FALSE(hub->downloadController()->view()->superview());

  // Multi-select is turned on first, as otherwise the reset would have nothing to undo and the
  // check below would prove nothing.
  hub->setIsMultiSelectMode(true);
  router().PXDTransfer_SetInitMode(true);
  EXPECT_FALSE(hub->isMultiSelectMode());
  EXPECT_EQ(hub->navigationBar()->rightBarButtonItems().front(), hub->selectMenuButton());

  EXPECT_EQ(router().PXDTransfer_GetTransferUnCompletedList(), 0);

  // The test still holds the old screen in hub, so its address cannot be reused and comparing the
  // two pointers is meaningful. The old screen was left on page 1, so a page index of 0 shows that
  // the state did not carry over.
  router().PXDTransfer_DestorySingleton();
  auto fresh = std::dynamic_pointer_cast<PXDTransferViewController>(router().PXDTransfer_SharedManager().object());
  EXPECT_NE(fresh, hub);
  EXPECT_EQ(router().PXDTransfer_GetUpQueue(), fresh->upQueue());
  EXPECT_EQ(fresh->viewIndex(), 0);
}

TEST_F(TransferTargetTest, ListActionsReachTheListsQueuesAndArrays) {
  auto hub = PXDTransferViewController::sharedManager();
  auto downloads = hub->downloadController();
  auto uploads = hub->uploadController();
  // These checks compare identity: the wrapper has to hand out the list's own queue, since blocks
  // put on a copy or a second queue would not be ordered with the list's work.
  EXPECT_EQ(router().PXDDownload_GetAddToLoadQueue(), downloads->addToLoadQueue());
  EXPECT_EQ(router().PXDDownload_GetLoadQueue(), downloads->loadQueue());
  // The old queue is held in a local, which lets the checks after the replacement tell a new queue
  // from the same one handed back.
  const auto oldLoad = downloads->loadQueue();
  router().PXDDownload_SetLoadQueue();
  ASSERT_TRUE(downloads->loadQueue());
  EXPECT_NE(downloads->loadQueue(), oldLoad);
  EXPECT_EQ(downloads->loadQueue()->label(), "loading.queue");
  EXPECT_EQ(router().PXDDownload_GetLoadQueue(), downloads->loadQueue());

  // Both sections emptied, the two arrays kept.
  const auto running = downloads->loadArr(), finished = downloads->loadedArr();
  // Null entries are enough here, because the checks look at the length of the arrays and not at
  // their content. The arrays have to be emptied in place: whoever holds one of the two pointers
  // sees the same array afterwards.
  running->push_back(nullptr);
  finished->push_back(nullptr);
  router().PXDDownload_RemoveAllObjects();
  ASSERT_EQ(downloads->downloadArr().size(), 2u);
  EXPECT_EQ(downloads->downloadArr()[0], running);
  EXPECT_EQ(downloads->downloadArr()[1], finished);
  EXPECT_TRUE(running->empty());
  EXPECT_TRUE(finished->empty());

  // Uploads behave differently from downloads: the outer list itself ends up empty, where the
  // download list keeps its two emptied sections. The accessor gives a reference, so the
  // assignment fills the controller's own list.
  uploads->uploadArr() = {uploads->uploadingArr(), uploads->uploadedArr()};
  router().PXDUpload_RemoveAllObjects();
  EXPECT_TRUE(uploads->uploadArr().empty());

  // This goes to the router directly, by target and action name with empty parameters, and asks it
  // not to cache the target. The upcast gives both sides of the comparison the same pointer type.
  EXPECT_EQ(kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget("PXDTransfer", "PXDUploadVC", {},
                                                                                       false)
                .object(),
            std::static_pointer_cast<ns::Object>(uploads));
}

TEST_F(TransferTargetTest, MissingRecordsTravelAsTheNullPlaceholderAndCommandsWithoutOne) {
  std::map<std::string, ns::Value> sent;
  // Registering under the real name replaces the target for this test. The factory may build a new
  // recorder per call, so the records are kept in the local map and not in the recorder.
  kit::Router::sharedInstance().registerTargetClass(
      "Target_PXDTransfer", [&sent] { return std::make_shared<RecordingTransferTarget>(&sent); });
  router().PXDDownload_StartLoad(nullptr);
  router().PXDDownload_StartLoadAfterKill(nullptr);
  // This wrapper takes a value instead of a record pointer. A nil value goes in and the null
  // placeholder has to come out, just as for a null pointer.
  router().PXDUpload_CancelUplaod(ns::Value());
  router().PXDTransfer_SetInitMode(false);
  router().PXDTransfer_AddUploadSubview();
  router().PXDDownload_ViewRemoveFromSuperview();
  router().PXDTransfer_ClickUploadBtn();
  router().PXDUpload_ShowAutoSaveHeaderView();
  EXPECT_TRUE(sent["PXDDownloadStartLoad"]["docDownload"].isNull());
  EXPECT_TRUE(sent["PXDDownloadStartLoadAfterKill"]["docDownload"].isNull());
  EXPECT_TRUE(sent["PXDUploadCancelUplaod"]["docUpload"].isNull());
  // The flag travels as a number. Checking the type as well as the value tells a false that was
  // sent from a key that was left out.
  EXPECT_TRUE(sent["PXDTransferSetInitMode"]["isInit"].isNumber());
  EXPECT_FALSE(sent["PXDTransferSetInitMode"]["isInit"].boolValue());
  for (const char* command : {"PXDTransferAddUploadSubview", "PXDDownloadViewRemoveFromSuperview",
                              "PXDTransferClickUploadBtn", "PXDUploadShowAutoSaveHeaderView"}) {
    SCOPED_TRACE(command);
    // The count has to come before the lookup: operator[] on the map inserts an empty value for a
    // missing key, and the nil check would then pass for a command that was not sent at all.
    ASSERT_TRUE(sent.count(command));
    EXPECT_TRUE(sent[command].isNil());
  }
}

TEST_F(TransferTargetTest, WithoutTheTargetTheWrappersAnswerNothing) {
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDTransfer");
  // With no target to ask, numbers read 0, queues come back null and the shared screen is nil or
  // null, so callers have to check before they dereference.
  EXPECT_EQ(router().PXDTransfer_GetTabbarSelectedIndex(), 0);
  EXPECT_EQ(router().PXDTransfer_GetTransferUnCompletedList(), 0);
  EXPECT_FALSE(router().PXDDownload_GetAddToLoadQueue());
  EXPECT_FALSE(router().PXDTransfer_GetUpQueue());
  EXPECT_TRUE(router().PXDTransfer_SharedManager().isNilOrNull());
  // Commands have no answer to compare. The test shows that they return normally when nobody
  // receives them.
  router().PXDTransfer_ClickUploadBtn();
  router().PXDUpload_ShowAutoSaveHeaderView();
}

}  // namespace
