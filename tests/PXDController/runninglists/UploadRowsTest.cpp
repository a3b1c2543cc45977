// The running uploads: a row per record state, what the row's control does
// for each state and network, deleting one record by swiping, and live
// progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/transfer/TransferRun.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/FileManager.h"
#include "tests/PXDController/runninglists/RunningListFixture.h"
#include "tests/support/GoingRun.h"
#include "tests/support/RowSwipe.h"

namespace runningtest {
namespace {

// Drives the list of running uploads through its rows: each test stores records, lists them, shows
// the screen, then taps, swipes or reports progress and reads the outcome from records, cells and
// store. UploadRowsTest runs its cases on a phone and a pad, while UploadControlTest sends one tap
// through a table of record states and networks. Delayed steps hang on a virtual clock, so they
// come due only when advance moves it. Work left on the main or upload queue needs a drain before
// its result can be checked.
const ui::Color kRowGrey{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};
const ui::Color kUploadFailedRed{226 / 255.0, 0, 19 / 255.0, 1};

class UploadRowsTest : public RunningListFixture, public testing::WithParamInterface<Device> {
 protected:
  void SetUp() override {
    RunningListFixture::SetUp();
    // Comes after the base SetUp, which chooses the phone, and before a screen exists, so the rows
    // are built for the device under test.
    useDevice(GetParam());
  }
};

TEST_P(UploadRowsTest, EachStateShowsItsLine) {
  struct Row {
    std::int64_t status;
    const char* line;  // null: the finished row's own line (its date)
    bool failed;
  };
  // The order matters, as later checks address rows by index: row 4 is the last one waiting for a
  // network and row 5 is the finished one.
  const std::vector<Row> rows = {{3, "正在上传...", false}, {2, "已暂停", false},       {0, "正在等待...", false},
                                 {10, "等待Wi-Fi...", false}, {11, "等待网络...", false}, {1, nullptr, false},
                                 {-1, "上传失败", true}};
  std::vector<std::shared_ptr<DocUpload>> records;
  // Ages fall from 100 s by one per record, so the list runs from the oldest upload to the newest,
  // in the order of the table.
  for (std::size_t i = 0; i < rows.size(); ++i)
    records.push_back(uploadRecord("f" + std::to_string(i) + ".txt", rows[i].status, 100.0 - static_cast<double>(i)));
  listUploads(records);
  auto screen = showUploads();

  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].status);
    auto row = rowAt(screen, static_cast<std::int64_t>(i));
    ASSERT_TRUE(row);
    if (rows[i].line) {
      EXPECT_EQ(row->subTextLable()->text(), rows[i].line);
    }
    EXPECT_EQ(row->subTextLable()->textColor(), rows[i].failed ? kUploadFailedRed : kRowGrey);
    EXPECT_EQ(row->progressView()->isHidden(), rows[i].failed);
    // Every record holds 1024 of 2048 bytes and a progress of 0.5, the failed one too, so its
    // empty size text comes from its state and not from missing numbers.
    if (rows[i].failed) {
      EXPECT_EQ(row->subStoreLabel()->text(), "");
    } else {
      // The stored progress and its sizes.
      EXPECT_EQ(row->subStoreLabel()->text(), "1 KB/2 KB");
      EXPECT_FLOAT_EQ(row->progressView()->progress(), 0.5f);
    }
    EXPECT_FALSE(row->contentView()->viewWithTag(1234));
    EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32));
    EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(*screen->tableView(), {0, static_cast<std::int64_t>(i)}), 68);
  }
  // The finished row is not shown as waiting.
  EXPECT_NE(rowAt(screen, 5)->subTextLable()->text(), "正在等待...");
  // Progress goes to the last uploading or network-waiting row built.
  EXPECT_EQ(screen->currentCell(), rowAt(screen, 4));
}

TEST_P(UploadRowsTest, AFinishedUploadStillListedStaysFinishedThroughTheNextSave) {
  auto finished = uploadRecord("done.txt", statusValue(DocUploadStatus::Finished));
  auto waiting = uploadRecord("next.txt", statusValue(DocUploadStatus::Waiting), 10);
  listUploads({finished, waiting});
  auto screen = showUploads();
  // The refresh runs before the save, so a status it changed by mistake would be stored and the
  // finished record would turn up in the fetch below.
  screen->refreshDataView();
  context_->save();
  // Nothing asks for it again: the next start would take a waiting record.
  EXPECT_EQ(finished->status(), statusValue(DocUploadStatus::Finished));
  const auto waitingNow = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_WAITUPLOAD", std::nullopt);
  ASSERT_EQ(waitingNow.size(), 1u);
  EXPECT_EQ(waitingNow[0], waiting);
  // Its control does nothing.
  tapControl(screen, 0);
  // Well past the 0.2 s after which a control's delayed step would run.
  advance(1);
  EXPECT_EQ(finished->status(), statusValue(DocUploadStatus::Finished));
  EXPECT_EQ(nextStepCalls(), 0u);
}

// One line of the table: the record and network before the tap, and what must follow. A record
// that starts has nextStep false, and the test reads nextStep only when starts is false.
struct UploadControlCase {
  const char* name;
  std::int64_t status;
  TransferNetState net;
  // Puts the record's file URL on the list of uploads exempt from the Wi-Fi limit, which lets it
  // start on cellular.
  bool listed;
  std::int64_t statusAtOnce;  // right after the tap
  bool starts;                // the record starts 0.2 s later
  bool nextStep;              // the next waiting upload is asked for 0.2 s later
  bool progressRow;           // the row is the progress row afterwards
};

// Has no device parameter, so it runs on the phone that the base SetUp chooses.
class UploadControlTest : public RunningListFixture, public testing::WithParamInterface<UploadControlCase> {};

TEST_P(UploadControlTest, TheRowsControl) {
  const auto& c = GetParam();
  useNetState(c.net);
  // Older than the tapped record by 40 s and waiting too, so a start that took the oldest waiting
  // upload would pick this one and fail the test.
  auto other = uploadRecord("other.txt", statusValue(DocUploadStatus::Waiting), 50);
  auto record = uploadRecord("tapped.txt", c.status, 10);
  if (c.listed) PXDData::addNoWifiLimitTask(*record->fileUrl());
  listUploads({other, record});
  auto screen = showUploads();
  auto row = rowAt(screen, 1);
  ASSERT_TRUE(row);
  // Showing the screen may have made calls of its own; from here on the counts belong to the tap.
  world_.recorded.clear();

  tapControl(screen, 1);
  EXPECT_EQ(record->status(), c.statusAtOnce);
  // The row, or the same row drawn again by the refresh.
  EXPECT_EQ(screen->currentCell() == row || screen->currentCell() == rowAt(screen, 1), c.progressRow);
  // The tap changes at most the status. Even a record already marked as uploading becomes the
  // store's current upload only when the delayed start runs.
  EXPECT_FALSE(store_->currentDocUpload());

  // Stops just short of the 0.2 s, and the step of 0.01 below reaches it, so a start or next step
  // that comes too early is caught here.
  advance(0.19);
  EXPECT_FALSE(store_->currentDocUpload());
  EXPECT_EQ(nextStepCalls(), 0u);

  advance(0.01);
  if (c.starts) {
    // The start ran on the upload queue: this record, not the older one.
    EXPECT_EQ(store_->currentDocUpload(), record);
  } else {
    EXPECT_FALSE(store_->currentDocUpload());
    EXPECT_EQ(record->status(), c.statusAtOnce);
    EXPECT_EQ(nextStepCalls(), c.nextStep ? 1u : 0u);
  }
  // Whatever the tap changed has been saved by now, not left pending in the context.
  EXPECT_FALSE(context_->hasChanges());
}

// The fixture keeps the store on Wi-Fi only, which is why cellular counts as limited here.
constexpr auto kUpNone = TransferNetStateNone;
constexpr auto kUpCell = TransferNetStateCellularLimited;
constexpr auto kUpWifi = TransferNetStateAllowed;

// On cellular a waiting record (0) turns to 10 and stays put, but a listed one turns to 3 and
// starts 0.2 s later. A paused record (2) that may run keeps its 2 at the tap and starts after the
// delay. Without a network the list does not help: the record turns to 11. Pausing, from 3, 10 or
// 11, gives 2 and asks for the next upload.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadControlTest,
    testing::Values(
        UploadControlCase{"WaitingStartsWhereTransfersRun", 0, kUpWifi, false, 3, true, false, true},
        UploadControlCase{"WaitingListedStartsOnCellular", 0, kUpCell, true, 3, true, false, true},
        UploadControlCase{"WaitingWaitsForWiFiOnCellular", 0, kUpCell, false, 10, false, false, true},
        UploadControlCase{"WaitingWaitsForANetworkOffline", 0, kUpNone, true, 11, false, false, true},
        UploadControlCase{"PausedResumesLaterWhereTransfersRun", 2, kUpWifi, false, 2, true, false, true},
        UploadControlCase{"PausedListedResumesOnCellular", 2, kUpCell, true, 2, true, false, true},
        UploadControlCase{"PausedWaitsForWiFiOnCellular", 2, kUpCell, false, 10, false, false, true},
        UploadControlCase{"PausedWaitsForANetworkOffline", 2, kUpNone, false, 11, false, false, true},
        UploadControlCase{"UploadingPauses", 3, kUpWifi, false, 2, false, true, true},
        UploadControlCase{"UploadingPausesOffline", 3, kUpNone, false, 2, false, true, true},
        UploadControlCase{"WaitingForWiFiIsPaused", 10, kUpCell, true, 2, false, true, false},
        UploadControlCase{"WaitingForANetworkIsPaused", 11, kUpWifi, false, 2, false, true, true},
        UploadControlCase{"FailedDoesNothing", -1, kUpWifi, false, -1, false, false, false},
        UploadControlCase{"FinishedDoesNothing", 1, kUpWifi, false, 1, false, false, false}),
    [](const testing::TestParamInfo<UploadControlCase>& info) { return std::string(info.param.name); });

TEST_P(UploadRowsTest, AControlOfARowNoLongerListedOnlyRedraws) {
  auto a = uploadRecord("a.txt", statusValue(DocUploadStatus::Waiting), 20);
  auto b = uploadRecord("b.txt", statusValue(DocUploadStatus::Waiting), 10);
  listUploads({a, b});
  auto screen = showUploads();
  auto stale = rowAt(screen, 1);
  // Taken out of the section behind the screen's back, so the cell fetched above still stands for
  // row 1 while the list ends at row 0.
  uploads_->uploadArr()[0]->pop_back();
  // Tapped through the cell kept from before, since looking the row up again could miss the stale
  // one.
  ui::Automation::tap(stale->progressView());
  advance(1);
  EXPECT_EQ(b->status(), statusValue(DocUploadStatus::Waiting));
  EXPECT_FALSE(store_->currentDocUpload());
  // The redraw has caught up with the shortened list.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
}

TEST_P(UploadRowsTest, LiveProgressIsDrawnIntoTheProgressRow) {
  auto running = uploadRecord("run.txt", statusValue(DocUploadStatus::Uploading), 20);
  auto waiting = uploadRecord("wait.txt", statusValue(DocUploadStatus::Waiting), 10);
  listUploads({running, waiting});
  auto screen = showUploads();
  // Live progress is drawn into currentCell, so the checks below mean nothing unless that is the
  // uploading row.
  ASSERT_EQ(screen->currentCell(), rowAt(screen, 0));
  screen->progressUpdated_uploadStatus(0.75f, "3 KB/4 KB");
  EXPECT_NE(rowAt(screen, 0)->subStoreLabel()->text(), "3 KB/4 KB");  // on the main queue
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FLOAT_EQ(rowAt(screen, 0)->progressView()->progress(), 0.75f);
  EXPECT_EQ(rowAt(screen, 0)->subStoreLabel()->text(), "3 KB/4 KB");
  // The waiting row keeps its own sizes; a report reaches one row only.
  EXPECT_NE(rowAt(screen, 1)->subStoreLabel()->text(), "3 KB/4 KB");
}

TEST_P(UploadRowsTest, ReportsOfADriverThisScreenMadeReachItsRowsThroughTheUploadList) {
  auto running = uploadRecord("run.txt", statusValue(DocUploadStatus::Uploading), 20);
  listUploads({running});
  // showUploads also hands the screen to the upload list, the way by which a report finds the
  // rows.
  auto screen = showUploads();
  // As the driver of a row's control reports to its progress receiver.
  screen->uploadProgressUpdated_totalUploaded_totalExpected(0.5f, 3072, 4096, corvane::test::aRunGoingOn());
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FLOAT_EQ(screen->currentCell()->progressView()->progress(), 0.5f);
  // The byte counts become the text, 3072 / 1024 = 3 and 4096 / 1024 = 4, while the ring takes the
  // fraction as reported, 0.5 and not 3/4.
  EXPECT_EQ(screen->currentCell()->subStoreLabel()->text(), "3 KB/4 KB");
}

// A report checked against its run on the main queue is drawn there and
// then: a stop drawn right behind it is what the row shows.
TEST_P(UploadRowsTest, AStopDrawnRightBehindAReportIsWhatTheRowShows) {
  auto running = uploadRecord("run.txt", statusValue(DocUploadStatus::Uploading), 20);
  listUploads({running});
  auto screen = showUploads();
  // Shared by the run's check and the block that stops it, so the report is judged by the flag's
  // value at the moment it is drawn.
  auto goes = std::make_shared<bool>(true);
  screen->uploadProgressUpdated_totalUploaded_totalExpected(0.5f, 3072, 4096,
                                                            TransferRun::judgedBy([goes] { return *goes; }));
  // The stop comes on the main queue right behind the report, and draws
  // the row as it stopped.
  ns::DispatchQueue::main()->async([goes, screen] {
    *goes = false;
    // Were the report to queue its drawing a second time after the check, that drawing would land
    // behind this block and replace the text with the sizes.
    screen->currentCell()->subStoreLabel()->setText("stopped");
  });
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_EQ(screen->currentCell()->subStoreLabel()->text(), "stopped");
}

// ---------------------------------------------------------------- swipe deletion

TEST_P(UploadRowsTest, SwipingAWaitingRecordDeletesItAndAsksForTheNextAtOnce) {
  auto keep = uploadRecord("keep.txt", statusValue(DocUploadStatus::Waiting), 20);
  auto gone = uploadRecord("gone.txt", statusValue(DocUploadStatus::Paused), 10);
  // Listed first, so the test can see that deleting the record also clears its exemption.
  PXDData::addNoWifiLimitTask(*gone->fileUrl());
  listUploads({keep, gone});
  auto screen = showUploads();
  world_.recorded.clear();

  const auto actions = corvane::test::swipeRowAndChoose(screen->tableView(), {0, 1}, "清除");
  // The row offers this one action and no other.
  EXPECT_EQ(actions, std::vector<std::string>{"清除"});
  // Deletion shows in either of two ways: still marked in the context, or already saved and
  // detached from it.
  EXPECT_TRUE(gone->isDeleted() || !gone->managedObjectContext());
  EXPECT_EQ(uploads_->uploadArr()[0]->size(), 1u);
  // Spelled out as uploadRecord built it, so the deleted record need not be read.
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("uploadTemp/gone.txt"));
  EXPECT_FALSE(context_->hasChanges());
  // Drains without moving the clock: the next step has to be queued at once, not after a delay.
  drainQueues();
  EXPECT_EQ(nextStepCalls(), 1u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(keep->status(), statusValue(DocUploadStatus::Waiting));
}

TEST_P(UploadRowsTest, SwipingTheUploadInFlightPausesItAndAsksForTheNext600msLater) {
  auto gone = uploadRecord("gone.txt", statusValue(DocUploadStatus::Uploading), 20);
  auto next = uploadRecord("next.txt", statusValue(DocUploadStatus::Waiting), 10);
  listUploads({gone, next});
  auto screen = showUploads();
  world_.recorded.clear();

  corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除");
  // A pause leaves one of two traces, a recorded cancel of the running part or the store's
  // cancelled flag. The sum of 1 asks for exactly one of them, once.
  EXPECT_EQ(world_.recorded.count("PXDUpload.PXDUploadRequestTaskPartUploadPutCancel") +
                (store_->isUploadCancelled() ? 1u : 0u),
            1u);
  EXPECT_TRUE(gone->isDeleted() || !gone->managedObjectContext());
  // 0.59 s is still inside the 600 ms, so the next upload must not have been asked for.
  advance(0.59);
  EXPECT_EQ(nextStepCalls(), 0u);
  // Past the 600 ms by a little: the clock's reading is the process's, and
  // 0.59 s and 0.01 s added to some readings fall a rounding short of it.
  advance(0.02);
  EXPECT_EQ(nextStepCalls(), 1u);
}

TEST_P(UploadRowsTest, SwipingAShareExtensionUploadDeletesItsCopyOnlyInsideItsFolder) {
  // The share extension's copy lies in the application's Inbox.
  const std::string inbox = ns::Sandbox::documentsDirectory() + "/Inbox";
  // The sandbox home is a fresh temporary directory, so the folder has to exist before the copy
  // can be written.
  std::filesystem::create_directories(inbox);
  const std::string copy = inbox + "/ShareEx-report.txt";
  std::ofstream(copy) << "shared";
  // A "ShareEx" text that points outside those folders is not touched.
  const std::string outside = home_.file("ShareEx-elsewhere.txt");
  std::ofstream(outside) << "keep";

  auto inside = uploadRecord("report.txt", statusValue(DocUploadStatus::Waiting), 20);
  // Replaces the relative path from uploadRecord with the URL of a file that really exists, so a
  // deletion can be seen on disk.
  inside->setFileUrl(ns::URL::fileURLWithPath(copy).absoluteString());
  auto stray = uploadRecord("elsewhere.txt", statusValue(DocUploadStatus::Waiting), 10);
  stray->setFileUrl(ns::URL::fileURLWithPath(outside).absoluteString());
  context_->save();
  listUploads({inside, stray});
  auto screen = showUploads();

  corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除");
  drainQueues();
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Row 0 again: with the first record gone, the stray one has moved up into its place.
  corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除");
  drainQueues();
  // The record goes but the file stays, because its name alone does not make it the extension's
  // copy.
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_EQ(uploads_->uploadArr()[0]->size(), 0u);
}

TEST_P(UploadRowsTest, AListWithoutSectionsShowsNoRowsAndKeepsTheEmptyViewAsItWas) {
  listUploads({uploadRecord("a.txt", 0)});
  auto screen = showUploads();
  // Removes the sections themselves, not just their rows, so a screen that reached for section 0
  // without checking would read past the end.
  uploads_->uploadArr().clear();
  screen->refreshDataView();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  // The screen was first shown with one row and so without the empty text; the refresh must not
  // bring it up.
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("暂无正在上传的内容")));
}

// Runs every UploadRowsTest case twice, with Phone or Pad as the ending of its name.
INSTANTIATE_TEST_SUITE_P(Devices, UploadRowsTest, testing::Values(Device::Phone, Device::Pad), deviceName);

}  // namespace
}  // namespace runningtest
