// The old album backup engine on the old local Corvane with a seeded photo
// library: the scan through the asset library (records that find their
// asset again by its URL, the folder comparison of a first scan only), a
// gone asset, one asset in parts read from its representation, a kill in
// the middle of a part, and a whole library backed up end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/AlbumBackupRequestFrame.h"
#include "common/transfer/AlbumBackupScan.h"
#include "oldgen/screens/settings/KMAutoSaveSettingController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "common/transfer/UploadParts.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "shell/AppDelegate.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/BackupStopRows.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/PartSizeAnswers.h"
#include "tests/oldgen/transfer/OldScreenSignOut.h"
#include "tests/common/views/ViewFixture.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/TempDir.h"
#include "tests/support/StepFaultRows.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/UploadFaultRows.h"
#include "tests/support/ChangedPictureBackup.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/WiFiOnlyStops.h"

namespace {

using corvane::test::TestCorvane;

constexpr std::int64_t kOldBackupPart = 4194304;
constexpr std::int64_t kOldRowFailed = -1;
constexpr std::int64_t kOldRowWaiting = 0;
constexpr std::int64_t kOldRowSucceeded = 1;
constexpr std::int64_t kOldRowWaitingForWiFi = 10;
constexpr std::int64_t kOldRowWaitingForNetwork = 11;

// An asset of the seeded library.
struct SeededAsset {
  std::string id;
  std::string source;
  ph::Asset asset;
  std::string url() const { return ph::AssetsLibrary::assetURLOf(asset); }
  std::string name() const { return ph::AssetRepresentation(asset).filename(); }
  std::int64_t createdAt() const { return AlbumBackupScan::microsecondsOf(asset.creationDate); }
};

class OldAlbumBackupEngineTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    corvane().addUploadResources();
    corvane().addEntryResources();
    const std::string alice = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    store().setIsUploadCancelled(false);
    store().setIsAutoSavePhotoOpen(true);
    store().setIsAutoSaveVideoOpen(true);
    store().setIsAutoSaveWiFiOnly(true);
    folder_ = corvane().organisation().librariesOf(alice).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    clearRecords();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    corvane::test::openBackupSessionHere<KMPhotoAutoUploadRequest>();
    kill();
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    engine()->setExistPhotoArr({});
    engine()->setUploadPathID(folder_);
    store().setViewShouldUpdateArr({});
    // The hub an earlier test drew keeps that test's screen and header.
    TransferViewController::destorySingleton();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldRequestFixture::TearDown();
    for (const auto& task : engine()->checkUploadArr()) task->cancel();
    kill();
    ns::Clock::advance(KMPhotoAutoUploadRequest::kFollowUpDelay);
    ns::RunLoop::main().drain();
    drainEngineQueue();
    engine()->setUploadPathID(std::nullopt);
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    store().setIsAutoSavePhotoOpen(false);
    store().setIsAutoSaveVideoOpen(false);
    store().setIsAutoSaveWiFiOnly(true);
    store().setViewShouldUpdateArr({});
    clearRecords();
    OldRequestFixture::TearDown();
  }

  static std::shared_ptr<KMAutoSaveObjectUploader> engine() { return KMAutoSaveObjectUploader::shareManger(); }
  static UploadViewController::BackupHeader header() {
    ns::RunLoop::main().drain();
    return TransferViewController::sharedManager()->uploadController()->backupHeader();
  }
  // The device's network changes and the engine hears of it.
  void networkBecomes(ns::NetworkKind kind) {
    kit::Reachability::setDeviceNetwork(kind);
    auto monitor = kit::Reachability::reachabilityForInternetConnection();
    ns::Notification n;
    n.objectRef = monitor;
    n.object = monitor.get();
    engine()->handleNetChangeWith(n);
  }

  // What a launch finds of the engine: nothing of the asset in memory.
  void kill() { corvane::test::forgetAlbumBackupRoad(*engine()); }
  void drainEngineQueue() { corvane::test::drainAlbumBackupQueue(*engine()); }

  // A file of size bytes that no other seed repeats, in the library as a
  // picture or a video created at the given second.
  SeededAsset seed(ph::AssetMediaType type, const std::string& name, std::size_t size, double createdAt) {
    SeededAsset seeded;
    seeded.source = home_.file("in/" + name);
    std::filesystem::create_directories(std::filesystem::path(seeded.source).parent_path());
    ns::Data bytes(size);
    std::uint32_t x = static_cast<std::uint32_t>(createdAt) * 2654435761u + static_cast<std::uint32_t>(size);
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    EXPECT_TRUE(ns::File::writeAtomically(seeded.source, ns::File::Bytes(bytes)));
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          seeded.id = r.creationRequestForAssetWithResources(
              type, 0,
              {{type == ph::AssetMediaType::Image ? ph::AssetResourceType::Photo : ph::AssetResourceType::Video,
                seeded.source}});
          ph::AssetProperties properties;
          properties.creationDate = ns::Date::dateWithTimeIntervalSince1970(createdAt);
          r.setProperties_forAsset(properties, seeded.id);
        },
        nullptr));
    auto found = ph::Asset::fetchAssetsWithLocalIdentifiers_options({seeded.id});
    EXPECT_EQ(found.count(), 1u);
    if (found.count() == 1) seeded.asset = found.objectAtIndex(0);
    return seeded;
  }

  // A scan of the videos whose road is held at a second part, where the
  // session ends (`whileHeld` sees the records first); the held part's
  // answer then comes, and starts nothing.
  void signOutInTheMiddleOfAPart(const std::function<void()>& whileHeld = {}) {
    auto held = corvane().holdUploadPart(2);
    scan("video");
    ASSERT_TRUE(held.runMainUntilHeld());
    if (whileHeld) whileHeld();
    store().accountInvalidAndLogout();
    ns::RunLoop::main().drain();
    held.release();
    drainEngineQueue();
    EXPECT_FALSE(engine()->roadInFlight());
  }
  void signInAgain() {
    store().setAccountInvalidFlag(false);
    store().setSFlagIsLogin(true);
  }

  // A scan of the type, to its end (the library answers on the main queue).
  void scan(const std::string& type) {
    const std::size_t before = engine()->autoSaveArray().size();
    const auto marks = std::make_pair(engine()->finishTime(), engine()->videoFinishTime());
    engine()->checkAlbumForStartBackupType(type);
    waitFor([&] {
      return engine()->autoSaveArray().size() != before ||
             std::make_pair(engine()->finishTime(), engine()->videoFinishTime()) != marks;
    });
    drainEngineQueue();
  }

  void clearRecords() {
    treerecords::clearTree(context_);
    context_->performBlockAndWait([&] {
      for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
        context_->deleteObject(object);
      context_->save();
    });
  }
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> records() {
    std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
    context_->performBlockAndWait([&] {
      for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
        if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
    });
    return rows;
  }
  std::shared_ptr<DocPhotoAutoUpload> recordOf(const SeededAsset& seeded) {
    for (const auto& row : records())
      if (row->fileUrl() == seeded.url()) return row;
    return nullptr;
  }
  std::int64_t statusOf(const std::shared_ptr<DocPhotoAutoUpload>& row) {
    std::int64_t status = -100;
    context_->performBlockAndWait([&] { status = row->status().value_or(-100); });
    return status;
  }
  void waitForStatus(const std::shared_ptr<DocPhotoAutoUpload>& row, std::int64_t status) {
    waitFor([&] { return statusOf(row) == status; });
    drainEngineQueue();
  }
  void waitUntilIdle() {
    waitFor([&] { return !engine()->roadInFlight(); });
    drainEngineQueue();
  }

  std::vector<std::uint64_t> partSizesOf(const std::string& docid) {
    std::vector<std::uint64_t> sizes;
    if (auto upload = corvane().uploadOf(docid))
      for (const auto& part : upload->parts) sizes.push_back(part.size);
    return sizes;
  }
  std::size_t endedFilesNamed(const std::string& name) {
    std::size_t n = 0;
    for (const auto& upload : corvane().uploads()) n += upload.name == name && upload.phase == TestCorvane::UploadPhase::Ended;
    return n;
  }
  std::size_t partAsks(const std::string& docid, const std::string& part) {
    std::size_t n = 0;
    for (const auto& ask : vlsp().requestsFor("/file", "osuploadpart"))
      n += ask.json["docid"].stringValue() == docid && ask.json["parts"].stringValue() == part;
    return n;
  }

  corvane::test::TempDir home_;
  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

// The scan reads the saved photos through the asset library: each new item
// becomes a waiting record that names its asset by the library's URL, with
// its representation's name and size, in the backup folder. Only a first
// scan (no mark yet) leaves out what the folder's listing holds under the
// same name and creation time; once a mark is set nothing is compared.
TEST_F(OldAlbumBackupEngineTest, TheScanRecordsLibraryItemsAndOnlyAFirstScanComparesWithTheFolder) {
  struct ScanCase {
    const char* name;
    // The listing holds the first picture: with its time, or a microsecond off.
    bool listedWithItsTime;
    // A photo mark before every item is set before the scan.
    bool photoMarked;
    bool firstPictureRecorded;
  };
  const ScanCase cases[] = {
      {"first scan, listed with its time", true, false, false},
      {"first scan, listed a microsecond off", false, false, true},
      {"later scan, listed with its time", true, true, true},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    // Each case scans a library of its own.
    std::vector<std::string> earlier;
    const auto inLibrary = ph::Asset::fetchAssetsWithOptions();
    for (const auto& asset : inLibrary) earlier.push_back(asset.localIdentifier);
    ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { r.deleteAssets(earlier); }, nullptr));
    // Paused: the scan only records; nothing is sent.
    engine()->setIsCanceled(true);
    engine()->setFinishTime(c.photoMarked ? std::optional<std::int64_t>(1000) : std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset pictures[] = {seed(ph::AssetMediaType::Image, "A.JPG", 2000, 1760000001.5),
                                    seed(ph::AssetMediaType::Image, "B.PNG", 3000, 1760000002.25)};
    const SeededAsset video = seed(ph::AssetMediaType::Video, "C.MOV", 4000, 1760000003.0);
    const std::int64_t listedTime = pictures[0].createdAt() + (c.listedWithItsTime ? 0 : 1);
    engine()->setExistPhotoArr(ns::Array{ns::Value(ns::Dictionary{
        {"name", pictures[0].name()}, {"client_mtime", static_cast<long long>(listedTime)}})});

    scan("isAll");

    std::vector<const SeededAsset*> expected;
    if (c.firstPictureRecorded) expected.push_back(&pictures[0]);
    expected.push_back(&pictures[1]);
    expected.push_back(&video);
    EXPECT_EQ(records().size(), expected.size());
    for (const SeededAsset* seeded : expected) {
      auto row = recordOf(*seeded);
      ASSERT_TRUE(row) << seeded->source;
      EXPECT_EQ(row->docName(), seeded->name());
      EXPECT_EQ(row->dataSize(), static_cast<std::int64_t>(ns::File::size(seeded->source).value_or(0)));
      EXPECT_EQ(row->parentDocID(), folder_);
      EXPECT_EQ(statusOf(row), kOldRowWaiting);
      EXPECT_EQ(AlbumBackupScan::microsecondsOf(row->uploadDate().value_or(ns::Date())), seeded->createdAt());
      // The record's URL finds its asset again.
      ph::LibraryAssetPtr again;
      bool answered = false;
      ph::AssetsLibrary::init()->assetForURL_resultBlock_failureBlock(
          row->fileUrl().value_or(""), [&](ph::LibraryAssetPtr asset) { again = asset, answered = true; },
          [&](ns::ErrorPtr) { answered = true; });
      waitFor([&] { return answered; });
      ASSERT_TRUE(again);
      EXPECT_EQ(again->asset().localIdentifier, seeded->id);
    }
    // Both marks moved past what was read: a scan at once finds nothing new.
    EXPECT_GT(engine()->finishTime().value_or(0), pictures[1].createdAt());
    EXPECT_GT(engine()->videoFinishTime().value_or(0), video.createdAt());
    engine()->checkAlbumForStartBackupType("isAll");
    ns::RunLoop::main().drain();
    drainEngineQueue();
    EXPECT_EQ(records().size(), expected.size());
  }
}

// A record whose asset is gone from the library fails (-1) and the next
// record is backed up; nothing of the gone asset reaches the server.
TEST_F(OldAlbumBackupEngineTest, AGoneAssetFailsItsRecordAndTheNextOneIsBackedUp) {
  engine()->setIsCanceled(true);
  const SeededAsset gone = seed(ph::AssetMediaType::Image, "GONE.JPG", 1500, 1760000010.0);
  const SeededAsset kept = seed(ph::AssetMediaType::Image, "KEPT.JPG", 2500, 1760000020.0);
  scan("photo");
  ASSERT_EQ(records().size(), 2u);
  ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { r.deleteAssets({gone.id}); }, nullptr));

  engine()->autoSaveStart();
  waitForStatus(recordOf(kept), kOldRowSucceeded);
  waitUntilIdle();
  EXPECT_EQ(statusOf(recordOf(gone)), kOldRowFailed);
  EXPECT_EQ(endedFilesNamed(kept.name()), 1u);
  EXPECT_TRUE(corvane().matchesUploadedContent(recordOf(kept)->docID().value_or(""), kept.source));
  EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), 1u);
}

// One asset on the old requests: its parts are the representation's bytes
// at their offsets, the part count always has one more part (an empty asset
// is one empty part, an exact multiple ends with an empty part), the record
// is stored as confirmed and keeps its parts table.
TEST_F(OldAlbumBackupEngineTest, OneAssetGoesInPartsReadFromItsRepresentation) {
  struct OldPlanCase {
    const char* name;
    ph::AssetMediaType type;
    std::size_t size;
    std::vector<std::uint64_t> parts;
  };
  const OldPlanCase cases[] = {
      {"EMPTY.MOV", ph::AssetMediaType::Video, 0, {0}},
      {"SMALL.JPG", ph::AssetMediaType::Image, 3000000, {3000000}},
      {"EXACT.MOV", ph::AssetMediaType::Video, 12582912, {kOldBackupPart, kOldBackupPart, kOldBackupPart, 0}},
  };
  double createdAt = 1760000100;
  for (const OldPlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine()->setIsCanceled(true);
    // The seeds are older than the marks the last case's scan left.
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset seeded = seed(c.type, c.name, c.size, createdAt += 10);
    scan(c.type == ph::AssetMediaType::Image ? "photo" : "video");
    auto row = recordOf(seeded);
    ASSERT_TRUE(row);
    engine()->autoSaveStart();
    waitForStatus(row, kOldRowSucceeded);
    waitUntilIdle();

    const std::string docid = row->docID().value_or("");
    ASSERT_FALSE(docid.empty());
    EXPECT_EQ(partSizesOf(docid), c.parts);
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
    EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
    const auto upload = corvane().uploadOf(docid);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->clientMtime, seeded.createdAt());
    EXPECT_EQ(upload->parentDocid, folder_);
    ns::Dictionary expected;
    for (const auto& part : upload->parts)
      expected.set(std::to_string(part.number),
                   ns::Array{ns::Value(part.etag), ns::Value(static_cast<long long>(part.size))});
    context_->performBlockAndWait([&] {
      EXPECT_FALSE(context_->hasChanges());
      EXPECT_EQ(row->messageDic(), ns::Value(expected));
      EXPECT_EQ(row->currentPartIndex(), std::to_string(c.parts.size()));
    });
    // The part file is gone.
    EXPECT_FALSE(ns::File::size(engine()->tempUpaloadUrl().value_or("")));
  }
}

// The part size as the server words it: the asset is cut by the size it
// names, by the 4 MiB floor where it names none or less, and arrives whole,
// nothing told.
TEST_F(OldAlbumBackupEngineTest, ThePartSizeIsReadInEveryFormTheServerWordsIt) {
  double createdAt = 1760000700;
  int n = 0;
  for (const corvane::test::PartSizeAnswerRow& r : corvane::test::partSizeAnswers()) {
    SCOPED_TRACE(r.name);
    corvane().setUploadPartSize(r.serverMinimum);
    corvane().setUploadPartSizeAnswer(r.form);
    engine()->setIsCanceled(true);
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset seeded =
        seed(ph::AssetMediaType::Video, "SIZED" + std::to_string(++n) + ".MOV", corvane::test::kPartSizeAnswerFile,
             createdAt += 10);
    scan("video");
    auto row = recordOf(seeded);
    ASSERT_TRUE(row);
    const std::size_t noticesBefore = notices().size();
    engine()->autoSaveStart();
    waitForStatus(row, kOldRowSucceeded);
    waitUntilIdle();
    const std::string docid = row->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
    EXPECT_EQ(notices().size(), noticesBefore);
  }
}

// A part folder the device will not write (the disk full, the home
// read-only), at the first part or a later one: an asset whose file is on
// the device sends each part from that file, writes no part file, and is
// backed up with each part sent once and nothing told.
TEST_F(OldAlbumBackupEngineTest, APartFolderTheDeviceRefusesLeavesAnAssetSentFromItsOwnFile) {
  const struct {
    const char* name;
    int error;
    int atPart;
  } rows[] = {{"FULL.MOV", ENOSPC, 1}, {"READONLY.MOV", EROFS, 2}};
  const std::string partFolder = KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  double createdAt = 1760000400;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    engine()->setIsCanceled(true);
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset seeded = seed(ph::AssetMediaType::Video, r.name, 2 * kOldBackupPart + 9, createdAt += 10);
    scan("video");
    auto row = recordOf(seeded);
    ASSERT_TRUE(row);
    const std::size_t noticesBefore = notices().size();
    const std::size_t putsBefore = corvane().uploadPartRequests().size();
    {
      corvane::test::RefusedStagingWrites refused(corvane(), partFolder, r.error, r.atPart,
                                                  [&] { engine()->autoSaveStart(); });
      waitForStatus(row, kOldRowSucceeded);
      waitUntilIdle();
    }
    const std::string docid = row->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kOldBackupPart, kOldBackupPart, 9}));
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
    EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, 3u) << "each part went once";
    EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
    EXPECT_EQ(notices().size(), noticesBefore);
    EXPECT_FALSE(ns::File::size(engine()->tempUpaloadUrl().value_or(""))) << "no part file was written";
  }
}

// Pictures and videos changed in the library in the middle of their backup
// (each way of the picture table, during a part or between two), on the
// old upload list's header: each goes whole as it is now, on a new upload,
// a removed one fails as gone, the next picture follows, and the header
// ends saying done with no ring, within a minute of the virtual clock. One
// that changes at every take is given up after a few, told.
class OldChangedPictureTest : public OldAlbumBackupEngineTest {
 protected:
  void SetUp() override {
    OldAlbumBackupEngineTest::SetUp();
    if (HasFatalFailure()) return;
    list_ = TransferViewController::sharedManager()->uploadController();
    ASSERT_TRUE(list_->headerView());
    window_ = ui::Window::create();
    window_->setRootViewController(list_);
    window_->makeKeyAndVisible();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    ui::Automation::settle();
  }
  void TearDown() override {
    if (window_) window_->setHidden(true);
    kit::Reachability::useMachineNetwork();
    OldAlbumBackupEngineTest::TearDown();
  }
  corvane::test::ChangedPictureHands hands() {
    corvane::test::ChangedPictureHands h;
    h.seed = [this](ph::AssetMediaType type, const std::string& name, std::size_t size, double createdAt) {
      const SeededAsset seeded = seed(type, name, size, createdAt);
      urls_[seeded.id] = seeded.url();
      files_[seeded.id] = seeded.asset.path;
      return seeded.id;
    };
    h.fileOf = [this](const std::string& id) { return files_[id]; };
    h.markScannedAt = [](double date) {
      engine()->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
      engine()->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    };
    h.scan = [] { engine()->checkAlbumForStartBackupType("isAll"); };
    h.recordOf = [this](const std::string& id) {
      corvane::test::ChangedPictureHands::Record found;
      for (const auto& row : records()) {
        if (row->fileUrl() != urls_[id]) continue;
        context_->performBlockAndWait([&] {
          found = {row->status().value_or(-100), row->uploadid().value_or(""), row->docID().value_or(""),
                   row->docName().value_or("")};
        });
      }
      return found;
    };
    h.roadInFlight = [] { return engine()->roadInFlight(); };
    h.settleEngine = [this] { drainEngineQueue(); };
    h.notices = [this] { return notices(); };
    h.headerTitle = [this] { return list_->autoTitleLabel()->text(); };
    h.headerStatus = [this] { return list_->autoStatusLabel()->text(); };
    h.ringShown = [this] { return !list_->autoProgress()->isHidden(); };
    return h;
  }

  std::shared_ptr<UploadViewController> list_;
  std::shared_ptr<ui::Window> window_;
  std::map<std::string, std::string> urls_, files_;
};

TEST_F(OldChangedPictureTest, APictureChangedInTheMiddleOfItsBackupGoesWholeAsItIsNowOrFailsAsGone) {
  corvane::test::backUpChangedPictures(corvane(), hands(), 1797000000.0, kOldBackupPart);
}

TEST_F(OldChangedPictureTest, APictureThatChangesAtEveryTakeIsGivenUpAfterAFew) {
  corvane::test::giveUpAPictureThatChangesAtEveryTake(corvane(), hands(), 1798000000.0, kOldBackupPart, "自动备份失败|哭脸");
}

// A kill while part 2 is on its way: the next launch's take finds the
// record uploading, pauses it, takes it again and goes on at part 2 of the
// same multipart upload; part 1 is not sent again.
TEST_F(OldAlbumBackupEngineTest, AKillInTheMiddleOfAPartResumesAtThatPart) {
  engine()->setIsCanceled(true);
  const SeededAsset seeded = seed(ph::AssetMediaType::Video, "LONG.MOV", 10000000, 1760000200.0);
  scan("video");
  auto row = recordOf(seeded);
  ASSERT_TRUE(row);
  {
    auto held = corvane().holdUploadPart(2);
    engine()->autoSaveStart();
    ASSERT_TRUE(held.runMainUntilHeld());
    for (const auto& task : engine()->checkUploadArr()) task->cancel();
    kill();
    held.drop();
  }
  drainEngineQueue();
  context_->performBlockAndWait([&] { EXPECT_EQ(row->currentPartIndex(), std::optional<std::string>("1")); });
  const std::string docid = row->docID().value_or("");
  ASSERT_FALSE(docid.empty());

  engine()->readyToUploadNext();
  waitForStatus(row, kOldRowSucceeded);
  waitUntilIdle();
  EXPECT_EQ(row->docID(), docid);
  EXPECT_EQ(partAsks(docid, "1"), 1u);
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kOldBackupPart, kOldBackupPart, 1611392}));
  EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
  EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), 1u);
}

// Stopped after its first part, by a pause or a kill, and rewritten in place
// in the library meanwhile (the same length, its modification time put
// back): its recorded part is of another version. Nothing more goes into
// its upload, which the server never ends, and the asset goes whole as it is
// now on a new one. Left as it was, it goes on at part 2 in the same upload.
struct StoppedRow {
  bool killed;
  bool rewritten;
  const char* name;
};
void PrintTo(const StoppedRow& row, std::ostream* os) { *os << row.name; }
class OldAlbumBackupStoppedTest : public OldAlbumBackupEngineTest, public testing::WithParamInterface<StoppedRow> {};

TEST_P(OldAlbumBackupStoppedTest, AnAssetRewrittenWhileItsBackupIsStoppedIsNotResumedOnItsEarlierParts) {
  const StoppedRow r = GetParam();
  engine()->setIsCanceled(true);
  const SeededAsset seeded = seed(ph::AssetMediaType::Video, std::string(r.name) + ".MOV", 10000000, 1760000210.0);
  scan("video");
  auto row = recordOf(seeded);
  ASSERT_TRUE(row);
  {
    auto held = corvane().holdUploadPart(2);
    engine()->autoSaveStart();
    ASSERT_TRUE(held.runMainUntilHeld());
    if (r.killed) {
      for (const auto& task : engine()->checkUploadArr()) task->cancel();
      kill();
    } else {
      engine()->autoSavePause();
    }
    held.drop();
  }
  drainEngineQueue();
  std::string docid;
  context_->performBlockAndWait([&] {
    EXPECT_EQ(row->currentPartIndex(), std::optional<std::string>("1"));
    docid = row->docID().value_or("");
  });
  ASSERT_FALSE(docid.empty());
  if (r.rewritten) corvane::test::rewriteInPlaceKeepingItsTime(seeded.asset.path, kOldBackupPart + 100);
  const std::size_t putsBefore = corvane().uploadPartRequests().size();
  if (r.killed)
    engine()->readyToUploadNext();
  else
    engine()->autoSaveStart();
  waitFor([&] { return statusOf(row) == kOldRowFailed || statusOf(row) == kOldRowSucceeded; });
  waitUntilIdle();
  EXPECT_EQ(statusOf(row), kOldRowSucceeded);
  const auto upload = corvane().uploadOf(docid);
  ASSERT_TRUE(upload);
  if (!r.rewritten) {
    EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, 2u) << "parts 2 and 3";
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.asset.path));
    return;
  }
  EXPECT_EQ(corvane::test::partRequestsInto(corvane(), upload->uploadid, putsBefore), 0u) << "nothing more went into it";
  EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Open) << "the server ended no file of two versions";
  EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, 3u) << "the new version, every part";
  std::string now;
  context_->performBlockAndWait([&] { now = row->docID().value_or(""); });
  EXPECT_NE(now, docid);
  EXPECT_TRUE(corvane().matchesUploadedContent(now, seeded.asset.path));
}

INSTANTIATE_TEST_SUITE_P(Stops, OldAlbumBackupStoppedTest,
                         testing::Values(StoppedRow{false, false, "PAUSEDKEPT"}, StoppedRow{false, true, "PAUSEDREDONE"},
                                         StoppedRow{true, false, "KILLEDKEPT"}, StoppedRow{true, true, "KILLEDREDONE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A kill at each moment of an asset's parts and its join, then the
// relaunch: the part the backup session brings back is the part's one
// transfer, and a part the storage acknowledged is not sent again.
TEST_F(OldAlbumBackupEngineTest, AKillAtEachMomentOfThePartsSendsEachUnacknowledgedPartOnce) {
  double createdAt = 1760000300.0;
  for (const auto& r : corvane::test::kKillMomentRows) {
    SCOPED_TRACE(r.assetName);
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    engine()->setIsCanceled(true);
    const SeededAsset seeded = seed(ph::AssetMediaType::Video, r.assetName, 10000000, createdAt += 10);
    scan("video");
    auto row = recordOf(seeded);
    ASSERT_TRUE(row);
    bool started = false;
    corvane::test::RelaunchHands hands{
        *context_,
        [&] {
          // The first start begins the backup; after the relaunch the
          // queue takes the record left uploading.
          if (!started) engine()->autoSaveStart();
          else engine()->readyToUploadNext();
          started = true;
        },
        [&] {
          kill();
          AlbumBackupRequestFrame::forgetBackupSessionForTesting<KMPhotoAutoUploadRequest>();
        },
        [&] { return KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession(); },
        [&] {
          if (auto session = KMPhotoAutoUploadRequest::existingBackgroundSession()) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            session->delegateQueue()->async([done] { *done = true; });
            waitFor([done] { return done->load(); });
          }
          drainEngineQueue();
        },
        [&] { return statusOf(row) == kOldRowSucceeded; },
        [&] {
          std::optional<std::string> part;
          context_->performBlockAndWait([&] { part = row->currentPartIndex(); });
          return part;
        },
        [&] { return row->uploadid().value_or("?"); },
        [&] { return row->docID().value_or(""); },
        [&] {
          auto tasks = engine()->checkUploadArr();
          return tasks.empty() ? nullptr : tasks.front();
        },
        false,
        // Its launch makes no backup session.
        [] {}};
    corvane::test::killAndRelaunch(corvane(), hands, r, seeded.source);
    EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
    waitUntilIdle();
    kill();
  }
}

// The storage's word is what stores a part or joins the parts: a part
// answered by a portal's page is not recorded, and a join refused, dropped
// or answered by a page is not confirmed. The record is not marked backed
// up and keeps its multipart upload; taken up again, it sends what the
// storage lacks and is confirmed once, in the one multipart upload.
TEST_F(OldAlbumBackupEngineTest, AStorageAnswerThatIsNoProofIsNeitherRecordedNorConfirmed) {
  using Fault = TestCorvane::UploadStorageFault;
  double createdAt = 1760000400;
  for (const auto& r : corvane::test::kAssetStorageFaultRows) {
    SCOPED_TRACE(r.name);
    engine()->setIsCanceled(true);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset seeded = seed(ph::AssetMediaType::Video, r.name, 5000000, createdAt += 10);
    scan("video");
    auto row = recordOf(seeded);
    ASSERT_TRUE(row);
    const std::string pattern = TestCorvane::uploadStoragePatternOf(r.fault);
    corvane().faultUploadStorage(r.fault);
    const std::size_t opens = corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
    const std::size_t ends = corvane().uploadStepCount(TestCorvane::UploadStep::EndUpload);
    const std::size_t faulted = corvane().storage().requestsFor(pattern).size();
    engine()->autoSaveStart();
    waitFor([&] { return corvane().storage().requestsFor(pattern).size() > faulted; });
    if (r.fault == Fault::PartPage) {
      // The part's end is heard once its task has ended.
      const auto tasks = engine()->checkUploadArr();
      ASSERT_FALSE(tasks.empty());
      waitFor([&] { return tasks.front()->state() == ns::NSURLSessionTaskStateCompleted; });
      // Its event may still be on its way: the map's follow-up is what tells.
      waitFor([] { return ns::Clock::nextWorkDeadline() >= 0; });
    }
    drainEngineQueue();
    corvane().storage().clearFaults();
    std::string docid;
    context_->performBlockAndWait([&] {
      EXPECT_NE(row->status(), kOldRowSucceeded);
      EXPECT_TRUE(row->uploadid());
      docid = row->docID().value_or("");
    });
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::EndUpload), ends)
        << "no confirmation before the storage joined";
    EXPECT_EQ(endedFilesNamed(seeded.name()), 0u);

    // The map's follow-up takes the next record: this one again.
    ns::Clock::advance(2);
    waitForStatus(row, kOldRowSucceeded);
    waitUntilIdle();
    EXPECT_EQ(row->docID(), docid);
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload) - opens, 1u);
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::EndUpload) - ends, 1u);
    EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
  }
}

// A join the storage never makes, however it answers, keeps no record in
// flight for ever: joined again with a doubling wait, started once more
// from a new multipart upload, then given up with the failed connection's
// notice, not counted among those still to back up. No confirmation goes,
// the next picture is backed up and the queue comes to rest; the next scan
// tries the failed one again, which goes through once the storage joins.
// A step that finds no file (404006) has lost the backup folder: the folder
// is made anew and the picture tried again, once. A server that then still
// finds none has not lost the folder: the picture fails, told, without the
// folder made again and again, and the next picture is backed up.
TEST_F(OldAlbumBackupEngineTest, NoFileAfterTheFolderWasMadeAnewFailsThePictureOnceAndTheNextGoes) {
  // Who the user is, asked on the way to the folder.
  corvane().addPermissionAndMessageResources();
  engine()->setIsCanceled(true);
  engine()->setVideoFinishTime(std::nullopt);
  const SeededAsset seeded = seed(ph::AssetMediaType::Video, "lost.MOV", 5000, 1760003000);
  const SeededAsset later = seed(ph::AssetMediaType::Video, "next-lost.MOV", 3000, 1760003010);
  scan("video");
  auto picture = recordOf(seeded);
  auto next = recordOf(later);
  ASSERT_TRUE(picture && next);
  const std::vector<std::string> noticesBefore = notices();
  const std::size_t ends = corvane().uploadStepCount(TestCorvane::UploadStep::CompleteUpload);
  const std::size_t whoAsks = corvane().korp().requestsFor("/user", "get").size();
  corvane().failUploadStep(TestCorvane::UploadStep::CompleteUpload, {404006, "no such file"});
  engine()->autoSaveStart();
  const auto completes = [&] { return corvane().uploadStepCount(TestCorvane::UploadStep::CompleteUpload) - ends; };
  ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return completes() >= 2; }, corvane::test::restWithin()));
  // The next picture's start waits until the server finds files again.
  auto held = corvane().vlsp().hold("/file", "ospartminsize");
  ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return statusOf(picture) == kOldRowFailed; },
                                              corvane::test::restWithin()));
  corvane().clearUploadFailures();
  held.release();
  EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::CompleteUpload) - ends, 2u)
      << "before and after the folder was made anew";
  EXPECT_EQ(corvane().korp().requestsFor("/user", "get").size() - whoAsks, 1u) << "the folder made anew once";
  EXPECT_EQ(endedFilesNamed(seeded.name()), 0u);
  std::vector<std::string> expected = noticesBefore;
  expected.push_back(store().getLocalizableStringForKey_withTable("自动备份失败") + "|哭脸");
  EXPECT_EQ(notices(), expected);
  waitForStatus(next, kOldRowSucceeded);
  waitUntilIdle();
  EXPECT_EQ(endedFilesNamed(later.name()), 1u);
  EXPECT_EQ(statusOf(picture), kOldRowFailed);
}

TEST_F(OldAlbumBackupEngineTest, AJoinTheStorageNeverMakesIsGivenUpInBoundedTimeAndTheNextPictureGoes) {
  const std::string joins = TestCorvane::uploadCompletionPattern();
  const auto tries = static_cast<std::size_t>(UploadParts::kJoinAttempts);
  const double givenUpWithin = 2 * (UploadParts::joinRetryDelay(1) + UploadParts::joinRetryDelay(2)) +
                               UploadParts::joinRetryDelay(UploadParts::kJoinAttempts) + 1;
  double createdAt = 1760002000;
  for (const auto& r : corvane::test::kJoinNotMadeRows) {
    if (!r.lasting) continue;
    SCOPED_TRACE(r.stem);
    engine()->setIsCanceled(true);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset seeded = seed(ph::AssetMediaType::Video, std::string(r.stem) + ".MOV", 5000, createdAt += 10);
    const SeededAsset later = seed(ph::AssetMediaType::Video, std::string("next-") + r.stem + ".MOV", 3000, createdAt += 10);
    scan("video");
    auto row = recordOf(seeded);
    auto next = recordOf(later);
    ASSERT_TRUE(row && next);
    const std::vector<std::string> noticesBefore = notices();
    const std::size_t opens = corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
    const std::size_t ends = corvane().uploadStepCount(TestCorvane::UploadStep::EndUpload);
    const std::size_t joinsBefore = corvane().storage().requestsFor(joins).size();
    corvane().faultUploadStorage(r.fault);
    engine()->autoSaveStart();

    waitFor([&] { return corvane().storage().requestsFor(joins).size() > joinsBefore; });
    ASSERT_TRUE(corvane::test::advanceWorkUntil(
        [&] { return corvane().storage().requestsFor(joins).size() >= joinsBefore + 2 * tries; }, givenUpWithin));
    // The next picture's start waits until the storage joins again.
    auto held = corvane().vlsp().hold("/file", "ospartminsize");
    ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return statusOf(row) == kOldRowFailed; }, givenUpWithin));
    corvane().storage().clearFaults();
    held.release();
    waitForStatus(next, kOldRowSucceeded);
    waitUntilIdle();

    EXPECT_EQ(corvane().storage().requestsFor(joins).size() - joinsBefore, 2 * tries + 1);
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload) - opens, 3u);
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::EndUpload) - ends, 1u);
    EXPECT_EQ(endedFilesNamed(seeded.name()), 0u);
    EXPECT_EQ(endedFilesNamed(later.name()), 1u);
    std::vector<std::string> expected = noticesBefore;
    expected.push_back(store().getLocalizableStringForKey_withTable("自动备份失败") + "|哭脸");
    EXPECT_EQ(notices(), expected);
    const auto left = engine()->fetchRequestDocPhotoArray_fetchType(2, std::nullopt).value_or(
        std::vector<std::shared_ptr<DocPhotoAutoUpload>>{});
    EXPECT_EQ(std::find(left.begin(), left.end(), row), left.end()) << "failed: no one sends it before the next scan";

    // The next scan: nothing newer than the marks, the failed picture again.
    engine()->checkAlbumForStartBackupType("video");
    waitForStatus(row, kOldRowSucceeded);
    waitUntilIdle();
    EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
    std::string docid;
    context_->performBlockAndWait([&] { docid = row->docID().value_or(""); });
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload) - opens, 3u);
  }
}

// Every step of an asset answered with each fault for as long as the backup
// asks: a row's answer pauses the backup with its text; a cut connection
// whose probe finds the server, and an answer that is no answer of the step,
// are asked again with a growing wait, and then the picture fails with the
// failed connection's text and the next picture goes. Each comes to rest in
// bounded virtual time, sends nothing more afterwards, and no file of it
// enters the folder.
class OldAlbumBackupEngineStepFaultTest : public OldAlbumBackupEngineTest,
                                          public ::testing::WithParamInterface<corvane::test::FaultedStepRow> {};

TEST_P(OldAlbumBackupEngineStepFaultTest, EveryStepsFaultComesToRestInBoundedTimeAndTheNextPictureGoes) {
  using corvane::test::StepFault;
  using corvane::test::StepFaultEnd;
  double createdAt = 1760003000;
  {
    const auto& s = GetParam();
    for (const auto& f : corvane::test::kStepFaultRows) {
      const std::string stem = std::string(s.stem) + "-" + f.stem;
      SCOPED_TRACE(stem);
      engine()->setIsCanceled(true);
      engine()->setVideoFinishTime(std::nullopt);
      const SeededAsset seeded = seed(ph::AssetMediaType::Video, stem + ".MOV", 5000, createdAt += 10);
      const SeededAsset later = seed(ph::AssetMediaType::Video, "next-" + stem + ".MOV", 3000, createdAt += 10);
      scan("video");
      auto row = recordOf(seeded);
      auto next = recordOf(later);
      ASSERT_TRUE(row && next);
      const std::vector<std::string> noticesBefore = notices();
      const std::vector<std::string> shownBefore = performer().recorded();
      const std::size_t before = corvane().uploadStepCount(s.step);
      const bool givenUp = f.end != StepFaultEnd::Row;
      const std::size_t asks = corvane::test::requestsUntilRest(f.end, true);
      // The fault meets this picture's tries only; a cut connection is
      // mended once the last try went.
      if (f.fault == StepFault::Reset) {
        corvane::test::faultStep(corvane(), s.step, f.fault);
      } else {
        corvane::test::faultStep(corvane(), s.step, f.fault, asks);
      }
      auto mendCut = [&] {
        if (corvane().uploadStepCount(s.step) >= before + asks) corvane().vlsp().clearFaults();
      };
      engine()->autoSaveStart();
      ASSERT_TRUE(corvane::test::advanceIdleUntil(
          [&] { return givenUp ? statusOf(row) == kOldRowFailed : engine()->isCanceled(); },
          corvane::test::restWithin(), mendCut));
      corvane::test::runAllWorkWithin(30);
      corvane::test::clearStepFaults(corvane());
      EXPECT_EQ(endedFilesNamed(seeded.name()), 0u);
      const std::vector<std::string> shown = performer().recorded();
      if (givenUp) {
        // The next picture went through every step once (a cut connection
        // may meet its first try too, before it is mended).
        const std::size_t sent = corvane().uploadStepCount(s.step) - before;
        EXPECT_GE(sent, asks + 1);
        EXPECT_LE(sent, f.fault == StepFault::Reset ? asks + 2 : asks + 1);
        std::vector<std::string> expected = noticesBefore;
        expected.push_back(store().getLocalizableStringForKey_withTable("自动备份失败") + "|哭脸");
        EXPECT_EQ(notices(), expected);
        EXPECT_EQ(shown, shownBefore);
        EXPECT_EQ(statusOf(next), kOldRowSucceeded);
        EXPECT_EQ(endedFilesNamed(later.name()), 1u);
        EXPECT_EQ(statusOf(row), kOldRowFailed);
        EXPECT_FALSE(engine()->roadInFlight());
      } else {
        EXPECT_EQ(corvane().uploadStepCount(s.step) - before, asks);
        ASSERT_EQ(shown.size(), shownBefore.size() + 1);
        EXPECT_NE(shown.back().find(store().getLocalizableStringForKey_withTable("自动备份失败")), std::string::npos);
        EXPECT_FALSE(engine()->roadInFlight());
        engine()->autoSaveStart();
        waitForStatus(next, kOldRowSucceeded);
        waitUntilIdle();
        EXPECT_EQ(statusOf(row), kOldRowSucceeded);
        EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
      }
      // Out of the next row's way: a failed picture waits again at a scan.
      context_->performBlockAndWait([&] {
        row->setStatus(kOldRowSucceeded);
        context_->save();
      });
      kill();
    }
  }
}

// One test a step, so that each stays well inside the time a test is given
// on a busy machine.
INSTANTIATE_TEST_SUITE_P(Steps, OldAlbumBackupEngineStepFaultTest, ::testing::ValuesIn(corvane::test::kFaultedSteps),
                         [](const auto& info) { return std::string(info.param.stem); });

// Every row of the old generation's judge table, its request answered 200
// with each body that proves nothing until the picture comes to rest: it is
// never backed up, and the person is told in the backup's words, never a
// failed connection's (a refusal's row pauses the backup, anything else
// fails the picture and the next one goes).
class OldAlbumBackupJudgeTest : public OldAlbumBackupEngineTest,
                                public ::testing::WithParamInterface<TransferAnswers::Row> {};

TEST_P(OldAlbumBackupJudgeTest, AnAnswerThatProvesNothingNeverBacksThePictureUp) {
  const TransferAnswers::Row& row = GetParam();
  double createdAt = 1760005000;
  for (const auto& b : corvane::test::bodiesInPlaceOfAnswers()) {
    const std::string stem = corvane::test::judgeFileName(row, b, "");
    SCOPED_TRACE(stem);
    engine()->setIsCanceled(true);
    engine()->setVideoFinishTime(std::nullopt);
    const SeededAsset seeded = seed(ph::AssetMediaType::Video, stem + ".MOV", 5000, createdAt += 10);
    const SeededAsset later = seed(ph::AssetMediaType::Video, "next-" + stem + ".MOV", 3000, createdAt += 10);
    scan("video");
    auto picture = recordOf(seeded);
    auto next = recordOf(later);
    ASSERT_TRUE(picture && next);
    const std::vector<std::string> noticesBefore = notices();
    const std::vector<std::string> shownBefore = performer().recorded();
    const bool pauses = b.fault == corvane::test::AnswerFault::ErrcodeWithOK && row.request != TransferAnswers::kEndedFileCheck &&
                        row.request != TransferAnswers::kStoragePart && row.request != TransferAnswers::kStorageJoin;
    corvane().answerJudgedRequestWith(row.request, b.fault);
    engine()->autoSaveStart();
    ASSERT_TRUE(corvane::test::advanceIdleUntil(
        [&] { return pauses ? engine()->isCanceled() : statusOf(picture) == kOldRowFailed; }, 60));
    corvane().clearJudgedRequestFaults();
    corvane::test::runAllWorkWithin(30);
    if (row.request != TransferAnswers::kEndedFileCheck) EXPECT_EQ(endedFilesNamed(seeded.name()), 0u);
    const std::string told = store().getLocalizableStringForKey_withTable("自动备份失败");
    const std::vector<std::string> shown = performer().recorded();
    if (pauses) {
      ASSERT_EQ(shown.size(), shownBefore.size() + 1);
      EXPECT_NE(shown.back().find(told), std::string::npos) << shown.back();
      EXPECT_NE(statusOf(picture), kOldRowSucceeded);
      engine()->autoSaveStart();
    } else {
      std::vector<std::string> expected = noticesBefore;
      expected.push_back(told + "|哭脸");
      EXPECT_EQ(notices(), expected);
      EXPECT_EQ(shown, shownBefore);
      EXPECT_EQ(statusOf(picture), kOldRowFailed);
    }
    waitForStatus(next, kOldRowSucceeded);
    waitUntilIdle();
    EXPECT_EQ(endedFilesNamed(later.name()), 1u);
    // Out of the next row's way: a failed picture waits again at a scan.
    context_->performBlockAndWait([&] {
      picture->setStatus(kOldRowSucceeded);
      context_->save();
    });
    kill();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OldAlbumBackupJudgeTest, ::testing::ValuesIn(KMTransferAnswers::table().rowsOf(TransferAnswers::Road::Upload)),
                         [](const auto& info) { return corvane::test::judgeTestName(info.param); });

// A library of photos and videos, backed up from the first scan on: every
// asset is a file of the backup folder exactly once, with its bytes, and
// every record is confirmed.
TEST_F(OldAlbumBackupEngineTest, ASeededLibraryIsBackedUpEndToEndOnce) {
  store().setIsAutoSaveWiFiOnly(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  const SeededAsset library[] = {
      seed(ph::AssetMediaType::Image, "P1.JPG", 120000, 1760000301.0),
      seed(ph::AssetMediaType::Video, "V1.MOV", 5000000, 1760000302.0),
      seed(ph::AssetMediaType::Image, "P2.PNG", 4194304, 1760000303.0),
      seed(ph::AssetMediaType::Video, "V2.MOV", 700, 1760000304.0),
      seed(ph::AssetMediaType::Image, "P3.JPG", 9000, 1760000305.0),
  };
  engine()->checkAlbumForStartBackupType("isAll");
  waitFor([&] {
    const auto rows = records();
    if (rows.size() != std::size(library)) return false;
    for (const auto& row : rows)
      if (statusOf(row) != kOldRowSucceeded) return false;
    return true;
  });
  waitUntilIdle();

  std::map<std::string, std::size_t> inFolder;
  for (const auto& entry : corvane().organisation().children(folder_)) ++inFolder[entry.name];
  for (const SeededAsset& seeded : library) {
    SCOPED_TRACE(seeded.source);
    auto row = recordOf(seeded);
    ASSERT_TRUE(row);
    EXPECT_EQ(inFolder[row->docName().value_or("")], 1u);
    EXPECT_EQ(endedFilesNamed(seeded.name()), 1u);
    EXPECT_TRUE(corvane().matchesUploadedContent(row->docID().value_or(""), seeded.source));
  }
  EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), std::size(library));
  EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::EndUpload), std::size(library));
  EXPECT_TRUE(performer().recorded().empty());
  // The header says the backup is done.
  EXPECT_EQ(header().imageStatus, kOldRowSucceeded);
  EXPECT_EQ(header().textStatus, kOldRowSucceeded);
}

// The network decides what the taken record does: with Wi-Fi-only backup a
// cellular network holds it (10), no network holds it (11), and Wi-Fi again
// sends it; the header says each. Losing the network with no record in
// flight only tells the header. Switching Wi-Fi-only on while a record goes
// on cellular stops its transfer and the next take holds it.
TEST_F(OldAlbumBackupEngineTest, TheNetworkHoldsOrSendsTheTakenRecord) {
  engine()->setIsCanceled(true);
  const SeededAsset seeded = seed(ph::AssetMediaType::Video, "NET.MOV", 6000000, 1760000400.0);
  scan("video");
  auto row = recordOf(seeded);
  ASSERT_TRUE(row);

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  engine()->autoSaveStart();
  waitForStatus(row, kOldRowWaitingForWiFi);
  EXPECT_EQ(header().imageStatus, kOldRowWaitingForWiFi);
  EXPECT_FALSE(engine()->roadInFlight());

  networkBecomes(ns::NetworkKind::None);
  EXPECT_EQ(header().textStatus, kOldRowWaitingForNetwork);
  EXPECT_EQ(statusOf(row), kOldRowWaitingForWiFi);
  EXPECT_FALSE(engine()->isCanceled());
  engine()->readyToUploadNext();
  waitForStatus(row, kOldRowWaitingForNetwork);
  EXPECT_EQ(header().imageStatus, kOldRowWaitingForNetwork);

  // On cellular with Wi-Fi-only off the record goes; Wi-Fi-only switched on
  // during part 2 stops it, and the next take holds it for Wi-Fi.
  store().setIsAutoSaveWiFiOnly(false);
  {
    auto held = corvane().holdUploadPart(2);
    networkBecomes(ns::NetworkKind::Cellular);
    ASSERT_TRUE(held.runMainUntilHeld());
    store().setIsAutoSaveWiFiOnly(true);
    engine()->pauseUploadWhenWiFiOnly();
    EXPECT_FALSE(engine()->roadInFlight());
    EXPECT_EQ(header().imageStatus, kOldRowWaitingForWiFi);
    held.drop();
  }
  drainEngineQueue();
  engine()->readyToUploadNext();
  waitForStatus(row, kOldRowWaitingForWiFi);

  networkBecomes(ns::NetworkKind::WiFi);
  waitForStatus(row, kOldRowSucceeded);
  waitUntilIdle();
  const std::string docid = row->docID().value_or("");
  EXPECT_TRUE(corvane().matchesUploadedContent(docid, seeded.source));
  EXPECT_EQ(partAsks(docid, "1"), 1u);
  EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), 1u);
  EXPECT_EQ(header().imageStatus, kOldRowSucceeded);
}

// A part's progress events that were still on their way when the road
// stopped (the events already handed to the header, waiting on the main
// queue) change nothing the stop showed: not the state, not the bytes, not
// the ring, whatever stopped the road.
class OldBackupStopTest : public OldAlbumBackupEngineTest,
                          public testing::WithParamInterface<corvane::test::BackupStopRow> {};

TEST_P(OldBackupStopTest, AStoppedPartsLateProgressLeavesTheHeaderAsTheStopShowedIt) {
  using corvane::test::BackupStop;
  const auto row = GetParam();
  auto list = TransferViewController::sharedManager()->uploadController();
  ASSERT_TRUE(list->headerView());
  ASSERT_TRUE(list->autoProgressLabel());
  // The pause button is tapped as a person does, on the list shown.
  std::shared_ptr<ui::Window> window;
  if (row.way == BackupStop::PauseButton) {
    window = ui::Window::create();
    window->setRootViewController(list);
    window->makeKeyAndVisible();
    ui::Automation::settle();
  }
  // Three parts: the second is held with a part still to come.
  const SeededAsset taken = seed(ph::AssetMediaType::Video, "STOP.MOV", 10000000, 1760000500.0);
  const SeededAsset next = seed(ph::AssetMediaType::Video, "NEXT.MOV", 5000000, 1760000600.0);
  scan("video");
  auto record = recordOf(taken);
  auto nextRecord = recordOf(next);
  ASSERT_TRUE(record && nextRecord);

  store().setIsAutoSaveWiFiOnly(false);
  auto held = corvane().holdUploadPart(2);
  networkBecomes(ns::NetworkKind::Cellular);
  ASSERT_TRUE(held.runMainUntilHeld());
  const auto inFlight = engine()->checkUploadArr();
  ASSERT_EQ(inFlight.size(), 1u);
  auto session = KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, inFlight.front(),
                                                       static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
  const std::string bytesBefore = list->autoProgressLabel()->text();
  const float ringBefore = list->autoProgress()->progress();

  // The next asset's road waits at its first part's ask, so that none of
  // its own bytes move the header.
  std::optional<corvane::test::TestServer::Hold> nextAsk;
  switch (row.way) {
    case BackupStop::WiFiOnly:
      store().setIsAutoSaveWiFiOnly(true);
      engine()->pauseUploadWhenWiFiOnly();
      break;
    case BackupStop::MobileWithWiFiOnly: FAIL() << "not a stop of this table";
    case BackupStop::PauseButton: ui::Automation::tap(list->autoProgress()); break;
    case BackupStop::NetworkLost: networkBecomes(ns::NetworkKind::None); break;
    case BackupStop::SignOut: store().accountInvalidAndLogout(); break;
    case BackupStop::NextAsset: {
      nextAsk.emplace(corvane().holdUploadStartAt(TestCorvane::UploadStartStep::FirstAsk));
      context_->performBlockAndWait([&] {
        record->setStatus(kOldRowFailed);
        context_->save();
      });
      // The asset's road ends where its end begins (the take itself runs
      // on the engine's queue and needs the main queue).
      engine()->stopRoad();
      engine()->onePhotoUploadFinishWith(nullptr);
      waitFor([&] { return engine()->isRoadOf(nextRecord); });
      ASSERT_TRUE(engine()->isRoadOf(nextRecord));
      break;
    }
  }
  ns::RunLoop::main().drain();
  const auto shown = list->backupHeader();
  EXPECT_EQ(shown.imageStatus, row.headerStatus);
  EXPECT_EQ(shown.textStatus, row.headerStatus);
  EXPECT_EQ(list->autoProgressLabel()->text(), bytesBefore);
  EXPECT_FLOAT_EQ(list->autoProgress()->progress(), ringBefore);

  kill();
  held.drop();
  if (nextAsk) nextAsk->drop();
  drainEngineQueue();
  store().setAccountInvalidFlag(false);
  store().setSFlagIsLogin(true);
  kit::Reachability::useMachineNetwork();
  if (window) window->setHidden(true);
}

INSTANTIATE_TEST_SUITE_P(Ways, OldBackupStopTest, testing::ValuesIn(corvane::test::kBackupStopRows),
                         [](const testing::TestParamInfo<corvane::test::BackupStopRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A sign-out and the next sign-in of the same account in the middle of an
// asset's part, the first part after the sign-in refused with 500: the
// header never says the backup is done while pictures go, nor that one
// uploads while nothing is sent; the refused part is tried again and both
// pictures end byte-exact on the server, the header then saying done.
TEST_F(OldAlbumBackupEngineTest, ASignOutAndSignInInTheMiddleOfAPartEndsInTheFilesWithTheHeaderTrue) {
  auto list = TransferViewController::sharedManager()->uploadController();
  ASSERT_TRUE(list->headerView());
  const SeededAsset first = seed(ph::AssetMediaType::Video, "SIGN-A.MOV", 9500000, 1760000700.0);
  const SeededAsset second = seed(ph::AssetMediaType::Video, "SIGN-B.MOV", 5000000, 1760000800.0);
  store().setIsAutoSaveWiFiOnly(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto title = [&] { return list->autoTitleLabel()->text(); };
  auto status = [&] { return list->autoStatusLabel()->text(); };
  auto allBackedUp = [&] {
    auto a = recordOf(first);
    auto b = recordOf(second);
    return a && b && statusOf(a) == kOldRowSucceeded && statusOf(b) == kOldRowSucceeded && !engine()->roadInFlight();
  };
  signOutInTheMiddleOfAPart();
  if (HasFatalFailure()) return;

  // The sign-in of the same account, whose main interface scans again.
  signInAgain();
  corvane().storage().failWith(TestCorvane::uploadPartPattern(), "", 500);
  engine()->checkAlbumForStartBackupType("isAll");
  const std::size_t partsBefore = corvane().storage().requestsFor(TestCorvane::uploadPartPattern()).size();
  bool refused = false;
  int watched = 0;
  for (int second = 0; second < 120 && !allBackedUp(); ++second) {
    ui::Automation::settleTransfers();
    drainEngineQueue();
    if (!refused && corvane().storage().requestsFor(TestCorvane::uploadPartPattern()).size() > partsBefore) {
      refused = true;
      corvane().storage().clearFaults();
    }
    if (allBackedUp()) break;
    if (engine()->roadInFlight()) {
      // The header as the main queue has drawn it by now.
      ++watched;
      ui::Automation::settle();
      EXPECT_NE(title(), "自动备份完成") << "at " << second << " s";
    }
    ns::Clock::advance(1);
  }
  ASSERT_TRUE(refused);
  ASSERT_TRUE(allBackedUp()) << title() << " / " << status();
  EXPECT_GT(watched, 0) << "the header was read while pictures went";
  for (const SeededAsset* seeded : {&first, &second}) {
    auto row = recordOf(*seeded);
    EXPECT_TRUE(corvane().matchesUploadedContent(row->docID().value_or(""), seeded->source)) << seeded->source;
  }
  ns::RunLoop::main().drain();
  EXPECT_EQ(title(), "自动备份完成");
  EXPECT_EQ(header().textStatus, kOldRowSucceeded);
}

// Two videos taken at the same moment, the first backed up and the second
// in the middle of a part when the session ends: the next sign-in's scan
// finds the second again (the sign-out's mark stops short of what was not
// sent), sends it while the header counts it, and only then says done.
TEST_F(OldAlbumBackupEngineTest, ASignOutBetweenTwoVideosOfOneMomentLeavesTheUnsentOneToTheNextSignIn) {
  auto list = TransferViewController::sharedManager()->uploadController();
  ASSERT_TRUE(list->headerView());
  const SeededAsset first = seed(ph::AssetMediaType::Video, "SAME-A.MOV", 300000, 1760000900.0);
  const SeededAsset second = seed(ph::AssetMediaType::Video, "SAME-B.MOV", 9500000, 1760000900.0);
  store().setIsAutoSaveWiFiOnly(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto title = [&] { return list->autoTitleLabel()->text(); };
  signOutInTheMiddleOfAPart([&] {
    auto a = recordOf(first);
    ASSERT_TRUE(a && statusOf(a) == kOldRowSucceeded) << "the first video is on the server before the sign-out";
  });
  if (HasFatalFailure()) return;

  signInAgain();
  engine()->checkAlbumForStartBackupType("isAll");
  auto secondBackedUp = [&] {
    auto b = recordOf(second);
    return b && statusOf(b) == kOldRowSucceeded && !engine()->roadInFlight();
  };
  for (int s = 0; s < 120 && !secondBackedUp(); ++s) {
    ui::Automation::settleTransfers();
    drainEngineQueue();
    if (engine()->roadInFlight()) EXPECT_NE(title(), "自动备份完成") << "at " << s << " s";
    ns::Clock::advance(1);
  }
  ASSERT_TRUE(secondBackedUp()) << title();
  EXPECT_TRUE(corvane().matchesUploadedContent(recordOf(second)->docID().value_or(""), second.source));
  ns::RunLoop::main().drain();
  EXPECT_EQ(title(), "自动备份完成");
}

// A person's sign-out on the old settings screen (退出登录, then 确定) in the
// middle of an asset's part, and the next sign-in on the old sign-in screen,
// as the same account and as another. Within a second and a half the road
// has stopped and the backup's records are gone with the rest of the user's
// tree; the held part's answer starts nothing; after the sign-in the header
// says what the engine holds, never an upload that is not running; and the
// main interface's scan backs the album up again to byte-exact files for
// the same account, the header counting the picture as it goes again and
// then saying done.
class OldScreenSignOutBackupTest : public OldAlbumBackupEngineTest {
 protected:
  void SetUp() override {
    OldAlbumBackupEngineTest::SetUp();
    viewtest::usePhone();
    window_ = ui::Window::create();
    // The main interface shows the transfer hub as it is then.
    showMain();
    signOut_.setUp(corvane(), [this] { return window_; }, [this] { showMain(); });
  }
  void TearDown() override {
    signOut_.tearDown();
    if (window_) window_->setHidden(true);
    OldAlbumBackupEngineTest::TearDown();
  }
  void showMain() {
    list_ = TransferViewController::sharedManager()->uploadController();
    navigation_ = ui::NavigationController::initWithRootViewController(list_);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), navigation_});
    tabs->setSelectedIndex(2);
    store().setTabBarController(tabs);
    window_->setRootViewController(tabs);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    list_->headerView();
  }
  // The header says what the engine holds.
  void expectHeaderSaysTheEngine() {
    ns::RunLoop::main().drain();
    if (!list_->headerView()) {
      EXPECT_FALSE(engine()->roadInFlight()) << "a backup runs without its header";
      return;
    }
    if (engine()->roadInFlight())
      EXPECT_EQ(list_->autoStatusLabel()->text(), "正在上传...");
    else
      EXPECT_NE(list_->autoStatusLabel()->text(), "正在上传...") << list_->autoTitleLabel()->text();
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<UploadViewController> list_;
  std::shared_ptr<ui::NavigationController> navigation_;
  corvane::test::OldScreenSignOut signOut_;
};

TEST_F(OldScreenSignOutBackupTest, ASignOutOnTheSettingsStopsTheBackupAndTheHeaderSaysWhatTheEngineHolds) {
  store().setIsAutoSaveWiFiOnly(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  double date = 1760100000.0;
  for (const corvane::test::ScreenSignOutRow& row : corvane::test::kScreenSignOutRows) {
    SCOPED_TRACE(row.name);
    // Only what this row seeds is newer than the marks.
    engine()->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date - 10)));
    engine()->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date - 10)));
    const SeededAsset asset = seed(ph::AssetMediaType::Video, std::string("SIGNOUT-") + row.name + ".MOV", 9500000, date);
    date += 1000;
    std::size_t partsBefore = 0;
    {
      auto held = corvane().holdUploadPart(2);
      engine()->checkAlbumForStartBackupType("video");
      ASSERT_TRUE(held.runMainUntilHeld()) << list_->autoTitleLabel()->text() << " / " << list_->autoStatusLabel()->text()
                                           << " canceled " << engine()->isCanceled();
      ASSERT_TRUE(engine()->roadInFlight());
      const double signedOutAt = ns::Clock::now();
      corvane::test::OldScreenSignOut::signOutOnTheSettings(navigation_);
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      drainEngineQueue();
      ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
      ns::RunLoop::main().drain();
      EXPECT_LE(ns::Clock::now() - signedOutAt, 1.5);
      EXPECT_FALSE(engine()->roadInFlight()) << "the sign-out stops the road";
      EXPECT_TRUE(records().empty()) << "the backup's records go with the user's tree";
      held.release();
      ui::Automation::settleTransfers();
      drainEngineQueue();
      EXPECT_FALSE(engine()->roadInFlight()) << "the held answer starts nothing";
      partsBefore = corvane().storage().requestsFor(TestCorvane::uploadPartPattern()).size();
    }

    signOut_.signInOnTheScreen(row, store());
    EXPECT_EQ(store().sUserId(), corvane().organisation().userByAccount(row.account)->id);
    for (int second = 0; second < 2; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
    drainEngineQueue();
    EXPECT_FALSE(engine()->roadInFlight());
    EXPECT_EQ(corvane().storage().requestsFor(TestCorvane::uploadPartPattern()).size(), partsBefore)
        << "nothing is sent before the main interface scans";
    expectHeaderSaysTheEngine();

    // The main interface of the new session reads the account's backup
    // switches and scans again: the same account's backup goes on, another
    // account's (whose switches are off) sends nothing.
    const std::size_t uploadsBefore = corvane().uploads().size();
    store().initPhotoInfoFromFile();
    std::optional<corvane::test::TestServer::Hold> sending;
    if (row.next == corvane::test::NextAccount::Same) sending.emplace(corvane().holdUploadPart(1));
    engine()->checkAlbumForStartBackupType("isAll");
    if (sending) {
      // The picture's first part is on its way again: the header says so.
      ASSERT_TRUE(sending->runMainUntilHeld());
      ui::Automation::settle();
      EXPECT_TRUE(engine()->roadInFlight());
      EXPECT_EQ(list_->autoTitleLabel()->text(), "自动备份（剩余1个）");
      EXPECT_EQ(list_->autoStatusLabel()->text(), "正在上传...");
      sending->release();
    }
    auto backedUp = [&] {
      auto a = recordOf(asset);
      return a && statusOf(a) == kOldRowSucceeded && !engine()->roadInFlight();
    };
    for (int second = 0; second < (row.next == corvane::test::NextAccount::Same ? 60 : 10) && !backedUp(); ++second) {
      ui::Automation::settleTransfers();
      drainEngineQueue();
      if (backedUp()) break;
      if (engine()->roadInFlight()) {
        // The header as the main queue has drawn it by now.
        ui::Automation::settle();
        EXPECT_NE(list_->autoTitleLabel()->text(), "自动备份完成") << "at " << second << " s";
      }
      ns::Clock::advance(1);
    }
    if (row.next == corvane::test::NextAccount::Same) {
      ASSERT_TRUE(backedUp()) << list_->autoTitleLabel()->text() << " / " << list_->autoStatusLabel()->text();
      EXPECT_TRUE(corvane().matchesUploadedContent(recordOf(asset)->docID().value_or(""), asset.source));
      ns::RunLoop::main().drain();
      EXPECT_EQ(list_->autoTitleLabel()->text(), "自动备份完成");
    } else {
      EXPECT_FALSE(store().isAutoSaveVideoOpen());
      EXPECT_EQ(corvane().uploads().size(), uploadsBefore) << "nothing of the album goes under another account";
      EXPECT_FALSE(backedUp());
    }
    expectHeaderSaysTheEngine();
    // The next row's account backs up again.
    store().setIsAutoSaveVideoOpen(true);
  }
}

}  // namespace

namespace {

// Every stop of the table in the middle of a part, on the old upload list's
// header as a person sees it, the network's changes through the application
// delegate's handler: the stop's own text within a second, the engine
// holding it, a held part's late progress and answer changing nothing, and
// the backup going on from the stop to byte-exact files.
TEST_F(OldAlbumBackupEngineTest, EveryStopShowsItselfWithinASecondAndTheBackupGoesOnToTheFiles) {
  using corvane::test::BackupGoOn;
  using corvane::test::BackupStop;
  auto list = TransferViewController::sharedManager()->uploadController();
  ASSERT_TRUE(list->headerView());
  auto window = ui::Window::create();
  window->setRootViewController(list);
  window->makeKeyAndVisible();
  ui::Automation::settle();
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  auto networkBecomesForTheApp = [&](ns::NetworkKind kind) {
    delegate->oldVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  };
  auto status = [&] { return list->autoStatusLabel()->text(); };
  auto bytes = [&] { return list->autoProgressLabel()->text(); };
  double date = 1790000000.0;
  for (const auto& row : corvane::test::kBackupStopAndGoRows) {
    SCOPED_TRACE(row.name);
    engine()->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    engine()->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    const SeededAsset stopped = seed(ph::AssetMediaType::Video, std::string("STOP-") + row.name + ".MOV", 10000000, date + 10);
    const SeededAsset next = seed(ph::AssetMediaType::Video, std::string("NEXT-") + row.name + ".MOV", 3000000, date + 20);
    date += 1000;
    // On the mobile network with Wi-Fi only off, or on Wi-Fi with it on.
    const bool onWiFi = row.way == BackupStop::MobileWithWiFiOnly;
    kit::Reachability::setDeviceNetwork(onWiFi ? ns::NetworkKind::WiFi : ns::NetworkKind::Cellular);
    store().setIsAutoSaveWiFiOnly(onWiFi);

    auto held = corvane().holdUploadPart(2);
    engine()->checkAlbumForStartBackupType("isAll");
    ASSERT_TRUE(held.runMainUntilHeld());
    ns::RunLoop::main().drain();
    const auto inFlight = engine()->checkUploadArr();
    ASSERT_EQ(inFlight.size(), 1u);
    ASSERT_EQ(status(), "正在上传...");
    auto session = KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
    ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, inFlight.front(),
                                                         static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
    const std::string bytesBefore = bytes();

    switch (row.way) {
      case BackupStop::PauseButton: ui::Automation::tap(list->autoProgress()); break;
      case BackupStop::NetworkLost: networkBecomesForTheApp(ns::NetworkKind::None); break;
      case BackupStop::WiFiOnly:
        corvane::test::switchWiFiOnlyOnIn(KMAutoSaveSettingController::init(),
                                          [](KMAutoSaveSettingController& s) { return s.onlyWifiSwitch(); });
        break;
      case BackupStop::MobileWithWiFiOnly: networkBecomesForTheApp(ns::NetworkKind::Cellular); break;
      case BackupStop::SignOut: store().accountInvalidAndLogout(); break;
      case BackupStop::NextAsset: FAIL() << "not a stop of this table";
    }
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainEngineQueue();
    EXPECT_EQ(header().textStatus, row.headerStatus);
    EXPECT_EQ(header().imageStatus, row.headerStatus);
    const std::string shown = status();
    list->changeAutoSaveStatusTxtWith(row.headerStatus);
    ns::RunLoop::main().drain();
    EXPECT_EQ(shown, status());
    EXPECT_FALSE(engine()->roadInFlight());
    EXPECT_EQ(engine()->isCanceled(), row.pausedByPerson);
    if (row.way != BackupStop::NetworkLost && row.way != BackupStop::MobileWithWiFiOnly)
      EXPECT_EQ(bytes(), bytesBefore);
    auto record = recordOf(stopped);
    if (row.recordStatus == corvane::test::kNoRecord) {
      EXPECT_FALSE(record);
    } else {
      ASSERT_TRUE(record);
      EXPECT_EQ(statusOf(record), row.recordStatus);
    }

    // The held part's answer after the stop.
    const std::string bytesShown = bytes();
    held.release();
    ui::Automation::settleTransfers();
    drainEngineQueue();
    EXPECT_EQ(status(), shown);
    EXPECT_EQ(bytes(), bytesShown);
    EXPECT_FALSE(engine()->roadInFlight());

    switch (row.goOn) {
      case BackupGoOn::TapAgain:
        ns::Clock::advance(1.1);
        ui::Automation::settle();
        ui::Automation::tap(list->autoProgress());
        break;
      case BackupGoOn::NetworkBack:
      case BackupGoOn::WiFiBack: networkBecomesForTheApp(ns::NetworkKind::WiFi); break;
      case BackupGoOn::SignIn:
        store().setAccountInvalidFlag(false);
        store().setSFlagIsLogin(true);
        engine()->checkAlbumForStartBackupType("isAll");
        break;
    }
    auto backedUp = [&] {
      auto a = recordOf(stopped);
      auto b = recordOf(next);
      return a && b && statusOf(a) == kOldRowSucceeded && statusOf(b) == kOldRowSucceeded && !engine()->roadInFlight();
    };
    for (int second = 0; second < 60 && !backedUp(); ++second) {
      ui::Automation::settleTransfers();
      drainEngineQueue();
      if (backedUp()) break;
      ns::Clock::advance(1);
    }
    ASSERT_TRUE(backedUp()) << status();
    for (const SeededAsset* seeded : {&stopped, &next})
      EXPECT_TRUE(corvane().matchesUploadedContent(recordOf(*seeded)->docID().value_or(""), seeded->source));
    ns::RunLoop::main().drain();
    EXPECT_EQ(list->autoTitleLabel()->text(), "自动备份完成");
    EXPECT_FALSE(engine()->isCanceled());
  }
  window->setHidden(true);
  kit::Reachability::useMachineNetwork();
}

}  // namespace

namespace {

// Stops that come at an asset's start or end its road, on the old upload
// list's header as a person sees it: a disk with too little room when an
// asset starts (the no-room text within a second, the backup paused,
// nothing sent; it goes on at the header's button once there is room), and
// a part the storage refuses (the header goes on with the next take, the
// refused part's late progress drawing nothing; the backup goes on by
// itself, the refused asset from its recorded parts). Both end in
// byte-exact files.
using corvane::test::BackupBetween;
using corvane::test::BackupBetweenRow;
using corvane::test::kBackupBetweenRows;

TEST_F(OldAlbumBackupEngineTest, AFullDiskAndARefusedPartShowThemselvesAndTheBackupGoesOnToTheFiles) {
  auto list = TransferViewController::sharedManager()->uploadController();
  ASSERT_TRUE(list->headerView());
  auto window = ui::Window::create();
  window->setRootViewController(list);
  window->makeKeyAndVisible();
  ui::Automation::settle();
  auto status = [&] { return list->autoStatusLabel()->text(); };
  auto bytes = [&] { return list->autoProgressLabel()->text(); };
  const std::string noRoom = store().getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新上传") + "|" +
                             store().getLocalizableStringForKey_withTable("哭脸");
  double date = 1797000000.0;
  for (const BackupBetweenRow& row : kBackupBetweenRows) {
    SCOPED_TRACE(row.name);
    engine()->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    engine()->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    const SeededAsset stopped = seed(ph::AssetMediaType::Video, std::string("STOP-") + row.name + ".MOV", 10000000, date + 10);
    const SeededAsset next = seed(ph::AssetMediaType::Video, std::string("NEXT-") + row.name + ".MOV", 3000000, date + 20);
    date += 1000;
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    const std::size_t noticesBefore = notices().size();
    const std::size_t opensBefore = corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
    const std::size_t partsBefore = corvane().storage().requestsFor(TestCorvane::uploadPartPattern()).size();
    std::string bytesBefore;
    if (row.way == BackupBetween::FullDisk) {
      // Exactly the floor: more is needed.
      DataStoreCore::setFreeDiskSpaceForTesting(corvane::test::kUploadFloor);
      engine()->checkAlbumForStartBackupType("isAll");
      drainEngineQueue();
    } else {
      auto held = corvane().holdUploadPart(2);
      engine()->checkAlbumForStartBackupType("isAll");
      ASSERT_TRUE(held.runMainUntilHeld());
      ns::RunLoop::main().drain();
      const auto inFlight = engine()->checkUploadArr();
      ASSERT_EQ(inFlight.size(), 1u);
      // The storage refuses the part in flight.
      corvane().storage().failWith(TestCorvane::uploadPartPattern(2), "", 500);
      held.release();
      ui::Automation::settleTransfers();
      drainEngineQueue();
      ns::RunLoop::main().drain();
      // Progress of the refused part, handed on late, draws nothing.
      bytesBefore = bytes();
      auto session = KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(
          session, inFlight.front(), static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
    }
    for (int tenth = 0; tenth < 9; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    // Within the second: the stop's own text, from what the engine holds.
    EXPECT_EQ(header().textStatus, row.headerStatus);
    EXPECT_EQ(header().imageStatus, row.headerStatus);
    const std::string shown = status();
    list->changeAutoSaveStatusTxtWith(row.headerStatus);
    ns::RunLoop::main().drain();
    EXPECT_EQ(shown, status());
    EXPECT_EQ(engine()->isCanceled(), row.pausedByEngine);
    const auto told = notices();
    if (row.way == BackupBetween::FullDisk) {
      ASSERT_EQ(told.size(), noticesBefore + 1) << testing::PrintToString(told);
      EXPECT_EQ(told.back(), noRoom);
      EXPECT_FALSE(engine()->roadInFlight());
      EXPECT_EQ(corvane().storage().requestsFor(TestCorvane::uploadPartPattern()).size(), partsBefore);
      auto waiting = recordOf(stopped);
      ASSERT_TRUE(waiting);
      EXPECT_NE(statusOf(waiting), static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading))
          << "nothing is sent for it";
    } else {
      EXPECT_EQ(told.size(), noticesBefore) << testing::PrintToString(told);
      EXPECT_EQ(bytes(), bytesBefore);
      corvane().storage().clearFaults();
    }

    // It goes on: at the person's tap once there is room, or by itself.
    if (row.way == BackupBetween::FullDisk) {
      DataStoreCore::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
      ns::Clock::advance(1.1);
      ui::Automation::settle();
      ui::Automation::tap(list->autoProgress());
    }
    auto backedUp = [&] {
      auto a = recordOf(stopped);
      auto b = recordOf(next);
      return a && b && statusOf(a) == kOldRowSucceeded && statusOf(b) == kOldRowSucceeded && !engine()->roadInFlight();
    };
    for (int second = 0; second < 60 && !backedUp(); ++second) {
      ui::Automation::settleTransfers();
      drainEngineQueue();
      if (backedUp()) break;
      ns::Clock::advance(1);
    }
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    ASSERT_TRUE(backedUp()) << status();
    for (const SeededAsset* seeded : {&stopped, &next})
      EXPECT_TRUE(corvane().matchesUploadedContent(recordOf(*seeded)->docID().value_or(""), seeded->source));
    // One upload opened for each: the refused asset went on from its parts.
    EXPECT_EQ(corvane().uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), opensBefore + 2);
    ns::RunLoop::main().drain();
    EXPECT_EQ(list->autoTitleLabel()->text(), "自动备份完成");
    EXPECT_FALSE(engine()->isCanceled());
  }
  window->setHidden(true);
  kit::Reachability::useMachineNetwork();
}

}  // namespace
