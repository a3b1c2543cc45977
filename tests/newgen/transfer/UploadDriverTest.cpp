// One file's upload as the driver starts it, against the local Corvane:
// the plan (how many parts, how long), the "partinfo" the completion sends,
// the free space a start needs, local and photo-library sources, resuming
// an earlier multipart upload (also with another part size), and a kill in
// the middle of a part or between parts that loses and duplicates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/router/RouterObjects.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/UploadEndSaves.h"
#include "tests/support/UploadStoreReset.h"
#include "tests/support/SessionConnections.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/PartSizeAnswers.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/StepFaultRows.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/UploadFaultRows.h"

namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

constexpr std::int64_t kPart = 4194304;

class UploadDriverTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane_.addUploadResources();
    // A finished upload brings its new entry into the tree.
    corvane_.addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(
        corvane_, *store_, [this](const std::string& text, const std::string&) { notices_.push_back(text); });
    store_->setSFlagIsLogin(true);
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    PXDUploadRequest::init()->backgroundSession();
    resetUploadState();
  }
  void TearDown() override {
    if (auto task = store_->checkUploadTask()) task->cancel();
    drainUploadQueue();
    for (const auto& record : context_->executeFetchRequest_error(DocUpload::fetchRequest())) context_->deleteObject(record);
    context_->save();
    resetUploadState();
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // What a launch finds: nothing of the upload in memory.
  void resetUploadState() { corvane::test::resetUploadStoreState(*store_); }
  // A kill while the part `held` is at the storage, which never takes it:
  // the process state goes; the record stays as saved.
  void killDroppingThePart(corvane::test::TestServer::Hold& held) {
    auto task = store_->checkUploadTask();
    ASSERT_TRUE(task);
    store_->setIsFirstEnterAPP(true);
    resetUploadState();
    held.drop();
    task->cancel();
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    store_->setIsFirstEnterAPP(false);
  }

  std::string writeSource(const std::string& path, std::size_t size, unsigned seed = 7) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ns::Data bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    EXPECT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(bytes)));
    return path;
  }

  std::shared_ptr<DocUpload> uploadRecord(const std::string& name, const std::string& fileUrl, std::int64_t size) {
    auto u = insert<DocUpload>();
    u->setDocName(name);
    u->setParentDocID(folder_);
    u->setFileUrl(fileUrl);
    u->setDataSize(size);
    u->setStatus(statusValue(DocUploadStatus::Waiting));
    u->setProgress(0);
    u->setUploadedSize(0);
    context_->save();
    return u;
  }
  static std::string fileURL(const std::string& path) { return ns::URL::fileURLWithPath(path).absoluteString(); }

  void start(const std::shared_ptr<DocUpload>& record) {
    auto driver = PXDFileObjectUploader::init();
    world_.transferScreen->uploadQueue->async([driver, record] { driver->startUploadWithDocUpload(record); });
  }
  void waitForStatus(const std::shared_ptr<DocUpload>& record, DocUploadStatus status) {
    ns::RunLoop::main().runUntil([&] { return record->status() == statusValue(status); });
    drainUploadQueue();
  }
  // Until the upload failed or finished.
  void waitUntilEnded(const std::shared_ptr<DocUpload>& record) {
    ns::RunLoop::main().runUntil([&] {
      return record->status() == statusValue(DocUploadStatus::Failed) ||
             record->status() == statusValue(DocUploadStatus::Finished);
    });
    drainUploadQueue();
  }
  void drainUploadQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    world_.transferScreen->uploadQueue->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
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
  std::size_t filesNamed(const std::string& name) {
    std::size_t n = 0;
    for (const auto& upload : corvane_.uploads()) n += upload.name == name && upload.phase != TestCorvane::UploadPhase::Open;
    return n;
  }

  corvane::test::TempDir home_;
  TestCorvane corvane_;
  std::string folder_;
  std::vector<std::string> notices_;
};

// The record has come to rest: finished, paused or failed.
bool settled(const std::shared_ptr<DocUpload>& record) {
  const std::int64_t status = record->status().value_or(0);
  return status == statusValue(DocUploadStatus::Finished) || status == statusValue(DocUploadStatus::Paused) ||
         status == statusValue(DocUploadStatus::Failed);
}

// The background upload session sends one part at a time to a host, over
// its one connection.
TEST_F(UploadDriverTest, TheBackgroundSessionHoldsOneConnectionPerHost) {
  corvane::test::expectOneConnectionPerHost(PXDUploadRequest::init()->backgroundSession(), corvane::test::Sent::Uploads);
}

// The part size as the server words it: the file is cut by the size it
// names, by the 4 MiB floor where it names none or less, and arrives whole,
// nothing told.
TEST_F(UploadDriverTest, ThePartSizeIsReadInEveryFormTheServerWordsIt) {
  int n = 0;
  for (const corvane::test::PartSizeAnswerRow& r : corvane::test::partSizeAnswers()) {
    SCOPED_TRACE(r.name);
    corvane_.setUploadPartSize(r.serverMinimum);
    corvane_.setUploadPartSizeAnswer(r.form);
    const std::string name = "sized" + std::to_string(++n) + ".bin";
    const auto size = static_cast<std::int64_t>(corvane::test::kPartSizeAnswerFile);
    const std::string path = writeSource(home_.file("Documents/" + name), static_cast<std::size_t>(size));
    auto record = uploadRecord(name, fileURL(path), size);
    const std::size_t noticesBefore = notices_.size();
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    const std::string docid = record->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, path));
    EXPECT_EQ(notices_.size(), noticesBefore);
  }
}

TEST_F(UploadDriverTest, TenMiBGoInThreePartsAndTheCompletionNamesEachWithItsETag) {
  const std::string path = writeSource(home_.file("Documents/ten.bin"), 10 * 1024 * 1024);
  auto record = uploadRecord("ten.bin", fileURL(path), 10 * 1024 * 1024);
  start(record);
  waitForStatus(record, DocUploadStatus::Finished);

  const std::string docid = record->docID().value_or("");
  ASSERT_FALSE(docid.empty());
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{4194304, 4194304, 2097152}));
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, path));
  const auto upload = corvane_.uploadOf(docid);
  ASSERT_TRUE(upload);
  ns::Dictionary expected;
  for (const auto& part : upload->parts) {
    ASSERT_FALSE(part.etag.empty());
    expected.set(std::to_string(part.number),
                 ns::Array{ns::Value(part.etag), ns::Value(static_cast<long long>(part.size))});
  }
  const auto completes = corvane_.vlsp().requestsFor("/file", "oscompleteupload");
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_EQ(completes[0].json["partinfo"], ns::Value(expected));
  // The record keeps the same table and the last part's number, and counts
  // every byte, the last part's too.
  EXPECT_EQ(record->currentPartIndex(), "3");
  EXPECT_EQ(record->uploadedSize(), std::optional<std::int64_t>(10 * 1024 * 1024));
  EXPECT_EQ(record->progress(), std::optional<double>(1.0));
  auto kept = ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(*record->partsMessageDic()));
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, ns::Value(expected));
  // Parts were asked for one by one, in order.
  const auto asks = corvane_.vlsp().requestsFor("/file", "osuploadpart");
  ASSERT_EQ(asks.size(), 3u);
  for (std::size_t i = 0; i < asks.size(); ++i) EXPECT_EQ(asks[i].json["parts"].stringValue(), std::to_string(i + 1));
  EXPECT_FLOAT_EQ(store_->uploadProgress(), 1.0f);
}

// Each part's end adds its row to the table the last one wrote and the
// next part goes on with it: no part makes the table again from its text
// nor copies it out of the last one written, however many parts came before.
TEST_F(UploadDriverTest, EachPartsEndGoesOnWithTheTableWrittenWithoutCopyingIt) {
  const std::int64_t size = 4 * kPart + 1024;
  const std::string path = writeSource(home_.file("Documents/five.bin"), static_cast<std::size_t>(size));
  auto record = uploadRecord("five.bin", fileURL(path), size);
  const std::uint64_t before = UploadSteps::tableCopiesMade();
  start(record);
  waitForStatus(record, DocUploadStatus::Finished);

  EXPECT_EQ(UploadSteps::tableCopiesMade() - before, 0u);
  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, kPart, kPart, 1024}));
  const auto completes = corvane_.vlsp().requestsFor("/file", "oscompleteupload");
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_EQ(completes[0].json["partinfo"].dictionary().size(), 5u);
  auto kept = ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(*record->partsMessageDic()));
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, completes[0].json["partinfo"]);
}

TEST_F(UploadDriverTest, ThePlanFollowsFileSizeAndTheServersPartSize) {
  struct Row {
    const char* name;
    std::int64_t serverPartSize;
    std::int64_t fileSize;
    std::vector<std::uint64_t> parts;
  };
  const Row rows[] = {
      {"three.bin", kPart, 3 * kPart, {kPart, kPart, kPart}},
      {"three+1.bin", kPart, 3 * kPart + 1, {kPart, kPart, kPart, 1}},
      {"empty.bin", kPart, 0, {0}},
      {"small-min.bin", 1048576, kPart + 10, {kPart, 10}},
      {"six.bin", 6291456, 7 * 1024 * 1024, {6291456, 1048576}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    corvane_.setUploadPartSize(r.serverPartSize);
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), r.fileSize);
    auto record = uploadRecord(r.name, fileURL(path), r.fileSize);
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(partSizesOf(record->docID().value_or("")), r.parts);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    resetUploadState();
  }
}

// A waiting record's start is saved soon (a kill before the save leaves it
// waiting, which starts it again); a paused one's is saved before any step
// goes, so a kill cannot take the user's resume back.
TEST_F(UploadDriverTest, AStartIsSavedAtOnceOnlyWhenAKillWouldUndoIt) {
  struct Row {
    const char* name;
    DocUploadStatus before;
    bool savedAtOnce;
  };
  const Row rows[] = {{"waiting.bin", DocUploadStatus::Waiting, false}, {"paused.bin", DocUploadStatus::Paused, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), kPart + 7);
    auto record = uploadRecord(r.name, fileURL(path), kPart + 7);
    record->setStatus(statusValue(r.before));
    context_->save();
    {
      auto held = corvane_.vlsp().hold("/file", TestCorvane::uploadStepMethod(Step::PartMinSize));
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Uploading));
      EXPECT_EQ(context_->hasChanges(), !r.savedAtOnce);
      // The soon save lands while the step is still out.
      ns::Clock::advance(UploadControl::kRecordSaveDelay + 0.5);
      ns::RunLoop::main().runUntil([&] { return !context_->hasChanges(); });
    }
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

TEST_F(UploadDriverTest, AStartNeedsMoreFreeSpaceThanTheReserve) {
  const std::string path = writeSource(home_.file("Documents/space.bin"), 1000);
  auto refused = uploadRecord("space.bin", fileURL(path), 1000);
  DataStoreCore::setFreeDiskSpaceForTesting(219715200);
  start(refused);
  drainUploadQueue();
  EXPECT_EQ(refused->status(), statusValue(DocUploadStatus::Paused));
  EXPECT_FALSE(context_->hasChanges());
  EXPECT_EQ(corvane_.uploadStepCount(Step::PartMinSize), 0u);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kNoSpaceText)});

  DataStoreCore::setFreeDiskSpaceForTesting(219715201);
  start(refused);
  waitForStatus(refused, DocUploadStatus::Finished);
  EXPECT_TRUE(corvane_.matchesUploadedContent(refused->docID().value_or(""), path));
}

TEST_F(UploadDriverTest, ASharedInFileNamedRelativeToTheCacheUploads) {
  const std::string cache = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
  const std::string path = writeSource(cache + "/com.talvio.Corvane-Inbox/shared.pdf", 5000);
  auto record = uploadRecord("shared.pdf", "com.talvio.Corvane-Inbox/shared.pdf", 5000);
  start(record);
  waitForStatus(record, DocUploadStatus::Finished);
  EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
}

// A part the source cannot give whole is never asked for: not the first
// (the file is gone), not a later one (the file shrank below it); nor any
// part of a file grown past the length the upload was made for (its first
// part is asked for while it is cut, and never sent).
TEST_F(UploadDriverTest, ALocalSourceGoneWhenAPartIsCutFailsWithoutSendingAPart) {
  struct Row {
    const char* name;
    std::size_t onDisk;  // 0: no file
    std::int64_t recorded;
    std::size_t partsSent;
    std::size_t partsAsked;
  };
  const Row rows[] = {
      {"gone.bin", 0, 5000, 0, 0},
      {"shrunk.bin", 6 * 1024 * 1024, 10 * 1024 * 1024, 1, 1},
      {"grown.bin", 6 * 1024 * 1024, 5000, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    notices_.clear();
    const std::size_t stepsBefore = corvane_.uploadStepCount(Step::UploadPart);
    const std::size_t partsBefore = corvane_.uploadPartRequests().size();
    const std::string path = home_.file(std::string("Documents/") + r.name);
    if (r.onDisk > 0) writeSource(path, r.onDisk);
    auto record = uploadRecord(r.name, fileURL(path), r.recorded);
    start(record);
    waitForStatus(record, DocUploadStatus::Failed);
    EXPECT_EQ(corvane_.uploadStepCount(Step::UploadPart) - stepsBefore, r.partsAsked);
    EXPECT_EQ(corvane_.uploadPartRequests().size() - partsBefore, r.partsSent);
    EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
  }
}

// A local file's parts are read where they lie, never copied: with every
// write into the staging folder refused the upload ends whole. A file
// changed in place while a part of it is on its way may have sent bytes of
// two versions: that part never counts, and the upload fails as for a file
// that is no longer the one planned, sending nothing more.
TEST_F(UploadDriverTest, ALocalFilesPartsGoFromTheFileAndOneChangedWhileAPartIsSentFails) {
  const std::string staging = PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  {
    const std::string path = writeSource(home_.file("Documents/in-place.bin"), 2 * kPart + 9);
    auto record = uploadRecord("in-place.bin", fileURL(path), 2 * kPart + 9);
    corvane::test::RefusedStagingWrites refused(corvane_, staging, ENOSPC, 1, [&] { start(record); });
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    EXPECT_EQ(partSizesOf(record->docID().value_or("")), (std::vector<std::uint64_t>{kPart, kPart, 9}));
    EXPECT_TRUE(notices_.empty()) << testing::PrintToString(notices_);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
  const std::string path = writeSource(home_.file("Documents/changed.bin"), 3 * kPart - 5);
  auto record = uploadRecord("changed.bin", fileURL(path), 3 * kPart - 5);
  const std::size_t partsBefore = corvane_.uploadPartRequests().size();
  {
    auto held = corvane_.holdUploadPart(2);
    start(record);
    ASSERT_TRUE(held.runMainUntilHeld());
    {
      std::fstream source(path, std::ios::in | std::ios::out | std::ios::binary);
      source.seekp(kPart + 100);
      source.write("changed", 7);
    }
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    held.release();
    waitForStatus(record, DocUploadStatus::Failed);
  }
  EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
  EXPECT_EQ(record->currentPartIndex(), "1") << "the changed part was not counted";
  EXPECT_EQ(corvane_.uploadPartRequests().size() - partsBefore, 2u) << "no part went after it";
  EXPECT_EQ(filesNamed("changed.bin"), 0u);
}

// A source changed after a part of it reached the storage and before the
// next one is read: rewritten in place (the same length; also with its
// modification time put back), replaced by another file of the same length
// and time, grown or shrunk. Its parts would make a document that never
// existed: no later part goes, the upload fails as for a file that is no
// longer the one planned, and the server ends no file of it.
TEST_F(UploadDriverTest, ASourceChangedBetweenPartsFailsAndTheServerKeepsNoMixOfVersions) {
  for (const auto& r : corvane::test::sourceChangeRows()) {
    SCOPED_TRACE(r.name);
    notices_.clear();
    const std::string name = std::string(r.name) + ".bin";
    const std::string path = writeSource(home_.file("Documents/" + name), 3 * kPart - 5);
    auto record = uploadRecord(name, fileURL(path), 3 * kPart - 5);
    const std::size_t partsBefore = corvane_.uploadPartRequests().size();
    ASSERT_TRUE(corvane::test::changeSourceBetweenParts(corvane_, [&] { start(record); },
                                                        [&] { r.change(path, kPart + 100); }));
    waitUntilEnded(record);
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Failed));
    EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
    EXPECT_EQ(corvane_.uploadPartRequests().size() - partsBefore, 1u) << "no part of the changed file went";
    EXPECT_EQ(record->currentPartIndex(), "1");
    EXPECT_EQ(filesNamed(name), 0u) << "the server ended no file of two versions";
    resetUploadState();
  }
}

// A source cut short while its transfer reads part 2 of it, a file shared
// in or one of the application's, at each place of the part: the part's
// request ends at once (the server would wait for the rest of the length
// told, the request for its answer) and the upload fails as for a source
// that is no longer the one planned. The part never counts, no later part
// goes and the server ends no file of it.
TEST_F(UploadDriverTest, ASourceCutShortWhileAPartIsReadFailsAtOnce) {
  for (const bool sharedIn : {true, false}) {
    for (const auto& row : corvane::test::kShortReadRows) {
      SCOPED_TRACE(std::string(sharedIn ? "shared in, " : "application's file, ") + row.name);
      notices_.clear();
      const std::string name = std::string(row.name) + (sharedIn ? "-shared.bin" : ".bin");
      const std::string path =
          writeSource(home_.file((sharedIn ? "Documents/Inbox/ShareEx/" : "Documents/") + name), 3 * kPart - 5);
      auto record = uploadRecord(name, fileURL(path), 3 * kPart - 5);
      const std::size_t partsBefore = corvane_.uploadPartRequests().size();
      const double startedAt = ns::Clock::now();
      {
        corvane::test::SourceCutShortWhileRead cut(corvane_, [&] { start(record); }, [&] { return path; },
                                                   kPart + row.partLeft);
        ASSERT_TRUE(cut.started);
        waitUntilEnded(record);
        EXPECT_TRUE(cut.cut()) << "the read went as the test let it";
      }
      EXPECT_LT(ns::Clock::now() - startedAt, 1.0) << "no time-out was waited for";
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Failed));
      EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
      EXPECT_EQ(record->currentPartIndex(), "1") << "the part cut short was not counted";
      EXPECT_LE(corvane_.uploadPartRequests().size() - partsBefore, 2u) << "no part went after it";
      EXPECT_EQ(filesNamed(name), 0u);
      resetUploadState();
    }
  }
}

// Paused after its first part and rewritten in place (the same length,
// its modification time changed or put back) before it is started again, a
// shared-in file's recorded part is of another version: it fails with
// nothing more sent and its upload forgotten, so that a start by hand
// uploads the file as it is; left as it was, it goes on at part 2.
TEST_F(UploadDriverTest, ASharedInFileRewrittenWhileItsUploadIsPausedFailsAndAStartByHandUploadsItAnew) {
  enum class Then { Kept, Rewritten, RewrittenItsTimePutBack };
  for (const Then then : {Then::Kept, Then::Rewritten, Then::RewrittenItsTimePutBack}) {
    const bool rewritten = then != Then::Kept;
    SCOPED_TRACE(static_cast<int>(then));
    notices_.clear();
    const std::string name = then == Then::Kept        ? "paused-kept.bin"
                             : then == Then::Rewritten ? "paused-rewritten.bin"
                                                       : "paused-rewritten-time-kept.bin";
    const std::string path = writeSource(home_.file("Documents/Inbox/ShareEx/" + name), 3 * kPart - 5);
    auto record = uploadRecord(name, fileURL(path), 3 * kPart - 5);
    context_->performBlockAndWait([&] {
      record->setFileDate(ShareInUploadScreen::modificationDateOf(fileURL(path)));
      context_->save();
    });
    ASSERT_TRUE(record->fileDate());
    {
      auto held = corvane_.holdUploadPart(2);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      PXDFileObjectUploader::init()->pauseUpload(record);
      held.drop();
    }
    if (auto task = store_->checkUploadTask())
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    drainUploadQueue();
    ASSERT_EQ(record->status(), statusValue(DocUploadStatus::Paused));
    ASSERT_EQ(record->currentPartIndex(), "1");
    if (then == Then::Rewritten) {
      std::fstream source(path, std::ios::in | std::ios::out | std::ios::binary);
      source.seekp(kPart + 100);
      source.write("rewritten", 9);
    } else if (then == Then::RewrittenItsTimePutBack) {
      corvane::test::rewriteInPlaceKeepingItsTime(path, kPart + 100);
    }
    // A shared-in file goes once it is uploaded: its bytes are kept aside.
    const std::string expected = home_.file("expected-" + name);
    std::filesystem::copy_file(path, expected);
    const std::size_t partsBefore = corvane_.uploadPartRequests().size();
    resetUploadState();
    start(record);
    waitUntilEnded(record);
    if (!rewritten) {
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
      EXPECT_EQ(corvane_.uploadPartRequests().size() - partsBefore, 2u) << "parts 2 and 3";
      EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), expected));
      resetUploadState();
      continue;
    }
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Failed));
    EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
    EXPECT_EQ(corvane_.uploadPartRequests().size(), partsBefore) << "nothing more went";
    EXPECT_EQ(filesNamed(name), 0u);
    EXPECT_FALSE(record->uploadid()) << "the upload of the earlier version is forgotten";

    const std::size_t opened = corvane_.uploadStepCount(Step::InitMultiUpload);
    resetUploadState();
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), opened + 1);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), expected));
    resetUploadState();
  }
}

// A photo-library source (a video read where it lies, a picture exported
// anew at each start) stopped after its first part, by a pause or a kill,
// and rewritten in the library meanwhile (the same length, its modification
// time put back): its recorded part is of another version, so the upload
// fails as for a source no longer there, nothing more goes into it and it
// is forgotten; a start by hand uploads it as it is. Left as it was, it goes
// on at part 2 in the same upload.
TEST_F(UploadDriverTest, APhotoLibrarySourceRewrittenWhileItsUploadIsStoppedIsNotResumedOnItsEarlierParts) {
  struct Row {
    ph::AssetMediaType type;
    bool killed;
    bool rewritten;
  };
  std::vector<Row> rows;
  for (const auto type : {ph::AssetMediaType::Video, ph::AssetMediaType::Image})
    for (const bool killed : {false, true})
      for (const bool rewritten : {false, true}) rows.push_back({type, killed, rewritten});
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  unsigned seed = 30;
  for (const Row& r : rows) {
    const bool video = r.type == ph::AssetMediaType::Video;
    const std::string name = std::string(video ? "movie" : "picture") + (r.killed ? "-killed" : "-paused") +
                             (r.rewritten ? "-rewritten" : "-kept") + (video ? ".mp4" : ".jpg");
    SCOPED_TRACE(name);
    notices_.clear();
    const std::string source = writeSource(home_.file("in/" + name), 3 * kPart - 5, ++seed);
    std::string id;
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& c) {
          id = c.creationRequestForAssetWithResources(
              r.type, 0, {{video ? ph::AssetResourceType::Video : ph::AssetResourceType::Photo, source}});
        },
        nullptr));
    const std::string libraryFile = library->assetWithLocalIdentifier(id)->path;
    auto record = uploadRecord(name, id, 0);
    {
      auto held = corvane_.holdUploadPart(2);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      if (r.killed) {
        ASSERT_NO_FATAL_FAILURE(killDroppingThePart(held));
      } else {
        auto task = store_->checkUploadTask();
        ASSERT_TRUE(task);
        PXDFileObjectUploader::init()->pauseUpload(record);
        held.drop();
        ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
      }
    }
    drainUploadQueue();
    ASSERT_EQ(record->currentPartIndex(), "1");
    ASSERT_TRUE(record->sourceVersion());
    const std::string docid = record->docID().value_or("");
    if (r.rewritten) corvane::test::rewriteInPlaceKeepingItsTime(libraryFile, kPart + 100);
    const std::size_t partsBefore = corvane_.uploadPartRequests().size();
    const std::size_t opened = corvane_.uploadStepCount(Step::InitMultiUpload);
    resetUploadState();
    start(record);
    waitUntilEnded(record);
    if (!r.rewritten) {
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
      EXPECT_EQ(corvane_.uploadPartRequests().size() - partsBefore, 2u) << "parts 2 and 3";
      EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), opened);
      EXPECT_TRUE(corvane_.matchesUploadedContent(docid, libraryFile));
      resetUploadState();
      continue;
    }
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Failed));
    EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
    corvane::test::expectTheEarlierVersionLeftOpen(corvane_, partsBefore, docid, record->uploadid());

    resetUploadState();
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), opened + 1);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), libraryFile));
    resetUploadState();
  }
}

// A photo-library picture (its data written out) or a live photo (its
// resource exported) whose export the device will not write: nothing is
// asked of the server, the row is paused with what went wrong told, and its
// next start exports it and ends the one file.
TEST_F(UploadDriverTest, AnExportTheDeviceRefusesPausesTheUploadToldWhyAndItsResumeEndsIt) {
  const std::string picture = writeSource(home_.file("in/refused.jpg"), 300000, 4);
  const std::string paired = writeSource(home_.file("in/refused.mov"), 200000, 5);
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  std::string pictureId, liveId;
  ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        pictureId = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                           {{ph::AssetResourceType::Photo, picture}});
        liveId = r.creationRequestForAssetWithResources(
            ph::AssetMediaType::Image, ph::subtype::photoLive,
            {{ph::AssetResourceType::Photo, picture}, {ph::AssetResourceType::PairedVideo, paired}});
      },
      nullptr));
  const struct {
    const char* name;
    std::string id;
    int error;
    std::string_view told;
  } rows[] = {
      {"refused.jpg", pictureId, ENOSPC, UploadParts::kNoSpaceText},
      {"refused-live.jpg", liveId, EROFS, UploadParts::kStagingWriteFailedText},
  };
  const std::string exportFolder = PXDUserPathManager::getImageUploadTempURLWithForceCreate(true).path();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    notices_.clear();
    const std::size_t sizeAsks = corvane_.uploadStepCount(Step::PartMinSize);
    auto record = uploadRecord(r.name, r.id, 0);
    {
      corvane::test::RefusedStagingWrites refused(corvane_, exportFolder, r.error, 1, [&] { start(record); });
      ns::RunLoop::main().runUntil([&] { return settled(record); });
      drainUploadQueue();
    }
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Paused));
    EXPECT_EQ(notices_, std::vector<std::string>{std::string(r.told)});
    EXPECT_EQ(corvane_.uploadStepCount(Step::PartMinSize), sizeAsks);

    notices_.clear();
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), picture));
    EXPECT_EQ(filesNamed(r.name), 1u);
    EXPECT_TRUE(notices_.empty()) << testing::PrintToString(notices_);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

TEST_F(UploadDriverTest, PhotoLibrarySourcesAreReadInPlaceOrExportedFirst) {
  const std::string picture = writeSource(home_.file("in/picture.jpg"), 300000, 1);
  const std::string video = writeSource(home_.file("in/movie.mp4"), 5 * 1024 * 1024, 2);
  const std::string paired = writeSource(home_.file("in/paired.mov"), 200000, 3);
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  std::string pictureId, videoId, liveId, slowMotionId;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        pictureId = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                           {{ph::AssetResourceType::Photo, picture}});
        videoId = r.creationRequestForAssetWithResources(ph::AssetMediaType::Video, 0,
                                                         {{ph::AssetResourceType::Video, video}});
        liveId = r.creationRequestForAssetWithResources(
            ph::AssetMediaType::Image, ph::subtype::photoLive,
            {{ph::AssetResourceType::Photo, picture}, {ph::AssetResourceType::PairedVideo, paired}});
        slowMotionId = r.creationRequestForAssetWithResources(ph::AssetMediaType::Video, ph::subtype::videoHighFrameRate,
                                                              {{ph::AssetResourceType::Video, video}});
      },
      nullptr));
  struct Row {
    const char* name;
    std::string id;
    std::string source;
    bool readInPlace;
  };
  const Row rows[] = {
      {"picture.jpg", pictureId, picture, false},
      {"movie.mp4", videoId, video, true},
      {"live.jpg", liveId, picture, false},
      {"slow.mp4", slowMotionId, video, false},
  };
  const std::string exportFolder = PXDUserPathManager::getImageUploadTempURLWithForceCreate(true).path();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto record = uploadRecord(r.name, r.id, 0);
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(record->dataSize(), static_cast<std::int64_t>(*ns::File::size(r.source)));
    EXPECT_EQ(record->cachePath()->starts_with(exportFolder), !r.readInPlace) << *record->cachePath();
    if (r.readInPlace) {
      EXPECT_EQ(record->cachePath(), library->assetWithLocalIdentifier(r.id)->path);
    }
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), r.source));
    resetUploadState();
  }
  auto missing = uploadRecord("missing.jpg", "00000000-0000-0000-0000-000000000000/L0/001", 0);
  start(missing);
  waitForStatus(missing, DocUploadStatus::Failed);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string(UploadParts::kSourceMissingText)});
}

// A picture's export is written without a flush: a crash of the device
// between parts can leave it spoilt (its length kept, its bytes zeros). The
// resume exports the picture again before a part is read, so the parts
// after the crash carry the picture's own bytes, in the same upload.
TEST_F(UploadDriverTest, APictureExportSpoiltByACrashIsMadeAgainWhenItsUploadResumes) {
  const std::string picture = writeSource(home_.file("in/crash.jpg"), 3 * kPart - 5, 6);
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  std::string pictureId;
  ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        pictureId = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                           {{ph::AssetResourceType::Photo, picture}});
      },
      nullptr));
  auto record = uploadRecord("crash.jpg", pictureId, 0);
  {
    auto held = corvane_.holdUploadPart(2);
    start(record);
    ASSERT_TRUE(held.runMainUntilHeld());
    ASSERT_NO_FATAL_FAILURE(killDroppingThePart(held));
  }
  drainUploadQueue();
  ASSERT_TRUE(record->cachePath());
  const std::string exported = *record->cachePath();
  ASSERT_EQ(ns::File::size(exported), ns::File::size(picture));
  ASSERT_TRUE(ns::File::writeAtomically(exported, ns::File::Bytes(ns::Data(*ns::File::size(exported), 0))));

  start(record);
  waitForStatus(record, DocUploadStatus::Finished);
  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, kPart - 5}));
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, picture));
  EXPECT_EQ(filesNamed("crash.jpg"), 1u);
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 1u);
}

// A kill while part 2 is at the storage: the part either never arrives or
// arrives after the kill, its event dropped. The relaunched upload goes on
// from the recorded part, in the same multipart upload, to one whole file.
TEST_F(UploadDriverTest, AKillMidPartOrBetweenPartsLosesAndDuplicatesNothing) {
  struct Row {
    const char* name;
    bool partArrivesAfterKill;
  };
  const Row rows[] = {{"between.bin", false}, {"midpart.bin", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), 3 * kPart - 5);
    auto record = uploadRecord(r.name, fileURL(path), 3 * kPart - 5);
    {
      auto held = corvane_.holdUploadPart(2);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      ASSERT_EQ(held.heldCount(), 1u);
      EXPECT_EQ(record->currentPartIndex(), "1");
      // The kill: the process state goes; the record stays as saved.
      auto task = store_->checkUploadTask();
      ASSERT_TRUE(task);
      store_->setIsFirstEnterAPP(true);
      resetUploadState();
      if (r.partArrivesAfterKill) {
        held.release();
        ns::RunLoop::main().runUntil([&] { return !store_->isFirstEnterAPP(); });
      } else {
        held.drop();
        task->cancel();
        ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
        store_->setIsFirstEnterAPP(false);
      }
    }
    drainUploadQueue();
    EXPECT_EQ(record->currentPartIndex(), "1");
    ASSERT_TRUE(record->uploadid());

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    const std::string docid = record->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, kPart - 5}));
    EXPECT_TRUE(corvane_.matchesUploadedContent(docid, path));
    EXPECT_EQ(filesNamed(r.name), 1u);
    // Part 1 went once: the relaunch went on after it.
    std::size_t firstPartAsks = 0;
    for (const auto& ask : corvane_.vlsp().requestsFor("/file", "osuploadpart"))
      firstPartAsks += ask.json["docid"].stringValue() == docid && ask.json["parts"].stringValue() == "1";
    EXPECT_EQ(firstPartAsks, 1u);
    resetUploadState();
  }
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 2u);
}

// A kill after part 1's answer, while part 2 is already in the staging file
// and being asked for: the next run sends nothing by itself (least of all
// the staging file as part 1), and the resumed upload ends whole with part 1
// sent once.
TEST_F(UploadDriverTest, AKillWhileTheNextPartIsAskedForSendsNoPartWithAnotherPartsBytes) {
  const std::string path = writeSource(home_.file("Documents/next.bin"), 3 * kPart - 5);
  auto record = uploadRecord("next.bin", fileURL(path), 3 * kPart - 5);
  {
    auto firstPart = corvane_.holdUploadPart(1);
    start(record);
    ASSERT_TRUE(firstPart.runMainUntilHeld());
    auto asked = corvane_.vlsp().hold("/file", "osuploadpart");
    firstPart.release();
    ASSERT_TRUE(asked.runMainUntilHeld());
    EXPECT_EQ(record->currentPartIndex(), "1");
    // The kill: the session object and the store's memory go; the sandbox
    // stays. The launch makes the session again from what the sandbox holds.
    store_->setUploadBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
    resetUploadState();
    store_->setIsFirstEnterAPP(true);
    auto relaunched = PXDUploadRequest::init();
    EXPECT_TRUE(relaunched->backgroundSession()->allTasks().empty());
    // Nothing of the ended process acts on its step's end.
    store_->setIsUploadCancelled(true);
    asked.drop();
  }
  auto stepEnded = std::make_shared<std::atomic<bool>>(false);
  store_->uploadRequestQueue()->async([stepEnded] { *stepEnded = true; });
  ns::RunLoop::main().runUntil([stepEnded] { return stepEnded->load(); });

  start(record);
  ns::RunLoop::main().runUntil([&] { return settled(record); });
  drainUploadQueue();
  ASSERT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, kPart - 5}));
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, path));
  EXPECT_EQ(corvane_.storage().requestsFor(TestCorvane::uploadPartPattern(1)).size(), 1u);
}

// After a kill the record of the upload that ran is still marked uploading:
// at every launch the program's start pauses it, and nothing goes on by
// itself. (Resumed, it goes on from its recorded part: see the kill test
// above.)
TEST_F(UploadDriverTest, AnUploadCutByAKillComesBackPausedAtEveryLaunch) {
  const std::string path = writeSource(home_.file("Documents/killed.bin"), kPart + 5);
  auto record = uploadRecord("killed.bin", fileURL(path), kPart + 5);
  record->setStatus(statusValue(DocUploadStatus::Uploading));
  record->setCurrentPartIndex(std::string("1"));
  context_->save();
  const auto asked = corvane_.vlsp().requestCount();
  for (int launch = 1; launch <= 10; ++launch) {
    SCOPED_TRACE(launch);
    resetUploadState();
    store_->setIsFirstEnterAPP(true);
    PXDData::pauseUpload_Preview();
    drainUploadQueue();
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Paused));
    EXPECT_EQ(record->currentPartIndex(), "1");
  }
  EXPECT_EQ(corvane_.vlsp().requestCount(), asked) << "nothing went on by itself";
}

TEST_F(UploadDriverTest, AResumeWithAnotherPartSizeOpensANewMultipartUpload) {
  const std::string path = writeSource(home_.file("Documents/resized.bin"), 2 * 6291456 + 3);
  auto record = uploadRecord("resized.bin", fileURL(path), 2 * 6291456 + 3);
  {
    auto held = corvane_.holdUploadPart(2);
    start(record);
    ASSERT_TRUE(held.runMainUntilHeld());
    ASSERT_EQ(held.heldCount(), 1u);
    auto task = store_->checkUploadTask();
    resetUploadState();
    held.drop();
    if (task) task->cancel();
    ns::RunLoop::main().runUntil([&] { return !task || task->state() == ns::NSURLSessionTaskStateCompleted; });
  }
  drainUploadQueue();
  const std::string firstUpload = record->uploadid().value_or("");
  ASSERT_EQ(record->currentPartIndex(), "1");

  corvane_.setUploadPartSize(6291456);
  start(record);
  waitForStatus(record, DocUploadStatus::Finished);
  EXPECT_NE(record->uploadid(), firstUpload);
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), 2u);
  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{6291456, 6291456, 3}));
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, path));
  EXPECT_EQ(filesNamed("resized.bin"), 1u);
}

// ---- answers of the file service, and the live-request list

std::size_t listedUploadRequests() {
  std::size_t n = 0;
  for (const auto& request : PXDRequestManager::sharedManager()->requests())
    n += dynamic_cast<const PXDUploadRequest*>(request.get()) != nullptr;
  return n;
}

// The completion answer's JSON line either ends the answer with its line
// break (the last line then empty) or comes before a closing line: either
// way the upload is completed once, ends whole and leaves no staging file.
TEST_F(UploadDriverTest, TheCompletionAnswerSplitsWhetherItsJSONLineEndsItOrAClosingLineFollows) {
  struct Row {
    const char* name;
    TestCorvane::UploadCompletionShape shape;
  };
  const Row rows[] = {
      {"closing.bin", TestCorvane::UploadCompletionShape::ClosingLine},
      {"ends.bin", TestCorvane::UploadCompletionShape::EndsAfterJSONLine},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    corvane_.setUploadCompletionShape(r.shape);
    const std::size_t completions = corvane_.uploadStepCount(Step::CompleteUpload);
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), kPart + 100);
    auto record = uploadRecord(r.name, fileURL(path), kPart + 100);
    start(record);
    ns::RunLoop::main().runUntil([&] { return settled(record); });
    drainUploadQueue();
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    EXPECT_EQ(filesNamed(r.name), 1u);
    EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload), completions + 1);
    const auto staging = ns::URL::URLWithString(store_->tempUpaloadUrl().value_or(""));
    ASSERT_TRUE(staging);
    EXPECT_FALSE(std::filesystem::exists(staging->path()));
    resetUploadState();
  }
}

// A 200 that is no answer the upload can go on with (a captive portal's
// page, an empty object, a part or completion answer without its storage
// request) is a bad server answer: the failed connection's notice, the
// record paused and saved, and a second later the next waiting upload is
// asked to start.
// One answer the upload cannot use, at any step, is asked again after a
// wait without a word, and the upload ends the one file; a refusal with its
// errcode in a 200 goes through its row at once.
TEST_F(UploadDriverTest, AnAnswerTheUploadCannotUseOnceIsAskedAgainAndTheUploadEndsTheOneFile) {
  using Unusable = TestCorvane::UnusableAnswer;
  struct Row {
    const char* name;
    Step step;
    Unusable answer;
    long errcode = 0;
  };
  const Row rows[] = {
      {"portal-size", Step::PartMinSize, Unusable::HtmlPage},
      {"empty-size", Step::PartMinSize, Unusable::EmptyObject},
      {"refused-size", Step::PartMinSize, Unusable::ErrorWithOK, 403001},
      {"portal-open", Step::InitMultiUpload, Unusable::HtmlPage},
      // No ids to ask for parts with, and no name to take.
      {"empty-open", Step::InitMultiUpload, Unusable::EmptyObject},
      {"refused-open", Step::InitMultiUpload, Unusable::ErrorWithOK, 403001},
      {"portal-part", Step::UploadPart, Unusable::HtmlPage},
      {"bare-part", Step::UploadPart, Unusable::WithoutStorageRequest},
      {"portal-complete", Step::CompleteUpload, Unusable::HtmlPage},
      {"bare-complete", Step::CompleteUpload, Unusable::WithoutStorageRequest},
      {"portal-end", Step::EndUpload, Unusable::HtmlPage},
      {"empty-end", Step::EndUpload, Unusable::EmptyObject},
      {"refused-end", Step::EndUpload, Unusable::ErrorWithOK, 500001},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    performer_->calls.clear();
    corvane_.answerUploadStepUnusably(r.step, {r.answer, 1, r.errcode});
    const bool refusal = r.answer == Unusable::ErrorWithOK;
    const std::string name = std::string(r.name) + ".bin";
    const std::string path = writeSource(home_.file("Documents/" + name), 5000);
    auto record = uploadRecord(name, fileURL(path), 5000);
    const std::size_t steps = corvane_.uploadStepCount(r.step);
    start(record);
    ns::RunLoop::main().runUntil([&] { return corvane_.uploadStepCount(r.step) > steps; });
    ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return settled(record); }, corvane::test::restWithin()));
    drainUploadQueue();
    EXPECT_EQ(record->docName(), name);
    EXPECT_FALSE(context_->hasChanges());
    if (refusal) {
      // Its row: the quota's failure, the server's 500001 a pause.
      EXPECT_EQ(corvane_.uploadStepCount(r.step), steps + 1);
      EXPECT_EQ(record->status(), statusValue(r.errcode == 403001 ? DocUploadStatus::Failed : DocUploadStatus::Paused));
      EXPECT_EQ(performer_->calls.size(), 1u);
      EXPECT_EQ(endedFilesNamed(name), 0u);
    } else {
      EXPECT_EQ(corvane_.uploadStepCount(r.step), steps + 2);
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
      EXPECT_TRUE(performer_->calls.empty());
      EXPECT_EQ(endedFilesNamed(name), 1u);
      EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    }
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// A step whose answer never comes (its connection cut after the server
// applied it, or silent past the step's time-out) pauses the upload with the
// failed connection's notice, so that the next waiting upload goes on and
// this one resumes when asked: after a lost end its completion is the
// server's "already complete", which finishes it without a second file.
TEST_F(UploadDriverTest, AStepThatNeverAnswersPausesTheUploadAndItsResumeFinishesIt) {
  enum class Fault { CutAnswer, Silent };
  struct Row {
    const char* name;
    Step step;
    Fault fault;
    std::size_t startsAfterResume;
  };
  const Row rows[] = {
      {"lost-end.bin", Step::EndUpload, Fault::CutAnswer, 1},
      {"lost-complete.bin", Step::CompleteUpload, Fault::CutAnswer, 1},
      {"silent-start.bin", Step::InitMultiUpload, Fault::Silent, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    performer_->calls.clear();
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), kPart + 100);
    auto record = uploadRecord(r.name, fileURL(path), kPart + 100);
    const std::size_t starts = corvane_.uploadStepCount(Step::InitMultiUpload);
    const std::string method = TestCorvane::uploadStepMethod(r.step);
    if (r.fault == Fault::CutAnswer) {
      corvane_.vlsp().cutAnswersAfter("/file", method, 1);
      start(record);
      ns::RunLoop::main().runUntil([&] { return settled(record); });
    } else {
      auto held = corvane_.vlsp().hold("/file", method);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      ns::Clock::advance(PXDUploadRequest::kStepTimeout + 0.5);
      ns::RunLoop::main().runUntil([&] { return settled(record); });
    }
    drainUploadQueue();
    corvane_.vlsp().clearFaults();
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Paused));
    EXPECT_FALSE(context_->hasChanges());
    EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
    // The map's follow-up finds nothing in flight; nothing of this one goes on.
    ns::Clock::advance(PXDUploadRequest::kFollowUpDelay + 0.5);
    drainUploadQueue();
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Paused));

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload), starts + r.startsAfterResume);
    EXPECT_EQ(filesNamed(r.name), 1u);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// The storage's word is what stores a part: a part answered by a portal's
// page (200, no ETag) is not recorded. The upload stays in flight without a
// word and asks for the part again after a wait, keeping its upload; it then
// ends the one file.
TEST_F(UploadDriverTest, APartAnsweredByAPageIsSentAgainAfterAWaitAndTheUploadEndsTheOneFile) {
  const std::string name = "page-part.bin";
  const std::string path = writeSource(home_.file("Documents/" + name), kPart + 10);
  auto record = uploadRecord(name, fileURL(path), kPart + 10);
  const std::size_t opens = corvane_.uploadStepCount(Step::InitMultiUpload);
  const std::size_t completions = corvane_.uploadStepCount(Step::CompleteUpload);
  const std::size_t parts = corvane_.uploadPartRequests().size();
  corvane_.faultUploadStorage(TestCorvane::UploadStorageFault::PartPage);
  start(record);
  ns::RunLoop::main().runUntil([&] { return corvane_.uploadPartRequests().size() > parts; });
  ns::RunLoop::main().runUntil([] { return ns::Clock::nextWorkDeadline() >= 0; });
  drainUploadQueue();
  corvane_.storage().clearFaults();
  EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Uploading));
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(record->currentPartIndex(), std::nullopt);
  EXPECT_EQ(corvane_.uploadStepCount(Step::CompleteUpload), completions);
  const auto open = corvane_.uploadOf(record->docID().value_or(""));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->phase, TestCorvane::UploadPhase::Open);
  EXPECT_EQ(record->uploadid(), open->uploadid);

  ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return settled(record); }, corvane::test::restWithin()));
  drainUploadQueue();
  EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(corvane_.uploadPartRequests().size() - parts, 3u) << "part 1 twice, part 2 once";
  EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - opens, 1u);
  EXPECT_EQ(filesNamed(name), 1u);
  EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
  ns::Clock::advance(1);
  drainUploadQueue();
  resetUploadState();
}

// Every step of the upload answered with each fault for as long as the
// upload asks: a row's answer pauses it at once with its text, a cut
// connection pauses it with the failed connection's; an answer that is no
// answer of the step is asked again with a growing wait, and then the
// upload fails with the failed connection's text. Each comes to rest in
// bounded virtual time, sends nothing more afterwards, puts no file into the
// folder, and a start by hand then ends the one file.
class UploadDriverStepFaultTest : public UploadDriverTest,
                                  public ::testing::WithParamInterface<corvane::test::FaultedStepRow> {};

TEST_P(UploadDriverStepFaultTest, EveryStepsFaultComesToRestInBoundedTimeAsItsRowSays) {
  using corvane::test::StepFaultEnd;
  {
    const auto& s = GetParam();
    for (const auto& f : corvane::test::kStepFaultRows) {
      const std::string name = std::string(s.stem) + "-" + f.stem + ".bin";
      SCOPED_TRACE(name);
      performer_->calls.clear();
      const std::string path = writeSource(home_.file("Documents/" + name), 5000);
      auto record = uploadRecord(name, fileURL(path), 5000);
      const std::size_t before = corvane_.uploadStepCount(s.step);
      corvane::test::faultStep(corvane_, s.step, f.fault);
      start(record);
      ASSERT_TRUE(corvane::test::advanceIdleUntil([&] { return settled(record); }, corvane::test::restWithin()));
      drainUploadQueue();
      // Nothing of it goes on afterwards.
      corvane::test::runAllWorkWithin(30);
      drainUploadQueue();
      corvane::test::clearStepFaults(corvane_);
      EXPECT_EQ(corvane_.uploadStepCount(s.step) - before, corvane::test::requestsUntilRest(f.end, false));
      EXPECT_EQ(record->status(), statusValue(f.end == StepFaultEnd::TriedThenGivenUp ? DocUploadStatus::Failed
                                                                                        : DocUploadStatus::Paused));
      EXPECT_EQ(performer_->calls, std::vector<std::string>{corvane::test::stepFaultNotice(f.end, "上传失败")});
      EXPECT_FALSE(context_->hasChanges());
      EXPECT_EQ(endedFilesNamed(name), 0u);

      start(record);
      waitForStatus(record, DocUploadStatus::Finished);
      EXPECT_EQ(endedFilesNamed(name), 1u);
      EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
      ns::Clock::advance(1);
      drainUploadQueue();
      resetUploadState();
    }
  }
}

// One test a step, so that each stays well inside the time a test is given
// on a busy machine.
INSTANTIATE_TEST_SUITE_P(Steps, UploadDriverStepFaultTest, ::testing::ValuesIn(corvane::test::kFaultedSteps),
                         [](const auto& info) { return std::string(info.param.stem); });

// Every row of the generation's judge table, its request answered 200 with
// each body that proves nothing (a storage's XML error, an errcode, {}, a
// portal's page, nothing; the storage's with no ETag) for as long as the
// upload asks: the upload comes to rest in bounded time and is never
// finished, and the person is told in the upload's words, never a failed
// connection's. A start by hand once the server answers again ends the one
// file: after a check that did not find the file, through the repeated
// completion's "complete already" and the check that now finds it.
class UploadJudgeTest : public UploadDriverTest, public ::testing::WithParamInterface<TransferAnswers::Row> {};

TEST_P(UploadJudgeTest, AnAnswerThatProvesNothingLeavesTheUploadUndoneAndTold) {
  const TransferAnswers::Row& row = GetParam();
  for (const auto& b : corvane::test::bodiesInPlaceOfAnswers()) {
    const std::string name = corvane::test::judgeFileName(row, b, ".bin");
    SCOPED_TRACE(name);
    performer_->calls.clear();
    const std::string path = writeSource(home_.file("Documents/" + name), 5000);
    auto record = uploadRecord(name, fileURL(path), 5000);
    corvane_.answerJudgedRequestWith(row.request, b.fault);
    start(record);
    ASSERT_TRUE(corvane::test::advanceIdleUntil([&] { return settled(record); }, corvane::test::restWithin()));
    drainUploadQueue();
    corvane::test::runAllWorkWithin(30);
    drainUploadQueue();
    corvane_.clearJudgedRequestFaults();
    EXPECT_NE(record->status(), statusValue(DocUploadStatus::Finished));
    EXPECT_FALSE(record->uploadDate());
    EXPECT_EQ(performer_->calls, std::vector<std::string>{corvane::test::judgeNotice(row, b, "上传失败")});
    // Only the check comes after the server made the file.
    if (row.request != TransferAnswers::kEndedFileCheck) EXPECT_EQ(endedFilesNamed(name), 0u);
    EXPECT_FALSE(context_->hasChanges());

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(endedFilesNamed(name), 1u);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, UploadJudgeTest, ::testing::ValuesIn(PXDTransferAnswers::table().rowsOf(TransferAnswers::Road::Upload)),
                         [](const auto& info) { return corvane::test::judgeTestName(info.param); });

// A join the storage did not make (a 200 with its error document, an
// errcode, nothing or text that is no completion result; a 500; a dropped
// connection; an answer cut after the storage made it; a portal's page)
// sends no end: the file service could take the end as the upload's and
// report it finished without a file. The upload stays in flight and joins
// again, the wait doubling; a join made on a later try ends the one file
// without a word. Once the storage refused every try the upload fails with
// the failed connection's notice, saved with its parts, and the next
// waiting upload goes on; a start by hand then only joins again.
TEST_F(UploadDriverTest, AJoinTheStorageDidNotMakeIsTriedAgainThenTheUploadFailsWithoutAnEnd) {
  using Phase = TestCorvane::UploadPhase;
  struct Row {
    std::string name;
    TestCorvane::UploadStorageFault fault;
    bool lasting;
    Phase phaseWhenGivenUp;
  };
  std::vector<Row> rows;
  for (const auto& r : corvane::test::kJoinNotMadeRows)
    rows.push_back({std::string(r.stem) + ".bin", r.fault, r.lasting, Phase::Open});
  rows.push_back({"cut.bin", TestCorvane::UploadStorageFault::JoinAnswerCut, true, Phase::Completed});
  const std::string started = "PXDUpload.PXDUploadStartUploadWithDocUpload";
  const std::string joins = TestCorvane::uploadCompletionPattern();
  // From the first try on: the waits between the tries.
  const double givenUpWithin = UploadParts::joinRetryDelay(1) + UploadParts::joinRetryDelay(2) + 1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    performer_->calls.clear();
    const std::string path = writeSource(home_.file("Documents/" + r.name), kPart + 10);
    auto record = uploadRecord(r.name, fileURL(path), kPart + 10);
    auto next = uploadRecord("next-" + r.name, fileURL(path), kPart + 10);
    const std::size_t opens = corvane_.uploadStepCount(Step::InitMultiUpload);
    const std::size_t ends = corvane_.uploadStepCount(Step::EndUpload);
    const std::size_t joinsBefore = corvane_.storage().requestsFor(joins).size();
    corvane_.faultUploadStorage(r.fault);
    start(record);
    const int tries = r.lasting ? UploadParts::kJoinAttempts : 2;
    ns::RunLoop::main().runUntil([&] { return corvane_.storage().requestsFor(joins).size() > joinsBefore; });
    ASSERT_TRUE(corvane::test::advanceWorkUntil([&] { return settled(record); }, givenUpWithin));
    drainUploadQueue();
    corvane_.storage().clearFaults();
    EXPECT_EQ(corvane_.storage().requestsFor(joins).size() - joinsBefore, static_cast<std::size_t>(tries));
    if (!r.lasting) {
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
      EXPECT_TRUE(performer_->calls.empty());
      EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload) - ends, 1u);
      EXPECT_EQ(filesNamed(r.name), 1u);
      EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    } else {
      EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Failed));
      EXPECT_FALSE(context_->hasChanges());
      // The storage answered, unless the connection went: never a failed connection's text for an answer.
      const bool answered = r.fault != TestCorvane::UploadStorageFault::JoinDropped &&
                            r.fault != TestCorvane::UploadStorageFault::JoinAnswerCut;
      EXPECT_EQ(performer_->calls,
                std::vector<std::string>{answered ? "notice:上传失败|哭脸" : "notice:无法连接服务器|哭脸"});
      EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload), ends) << "no end before the storage joined";
      EXPECT_EQ(filesNamed(r.name), r.phaseWhenGivenUp == Phase::Completed ? 1u : 0u);
      const auto open = corvane_.uploadOf(record->docID().value_or(""));
      ASSERT_TRUE(open);
      EXPECT_EQ(open->phase, r.phaseWhenGivenUp);
      EXPECT_EQ(record->uploadid(), open->uploadid);
      EXPECT_EQ(record->currentPartIndex(), std::optional<std::string>("2"));

      // The queue goes on with the next waiting upload.
      const std::size_t starts = world_.recorded.count(started);
      ns::Clock::advance(PXDUploadRequest::kFollowUpDelay + 0.5);
      drainUploadQueue();
      ASSERT_EQ(world_.recorded.count(started), starts + 1);
      EXPECT_EQ(routerRecordOf<DocUpload>(world_.lastParams[started]["docUpload"]), next);

      const std::size_t partsSent = corvane_.uploadPartRequests().size();
      start(record);
      waitForStatus(record, DocUploadStatus::Finished);
      EXPECT_EQ(corvane_.uploadPartRequests().size(), partsSent) << "no part again";
      EXPECT_EQ(corvane_.uploadStepCount(Step::EndUpload) - ends, 1u);
      EXPECT_EQ(filesNamed(r.name), 1u);
      EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    }
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - opens, 1u);
    ns::Clock::advance(1);
    drainUploadQueue();
    context_->deleteObject(next);
    context_->save();
    resetUploadState();
  }
}

// A kill at any step of an upload's start: from the moment the server
// opened the upload its id is in the store, so the relaunch resumes that
// one upload and no second one is opened.
TEST_F(UploadDriverTest, AKillAtEachStepOfTheStartResumesTheOneUpload) {
  using At = TestCorvane::UploadStartStep;
  for (const auto& r : corvane::test::kKillAtStartRows) {
    SCOPED_TRACE(r.name);
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), kPart + 10);
    auto record = uploadRecord(r.name, fileURL(path), kPart + 10);
    const std::size_t opens = corvane_.uploadStepCount(Step::InitMultiUpload);
    {
      auto held = corvane_.holdUploadStartAt(r.at);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      // The kill: nothing of the ended process acts any more, its session
      // and memory go, and what the store had not saved is lost.
      store_->setIsUploadCancelled(true);
      store_->setUploadBackgroundSession(nullptr);
      ns::URLSession::simulateRelaunchForTesting();
      context_->rollback();
      held.drop();
    }
    drainUploadQueue();
    context_->rollback();
    if (r.at == At::FirstAsk || r.at == At::FirstPart) {
      ASSERT_TRUE(corvane_.uploadOf(record->docID().value_or("")));
      EXPECT_EQ(record->uploadid(), corvane_.uploadOf(record->docID().value_or(""))->uploadid);
    }
    // The launch: the upload left uploading is paused.
    resetUploadState();
    store_->setIsFirstEnterAPP(true);
    PXDUploadRequest::init()->backgroundSession();
    PXDData::pauseUpload_Preview();
    drainUploadQueue();

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(corvane_.uploadStepCount(Step::InitMultiUpload) - opens, r.at == At::Open ? 2u : 1u);
    std::size_t uploadsNamed = 0;
    for (const auto& upload : corvane_.uploads()) uploadsNamed += upload.name == r.name;
    EXPECT_EQ(uploadsNamed, 1u) << "no second upload opened on the server";
    EXPECT_EQ(filesNamed(r.name), 1u);
    EXPECT_TRUE(corvane_.matchesUploadedContent(record->docID().value_or(""), path));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// A kill at each moment of an upload's parts and its join, then the
// relaunch: the part the session brings back is the part's one transfer,
// and a part the storage acknowledged is not sent again.
TEST_F(UploadDriverTest, AKillAtEachMomentOfThePartsSendsEachUnacknowledgedPartOnce) {
  for (const auto& r : corvane::test::kKillMomentRows) {
    SCOPED_TRACE(r.name);
    const std::string path = writeSource(home_.file(std::string("Documents/") + r.name), 3 * kPart - 5);
    auto record = uploadRecord(r.name, fileURL(path), 3 * kPart - 5);
    corvane::test::RelaunchHands hands{
        *context_,
        [&] { start(record); },
        [&] {
          store_->setIsUploadCancelled(true);
          store_->setUploadBackgroundSession(nullptr);
        },
        [&] {
          resetUploadState();
          store_->setIsFirstEnterAPP(true);
          auto session = PXDUploadRequest::init()->backgroundSession();
          PXDData::pauseUpload_Preview();
          drainUploadQueue();
          return session;
        },
        [&] { drainUploadQueue(); },
        [&] { return record->status() == statusValue(DocUploadStatus::Finished); },
        [&] { return record->currentPartIndex(); },
        [&] { return record->uploadid().value_or("?"); },
        [&] { return record->docID().value_or(""); },
        [&] { return store_->checkUploadTask(); },
        true,
        // Its launch makes the upload session, as the program's does.
        nullptr};
    corvane::test::killAndRelaunch(corvane_, hands, r, path);
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
    EXPECT_EQ(filesNamed(r.name), 1u);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// Each step's request is a live request while its run lasts, and leaves the
// list when the run ends, as every other request does.
TEST_F(UploadDriverTest, UploadStepsLeaveTheLiveRequestListWhenTheirRunEnds) {
  const std::string path = writeSource(home_.file("Documents/listed.bin"), 2 * kPart + 10);
  auto record = uploadRecord("listed.bin", fileURL(path), 2 * kPart + 10);
  EXPECT_EQ(listedUploadRequests(), 0u);
  {
    auto held = corvane_.vlsp().hold("/file", "osuploadpart");
    start(record);
    ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
    EXPECT_EQ(listedUploadRequests(), 1u);
  }
  ns::RunLoop::main().runUntil([&] { return settled(record); });
  drainUploadQueue();
  EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
  EXPECT_EQ(corvane_.uploadStepCount(Step::UploadPart), 3u);
  EXPECT_EQ(listedUploadRequests(), 0u);

  // A failed step leaves it as well.
  auto refused = uploadRecord("refused.bin", fileURL(path), 2 * kPart + 10);
  corvane_.failUploadStep(Step::InitMultiUpload, {403002, "no permission", {}, 1});
  start(refused);
  ns::RunLoop::main().runUntil([&] { return settled(refused); });
  drainUploadQueue();
  EXPECT_EQ(refused->status(), statusValue(DocUploadStatus::Failed));
  EXPECT_EQ(listedUploadRequests(), 0u);
}


}  // namespace

namespace {

// The album picker's pictures, as its finish adds them, go up one after
// another as the upload list starts each: one save writes a picture's end,
// its record finished and its entry in the tree together (the entry had a
// save of its own); the folder is marked once and the store holds every
// entry.
TEST_F(UploadDriverTest, APickedPictureEntersTheTreeInTheSaveThatFinishesIt) {
  constexpr int kPictures = 3;
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  std::vector<std::string> ids;
  for (int i = 0; i < kPictures; ++i) {
    const std::string path = writeSource(home_.file("in/picked" + std::to_string(i) + ".jpg"), 3000, 20 + i);
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          ids.push_back(
              r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0, {{ph::AssetResourceType::Photo, path}}));
        },
        nullptr));
  }
  std::vector<std::shared_ptr<DocUpload>> records;
  for (int i = 0; i < kPictures; ++i) records.push_back(uploadRecord("picked" + std::to_string(i) + ".jpg", ids[i], 0));
  store_->setViewShouldUpdateArr({});

  corvane::test::UploadEndSaves ends(context_);
  for (const auto& record : records) {
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    // The start's soon save lands; the next upload's ask half a second on.
    ns::Clock::advance(UploadControl::kRecordSaveDelay + 1);
    drainUploadQueue();
    resetUploadState();
  }
  ends.stop();
  // One save a picture writes its end, where the entry had a save of its own.
  ends.expectOneSaveEach(kPictures);

  for (const auto& record : records) {
    SCOPED_TRACE(record->docName().value_or(""));
    ASSERT_TRUE(record->docID());
    EXPECT_TRUE(corvane_.matchesUploadedContent(*record->docID(), home_.file("in/" + *record->docName())));
    corvane::test::expectStoredFinishedWithEntry(context_, record);
  }
  EXPECT_EQ(store_->viewShouldUpdateArr(), ns::Array{ns::Value(folder_)});
}

}  // namespace
