// The one transfer screen: made once under a lock with its two lists, the
// tap flag and its upload queue; dropped and made anew with new lists.
#include <thread>

#include "tests/PXDController/transferhub/TransferHubFixture.h"

namespace {

class HubCreationTest : public TransferHubFixture {};

// Each thread writes its own pointer, and both are read only after the joins, so the comparison
// itself has no race.
TEST_F(HubCreationTest, TwoThreadsAskingFirstGetOneScreenWithBothLists) {
  std::shared_ptr<PXDTransferViewController> first, second;
  std::thread a([&] { first = PXDTransferViewController::sharedManager(); });
  std::thread b([&] { second = PXDTransferViewController::sharedManager(); });
  a.join();
  b.join();
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  // A third call, made after both threads have ended, must find the same screen, so it does not
  // depend on the thread that made it.
  EXPECT_EQ(PXDTransferViewController::sharedManager(), first);
  ASSERT_TRUE(first->downloadController());
  ASSERT_TRUE(first->uploadController());
  EXPECT_TRUE(first->isCellAllowedClicked());
  ASSERT_TRUE(first->upQueue());
  EXPECT_EQ(first->upQueue()->label(), "PXDUploading.queue");
  EXPECT_EQ(first->viewIndex(), 0);
  EXPECT_FALSE(first->isMultiSelectMode());
}

TEST_F(HubCreationTest, SigningOutWithTheScreenNeverShownLoadsNothing) {
  auto hub = PXDTransferViewController::sharedManager();
  // The summary row is selected by putting the unfinished array itself into the selection. Seeding
  // it here means the emptiness check below proves a reset and not just an untouched start.
  hub->downloadController()->selectedDownloadIndexPath().push_back(hub->downloadController()->loadArr());
  hub->setInitMode(true);
  EXPECT_FALSE(hub->isViewLoaded());
  EXPECT_FALSE(hub->isMultiSelectMode());
  EXPECT_TRUE(hub->downloadController()->selectedDownloadIndexPath().empty());
  // A tap-through from another screen shows the upload list all the same.
  hub->clickUploadBtn();
  EXPECT_TRUE(hub->isViewLoaded());
  EXPECT_EQ(hub->viewIndex(), 1);
  EXPECT_EQ(hub->uploadController()->view()->superview(), hub->view());
}

TEST_F(HubCreationTest, TheScreenLoadedShowsTheDownloadListWithEmptySelections) {
  auto hub = showPhoneHub();
  auto downloads = hub->downloadController();
  auto uploads = hub->uploadController();
  EXPECT_EQ(downloads->parentViewController(), hub);
  EXPECT_EQ(uploads->parentViewController(), hub);
  ASSERT_EQ(hub->childViewControllers().size(), 2u);
  EXPECT_EQ(hub->childViewControllers()[0], downloads);
  EXPECT_EQ(downloads->view()->superview(), hub->view());
  // Asking for view() would load the list's view, so isViewLoaded() comes first and the short
  // circuit leaves an unloaded list alone.
  EXPECT_FALSE(uploads->isViewLoaded() && uploads->view()->superview());
  EXPECT_TRUE(downloads->selectedDownloadIndexPath().empty());
  ASSERT_TRUE(uploads->selectedUploadIndexPath());
  EXPECT_TRUE(uploads->selectedUploadIndexPath()->empty());
  EXPECT_TRUE(stack_->isNavigationBarHidden());
}

TEST_F(HubCreationTest, AfterDroppingTheScreenANewOneHasNewListsAndStartsOnDownloads) {
  // The old objects stay held to the end of the test. Their addresses therefore cannot be reused,
  // and the pointer inequalities below really mean new objects.
  auto old = showPhoneHub();
  auto oldDownloads = old->downloadController();
  auto oldUploads = old->uploadController();
  auto oldQueue = old->upQueue();
  // The old screen is moved off its defaults, index 1 and taps refused, so that index 0 and taps
  // allowed on the new one cannot be values carried over.
  old->clickUploadBtn();
  old->setIsCellAllowedClicked(false);
  ASSERT_EQ(old->viewIndex(), 1);

  PXDTransferViewController::destorySingleton();
  auto fresh = PXDTransferViewController::sharedManager();
  EXPECT_NE(fresh, old);
  EXPECT_NE(fresh->downloadController(), oldDownloads);
  EXPECT_NE(fresh->uploadController(), oldUploads);
  EXPECT_NE(fresh->upQueue(), oldQueue);
  EXPECT_EQ(fresh->viewIndex(), 0);
  EXPECT_TRUE(fresh->isCellAllowedClicked());
  fresh->loadViewIfNeeded();
  EXPECT_TRUE(fresh->downloadController()->selectedDownloadIndexPath().empty());
  EXPECT_TRUE(fresh->uploadController()->selectedUploadIndexPath()->empty());

  // Work already queued on the old queue still runs.
  bool ran = false;
  // sync() returns only when the block has run, so the flag can be read straight away. The local
  // pointer keeps the queue alive after its screen is dropped.
  oldQueue->sync([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
