// The old store's hand-offs to the transfer screens and engine, on the old
// screens themselves: the transfer flag with its silent sound, the download
// record of a file to open, the download hand-over and pause, the upload
// scheduling by network and record, the combined pauses, the two clearings
// with the cached-listing helpers, and the pad's detail pane they close.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/UploadControl.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/KMPreviewViewController.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMBackGroudMusicTool.h"
#include "oldgen/transfer/KMDownloader.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/media/AudioPlayer.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "tests/oldgen/transfer/HeldDownloads.h"
#include "tests/oldgen/session/OldPaneServices.h"
#include "tests/oldgen/store/OldTreeFixture.h"
#include "tests/support/TestServer.h"

namespace {

using corvane::test::TestServer;

// The tables further down write these states as raw numbers beside their labels: 1 is downloading,
// 2 paused, 3 waiting for Wi-Fi and 5 finished. A change of the enum's values has to be carried
// into those tables by hand.
constexpr std::int64_t kWaiting = statusValue(DocDownloadStatus::Waiting);
constexpr std::int64_t kDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kPaused = statusValue(DocDownloadStatus::Paused);
constexpr std::int64_t kFinished = statusValue(DocDownloadStatus::Finished);

// Puts the device and the store into one known state in which transfers may run, and supplies the
// records the tests transfer. The transfer screens are reached through a shared manager that
// outlives a single test, so what a test leaves in them is taken out again at both ends.
class OldTransferTest : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    // Work that is still queued on the main loop runs here, before the state below is set, so it
    // cannot alter that state in the middle of the test.
    ns::RunLoop::main().drain();
    store->setSUserId("u-transfer");
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSWifiOnly(true);
    // 1 << 40 is 1,099,511,627,776 bytes, plenty for every file size used here. A test about
    // missing room sets its own lower number.
    DataStoreCore::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
    store->setDownloadingTask(nullptr);
    store->setTransferFlag(0);
    store->setAccountInvalidFlag(false);
    store->setIsClearCacheFlag(false);
    downloads()->setDownloader(nullptr);
  }
  void TearDown() override {
    // Five seconds is longer than the delayed starts and saves these tests wait for. They come due
    // and run while the network and disk overrides still stand, instead of firing inside the next
    // test.
    ns::Clock::advance(5);
    ns::RunLoop::main().drain();
    store->stopBGM();
    store->setDownloadingTask(nullptr);
    // The downloader goes after the drain, since a start that ran in the drain may just have put
    // one in place.
    downloads()->setDownloader(nullptr);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    kit::Reachability::useMachineNetwork();
    OldTreeFixture::TearDown();
  }

  static std::shared_ptr<DownloadViewController> downloads() {
    return TransferViewController::sharedManager()->downloadController();
  }

  static std::shared_ptr<UploadViewController> uploads() {
    return TransferViewController::sharedManager()->uploadController();
  }

  // Makes a tree entry and a download record that points to it, unsaved, so the caller saves the
  // context once its rows are complete. Name and revision are fixed; the resume-state test relies
  // on "r1" when it reads the state back.
  std::shared_ptr<DocDownload> download(const std::string& docID, std::int64_t status, std::int64_t downloaded = 10,
                                        std::int64_t size = 100, double progress = 0.1, double date = 100) {
    auto relation = node(docID, "big.bin", size);
    // Entry and record begin with the same status. Tests check the two separately afterwards,
    // because some calls change the record and leave its entry behind.
    relation->docDetail()->setDownloadStatus(status);
    auto d = insert<DocDownload>();
    d->setDocID(docID);
    d->setDocName("big.bin");
    d->setRev("r1");
    d->setStatus(status);
    d->setDownloadedSize(downloaded);
    d->setDataSize(size);
    d->setProgress(progress);
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    d->setDocRelation(relation);
    return d;
  }
  // The name makes both the document id and the file URL, so two uploads in one test need
  // different names. The date decides which waiting upload is taken first. The caller saves.
  std::shared_ptr<DocUpload> upload(const std::string& name, std::int64_t status, double date) {
    auto u = insert<DocUpload>();
    u->setDocID("gns://UP/" + name);
    u->setFileUrl("file:///up/" + name);
    u->setStatus(status);
    u->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    return u;
  }
  // A download list loading the record, as its start would leave it.
  void loading(const std::string& docID) { downloads()->setDownloader(KMDownloader::initWithDocID(docID)); }
  // What the list loads once the delayed starts have run.
  std::string loadedAfter(double seconds) {
    // A delayed start passes through several queues, and each step here lets it go one further:
    // the clock makes it due, the first drain runs it on the main loop, the empty sync waits for
    // the load queue.
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
    // A start the main queue handed to the list's load queue has run there.
    if (auto queue = downloads()->loadQueue()) queue->sync([] {});
    // What the load queue posted back to the main loop needs a second drain before the list's
    // state can be read.
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    // The id is an empty string when the list has no downloader, which is how tests state that
    // nothing was started.
    return downloads()->loadingDocID();
  }
};

// ---- the transfer flag and the sound it keeps playing

class OldTransferFlagTest : public OldTransferTest {
 protected:
  void SetUp() override {
    OldTransferTest::SetUp();
    // The application package carries the silent sound.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  }
  void TearDown() override {
    OldTransferTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  // False when the tool or its player is missing as well as when the player is silent, so it can
  // be asked at any moment without a check first.
  bool playing() const {
    auto tool = store->bgmTool();
    return tool && tool->audioPlayer() && tool->audioPlayer()->isPlaying();
  }
};

// The rows are one continuing sequence, not separate cases: each starts from the flag the row
// before left, so a row put in or moved changes the expected flags after it.
TEST_F(OldTransferFlagTest, TheFlagTableAndTheSoundItKeeps) {
  struct Step {
    const char* what;
    bool signedIn;
    // A signed bit value: positive sets the bit, negative clears it, zero leaves the flag. Uploads
    // are 1, album backup 2, downloads 4. It is not a sum: from 5, another 4 stays 5 rather than
    // 9, and -2 without bit 2 also stays 5.
    std::int64_t d;
    std::uint64_t flag;
    bool soundHeld;
  };
  const Step steps[] = {
      {"uploads start", true, 1, 1, true},
      {"downloads start", true, 4, 5, true},
      {"downloads again: no second bit", true, 4, 5, true},
      {"album backup not running: nothing removed", true, -2, 5, true},
      {"zero changes nothing", true, 0, 5, true},
      {"uploads end", true, -1, 4, true},
      {"album backup starts", true, 2, 6, true},
      {"album backup ends", true, -2, 4, true},
      {"the last kind ends: the sound stops", true, -4, 0, false},
      {"zero on zero: the sound stays stopped", true, 0, 0, false},
      {"downloads again", true, 4, 4, true},
      {"signed out, even a positive change: zero, the sound stops", false, 4, 0, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    store->setSFlagIsLogin(s.signedIn);
    store->changeTransferFlag(s.d);
    EXPECT_EQ(store->transferFlag(), s.flag);
    // The delegate starts the sound when the application leaves with a
    // transfer running.
    if (store->transferFlag() != 0 && !store->bgmTool()) store->playBGM();
    // The test never stops the sound itself. When the flag falls to 0, as from 4 with -4, the tool
    // has to be gone through the flag change alone.
    EXPECT_EQ(store->bgmTool() != nullptr, s.soundHeld);
    if (s.soundHeld) {
      EXPECT_TRUE(playing());
    }
  }
  // Counts players rather than tools, so a player that went on sounding after its tool was dropped
  // would show up here.
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
}

TEST_F(OldTransferFlagTest, PlayTwiceKeepsOneToolAndStopTwiceDoesNothingTheSecondTime) {
  store->playBGM();
  auto tool = store->bgmTool();
  ASSERT_TRUE(tool);
  store->playBGM();
  // The second call has to keep the same object. A new tool would start another player, which the
  // count of 1 below would catch.
  EXPECT_EQ(store->bgmTool(), tool);
  EXPECT_TRUE(playing());
  EXPECT_EQ(media::AudioPlayer::playingCount(), 1u);
  // The player is held on its own because stopping drops the tool. That way the test can tell a
  // player that was stopped from one that was merely let go.
  auto player = tool->audioPlayer();
  store->stopBGM();
  EXPECT_EQ(store->bgmTool(), nullptr);
  EXPECT_FALSE(player->isPlaying());
  store->stopBGM();
  EXPECT_EQ(store->bgmTool(), nullptr);
}

TEST_F(OldTransferTest, TheDownloadListStartingCountsDownloadsAsRunningOnlyWhileSignedIn) {
  store->setSFlagIsLogin(false);
  // The upload bit is set beforehand so that 0 proves something: signed out, starting the list
  // clears the whole flag instead of just leaving out the download bit.
  store->setTransferFlag(1);
  downloads()->startDownload();
  EXPECT_EQ(store->transferFlag(), 0u);
}

// ---- the download record of a file to open

TEST_F(OldTransferTest, CreatOrUpdateDocDownloadResetsTheRecordItHasOrMakesOne) {
  auto finished = download("gns://O/DONE", kFinished, 100, 100, 1.0, 50);
  finished->setCachePath("O/DONE/downloadCache/big.bin");
  auto relation = finished->docRelation();
  // The link from the entry to its record is set by hand, as the helper only points the record at
  // the entry. The call is given the entry and has to find the existing record from there.
  relation->setDocDownload(finished);
  // The entry now says r2 while its record still says r1, so the revision checked below can only
  // have come from the entry.
  relation->docDetail()->setRev("r2");
  auto bare = node("gns://O/NEW", "new.txt", 42);
  bare->docDetail()->setRev("n1");
  context->save();
  ns::Clock::advance(10);
  // Read before the calls and compared exactly afterwards, which holds only as long as the test
  // clock stands still in between.
  const double now = ns::Date::date().timeIntervalSince1970();

  store->creatOrUpdateDocDownload(relation);
  store->creatOrUpdateDocDownload(bare);

  // One record was reset and one was made, so two in all. A third would mean the finished file got
  // a second record.
  EXPECT_EQ(count("DocDownload"), 2u);
  EXPECT_EQ(relation->docDownload(), finished);
  EXPECT_EQ(finished->status(), kWaiting);
  EXPECT_EQ(finished->downloadedSize(), 0);
  EXPECT_EQ(finished->rev(), "r2");
  // The reset covers status, downloaded size, revision and date. Progress and cache path keep
  // their old values, so a reset record can show progress 1.0 with 0 bytes downloaded.
  EXPECT_EQ(finished->progress(), 1.0);
  EXPECT_EQ(finished->cachePath(), "O/DONE/downloadCache/big.bin");
  EXPECT_DOUBLE_EQ(finished->downloadDate()->timeIntervalSince1970(), now);
  auto made = bare->docDownload();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->docID(), "gns://O/NEW");
  EXPECT_EQ(made->docName(), "new.txt");
  EXPECT_EQ(made->dataSize(), 42);
  EXPECT_EQ(made->rev(), "n1");
  EXPECT_EQ(made->status(), kWaiting);
  // The calls save by themselves; the test does not save after them.
  EXPECT_FALSE(context->hasChanges());
}

// ---- the download hand-over without a running task

TEST_F(OldTransferTest, TheHandOverFollowsTheRunningRecordAndTheTarget) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> running;  // nothing: no running record
    std::int64_t runningDownloaded;
    bool target;                         // a waiting record of another document
    bool targetIsRunning;                // the target is the running record itself
    // The state the call is asked to give the running record. The table shows when the record
    // takes it and when something else decides.
    std::int64_t state;
    std::optional<std::int64_t> runningAfter;
    std::optional<std::int64_t> entryAfter;  // the running entry's download state
    const char* loaded;                      // what the list loads 0.5 s later
  };
  // A running record in state 1 or 3 takes the state asked for, and one already paused keeps 2.
  // Complete data wins over the request: with 100 of 100 bytes in, asking for 2 gives 5. The entry
  // follows in the downloading rows, but stays at 3 when its record goes from 3 to 4.
  const Case cases[] = {
      {"downloading gives way to the target", 1, 10, true, false, 0, 0, 0, "gns://H/T"},
      {"downloading, every byte in: finished", 1, 100, true, false, 2, 5, 5, "gns://H/T"},
      {"downloading paused, no target: the queue's next", 1, 10, false, false, 2, 2, 2, "gns://H/Q"},
      {"the target is the running record: left running", 1, 10, false, true, 2, 1, 1, "gns://H/R"},
      {"waiting for Wi-Fi takes the state, its entry does not", 3, 10, true, false, 4, 4, 3, "gns://H/T"},
      {"paused keeps its state", 2, 10, true, false, 0, 2, 2, "gns://H/T"},
      {"nothing running, nothing given: only the downloader goes", std::nullopt, 0, false, false, 2, std::nullopt,
       std::nullopt, ""},
  };
  // The downloads the list starts ask a server that holds their tickets
  // (the package names its service path).
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  HeldDownloads held;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order counts: the last case's downloads are stopped before the records they belong to
    // are deleted from the tree.
    held.stop();
    treerecords::clearTree(context);
    std::shared_ptr<DocDownload> running;
    if (c.running) running = download("gns://H/R", *c.running, c.runningDownloaded, 100, 0.1, 10);
    // 30 of 100 bytes and progress 0.3 are unlike the running record's values, so finding them in
    // the store later shows they came from the target.
    auto target = c.target ? download("gns://H/T", kWaiting, 30, 100, 0.3, 30) : nullptr;
    // Both arguments are then the same object, which is how the call can see that there is nothing
    // to hand over.
    if (c.targetIsRunning) target = running;
    // The queue's next, for a pause without a target.
    auto queued = c.target || c.targetIsRunning ? nullptr : download("gns://H/Q", kWaiting, 0, 100, 0, 20);
    context->save();
    // Even without a running record the list is given a downloader for some earlier document. The
    // last row would otherwise have nothing to drop and would pass without proving it.
    loading(running ? "gns://H/R" : "gns://H/EARLIER");

    store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(c.state, running, target, false);

    if (c.targetIsRunning) {
      EXPECT_EQ(downloads()->loadingDocID(), "");
      loading("gns://H/R");  // still loading it: nothing was stopped
    } else {
      EXPECT_EQ(downloads()->downloader(), nullptr);
    }
    if (running) {
      EXPECT_EQ(running->status(), c.runningAfter);
      EXPECT_EQ(running->docRelation()->docDetail()->downloadStatus(), c.entryAfter);
    }
    if (target && !c.targetIsRunning) {
      EXPECT_EQ(target->status(), kDownloading);
      // The store's progress and byte count are seeded from the target's record before its first
      // byte arrives, so a download that goes on from 30 bytes does not show as starting from 0.
      EXPECT_FLOAT_EQ(store->progress(), 0.3f);
      EXPECT_EQ(store->totalLenDownloaded(), 30);
    }
    // The start is delayed, so the list is asked half a second of test time later. For the paused
    // row without a target this is also where the queue's waiting record turns up.
    EXPECT_EQ(loadedAfter(0.5), c.loaded);
    EXPECT_FALSE(context->hasChanges());
  }
  // The downloads stop while the bundle path still names their service; only then is the path put
  // back.
  held.stop();
  ns::Bundle::setMainBundlePath("");
}

// The target's own status decides here. Nothing else is running and the list has no downloader,
// yet a record that already says downloading gets no delayed start.
TEST_F(OldTransferTest, ATargetAlreadyDownloadingIsNotStartedAgain) {
  auto target = download("gns://H/T", kDownloading);
  context->save();
  store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, nullptr, target, false);
  EXPECT_EQ(target->status(), kDownloading);
  EXPECT_EQ(loadedAfter(0.5), "");
}

TEST_F(OldTransferTest, TwoTargetsInQuickSuccessionLoadInCallOrder) {
  auto first = download("gns://H/1", kWaiting);
  auto second = download("gns://H/2", kWaiting);
  context->save();
  store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, nullptr, first, false);
  // The second call comes while the first start is still pending, so two delayed starts wait at
  // the same time.
  ns::Clock::advance(0.1);
  store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, nullptr, second, false);
  // The clock stands at 0.25 s: the first target has loaded, the second, called at 0.1 s, has not.
  // At 0.35 s the second has replaced it. Each start thus keeps its own delay, somewhere between
  // 0.15 and 0.25 s, and the later call does not cancel the earlier one.
  EXPECT_EQ(loadedAfter(0.15), "gns://H/1");
  EXPECT_EQ(loadedAfter(0.1), "gns://H/2");
}

// ---- the hand-over of a running task: its resume state is kept

TEST_F(OldTransferTest, ARunningTaskHandsOverWithItsResumeStateBesideTheCacheFile) {
  TestServer server;
  const std::string content(200000, 'x');
  server.putFile("/files/big.bin", content);
  // The server holds the answer after 5000 of the 200000 bytes, so the task cannot finish before
  // the hand-over.
  auto hold = server.hold("/files/big.bin", "", 5000);
  auto running = download("gns://H/R", kDownloading, 0, static_cast<std::int64_t>(content.size()));
  auto target = download("gns://H/T", kWaiting, 40, 100, 0.4);
  context->save();
  // The record must begin without a cache path, or the check that the hand-over gives it one would
  // prove nothing.
  ASSERT_FALSE(running->cachePath());

  auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/big.bin")));
  task->resume();
  ns::RunLoop::main().runUntil([&] { return task->countOfBytesReceived() >= 5000; });
  // This task in the store is what sets the test apart from the table above, where the store has
  // none and the target changes state within the call itself.
  store->setDownloadingTask(task);
  // 5000 / 200000 = 0.025, so the store's progress and length agree with what the task has
  // received.
  store->setProgress(0.025f);
  store->setTotalLenDownloaded(5000);
  loading("gns://H/R");

  store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(kPaused, running, target, false);
  EXPECT_EQ(downloads()->downloader(), nullptr);
  // With a running task, the target is taken up only after the task has given its resume state on
  // another queue, so its status has to be waited for.
  ns::RunLoop::main().runUntil([&] { return target->status() == kDownloading; });

  EXPECT_EQ(running->status(), kPaused);
  // The record was made with 0 bytes, so the 5000 was written by the hand-over.
  EXPECT_EQ(running->downloadedSize(), 5000);
  // A record without a cache path got one; the resume state lies beside it.
  ASSERT_TRUE(running->cachePath());
  const auto url = KMData::getAbsolutePathWithRelativePath_pathHandleType(running->cachePath(), 1);
  const std::string cacheFile = ns::URL::URLWithString(*url)->path();
  // Just the resume state is on disk. The cache file itself must not exist, since a partial file
  // there could be taken for the finished document.
  EXPECT_FALSE(std::filesystem::exists(cacheFile));
  // The state is read back under the document id, the revision and the server's host. All three
  // have to be the ones it was written with, and the revision is the "r1" of the helper.
  auto state = ResumeFile::read(cacheFile, ResumeFileHeader{"gns://H/R", "r1", "127.0.0.1"});
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->empty());
  // The target's start is scheduled from the task's queue once the resume
  // state is kept, a moment after its record says downloading.
  std::string loaded;
  // Small steps, up to one second in all, instead of one jump: a start scheduled only after the
  // clock had jumped would not be due yet.
  for (int step = 0; step < 10 && loaded != "gns://H/T"; ++step) loaded = loadedAfter(0.1);
  EXPECT_EQ(loaded, "gns://H/T");
  EXPECT_FLOAT_EQ(store->progress(), 0.4f);
  // The resume file lies on disk, outside the records, so the test removes it itself.
  ResumeFile::clear(cacheFile);
}

// ---- the running download paused without a successor

TEST_F(OldTransferTest, PauseDownloadingPausesOnlyADownloadingRecordAndThenDropsTheDownloader) {
  struct Case {
    std::int64_t listed;
    std::int64_t after;
    bool downloaderDropped;
  };
  // Only the record in state 1 is paused and costs the list its downloader. Those waiting in 3 and
  // 4 keep their state, and the downloader stays.
  for (const Case c : {Case{1, 2, true}, Case{3, 3, false}, Case{4, 4, false}}) {
    SCOPED_TRACE(c.listed);
    treerecords::clearTree(context);
    auto record = download("gns://P/R", c.listed);
    context->save();
    loading("gns://P/R");
    store->pauseDownloading();
    // The store still finds the record as its running one in each of the three end states, so
    // being named here does not mean that bytes are moving.
    EXPECT_EQ(store->docDownload_downloading(), record);
    EXPECT_EQ(record->status(), c.after);
    // This pause writes the record and not its entry: after 1 became 2 the entry still says 1. The
    // hand-over, in contrast, changes both for a downloading record.
    EXPECT_EQ(record->docRelation()->docDetail()->downloadStatus(), c.listed);
    EXPECT_EQ(downloads()->loadingDocID().empty(), c.downloaderDropped);
    EXPECT_FALSE(context->hasChanges());
  }
}

// ---- uploads: network state by record

TEST_F(OldTransferTest, UploadSchedulingFollowsTheNetworkAndTheRecord) {
  using K = ns::NetworkKind;
  struct Case {
    const char* what;
    K network;
    bool wifiOnly;
    std::optional<std::int64_t> inFlight;  // nothing: only a waiting upload
    std::int64_t after;
  };
  // In these rows 3 is uploading, 10 waiting for Wi-Fi and 11 waiting for a network. The network
  // picks the result: none gives 11, cellular with Wi-Fi only gives 10, and a usable network gives
  // 3. A record already in the right state is left alone.
  const Case cases[] = {
      {"offline, uploading: paused, waits for a network", K::None, true, 3, 11},
      {"offline, waiting for Wi-Fi: waits for a network", K::None, true, 10, 11},
      {"offline, already waiting for a network: left", K::None, true, 11, 11},
      {"cellular, Wi-Fi only, uploading: waits for Wi-Fi", K::Cellular, true, 3, 10},
      {"cellular, Wi-Fi only, already waiting for Wi-Fi: left", K::Cellular, true, 10, 10},
      {"cellular, Wi-Fi only off, waiting for a network: started", K::Cellular, false, 11, 3},
      {"Wi-Fi, waiting for Wi-Fi: started", K::WiFi, true, 10, 3},
      {"Wi-Fi, uploading: left", K::WiFi, true, 3, 3},
      {"waiting, offline: waits for a network", K::None, true, std::nullopt, 11},
      {"waiting, cellular with Wi-Fi only: waits for Wi-Fi", K::Cellular, true, std::nullopt, 10},
      {"waiting, Wi-Fi: started", K::WiFi, true, std::nullopt, 3},
  };
  // A started upload's first step is held by a server of its own: a step that
  // failed before the record is looked at would pause it.
  TestServer server;
  auto held = server.hold("/file");
  auto manager = KMRequestManager::sharedManager();
  // The request manager is shared by the whole process, so its address settings are kept here and
  // put back at the end.
  const auto previousIp = manager->ipAddress();
  const auto previousVlsp = manager->sPortVLSPFORMAT();
  const auto previousHttps = manager->useHttps();
  manager->setIpAddress(std::string("127.0.0.1"));
  manager->setUseHttps(false);
  manager->setSPortVLSPFORMAT(server.port());
  // The store holds the server's address as well, and both have to name the test server.
  store->setSIpAddress(std::string("127.0.0.1"));
  store->setSUseHttps(false);
  store->setSPortVLSPFORMAT(server.port());
  // Restoring in a destructor also covers an ASSERT that leaves the test early. It is declared
  // after the server and the hold, so it is destroyed first, while both still exist.
  struct Restore {
    std::function<void()> run;
    ~Restore() { run(); }
  } restore{[&] {
    // Requests are cancelled and their callbacks drained before the hold is released and the old
    // address returns, so that no held step goes on against the wrong server.
    manager->cancelAllRequests();
    ns::RunLoop::main().drain();
    held.release();
    manager->setIpAddress(previousIp);
    manager->setSPortVLSPFORMAT(previousVlsp);
    manager->setUseHttps(previousHttps);
  }};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    treerecords::clearTree(context);
    kit::Reachability::setDeviceNetwork(c.network);
    store->setSWifiOnly(c.wifiOnly);
    store->setUploadProgress(0.5f);
    // A length the record itself does not have. If it turns up in the record's uploaded size, the
    // scheduler copied it there from the store.
    store->setUploadedLength(500);
    auto u = upload("one", c.inFlight.value_or(statusValue(DocUploadStatus::Waiting)), 100);
    context->save();

    KMData::getIsUploadingAndStartUpload();
    ns::RunLoop::main().drain();

    EXPECT_EQ(u->status(), c.after);
    // A record the scheduler stopped kept how far it came.
    const bool stopped = c.inFlight && *c.inFlight != c.after && c.after != 3;
    // From 3 to 11 the record must hold 500. From 11 to 3 it was started, not stopped, and from 11
    // to 11 nothing happened, so in both it must not.
    EXPECT_EQ(u->uploadedSize() == std::optional<std::int64_t>(500), stopped);
    // The upload bit is set in every row, also where the upload has to wait: work that waits for a
    // network still counts as a transfer.
    EXPECT_EQ(store->transferFlag() & 1, 1u);
    ASSERT_EQ(uploads()->uploadArr().size(), 2u);
    ASSERT_EQ(uploads()->uploadArr()[0].size(), 1u);
    EXPECT_EQ(uploads()->uploadArr()[0][0]->status(), c.after);
    // A waiting record's start is saved soon (a kill before it leaves the
    // record waiting); every other change at once.
    const bool startedWaiting = !c.inFlight && c.after == statusValue(DocUploadStatus::Uploading);
    EXPECT_EQ(context->hasChanges(), startedWaiting);
    if (startedWaiting) {
      // The late save is awaited inside its own case. Left pending, it would fall into the next
      // one, after the tree was cleared, and upset the check for unsaved changes.
      ns::Clock::advance(UploadControl::kRecordSaveDelay + 0.5);
      ns::RunLoop::main().runUntil([&] { return !context->hasChanges(); });
    }
  }
}

TEST_F(OldTransferTest, TheOldestWaitingUploadGoesFirstAndTheUploadBitGoesWhenNoneWaits) {
  // The rows are made out of date order, so taking them in the order they were inserted would
  // fail. The finished upload has the earliest date of all and must still be passed over.
  auto newer = upload("newer", statusValue(DocUploadStatus::Waiting), 300);
  auto oldest = upload("oldest", statusValue(DocUploadStatus::Waiting), 100);
  auto middle = upload("middle", statusValue(DocUploadStatus::Waiting), 200);
  auto done = upload("done", statusValue(DocUploadStatus::Finished), 50);
  context->save();
  // The download bit is set first to show that the scheduler touches only its own bit: 4 becomes 5
  // while uploads are found and goes back to 4, not 0.
  store->setTransferFlag(4);
  std::vector<std::shared_ptr<DocUpload>> order;
  // Each pass may start one upload. Marking it finished frees the place for the next and keeps it
  // from being counted again in a later pass.
  for (int i = 0; i < 3; ++i) {
    KMData::getIsUploadingAndStartUpload();
    for (const auto& u : {newer, oldest, middle})
      if (u->status() == statusValue(DocUploadStatus::Uploading)) {
        order.push_back(u);
        u->setStatus(statusValue(DocUploadStatus::Finished));  // the engine finished it
      }
    context->save();
  }
  EXPECT_EQ(order, (std::vector<std::shared_ptr<DocUpload>>{oldest, middle, newer}));
  EXPECT_EQ(done->status(), statusValue(DocUploadStatus::Finished));
  EXPECT_EQ(store->transferFlag(), 5u);
  // The fourth pass finds nothing waiting, and it is this pass that clears the upload bit.
  // Finishing the last upload did not.
  KMData::getIsUploadingAndStartUpload();
  EXPECT_EQ(store->transferFlag(), 4u);
}

TEST_F(OldTransferTest, AnUploadIsNotTakenUpWithoutRoomOnTheDevice) {
  std::vector<std::string> notices;
  store->setNoticePresenter([&](const std::string& text, const std::string&) { notices.push_back(text); });
  DataStoreCore::setFreeDiskSpaceForTesting(219715200);
  auto u = upload("big", statusValue(DocUploadStatus::Waiting), 1);
  context->save();
  KMData::getIsUploadingAndStartUpload();
  ns::RunLoop::main().drain();
  // Paused, not left uploading with nothing running.
  EXPECT_EQ(u->status(), statusValue(DocUploadStatus::Paused));
  // Exactly one notice: a scheduler that went on trying the same upload would add more.
  EXPECT_EQ(notices, std::vector<std::string>{"本地存储空间不足，请清理后重新上传"});
  // The presenter refers to a local list of this test and has to go before that list does.
  store->setNoticePresenter(nullptr);
}

TEST_F(OldTransferTest, AStalledUploadRestartsAfterTheReturnToTheForeground) {
  // Signed out, a restart takes the record up without sending a step: no
  // server answers here.
  store->setSFlagIsLogin(false);
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "bytes went out meanwhile" : "stalled");
    treerecords::clearTree(context);
    auto u = upload("stalled", statusValue(DocUploadStatus::WaitingForNetwork), 1);
    u->setUploadedSize(700);
    context->save();
    // The store's length equals the record's 700 bytes, the mark the later check compares against.
    store->setUploadedLength(700);
    store->restartUpload();
    // The check has not come at 3.5 s and has come at 3.6 s. Bytes reported just before it still
    // count: 900 against 700 leaves the record waiting, while an unchanged 700 restarts it.
    ns::Clock::advance(3.5);
    ns::RunLoop::main().drain();
    EXPECT_EQ(u->status(), statusValue(DocUploadStatus::WaitingForNetwork));
    if (moved) store->setUploadedLength(900);
    ns::Clock::advance(0.1);
    ns::RunLoop::main().drain();
    EXPECT_EQ(u->status(), moved ? statusValue(DocUploadStatus::WaitingForNetwork)
                                 : statusValue(DocUploadStatus::Uploading));
  }
}

// ---- the combined pauses

TEST_F(OldTransferTest, ThePauseAtStartAndEndStopsPartUploadsAndPausesOnlyUploads) {
  TestServer server;
  server.putFile("/part", std::string(10, 'p'));
  auto hold = server.hold("/part");
  // Pairs of status before and after. The waiting and running states 0, 3, 10 and 11 become 2; the
  // upload in 1 and the one already paused in 2 are left alone.
  const std::pair<std::int64_t, std::int64_t> states[] = {{0, 2}, {3, 2}, {10, 2}, {11, 2}, {1, 1}, {2, 2}};
  std::vector<std::shared_ptr<DocUpload>> rows;
  for (std::size_t i = 0; i < std::size(states); ++i)
    rows.push_back(upload("s" + std::to_string(i), states[i].first, static_cast<double>(i)));
  auto downloading = download("gns://X/D", kDownloading);
  auto preview = insert<DocPreview>();
  preview->setStatus(1);
  context->save();
  auto part = KMUploadRequest::init();
  part->setTaskPartUploadPut(ns::URLSession::sharedSession()->dataTaskWithRequest(ns::URLRequest(server.urlForPath("/part"))));
  part->taskPartUploadPut()->resume();
  // The pause must meet a request that is really under way, so the test goes on only when the
  // server holds it.
  ASSERT_TRUE(hold.runMainUntilHeld());
  ASSERT_EQ(part->taskPartUploadPut()->state(), ns::NSURLSessionTaskStateRunning);
  store->setUploadRequestArr({ns::Value(part)});
  store->setIsUploadCancelled(false);

  KMData::pauseUpload_Preview();

  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->status(), states[i].second) << states[i].first;
  // The running download is not touched, and neither is the preview, although the method's name
  // mentions it.
  EXPECT_EQ(downloading->status(), kDownloading);
  EXPECT_EQ(preview->status(), 1);
  EXPECT_TRUE(store->isUploadCancelled());
  EXPECT_TRUE(store->uploadRequestArr().empty());
  // The test's own pointer keeps the request alive after the store's list is emptied, so its task
  // can still be asked whether it was stopped.
  EXPECT_NE(part->taskPartUploadPut()->state(), ns::NSURLSessionTaskStateRunning);
  EXPECT_FALSE(context->hasChanges());
}

TEST_F(OldTransferTest, PausingEverythingStopsTheRunningDownloadUploadsAndThePreview) {
  // Pairs of status before and after: 0, 1, 3 and 4 all become 2, so waiting downloads are paused
  // along with the running one. 5 and 6 keep their state.
  const std::pair<std::int64_t, std::int64_t> states[] = {{0, 2}, {1, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}};
  std::vector<std::shared_ptr<DocDownload>> rows;
  for (std::size_t i = 0; i < std::size(states); ++i)
    rows.push_back(download("gns://E/" + std::to_string(i), states[i].first, 10, 100, 0.1, static_cast<double>(i)));
  auto uploading = upload("e", statusValue(DocUploadStatus::Uploading), 1);
  auto preview = insert<DocPreview>();
  preview->setStatus(1);
  context->save();
  loading("gns://E/1");

  KMData::pauseDownload_Upload_Preview();

  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->status(), states[i].second) << states[i].first;
  EXPECT_EQ(store->docDownload_downloading(), rows[1]);
  EXPECT_EQ(downloads()->downloader(), nullptr);
  EXPECT_EQ(uploading->status(), statusValue(DocUploadStatus::Paused));
  EXPECT_EQ(preview->status(), kDocPreviewStatusPaused);
  // The lookup no longer returns the preview once it is paused, though its row is still there, as
  // the check above shows.
  EXPECT_EQ(KMData::getDocPreview(), nullptr);
  EXPECT_FALSE(context->hasChanges());
}

// ---- clearCache against clearAllInfo

class OldClearingTest : public OldTransferTest {
 protected:
  // Fills every table that counts() looks at, so that a zero after a clearing means the rows were
  // removed. The tree has two entries, made by the two downloads.
  void SetUp() override {
    OldTransferTest::SetUp();
    running_ = download("gns://C/RUN", kDownloading);
    download("gns://C/WAIT", kWaiting);
    insert<History>();
    insert<DocPreview>()->setStatus(1);
    insert<DocThumbnail>();
    upload("kept", statusValue(DocUploadStatus::Waiting), 1);
    insert<SearchDocDetail>();
    insert<RootFolderDetail>();
    insert<DocPhotoAutoUpload>();
    context->save();
    // The folder below the cache follows the document id, C/RUN, as a real download of that record
    // would lie. Asking with true also creates the cache folder.
    cacheFile_ = KMUserPathManager::getFileCacheURLWithForceCreate(true).path() + "/C/RUN/downloadCache/big.bin";
    std::filesystem::create_directories(std::filesystem::path(cacheFile_).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile_, std::string_view("bytes")));
    // This file lies with the user's information and not in the cache folder; it is what tells the
    // two clearings apart on disk.
    settingsFile_ = KMUserPathManager::getUserInfoURL().path();
    ASSERT_TRUE(ns::File::writeAtomically(settingsFile_, std::string_view("settings")));
    loading("gns://C/RUN");
    // Both lists load their rows now. If they were empty from the start, finding them empty after
    // the clearing would say nothing.
    uploads()->refreshDataView();
    downloads()->refreshDataView();
  }
  void TearDown() override {
    // Removing a file that is already gone is no error, so this serves both clearings.
    std::filesystem::remove(settingsFile_);
    OldTransferTest::TearDown();
  }
  std::map<std::string, std::size_t> counts() {
    std::map<std::string, std::size_t> rows;
    for (const char* entity : {"DocDownload", "History", "DocPreview", "DocThumbnail", "DocUpload", "DocRelation",
                               "DocDetail", "SearchDocDetail", "RootFolderDetail", "DocPhotoAutoUpload"})
      rows[entity] = count(entity);
    return rows;
  }
  // Asks without creating. With true, the question itself would bring the folder back, and a check
  // that it is gone could never pass.
  std::string cacheFolder() const { return KMUserPathManager::getFileCacheURLWithForceCreate(false).path(); }

  std::shared_ptr<DocDownload> running_;
  std::string cacheFile_;
  std::string settingsFile_;
};

TEST_F(OldClearingTest, ClearCacheKeepsTheTreeAndUploadsWhereClearAllInfoLeavesNothing) {
  struct Case {
    const char* what;
    bool all;
    std::map<std::string, std::size_t> rows;
    bool settingsKept;
    bool uploadListKept;
    // Both stop the running record first, which drops its downloader.
    bool downloaderDropped;
  };
  const std::map<std::string, std::size_t> before = counts();
  // The expected numbers come from the real counts before the clearing, so a row added in SetUp
  // needs no change here.
  std::map<std::string, std::size_t> cache = before, all = before;
  for (const char* gone : {"DocDownload", "History", "DocPreview", "DocThumbnail"}) cache[gone] = 0;
  for (auto& [entity, n] : all) n = 0;
  ASSERT_EQ(before.at("DocRelation"), 2u);
  const Case cases[] = {{"clearCache", false, cache, true, true, true}, {"clearAllInfo", true, all, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first clearing used up the rows and files, so the second case fills them in again.
    if (&c != &cases[0]) SetUp();
    if (c.all)
      store->clearAllInfo();
    else
      store->clearCache();
    // Goes past the half second after which clearCache does its emptying; without it the tables
    // would still be full.
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    ui::Automation::settle();

    EXPECT_EQ(counts(), c.rows);
    EXPECT_FALSE(std::filesystem::exists(cacheFile_));
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
    EXPECT_EQ(std::filesystem::exists(settingsFile_), c.settingsKept);
    auto downloader = downloads()->downloader();
    EXPECT_EQ(downloader == nullptr, c.downloaderDropped);
    if (downloader) {
      EXPECT_TRUE(downloader->isCancelled());
    }
    EXPECT_TRUE(downloads()->downloadArr()[0].empty());
    // The list has to agree with the table: the one waiting upload stays after clearCache and is
    // gone after clearAllInfo.
    EXPECT_EQ(uploads()->uploadArr()[0].size(), c.uploadListKept ? 1u : 0u);
    EXPECT_FALSE(store->isClearCacheFlag());
    EXPECT_FALSE(context->hasChanges());
  }
}

TEST_F(OldClearingTest, ClearCachePausesAtOnceAndEmptiesHalfASecondLater) {
  // Thumbnail work is marked as under way so that the end of the test can show it was reset with
  // the rest.
  store->setConvertThumnailArr(KMData::Records{running_});
  store->setIsConverttingThumnail(true);
  store->clearCache();

  EXPECT_TRUE(store->isClearCacheFlag());
  EXPECT_EQ(running_->status(), kPaused);
  // No download starts while the cache is cleared.
  auto late = download("gns://C/LATE", kWaiting);
  context->save();
  // The record is waiting and the network is there, so the clearing flag is what holds this start
  // back.
  downloads()->startDownload();
  ns::Clock::advance(0.49);
  ns::RunLoop::main().drain();
  EXPECT_EQ(late->status(), kWaiting);
  // The running, the waiting and the late record: nothing is deleted before the half second is
  // over.
  EXPECT_EQ(count("DocDownload"), 3u);
  EXPECT_TRUE(std::filesystem::exists(cacheFile_));
  EXPECT_TRUE(store->isClearCacheFlag());

  // 0.49 + 0.02 = 0.51 s, just past the delay. The two steps enclose the half second closely, so a
  // changed delay fails one side or the other.
  ns::Clock::advance(0.02);
  ns::RunLoop::main().drain();
  EXPECT_EQ(count("DocDownload"), 0u);
  EXPECT_FALSE(std::filesystem::exists(cacheFile_));
  EXPECT_FALSE(store->isClearCacheFlag());
  EXPECT_TRUE(store->convertThumnailArr().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
}

TEST_F(OldClearingTest, ClearAllInfoWithoutACacheFolderStillEmptiesEveryTableAndTheSettingsFile) {
  // The missing folder must not end the clearing early, before the settings file and the tables
  // have had their turn.
  std::filesystem::remove_all(cacheFolder());
  store->clearAllInfo();
  EXPECT_FALSE(std::filesystem::exists(settingsFile_));
  // The tables go on the tree's queue, after the call.
  EXPECT_EQ(count("DocRelation"), 2u);
  ns::RunLoop::main().drain();
  for (const auto& [entity, n] : counts()) EXPECT_EQ(n, 0u) << entity;
}

// ---- the cached-listing helpers

TEST_F(OldTransferTest, CachedListingsLoseTheFilesOfEntriesNoLongerListed) {
  const std::string folder = KMUserPathManager::getFolderStructURLWithForceCreate(true)->path() + "/listing-test";
  std::filesystem::create_directories(folder);
  const std::string a = folder + "/a.bin", b = folder + "/b.bin";
  for (const auto& file : {a, b}) ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view("x")));
  auto entry = [](const char* docid, const std::string& saveID) {
    ns::Dictionary d{{"docid", docid}};
    if (!saveID.empty()) d.set("SaveID", saveID);
    return ns::Value(std::move(d));
  };
  const std::string aURL = ns::URL::fileURLWithPath(a).absoluteString();
  ns::Array cached{entry("gns://L/a", aURL), entry("gns://L/b", ns::URL::fileURLWithPath(b).absoluteString()),
                   entry("gns://L/c", "file://"), entry("gns://L/d", "")};
  const ns::Array listing{entry("gns://L/a", ""), entry("gns://L/new", "")};

  // Changes the cached list in place. Only a is in the new listing, so b loses its file and its
  // entry, while c and d lose just their entries: with no file to delete, they must still go
  // through without trouble.
  KMData::clearDeletedFileCacheWithFileArray_cachedStruct(listing, cached);
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_FALSE(std::filesystem::exists(b));
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].dictionary().get("docid").stringValue(), "gns://L/a");

  ns::Array fresh = listing;
  // The new listing comes without saved locations. They are copied over from the cached entry with
  // the same document id, so a keeps its file and the unknown entry gets no key at all.
  KMData::loadSaveIDWithFileArray_CachedStruct(fresh, cached);
  EXPECT_EQ(fresh[0].dictionary().get("SaveID").stringValue(), aURL);
  EXPECT_FALSE(fresh[1].dictionary().find("SaveID"));
  std::filesystem::remove_all(folder);
}

TEST_F(OldTransferTest, AnEntrysCachedRecordComesFromItsParentsListing) {
  const std::string folder = KMUserPathManager::getFolderStructURLWithForceCreate(true)->path() + "/LT/B";
  std::filesystem::create_directories(folder);
  const ns::Array listing{ns::Value(ns::Dictionary{{"docid", "gns://LT/B/C"}, {"name", "c.txt"}}),
                          ns::Value(ns::Dictionary{{"docid", "gns://LT/B/D"}, {"name", "d.txt"}})};
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(listing), folder + "/struct.plist"));
  auto found = KMData::getFileInfoWithGNS("gns://LT/B/D");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->get("name").stringValue(), "d.txt");
  // Two ways to find nothing: Q is not in a listing that exists, and the folder LT/Q has no
  // listing at all. Both give an empty result.
  EXPECT_FALSE(KMData::getFileInfoWithGNS("gns://LT/B/Q"));
  EXPECT_FALSE(KMData::getFileInfoWithGNS("gns://LT/Q/C"));
  std::filesystem::remove_all(KMUserPathManager::getFolderStructURLWithForceCreate(true)->path() + "/LT");
}

TEST_F(OldTransferTest, AFoldersDateAndAPathWithoutItsFirstComponent) {
  struct DateCase {
    std::optional<double> modified, client;
    std::optional<double> expected;
  };
  // The modified date wins when it is there: 10 and 20 give 10. Without it the client's date is
  // used, giving 20, and with neither there is no date.
  for (const DateCase c : {DateCase{10, 20, 10}, DateCase{std::nullopt, 20, 20}, DateCase{std::nullopt, std::nullopt, std::nullopt}}) {
    auto relation = node("gns://F/" + std::to_string(c.client.value_or(0)) + std::to_string(c.modified.value_or(0)), "f", -1);
    if (c.modified) relation->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(*c.modified));
    if (c.client) relation->docDetail()->setClient_mtime(ns::Date::dateWithTimeIntervalSince1970(*c.client));
    auto date = KMData::createCommonFolderDetail(relation);
    ASSERT_EQ(date.has_value(), c.expected.has_value());
    if (date) {
      EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.expected);
    }
  }
  EXPECT_FALSE(KMData::createCommonFolderDetail(nullptr));
  // A leading slash counts as a component of its own, so "/a/b" loses just the slash while "a/b"
  // loses the a. The slash alone leaves an empty string.
  const std::pair<const char*, const char*> paths[] = {{"/a/b", "a/b"}, {"a/b", "b"}, {"/", ""}};
  for (const auto& [path, expected] : paths) EXPECT_EQ(KMData::removeFirstPathComponent(path), expected) << path;
}

}  // namespace

// ---- the pad's detail pane

namespace {

// Gives a screen each part that closing takes away: buttons on both sides, a title and a content
// view. A screen without them would count as closed before anything happened.
template <class Screen>
std::shared_ptr<Screen> dressedAsPane(std::shared_ptr<Screen> screen) {
  auto bar = KMNavigationBar::initWithWidth(openSplitViewController::detailPaneWidth());
  bar->setLeftBarButtonItems({std::make_shared<ui::Button>()});
  bar->setRightBarButtonItems({std::make_shared<ui::Button>()});
  bar->setNavigatioBarTitle("file.txt");
  // The bar starts hidden so that a test can tell whether closing showed it again.
  bar->setHidden(true);
  screen->view()->addSubview(bar);
  screen->setNavigationBar(bar);
  auto content = std::make_shared<ui::View>();
  screen->view()->addSubview(content);
  screen->setContentView(content);
  return screen;
}

template <class Screen>
std::shared_ptr<Screen> paneScreen() {
  return dressedAsPane(Screen::init());
}

// True only when every part is gone. False therefore means that something is left, not that
// nothing was touched.
bool paneIsEmpty(const KMPaneScreen& screen) {
  auto bar = screen.navigationBar();
  return bar->leftBarButtonItems().empty() && bar->rightBarButtonItems().empty() &&
         bar->titleView()->subviews().empty() && !screen.contentView()->superview();
}

// A web page screen of the pane: its own bar, its page and its notice.
template <class WebScreen>
bool webPaneIsEmpty(const WebScreen& screen) {
  auto bar = screen.navigationBar();
  // The notice may not have been made yet; a missing one counts as gone.
  auto notice = screen.noSearchResultLabel();
  return bar->leftBarButtonItems().empty() && bar->rightBarButtonItems().empty() &&
         bar->titleView()->subviews().empty() && !screen.webView()->superview() && !(notice && notice->superview());
}

}  // namespace

// Opens four previews at once, three of them on the running download, and registers them where the
// store and the transfer screens look for them. Some tests call TearDown and SetUp themselves to
// get a fresh set, so the two must stay an exact pair.
class OldPaneTest : public OldClearingTest {
 protected:
  void SetUp() override {
    OldClearingTest::SetUp();
    // Two columns, master and detail, so the split view has a master column to collapse and bring
    // back.
    services_->split->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>()});
    AppServices::registerServices(services_);
    open_ = paneScreen<KMPhoneNewDetailViewController>();
    web_ = KMPreviewWebViewController::initWithFile_handleType(running_->docRelation(), "preview");
    // Asking for the view loads it, so the bar and page exist before a test looks at them.
    web_->view();
    pager_ = paneScreen<KMPreviewViewController>();
    link_ = KMExternalLinkPreviewViewController::initWithFile(std::nullopt);
    link_->view();
    TransferViewController::sharedManager()->setViewControllerIPhone(open_);
    store->setPreviewWebViewController(web_);
    store->setPreviewViewController(pager_);
    store->setExternalLinkPreviewController(link_);
    store->setPreviewArray(KMData::Records{running_});
    store->setIsCommonOpen(true);
    store->setOpenDocRelation(running_->docRelation());
  }
  // The shared manager and the store would otherwise keep these screens into the next test. The
  // phone setting and the empty services are restored before the base class clears the rest.
  void TearDown() override {
    TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
    store->setPreviewWebViewController(nullptr);
    store->setPreviewViewController(nullptr);
    store->setExternalLinkPreviewController(nullptr);
    store->setIsCommonOpen(false);
    store->setOpenDocRelation(nullptr);
    OldPaneServices::setPad(false);
    AppServices::registerServices(nullptr);
    OldClearingTest::TearDown();
  }
  // Always in the order open file, web page, pager, external link, so a failed comparison shows by
  // position which screen differs.
  std::vector<bool> emptied() const {
    return {paneIsEmpty(*open_), webPaneIsEmpty(*web_), paneIsEmpty(*pager_), webPaneIsEmpty(*link_)};
  }

  std::shared_ptr<OldPaneServices> services_ = std::make_shared<OldPaneServices>();
  std::shared_ptr<KMPhoneNewDetailViewController> open_;
  std::shared_ptr<KMPreviewWebViewController> web_;
  std::shared_ptr<KMPreviewViewController> pager_;
  std::shared_ptr<KMExternalLinkPreviewViewController> link_;
};

// On a pad the open previews close half a second later, with the tables;
// on a phone the pane is left as it is.
TEST_F(OldPaneTest, ClearingTheCacheOnAPadClosesEveryOpenPreview) {
  for (bool pad : {true, false}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    if (!pad) {
      // The pad run has closed everything, so the phone run needs new screens to show that they
      // stay.
      TearDown();
      SetUp();
    }
    OldPaneServices::setPad(pad);
    // The master column is collapsed first; otherwise its being visible at the end would not show
    // that closing brought it back.
    services_->split->collapseBarButtonTapped(services_->split->collapseBarButton());
    store->clearCache();
    ns::Clock::advance(0.49);
    ns::RunLoop::main().drain();
    // Just before the half second all four screens are still complete, on the pad too.
    EXPECT_EQ(emptied(), std::vector<bool>(4, false));
    EXPECT_TRUE(store->isCommonOpen());

    ns::Clock::advance(0.02);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_EQ(emptied(), std::vector<bool>(4, pad));
    EXPECT_EQ(store->isCommonOpen(), !pad);
    EXPECT_EQ(store->openDocRelation() == nullptr, pad);
    EXPECT_EQ(store->previewArray().empty(), pad);
    EXPECT_EQ(services_->split->isCollapsed(), !pad) << "the master column comes back";
    // The pager keeps its bar shown; the others leave theirs as they were.
    EXPECT_EQ(pager_->navigationBar()->isHidden(), !pad);
    EXPECT_FALSE(web_->navigationBar()->isHidden());
  }
}

// The hand-over's close flag closes the open-file screen only while the
// running download was started by opening a file, and only on a pad.
TEST_F(OldPaneTest, TheHandOversCloseFlagClosesTheOpenFileOnlyForAnOpenedFileOnAPad) {
  struct Case {
    const char* what;
    bool pad, commonOpen, closeFlag, closed;
  } cases[] = {
      {"pad, opened file, close flag", true, true, true, true},
      {"pad, opened file, no flag", true, true, false, false},
      {"pad, a plain download", true, false, true, false},
      {"phone", false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt before each case, the first included. The last SetUp is matched by the TearDown the
    // test framework runs.
    TearDown();
    SetUp();
    OldPaneServices::setPad(c.pad);
    store->setIsCommonOpen(c.commonOpen);
    // No target is given, so the close flag is the only thing that can act on the pane.
    store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(kPaused, running_, nullptr,
                                                                                  c.closeFlag);
    ns::RunLoop::main().drain();
    EXPECT_EQ(paneIsEmpty(*open_), c.closed);
    // The web preview keeps its parts in every case: the flag reaches the open-file screen and not
    // the other previews.
    EXPECT_FALSE(webPaneIsEmpty(*web_));
  }
}

// With YES the open-file screen also pauses the running download, and the
// next one starts.
TEST_F(OldPaneTest, ClosingTheOpenFileWithYesPausesTheRunningDownloadAndStartsTheNext) {
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "YES" : "NO");
    if (pause) {
      TearDown();
      SetUp();
    }
    // The screen pauses the download of the document it shows.
    open_ = dressedAsPane(KMPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload(
        running_->docRelation(), false, false));
    TransferViewController::sharedManager()->setViewControllerIPhone(open_);
    store->setIsCommonOpen(true);
    store->setOpenDocRelation(running_->docRelation());
    // The button stands for YES and a null pointer for NO. That is the whole difference between
    // the two runs; the open-file state is cleared in both.
    open_->closeCurrentPreview(pause ? std::make_shared<ui::Button>() : nullptr);
    EXPECT_FALSE(store->isCommonOpen());
    EXPECT_EQ(store->openDocRelation(), nullptr);
    EXPECT_EQ(running_->status(), pause ? kPaused : kDownloading);
    // With NO the list still loads the document it had from SetUp. With YES the paused record
    // gives way, and the waiting one is loaded after the usual delay.
    EXPECT_EQ(loadedAfter(0.5), pause ? "gns://C/WAIT" : "gns://C/RUN");
    EXPECT_TRUE(paneIsEmpty(*open_));
  }
}
