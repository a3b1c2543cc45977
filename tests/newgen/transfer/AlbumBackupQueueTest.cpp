// The album backup queue on a seeded photo library: what a scan takes and
// where it leaves the marks, the order in which records are taken, what the
// network does to the next record, the header button's guard, the network
// changes and the marks before sign-out.
#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <map>
#include <mutex>

#include "common/views/openSplitViewController.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/RouterObjects.h"
#include "common/transfer/AlbumBackupScan.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/TempDir.h"

namespace {

namespace scan = AlbumBackupScan;

constexpr const char* kBackupFolder = "gns://LIB/ALBUM";

// The upload list as the engine tells its album-backup header.
class BackupHeaderScreen : public FakeTransferScreen {
 public:
  void changeStatusImageWith(std::int64_t status) override { add("image " + std::to_string(status)); }
  void changeAutoSaveStatusTxtWith(std::int64_t status) override { add("text " + std::to_string(status)); }
  void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded, std::int64_t total,
                                                                 std::int64_t status,
                                                                 std::optional<TransferRun> run) override {
    if (run && !run->goesOn()) return;
    add("bytes " + std::to_string(uploaded) + "/" + std::to_string(total) + " " + std::to_string(status));
  }
  void showAutoSaveProgressRing() override { add("ring"); }
  std::shared_ptr<ui::ViewController> myPhotoVC() const override { return photoScreen; }
  std::shared_ptr<ui::ViewController> photoScreen;
  std::vector<std::string> take() {
    std::lock_guard lock(m_);
    auto out = std::move(heard_);
    heard_.clear();
    return out;
  }

 private:
  void add(std::string s) {
    std::lock_guard lock(m_);
    heard_.push_back(std::move(s));
  }
  std::mutex m_;
  std::vector<std::string> heard_;
};

// A document list showing one folder.
class BackupFolderList : public ui::ViewController, public PXDDocumentListScreen {
 public:
  std::optional<std::string> folder;
  bool keepsRows = true;
  std::optional<std::string> parentDocID() const override { return folder; }
  bool isNotRefresh() const override { return keepsRows; }
  void reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>&) override {}
};

class AlbumBackupQueueTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    header_ = std::make_shared<BackupHeaderScreen>();
    world_.transferScreen = header_;
    store_->setIsAutoSavePhotoOpen(true);
    store_->setIsAutoSaveVideoOpen(false);
    store_->setIsAutoSaveWiFiOnly(true);
    clearRecords();
    resetEngine();
    engine()->setUploadPathID(std::string(kBackupFolder));
  }
  void TearDown() override {
    ns::Clock::advance(2);  // the button's guard ends
    ns::RunLoop::main().drain();
    // A road a test started goes no further: its step, failing against the
    // next test's server, would move that test's records.
    corvane::test::forgetAlbumBackupRoad(*engine());
    drainBackupQueue();
    clearRecords();
    resetEngine();
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  static std::shared_ptr<PXDAutoSaveObjectUploader> engine() { return PXDAutoSaveObjectUploader::shareManger(); }
  static void resetEngine() {
    auto e = engine();
    e->setIsCanceled(false);
    e->setFinishTime(std::nullopt);
    e->setVideoFinishTime(std::nullopt);
    e->setUploadPathID(std::nullopt);
    e->setExistPhotoArr({});
  }
  // The queue's work has run, and what it sent to the main queue too.
  void drainBackupQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    engine()->autoSaveQueue()->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  void clearRecords() {
    for (const auto& row : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      context_->deleteObject(row);
    context_->save();
  }

  // A new photo in the camera roll, made now on the wall clock.
  static ph::Asset addPhoto() {
    std::string id;
    ns::ErrorPtr error;
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& request) {
          id = request.creationRequestForAssetFromImage(
              ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0, 0, 1, 1), {4, 4}, 1));
        },
        &error));
    return ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id).value();
  }

  std::vector<std::shared_ptr<DocPhotoAutoUpload>> records() {
    std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
    for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
    return rows;
  }
  std::vector<std::string> recordedAssets() {
    std::vector<std::string> ids;
    for (const auto& row : records()) ids.push_back(row->fileUrl().value_or(""));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  std::shared_ptr<DocPhotoAutoUpload> record(const std::string& name, std::int64_t status, double createdSeconds) {
    auto r = insert<DocPhotoAutoUpload>();
    r->setDocName(name);
    r->setFileUrl("asset-" + name);
    r->setPropertyType(1);
    r->setStatus(status);
    r->setParentDocID(std::string(kBackupFolder));
    r->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(createdSeconds));
    context_->save();
    return r;
  }

  corvane::test::TempDir home_;
  std::shared_ptr<BackupHeaderScreen> header_;
};

TEST_F(AlbumBackupQueueTest, TheFirstScanSkipsWhatTheFolderHoldsAndSetsTheMarksToTheTimeOfTheRead) {
  const ph::Asset inFolder = addPhoto();
  ns::Clock::advance(3);
  const ph::Asset fresh = addPhoto();
  // The folder holds a picture of the first photo's name and creation time.
  engine()->setExistPhotoArr(ns::Array{ns::Value(ns::Dictionary{
      {"name", inFolder.fileName}, {"client_mtime", scan::microsecondsOf(inFolder.creationDate)}})});
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  ns::Clock::advance(5);
  const std::int64_t scanStart = scan::microsecondsOf(ns::Date::date());

  engine()->checkAlbumForStartBackupType("isAll");
  ns::RunLoop::main().drain();

  EXPECT_EQ(recordedAssets(), std::vector<std::string>{fresh.localIdentifier});
  auto row = records().front();
  EXPECT_EQ(row->docName(), std::optional<std::string>(fresh.fileName));
  EXPECT_EQ(row->parentDocID(), std::optional<std::string>(kBackupFolder));
  // Parked for the network right away: no network.
  EXPECT_EQ(row->status(), std::optional<std::int64_t>(scan::kWaitingForNetwork));
  EXPECT_EQ(engine()->finishTime(), std::optional<std::int64_t>(scanStart));
  // Video backup is off and "isAll" did not scan videos.
  EXPECT_EQ(engine()->videoFinishTime(), std::nullopt);
  // The header heard of the scan, then of the parked record.
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"text 1", "image 11", "text 11"}));
}

// A backup switched on in an earlier run, in a process where nothing has
// asked for album access: the scan asks, then reads with the answer. With
// both kinds off nobody is asked.
TEST_F(AlbumBackupQueueTest, TheFirstScanOfAProcessAsksForAlbumAccessAndReadsWithTheAnswer) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const ph::Asset photo = addPhoto();
  struct Case {
    const char* what;
    bool backupOn;
    ph::AuthorizationStatus answer;
    ph::AuthorizationStatus after;
    std::size_t records;
  } cases[] = {
      {"granted", true, ph::AuthorizationStatus::Authorized, ph::AuthorizationStatus::Authorized, 1},
      {"refused", true, ph::AuthorizationStatus::Denied, ph::AuthorizationStatus::Denied, 0},
      {"backup off", false, ph::AuthorizationStatus::Authorized, ph::AuthorizationStatus::NotDetermined, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearRecords();
    resetEngine();
    engine()->setUploadPathID(std::string(kBackupFolder));
    store_->setIsAutoSavePhotoOpen(c.backupOn);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::NotDetermined);
    ph::PhotoLibrary::setAnswerWhenAsked(c.answer);
    engine()->checkAlbumForStartBackupType("isAll");
    // The answer comes on the library's queue, the scan then on the main one.
    ns::RunLoop::main().drain();
    drainBackupQueue();
    EXPECT_EQ(ph::PhotoLibrary::authorizationStatus(), c.after);
    EXPECT_EQ(records().size(), c.records);
    if (c.records) {
      EXPECT_EQ(recordedAssets(), std::vector<std::string>{photo.localIdentifier});
    }
  }
  ph::PhotoLibrary::setAnswerWhenAsked(ph::AuthorizationStatus::Authorized);
}

TEST_F(AlbumBackupQueueTest, APhotoExactlyAtTheMarkIsNotTakenAndAScanThatFindsNothingKeepsTheMark) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const ph::Asset atMark = addPhoto();
  const std::int64_t mark = scan::microsecondsOf(atMark.creationDate);
  engine()->setFinishTime(mark);
  engine()->checkAlbumForStartBackupType("photo");
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(engine()->finishTime(), std::optional<std::int64_t>(mark));

  ns::Clock::advance(1);
  const ph::Asset later = addPhoto();
  engine()->checkAlbumForStartBackupType("photo");
  EXPECT_EQ(recordedAssets(), std::vector<std::string>{later.localIdentifier});

  // To the microsecond, as the rule reads the times.
  ph::Asset probe = atMark;
  EXPECT_FALSE(scan::isNewerThanMark(probe, mark));
  // Half a microsecond over mark + 1, well above the double's step there.
  probe.creationDate = ns::Date::dateWithTimeIntervalSince1970((static_cast<double>(mark) + 1.5) / 1000000.0);
  ASSERT_EQ(scan::microsecondsOf(probe.creationDate), mark + 1);
  EXPECT_TRUE(scan::isNewerThanMark(probe, mark));
  EXPECT_TRUE(scan::isNewerThanMark(atMark, 0));
}

TEST_F(AlbumBackupQueueTest, APhotoTakenWhileTheScanRunsIsTakenByTheNextScan) {
  const ph::Asset before = addPhoto();
  ns::Clock::advance(1);
  std::optional<ph::Asset> during;
  auto reader = [&](ph::AssetMediaType type, const scan::AssetVisitor& each) {
    scan::readCameraRoll(type, each);
    // The camera takes a picture once the library has been read.
    ns::Clock::advance(1);
    during = addPhoto();
  };
  auto saver = [&](const std::vector<ph::Asset>& assets, bool) {
    // The records are stored while the mark still stands before them.
    EXPECT_LT(engine()->finishTime().value_or(0), scan::microsecondsOf(assets.back().creationDate));
    return scan::makeRecords(context_, assets, std::string(kBackupFolder), nullptr, false).size();
  };
  auto outcome = scan::scan(*engine(), "photo", true, false, reader, saver, [] {});
  EXPECT_EQ(outcome.recordsMade, 1u);
  EXPECT_EQ(recordedAssets(), std::vector<std::string>{before.localIdentifier});
  ASSERT_TRUE(during);

  scan::scan(*engine(), "photo", true, false, scan::readCameraRoll, saver, [] {});
  auto expected = std::vector<std::string>{before.localIdentifier, during->localIdentifier};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recordedAssets(), expected);
}

TEST_F(AlbumBackupQueueTest, AKillBetweenTheRecordsAndTheMarksLosesAndResendsNothing) {
  // The next record starts on Wi-Fi: its own road changes it, not the queue.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  const std::int64_t storedMark = scan::microsecondsOf(ns::Date::date());
  engine()->setFinishTime(storedMark);
  ns::Clock::advance(1);
  const ph::Asset first = addPhoto();
  ns::Clock::advance(1);
  const ph::Asset second = addPhoto();
  ns::Clock::advance(1);
  engine()->checkAlbumForStartBackupType("photo");
  EXPECT_EQ(records().size(), 2u);
  // The records are on disk before the marks move.
  EXPECT_FALSE(context_->hasChanges());
  // Killed before the marks were written: the next run has the old mark.
  engine()->setFinishTime(storedMark);
  ns::Clock::advance(1);
  auto store = context_->persistentStoreCoordinator()->persistentStore();
  const auto scannedBefore = store->rowsScanned();
  engine()->checkAlbumForStartBackupType("photo");
  // The scan looks its assets' records up, and the failed ones, by index.
  EXPECT_EQ(store->rowsScanned() - scannedBefore, 0u);
  auto expected = std::vector<std::string>{first.localIdentifier, second.localIdentifier};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recordedAssets(), expected);
  EXPECT_GT(engine()->finishTime().value_or(0), storedMark);
}

TEST_F(AlbumBackupQueueTest, PausedRecordsAndOneLeftUploadingGoBeforeWaitingOnesOldestFirst) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  record("W1", scan::kWaiting, 1);
  record("W2", scan::kWaitingForWiFi, 2);
  record("P3", scan::kPaused, 3);
  auto left = record("L4", scan::kUploading, 4);
  record("P5", scan::kPaused, 5);
  record("W6", scan::kWaiting, 6);
  record("F0", scan::kFailed, 0);
  record("S0", scan::kSucceeded, 0);
  std::vector<std::string> taken;
  for (int i = 0; i < 6; ++i) {
    engine()->readyToUploadNext();
    drainBackupQueue();
    // The record taken is parked for the network; it is then marked done
    // so that the next call shows the next one.
    std::shared_ptr<DocPhotoAutoUpload> parked;
    for (const auto& row : records())
      if (row->status() == scan::kWaitingForNetwork) parked = row;
    ASSERT_TRUE(parked);
    taken.push_back(parked->docName().value_or(""));
    parked->setStatus(scan::kSucceeded);
    context_->save();
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"P3", "L4", "P5", "W1", "W2", "W6"}));
  // Nothing left: completion, the byte text emptied, the backup bit cleared.
  ns::RunLoop::main().drain();
  header_->take();
  engine()->readyToUploadNext();
  ns::RunLoop::main().drain();
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"image 1", "text 1", "bytes 0/0 1"}));
  EXPECT_EQ(store_->transferFlag() & 2u, 0u);
  (void)left;
}

// The next record is the earliest of its kind as the store orders them (the
// first stored of equal dates, one without a date last) and is picked reading
// a single row, however many wait.
TEST_F(AlbumBackupQueueTest, TheEarliestRecordIsPickedReadingOneRow) {
  record("B", scan::kWaiting, 20);
  record("A1", scan::kWaitingForNetwork, 10);
  auto undated = record("N", scan::kWaiting, 0);
  undated->setUploadDate(std::nullopt);
  context_->save();
  record("A2", scan::kWaiting, 10);
  auto video = record("V", scan::kWaiting, 5);
  video->setPropertyType(2);  // the video backup is off
  context_->save();
  record("C", scan::kWaitingForWiFi, 30);
  record("S", scan::kSucceeded, 1);
  for (int i = 0; i < 40; ++i) record("Z" + std::to_string(i), scan::kWaiting, 100 + i);

  std::vector<std::string> picked;
  for (;;) {
    context_->reset();
    auto next = engine()->getIsWaiting();
    EXPECT_LE(context_->registeredObjects().size(), 1u);
    if (!next) break;
    picked.push_back(next->docName().value_or(""));
    next->setStatus(scan::kSucceeded);
    context_->save();
    if (picked.size() == 4) {
      // What was left uploading or paused is picked the same way.
      auto paused = record("P", scan::kPaused, 50);
      record("P0", scan::kPaused, 40);
      context_->reset();
      auto first = engine()->getIsPaused();
      EXPECT_LE(context_->registeredObjects().size(), 1u);
      ASSERT_TRUE(first);
      EXPECT_EQ(first->docName(), "P0");
      (void)paused;
    }
  }
  std::vector<std::string> expected = {"A1", "A2", "B", "C"};
  for (int i = 0; i < 40; ++i) expected.push_back("Z" + std::to_string(i));
  expected.push_back("N");
  EXPECT_EQ(picked, expected);
  // Counted by the store: the two paused photos are left, and the video
  // kind, asked by name, holds its one record.
  EXPECT_EQ(engine()->countOfKind(2, std::nullopt), 2u);
  EXPECT_EQ(engine()->countOfKind(8, std::string("video")), 1u);
}

// Each step of the queue (the record left uploading, the paused and the
// waiting one to take next, the count of what is left) is read through the
// store's indexes, for photos alone and for both kinds: no row of a full
// scan, so a step costs the same however many records there are.
TEST_F(AlbumBackupQueueTest, TheQueuesStepsReadNoFullScanOfTheRecords) {
  const std::int64_t states[] = {scan::kSucceeded, scan::kWaiting, scan::kFailed, scan::kWaitingForNetwork,
                                 scan::kSucceeded, scan::kPaused, scan::kWaitingForWiFi, scan::kSucceeded};
  context_->performBlockAndWait([&] {
    for (int i = 0; i < 400; ++i) {
      auto r = insert<DocPhotoAutoUpload>();
      r->setDocName("R" + std::to_string(i));
      r->setFileUrl("asset-R" + std::to_string(i));
      r->setPropertyType(i % 5 == 0 ? 2 : 1);
      r->setStatus(states[i % 8]);
      r->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1000.0 - i));
    }
    context_->save();
  });
  auto store = context_->persistentStoreCoordinator()->persistentStore();
  for (const bool videos : {false, true}) {
    SCOPED_TRACE(videos ? "photos and videos" : "photos");
    store_->setIsAutoSaveVideoOpen(videos);
    context_->reset();
    const auto before = store->rowsScanned();
    auto uploading = engine()->getIsUploading();
    auto paused = engine()->getIsPaused();
    auto waiting = engine()->getIsWaiting();
    const std::size_t left = engine()->countOfKind(2, std::nullopt);
    EXPECT_EQ(store->rowsScanned() - before, 0u);
    // What the steps found is what every record says.
    std::shared_ptr<DocPhotoAutoUpload> earliestPaused, earliestWaiting;
    std::size_t needed = 0;
    for (const auto& row : records()) {
      if (!videos && row->propertyType() != 1) continue;
      const std::int64_t status = row->status().value_or(0);
      auto earlier = [&](const std::shared_ptr<DocPhotoAutoUpload>& than) {
        return !than || row->uploadDate()->timeIntervalSince1970() < than->uploadDate()->timeIntervalSince1970();
      };
      if (status == scan::kPaused && earlier(earliestPaused)) earliestPaused = row;
      if ((status == scan::kWaiting || status == scan::kWaitingForNetwork || status == scan::kWaitingForWiFi) &&
          earlier(earliestWaiting))
        earliestWaiting = row;
      // A failed record is no one's to send until a scan finds its item.
      if (status != scan::kSucceeded && status != scan::kFailed) ++needed;
    }
    EXPECT_FALSE(uploading);
    ASSERT_TRUE(paused && waiting);
    EXPECT_EQ(paused->docName(), earliestPaused->docName());
    EXPECT_EQ(waiting->docName(), earliestWaiting->docName());
    EXPECT_EQ(left, needed);
  }
}

// A launch on a home whose backup left thousands of records waiting: the
// start (the scan of a library with nothing new, the count of what is left,
// the record taken next, parked for the network) reads a few records of the
// store, as many as with a handful waiting, and registers no more.
TEST_F(AlbumBackupQueueTest, AStartReadsAFewRecordsHoweverManyWait) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto store = context_->persistentStoreCoordinator()->persistentStore();
  std::map<int, std::pair<std::uint64_t, std::size_t>> readsAndRegistered;
  for (const int waiting : {5, 3000}) {
    SCOPED_TRACE(waiting);
    clearRecords();
    resetEngine();
    engine()->setUploadPathID(std::string(kBackupFolder));
    // Everything in the library was recorded before: the scan finds nothing.
    engine()->setFinishTime(scan::nowMicroseconds());
    context_->performBlockAndWait([&] {
      for (int i = 0; i < waiting; ++i) {
        auto r = insert<DocPhotoAutoUpload>();
        r->setDocName("IMG_" + std::to_string(10000 + i) + ".JPG");
        r->setFileUrl("waiting-" + std::to_string(i));
        r->setPropertyType(1);
        r->setStatus(scan::kWaiting);
        r->setParentDocID(std::string(kBackupFolder));
        r->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1600000000.0 + i));
      }
      context_->save();
      context_->reset();
    });
    const auto before = store->rowsRead();
    engine()->checkAlbumForStartBackupType("isAll");
    drainBackupQueue();
    readsAndRegistered[waiting] = {store->rowsRead() - before, context_->registeredObjects().size()};
    // The earliest record is the one parked; the others wait as they were.
    std::size_t parked = 0;
    for (const auto& row : records())
      if (row->status() == scan::kWaitingForNetwork) {
        ++parked;
        EXPECT_EQ(row->docName(), "IMG_10000.JPG");
      }
    EXPECT_EQ(parked, 1u);
  }
  EXPECT_LE(readsAndRegistered[3000].first, readsAndRegistered[5].first);
  EXPECT_LE(readsAndRegistered[3000].second, readsAndRegistered[5].second);
  EXPECT_LE(readsAndRegistered[3000].first, 5u);
}

// The backup's end drawn on the main queue after a new take began (a
// sign-in's scan, the network's return): "done" is not drawn over it.
TEST_F(AlbumBackupQueueTest, TheBackupsEndIsNotDrawnOverATakeBegunMeanwhile) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  record("S0", scan::kSucceeded, 0);
  ns::RunLoop::main().drain();
  header_->take();
  engine()->readyToUploadNext();
  drainBackupQueue();
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"image 1", "text 1", "bytes 0/0 1"}));

  // The judge the end is drawn by: a take begun since, even one ended
  // again, is no longer the rest the end saw.
  const TransferRun atRest = TransferRun::ofBackupAtRest(engine());
  EXPECT_TRUE(atRest.goesOn());
  auto next = record("W1", scan::kWaiting, 1);
  engine()->beginRoad(next);
  EXPECT_FALSE(atRest.goesOn());
  engine()->stopRoad();
  EXPECT_FALSE(atRest.goesOn());
  EXPECT_TRUE(TransferRun::ofBackupAtRest(engine()).goesOn());
}

TEST_F(AlbumBackupQueueTest, TheNetworkDecidesWhetherTheNextRecordStartsOrWaits) {
  struct Case {
    ns::NetworkKind network;
    bool wifiOnly;
    std::int64_t status;
    const char* header;
  };
  const Case cases[] = {
      {ns::NetworkKind::None, true, scan::kWaitingForNetwork, "11"},
      {ns::NetworkKind::None, false, scan::kWaitingForNetwork, "11"},
      {ns::NetworkKind::Cellular, true, scan::kWaitingForWiFi, "10"},
      // A started record goes its own road: its asset is missing, so the
      // road fails it and the queue finds nothing more.
      {ns::NetworkKind::Cellular, false, scan::kFailed, "3"},
      {ns::NetworkKind::WiFi, true, scan::kFailed, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.network) << (c.wifiOnly ? " wifi only" : ""));
    clearRecords();
    auto next = record("N", scan::kWaiting, 1);
    next->setParentDocID(std::string("gns://LIB/OLD"));
    context_->save();
    kit::Reachability::setDeviceNetwork(c.network);
    store_->setIsAutoSaveWiFiOnly(c.wifiOnly);
    header_->take();
    engine()->readyToUploadNext();
    drainBackupQueue();
    EXPECT_EQ(next->status(), c.status);
    // A record always goes to the current backup folder.
    EXPECT_EQ(next->parentDocID(), std::optional<std::string>(kBackupFolder));
    // Stored as well: a kill now keeps the folder and the parked state.
    EXPECT_FALSE(context_->hasChanges());
    std::vector<std::string> shown{std::string("image ") + c.header, std::string("text ") + c.header};
    if (c.status == scan::kFailed) {
      shown.insert(shown.end(), {"image 1", "text 1", "bytes 0/0 1"});
      EXPECT_EQ(store_->transferFlag() & 2u, 0u);
    } else {
      EXPECT_NE(store_->transferFlag() & 2u, 0u);
    }
    EXPECT_EQ(header_->take(), shown);
  }
}

TEST_F(AlbumBackupQueueTest, WhilePausedNothingIsTakenAndTheHeaderShowsThePause) {
  auto waiting = record("W", scan::kWaiting, 1);
  engine()->setIsCanceled(true);
  engine()->readyToUploadNext();
  ns::RunLoop::main().drain();
  EXPECT_EQ(waiting->status(), scan::kWaiting);
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"ring", "image 2", "text 2"}));
}

TEST_F(AlbumBackupQueueTest, TheHeaderButtonIsDeafHalfASecondAndEachTapMeanwhileAddsAStep) {
  struct Tap {
    double at;
    bool acted;
  };
  struct Case {
    const char* name;
    std::vector<Tap> taps;
    bool pausedAtEnd;
  };
  const Case cases[] = {
      {"0.0 pauses, 0.3 is ignored and keeps it deaf until 1.0, 1.1 resumes",
       {{0.0, true}, {0.3, false}, {1.1, true}},
       false},
      {"the guard is down at 1.0",
       {{0.0, true}, {0.3, false}, {1.0, true}, {1.1, false}},
       false},
      {"0.4 without a tap before keeps the guard to 1.0", {{0.0, true}, {0.4, false}, {0.9, false}}, true},
  };
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ns::Clock::advance(3);
    ns::RunLoop::main().drain();
    engine()->setIsCanceled(false);
    const double start = ns::Clock::now();
    bool paused = false;
    for (const Tap& tap : c.taps) {
      ns::Clock::advance(start + tap.at - ns::Clock::now());
      ns::RunLoop::main().drain();
      engine()->clickPauseBtn();
      const bool nowPaused = engine()->isCanceled();
      EXPECT_EQ(nowPaused != paused, tap.acted) << "tap at " << tap.at;
      paused = nowPaused;
    }
    EXPECT_EQ(engine()->isCanceled(), c.pausedAtEnd);
  }
}

TEST_F(AlbumBackupQueueTest, NetworkChangesParkTheRecordInFlightAndTakeItAgainUnlessPaused) {
  auto inFlight = record("A", scan::kUploading, 1);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto monitor = kit::Reachability::reachabilityForInternetConnection();
  auto changed = [&] {
    ns::Notification n;
    n.objectRef = monitor;
    n.object = monitor.get();
    engine()->handleNetChangeWith(n);
  };
  changed();
  EXPECT_EQ(inFlight->status(), scan::kWaitingForNetwork);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(engine()->isCanceled());
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"image 11", "text 11"}));

  // Wi-Fi again: the record is taken again (and, its asset missing, failed
  // by its road).
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  changed();
  drainBackupQueue();
  EXPECT_FALSE(engine()->isCanceled());
  EXPECT_EQ(inFlight->status(), scan::kFailed);
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"image 3", "text 3", "image 1", "text 1", "bytes 0/0 1"}));

  // A pause by the user outlasts network changes.
  inFlight->setStatus(scan::kUploading);
  engine()->setIsCanceled(true);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  changed();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  changed();
  ns::RunLoop::main().drain();
  EXPECT_EQ(inFlight->status(), scan::kUploading);
  EXPECT_TRUE(engine()->isCanceled());
  EXPECT_TRUE(header_->take().empty());
}

TEST_F(AlbumBackupQueueTest, WiFiOnlyOnACellularNetworkStopsTheTransferAndShowsTheWait) {
  auto inFlight = record("A", scan::kUploading, 1);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  engine()->pauseUploadWhenWiFiOnly();
  EXPECT_TRUE(header_->take().empty());
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  engine()->pauseUploadWhenWiFiOnly();
  EXPECT_EQ(header_->take(), (std::vector<std::string>{"image 10", "text 10"}));
  EXPECT_EQ(inFlight->status(), scan::kUploading);
  EXPECT_FALSE(engine()->isCanceled());
}

TEST_F(AlbumBackupQueueTest, SignOutMovesTheMarksBackToWhatWasConfirmed) {
  constexpr double kT = 1700000000.25;
  const std::int64_t T = static_cast<std::int64_t>(kT * 1000000.0);
  struct Case {
    const char* name;
    std::optional<std::int64_t> markBefore;
    std::vector<std::pair<std::int64_t, double>> rows;  // state, creation seconds
    std::optional<std::int64_t> markAfter;
  };
  const Case cases[] = {
      {"latest confirmed photo", 5, {{scan::kSucceeded, kT - 10}, {scan::kSucceeded, kT}, {scan::kWaiting, kT + 10}}, T},
      {"nothing confirmed: one before the oldest", 5, {{scan::kWaiting, kT + 10}, {scan::kPaused, kT}}, T - 1},
      {"no record", 5, {}, 5},
      {"never scanned", std::nullopt, {{scan::kSucceeded, kT}}, std::nullopt},
      // A twin not sent is not passed: the records go with the session.
      {"a twin of the latest confirmed not sent", 5, {{scan::kSucceeded, kT}, {scan::kUploading, kT}}, T - 1},
      {"an older one failed", 5, {{scan::kFailed, kT - 10}, {scan::kSucceeded, kT}, {scan::kWaiting, kT + 10}}, T},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    int n = 0;
    for (const auto& [state, seconds] : c.rows) record("R" + std::to_string(n++), state, seconds);
    engine()->setFinishTime(c.markBefore);
    engine()->changeFinishTimeWhenLogout();
    EXPECT_EQ(engine()->finishTime(), c.markAfter);
  }
}

TEST_F(AlbumBackupQueueTest, ABackedUpFileShowsInTheFolderListInViewOrItsFolderIsMarked) {
  constexpr const char* kAddRow = "AddOneCellRowForPaUpload_PXDCategoryTableViewController";
  kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule", [this, kAddRow] {
    return std::make_shared<RecordingTarget>(world_, "PXDDocumentModule", std::vector<std::string>{kAddRow});
  });
  struct Case {
    const char* name;
    bool withDocID;
    bool pushedOverHub;
    std::int64_t selectedTab;
    const char* rowTo;  // "list", "photos" or nothing
    bool marked;
  };
  const Case cases[] = {
      {"the documents tab shows the folder", true, false, 0, "list", false},
      {"the transfers tab shows the folder's screen over the hub", true, true, 2, "photos", true},
      {"a screen over the hub, another tab selected", true, true, 0, nullptr, true},
      {"no document id", false, false, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.recorded.clear();
    world_.lastParams.clear();
    store_->setViewShouldUpdateArr({});
    auto list = std::make_shared<BackupFolderList>();
    list->folder = kBackupFolder;
    auto documents = std::make_shared<ui::NavigationController>();
    documents->pushViewController_animated(list, false);
    auto hub = std::make_shared<BackupHeaderScreen>();
    hub->photoScreen = std::make_shared<ui::ViewController>();
    world_.transferScreen = hub;
    auto hubStack = std::make_shared<ui::NavigationController>();
    hubStack->pushViewController_animated(hub, false);
    if (c.pushedOverHub) hubStack->pushViewController_animated(hub->photoScreen, false);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({documents, std::make_shared<ui::NavigationController>(), hubStack});
    tabs->setSelectedIndex(c.selectedTab);
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tabs, std::make_shared<ui::NavigationController>()});
    targets_->services().split = split;

    auto done = record("IMG_1.JPG", scan::kSucceeded, 1);
    if (c.withDocID) done->setDocID(std::string(kBackupFolder) + "/IMG_1.JPG");
    engine()->refreshFolderIfNeed(done);

    const std::string call = std::string("PXDDocumentModule.") + kAddRow;
    EXPECT_EQ(world_.recorded.count(call), c.rowTo ? 1u : 0u);
    if (c.rowTo) {
      const ns::Value params = world_.lastParams[call];
      auto expected = std::string(c.rowTo) == "list" ? std::static_pointer_cast<ns::Object>(list)
                                                     : std::static_pointer_cast<ns::Object>(hub->photoScreen);
      EXPECT_EQ(params["crl"].object(), expected);
      EXPECT_EQ(routerRecordOf<DocPhotoAutoUpload>(params["DocPhotoAutoUpload"]), done);
    }
    const ns::Array marks = store_->viewShouldUpdateArr();
    EXPECT_EQ(marks.size(), c.marked ? 1u : 0u);
    if (c.marked) {
      EXPECT_EQ(marks.front().stringValue(), kBackupFolder);
    }
  }
  world_.transferScreen = header_;
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
}

}  // namespace
