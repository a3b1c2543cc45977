// What the old download list reads from the store: the next record to
// schedule as one row, a redraw from the records that changed, and both the
// same as a full fetch and sort of every record.
#include <gtest/gtest.h>

#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/DownloadListReads.h"

namespace {

class OldDownloadListReadsTest : public OldDownloadFixture {
 protected:
  void SetUp() override {
    OldDownloadFixture::SetUp();
    store().setSFlagIsLogin(true);
  }
  void TearDown() override {
    OldDownloadFixture::TearDown();
    TransferViewController::destorySingleton();
  }
};

TEST_F(OldDownloadListReadsTest, PicksAndRedrawsReadOnlyWhatChangedAndAgreeWithAFullSort) {
  auto list = TransferViewController::sharedManager()->downloadController();
  corvane::test::DownloadListUnderTest under;
  under.context = context_;
  under.current = [list] { return list->isFileDownloading(); };
  under.waitingHead = [list] { return list->firstWaitingDownload(); };
  under.anyUnfinished = [list] { return list->hasUnfinishedDownload(); };
  under.redraw = [list] { list->refreshDataView(); };
  under.unfinished = [list] { return list->downloadArr().at(0); };
  under.finished = [list] { return list->downloadArr().at(1); };
  under.allOldestFirst = [list] { return list->getDownLoadingListArrayDocDownload(); };
  under.waitingInQueueOrder = [list] { return list->getDownLoadWaitArray(); };
  under.unfinishedInQueueOrder = [list] { return list->getDownLoadingListArray_docDownload(); };
  under.finishedNewestFirst = [list] { return list->getDownLoadedListArray(); };
  corvane::test::checkDownloadListReads(under);
}

}  // namespace
