// Multi-select on the transfer screen: select all and none for either list,
// the bar's left button and the clear button's count, a summary row whose
// transfers have gone, and the confirmation before clearing.
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/transferhub/TransferHubFixture.h"

namespace {

class HubSelectionTest : public TransferHubFixture {
 protected:
  // Both counts read hub_, so showHub() must have run first. The download list gives its selection
  // directly and the upload list through a pointer.
  std::size_t downloadSelectionCount() { return hub_->downloadController()->selectedDownloadIndexPath().size(); }
  std::size_t uploadSelectionCount() { return hub_->uploadController()->selectedUploadIndexPath()->size(); }
};

// All unfinished transfers share one summary row, so 4 unfinished and 3 finished give 1 + 3 = 4
// selected and not 7. With 2 unfinished and none finished the count is 1.
TEST_F(HubSelectionTest, SelectAllCountsTheSummaryRowAsOneOnEitherList) {
  struct Row {
    const char* label;
    int unfinished, finished;
    std::size_t selected;
    const char* clear;
  };
  const Row rows[] = {
      {"unfinished and finished", 4, 3, 4, "清除(4)"},
      {"unfinished only: the summary row alone", 2, 0, 1, "清除(1)"},
      {"finished only", 0, 3, 3, "清除(3)"},
  };
  for (bool uploads : {false, true}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.label) + (uploads ? " (uploads)" : " (downloads)"));
      auto hub = showPhoneHub();
      if (uploads) {
        // The list is switched before multi-select starts, because the tab buttons are disabled in
        // that mode.
        hub->clickUploadBtn();
        std::vector<std::shared_ptr<DocUpload>> open, done;
        for (int i = 0; i < r.unfinished; ++i) open.push_back(upload("u" + std::to_string(i), DocUploadStatus::Waiting));
        for (int i = 0; i < r.finished; ++i) done.push_back(upload("f" + std::to_string(i), DocUploadStatus::Finished));
        fillUploadList(open, done);
      } else {
        std::vector<std::shared_ptr<DocDownload>> open, done;
        for (int i = 0; i < r.unfinished; ++i)
          open.push_back(download("u" + std::to_string(i), DocDownloadStatus::Waiting));
        for (int i = 0; i < r.finished; ++i)
          done.push_back(download("f" + std::to_string(i), DocDownloadStatus::Finished));
        fillDownloadList(open, done);
      }
      ui::Automation::tap(hub->selectMenuButton());
      // The left button offers what can be done next: select all while something is unselected,
      // select none once everything is selected.
      EXPECT_EQ(leftTitles(), std::vector<std::string>{"全选"});
      EXPECT_EQ(clearTitle(), "清除");
      EXPECT_FALSE(hub->deleteButton()->isEnabled());
      EXPECT_EQ(hub->deleteButton()->superview(), hub->view());

      ui::Automation::tap(hub->selectAllButton());
      EXPECT_EQ(uploads ? uploadSelectionCount() : downloadSelectionCount(), r.selected);
      EXPECT_EQ(clearTitle(), r.clear);
      EXPECT_TRUE(hub->deleteButton()->isEnabled());
      EXPECT_EQ(leftTitles(), std::vector<std::string>{"全不选"});
      // The answer depends on the summary row being selected, so the row with finished transfers
      // only expects false even though 3 rows are selected. Index 0 asks about downloads and 1
      // about uploads.
      EXPECT_EQ(hub->getIsOrNotCanDownloadAndUpload(uploads ? 1 : 0), r.unfinished > 0);
      // Nothing was selected in the other list, so asking with its index must give false whatever
      // this one holds.
      EXPECT_FALSE(hub->getIsOrNotCanDownloadAndUpload(uploads ? 0 : 1));

      ui::Automation::tap(hub->selectAllNoButton());
      EXPECT_EQ(uploads ? uploadSelectionCount() : downloadSelectionCount(), 0u);
      EXPECT_EQ(clearTitle(), "清除");
      EXPECT_FALSE(hub->deleteButton()->isEnabled());
      EXPECT_EQ(leftTitles(), std::vector<std::string>{"全选"});
      // GoogleTest runs SetUp and TearDown once per test and not once per loop pass, so each row
      // rebuilds the fixture by hand. TearDown drops the shared screen, which gives the next row
      // empty selections. The last SetUp leaves a state that the framework's own TearDown can take
      // down.
      clearTransferRecords();
      TearDown();
      SetUp();
    }
  }
}

TEST_F(HubSelectionTest, AnEmptyListReadsAllSelectedWithNothingToClear) {
  auto hub = showPhoneHub();
  fillDownloadList({}, {});
  // The mode is set directly and not by a tap, so the bar is brought up to date by the explicit
  // call that follows.
  hub->setIsMultiSelectMode(true);
  hub->controlTransferViewControlIndex(0);
  // None selected out of no rows counts as everything selected, so the left button offers select
  // none while the clear button stays disabled.
  EXPECT_EQ(leftTitles(), std::vector<std::string>{"全不选"});
  EXPECT_EQ(clearTitle(), "清除");
  EXPECT_FALSE(hub->deleteButton()->isEnabled());
  // Other indexes, and normal mode, change nothing.
  hub->controlTransferViewControlIndex(2);
  hub->setIsMultiSelectMode(false);
  hub->controlTransferViewControlIndex(0);
  EXPECT_TRUE(leftTitles().empty());
}

TEST_F(HubSelectionTest, ASummaryRowWhoseTransfersWentLeavesTheSelection) {
  auto hub = showPhoneHub();
  auto a = download("a", DocDownloadStatus::Downloading), b = download("b", DocDownloadStatus::Waiting);
  auto done = download("done", DocDownloadStatus::Finished);
  saveTree();
  fillDownloadList({a, b}, {done});
  hub->setIsMultiSelectMode(true);
  hub->selectAllButtonItemTapped(nullptr);
  // The two are the summary row, standing for a and b together, and the finished row.
  ASSERT_EQ(downloadSelectionCount(), 2u);
  EXPECT_EQ(clearTitle(), "清除(2)");

  // Both finish; the list reads its sections again and redraws.
  a->setStatus(statusValue(DocDownloadStatus::Finished));
  b->setStatus(statusValue(DocDownloadStatus::Finished));
  saveTree();
  hub->downloadController()->refreshDataView();
  ns::RunLoop::main().drain();
  // Were a transfer still in the unfinished section, the summary row would rightly stay selected
  // and the checks below would prove nothing.
  ASSERT_TRUE(hub->downloadController()->loadArr()->empty());
  hub->controlTransferViewControlIndex(0);
  // Only the finished row selected earlier is left. The transfers a and b are finished now too but
  // were never selected as rows of their own, so the left button offers select all again.
  EXPECT_EQ(downloadSelectionCount(), 1u);
  EXPECT_EQ(clearTitle(), "清除(1)");
  EXPECT_EQ(leftTitles(), std::vector<std::string>{"全选"});
  EXPECT_FALSE(hub->getIsOrNotCanDownloadAndUpload(0));
}

// The device decides the form, an alert on a pad and an action sheet on a phone. The title depends
// first on whether the summary row is selected and only then on which list is shown.
TEST_F(HubSelectionTest, TheConfirmationAsksByDeviceAndOnlyItsConfirmingButtonClears) {
  struct Row {
    const char* label;
    bool pad, uploads, summary;
    const char* title;
  };
  const Row rows[] = {
      {"phone, downloads with the summary row", false, false, true, "有未下载完成的文件"},
      {"phone, finished downloads", false, false, false, "您确定要清除所选文件吗？"},
      {"pad, uploads with the summary row", true, true, true, "有未上传完成的文件"},
      {"pad, finished uploads", true, true, false, "您确定要清除所选文件吗？"},
      {"phone, uploads with the summary row", false, true, true, "有未上传完成的文件"},
      {"pad, downloads with the summary row", true, false, true, "有未下载完成的文件"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    auto hub = showHub(r.pad, r.pad ? 1024 : 375, r.pad ? 768 : 667);
    // Held by their common base class, so the deletion checks at the end serve uploads and
    // downloads alike.
    std::shared_ptr<cd::ManagedObject> running, finished;
    if (r.uploads) {
      hub->clickUploadBtn();
      auto u = upload("open", DocUploadStatus::Paused), f = upload("done", DocUploadStatus::Finished);
      fillUploadList({u}, {f});
      running = u, finished = f;
    } else {
      auto d = download("open", DocDownloadStatus::Paused), f = download("done", DocDownloadStatus::Finished);
      fillDownloadList({d}, {f});
      running = d, finished = f;
    }
    saveTree();
    hub->setIsMultiSelectMode(true);
    // Select all takes the summary row and the finished one, 2 in all. Otherwise the finished
    // record is put into the selection directly, which makes 1 and leaves the running transfer
    // out.
    if (r.summary) {
      hub->selectAllButtonItemTapped(nullptr);
    } else if (r.uploads) {
      hub->uploadController()->selectedUploadIndexPath()->push_back(std::dynamic_pointer_cast<DocUpload>(finished));
    } else {
      hub->downloadController()->selectedDownloadIndexPath().push_back(std::dynamic_pointer_cast<DocDownload>(finished));
    }
    // A direct change to the selection does not pass through a row tap. This call recounts it and
    // enables the clear button, which automation could not tap while disabled.
    hub->controlTransferViewControlIndex(hub->viewIndex());
    const std::size_t selected = r.uploads ? uploadSelectionCount() : downloadSelectionCount();

    ui::Automation::tap(hub->deleteButton());
    ns::RunLoop::main().drain();
    auto alerts = PXDSingleAlertView::sharedAlertView();
    if (r.pad) {
      ASSERT_TRUE(alerts->alert());
      EXPECT_EQ(alerts->alert()->title(), std::optional<std::string>(r.title));
    } else {
      ASSERT_TRUE(alerts->actionSheet());
      EXPECT_EQ(alerts->actionSheet()->title(), std::optional<std::string>(r.title));
      EXPECT_EQ(alerts->actionSheet()->destructiveButtonIndex(), 0);
    }
    // "取消" keeps the selection and the mode.
    ui::ListAutomation::pickAlertButton("取消");
    ns::RunLoop::main().drain();
    EXPECT_TRUE(hub->isMultiSelectMode());
    EXPECT_EQ(r.uploads ? uploadSelectionCount() : downloadSelectionCount(), selected);
    EXPECT_FALSE(finished->isDeleted());

    // The second request works on the selection that cancelling kept, so nothing is selected again
    // in between.
    ui::Automation::tap(hub->deleteButton());
    ns::RunLoop::main().drain();
    ui::ListAutomation::pickAlertButton("确定清除");
    ns::RunLoop::main().drain();
    EXPECT_TRUE(finished->isDeleted());
    // Clearing the summary row deletes the unfinished transfers it stands for. With only the
    // finished row selected, the paused one must survive.
    EXPECT_EQ(running->isDeleted(), r.summary);
    EXPECT_FALSE(hub->isMultiSelectMode());
    EXPECT_FALSE(hub->deleteButton()->superview());
    clearTransferRecords();
    TearDown();
    SetUp();
  }
}

}  // namespace
