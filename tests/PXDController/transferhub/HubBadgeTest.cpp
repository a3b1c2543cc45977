// The transfers tab's red dot as the transfer screen keeps it, and the count
// of unfinished transfers.
#include <thread>

#include "tests/PXDController/transferhub/TransferHubFixture.h"

namespace {

class HubBadgeTest : public TransferHubFixture {
 protected:
  // A photo (1) or video (2) of the backup, still to upload.
  static void backupRow(std::int64_t kind, DocPhotoAutoUploadStatus status = DocPhotoAutoUploadStatus::Waiting) {
    // Inserts the record without saving it; a test calls saveTree() once after all its rows are in
    // place.
    auto row = corvane::test::insertRow<DocPhotoAutoUpload>(tree());
    row->setDocName("IMG.jpg");
    row->setPropertyType(kind);
    row->setStatus(statusValue(status));
  }
  // The evaluation hands its work to the main queue, so the dot is not up to date when the call
  // returns. Draining the queue first is what makes the value readable.
  bool dotAfterEvaluation() {
    hub_->isShowFlagOfDownloadAndUpload();
    ns::RunLoop::main().drain();
    return tabs_->transferDotShown();
  }
};

// Each row of the table sets one mix of selected tab, unfinished transfers and backup switches,
// and names the dot it must lead to.
TEST_F(HubBadgeTest, TheDotFollowsTheTabTransfersAndBackupSwitches) {
  struct Row {
    const char* label;
    std::int64_t selected;
    bool download, upload, backupRows, photoOn, videoOn;
    bool shown;
  };
  const Row rows[] = {
      {"transfers tab selected, everything unfinished", 2, true, true, true, true, true, false},
      {"documents tab, nothing left", 0, false, false, false, false, false, false},
      {"documents tab, an unfinished download", 0, true, false, false, false, false, true},
      {"settings tab, an unfinished upload", 3, false, true, false, false, false, true},
      {"photo backup on with rows left", 0, false, false, true, true, false, true},
      {"video backup on with rows left", 1, false, false, true, false, true, true},
      {"both backups off: the same rows do not count", 0, false, false, true, false, false, false},
      {"photo backup on, nothing to back up", 0, false, false, false, true, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    showPhoneHub();
    tabs_->setSelectedIndex(r.selected);
    if (r.download) download("a.docx", DocDownloadStatus::Downloading);
    // Finished records are present in every case, so a dot that counted them would show up in the
    // rows that expect none.
    download("done.docx", DocDownloadStatus::Finished);
    if (r.upload) upload("b.docx", DocUploadStatus::WaitingForWiFi);
    upload("up-done.docx", DocUploadStatus::Finished);
    // One photo and one video are left in the same cases, which leaves the two switches to decide
    // whether they count.
    if (r.backupRows) backupRow(1), backupRow(2);
    backupRow(1, DocPhotoAutoUploadStatus::Succeeded);
    saveTree();
    store_->setIsAutoSavePhotoOpen(r.photoOn);
    store_->setIsAutoSaveVideoOpen(r.videoOn);
    // A dot from before goes when nothing is left.
    tabs_->showBadgeOnItemIndex(2);
    EXPECT_EQ(dotAfterEvaluation(), r.shown);

    // Records, switches and tabs would carry over into the next case, so the fixture is torn down
    // and built again.
    clearTransferRecords();
    TearDown();
    SetUp();
  }
}

TEST_F(HubBadgeTest, ShowingTheScreenHidesTheDotAndLeavingItEvaluatesAgain) {
  showHub(false, 375, 667, 0);
  download("a.docx", DocDownloadStatus::WaitingForNetwork);
  saveTree();
  EXPECT_TRUE(dotAfterEvaluation());

  // Evaluation may be asked from any queue: the work moves to the main queue.
  tabs_->hideBadgeOnItemIndex(2);
  // The thread is joined before the dot is read and the main queue has not run in between, so the
  // dot must still be hidden at that point.
  std::thread([hub = hub_] { hub->isShowFlagOfDownloadAndUpload(); }).join();
  EXPECT_FALSE(tabs_->transferDotShown());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(tabs_->transferDotShown());

  hub_->viewWillAppear(false);
  EXPECT_FALSE(tabs_->transferDotShown());
  // With the transfers tab, index 2, selected the evaluation would leave the dot hidden, so
  // another tab is chosen before the screen goes away.
  tabs_->setSelectedIndex(1);
  hub_->viewDidDisappear(false);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(tabs_->transferDotShown());
}

TEST_F(HubBadgeTest, TheUnfinishedCountIsDownloadsAndUploadsWithoutBackupRows) {
  auto hub = showPhoneHub();
  download("a.docx", DocDownloadStatus::Downloading);
  download("b.docx", DocDownloadStatus::Waiting);
  download("c.docx", DocDownloadStatus::Finished);
  upload("d.docx", DocUploadStatus::Waiting);
  upload("e.docx", DocUploadStatus::Paused);
  upload("f.docx", DocUploadStatus::Uploading);
  upload("g.docx", DocUploadStatus::Finished);
  for (int i = 0; i < 10; ++i) backupRow(1);
  saveTree();
  store_->setIsAutoSavePhotoOpen(true);
  // Two downloads (a, b) and three uploads (d, e, f) make 5; a paused upload counts as unfinished.
  // The ten backup rows stay out although photo backup is on.
  EXPECT_EQ(hub->getTransferUnCompletedList(), 5);
  // The download list was refilled from the store on the way.
  EXPECT_EQ(hub->downloadController()->loadArr()->size(), 2u);
  EXPECT_EQ(hub->downloadController()->loadedArr()->size(), 1u);
}

}  // namespace
