// One album backup asset against the local Corvane: the part plan with its
// closing part of 0 bytes, the parts table the completion sends, exports,
// resuming at the recorded part, a completion that finds no recorded part,
// a kill after the confirmation, the backup session's events, and failures
// of the steps as the album backup's map moves the backup on or pauses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/transfer/AlbumBackupEngine.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/AlbumBackupRequestFrame.h"
#include "common/transfer/AlbumBackupScan.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/UploadParts.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/UploadStoreReset.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/PartSizeAnswers.h"
#include "tests/support/StepFaultRows.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/UploadFaultRows.h"

namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

constexpr std::int64_t kBackupPart = 4194304;
constexpr std::int64_t kStatusSucceeded = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
constexpr std::int64_t kStatusPaused = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused);
constexpr std::int64_t kStatusWaiting = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Waiting);
constexpr std::int64_t kStatusUploading = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading);
constexpr std::int64_t kStatusFailed = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);

class AlbumBackupAssetTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(
        corvane_, *store_, [this](const std::string& text, const std::string&) { notices_.push_back(text); });
    store_->setSFlagIsLogin(true);
    store_->setIsAutoSavePhotoOpen(true);
    store_->setIsAutoSaveVideoOpen(true);
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    engine_ = PXDAutoSaveObjectUploader::shareManger();
    corvane::test::openBackupSessionHere<PXDPhotoAutoUploadRequest>();
    kill();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!engine_) {
      DownloadFixture::TearDown();
      return ns::Bundle::setMainBundlePath("");
    }
    for (const auto& task : engine_->checkUploadArr()) task->cancel();
    drainBackupQueue();
    kill();
    engine_->setUploadPathID(std::nullopt);
    for (const auto& record : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      context_->deleteObject(record);
    context_->save();
    store_->setIsAutoSavePhotoOpen(false);
    store_->setIsAutoSaveVideoOpen(false);
    store_->setIsNetChanged(false);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // What a launch finds of the engine: nothing of the asset in memory.
  void kill() {
    corvane::test::forgetAlbumBackupRoad(*engine_);
    engine_->setCurrentUpload(nullptr);
  }

  std::string writeAssetFile(const std::string& name, std::size_t size, unsigned seed = 5) {
    const std::string path = home_.file("in/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ns::Data bytes(size);
    std::uint32_t x = seed * 2654435761u + 7;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    EXPECT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(bytes)));
    return path;
  }

  std::string addAsset(ph::AssetMediaType type, const std::string& path) {
    std::string id;
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetWithResources(
              type, 0, {{type == ph::AssetMediaType::Image ? ph::AssetResourceType::Photo : ph::AssetResourceType::Video, path}});
        },
        nullptr));
    return id;
  }

  std::shared_ptr<DocPhotoAutoUpload> backupRecord(const std::string& assetID, const std::string& name) {
    auto r = insert<DocPhotoAutoUpload>();
    r->setFileUrl(assetID);
    r->setDocName(name);
    r->setParentDocID(folder_);
    r->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1760000000.25));
    r->setStatus(kStatusWaiting);
    context_->save();
    return r;
  }

  // The queue takes the record (on Wi-Fi, for the backup folder): every
  // other record still to send is put out of its way first.
  void startAsset(const std::shared_ptr<DocPhotoAutoUpload>& record) {
    for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest())) {
      auto other = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object);
      if (other && other != record && other->status() != kStatusSucceeded) other->setStatus(kStatusFailed);
    }
    context_->save();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    engine_->setUploadPathID(folder_);
    engine_->readyToUploadNext();
  }
  // The record's road has ended and the queue found nothing more to take.
  void waitUntilQueueIdle() {
    ns::RunLoop::main().runUntil([&] { return !engine_->roadInFlight(); });
    drainBackupQueue();
  }
  void waitForBackupStatus(const std::shared_ptr<DocPhotoAutoUpload>& record, std::int64_t status) {
    ns::RunLoop::main().runUntil([&] { return record->status() == status; });
    drainBackupQueue();
  }
  void drainBackupQueue() { corvane::test::drainAlbumBackupQueue(*engine_); }
  // Every event the backup session had queued has been handled, and what
  // they sent to the main queue has run.
  void drainBackupSession() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    PXDPhotoAutoUploadRequest::existingBackgroundSession()->delegateQueue()->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  // The queue heard that the asset is done (the header's count moves on).
  std::size_t nextAssetCalls() {
    std::size_t n = 0;
    for (const auto& call : world_.recorded.get()) n += call.find("ChangeAutoSaveNumberLeft") != std::string::npos;
    return n;
  }

  std::vector<std::uint64_t> partSizesOf(const std::string& docid) {
    std::vector<std::uint64_t> sizes;
    if (auto upload = corvane_.uploadOf(docid))
      for (const auto& part : upload->parts) sizes.push_back(part.size);
    return sizes;
  }
  std::size_t endedFilesNamed(const std::string& name) {
    std::size_t n = 0;
    for (const auto& upload : corvane_.uploads()) n += upload.name == name && upload.phase == TestCorvane::UploadPhase::Ended;
    return n;
  }
  // After a picture that failed, the next one is backed up, and the failed
  // one stays failed.
  void expectTheNextPictureGoes(const std::string& name, unsigned seed,
                                const std::shared_ptr<DocPhotoAutoUpload>& failed) {
    const std::string nextSource = writeAssetFile("next-" + name, 3000, seed);
    auto next = backupRecord(addAsset(ph::AssetMediaType::Video, nextSource), "next-" + name);
    engine_->readyToUploadNext();
    waitForBackupStatus(next, kStatusSucceeded);
    waitUntilQueueIdle();
    EXPECT_EQ(endedFilesNamed("next-" + name), 1u);
    EXPECT_EQ(failed->status(), kStatusFailed);
  }
  std::size_t partAsks(const std::string& docid, const std::string& part) {
    std::size_t n = 0;
    for (const auto& ask : corvane_.vlsp().requestsFor("/file", "osuploadpart"))
      n += ask.json["docid"].stringValue() == docid && ask.json["parts"].stringValue() == part;
    return n;
  }

  corvane::test::TempDir home_;
  TestCorvane corvane_;
  std::string folder_;
  std::vector<std::string> notices_;
  std::shared_ptr<PXDAutoSaveObjectUploader> engine_;
};

struct PlanCase {
  const char* name;
  ph::AssetMediaType type;
  std::size_t size;
  std::vector<std::uint64_t> parts;
};

TEST_F(AlbumBackupAssetTest, AnAssetGoesInPartsWithAClosingPartAndIsConfirmedOnce) {
  const PlanCase rows[] = {
      {"TEN.MOV", ph::AssetMediaType::Video, 10000000, {kBackupPart, kBackupPart, 1611392}},
      {"EXACT.MOV", ph::AssetMediaType::Video, 8388608, {kBackupPart, kBackupPart, 0}},
      {"SMALL.JPG", ph::AssetMediaType::Image, 300000, {300000}},
  };
  for (const PlanCase& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string source = writeAssetFile(r.name, r.size);
    auto record = backupRecord(addAsset(r.type, source), r.name);
    const std::size_t before = corvane_.vlsp().requestsFor("/file", "oscompleteupload").size();
    startAsset(record);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();

    const std::string docid = record->docID().value_or("");
    ASSERT_FALSE(docid.empty());
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
    EXPECT_EQ(endedFilesNamed(r.name), 1u);
    const auto upload = corvane_.uploadOf(docid);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->clientMtime, 1760000000250000);
    EXPECT_EQ(upload->length, static_cast<std::int64_t>(r.size));
    // "partinfo" names every part with the length the storage took.
    const auto completes = corvane_.vlsp().requestsFor("/file", "oscompleteupload");
    ASSERT_EQ(completes.size(), before + 1);
    ns::Dictionary expected;
    for (const auto& part : upload->parts)
      expected.set(std::to_string(part.number),
                   ns::Array{ns::Value(part.etag), ns::Value(static_cast<long long>(part.size))});
    EXPECT_EQ(completes.back().json["partinfo"], ns::Value(expected));
    // Stored as it ends: nothing is left to save, and the record keeps its
    // last part.
    EXPECT_FALSE(context_->hasChanges());
    EXPECT_EQ(record->currentPartIndex(), std::to_string(r.parts.size()));
    EXPECT_EQ(record->messageDic(), ns::Value(expected));
    // A confirmed asset counts every byte, its last part's too.
    EXPECT_EQ(record->uploadedSize(), std::optional<std::int64_t>(static_cast<std::int64_t>(r.size)));
    EXPECT_EQ(record->progress(), std::optional<double>(1.0));
    // The part file and an exported picture are gone.
    EXPECT_FALSE(ns::File::size(*engine_->tempUpaloadUrl()));
    EXPECT_FALSE(store_->imageAutoTempUpaloadUrl());
    kill();
  }
  // "editedrev" travels with the opening and the confirmation only.
  for (const auto& request : corvane_.vlsp().requestsFor("/file")) {
    std::string method;
    bool editedrev = false;
    for (const auto& [key, value] : request.query) {
      if (key == "method") method = value;
      if (key == "editedrev") editedrev = value.empty();
    }
    EXPECT_EQ(editedrev, method == "osinitmultiupload" || method == "osendupload") << method;
  }
  // Each asset was opened once: nothing started a record a second time.
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 3u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload), 3u);
}

// The part size as the server words it: the asset is cut by the size it
// names, by the 4 MiB floor where it names none or less, and arrives whole,
// nothing told.
TEST_F(AlbumBackupAssetTest, ThePartSizeIsReadInEveryFormTheServerWordsIt) {
  unsigned seed = 40;
  for (const corvane::test::PartSizeAnswerRow& r : corvane::test::partSizeAnswers()) {
    SCOPED_TRACE(r.name);
    corvane_.setUploadPartSize(r.serverMinimum);
    corvane_.setUploadPartSizeAnswer(r.form);
    const std::string name = "SIZED" + std::to_string(seed) + ".MOV";
    const std::string source = writeAssetFile(name, corvane::test::kPartSizeAnswerFile, ++seed);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), name);
    const std::size_t noticesBefore = notices_.size();
    startAsset(record);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    const std::string docid = record->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
    EXPECT_EQ(notices_.size(), noticesBefore);
  }
}

// Each part's end goes on with the table the engine wrote last: the record's
// is copied out of it only when it is another, and the one copy a part makes
// is the engine's own, however many parts came before.
TEST_F(AlbumBackupAssetTest, EachPartsEndCopiesTheTableOnlyForTheEngine) {
  const std::size_t size = 4 * kBackupPart + 1024;
  const std::string source = writeAssetFile("FIVE.MOV", size);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "FIVE.MOV");
  const std::uint64_t before = AlbumBackupEngine::partTableCopiesMade();
  startAsset(record);
  waitForBackupStatus(record, kStatusSucceeded);
  waitUntilQueueIdle();

  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kBackupPart, kBackupPart, kBackupPart, kBackupPart, 1024}));
  EXPECT_EQ(AlbumBackupEngine::partTableCopiesMade() - before, 5u);
  const auto completes = corvane_.vlsp().requestsFor("/file", "oscompleteupload");
  ASSERT_FALSE(completes.empty());
  EXPECT_EQ(completes.back().json["partinfo"].dictionary().size(), 5u);
  EXPECT_EQ(record->messageDic(), completes.back().json["partinfo"]);
}

// An exported picture the device will not write (the disk full, the home
// read-only): no part goes, the backup pauses with what went wrong told, and
// the asset is not given up; the resume goes on with the same upload. A
// video's parts go from its file itself, never through a part file: with
// the part folder refusing every write, from the first part or a later one,
// it is backed up whole, untold.
TEST_F(AlbumBackupAssetTest, AFileTheDeviceRefusesPausesTheBackupToldWhyAndTheResumeEndsIt) {
  enum class Where { Part, Export };
  const struct {
    const char* name;
    ph::AssetMediaType type;
    std::size_t size;
    Where where;
    int error;
    int atPart;
    std::string_view told;
    std::vector<std::uint64_t> parts;
  } rows[] = {
      {"FULL.MOV", ph::AssetMediaType::Video, 2 * kBackupPart + 9, Where::Part, ENOSPC, 1, {},
       {kBackupPart, kBackupPart, 9}},
      {"READONLY.MOV", ph::AssetMediaType::Video, 2 * kBackupPart + 9, Where::Part, EROFS, 2, {},
       {kBackupPart, kBackupPart, 9}},
      {"FULL.JPG", ph::AssetMediaType::Image, 300000, Where::Export, ENOSPC, 1, UploadParts::kNoSpaceText, {300000}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    notices_.clear();
    const std::string folder = r.where == Where::Part
                                   ? PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path()
                                   : PXDUserPathManager::getImageAutoUploadTempURLWithForceCreate(true).path();
    const std::string source = writeAssetFile(r.name, r.size);
    auto record = backupRecord(addAsset(r.type, source), r.name);
    const std::size_t putsBefore = corvane_.uploadPartRequests().size();
    const std::size_t opensBefore = corvane_.uploadStepCount(Step::InitMultiUpload);
    {
      corvane::test::RefusedStagingWrites refused(corvane_, folder, r.error, r.atPart, [&] { startAsset(record); });
      if (r.told.empty()) {
        waitForBackupStatus(record, kStatusSucceeded);
      } else {
        ns::RunLoop::main().runUntil([&] { return engine_->isCanceled() && !engine_->roadInFlight(); });
        drainBackupSession();
        drainBackupQueue();
      }
    }
    if (!r.told.empty()) {
      EXPECT_EQ(notices_, std::vector<std::string>{std::string(r.told)});
      EXPECT_NE(record->status(), kStatusFailed) << "the asset is not given up";
      EXPECT_NE(record->status(), kStatusSucceeded);
      EXPECT_EQ(corvane_.uploadPartRequests().size() - putsBefore, static_cast<std::size_t>(r.atPart - 1));
      notices_.clear();
      engine_->autoSaveStart();
    }
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    const std::string docid = record->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
    EXPECT_EQ(corvane_.uploadPartRequests().size() - putsBefore, r.parts.size()) << "each part went once";
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), opensBefore + 1);
    EXPECT_EQ(endedFilesNamed(r.name), 1u);
    EXPECT_TRUE(notices_.empty()) << testing::PrintToString(notices_);
    kill();
  }
}

TEST_F(AlbumBackupAssetTest, EveryFormOfPartAnswerAndETagIsRecordedAndTheHeaderHearsEveryFifthEvent) {
  struct Row {
    const char* name;
    TestCorvane::UploadAnswerForm form;
    std::optional<std::string> etagHeader;
  };
  const Row rows[] = {
      {"SEVERAL.MOV", TestCorvane::UploadAnswerForm::Several, std::string("etag")},
      {"BOTH.MOV", TestCorvane::UploadAnswerForm::Both, std::string("ETAG")},
      {"SINGLE.MOV", TestCorvane::UploadAnswerForm::Single, std::string("ETag")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    corvane_.setUploadAnswerForm(r.form);
    corvane_.setUploadETagHeader(r.etagHeader);
    world_.transferScreen->headerTextCalls.clear();
    const std::string source = writeAssetFile(r.name, 6000000, 2);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.name);
    startAsset(record);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    const std::string docid = record->docID().value_or("");
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
    const auto upload = corvane_.uploadOf(docid);
    ASSERT_TRUE(upload);
    ASSERT_EQ(upload->parts.size(), 2u);
    for (const auto& part : upload->parts) {
      EXPECT_EQ(part.etag.empty(), !r.etagHeader);
      EXPECT_EQ(record->messageDic()[std::to_string(part.number)], ns::Value(ns::Array{ns::Value(part.etag), ns::Value(static_cast<long long>(part.size))}));
    }
    // The header hears the bytes of the asset, as sent, now and then.
    ns::RunLoop::main().drain();
    auto calls = world_.transferScreen->headerTextCalls;
    // Then the queue, finding nothing more, empties the byte text.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back().uploaded, 0);
    EXPECT_EQ(calls.back().total, 0);
    EXPECT_EQ(calls.back().status, kStatusSucceeded);
    calls.pop_back();
    std::int64_t previous = 0;
    for (const auto& call : calls) {
      EXPECT_EQ(call.total, 6000000);
      EXPECT_EQ(call.status, kStatusUploading);
      EXPECT_GT(call.uploaded, previous);
      EXPECT_LE(call.uploaded, 6000000);
      previous = call.uploaded;
    }
    kill();
  }
}

// However often and from wherever the queue is asked for the next record
// while one is in flight, nothing else starts; the end of the record in
// flight takes the next one, and a late follow-up of an ended record's road
// leaves the next record's road alone.
TEST_F(AlbumBackupAssetTest, OneRecordIsInFlightAtATime) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  engine_->setUploadPathID(folder_);
  const std::string sourceA = writeAssetFile("FIRST.MOV", 6000000, 12);
  const std::string sourceB = writeAssetFile("SECOND.MOV", 2000, 13);
  auto first = backupRecord(addAsset(ph::AssetMediaType::Video, sourceA), "FIRST.MOV");
  auto second = backupRecord(addAsset(ph::AssetMediaType::Video, sourceB), "SECOND.MOV");
  second->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1760000100.0));
  context_->save();

  std::uint64_t firstRoad = 0;
  {
    auto heldFirst = corvane_.holdUploadPart(2);
    engine_->readyToUploadNext();
    ASSERT_TRUE(heldFirst.runMainUntilHeld());
    firstRoad = engine_->road();
    // Takes asked for from the main queue and from a worker.
    engine_->readyToUploadNext();
    std::thread other([engine = engine_] { engine->readyToUploadNext(); });
    other.join();
    engine_->readyToUploadNext();
    drainBackupQueue();
    EXPECT_EQ(engine_->road(), firstRoad);
    EXPECT_EQ(engine_->currentUpload(), first);
    EXPECT_EQ(first->status(), kStatusUploading);
    EXPECT_EQ(second->status(), kStatusWaiting);
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 1u);
    EXPECT_EQ(partAsks(first->docID().value_or(""), "1"), 1u);

    // The second record's only part waits at the storage once it is sent.
    auto heldSecond = corvane_.holdUploadPart(1);
    heldFirst.release();
    waitForBackupStatus(first, kStatusSucceeded);
    // A second take of the first record would have resumed it and sent its
    // last part again.
    EXPECT_EQ(partAsks(first->docID().value_or(""), "2"), 1u);
    ASSERT_TRUE(heldSecond.runMainUntilHeld());
    EXPECT_EQ(engine_->currentUpload(), second);
    EXPECT_NE(engine_->road(), firstRoad);
    // The first road's follow-up, were it to come now, ends nothing.
    const std::uint64_t secondRoad = engine_->road();
    PXDPhotoAutoUploadRequest::endRoadAfterFollowUpDelay(firstRoad);
    ns::Clock::advance(PXDPhotoAutoUploadRequest::kFollowUpDelay + 0.5);
    drainBackupQueue();
    EXPECT_EQ(engine_->road(), secondRoad);
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 2u);
    heldSecond.release();
    waitForBackupStatus(second, kStatusSucceeded);
  }
  waitUntilQueueIdle();
  EXPECT_TRUE(corvane_.matchesUploadedContent(first->docID().value_or(""), sourceA));
  EXPECT_TRUE(corvane_.matchesUploadedContent(second->docID().value_or(""), sourceB));
  EXPECT_EQ(endedFilesNamed("FIRST.MOV"), 1u);
  EXPECT_EQ(endedFilesNamed("SECOND.MOV"), 1u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 2u);
}

// A pause while a part is at the storage stops the road. A resume takes the
// record again, at the part after the last recorded one, and the stopped
// part's end, should it come late, moves nothing on.
TEST_F(AlbumBackupAssetTest, APauseStopsTheRoadAndAResumeGoesOnAtTheRecordedPart) {
  const std::string source = writeAssetFile("HALT.MOV", 10000000, 14);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "HALT.MOV");
  std::shared_ptr<ns::URLSessionTask> stopped;
  {
    auto held = corvane_.holdUploadPart(2);
    startAsset(record);
    ASSERT_TRUE(held.runMainUntilHeld());
    stopped = engine_->checkUploadArr().at(0);
    engine_->autoSavePause();
    EXPECT_FALSE(engine_->roadInFlight());
    EXPECT_TRUE(engine_->checkUploadArr().empty());
    ns::RunLoop::main().runUntil([&] { return stopped->state() == ns::NSURLSessionTaskStateCompleted; });
    held.release();
  }
  drainBackupSession();
  drainBackupQueue();
  EXPECT_EQ(record->status(), kStatusPaused);
  EXPECT_EQ(record->currentPartIndex(), "1");
  EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload), 0u);
  const std::optional<std::string> uploadid = record->uploadid();

  {
    auto held = corvane_.holdUploadPart(2);
    engine_->autoSaveStart();
    ASSERT_TRUE(held.runMainUntilHeld());
    const std::uint64_t road = engine_->road();
    ASSERT_NE(road, 0u);
    // The stopped part's end once more, now that the backup runs again.
    auto session = PXDPhotoAutoUploadRequest::existingBackgroundSession();
    auto delegate = std::dynamic_pointer_cast<PXDPhotoAutoUploadRequest>(session->delegate());
    ASSERT_TRUE(delegate);
    delegate->URLSession_task_didCompleteWithError(session, stopped, nullptr);
    drainBackupQueue();
    ns::Clock::advance(PXDPhotoAutoUploadRequest::kFollowUpDelay + 0.5);
    drainBackupQueue();
    EXPECT_EQ(engine_->road(), road);
    EXPECT_EQ(held.heldCount(), 1u);
    held.release();
    waitForBackupStatus(record, kStatusSucceeded);
  }
  waitUntilQueueIdle();
  EXPECT_EQ(record->uploadid(), uploadid);
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 1u);
  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partAsks(docid, "1"), 1u);
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kBackupPart, kBackupPart, 1611392}));
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
}

// Paused after its first part and rewritten in place in the library while
// paused (the same length, its modification time put back): a picture,
// exported anew at the resume, and a video, read where the library keeps
// it, have recorded parts of another version. Nothing more goes into their
// upload, which the server never ends, and the asset goes whole as it is now
// on a new one. Left as it was, each goes on at part 2 in the same upload.
TEST_F(AlbumBackupAssetTest, AnAssetRewrittenWhileTheBackupIsPausedIsNotResumedOnItsEarlierParts) {
  struct Row {
    ph::AssetMediaType type;
    bool rewritten;
    const char* name;
  };
  for (const Row r : {Row{ph::AssetMediaType::Image, false, "KEPT.JPG"}, Row{ph::AssetMediaType::Image, true, "REDONE.JPG"},
                      Row{ph::AssetMediaType::Video, false, "KEPT.MOV"}, Row{ph::AssetMediaType::Video, true, "REDONE.MOV"}}) {
    SCOPED_TRACE(r.name);
    const std::string id = addAsset(r.type, writeAssetFile(r.name, 10000000, 16));
    const auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id);
    ASSERT_TRUE(asset);
    auto record = backupRecord(id, r.name);
    {
      auto held = corvane_.holdUploadPart(2);
      startAsset(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      auto stopped = engine_->checkUploadArr().at(0);
      engine_->autoSavePause();
      ns::RunLoop::main().runUntil([&] { return stopped->state() == ns::NSURLSessionTaskStateCompleted; });
      held.drop();
    }
    drainBackupSession();
    drainBackupQueue();
    ASSERT_EQ(record->status(), kStatusPaused);
    ASSERT_EQ(record->currentPartIndex(), "1");
    const std::string docid = record->docID().value_or("");
    const std::string uploadid = record->uploadid().value_or("");
    if (r.rewritten) corvane::test::rewriteInPlaceKeepingItsTime(asset->path, kBackupPart + 100);
    const std::size_t putsBefore = corvane_.uploadPartRequests().size();
    engine_->autoSaveStart();
    ns::RunLoop::main().runUntil([&] { return record->status() == kStatusFailed || record->status() == kStatusSucceeded; });
    waitUntilQueueIdle();
    EXPECT_EQ(record->status(), kStatusSucceeded);
    const auto upload = corvane_.uploadOf(docid);
    ASSERT_TRUE(upload);
    if (!r.rewritten) {
      EXPECT_EQ(record->uploadid(), uploadid);
      EXPECT_EQ(corvane_.uploadPartRequests().size() - putsBefore, 2u) << "parts 2 and 3";
      EXPECT_TRUE(corvane_.matchesUploadedContent(docid, asset->path));
      continue;
    }
    EXPECT_EQ(corvane::test::partRequestsInto(corvane_, uploadid, putsBefore), 0u) << "nothing more went into it";
    EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Open) << "the server ended no file of two versions";
    EXPECT_NE(record->uploadid(), uploadid) << "the earlier version's upload is forgotten";
    EXPECT_EQ(corvane_.uploadPartRequests().size() - putsBefore, 3u) << "the new version, every part";
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), asset->path));
  }
}

// Signed out, a pause (as the backup folder's failed re-creation asks)
// records nothing but leaves no road in flight: after the next sign-in the
// queue takes the record up again.
TEST_F(AlbumBackupAssetTest, APauseWhileSignedOutLeavesNoRecordInFlight) {
  const std::string source = writeAssetFile("AWAY.MOV", 6000000, 15);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "AWAY.MOV");
  {
    auto held = corvane_.holdUploadPart(2);
    startAsset(record);
    ASSERT_TRUE(held.runMainUntilHeld());
    store_->setSFlagIsLogin(false);
    engine_->autoSavePause();
    EXPECT_FALSE(engine_->roadInFlight());
    EXPECT_FALSE(engine_->isCanceled());
    held.release();
  }
  drainBackupSession();
  drainBackupQueue();
  store_->setSFlagIsLogin(true);
  engine_->readyToUploadNext();
  waitForBackupStatus(record, kStatusSucceeded);
  waitUntilQueueIdle();
  EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
  EXPECT_EQ(endedFilesNamed("AWAY.MOV"), 1u);
}

// A kill while a part is at the storage: the part's end, should it still
// come, is not the engine's any more. The asset goes on at the recorded part
// in the same multipart upload, its progress counting the recorded parts.
TEST_F(AlbumBackupAssetTest, AKilledAssetResumesAtTheRecordedPart) {
  struct Row {
    const char* name;
    int heldPart;
  };
  const Row rows[] = {{"MID.MOV", 2}, {"LATE.MOV", 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string source = writeAssetFile(r.name, 10000000, 9);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.name);
    {
      auto held = corvane_.holdUploadPart(r.heldPart);
      startAsset(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      ASSERT_EQ(held.heldCount(), 1u);
      auto tasks = engine_->checkUploadArr();
      ASSERT_EQ(tasks.size(), 1u);
      kill();
      // A late good end of the killed part records nothing.
      engine_->sendEtagAndSendNextPart_inTask(ns::Dictionary{{"Etag", ns::Value("\"late\"")}}, tasks[0]);
      held.drop();
      tasks[0]->cancel();
      ns::RunLoop::main().runUntil([&] { return tasks[0]->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    drainBackupQueue();
    EXPECT_EQ(record->currentPartIndex(), std::to_string(r.heldPart - 1));
    const std::string uploadid = record->uploadid().value_or("");
    ASSERT_FALSE(uploadid.empty());
    const std::size_t opened = corvane_.uploadStepCount(Step::InitMultiUpload);

    // Left at 3 by the kill: the queue takes it before any waiting record.
    EXPECT_EQ(record->status(), kStatusUploading);
    startAsset(record);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), opened);
    const std::string docid = record->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kBackupPart, kBackupPart, 1611392}));
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
    for (int part = 1; part < r.heldPart; ++part) EXPECT_EQ(partAsks(docid, std::to_string(part)), 1u) << part;
    EXPECT_EQ(endedFilesNamed(r.name), 1u);
    // The recorded parts count as sent, the rest was added as it went.
    EXPECT_EQ(engine_->uploadedLength(), 10000000);
    kill();
  }
}

// A kill at each moment of an asset's parts and its join, then the
// relaunch: the part the backup session brings back is the part's one
// transfer, and a part the storage acknowledged is not sent again.
TEST_F(AlbumBackupAssetTest, AKillAtEachMomentOfThePartsSendsEachUnacknowledgedPartOnce) {
  for (const auto& r : corvane::test::kKillMomentRows) {
    SCOPED_TRACE(r.assetName);
    const std::string source = writeAssetFile(r.assetName, 10000000, 9);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.assetName);
    corvane::test::RelaunchHands hands{
        *context_,
        [&] { startAsset(record); },
        [&] {
          kill();
          AlbumBackupRequestFrame::forgetBackupSessionForTesting<PXDPhotoAutoUploadRequest>();
        },
        [&] { return PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession(); },
        [&] {
          if (PXDPhotoAutoUploadRequest::existingBackgroundSession()) drainBackupSession();
          drainBackupQueue();
        },
        [&] { return record->status() == kStatusSucceeded; },
        [&] { return record->currentPartIndex(); },
        [&] { return record->uploadid().value_or("?"); },
        [&] { return record->docID().value_or(""); },
        [&] {
          auto tasks = engine_->checkUploadArr();
          return tasks.empty() ? nullptr : tasks.front();
        },
        false,
        // Its launch makes no backup session.
        [] {}};
    corvane::test::killAndRelaunch(corvane_, hands, r, source);
    EXPECT_EQ(endedFilesNamed(r.assetName), 1u);
    waitUntilQueueIdle();
    kill();
  }
}

// A part that ends after the user paused the backup tells the header and
// goes no further; one that ends after the backup was switched off, or the
// user signed out, is dropped without a word.
TEST_F(AlbumBackupAssetTest, APartEndingAfterAPauseOrSwitchOffStopsTheRoad) {
  struct Row {
    const char* name;
    bool paused;
    bool switchedOff;
    bool signedOut;
    std::vector<std::int64_t> headerStates;
  };
  // The paused row last: its header call is the one event the test can
  // wait for.
  const Row rows[] = {
      {"OFF.MOV", false, true, false, {}},
      {"OUT.MOV", false, false, true, {}},
      {"PAUSED.MOV", true, false, false, {kStatusPaused}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string source = writeAssetFile(r.name, 6000000, 1);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.name);
    std::shared_ptr<ns::URLSessionTask> task;
    {
      auto held = corvane_.holdUploadPart(2);
      startAsset(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      auto tasks = engine_->checkUploadArr();
      ASSERT_EQ(tasks.size(), 1u);
      task = tasks[0];
      // What the take told the header is not this test's.
      ns::RunLoop::main().drain();
      world_.transferScreen->headerImageStates.clear();
      world_.transferScreen->headerTextStates.clear();
      engine_->setIsCanceled(r.paused);
      store_->setIsAutoSavePhotoOpen(!r.switchedOff);
      store_->setIsAutoSaveVideoOpen(!r.switchedOff);
      store_->setSFlagIsLogin(!r.signedOut);
      held.release();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    drainBackupSession();
    if (!r.headerStates.empty())
      ns::RunLoop::main().runUntil([&] { return !world_.transferScreen->headerTextStates.empty(); });
    // Switched off or signed out: the road waits no more, so that the record
    // can be taken again later.
    if (!r.paused) ns::RunLoop::main().runUntil([&] { return !engine_->roadInFlight(); });
    drainBackupQueue();
    EXPECT_EQ(world_.transferScreen->headerImageStates, r.headerStates);
    EXPECT_EQ(world_.transferScreen->headerTextStates, r.headerStates);
    EXPECT_EQ(record->currentPartIndex(), "1");
    EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload), 0u);
    EXPECT_EQ(record->status(), kStatusUploading);
    EXPECT_TRUE(performer_->calls.empty());
    store_->setIsAutoSavePhotoOpen(true);
    store_->setIsAutoSaveVideoOpen(true);
    store_->setSFlagIsLogin(true);
    kill();
  }
}

TEST_F(AlbumBackupAssetTest, ACompletionWithoutARecordedPartStartsTheAssetAgainFromPartOne) {
  const std::string source = writeAssetFile("AGAIN.MOV", 5000000, 3);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "AGAIN.MOV");
  // Every part counted as sent, yet none recorded.
  record->setUploadid(std::string("stale-upload"));
  record->setDocID(std::string("gns://stale"));
  record->setCurrentPartIndex(std::string("2"));
  context_->save();
  // The queue gives its next record the backup folder's id.
  engine_->setUploadPathID(folder_);
  // The engine takes the same record up again by itself, from part 1 of a
  // new upload; the stale upload is never asked for a part nor completed.
  startAsset(record);
  waitForBackupStatus(record, kStatusSucceeded);
  const std::string docid = record->docID().value_or("");
  EXPECT_NE(docid, "gns://stale");
  EXPECT_NE(record->uploadid().value_or("stale-upload"), "stale-upload");
  EXPECT_EQ(partAsks("gns://stale", "1") + partAsks("gns://stale", "2") + partAsks("gns://stale", "3"), 0u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 1u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload), 1u);
  EXPECT_EQ(partAsks(docid, "1"), 1u);
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kBackupPart, 5000000 - kBackupPart}));
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, source));
}

// The confirmed state is stored with the confirmation: after a kill there,
// the asset is neither lost nor sent again.
TEST_F(AlbumBackupAssetTest, AKillAfterTheConfirmationLosesAndResendsNothing) {
  const std::string source = writeAssetFile("DONE.JPG", 700000, 4);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Image, source), "DONE.JPG");
  startAsset(record);
  ns::RunLoop::main().runUntil(
      [&] { return corvane_.uploadStepCount(Step::EndUpload) >= 1 && !engine_->roadInFlight(); });
  kill();
  EXPECT_FALSE(context_->hasChanges());
  context_->refreshObject_mergeChanges(record, false);
  EXPECT_EQ(record->status(), kStatusSucceeded);
  auto pending = engine_->fetchRequestDocPhotoArray_fetchType(2, std::string("isAll"));
  ASSERT_TRUE(pending);
  EXPECT_TRUE(pending->empty());
  EXPECT_EQ(endedFilesNamed("DONE.JPG"), 1u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 1u);
}

TEST_F(AlbumBackupAssetTest, TheAllEventsCallbackCallsTheBackupSessionsHandlerOnce) {
  int ours = 0, theirs = 0;
  targets_->services().backgroundHandlers[PXDPhotoAutoUploadRequest::kBackgroundSessionIdentifier] = [&] { ++ours; };
  targets_->services().backgroundHandlers["com.talvio.PXDBackgroundSessionUpload"] = [&] { ++theirs; };
  auto session = PXDPhotoAutoUploadRequest::existingBackgroundSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->configuration().identifier(), PXDPhotoAutoUploadRequest::kBackgroundSessionIdentifier);
  EXPECT_EQ(session->configuration().timeoutIntervalForResource(), PXDPhotoAutoUploadRequest::kResourceTimeout);
  auto delegate = std::dynamic_pointer_cast<PXDPhotoAutoUploadRequest>(session->delegate());
  ASSERT_TRUE(delegate);
  delegate->URLSessionDidFinishEventsForBackgroundURLSession(session);
  delegate->URLSessionDidFinishEventsForBackgroundURLSession(session);
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(theirs, 0);
  // Asked again, any request object answers the first session.
  EXPECT_EQ(PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession(), session);
}

// ---- failures of the steps, through the album backup's map

struct StepFailureCase {
  const char* name;
  Step step;
  long errcode;
  std::int64_t status;
  bool paused;
  bool keepsMultipart;
  std::vector<std::string> notices;
  // Multipart uploads opened for the asset by the time it is backed up (0:
  // never backed up: the row marked it done).
  std::size_t opened;
};

// Each step fails once. Right after the map: the row's state, the pause or
// the road still waiting for the follow-up. Then (after a resume where the
// backup paused) the queue takes the record up again and it goes through,
// in the same multipart upload where the row kept it.
TEST_F(AlbumBackupAssetTest, AFailedStepPausesTheBackupOrMovesItOnAsItsRowSays) {
  const StepFailureCase rows[] = {
      {"quota", Step::InitMultiUpload, 403001, kStatusPaused, true, false, {"notice:自动备份失败，配额空间不足|哭脸"}, 2},
      {"parameters", Step::UploadPart, 400002, kStatusPaused, false, false, {}, 2},
      {"noRow", Step::UploadPart, 403024, kStatusPaused, true, true, {"notice:server refuses|哭脸"}, 1},
      {"quiet", Step::CompleteUpload, 501002, kStatusUploading, false, true, {}, 1},
  };
  for (const StepFailureCase& r : rows) {
    SCOPED_TRACE(r.name);
    performer_->calls.clear();
    corvane_.clearUploadFailures();
    corvane_.failUploadStep(r.step, {r.errcode, "server refuses", {}, 1});
    const std::string name = std::string(r.name) + ".MOV";
    const std::string source = writeAssetFile(name, 5000000, 6);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), name);
    const std::size_t stepsBefore = corvane_.uploadStepCount(r.step);
    const std::size_t openedBefore = corvane_.uploadStepCount(Step::InitMultiUpload);
    const std::size_t endedBefore = corvane_.uploadStepCount(Step::EndUpload);
    startAsset(record);
    // The step waits on the queue until its map has run.
    ns::RunLoop::main().runUntil([&] { return corvane_.uploadStepCount(r.step) > stepsBefore; });
    drainBackupQueue();
    EXPECT_EQ(record->status(), r.status);
    EXPECT_EQ(engine_->isCanceled(), r.paused);
    // A paused backup has no record in flight; otherwise the road waits a
    // second for the next take.
    EXPECT_EQ(engine_->roadInFlight(), !r.paused);
    EXPECT_EQ(record->uploadid().has_value(), r.keepsMultipart);
    const std::optional<std::string> uploadid = record->uploadid();
    EXPECT_EQ(performer_->calls, r.notices);
    EXPECT_FALSE(context_->hasChanges());

    ns::Clock::advance(StepRetries::delayAfter(1) + 0.5);
    drainBackupQueue();
    if (r.paused) {
      // Nothing is taken while paused.
      EXPECT_EQ(record->status(), kStatusPaused);
      EXPECT_EQ(corvane_.uploadStepCount(r.step), stepsBefore + 1);
      engine_->autoSaveStart();
    }
    if (r.opened == 0) {
      waitUntilQueueIdle();
      EXPECT_EQ(record->status(), kStatusSucceeded);
      EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload), endedBefore);
    } else {
      waitForBackupStatus(record, kStatusSucceeded);
      waitUntilQueueIdle();
      EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
      EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload), endedBefore + 1);
      if (r.keepsMultipart) {
        EXPECT_EQ(record->uploadid(), uploadid);
      }
    }
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - openedBefore, std::max<std::size_t>(r.opened, 1));
    EXPECT_EQ(endedFilesNamed(name), r.opened == 0 ? 0u : 1u);
    kill();
  }
}

// A failed connection without a row: after a network change the row follows
// the network; otherwise the server probe decides. Each time the queue takes
// the record up again after a growing wait, until the probe finds no server.
TEST_F(AlbumBackupAssetTest, AFailedConnectionFollowsTheNetworkOrTheProbe) {
  corvane_.vlsp().dropConnections("/file", "osinitmultiupload");
  auto opened = [&] { return corvane_.vlsp().requestsFor("/file", "osinitmultiupload").size(); };
  const std::string source = writeAssetFile("NET.MOV", 2000, 8);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "NET.MOV");
  auto failedOnce = [&](std::size_t times) {
    ns::RunLoop::main().runUntil([&] { return opened() >= times; });
    // The step waits on the queue until its map (and probe) have run.
    drainBackupQueue();
  };

  store_->setIsNetChanged(true);
  startAsset(record);
  failedOnce(1);
  EXPECT_FALSE(store_->isNetChanged());
  EXPECT_EQ(record->status(), kStatusUploading);
  EXPECT_TRUE(engine_->roadInFlight());

  // The probe reaches the server: the row waits.
  ns::Clock::advance(StepRetries::delayAfter(1) + 0.5);
  failedOnce(2);
  EXPECT_EQ(record->status(), kStatusWaiting);
  EXPECT_FALSE(engine_->isCanceled());
  EXPECT_TRUE(performer_->calls.empty());

  // The server is gone too: a failed connection pauses the backup.
  store_->setSPortKORP(1);
  ns::Clock::advance(StepRetries::delayAfter(2) + 0.5);
  failedOnce(3);
  EXPECT_EQ(record->status(), kStatusPaused);
  EXPECT_TRUE(engine_->isCanceled());
  EXPECT_FALSE(engine_->roadInFlight());
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
  ns::Clock::advance(PXDPhotoAutoUploadRequest::kFollowUpDelay + 0.5);
  drainBackupQueue();
  EXPECT_EQ(opened(), 3u);
}

// A step cancelled on purpose (a pause) is no failure: the paused record
// stays paused, and the network change is left for a real failure.
TEST_F(AlbumBackupAssetTest, ACancelledStepLeavesAPausedRecordPaused) {
  const std::string source = writeAssetFile("STOP.MOV", 2000, 9);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "STOP.MOV");
  record->setStatus(kStatusPaused);
  context_->save();
  engine_->setCurrentUpload(record);
  store_->setIsNetChanged(true);
  auto cancelled = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorCancelled, {});
  auto request = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  engine_->autoSaveQueue()->async(
      [request, cancelled] { request->checkDataException_withResponse_withError(std::nullopt, nullptr, cancelled); });
  drainBackupQueue();
  ns::Clock::advance(PXDPhotoAutoUploadRequest::kFollowUpDelay + 0.5);
  drainBackupQueue();
  EXPECT_EQ(record->status(), kStatusPaused);
  EXPECT_TRUE(store_->isNetChanged());
  EXPECT_EQ(nextAssetCalls(), 0u);
  EXPECT_TRUE(performer_->calls.empty());
}

// A step answered 200 with something that is no answer of the file service
// is a failure: the map moves the backup on and the asset is taken up again,
// instead of staying in flight with nothing running.
TEST_F(AlbumBackupAssetTest, AStepAnsweredWithoutADictionaryMovesTheBackupOn) {
  engine_->setUploadPathID(folder_);
  corvane_.vlsp().on("/file", "osinitmultiupload",
                     [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                       out.text("<html>busy</html>", "text/html");
                     });
  auto opened = [&] { return corvane_.vlsp().requestsFor("/file", "osinitmultiupload").size(); };
  const std::string source = writeAssetFile("ODD.MOV", 3000, 10);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "ODD.MOV");
  startAsset(record);
  ns::RunLoop::main().runUntil([&] { return opened() >= 1; });
  drainBackupQueue();
  ns::Clock::advance(StepRetries::delayAfter(1) + 0.5);
  ns::RunLoop::main().runUntil([&] { return opened() >= 2; });
  drainBackupQueue();
  EXPECT_NE(record->status(), kStatusSucceeded);
  EXPECT_EQ(corvane_.uploadPartRequests().size(), 0u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload), 0u);
}

// The storage's word is what stores a part or joins the parts: a part
// answered by a portal's page is not recorded, and a join that is refused,
// dropped or answered by a page is not confirmed (the file service could
// take a confirmation as the asset's). Nothing is marked backed up and the
// multipart upload is kept; once the backup moved on, the asset is taken up
// again, sends what the storage lacks and is confirmed once, in the one
// multipart upload.
TEST_F(AlbumBackupAssetTest, AStorageAnswerThatIsNoProofIsNeitherRecordedNorConfirmed) {
  using Fault = TestCorvane::UploadStorageFault;
  for (const auto& r : corvane::test::kAssetStorageFaultRows) {
    SCOPED_TRACE(r.name);
    const std::string pattern = TestCorvane::uploadStoragePatternOf(r.fault);
    corvane_.faultUploadStorage(r.fault);
    const std::size_t opens = corvane_.uploadStepCount(Step::InitMultiUpload);
    const std::size_t ends = corvane_.uploadStepCount(Step::EndUpload);
    const std::size_t faulted = corvane_.storage().requestsFor(pattern).size();
    const std::string source = writeAssetFile(r.name, 5000000, 11);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.name);
    startAsset(record);
    ns::RunLoop::main().runUntil([&] { return corvane_.storage().requestsFor(pattern).size() > faulted; });
    if (r.fault == Fault::PartPage) {
      // The part's end is heard once its task has ended.
      const auto tasks = engine_->checkUploadArr();
      ASSERT_FALSE(tasks.empty());
      ns::RunLoop::main().runUntil([&] { return tasks.front()->state() == ns::NSURLSessionTaskStateCompleted; });
      // Its event may still be on its way: the map's follow-up is what tells.
      ns::RunLoop::main().runUntil([] { return ns::Clock::nextWorkDeadline() >= 0; });
    }
    drainBackupSession();
    drainBackupQueue();
    corvane_.storage().clearFaults();
    EXPECT_NE(record->status(), kStatusSucceeded);
    EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload), ends) << "no confirmation before the storage joined";
    EXPECT_EQ(endedFilesNamed(r.name), 0u);
    ASSERT_TRUE(record->uploadid());
    EXPECT_EQ(record->uploadid(), corvane_.uploadOf(record->docID().value_or(""))->uploadid);

    // A part refused moves on with the map's follow-up, a join not made with
    // its first try again.
    ns::Clock::advance(std::max(PXDPhotoAutoUploadRequest::kFollowUpDelay, UploadParts::joinRetryDelay(1)) + 0.5);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - opens, 1u);
    EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload) - ends, 1u);
    EXPECT_EQ(endedFilesNamed(r.name), 1u);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
    kill();
  }
}

// A join the storage never makes, however it answers, keeps no asset in
// flight for ever: the asset joins again with a doubling wait, starts once
// more from a new multipart upload, and is then given up with the failed
// connection's notice, and not counted among those still to back up. No
// confirmation is sent, the next picture is backed up and the queue comes
// to rest. The next scan tries the failed picture again, which goes through
// once the storage joins.
TEST_F(AlbumBackupAssetTest, AJoinTheStorageNeverMakesIsGivenUpInBoundedTimeAndTheNextPictureGoes) {
  const std::string joins = TestCorvane::uploadCompletionPattern();
  const auto tries = static_cast<std::size_t>(UploadParts::kJoinAttempts);
  // From the first join on: the waits of two multipart uploads' tries.
  const double givenUpWithin = 2 * (UploadParts::joinRetryDelay(1) + UploadParts::joinRetryDelay(2)) +
                               UploadParts::joinRetryDelay(UploadParts::kJoinAttempts) + 1;
  double createdAt = 1760001000;
  for (const auto& r : corvane::test::kJoinNotMadeRows) {
    if (!r.lasting) continue;
    const std::string name = std::string(r.stem) + ".MOV";
    SCOPED_TRACE(name);
    notices_.clear();
    const std::string source = writeAssetFile(name, 5000, 21);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), name);
    record->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(createdAt += 10));
    const std::string nextSource = writeAssetFile("next-" + name, 3000, 22);
    auto next = backupRecord(addAsset(ph::AssetMediaType::Video, nextSource), "next-" + name);
    const std::size_t opens = corvane_.uploadStepCount(Step::InitMultiUpload);
    const std::size_t ends = corvane_.uploadStepCount(Step::EndUpload);
    const std::size_t joinsBefore = corvane_.storage().requestsFor(joins).size();
    corvane_.faultUploadStorage(r.fault);
    startAsset(record);
    next->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(createdAt + 5));
    next->setStatus(kStatusWaiting);
    context_->save();

    ns::RunLoop::main().runUntil([&] { return corvane_.storage().requestsFor(joins).size() > joinsBefore; });
    ASSERT_TRUE(corvane::test::advanceWorkUntil(
        [&] { return corvane_.storage().requestsFor(joins).size() >= joinsBefore + 2 * tries; }, givenUpWithin));
    // The next picture's start waits until the storage joins again.
    auto held = corvane_.vlsp().hold("/file", "ospartminsize");
    ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return record->status() == kStatusFailed; }, givenUpWithin));
    corvane_.storage().clearFaults();
    held.release();
    waitForBackupStatus(next, kStatusSucceeded);
    waitUntilQueueIdle();

    EXPECT_EQ(corvane_.storage().requestsFor(joins).size() - joinsBefore, 2 * tries + 1) << "the next picture's one";
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - opens, 3u) << "two of the given up, one of the next";
    EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload) - ends, 1u) << "none for the parts not joined";
    EXPECT_EQ(endedFilesNamed(name), 0u);
    EXPECT_EQ(endedFilesNamed("next-" + name), 1u);
    EXPECT_EQ(notices_, std::vector<std::string>{store_->getLocalizableStringForKey_withTable("自动备份失败")});
    const auto left = engine_->fetchRequestDocPhotoArray_fetchType(2, std::nullopt).value_or(
        std::vector<std::shared_ptr<DocPhotoAutoUpload>>{});
    EXPECT_EQ(std::find(left.begin(), left.end(), record), left.end()) << "failed: no one sends it before the next scan";
    EXPECT_FALSE(context_->hasChanges());

    // The next scan: nothing newer than the marks, the failed picture again.
    engine_->setFinishTime(AlbumBackupScan::nowMicroseconds());
    engine_->setVideoFinishTime(AlbumBackupScan::nowMicroseconds());
    engine_->scanLibrary("isAll", AlbumBackupScan::readCameraRoll);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    EXPECT_EQ(endedFilesNamed(name), 1u);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - opens, 3u) << "the second upload resumed";
    kill();
  }
}

// A step that finds no file (404006) has lost the backup folder: the folder
// is made anew and the picture tried again, once. A server that then still
// finds none has not lost the folder: the picture fails, told, without the
// folder made again and again, and the next picture is backed up.
TEST_F(AlbumBackupAssetTest, NoFileAfterTheFolderWasMadeAnewFailsThePictureOnceAndTheNextGoes) {
  // Who the user is, asked on the way to the folder.
  corvane_.addPermissionAndMessageResources();
  const std::string name = "lost.MOV";
  const std::string source = writeAssetFile(name, 5000, 61);
  auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), name);
  const std::size_t ends = corvane_.uploadStepCount(Step::CompleteUpload);
  const std::size_t whoAsks = corvane_.korp().requestsFor("/user", "get").size();
  corvane_.failUploadStep(Step::CompleteUpload, {404006, "no such file"});
  startAsset(record);
  ASSERT_TRUE(corvane::test::advanceIdleUntil([&] { return record->status() == kStatusFailed; },
                                              corvane::test::restWithin()));
  corvane::test::runAllWorkWithin(30);
  corvane_.clearUploadFailures();
  EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload) - ends, 2u) << "before and after the folder was made anew";
  EXPECT_EQ(corvane_.korp().requestsFor("/user", "get").size() - whoAsks, 1u) << "the folder made anew once";
  EXPECT_EQ(endedFilesNamed(name), 0u);
  EXPECT_EQ(notices_, std::vector<std::string>{store_->getLocalizableStringForKey_withTable("自动备份失败")});
  expectTheNextPictureGoes(name, 62, record);
  kill();
}

// Every step of an asset answered with each fault for as long as the backup
// asks: a row's answer pauses the backup at once with its text; a cut
// connection whose probe finds the server, and an answer that is no answer
// of the step, are asked again with a growing wait, and then the picture
// fails with the failed connection's text and the next picture is backed
// up. Each comes to rest in bounded virtual time and sends nothing more for
// the picture afterwards; no file of it enters the folder.
class AlbumBackupAssetStepFaultTest : public AlbumBackupAssetTest,
                                      public ::testing::WithParamInterface<corvane::test::FaultedStepRow> {};

TEST_P(AlbumBackupAssetStepFaultTest, EveryStepsFaultComesToRestInBoundedTimeAndTheNextPictureGoes) {
  using corvane::test::StepFaultEnd;
  unsigned seed = 40;
  {
    const auto& s = GetParam();
    for (const auto& f : corvane::test::kStepFaultRows) {
      const std::string name = std::string(s.stem) + "-" + f.stem + ".MOV";
      SCOPED_TRACE(name);
      performer_->calls.clear();
      notices_.clear();
      const std::string source = writeAssetFile(name, 5000, ++seed);
      auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), name);
      const std::size_t before = corvane_.uploadStepCount(s.step);
      const bool givenUp = f.end != StepFaultEnd::Row;
      corvane::test::faultStep(corvane_, s.step, f.fault);
      startAsset(record);
      ASSERT_TRUE(corvane::test::advanceIdleUntil(
          [&] { return givenUp ? record->status() == kStatusFailed : engine_->isCanceled(); },
          corvane::test::restWithin()));
      corvane::test::runAllWorkWithin(30);
      corvane::test::clearStepFaults(corvane_);
      EXPECT_EQ(corvane_.uploadStepCount(s.step) - before, corvane::test::requestsUntilRest(f.end, true));
      EXPECT_EQ(endedFilesNamed(name), 0u);
      EXPECT_FALSE(engine_->roadInFlight());
      EXPECT_FALSE(context_->hasChanges());
      if (givenUp) {
        EXPECT_TRUE(performer_->calls.empty());
        EXPECT_EQ(notices_, std::vector<std::string>{store_->getLocalizableStringForKey_withTable("自动备份失败")});
        EXPECT_EQ(record->status(), kStatusFailed);
        expectTheNextPictureGoes(name, ++seed, record);
      } else {
        EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:自动备份失败|哭脸"});
        EXPECT_EQ(record->status(), kStatusPaused);
        engine_->autoSaveStart();
        waitForBackupStatus(record, kStatusSucceeded);
        waitUntilQueueIdle();
        EXPECT_EQ(endedFilesNamed(name), 1u);
        EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
      }
      kill();
    }
  }
}

// One test a step, so that each stays well inside the time a test is given
// on a busy machine.
INSTANTIATE_TEST_SUITE_P(Steps, AlbumBackupAssetStepFaultTest, ::testing::ValuesIn(corvane::test::kFaultedSteps),
                         [](const auto& info) { return std::string(info.param.stem); });

// Every row of the generation's judge table, its request answered 200 with
// each body that proves nothing for as long as the backup asks: the picture
// is never backed up, and the person is told in the backup's words, never a
// failed connection's (a refusal's row pauses the backup, anything else
// fails the picture and the next one goes). No file of it enters the
// folder before the end, and after the end a check that does not find the
// file fails the picture all the same.
class AlbumBackupJudgeTest : public AlbumBackupAssetTest,
                             public ::testing::WithParamInterface<TransferAnswers::Row> {};

TEST_P(AlbumBackupJudgeTest, AnAnswerThatProvesNothingNeverBacksThePictureUp) {
  const TransferAnswers::Row& row = GetParam();
  unsigned seed = 60;
  for (const auto& b : corvane::test::bodiesInPlaceOfAnswers()) {
    const std::string name = corvane::test::judgeFileName(row, b, ".MOV");
    SCOPED_TRACE(name);
    performer_->calls.clear();
    notices_.clear();
    const std::string source = writeAssetFile(name, 5000, ++seed);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), name);
    corvane_.answerJudgedRequestWith(row.request, b.fault);
    // A refusal's row (the server's internal error) pauses the backup.
    const bool pauses = b.fault == corvane::test::AnswerFault::ErrcodeWithOK && row.request != TransferAnswers::kEndedFileCheck &&
                        row.request != TransferAnswers::kStoragePart && row.request != TransferAnswers::kStorageJoin;
    startAsset(record);
    ASSERT_TRUE(corvane::test::advanceIdleUntil(
        [&] { return pauses ? engine_->isCanceled() : record->status() == kStatusFailed; }, 60));
    corvane::test::runAllWorkWithin(30);
    corvane_.clearJudgedRequestFaults();
    EXPECT_NE(record->status(), kStatusSucceeded);
    if (row.request != TransferAnswers::kEndedFileCheck) EXPECT_EQ(endedFilesNamed(name), 0u);
    EXPECT_FALSE(context_->hasChanges());
    const std::string told = store_->getLocalizableStringForKey_withTable("自动备份失败");
    if (pauses) {
      EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:" + told + "|哭脸"});
      engine_->autoSaveStart();
      waitForBackupStatus(record, kStatusSucceeded);
    } else {
      EXPECT_TRUE(performer_->calls.empty()) << testing::PrintToString(performer_->calls);
      EXPECT_EQ(notices_, std::vector<std::string>{told});
      EXPECT_FALSE(engine_->roadInFlight());
      EXPECT_EQ(record->status(), kStatusFailed);
      // The next picture goes.
      const std::string nextSource = writeAssetFile("next-" + name, 3000, ++seed);
      auto next = backupRecord(addAsset(ph::AssetMediaType::Video, nextSource), "next-" + name);
      engine_->readyToUploadNext();
      waitForBackupStatus(next, kStatusSucceeded);
    }
    waitUntilQueueIdle();
    kill();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, AlbumBackupJudgeTest, ::testing::ValuesIn(PXDTransferAnswers::table().rowsOf(TransferAnswers::Road::Upload)),
                         [](const auto& info) { return corvane::test::judgeTestName(info.param); });

// A repeated completion answered "complete already" (403014) settles the
// picture only once the check finds its file: a file the server holds is
// backed up, with its entry made from that answer; none, and the picture
// fails, told, its upload forgotten, and is never counted backed up.
TEST_F(AlbumBackupAssetTest, CompleteAlreadyIsTakenOnlyWhenTheServerShowsTheFile) {
  const std::string told = store_->getLocalizableStringForKey_withTable("自动备份失败");
  {
    SCOPED_TRACE("absent");
    notices_.clear();
    performer_->calls.clear();
    corvane_.failUploadStep(Step::CompleteUpload, {403014, "the file is complete already", {}, 1});
    const std::string source = writeAssetFile("ABSENT.MOV", 5000, 71);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "ABSENT.MOV");
    const std::size_t asks = corvane_.vlsp().requestsFor("/file", "metadata").size();
    startAsset(record);
    ASSERT_TRUE(corvane::test::advanceIdleUntil([&] { return record->status() == kStatusFailed; }, 10));
    corvane::test::runAllWorkWithin(30);
    waitUntilQueueIdle();
    EXPECT_EQ(corvane_.vlsp().requestsFor("/file", "metadata").size() - asks, 1u);
    EXPECT_EQ(notices_, std::vector<std::string>{told});
    EXPECT_TRUE(performer_->calls.empty()) << testing::PrintToString(performer_->calls);
    EXPECT_FALSE(record->uploadid()) << "a later try starts anew";
    EXPECT_EQ(endedFilesNamed("ABSENT.MOV"), 0u);
    kill();
  }
  {
    SCOPED_TRACE("present");
    notices_.clear();
    corvane_.clearUploadFailures();
    // The end is made, but its answer is cut: the next try's completion is
    // told the upload is complete already.
    corvane_.vlsp().cutAnswersAfter("/file", "osendupload", 3);
    const std::string source = writeAssetFile("PRESENT.MOV", 5000, 72);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), "PRESENT.MOV");
    const std::size_t completes = corvane_.uploadStepCount(Step::CompleteUpload);
    startAsset(record);
    ns::RunLoop::main().runUntil([&] { return corvane_.uploadStepCount(Step::EndUpload) > 0 && endedFilesNamed("PRESENT.MOV") == 1; });
    corvane_.vlsp().clearFaults();
    ASSERT_TRUE(corvane::test::advanceIdleUntil([&] { return record->status() == kStatusSucceeded; }, 60));
    corvane::test::runAllWorkWithin(30);
    waitUntilQueueIdle();
    EXPECT_EQ(endedFilesNamed("PRESENT.MOV"), 1u);
    EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload) - completes, 2u) << "the second told complete already";
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
    EXPECT_TRUE(notices_.empty()) << testing::PrintToString(notices_);
    kill();
  }
}

// ---- answers of the file service

// The completion answer's JSON line either ends the answer with its line
// break (the last line then empty) or comes before a closing line: either
// way the asset is confirmed once, whole.
TEST_F(AlbumBackupAssetTest, AnAssetIsConfirmedWhetherTheCompletionsJSONLineEndsTheAnswerOrAClosingLineFollows) {
  struct Row {
    const char* name;
    TestCorvane::UploadCompletionShape shape;
  };
  const Row rows[] = {
      {"CLOSING.MOV", TestCorvane::UploadCompletionShape::ClosingLine},
      {"ENDS.MOV", TestCorvane::UploadCompletionShape::EndsAfterJSONLine},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    corvane_.setUploadCompletionShape(r.shape);
    const std::size_t completions = corvane_.uploadStepCount(Step::CompleteUpload);
    const std::string source = writeAssetFile(r.name, 5000, 14);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.name);
    startAsset(record);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
    EXPECT_EQ(endedFilesNamed(r.name), 1u);
    EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload), completions + 1);
    kill();
  }
}

// A 200 that is no answer the backup can go on with (a captive portal's
// page, a part or completion answer without its storage request) fails the
// step without a word: the road waits for the map's follow-up, and the
// asset is then taken up again and goes through.
TEST_F(AlbumBackupAssetTest, AnAnswerTheBackupCannotUseMovesItOnAndTheAssetGoesThroughLater) {
  using Unusable = TestCorvane::UnusableAnswer;
  struct Row {
    const char* name;
    Step step;
    Unusable answer;
  };
  const Row rows[] = {
      {"PORTALSIZE.MOV", Step::PartMinSize, Unusable::HtmlPage},
      {"PORTALPART.MOV", Step::UploadPart, Unusable::HtmlPage},
      {"BAREPART.MOV", Step::UploadPart, Unusable::WithoutStorageRequest},
      {"PORTALDONE.MOV", Step::CompleteUpload, Unusable::HtmlPage},
      {"BAREDONE.MOV", Step::CompleteUpload, Unusable::WithoutStorageRequest},
      {"PORTALEND.MOV", Step::EndUpload, Unusable::HtmlPage},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    performer_->calls.clear();
    corvane_.answerUploadStepUnusably(r.step, {r.answer, 1});
    const std::string source = writeAssetFile(r.name, 5000, 15);
    auto record = backupRecord(addAsset(ph::AssetMediaType::Video, source), r.name);
    const std::size_t steps = corvane_.uploadStepCount(r.step);
    startAsset(record);
    ns::RunLoop::main().runUntil([&] { return corvane_.uploadStepCount(r.step) > steps; });
    drainBackupQueue();
    EXPECT_NE(record->status(), kStatusSucceeded);
    EXPECT_TRUE(engine_->roadInFlight());
    EXPECT_FALSE(engine_->isCanceled());
    EXPECT_TRUE(performer_->calls.empty());
    EXPECT_EQ(endedFilesNamed(r.name), 0u);

    ns::Clock::advance(StepRetries::delayAfter(1) + 0.5);
    waitForBackupStatus(record, kStatusSucceeded);
    waitUntilQueueIdle();
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), source));
    EXPECT_EQ(endedFilesNamed(r.name), 1u);
    kill();
  }
}

// ---- staging files

// A file upload and a backup asset into one folder, with one extension, at
// once: the file's part is cut and waits for its storage request while the
// asset cuts its own part, and both parts then go to the storage together.
// Each is read from a staging file of its own record, so both files arrive
// whole.
TEST_F(AlbumBackupAssetTest, AFileUploadAndABackupAssetIntoOneFolderAtOnceSendTheirOwnBytes) {
  const std::string fileSource = writeAssetFile("NOTES.MOV", 5000, 16);
  auto upload = insert<DocUpload>();
  upload->setDocName("NOTES.MOV");
  upload->setParentDocID(folder_);
  upload->setFileUrl(ns::URL::fileURLWithPath(fileSource).absoluteString());
  upload->setDataSize(5000);
  upload->setStatus(statusValue(DocUploadStatus::Waiting));
  context_->save();
  const std::string assetSource = writeAssetFile("CLIP.MOV", 5000, 17);
  auto asset = backupRecord(addAsset(ph::AssetMediaType::Video, assetSource), "CLIP.MOV");
  {
    auto partsAt = corvane_.holdUploadPart(1);
    {
      auto asks = corvane_.vlsp().hold("/file", "osuploadpart");
      auto driver = PXDFileObjectUploader::init();
      world_.transferScreen->uploadQueue->async([driver, upload] { driver->startUploadWithDocUpload(upload); });
      ASSERT_TRUE(corvane::test::runMainUntilHeld(asks, 1));
      startAsset(asset);
      ASSERT_TRUE(corvane::test::runMainUntilHeld(asks, 2));
    }
    ASSERT_TRUE(corvane::test::runMainUntilHeld(partsAt, 2));
  }
  ns::RunLoop::main().runUntil([&] { return upload->status() == statusValue(DocUploadStatus::Finished); });
  waitForBackupStatus(asset, kStatusSucceeded);
  waitUntilQueueIdle();
  EXPECT_TRUE(corvane_.matchesUploadedContent(upload->docID().value_or(""), fileSource));
  EXPECT_TRUE(corvane_.matchesUploadedContent(asset->docID().value_or(""), assetSource));

  auto done = std::make_shared<std::atomic<bool>>(false);
  world_.transferScreen->uploadQueue->async([done] { *done = true; });
  ns::RunLoop::main().runUntil([done] { return done->load(); });
  context_->deleteObject(upload);
  context_->save();
  corvane::test::resetUploadStoreState(*store_);
}

}  // namespace
