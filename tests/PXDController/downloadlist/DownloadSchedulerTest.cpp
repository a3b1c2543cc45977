// The download list as the one scheduler of file downloads: a step for the
// current download by network state, cellular permission and the document
// the user waits for; the choice of the next record; the free-space rule of
// a start; pause all and start all with a real transfer of the local
// Corvane; the completion notice once the last download is done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/store/ResumeFile.h"
#include "tests/PXDController/downloadlist/DownloadListFixture.h"

namespace downloadlisttest {
namespace {

// ---- one step for the current download

struct CurrentCase {
  // Status the current record has before the step; the row's other inputs are the network, the
  // permission and the awaited flag.
  S status;
  TransferNetState net;
  bool cellularAllowed;
  bool awaited;  // the document the user is opening
  S expected;
  // True where the record takes over the 2048 bytes held by the store; false where its own size
  // stays 0, even if the status stays Downloading.
  bool keepsRunning;  // took the store's progress
};

std::ostream& operator<<(std::ostream& os, const CurrentCase& c) {
  return os << "status " << statusValue(c.status) << " net " << c.net << " allowed " << c.cellularAllowed
            << " awaited " << c.awaited;
}

// Serves the table test and also the plain TEST_F cases further down. Those have no parameter, so
// GetParam() must not be called in SetUp or in any helper they share.
class CurrentDownloadTest : public DownloadListBase, public testing::WithParamInterface<CurrentCase> {
 protected:
  void SetUp() override { setUpList(false); }
};

TEST_P(CurrentDownloadTest, TheStepMovesTheCurrentRecordByTheNetwork) {
  const auto& c = GetParam();
  // The waiting record has the smaller date, 5 against 10, so a choice by date would take it. That
  // it stays untouched shows that a current record is served before the choice of a next one.
  auto older = record("gns://LIB/A", "a.txt", c.status, 10);
  auto waiting = record("gns://LIB/B", "b.txt", S::Waiting, 5);
  // The permission is kept per document id, so it covers A and says nothing about B.
  if (c.cellularAllowed) PXDData::addNoWifiLimitTask("gns://LIB/A");
  if (c.awaited) {
    // A document counts as awaited through two store values together: the open flag and the entry
    // being opened, which must be this record's own.
    store_->setIsCommonOpen(true);
    store_->setOpenDocRelation(older->docRelation());
  }
  // Values the fresh record does not have, so a size of 2048 afterwards can only have come from
  // the store.
  store_->setProgress(0.5f);
  store_->setTotalLenDownloaded(2048);
  setNetwork(c.net);

  list_->startDownload();

  EXPECT_EQ(statusOf(older), statusValue(c.expected));
  // The mark is compared only after a change of status; a row that keeps its status makes no claim
  // about the mark.
  if (c.expected != c.status) {
    EXPECT_EQ(markOf(older), statusValue(c.expected)) << "the entry's mark follows";
  }
  EXPECT_EQ(older->downloadedSize(), c.keepsRunning ? 2048 : 0);
  // 0 is the stored value of Waiting.
  EXPECT_EQ(statusOf(waiting), 0) << "only the current download moves";
  EXPECT_FALSE(older->hasChanges()) << "saved";
}

// The network is judged first: offline, neither the permission nor an awaited document helps. On
// limited cellular without permission, being awaited lets Downloading go on and turns
// WaitingForNetwork into Downloading, but a record already in WaitingForWiFi stays there. The
// store's progress is taken in just two rows, those where a Downloading record may run on by Wi-Fi
// or by permission; the awaited one goes on with its size still 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentDownloadTest,
    testing::Values(
        // Wi-Fi: runs whatever it may.
        CurrentCase{S::Downloading, TransferNetStateAllowed, false, false, S::Downloading, true},
        CurrentCase{S::WaitingForWiFi, TransferNetStateAllowed, false, false, S::Downloading, false},
        CurrentCase{S::WaitingForNetwork, TransferNetStateAllowed, false, false, S::Downloading, false},
        // Cellular with Wi-Fi only, the user allowed it.
        CurrentCase{S::Downloading, TransferNetStateCellularLimited, true, false, S::Downloading, true},
        CurrentCase{S::WaitingForWiFi, TransferNetStateCellularLimited, true, false, S::Downloading, false},
        CurrentCase{S::WaitingForNetwork, TransferNetStateCellularLimited, true, false, S::Downloading, false},
        // Cellular with Wi-Fi only, not allowed: only the awaited document goes on.
        CurrentCase{S::Downloading, TransferNetStateCellularLimited, false, false, S::WaitingForWiFi, false},
        CurrentCase{S::Downloading, TransferNetStateCellularLimited, false, true, S::Downloading, false},
        CurrentCase{S::WaitingForWiFi, TransferNetStateCellularLimited, false, false, S::WaitingForWiFi, false},
        CurrentCase{S::WaitingForWiFi, TransferNetStateCellularLimited, false, true, S::WaitingForWiFi, false},
        CurrentCase{S::WaitingForNetwork, TransferNetStateCellularLimited, false, false, S::WaitingForWiFi, false},
        CurrentCase{S::WaitingForNetwork, TransferNetStateCellularLimited, false, true, S::Downloading, false},
        // Offline: everything waits for the network.
        CurrentCase{S::Downloading, TransferNetStateNone, false, false, S::WaitingForNetwork, false},
        CurrentCase{S::Downloading, TransferNetStateNone, true, true, S::WaitingForNetwork, false},
        CurrentCase{S::WaitingForWiFi, TransferNetStateNone, false, false, S::WaitingForNetwork, false},
        CurrentCase{S::WaitingForWiFi, TransferNetStateNone, true, false, S::WaitingForNetwork, false},
        CurrentCase{S::WaitingForNetwork, TransferNetStateNone, false, false, S::WaitingForNetwork, false},
        CurrentCase{S::WaitingForNetwork, TransferNetStateNone, true, true, S::WaitingForNetwork, false}));

// ---- the next record

struct NextCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits,
  // without spaces.
  const char* name;
  std::vector<std::tuple<const char*, S, double, std::int64_t>> records;  // id, status, date, handle type
  TransferNetState net;
  std::vector<const char*> allowed;
  // Id of the record the step picks, even when the network then only lets it wait: in the cellular
  // case W1 is named here and ends as WaitingForWiFi.
  const char* started;  // nothing: none starts
  // Not looked at when no record is picked; the NothingWaiting row just fills it in.
  S headBecomes;
};

std::ostream& operator<<(std::ostream& os, const NextCase& c) { return os << c.name; }

class NextDownloadTest : public DownloadListBase, public testing::WithParamInterface<NextCase> {
 protected:
  void SetUp() override { setUpList(false); }
};

TEST_P(NextDownloadTest, AlbumSavesFirstThenOldestAndOnlyWaitingOnes) {
  const auto& c = GetParam();
  std::vector<std::shared_ptr<DocDownload>> made;
  for (const auto& [id, status, date, handle] : c.records) {
    made.push_back(record(id, std::string(id).substr(10) + ".bin", status, date));
    made.back()->setHandleType(handle);
  }
  // The handle types were set after the records were made, so they are saved before the step has
  // to choose by them.
  context_->save();
  for (const char* id : c.allowed) PXDData::addNoWifiLimitTask(id);
  setNetwork(c.net);

  list_->startDownload();

  // All records are checked, not just the picked one, so a step that moved two of them would fail
  // here.
  for (std::size_t i = 0; i < made.size(); ++i) {
    const auto& [id, status, date, handle] = c.records[i];
    SCOPED_TRACE(id);
    const bool head = c.started && std::string(id) == c.started;
    EXPECT_EQ(statusOf(made[i]), head ? statusValue(c.headBecomes) : statusValue(status));
  }
}

// Album saves come first whatever their date: ALBUM with date 9 beats OLD with date 1. Within a
// type the smallest date wins, 3 before 5 and 9. The paused, failed and finished records have both
// type 1 and smaller dates, so W is picked only because status filters first. The order holds
// offline too: W2 with type 1 is the one that becomes WaitingForNetwork, while W1 stays Waiting.
// An album save also starts on limited cellular without a permission.
INSTANTIATE_TEST_SUITE_P(
    Order, NextDownloadTest,
    testing::Values(
        NextCase{"AlbumSaveBeforeOlder",
                 {{"gns://LIB/OLD", S::Waiting, 1, 0}, {"gns://LIB/ALBUM", S::Waiting, 9, 1}},
                 TransferNetStateAllowed, {}, "gns://LIB/ALBUM", S::Downloading},
        NextCase{"OldestOfTheOrdinary",
                 {{"gns://LIB/NEW", S::Waiting, 9, 0}, {"gns://LIB/OLD", S::Waiting, 3, 0},
                  {"gns://LIB/MID", S::Waiting, 5, 0}},
                 TransferNetStateAllowed, {}, "gns://LIB/OLD", S::Downloading},
        NextCase{"PausedFinishedAndFailedAreNeverChosen",
                 {{"gns://LIB/P", S::Paused, 1, 1}, {"gns://LIB/F", S::Failed, 2, 1}, {"gns://LIB/D", S::Finished, 3, 1},
                  {"gns://LIB/W", S::Waiting, 8, 0}},
                 TransferNetStateAllowed, {}, "gns://LIB/W", S::Downloading},
        NextCase{"CellularOnlyAnOrdinaryHeadWaitsForWiFi",
                 {{"gns://LIB/W1", S::Waiting, 1, 0}, {"gns://LIB/W2", S::Waiting, 2, 0}},
                 TransferNetStateCellularLimited, {}, "gns://LIB/W1", S::WaitingForWiFi},
        NextCase{"CellularOnlyAnAllowedHeadStarts",
                 {{"gns://LIB/W1", S::Waiting, 1, 0}, {"gns://LIB/W2", S::Waiting, 2, 0}},
                 TransferNetStateCellularLimited, {"gns://LIB/W1"}, "gns://LIB/W1", S::Downloading},
        NextCase{"CellularOnlyAnAlbumSaveStarts",
                 {{"gns://LIB/W1", S::Waiting, 1, 1}}, TransferNetStateCellularLimited, {}, "gns://LIB/W1",
                 S::Downloading},
        NextCase{"OfflineTheHeadWaitsForTheNetwork",
                 {{"gns://LIB/W1", S::Waiting, 1, 0}, {"gns://LIB/W2", S::Waiting, 2, 1}},
                 TransferNetStateNone, {}, "gns://LIB/W2", S::WaitingForNetwork},
        NextCase{"NothingWaiting",
                 {{"gns://LIB/P", S::Paused, 1, 0}, {"gns://LIB/D", S::Finished, 2, 0}},
                 TransferNetStateAllowed, {}, nullptr, S::Waiting}),
    [](const testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

TEST_F(CurrentDownloadTest, NothingWaitingRemovesTheDownloadBitAndAnInvalidAccountChangesNothing) {
  record("gns://LIB/P", "p.bin", S::Paused, 1);
  // Both bits are set so that the step can be seen to remove its own and leave the upload's.
  store_->setTransferFlag(TransferSchedule::kDownloadBit | TransferSchedule::kUploadBit);
  list_->startDownload();
  EXPECT_EQ(store_->transferFlag(), TransferSchedule::kUploadBit);

  // From here there is something to start, so an unchanged status is due to the account flag and
  // not to an empty list.
  auto waiting = record("gns://LIB/W", "w.bin", S::Waiting, 2);
  store_->setAccountInvalidFlag(true);
  list_->startDownload();
  EXPECT_EQ(statusOf(waiting), 0);
  EXPECT_EQ(store_->transferFlag(), TransferSchedule::kUploadBit) << "not even the bit";
  // Reset first, so that the clear-cache flag alone has to hold the step back.
  store_->setAccountInvalidFlag(false);
  store_->setIsClearCacheFlag(true);
  list_->startDownload();
  EXPECT_EQ(statusOf(waiting), 0);
}

TEST_F(CurrentDownloadTest, ACurrentRecordWithoutEntryFailsAndTheNextOneStarts) {
  auto orphan = record("gns://LIB/O", "o.bin", S::Downloading, 1);
  // The record is current but has no entry to download. Since a current record goes before the
  // waiting ones, it must leave that state or W would not get its turn; a single call does both,
  // failing this one and starting W.
  orphan->setDocRelation(nullptr);
  auto waiting = record("gns://LIB/W", "w.bin", S::Waiting, 2);
  list_->startDownload();
  EXPECT_EQ(statusOf(orphan), statusValue(S::Failed));
  EXPECT_EQ(statusOf(waiting), statusValue(S::Downloading));
}

// ---- one start: the free-space rule

TEST_F(CurrentDownloadTest, FreeSpaceEqualToTheNeedFailsOneByteMoreStarts) {
  // The bytes still missing plus 104857600 (100 MiB) to spare: 3096 + 104857600 = 104860696. Free
  // space must be greater than this, so 104860696 fails and 104860697 starts.
  constexpr std::int64_t kNeed = 4096 - 1000 + 104857600;
  auto short_ = hostedRecord("short.bin", 4096, S::Downloading, 1);
  // Bytes already downloaded lower the need. Counted with the full 4096, the second record would
  // not fit either.
  short_->setDownloadedSize(1000);
  context_->save();
  PXDData::setFreeDiskSpaceForTesting(kNeed);
  list_->startLoad(short_);
  EXPECT_EQ(statusOf(short_), statusValue(S::Failed));
  EXPECT_FALSE(list_->downloader()) << "nothing was started";
  // The notice is delivered through the main loop, so it is there only after a drain.
  ns::RunLoop::main().drain();
  EXPECT_EQ(notices(), std::vector<std::string>{"本地存储空间不足，请清理后重新下载|哭脸"});
  // The space is checked before the server is asked for a ticket.
  EXPECT_TRUE(corvane_.vlsp().requestsFor("/file", "osdownload").empty());

  auto fits = hostedRecord("fits.bin", 4096, S::Downloading, 2);
  fits->setDownloadedSize(1000);
  context_->save();
  PXDData::setFreeDiskSpaceForTesting(kNeed + 1);
  list_->startLoad(fits);
  ASSERT_TRUE(list_->downloader());
  EXPECT_EQ(list_->downloader()->flag(), fits->docID());
  EXPECT_EQ(list_->downloader()->downloadFile(), fits);
  // The text gives the whole size of 4096 bytes, not the 3096 still to come.
  EXPECT_EQ(list_->currentNodeSize(), "4 KB");
  // Waits for any end of the download, not just success, so a failed one is reported by the next
  // check and does not keep the loop waiting.
  ns::RunLoop::main().runUntil([&] { return statusOf(fits) != statusValue(S::Downloading); });
  ASSERT_EQ(statusOf(fits), statusValue(S::Finished));
  EXPECT_TRUE(corvane_.matchesHostedContent(*fits->docID(), cacheFileOf(fits)));
}

// A row cleared while its start waits its 0.2 s turn starts nothing when
// the turn comes: no ticket for a record that is gone, no downloader, and
// no no-room text for it on a full disk.
TEST_F(CurrentDownloadTest, ARowClearedBeforeItsStartsTurnStartsNothing) {
  // The second pass has no free space at all. A start that checked the room before noticing that
  // the record is gone would show the no-room text there.
  for (const bool roomy : {true, false}) {
    SCOPED_TRACE(roomy ? "room enough" : "too little room");
    auto cleared = hostedRecord(roomy ? "gone.bin" : "gone-full.bin", 4096, S::Downloading, 1);
    PXDData::setFreeDiskSpaceForTesting(roomy ? std::int64_t{1} << 40 : 0);
    // Notices pile up over both passes, so the count is compared with the one before the start.
    const std::size_t noticesBefore = notices().size();
    store_->startLoadDownloadKMData(cleared);
    // Deleted after the start was asked for and before the delay has run, which is the gap this
    // test is about.
    context_->deleteObject(cleared);
    context_->save();
    runStartDelays();
    ns::RunLoop::main().drain();
    EXPECT_FALSE(list_->downloader());
    EXPECT_EQ(notices().size(), noticesBefore) << testing::PrintToString(notices());
    EXPECT_TRUE(corvane_.vlsp().requestsFor("/file", "osdownload").empty());
    EXPECT_FALSE(store_->downloadingTask());
  }
}

// ---- pause all and start all around a real transfer

TEST_F(CurrentDownloadTest, PauseAllKeepsTheRunningTransfersResumeStateBesideItsCopyAndStartAllRequeuesOnlyPaused) {
  auto running = hostedRecord("big.bin", 3 * 1024 * 1024, S::Downloading, 1);
  auto waiting = record("gns://LIB/W", "w.bin", S::Waiting, 2);
  auto failed = record("gns://LIB/F", "f.bin", S::Failed, 3);
  // With the server held back at 512 KiB of 3 MiB, the transfer cannot finish before the pause
  // reaches it.
  auto hold = corvane_.holdStorage(*running->docID(), 512 * 1024);
  list_->getDownloadList();
  list_->startLoad(running);
  ASSERT_TRUE(hold.runMainUntilHeld());
  // A running task is not enough: some bytes must have been counted too, or the size and progress
  // checked after the pause could rightly be 0.
  ns::RunLoop::main().runUntil([&] {
    auto task = store_->downloadingTask();
    return task && task->state() == ns::NSURLSessionTaskStateRunning && store_->totalLenDownloaded() > 0;
  });

  // The server goes on only once the pause has taken the task: released
  // before, the rest of the file could arrive first on a busy machine.
  list_->allDocDownloadPause(false);
  // The pause of a running transfer completes later, through the main loop. Waiting for the saved
  // record as well makes sure that its size and progress are final.
  ns::RunLoop::main().runUntil([&] { return statusOf(running) == statusValue(S::Paused) && !running->hasChanges(); });
  hold.release();
  ns::RunLoop::main().drain();

  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  // Only the download bit is looked at; other transfers may keep theirs.
  EXPECT_EQ(store_->transferFlag() & TransferSchedule::kDownloadBit, 0u) << "nothing downloads any more";
  ASSERT_TRUE(running->cachePath());
  const std::string copy = cacheFileOf(running);
  // The header is looked up by the path of the copy, though the copy itself does not exist yet.
  const auto header = ResumeFile::header(copy);
  ASSERT_TRUE(header) << "the resume state is in its own file";
  EXPECT_EQ(header->docID, running->docID());
  EXPECT_FALSE(std::filesystem::exists(copy)) << "nothing written into the copy itself";
  EXPECT_GT(running->downloadedSize().value_or(0), 0);
  EXPECT_GT(running->progress().value_or(0), 0);

  list_->getDownloadList();
  list_->allDocDownloadStart();
  // Start all only puts the paused records back to Waiting; none is Downloading until the delayed
  // step has run.
  EXPECT_EQ(statusOf(running), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(waiting), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed)) << "failed ones stay failed";

  // The step 0.1 s later starts the oldest again, and it goes on from the
  // bytes it had.
  context_->deleteObject(waiting);
  context_->save();
  // Counted before the restart, so that the last request examined below is known to be a new one.
  const std::size_t gets = corvane_.storageRequests(*running->docID()).size();
  // Enough for the step after 0.1 s, but not for the 0.2 s its start waits after that;
  // runStartDelays() below covers those.
  ns::Clock::advance(0.15);
  ns::RunLoop::main().drain();
  EXPECT_EQ(statusOf(running), statusValue(S::Downloading));
  runStartDelays();
  ns::RunLoop::main().runUntil([&] { return statusOf(running) != statusValue(S::Downloading); });
  ASSERT_EQ(statusOf(running), statusValue(S::Finished));
  const auto requests = corvane_.storageRequests(*running->docID());
  ASSERT_GT(requests.size(), gets);
  // A Range header asks for part of the file. Together with the comparison of the whole content,
  // it shows that the old and new bytes were joined correctly.
  EXPECT_FALSE(requests.back().header("Range").empty()) << "resumed, not started afresh";
  EXPECT_TRUE(corvane_.matchesHostedContent(*running->docID(), cacheFileOf(running)));
}

// ---- folders whose listings redraw their download marks

TEST_F(CurrentDownloadTest, TheRecordsFolderIsAddedOnceToTheFoldersToRedraw) {
  struct Case {
    const char* name;
    ns::Array before;
    bool hasFolder;
    ns::Array after;
  };
  const ns::Value a(std::string("gns://LIB/A")), f(std::string("gns://LIB/F"));
  // A new folder goes to the end, so {a} becomes {a, f}; one already listed is neither repeated
  // nor moved. Without a folder the list stays as it was.
  const Case cases[] = {
      {"none yet", {}, true, {f}},
      {"another folder", {a}, true, {a, f}},
      {"already there", {a, f}, true, {a, f}},
      {"no folder, others kept", {a}, false, {a}},
      {"no folder, none", {}, false, {}},
  };
  auto folder = corvane::test::entryRow(context_, "gns://LIB/F");
  // The id contains the folder's id, yet the rows without a parent add nothing: the folder is
  // taken from the entry's parent, not from the id.
  auto d = record("gns://LIB/F/D", "d.txt", S::Finished, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d->docRelation()->setParent(c.hasFolder ? folder : nullptr);
    store_->setViewShouldUpdateArr(c.before);
    list_->updateDownloadFlagInTableView(d);
    EXPECT_EQ(store_->viewShouldUpdateArr(), c.after);
  }
}

// ---- completion

TEST_F(CurrentDownloadTest, TheCompletionNoticeOnlyOnceNothingIsLeftToDownload) {
  struct Case {
    S other;
    bool shown;
  };
  // Anything that may still download without the user, waiting for a network included, holds the
  // notice back. Paused and failed records do not.
  const Case cases[] = {{S::Waiting, false},         {S::Downloading, false}, {S::WaitingForWiFi, false},
                        {S::WaitingForNetwork, false}, {S::Paused, true},      {S::Failed, true},
                        {S::Finished, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(statusValue(c.other));
    auto other = record("gns://LIB/OTHER", "o.bin", c.other, 1);
    {
      // The lock covers the clearing alone and is released before the call below, which may add a
      // notice itself.
      std::lock_guard lock(noticeMutex_);
      notices_.clear();
    }
    list_->showDownloadCompleteAlert();
    // Needed for the rows without a notice too: one that came late would otherwise be missed here.
    ns::RunLoop::main().drain();
    EXPECT_EQ(notices(), c.shown ? std::vector<std::string>{"下载完成|笑脸"} : std::vector<std::string>{});
    // Each pass must see just its own record; a Waiting one left over would keep back the notice
    // in the Paused row.
    context_->deleteObject(other);
    context_->save();
  }
}

TEST_F(CurrentDownloadTest, AFinishedFileClearsTheRunningRecordAndAsksForTheNextStep) {
  auto done = record("gns://LIB/D", "d.bin", S::Finished, 1);
  auto next = record("gns://LIB/N", "n.bin", S::Waiting, 2);
  // The record and both counters are filled first, so that their clearing can be seen.
  store_->setDocDownload_downloading(done);
  store_->setProgress(1);
  store_->setTotalLenDownloaded(4096);
  list_->downloadDidFinishWithFile(done->docRelation());
  EXPECT_FALSE(store_->docDownload_downloading());
  EXPECT_EQ(store_->progress(), 0);
  EXPECT_EQ(store_->totalLenDownloaded(), 0);
  // With no free space a start cannot lead to a transfer, so Downloading below is the work of the
  // step alone.
  PXDData::setFreeDiskSpaceForTesting(0);
  // Just past the 0.2 s after which the next step is due.
  ns::Clock::advance(0.21);
  ns::RunLoop::main().drain();
  EXPECT_EQ(statusOf(next), statusValue(S::Downloading)) << "the next step ran 0.2 s later";
}

}  // namespace
}  // namespace downloadlisttest
