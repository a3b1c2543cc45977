// The old download list under the hub's download button: the empty page,
// the section headers with the pause-all button, what a running row shows
// for each state, the row control's guard, a swipe removal and the clearing
// of every finished record.
#include <cerrno>

#include "common/transfer/UploadList.h"
#include "common/views/SingleAlertView.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Label.h"
#include "tests/oldgen/transfer/OldTransferHubFixture.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/LateTransferEvents.h"
#include "tests/support/RowSwipe.h"
#include "tests/support/RunningSectionAims.h"

namespace {

// Adds helpers to the hub fixture that read the shown list and remove what a round inserted. The
// tests below change records through the store, call refreshDataView() and then look at the rows,
// so a row read before the refresh would still show the state of the step before.
class OldDownloadListTest : public OldTransferHubFixture {
 protected:
  // Asks the hub on each call instead of keeping the controller, because one test calls showHub()
  // several times and must then talk to the list of the hub now shown.
  std::shared_ptr<DownloadViewController> list() const { return hub_->downloadController(); }
  // Lets the layout settle first, since the table hands out a cell only for a row it currently
  // shows. The result is null when there is no such cell or it is of another type. The section
  // comes first here and the row second, the reverse of the index path call inside.
  std::shared_ptr<yvCategoryCell> rowAt(std::int64_t section, std::int64_t row) const {
    ui::Automation::settle();
    return std::dynamic_pointer_cast<yvCategoryCell>(
        list()->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, section)));
  }
  // Has the list build the header of the running section and finds the button by its tag, 2000.
  // The result is null when the header has no such button, which is what a section with only
  // failed records should give.
  std::shared_ptr<ui::Button> allButton() const {
    auto header = list()->getHeaderViewWithSection(0);
    return std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(2000));
  }
  // Ends a round inside a looping test: deletes what the round inserted, saves, and empties the
  // bookkeeping so the next round starts from an empty list and can use the same file names again.
  void clear() {
    // A swipe or the clear button may already have deleted some of these records, so those are
    // passed over.
    for (const auto& object : inserted_)
      if (!object->isDeleted()) context_->deleteObject(object);
    context_->save();
    inserted_.clear();
    // Reset together with the records, so the next round doesn't go on with the folder entry of
    // the one just removed.
    folderEntry_ = nullptr;
  }
};

// Goes from no records to one paused record. The header heights follow the contents of each
// section: 0 for an empty one, 30 for one with a row, so the finished section stays at 0 after the
// paused record is added.
TEST_F(OldDownloadListTest, TheEmptyPageCoversTheListUntilARecordIsQueued) {
  showHub();
  list()->refreshDataView();
  // An assertion that ends the test, because the next line reads through the pointer.
  ASSERT_TRUE(list()->emptyView());
  EXPECT_EQ(list()->emptyView()->superview(), list()->view());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("您还没下载记录哦")));
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 0), 0);
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 1), 0);

  download("a.pdf", DocDownloadStatus::Paused);
  list()->refreshDataView();
  // The page object is kept after the first record and is only taken off its superview, so the
  // pointer is still good to read here.
  EXPECT_FALSE(list()->emptyView()->superview());
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 0), 30);
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 1), 0);
}

// The button depends on the mix of states. Failed records count in the title but don't bring the
// button. It is selected, and then offers to start all, when there is a paused record and none
// that waits. Paused with Failed gives the title count 2 and "全部开始"; Paused with WaitingForWiFi
// gives 2 and "全部暂停".
TEST_F(OldDownloadListTest, TheRunningHeaderOffersPauseAllWhileAnythingMayRun) {
  using S = DocDownloadStatus;
  // One mix of unfinished records, whether the header then has the button, and whether that button
  // is selected. The last value is read only when there is a button.
  struct Case {
    std::vector<S> running;
    bool button;
    bool selected;
  };
  const std::vector<Case> cases = {
      {{S::Failed}, false, false},
      {{S::Paused, S::Failed}, true, true},
      {{S::Waiting}, true, false},
      {{S::Paused, S::WaitingForWiFi}, true, false},
      {{S::Paused, S::WaitingForNetwork}, true, false},
  };
  showHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.running.size() << " running, first " << statusValue(c.running[0]));
    // The index keeps the names apart within a round: two states give r0.pdf and r1.pdf.
    for (std::size_t i = 0; i < c.running.size(); ++i) download("r" + std::to_string(i) + ".pdf", c.running[i]);
    list()->refreshDataView();
    auto header = list()->getHeaderViewWithSection(0);
    // The title has no tag to look up, so the test relies on its being the first subview of the
    // header.
    auto title = std::dynamic_pointer_cast<ui::Label>(header->subviews().at(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "正在下载(" + std::to_string(c.running.size()) + ")");
    auto button = allButton();
    // Compares presence with the expectation, so both a missing button and an unexpected one end
    // the test here.
    ASSERT_EQ(button != nullptr, c.button);
    if (button) {
      EXPECT_EQ(button->isSelected(), c.selected);
      EXPECT_EQ(button->currentTitle(), c.selected ? "全部开始" : "全部暂停");
    }
    clear();
  }
}

// Each state is shown by a row of its own in section 0, with a finished record beside it in
// section 1. The failed row is the exception among the unfinished ones: it has no ring, and its
// size label is empty although the record holds both sizes.
TEST_F(OldDownloadListTest, ARunningRowShowsItsStateAndTheFinishedRowsNoRing) {
  using S = DocDownloadStatus;
  // The status given to the record, the state text its row must show, and whether the ring is
  // visible. The size label is expected to be filled exactly when the ring is.
  struct Case {
    S status;
    const char* text;
    bool ringShown;
  };
  const std::vector<Case> cases = {
      {S::Waiting, "正在等待...", true},     {S::Downloading, "正在下载...", true},
      {S::Paused, "已暂停", true},           {S::WaitingForWiFi, "等待Wi-Fi", true},
      {S::WaitingForNetwork, "等待网络...", true}, {S::Failed, "下载失败", false},
  };
  showHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(statusValue(c.status));
    auto record = download("row.pdf", c.status);
    // 1023 of 1024 is one byte short of a full kibibyte, so the done part must still read as plain
    // bytes, "1023 B", and must not be rounded up to the total.
    record->setDownloadedSize(1023);
    record->setDataSize(1024);
    download("done.pdf", S::Finished);
    list()->refreshDataView();
    auto row = rowAt(0, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->subTextLable()->text(), c.text);
    EXPECT_EQ(row->progressView()->isHidden(), !c.ringShown);
    if (c.ringShown) {
      EXPECT_EQ(row->subStoreLabel()->text(), "1023 B/" + ns::formatByteCount(1024));
    } else {
      EXPECT_EQ(row->subStoreLabel()->text(), "");
    }
    // The list keeps a current cell for the row being downloaded. Comparing two booleans checks
    // both directions: the downloading row is that cell, and a row in another state is not.
    EXPECT_EQ(list()->currentCell() == row, c.status == S::Downloading);
    auto finished = rowAt(1, 0);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->progressView()->isHidden());
    clear();
  }
}

// Two paused rows are used so that the ignored tap can be seen on a record the first tap did not
// touch.
TEST_F(OldDownloadListTest, ASecondTapOnARowControlWithinFourTenthsOfASecondIsIgnored) {
  // Offline: a paused row that is tapped waits for a network.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  showHub();
  auto first = download("a.pdf", DocDownloadStatus::Paused);
  auto second = download("b.pdf", DocDownloadStatus::Paused);
  list()->refreshDataView();

  // The first tap goes through the ring itself and so covers the way from the control to the
  // list's handler.
  ui::Automation::tap(rowAt(0, 0)->progressView());
  EXPECT_EQ(first->status(), statusValue(DocDownloadStatus::WaitingForNetwork));
  // The flag is held by the hub and not by the row, so a tap on the first row also shuts out the
  // second.
  EXPECT_FALSE(hub_->isCellAllowedClicked());
  // Calls the handler directly with no button, so the refusal is seen to come from the handler's
  // own check. The second record staying paused shows that the call had no effect.
  list()->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *rowAt(0, 1));
  EXPECT_EQ(second->status(), statusValue(DocDownloadStatus::Paused));

  // Moving the clock makes the delayed reset due, and draining the main loop runs it. Without the
  // drain the flag would still be down on the next line.
  ns::Clock::advance(0.4);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(hub_->isCellAllowedClicked());
  list()->refreshDataView();
  const auto& running = list()->downloadArr()[0];
  // The first record has changed state since the rows were built, so the row of the second one is
  // looked up after the refresh and not taken to be 1 as before.
  const auto row = static_cast<std::int64_t>(std::find(running.begin(), running.end(), second) - running.begin());
  list()->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *rowAt(0, row));
  EXPECT_EQ(second->status(), statusValue(DocDownloadStatus::WaitingForNetwork));
}

// The running section as a person aims at it: a finger on a row's ring works
// that row's control; on the row itself it only deselects the row (and
// selects it while the list is editing, so the finger did land there); on
// the section's title nothing; on the header's button, as the table shows
// the header, it starts all.
TEST_F(OldDownloadListTest, AFingerOnTheRingWorksItsControlOnTheRowOnlySelectsAndOnTheHeadersButtonStartsAll) {
  using corvane::test::RunningAim;
  using S = DocDownloadStatus;
  // Where the finger lands, the status each of the two paused records must have afterwards, and
  // whether the first record ends up as the list's only selected one.
  struct Case {
    RunningAim aim;
    S first, second;
    bool selected;
  };
  const Case cases[] = {
      {RunningAim::Ring, S::WaitingForNetwork, S::Paused, false},
      {RunningAim::Row, S::Paused, S::Paused, false},
      {RunningAim::RowWhileEditing, S::Paused, S::Paused, true},
      {RunningAim::Title, S::Paused, S::Paused, false},
      {RunningAim::AllButton, S::Waiting, S::Waiting, false},
  };
  // With no network, a tap on the ring takes a paused record to WaitingForNetwork, while the
  // button for all puts both records in Waiting. The two controls therefore leave different traces
  // and cannot be taken for one another.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  showHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(corvane::test::aimName(c.aim));
    auto first = download("a.pdf", S::Paused);
    auto second = download("b.pdf", S::Paused);
    list()->refreshDataView();
    // The expectations name the first record as the one aimed at, so it has to be at the top of
    // the section.
    ASSERT_EQ(list()->downloadArr()[0].front(), first);
    // 2000 is the tag of the button in the header, the same one allButton() looks for.
    corvane::test::aimAtTheRunningSection<yvCategoryCell>(list()->tableView(), c.aim, 2000);
    EXPECT_EQ(first->status(), statusValue(c.first));
    EXPECT_EQ(second->status(), statusValue(c.second));
    const auto& chosen = list()->selectedDownloadIndexPath();
    // Exactly one chosen record, and the right one. The size is tested first so that front() is
    // not read from an empty list.
    EXPECT_EQ(chosen.size() == 1 && chosen.front() == first, c.selected);
    EXPECT_EQ(hub_->navigationController()->topViewController(), hub_) << "nothing opens";
    // A tap outside editing may select the row for a moment, but the table must not keep the
    // selection.
    if (!c.selected) {
      EXPECT_TRUE(list()->tableView()->indexPathsForSelectedRows().empty());
    }
    // Undoes what a round can leave behind: editing mode, the chosen records, and the tap guard.
    // The 1.1 seconds are well over the guard's 0.4, so the next round's tap is not ignored.
    list()->tableView()->setEditing(false);
    list()->setSelectedDownloadIndexPath({});
    ns::Clock::advance(1.1);
    ns::RunLoop::main().drain();
    clear();
  }
}

// Section 1 holds the finished rows. The one removal is followed through its four effects: the
// record, the cached file, the mark on the folder, and the list, which is empty again and shows
// its page.
TEST_F(OldDownloadListTest, SwipingAFinishedRowRemovesItsRecordAndCopyAndMarksItsFolder) {
  showHub();
  auto done = download("done.pdf", DocDownloadStatus::Finished);
  done->setCachePath(cachedCopy("done.pdf"));
  context_->save();
  list()->refreshDataView();
  ui::Automation::settle();

  // The helper gives back the titles the swipe offered, so this also checks that "清除" is the only
  // choice on a finished row.
  ASSERT_EQ(corvane::test::swipeRowAndChoose(list()->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 1), "清除"),
            std::vector<std::string>{"清除"});
  ns::RunLoop::main().drain();
  EXPECT_TRUE(done->isDeleted());
  EXPECT_FALSE(cachedExists("downloadCache/done.pdf"));
  // The mark is the folder's id in the store's list of views to update. Exactly one entry is
  // expected, so marking the folder twice would fail too.
  const ns::Array marks = store().viewShouldUpdateArr();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].string(), folder_);
  EXPECT_TRUE(list()->downloadArr()[1].empty());
  EXPECT_EQ(list()->emptyView()->superview(), list()->view());
}

// The question comes as an action sheet on the phone and as an alert on the pad, and each is
// answered both ways. The confirmed phone round keeps one paused record and the confirmed pad
// round keeps none, which makes the empty page appear in the latter only.
TEST_F(OldDownloadListTest, TheClearButtonAsksThenClearsEveryFinishedRecordWithItsCopy) {
  // The round's label, pad or phone, the title of the answer to pick, whether an unfinished record
  // is present, and whether the finished ones must be gone at the end.
  struct Case {
    const char* what;
    bool pad;
    const char* answer;
    bool withRunning;
    bool cleared;
  } cases[] = {
      {"phone, confirmed", false, "确定", true, true},
      {"phone, cancelled", false, "取消", true, false},
      {"pad, confirmed, nothing left", true, "确定", false, true},
      {"pad, cancelled", true, "取消", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // At the top of the loop, because a cancelled round leaves its records in place and the next
    // one inserts the same names.
    clear();
    showHub(c.pad, c.pad ? 768 : 375, c.pad ? 1024 : 667);
    auto first = download("first.pdf", DocDownloadStatus::Finished);
    first->setCachePath(cachedCopy("first.pdf"));
    auto second = download("second.pdf", DocDownloadStatus::Finished);
    second->setCachePath(cachedCopy("second.pdf"));
    auto running = c.withRunning ? download("running.pdf", DocDownloadStatus::Paused) : nullptr;
    context_->save();
    list()->refreshDataView();
    ui::Automation::settle();

    // This only makes the button. The test puts it on the view itself further down, so that a tap
    // can reach it.
    list()->creatDeleteButton();
    auto button = list()->deleteButton();
    ASSERT_TRUE(button);
    // A 60 by 30 button against the right edge: in a view 375 wide it starts at 315, in one 768
    // wide at 708.
    EXPECT_EQ(button->frame(), ui::RectMake(list()->view()->bounds().width() - 60, 0, 60, 30));
    EXPECT_EQ(button->currentTitle(), "清除");
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal),
              std::optional<ui::Color>(ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1)))
        << "the package's main colour";
    list()->view()->addSubview(button);
    ui::Automation::tap(button);
    ns::RunLoop::main().drain();
    if (c.pad) {
      auto alert = SingleAlertView::sharedAlertView()->alert();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), std::optional<std::string>("删除"));
      EXPECT_EQ(alert->message(), std::optional<std::string>("确定清除已完成的任务?"));
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
    } else {
      auto sheet = SingleAlertView::sharedAlertView()->actionSheet();
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->title(), std::optional<std::string>("确定清除已完成的任务?"));
    }
    ui::ListAutomation::pickAlertButton(c.answer);
    ns::RunLoop::main().drain();
    // The answer has been handled but the clock has not moved, so the delayed clearing is not due
    // yet. The half second added next makes it due.
    EXPECT_FALSE(first->isDeleted()) << "nothing goes before half a second";
    ns::Clock::advance(0.5);
    ns::RunLoop::main().drain();
    for (const auto& done : {first, second}) EXPECT_EQ(done->isDeleted(), c.cleared);
    EXPECT_EQ(cachedExists("downloadCache/first.pdf"), !c.cleared);
    EXPECT_EQ(cachedExists("downloadCache/second.pdf"), !c.cleared);
    if (running) {
      EXPECT_FALSE(running->isDeleted()) << "unfinished records stay";
    }
    EXPECT_EQ(list()->downloadArr()[1].empty(), c.cleared);
    // The page may not have been made at all in a round that did not need it, so the pointer is
    // tested before its superview.
    const bool emptyShown = list()->emptyView() && list()->emptyView()->superview();
    EXPECT_EQ(emptyShown, c.cleared && !c.withRunning);
    if (c.cleared) {
      // Fetches the finished records from the store again, so the result does not rest on the
      // list's own arrays.
      auto left = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_LOADEDARR", std::nullopt);
      EXPECT_TRUE(left.empty()) << "the clearing was saved";
    }
  }
}

}  // namespace

namespace {

// A full disk, as a person meets it on the old download list: too little
// room for the rest at the start (the scheduler's own check), a disk that
// takes no byte, and one that fills while the file comes in. Each shows the
// device's no-room text within a second; a late event of the stopped task
// changes nothing; the queue goes on to the next download, and a download
// that kept its bytes goes on from them, at the tap on its row's control,
// to a byte-exact copy.
using FullDisk = corvane::test::DownloadFullDisk;

// Works with records whose files the test server really hosts, so a finished download can be
// compared byte by byte.
class OldDownloadStopRowsTest : public OldDownloadListTest {
 protected:
  // Both settings are static and would reach into later tests. Resetting them here also covers a
  // test that an assertion ended early.
  void TearDown() override {
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    OldDownloadListTest::TearDown();
  }
  // Makes a record ready for the scheduler: waiting, with its full size, and dated. The test gives
  // the smaller date to the download that must go first. The status is also written to the entry's
  // detail, which mirrors it, and all is saved before the list looks.
  std::shared_ptr<DocDownload> waitingRecordOf(const corvane::test::OrgEntry& file, double date) {
    auto d = recordOf(file);
    d->setStatus(statusValue(DocDownloadStatus::Waiting));
    d->setDataSize(static_cast<std::int64_t>(file.size()));
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    d->docRelation()->docDetail()->setDownloadStatus(statusValue(DocDownloadStatus::Waiting));
    context_->save();
    return d;
  }
  // Turns the record's relative cache path into a plain file path. It reads the path without
  // checking for one, so it is called only for downloads that have finished.
  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    return ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 2))->path();
  }
  // A record without a status reads as -100, so the callers can compare plain integers.
  static std::int64_t statusOf(const std::shared_ptr<DocDownload>& d) { return d->status().value_or(-100); }
  // Gives the download up to 60 seconds of test time. Each round lets transfers settle, waits for
  // the work on the load queue, and then moves the clock so that delayed starts come due. It
  // returns quietly when the time runs out, so the callers check the status themselves.
  void runUntilFinished(const std::shared_ptr<DocDownload>& d) {
    for (int second = 0; second < 60 && statusOf(d) != statusValue(DocDownloadStatus::Finished); ++second) {
      ui::Automation::settleTransfers();
      list()->loadQueue()->sync([] {});
      ns::Clock::advance(1);
    }
    ns::RunLoop::main().drain();
  }
};

TEST_F(OldDownloadStopRowsTest, AFullDiskShowsItsTextWithinASecondAndTheDownloadsGoOn) {
  // The large file is 614400 bytes and the disk fills at 204800, a third of the way, so a stop on
  // the way leaves both kept bytes and a rest to fetch.
  constexpr std::uint64_t kSize = 600 * 1024;
  constexpr std::int64_t kFullAt = 200 * 1024;
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store().setIsClearCacheFlag(false);
  // The folder's download asks the entry's permission and metadata.
  corvane().addEntryResources();
  corvane().addPermissionAndMessageResources();
  showHub();
  // The form in which notices() records a notice: the text, a bar, and the name of its picture.
  const std::string noRoom = store().getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新下载") + "|" +
                             store().getLocalizableStringForKey_withTable("哭脸");
  // Dates set the order across rounds: the first row uses 10 and 11, the second 20 and 21, so each
  // large file comes just before its small one.
  double date = 10;
  for (const auto& row : corvane::test::kDownloadFullDiskRows) {
    SCOPED_TRACE(row.name);
    const auto file = corvane().addDownloadFile(folder_, std::string("full-") + row.name + ".bin", kSize, "r1");
    const auto nextFile = corvane().addDownloadFile(folder_, std::string("next-") + row.name + ".bin", 3000, "r1");
    auto d = waitingRecordOf(file, date);
    auto next = waitingRecordOf(nextFile, date + 1);
    date += 10;
    list()->refreshDataView();
    // Notices of earlier rounds stay recorded, so this count is also the index of the first new
    // one.
    const std::size_t noticesBefore = notices().size();
    switch (row.when) {
      // Exactly the rest and the 100 MiB floor: too little for this one,
      // room for the small one after it.
      case FullDisk::AtItsStart:
        // With the sizes put in: 614400 + 104857600 = 105472000 bytes free. The small file needs
        // only 3000 + 104857600 = 104860600 and passes.
        DataStoreCore::setFreeDiskSpaceForTesting(static_cast<std::int64_t>(kSize) + corvane::test::kDownloadFloor);
        break;
      case FullDisk::FromTheFirstByte: ns::URLSession::failDownloadWritesForTesting(ENOSPC, 0); break;
      case FullDisk::OnItsWay: ns::URLSession::failDownloadWritesForTesting(ENOSPC, kFullAt); break;
    }
    // The task of the download before, which the store may still name.
    const auto taskBefore = store().downloadingTask();
    list()->startDownload();
    ns::Clock::advance(0.25);
    ns::RunLoop::main().drain();
    list()->loadQueue()->sync([] {});
    // The disk refuses a write: the stop comes when the task ends.
    ns::URLSessionDownloadTaskPtr stoppedTask;
    // A download refused at its start has no task, so stoppedTask stays null and the part on late
    // events is left out.
    if (row.when != FullDisk::AtItsStart) {
      ns::RunLoop::main().runUntil([&] {
        // Kept in a variable of the test, because the store goes on to name the task of the next
        // download.
        stoppedTask = store().downloadingTask();
        return stoppedTask && stoppedTask != taskBefore;
      });
      ns::RunLoop::main().runUntil([&] { return stoppedTask->state() == ns::NSURLSessionTaskStateCompleted; });
      // Its end is handed on on the session's queue, in no time of the clock.
      ns::RunLoop::main().runUntil([&] { return statusOf(d) != statusValue(DocDownloadStatus::Downloading); });
    }
    // One second in ten steps, with the interface settled after each, so that work which itself
    // schedules a delay is also carried out within that second.
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    // Lifted before the queue is followed further, since the small file has to be written to the
    // same disk.
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    EXPECT_EQ(statusOf(d), statusValue(row.stopped));
    const auto told = notices();
    ASSERT_GT(told.size(), noticesBefore);
    EXPECT_EQ(told[noticesBefore], noRoom);
    const std::int64_t kept = d->downloadedSize().value_or(0);
    if (row.keepsBytes) {
      EXPECT_GT(kept, 0);
      EXPECT_LE(kept, kFullAt);
    } else {
      EXPECT_EQ(kept, 0);
    }
    // The count and the status are compared with the values taken before the late events, so any
    // bytes they added would show.
    if (stoppedTask) {
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(store().backgroundSession(), stoppedTask, 3, 4096,
                                                        static_cast<std::int64_t>(kSize)));
      ui::Automation::settle();
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(statusOf(d), statusValue(row.stopped));
    }
    // The queue goes on: the small one after it, to its file.
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    runUntilFinished(next);
    ASSERT_EQ(statusOf(next), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane().matchesHostedContent(nextFile.docid, cacheFileOf(next)));
    EXPECT_EQ(statusOf(d), statusValue(row.stopped)) << "a stop waits for the person";

    // Nothing was kept in this case, so the record starts over through the folder's own way in and
    // not through its row.
    if (row.stopped == DocDownloadStatus::Failed) {
      // With room again, the person downloads it again from its folder, as
      // the text asks.
      const std::size_t told = notices().size();
      yvCategoryTableViewController::init()->loadSingleFile(d->docRelation());
      runUntilFinished(d);
      ASSERT_EQ(statusOf(d), statusValue(DocDownloadStatus::Finished)) << "downloaded again once there is room";
      EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
      EXPECT_EQ(d->docRelation()->docDetail()->downloadStatus(), d->status());
      const auto added = notices();
      ASSERT_GT(added.size(), told);
      EXPECT_EQ(added[told], store().getLocalizableStringForKey_withTable("已添加至下载列表") + "|" +
                                 store().getLocalizableStringForKey_withTable("笑脸"));
    }
    if (row.stopped == DocDownloadStatus::Paused) {
      const std::string object = corvane::test::TestCorvane::storageObjectPath(file.docid);
      // Counted before the tap, so that the last request examined below is sure to be one made by
      // the resumed download.
      const std::size_t gets = corvane().storage().requestsFor(object).size();
      ns::Clock::advance(1);
      list()->refreshDataView();
      const auto& running = list()->downloadArr()[0];
      const auto at = static_cast<std::int64_t>(std::find(running.begin(), running.end(), d) - running.begin());
      // A record that is not found gives an index equal to the size, and this ends the test before
      // a row is asked for.
      ASSERT_LT(at, static_cast<std::int64_t>(running.size()));
      // The paused row says what the stop kept, its partial and all.
      EXPECT_EQ(rowAt(0, at)->subTextLable()->text(), "已暂停");
      EXPECT_EQ(rowAt(0, at)->subStoreLabel()->text(),
                UploadList::sizeText(kept) + "/" + UploadList::sizeText(static_cast<std::int64_t>(kSize)));
      ui::Automation::tap(rowAt(0, at)->progressView());
      runUntilFinished(d);
      ASSERT_EQ(statusOf(d), statusValue(DocDownloadStatus::Finished));
      EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
      // If 204800 bytes were kept, the header must be "bytes=204800-". With nothing kept, no range
      // is expected.
      const auto asks = corvane().storage().requestsFor(object);
      ASSERT_GT(asks.size(), gets);
      EXPECT_EQ(asks.back().header("Range"), row.keepsBytes ? "bytes=" + std::to_string(kept) + "-" : "")
          << "went on from what it kept";
    }
    clear();
  }
}

// The next download, once one has ended: a late write event of the ended
// download's task, handed on while the next one comes in, changes neither
// the next row nor what the engine counts, and both end in byte-exact
// copies.
TEST_F(OldDownloadStopRowsTest, TheNextDownloadTakesNoLateEventOfTheOneBefore) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store().setIsClearCacheFlag(false);
  // 1 TiB free, so the scheduler's room check has no part in this test.
  DataStoreCore::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
  showHub();
  const auto firstFile = corvane().addDownloadFile(folder_, "first.bin", 3000, "r1");
  const auto secondFile = corvane().addDownloadFile(folder_, "second.bin", 600 * 1024, "r1");
  auto first = waitingRecordOf(firstFile, 1);
  auto second = waitingRecordOf(secondFile, 2);
  list()->refreshDataView();
  ns::URLSessionDownloadTaskPtr firstsTask;
  {
    // Holding the answer after 1000 of 3000 bytes keeps the first task running long enough to be
    // picked up from the store. Once it has ended, the store may name another.
    auto heldFirst = corvane().holdStorage(firstFile.docid, 1000);
    list()->startDownload();
    ns::Clock::advance(0.25);
    ns::RunLoop::main().drain();
    list()->loadQueue()->sync([] {});
    ASSERT_TRUE(heldFirst.runMainUntilHeld());
    ns::RunLoop::main().runUntil([&] { return (firstsTask = store().downloadingTask()) != nullptr; });
    heldFirst.release();
  }
  // Set before the first download is seen to finish, so the second one cannot run past the 102400
  // bytes at which it is to stand still.
  auto heldSecond = corvane().holdStorage(secondFile.docid, 100 * 1024);
  ns::RunLoop::main().runUntil([&] { return statusOf(first) == statusValue(DocDownloadStatus::Finished); });
  // The next start's delays.
  for (int step = 0; step < 4; ++step) {
    ns::Clock::advance(0.25);
    ns::RunLoop::main().drain();
    list()->loadQueue()->sync([] {});
  }
  ASSERT_TRUE(heldSecond.runMainUntilHeld());
  // Every byte before the hold is in and counted.
  ns::RunLoop::main().runUntil([&] { return store().totalLenDownloaded() >= 100 * 1024; });
  ui::Automation::settle();
  list()->refreshDataView();
  const auto& running = list()->downloadArr()[0];
  ASSERT_EQ(running.size(), 1u);
  ASSERT_EQ(running[0], second);
  // Row text and engine count are noted while the second download is held, when no real bytes can
  // change them. A difference after the late events can then come only from those events.
  const std::string bytesShown = rowAt(0, 0)->subStoreLabel()->text();
  const std::int64_t counted = store().totalLenDownloaded();

  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(store().backgroundSession(), firstsTask, 5, 64 * 1024, 3000));
  ui::Automation::settle();
  EXPECT_EQ(store().totalLenDownloaded(), counted);
  EXPECT_EQ(list()->currentCell() ? list()->currentCell()->subStoreLabel()->text() : bytesShown, bytesShown);

  heldSecond.release();
  // Waits for the download to leave its running state in either direction, so that a failed one is
  // reported by the assertion below.
  ns::RunLoop::main().runUntil([&] { return statusOf(second) != statusValue(DocDownloadStatus::Downloading); });
  ns::RunLoop::main().drain();
  ASSERT_EQ(statusOf(second), statusValue(DocDownloadStatus::Finished));
  EXPECT_TRUE(corvane().matchesHostedContent(firstFile.docid, cacheFileOf(first)));
  EXPECT_TRUE(corvane().matchesHostedContent(secondFile.docid, cacheFileOf(second)));
  clear();
}

}  // namespace
