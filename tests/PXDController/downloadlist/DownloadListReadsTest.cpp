// What the new download list reads from the store: the next record to
// schedule as one row, a redraw from the records that changed, and both the
// same as a full fetch and sort of every record.
#include <gtest/gtest.h>

#include "tests/PXDController/downloadlist/DownloadListFixture.h"
#include "tests/support/DownloadListReads.h"

namespace downloadlisttest {
namespace {

class DownloadListReadsTest : public DownloadListBase {
 protected:
  void SetUp() override { setUpList(false); }
};

TEST_F(DownloadListReadsTest, PicksAndRedrawsReadOnlyWhatChangedAndAgreeWithAFullSort) {
  corvane::test::DownloadListUnderTest under;
  under.context = context_;
  auto list = list_;
  under.current = [list] { return list->isFileDownloading(); };
  under.waitingHead = [list] { return list->firstWaitingDownload(); };
  under.anyUnfinished = [list] { return list->hasUnfinishedDownload(); };
  under.redraw = [list] { list->getDownloadList(); };
  under.unfinished = [list] { return *list->loadArr(); };
  under.finished = [list] { return *list->loadedArr(); };
  under.allOldestFirst = [list] { return list->getDownLoadingListArrayDocDownload(); };
  under.waitingInQueueOrder = [list] { return list->getDownLoadWaitArray(); };
  under.unfinishedInQueueOrder = [list] { return list->getDownLoadingListArray_docDownload(); };
  under.finishedNewestFirst = [list] { return list->getDownLoadedListArray(); };
  corvane::test::checkDownloadListReads(under);
  // The unfinished pick follows the same order.
  EXPECT_EQ(corvane::test::idOf(list_->checkDownloadList_DownloadingAndWatidownloadAndWaitwifiAndWaitNet()),
            corvane::test::idOf(DownloadSchedule::unfinishedDownload(list_->getDownLoadingListArrayDocDownload())));
}

}  // namespace
}  // namespace downloadlisttest
