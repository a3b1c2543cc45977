// The running downloads: a row per record state with the renamed document's
// name, what the row's control does for each state, network and cellular
// permission, the 0.4 s lock shared with the hub, deleting by swiping, and
// live progress only for the running record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "tests/PXDController/runninglists/RunningListFixture.h"
#include "tests/support/RowSwipe.h"

namespace runningtest {
namespace {

// Expected colour of the state line for rows that have not failed. Dividing by 255.0 keeps the
// fractions, about 0.608 for each component; integer division would make them 0.
const ui::Color kDownloadRowGrey{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};

// The parameter is the device, so each TEST_P of this fixture runs once as phone and once as pad
// through the Devices instantiation at the end.
class DownloadRowsTest : public RunningListFixture, public testing::WithParamInterface<Device> {
 protected:
  // GoogleTest calls just the most derived SetUp, so this override has to run the base one itself
  // before it switches the device.
  void SetUp() override {
    RunningListFixture::SetUp();
    useDevice(GetParam());
  }
};

// A record queued `age` seconds before the others.
std::shared_ptr<DocDownload> queued(DownloadFixture& f, std::shared_ptr<DocDownload> d, double age) {
  (void)f;
  // A larger age means an earlier date: ages 100 and 99 are one second apart. The tests here pass
  // their records oldest first, so list order and date order agree.
  d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(1767225600.0 - age));
  // The three values belong together: 1024 of 4096 bytes is a progress of 0.25, and the rows show
  // it as "1 KB/4 KB".
  d->setDataSize(4096);
  d->setDownloadedSize(1024);
  d->setProgress(0.25);
  // Saving here leaves nothing pending, so a later hasChanges() check sees what the test or the
  // screen changed after this point.
  d->managedObjectContext()->save();
  return d;
}

// One record is made for each entry of the table, with ages from 100 down to 95, and row i is then
// compared with entry i. Both must keep the same order.
TEST_P(DownloadRowsTest, EachStateShowsItsLine) {
  struct Row {
    std::int64_t status;
    const char* line;
    bool failed;
  };
  const std::vector<Row> rows = {{0, "正在等待...", false},  {1, "正在下载...", false}, {2, "已暂停", false},
                                 {3, "等待Wi-Fi...", false}, {4, "等待网络...", false}, {6, "下载失败", true}};
  std::vector<std::shared_ptr<DocDownload>> records;
  for (std::size_t i = 0; i < rows.size(); ++i)
    records.push_back(queued(*this, download("gns://A/f" + std::to_string(i), "f" + std::to_string(i) + ".txt",
                                             rows[i].status),
                             100.0 - static_cast<double>(i)));
  listDownloads(records);
  auto screen = showDownloads();

  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].status);
    auto row = rowAt(screen, static_cast<std::int64_t>(i));
    // ASSERT ends the test at a missing row, because the checks below dereference it.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->subTextLable()->text(), rows[i].line);
    EXPECT_EQ(row->subTextLable()->textColor(), rows[i].failed ? PXDMainColor() : kDownloadRowGrey);
    // A failed download hides its progress bar and blanks its sizes, although the record still
    // holds 1024 of 4096 bytes.
    EXPECT_EQ(row->progressView()->isHidden(), rows[i].failed);
    if (rows[i].failed) {
      EXPECT_EQ(row->subStoreLabel()->text(), "");
    } else {
      // The stored progress and its sizes.
      EXPECT_EQ(row->subStoreLabel()->text(), "1 KB/4 KB");
    }
    EXPECT_FALSE(row->contentView()->viewWithTag(1234));
    // Nothing has been tapped yet, so the 0.4 s lock is not on and the rows take touches.
    EXPECT_TRUE(row->isUserInteractionEnabled());
  }
  // Entry 1 is the sole record with status 1, so the screen's current cell has to be row 1 and not
  // simply the first row.
  EXPECT_EQ(screen->currentCell(), rowAt(screen, 1));
}

// The new name is on the related document's detail while the record still has the old one. Showing
// the list must draw the new name, copy it into the record and leave that copy saved.
TEST_P(DownloadRowsTest, ARenamedDocumentShowsAndKeepsItsNewName) {
  auto record = queued(*this, download("gns://A/r", "old name.txt", 0), 10);
  record->docRelation()->docDetail()->setDocName(std::string("new name.txt"));
  // The rename itself is committed first, so the final hasChanges() check concerns the copy made
  // by the screen.
  context_->save();
  listDownloads({record});
  auto screen = showDownloads();
  EXPECT_EQ(rowAt(screen, 0)->mainTextLabel()->text(), "new name.txt");
  EXPECT_EQ(record->docName(), "new name.txt");
  EXPECT_FALSE(context_->hasChanges());
}

// The rename comes after the list is shown, and the data source method is called directly. That
// exposes the moment between drawing and saving: the record already differs, but the save waits
// until the queued work runs.
TEST_P(DownloadRowsTest, ARenameMetWhileDrawingIsSavedOnlyAfterTheRowsAreDrawn) {
  auto record = queued(*this, download("gns://A/r", "old name.txt", 0), 10);
  listDownloads({record});
  auto screen = showDownloads();
  record->docRelation()->docDetail()->setDocName(std::string("new name.txt"));
  context_->save();
  auto row = screen->tableView_cellForRowAtIndexPath(*screen->tableView(), {0, 0});
  EXPECT_EQ(std::dynamic_pointer_cast<PXDCategoryCell>(row)->mainTextLabel()->text(), "new name.txt");
  EXPECT_TRUE(context_->hasChanges()) << "no save from inside the table's drawing";
  // Settling lets the postponed save run; before this call the context must still be dirty.
  ui::Automation::settle();
  EXPECT_FALSE(context_->hasChanges());
  EXPECT_EQ(record->docName(), "new name.txt");
}

// One row of the control table: the tapped record's status, the network and permission it is
// tapped under, and what both records and the scheduler show afterwards. Statuses are the stored
// numbers, such as 0 waiting, 1 downloading and 2 paused.
struct DownloadControlCase {
  const char* name;
  std::int64_t status;
  TransferNetState net;
  int permission;  // 0 none, 1 save-to-album download, 2 in the no-Wi-Fi-limit list
  std::int64_t tappedAfter;
  std::int64_t currentAfter;  // the other record, downloading before the tap
  bool schedulerStep;         // the scheduler is asked for its next step 0.2 s later
};

// A separate fixture is needed because its parameter is a table row, not a device. It sets no
// device of its own.
class DownloadControlTest : public RunningListFixture, public testing::WithParamInterface<DownloadControlCase> {};

// Row 0 is a running download and row 1 the record whose control is tapped. With
// PausedWaitsForWiFiOnCellular the tapped record goes from 2 to 3, the running one from 1 to 0,
// and one scheduler step follows. With WaitingSwitchesWhereTransfersRun they go 0 to 1 and 1 to 0,
// with no such step.
TEST_P(DownloadControlTest, TheRowsControl) {
  const auto& c = GetParam();
  useNetState(c.net);
  auto current = queued(*this, download("gns://A/current", "current.txt", 1), 100);
  auto tapped = queued(*this, download("gns://A/tapped", "tapped.txt", c.status), 10);
  if (c.permission == 1) tapped->setHandleType(1);
  // The no-Wi-Fi-limit list is keyed by document ID, so this string has to equal the ID given to
  // the tapped record.
  if (c.permission == 2) PXDData::addNoWifiLimitTask("gns://A/tapped");
  context_->save();
  listDownloads({current, tapped});
  auto screen = showDownloads();
  // Calls recorded while the screen was being built are dropped, so the count below covers the tap
  // alone.
  world_.recorded.clear();

  tapControl(screen, 1);
  // This holds for the whole table: even when the tapped record takes status 1, the store still
  // names the earlier record as the downloading one at this point.
  EXPECT_EQ(store_->docDownload_downloading(), current);
  EXPECT_EQ(tapped->status(), c.tappedAfter);
  EXPECT_EQ(current->status(), c.currentAfter);
  // The handler has to save its status changes itself, before control returns to the test.
  EXPECT_FALSE(context_->hasChanges());
  // The scheduler step is delayed by 0.2 s, so the clock must move before counting. The exact
  // count also catches a step requested twice.
  advance(0.2);
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), c.schedulerStep ? 1u : 0u);
}

constexpr auto kDlNone = TransferNetStateNone;
constexpr auto kDlCell = TransferNetStateCellularLimited;
constexpr auto kDlWifi = TransferNetStateAllowed;

// Waiting (0) and paused (2) records react alike: they start where transfers run, wait for Wi-Fi
// (3) on cellular without permission, and wait for a network (4) offline even with permission. A
// tap on 3 or 4 pauses instead and leaves the running record at 1, except that 3 with permission
// on cellular stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadControlTest,
    testing::Values(
        // The running one goes back to waiting and the tapped one takes its place.
        DownloadControlCase{"WaitingSwitchesWhereTransfersRun", 0, kDlWifi, 0, 1, 0, false},
        DownloadControlCase{"WaitingAlbumSaveSwitchesOnCellular", 0, kDlCell, 1, 1, 0, false},
        DownloadControlCase{"WaitingListedSwitchesOnCellular", 0, kDlCell, 2, 1, 0, false},
        DownloadControlCase{"WaitingWaitsForWiFiOnCellular", 0, kDlCell, 0, 3, 0, true},
        DownloadControlCase{"WaitingAllowedWaitsForANetworkOffline", 0, kDlNone, 2, 4, 0, true},
        DownloadControlCase{"WaitingWaitsForANetworkOffline", 0, kDlNone, 0, 4, 0, true},
        DownloadControlCase{"PausedSwitchesWhereTransfersRun", 2, kDlWifi, 0, 1, 0, false},
        DownloadControlCase{"PausedWaitsForWiFiOnCellular", 2, kDlCell, 0, 3, 0, true},
        DownloadControlCase{"PausedWaitsForANetworkOffline", 2, kDlNone, 1, 4, 0, true},
        DownloadControlCase{"WaitingForWiFiAllowedDoesNothing", 3, kDlCell, 2, 3, 1, false},
        DownloadControlCase{"WaitingForWiFiIsPaused", 3, kDlWifi, 0, 2, 1, true},
        DownloadControlCase{"WaitingForANetworkIsPausedOnline", 4, kDlWifi, 2, 2, 1, true},
        DownloadControlCase{"WaitingForANetworkIsPausedOffline", 4, kDlNone, 0, 2, 1, true},
        DownloadControlCase{"FailedDoesNothing", 6, kDlWifi, 0, 6, 1, false}),
    [](const testing::TestParamInfo<DownloadControlCase>& info) { return std::string(info.param.name); });

// Pausing the running record frees the transfer, so the scheduler is asked for its next step 0.2 s
// later, even though no other record is listed here.
TEST_P(DownloadRowsTest, TappingTheRunningRowPausesIt) {
  auto running = queued(*this, download("gns://A/run", "run.txt", 1), 20);
  listDownloads({running});
  auto screen = showDownloads();
  world_.recorded.clear();
  tapControl(screen, 0);
  EXPECT_EQ(running->status(), statusValue(DocDownloadStatus::Paused));
  advance(0.2);
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), 1u);
}

// The first tap starts a lock that the hub and this screen share. At 0.39 s a second tap must
// still be dropped, and after another 0.011 s, at 0.401 s, it must work.
TEST_P(DownloadRowsTest, ASecondTapWithin400msIsDroppedAndTheHubsRowsAreLockedToo) {
  auto a = queued(*this, download("gns://A/a", "a.txt", 4), 20);
  auto b = queued(*this, download("gns://A/b", "b.txt", 4), 10);
  listDownloads({a, b});
  auto screen = showDownloads();

  tapControl(screen, 0);
  EXPECT_EQ(a->status(), statusValue(DocDownloadStatus::Paused));
  // The hub's flag is the shared lock: false means that taps are being refused.
  EXPECT_FALSE(hub_->isCellAllowedClicked());
  // Rows built during the lock take no touches.
  screen->refreshDataView();
  EXPECT_FALSE(rowAt(screen, 1)->isUserInteractionEnabled());

  advance(0.39);
  auto rowB = rowAt(screen, 1);
  // The handler is called directly because the row takes no touches during the lock. This checks
  // that the handler refuses the tap by itself, leaving b at waiting for a network.
  screen->didSelectedBtnToControlProgressWithBtn_withCell(rowB->controlProgressBtn(), *rowB);
  EXPECT_EQ(b->status(), statusValue(DocDownloadStatus::WaitingForNetwork));

  advance(0.011);
  EXPECT_TRUE(hub_->isCellAllowedClicked());
  // Ending the lock also has to give touches back to rows already on screen, without waiting for a
  // rebuild.
  for (const auto& row : screen->tableView()->visibleCells()) EXPECT_TRUE(row->isUserInteractionEnabled());
  tapControl(screen, 1);
  EXPECT_EQ(b->status(), statusValue(DocDownloadStatus::Paused));
}

// The stale row outlives its place in the table because the test holds a shared pointer to it. Its
// control finds no record to act on, so neither status changes, yet the lock starts and the store
// is given the running record.
TEST_P(DownloadRowsTest, AControlOfARowNoLongerListedStillLocksAndNamesTheRunningRecord) {
  auto running = queued(*this, download("gns://A/run", "run.txt", 1), 30);
  auto gone = queued(*this, download("gns://A/gone", "gone.txt", 4), 10);
  listDownloads({running, gone});
  auto screen = showDownloads();
  auto stale = rowAt(screen, 1);
  // The list is shortened in place and the table reloaded, so row 1 no longer exists when its old
  // cell is passed to the handler.
  downloads_->loadArr()->pop_back();
  screen->tableView()->reloadData();
  screen->didSelectedBtnToControlProgressWithBtn_withCell(stale->controlProgressBtn(), *stale);
  EXPECT_FALSE(hub_->isCellAllowedClicked());
  EXPECT_EQ(store_->docDownload_downloading(), running);
  EXPECT_EQ(gone->status(), statusValue(DocDownloadStatus::WaitingForNetwork));
  EXPECT_EQ(running->status(), statusValue(DocDownloadStatus::Downloading));
  advance(0.4);
  EXPECT_TRUE(hub_->isCellAllowedClicked());
}

// While the saving flag is set, a tap is dropped before the lock starts, so the hub's flag stays
// true. That is why the second tap works at once, with no time advanced in between.
TEST_P(DownloadRowsTest, TapsWhileAFinishedDownloadIsSavedAreDropped) {
  auto a = queued(*this, download("gns://A/a", "a.txt", 4), 20);
  listDownloads({a});
  auto screen = showDownloads();
  store_->setIsDownloadSavingFlag(true);
  tapControl(screen, 0);
  EXPECT_EQ(a->status(), statusValue(DocDownloadStatus::WaitingForNetwork));
  EXPECT_TRUE(hub_->isCellAllowedClicked());
  store_->setIsDownloadSavingFlag(false);
  tapControl(screen, 0);
  EXPECT_EQ(a->status(), statusValue(DocDownloadStatus::Paused));
}

TEST_P(DownloadRowsTest, LiveProgressOnlyForTheRunningRecord) {
  auto running = queued(*this, download("gns://A/run", "run.txt", 1), 20);
  auto waiting = queued(*this, download("gns://A/wait", "wait.txt", 0), 10);
  listDownloads({running, waiting});
  auto screen = showDownloads();
  ASSERT_EQ(screen->currentCell(), rowAt(screen, 0));

  // The store's running record decides which report may be drawn. Here it matches the record of
  // the current cell, so the report reaches row 0.
  store_->setDocDownload_downloading(running);
  screen->progressUpdated_downloadStatus(0.5f, "2 KB/4 KB");
  // The update is delivered through the main run loop and may be animated, so both are completed
  // before the bar is read.
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FLOAT_EQ(rowAt(screen, 0)->progressView()->progress(), 0.5f);
  EXPECT_EQ(rowAt(screen, 0)->subStoreLabel()->text(), "2 KB/4 KB");

  // A report that is not the running record's draws nothing.
  store_->setDocDownload_downloading(waiting);
  screen->progressUpdated_downloadStatus(0.9f, "3 KB/4 KB");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  // The store now names the waiting record while the current cell still shows the running one. The
  // 0.9 report therefore has to leave row 0 at 0.5 with its old sizes.
  EXPECT_FLOAT_EQ(rowAt(screen, 0)->progressView()->progress(), 0.5f);
  EXPECT_EQ(rowAt(screen, 0)->subStoreLabel()->text(), "2 KB/4 KB");
}

// ---------------------------------------------------------------- swipe deletion

TEST_P(DownloadRowsTest, DeletingTheRunningDownloadRemovesItsFileAndStartsTheNext) {
  // On the pad, deleting a document open in the detail pane must close its preview; on the phone
  // no such call is expected.
  const bool pad = GetParam() == Device::Pad;
  auto running = queued(*this, download("gns://A/run", "run.txt", 1), 20);
  running->setCachePath(std::string("u1/downloadCache/run.txt"));
  auto next = queued(*this, download("gns://A/next", "next.txt", 0), 10);
  PXDData::addNoWifiLimitTask("gns://A/run");
  // The record stores a relative cache path. It is resolved here to create the real partial file,
  // whose removal is checked below.
  const std::string partial = PXDData::getAbsolutePathWithRelativePath("u1/downloadCache/run.txt");
  std::filesystem::create_directories(std::filesystem::path(partial).parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the deletion.
  std::ofstream(partial) << "partial";
  // Its document is open in the detail pane.
  store_->setOpenDocRelation(running->docRelation());
  hub_->setViewControllerIPhone(std::make_shared<ui::ViewController>());
  // Progress and downloaded length start above zero so that their reset by the deletion can be
  // seen.
  store_->setProgress(0.4f);
  store_->setTotalLenDownloaded(1024);
  listDownloads({running, next});
  auto screen = showDownloads();
  world_.recorded.clear();

  corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除");
  // A deleted record may be marked as deleted or already detached from its context, depending on
  // whether the deletion has been saved. Either counts.
  EXPECT_TRUE(running->isDeleted() || !running->managedObjectContext());
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("gns://A/run"));
  EXPECT_EQ(store_->progress(), 0.0f);
  EXPECT_EQ(store_->totalLenDownloaded(), 0);
  EXPECT_EQ(world_.recorded.count("DocumentOpenModule.CloseCurrentPreview_PXDPhoneNewDetailViewController"),
            pad ? 1u : 0u);
  // The deletion asks for one scheduler step after 0.2 s. It does not start the next record
  // itself, which is still waiting here.
  advance(0.2);
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), 1u);
  EXPECT_EQ(next->status(), statusValue(DocDownloadStatus::Waiting));
}

// A paused record does not hold the transfer, so its deletion must leave the store's progress at
// 0.4 and request no scheduler step, even after a full second.
TEST_P(DownloadRowsTest, DeletingAPausedDownloadOnlyRefreshesTheList) {
  auto paused = queued(*this, download("gns://A/p", "p.txt", 2), 20);
  auto other = queued(*this, download("gns://A/o", "o.txt", 0), 10);
  store_->setProgress(0.4f);
  listDownloads({paused, other});
  auto screen = showDownloads();
  world_.recorded.clear();

  corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除");
  EXPECT_TRUE(paused->isDeleted() || !paused->managedObjectContext());
  advance(1);
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), 0u);
  EXPECT_EQ(store_->progress(), 0.4f);
  // The list read the store again: the row is gone.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(other->status(), statusValue(DocDownloadStatus::Waiting));
}

// A deletion that starts the next download leaves the deleted record's row
// until the list is rebuilt 0.2 s later; its control must not bring the
// record back or start it.
struct DeletedRowTapCase {
  const char* name;
  std::int64_t status;  // of the deleted record: one whose deletion starts the next
  TransferNetState net;
};

class DeletedRowControlTest : public RunningListFixture, public testing::WithParamInterface<DeletedRowTapCase> {};

// The tap falls between the deletion and the delayed list rebuild, while the row still points at a
// deleted record. It must neither write to that record nor make it the running one.
TEST_P(DeletedRowControlTest, TheControlOfADeletedRowDoesNothing) {
  const auto& c = GetParam();
  useNetState(c.net);
  auto gone = queued(*this, download("gns://A/gone", "gone.txt", c.status), 30);
  // Exactly one of the two records is downloading: if the deleted one has status 1 the other
  // waits, otherwise the other runs.
  auto other = queued(*this, download("gns://A/other", "other.txt", c.status == 1 ? 0 : 1), 10);
  listDownloads({gone, other});
  auto screen = showDownloads();

  corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除");
  ASSERT_TRUE(gone->isDeleted() || !gone->managedObjectContext());
  // The list has not been rebuilt yet: the row still shows the record.
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
  // These preconditions prove the stale row is really there. Had the list been rebuilt already,
  // the tap would hit another record and the test would show nothing.
  ASSERT_EQ(downloads_->loadArr()->at(0), gone);
  world_.recorded.clear();

  tapControl(screen, 0);
  EXPECT_FALSE(context_->hasChanges());
  EXPECT_NE(store_->docDownload_downloading(), gone);
  // One second passes both the 0.2 s rebuild and the 0.4 s lock, so delayed work from the tap
  // would have run by now.
  advance(1);
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDDownloadStartLoad"), 0u);
  // Nothing of the record came back to the store.
  cd::FetchRequest fetch(DocDownload::kEntityName);
  // The context is queried rather than the screen's list, because a record brought back to the
  // store need not appear in that list.
  for (const auto& object : context_->executeFetchRequest_error(fetch)) {
    auto record = std::dynamic_pointer_cast<DocDownload>(object);
    ASSERT_TRUE(record);
    EXPECT_NE(record->docID(), std::optional<std::string>("gns://A/gone"));
  }
  // Only the deletion's own step ran.
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), 1u);
}

// In the control table a tap on a listed record with status 4, or with status 3 where transfers
// run, pauses it. The same taps must do nothing once the record is deleted.
INSTANTIATE_TEST_SUITE_P(Table, DeletedRowControlTest,
                         testing::Values(DeletedRowTapCase{"Downloading", 1, TransferNetStateAllowed},
                                         DeletedRowTapCase{"WaitingForANetworkOffline", 4, TransferNetStateNone},
                                         DeletedRowTapCase{"WaitingForANetworkOnline", 4, TransferNetStateAllowed},
                                         DeletedRowTapCase{"WaitingForWiFi", 3, TransferNetStateAllowed}),
                         [](const testing::TestParamInfo<DeletedRowTapCase>& info) { return std::string(info.param.name); });

// Runs the fixture's tests for both devices; deviceName supplies the suffix of each test name.
INSTANTIATE_TEST_SUITE_P(Devices, DownloadRowsTest, testing::Values(Device::Phone, Device::Pad), deviceName);

}  // namespace
}  // namespace runningtest
