// KMFileObjectUploader against the old local Corvane: files of every plan
// arrive with their bytes, a paused upload resumes at its next part, the
// free space a start needs, one record in flight, and the album source.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadStepFrame.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/photos/AssetsLibrary.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/StepFaultRows.h"
#include "tests/support/PartSizeAnswers.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/TempDir.h"
#include "tests/support/UploadFaultRows.h"
#include "tests/support/UploadEndSaves.h"
#include "tests/support/UploadStoreReset.h"

namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

constexpr std::int64_t kPart = 4194304;
constexpr std::int64_t kTwelveMiB = 12 * 1024 * 1024;

// An album asset of the device: a video of these bytes in the photo library.
ph::Asset addAlbumVideo(const std::string& sourcePath) {
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  std::string id;
  ns::ErrorPtr error;
  EXPECT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { id = r.creationRequestForAssetFromVideoAtFileURL(sourcePath); }, &error));
  return library->assetWithLocalIdentifier(id).value_or(ph::Asset{});
}

class OldUploadDriverTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    corvane().addUploadResources();
    // A finished upload brings its new entry into the tree.
    corvane().addEntryResources();
    const std::string alice = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    folder_ = corvane().organisation().librariesOf(alice).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
    resetUploadState();
    KMUploadRequest::init()->backgroundSession();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldRequestFixture::TearDown();
    if (auto task = store().checkUploadTask()) task->cancel();
    drainUploadQueue();
    treerecords::clearTree(context_);
    resetUploadState();
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    OldRequestFixture::TearDown();
  }

  // What a launch finds: nothing of the upload in memory.
  void resetUploadState() {
    corvane::test::resetUploadStoreState(store());
    store().setIsFirstEnterAPP(false);
  }

  std::string writeSource(const std::string& name, std::size_t size, unsigned seed = 7) {
    const std::string path = home_.file("Documents/" + name);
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
  std::shared_ptr<DocUpload> uploadRecord(const std::string& name, const std::string& fileUrl, std::int64_t size,
                                          std::int64_t status = statusValue(DocUploadStatus::Waiting)) {
    auto u = treerecords::insert<DocUpload>(context_);
    u->setDocName(name);
    u->setParentDocID(folder_);
    u->setFileUrl(fileUrl);
    u->setDataSize(size);
    u->setStatus(status);
    u->setProgress(0);
    u->setUploadedSize(0);
    context_->save();
    return u;
  }
  // The upload of the local file at `path`, or of an album video made of
  // it (`path` then names the library's own file, which the upload reads).
  std::shared_ptr<DocUpload> recordOfSource(bool asset, const std::string& name, std::int64_t size, std::string& path) {
    if (!asset) return uploadRecord(name, fileURL(path), size);
    const ph::Asset added = addAlbumVideo(path);
    if (added.localIdentifier.empty()) return nullptr;
    path = added.path;
    return uploadRecord(added.fileName, ph::AssetsLibrary::assetURLOf(added), size);
  }
  static std::string fileURL(const std::string& path) { return ns::URL::fileURLWithPath(path).absoluteString(); }
  static std::shared_ptr<KMFileObjectUploader> driver() {
    auto uploader = KMFileObjectUploader::init();
    uploader->setUploadProgressDelegate(TransferViewController::sharedManager()->uploadController());
    return uploader;
  }
  // As the scheduler starts a record: on the transfer screen's upload queue.
  void start(const std::shared_ptr<DocUpload>& record) {
    auto uploader = driver();
    TransferViewController::sharedManager()->upQueue()->async([uploader, record] {
      uploader->startUploadWithDocUpload(record);
    });
  }
  std::int64_t statusOf(const std::shared_ptr<DocUpload>& record) {
    std::int64_t status = 0;
    context_->performBlockAndWait([&] { status = record->status().value_or(-100); });
    return status;
  }
  void waitForStatus(const std::shared_ptr<DocUpload>& record, DocUploadStatus status) {
    waitFor([&] { return statusOf(record) == statusValue(status); });
    drainUploadQueue();
  }
  void drainUploadQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    TransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    waitFor([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  std::vector<std::uint64_t> partSizesOf(const std::string& docid) {
    std::vector<std::uint64_t> sizes;
    if (auto upload = corvane().uploadOf(docid))
      for (const auto& part : upload->parts) sizes.push_back(part.size);
    return sizes;
  }

  corvane::test::TempDir home_;
  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

// The part size as the server words it: the file is cut by the size it
// names, by the 4 MiB floor where it names none or less, and arrives whole,
// nothing told.
TEST_F(OldUploadDriverTest, ThePartSizeIsReadInEveryFormTheServerWordsIt) {
  int n = 0;
  for (const corvane::test::PartSizeAnswerRow& r : corvane::test::partSizeAnswers()) {
    SCOPED_TRACE(r.name);
    corvane().setUploadPartSize(r.serverMinimum);
    corvane().setUploadPartSizeAnswer(r.form);
    const std::string name = "sized" + std::to_string(++n) + ".bin";
    const auto size = static_cast<std::int64_t>(corvane::test::kPartSizeAnswerFile);
    const std::string path = writeSource(name, static_cast<std::size_t>(size));
    auto record = uploadRecord(name, fileURL(path), size);
    const std::size_t noticesBefore = notices().size();
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    const std::string docid = record->docID().value_or("");
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, path));
    EXPECT_EQ(notices().size(), noticesBefore);
    resetUploadState();
  }
}

// Every plan of the part size: whole parts, a one-byte closing part, and an
// empty file's one empty part; the server holds the very bytes.
TEST_F(OldUploadDriverTest, FilesArriveWithTheirBytesInTheirParts) {
  struct Row {
    const char* name;
    std::int64_t size;
    std::vector<std::uint64_t> parts;
  };
  const Row rows[] = {
      {"twelve.bin", kTwelveMiB, {kPart, kPart, kPart}},
      {"twelve+1.bin", kTwelveMiB + 1, {kPart, kPart, kPart, 1}},
      {"empty.bin", 0, {0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = writeSource(r.name, static_cast<std::size_t>(r.size));
    auto record = uploadRecord(r.name, fileURL(path), r.size);
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    const std::string docid = record->docID().value_or("");
    ASSERT_FALSE(docid.empty());
    EXPECT_EQ(partSizesOf(docid), r.parts);
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, path));
    const auto upload = corvane().uploadOf(docid);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Ended);
    EXPECT_EQ(record->currentPartIndex(), std::to_string(r.parts.size()));
    EXPECT_EQ(record->uploadedSize(), std::optional<std::int64_t>(r.size)) << "every byte, the last part's too";
    // The source is the user's own file: it stays.
    EXPECT_TRUE(std::filesystem::exists(path));
    resetUploadState();
  }
  EXPECT_FALSE(TransferViewController::sharedManager()->uploadController()->cellCanNotSelect());
}

// The part's ETag, in a header of any letter case, is what the completion
// names for it; a storage that sends none leaves "".
TEST_F(OldUploadDriverTest, ThePartsETagInAnyCaseReachesTheCompletion) {
  // A part answered without one is not stored (the judge table's own test).
  const std::optional<std::string> headers[] = {"ETag", "etag", "ETAG"};
  for (std::size_t i = 0; i < std::size(headers); ++i) {
    SCOPED_TRACE(headers[i].value_or("(none)"));
    corvane().setUploadETagHeader(headers[i]);
    const std::string name = "tag" + std::to_string(i) + ".bin";
    const std::string path = writeSource(name, 10, static_cast<unsigned>(i));
    auto record = uploadRecord(name, fileURL(path), 10);
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    const auto upload = corvane().uploadOf(record->docID().value_or(""));
    ASSERT_TRUE(upload);
    ASSERT_EQ(upload->parts.size(), 1u);
    EXPECT_EQ(upload->parts[0].etag.empty(), !headers[i].has_value());
    const auto completes = vlsp().requestsFor("/file", "oscompleteupload");
    ASSERT_EQ(completes.size(), i + 1);
    EXPECT_EQ(completes[i].json["partinfo"],
              ns::Value(ns::Dictionary{{"1", ns::Array{ns::Value(upload->parts[0].etag), ns::Value(10)}}}));
    EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
    resetUploadState();
  }
}

// Paused while part 3 goes out, the upload keeps parts 1 and 2 and the
// next start sends part 3 only.
TEST_F(OldUploadDriverTest, APausedUploadResumesAtItsNextPart) {
  const std::string path = writeSource("resume.bin", kTwelveMiB);
  auto record = uploadRecord("resume.bin", fileURL(path), kTwelveMiB);
  {
    auto hold = corvane().holdUploadPart(3);
    start(record);
    ASSERT_TRUE(hold.runMainUntilHeld());
    // The pause keeps the bytes sent so far (the held part's among them).
    // The session may still tell of the part's last bytes until the pause.
    const std::int64_t sent = store().uploadedLength();
    EXPECT_GE(sent, 2 * kPart);
    driver()->pauseUpload();
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));
    EXPECT_EQ(record->currentPartIndex(), "2");
    EXPECT_GE(record->uploadedSize().value_or(0), sent);
    EXPECT_LE(record->uploadedSize().value_or(0), kTwelveMiB);
    hold.drop();
  }
  if (auto task = store().checkUploadTask())
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
  drainUploadQueue();
  EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));

  start(record);
  waitForStatus(record, DocUploadStatus::Finished);
  const std::string docid = record->docID().value_or("");
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, kPart}));
  EXPECT_TRUE(corvane().matchesUploadedContent(docid, path));
  EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload), 1u);
  const auto asks = vlsp().requestsFor("/file", "osuploadpart");
  std::vector<std::string> numbers;
  for (const auto& ask : asks) numbers.push_back(ask.json["parts"].stringValue());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "3"}));
}

// A step whose answer never comes (cut after the server applied it, or
// silent past its time-out) pauses the upload with its notice; the next
// start resumes it, and after a lost end the server's "already complete"
// finishes it without a second file.
TEST_F(OldUploadDriverTest, AStepThatNeverAnswersPausesTheUploadAndItsResumeFinishesIt) {
  enum class Fault { CutAnswer, Silent };
  struct Row {
    const char* name;
    Step step;
    Fault fault;
    const char* notice;
    std::size_t startsAfterResume;
  };
  const Row rows[] = {
      {"lost-end.bin", Step::EndUpload, Fault::CutAnswer, "无法连接服务器", 1},
      {"silent-start.bin", Step::InitMultiUpload, Fault::Silent, "您的请求已超时", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<std::string> noticesBefore = performer().recorded();
    const std::string path = writeSource(r.name, kPart + 100);
    auto record = uploadRecord(r.name, fileURL(path), kPart + 100);
    const std::size_t starts = corvane().uploadStepCount(Step::InitMultiUpload);
    const std::string method = TestCorvane::uploadStepMethod(r.step);
    auto settled = [&] {
      const std::int64_t status = statusOf(record);
      return status == statusValue(DocUploadStatus::Paused) || status == statusValue(DocUploadStatus::Finished) ||
             status == statusValue(DocUploadStatus::Failed);
    };
    if (r.fault == Fault::CutAnswer) {
      vlsp().cutAnswersAfter("/file", method, 1);
      start(record);
      waitFor(settled);
    } else {
      auto held = vlsp().hold("/file", method);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      ns::Clock::advance(UploadStepFrame::kOneTaskDefaultTimeout + 0.5);
      waitFor(settled);
    }
    drainUploadQueue();
    vlsp().clearFaults();
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));
    std::vector<std::string> expected = noticesBefore;
    expected.push_back("notice:" + std::string(r.notice) + "|哭脸");
    EXPECT_EQ(performer().recorded(), expected);
    ns::Clock::advance(KMUploadRequest::kFollowUpDelay + 0.5);
    drainUploadQueue();
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload), starts + r.startsAfterResume);
    const std::string docid = record->docID().value_or("");
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, path));
    std::size_t files = 0;
    for (const auto& upload : corvane().uploads())
      files += upload.name == r.name && upload.phase != TestCorvane::UploadPhase::Open;
    EXPECT_EQ(files, 1u);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// Every step of the upload answered with each fault for as long as the
// upload asks: a row's answer pauses it with its text, a cut connection
// pauses it with the failed connection's; an answer that is no answer of the
// step is asked again with a growing wait, and then the upload fails with
// the failed connection's text. Each comes to rest in bounded virtual time,
// sends nothing more afterwards, puts no file into the folder, and a start
// by hand then ends the one file.
class OldUploadDriverStepFaultTest : public OldUploadDriverTest,
                                     public ::testing::WithParamInterface<corvane::test::FaultedStepRow> {};

TEST_P(OldUploadDriverStepFaultTest, EveryStepsFaultComesToRestInBoundedTimeAsItsRowSays) {
  using corvane::test::StepFaultEnd;
  {
    const auto& s = GetParam();
    for (const auto& f : corvane::test::kStepFaultRows) {
      const std::string name = std::string(s.stem) + "-" + f.stem + ".bin";
      SCOPED_TRACE(name);
      const std::vector<std::string> shownBefore = performer().recorded();
      const std::string path = writeSource(name, 5000);
      auto record = uploadRecord(name, fileURL(path), 5000);
      const std::size_t before = corvane().uploadStepCount(s.step);
      corvane::test::faultStep(corvane(), s.step, f.fault);
      start(record);
      auto settled = [&] {
        const std::int64_t status = statusOf(record);
        return status == statusValue(DocUploadStatus::Paused) || status == statusValue(DocUploadStatus::Finished) ||
               status == statusValue(DocUploadStatus::Failed);
      };
      ASSERT_TRUE(corvane::test::advanceIdleUntil(settled, corvane::test::restWithin()));
      corvane::test::runAllWorkWithin(30);
      drainUploadQueue();
      corvane::test::clearStepFaults(corvane());
      EXPECT_EQ(corvane().uploadStepCount(s.step) - before, corvane::test::requestsUntilRest(f.end, false));
      EXPECT_EQ(statusOf(record), statusValue(f.end == StepFaultEnd::TriedThenGivenUp ? DocUploadStatus::Failed
                                                                                       : DocUploadStatus::Paused));
      const std::vector<std::string> shown = performer().recorded();
      ASSERT_EQ(shown.size(), shownBefore.size() + 1);
      EXPECT_EQ(shown.back(), corvane::test::stepFaultNotice(f.end, "上传失败"));
      std::size_t ended = 0;
      for (const auto& upload : corvane().uploads())
        ended += upload.name == name && upload.phase == TestCorvane::UploadPhase::Ended;
      EXPECT_EQ(ended, 0u);

      start(record);
      waitForStatus(record, DocUploadStatus::Finished);
      EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
      ns::Clock::advance(1);
      drainUploadQueue();
      resetUploadState();
    }
  }
}

// One test a step, so that each stays well inside the time a test is given
// on a busy machine.
INSTANTIATE_TEST_SUITE_P(Steps, OldUploadDriverStepFaultTest, ::testing::ValuesIn(corvane::test::kFaultedSteps),
                         [](const auto& info) { return std::string(info.param.stem); });

// Every row of the old generation's judge table, its request answered 200
// with each body that proves nothing for as long as the upload asks: never
// finished, told in the upload's words and never a failed connection's; a
// start by hand once the server answers again ends the one file (after a
// check that did not find it, through "complete already" and the check).
class OldUploadJudgeTest : public OldUploadDriverTest,
                           public ::testing::WithParamInterface<TransferAnswers::Row> {};

TEST_P(OldUploadJudgeTest, AnAnswerThatProvesNothingLeavesTheUploadUndoneAndTold) {
  const TransferAnswers::Row& row = GetParam();
  for (const auto& b : corvane::test::bodiesInPlaceOfAnswers()) {
    const std::string name = corvane::test::judgeFileName(row, b, ".bin");
    SCOPED_TRACE(name);
    const std::vector<std::string> shownBefore = performer().recorded();
    const std::string path = writeSource(name, 5000);
    auto record = uploadRecord(name, fileURL(path), 5000);
    corvane().answerJudgedRequestWith(row.request, b.fault);
    start(record);
    auto settled = [&] {
      const std::int64_t status = statusOf(record);
      return status == statusValue(DocUploadStatus::Paused) || status == statusValue(DocUploadStatus::Finished) ||
             status == statusValue(DocUploadStatus::Failed);
    };
    ASSERT_TRUE(corvane::test::advanceIdleUntil(settled, corvane::test::restWithin()));
    corvane::test::runAllWorkWithin(30);
    drainUploadQueue();
    corvane().clearJudgedRequestFaults();
    EXPECT_NE(statusOf(record), statusValue(DocUploadStatus::Finished));
    std::vector<std::string> expected = shownBefore;
    expected.push_back(corvane::test::judgeNotice(row, b, "上传失败"));
    EXPECT_EQ(performer().recorded(), expected);
    std::size_t ended = 0;
    for (const auto& upload : corvane().uploads())
      ended += upload.name == name && upload.phase == TestCorvane::UploadPhase::Ended;
    if (row.request != TransferAnswers::kEndedFileCheck) EXPECT_EQ(ended, 0u);

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OldUploadJudgeTest, ::testing::ValuesIn(KMTransferAnswers::table().rowsOf(TransferAnswers::Road::Upload)),
                         [](const auto& info) { return corvane::test::judgeTestName(info.param); });

// An older server may refuse a step with status 200 and its errcode: that is
// the refusal the map tells, with the row keeping its name and nothing sent
// after it; a refused end leaves no finished row.
TEST_F(OldUploadDriverTest, ARefusalAnsweredWith200GoesThroughTheMap) {
  using Unusable = TestCorvane::UnusableAnswer;
  struct Row {
    const char* name;
    Step step;
    long errcode;
    const char* notice;
  };
  const Row rows[] = {
      {"quota.bin", Step::InitMultiUpload, 403001, "上传失败，配额空间不足"},
      {"gone-folder.bin", Step::EndUpload, 404006, "上传失败，目标文件夹不存在"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<std::string> noticesBefore = performer().recorded();
    const std::string path = writeSource(r.name, 100);
    auto record = uploadRecord(r.name, fileURL(path), 100);
    const std::size_t parts = corvane().uploadStepCount(Step::UploadPart);
    corvane().answerUploadStepUnusably(r.step, {Unusable::ErrorWithOK, 1, r.errcode});
    start(record);
    waitForStatus(record, DocUploadStatus::Failed);
    EXPECT_EQ(record->docName(), r.name);
    std::vector<std::string> expected = noticesBefore;
    expected.push_back("notice:" + std::string(r.notice) + "|哭脸");
    EXPECT_EQ(performer().recorded(), expected);
    if (r.step == Step::InitMultiUpload) {
      EXPECT_EQ(corvane().uploadStepCount(Step::UploadPart), parts);
    }
    ns::Clock::advance(KMUploadRequest::kFollowUpDelay + 0.5);
    drainUploadQueue();
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Failed));
    resetUploadState();
  }
}

// The end is followed by the ask for the file it made. The server's word
// that it holds no such file is the upload's failure, told as the end's own
// 404006 is: the record is not finished and the shared-in file it came from
// stays. A file the server holds is asked for once, before the record is
// finished, and its shared-in file then goes.
TEST_F(OldUploadDriverTest, AnEndWhoseFileTheServerHoldsNoneOfFailsTheUploadAndItsSharedInSourceStays) {
  for (const bool held : {false, true}) {
    const std::string name = held ? "held.bin" : "gone.bin";
    SCOPED_TRACE(name);
    const std::vector<std::string> noticesBefore = performer().recorded();
    const std::string path = writeSource("Inbox/ShareEx/" + name, 100);
    auto record = uploadRecord(name, fileURL(path), 100);
    if (!held)
      corvane().vlsp().failWith(
          "/file", "metadata", 404,
          ns::Value(ns::Dictionary{{"errcode", UploadControl::kNoSuchFile}, {"errmsg", "文件不存在"}}));
    const std::size_t asks = corvane().vlsp().requestsFor("/file", "metadata").size();
    start(record);
    waitForStatus(record, held ? DocUploadStatus::Finished : DocUploadStatus::Failed);
    ns::Clock::advance(KMUploadRequest::kFollowUpDelay + 0.5);
    drainUploadQueue();
    corvane().vlsp().clearFaults();
    EXPECT_EQ(corvane().vlsp().requestsFor("/file", "metadata").size() - asks, 1u);
    std::vector<std::string> expected = noticesBefore;
    if (!held) expected.push_back("notice:上传失败，目标文件夹不存在|哭脸");
    EXPECT_EQ(performer().recorded(), expected);
    EXPECT_EQ(statusOf(record), statusValue(held ? DocUploadStatus::Finished : DocUploadStatus::Failed));
    EXPECT_EQ(std::filesystem::exists(path), !held);
    resetUploadState();
  }
}

// 219,715,200 free bytes are too few: the record waits paused with the
// notice and nothing is sent; one byte more and it goes.
TEST_F(OldUploadDriverTest, AStartNeedsMoreFreeSpaceThanTheReserve) {
  const std::string path = writeSource("space.bin", 1000);
  auto record = uploadRecord("space.bin", fileURL(path), 1000);
  DataStoreCore::setFreeDiskSpaceForTesting(219715200);
  start(record);
  drainUploadQueue();
  EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));
  EXPECT_EQ(corvane().uploadStepCount(Step::PartMinSize), 0u);
  EXPECT_EQ(notices(), std::vector<std::string>{std::string(UploadParts::kNoSpaceText) + "|哭脸"});

  DataStoreCore::setFreeDiskSpaceForTesting(219715201);
  start(record);
  waitForStatus(record, DocUploadStatus::Finished);
  EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
}

// Starting B while A is in flight sets A back to waiting: one in flight.
TEST_F(OldUploadDriverTest, AStartWhileAnotherRunsKeepsOneInFlight) {
  const std::string pathA = writeSource("a.bin", 10);
  auto a = uploadRecord("a.bin", fileURL(pathA), 10, statusValue(DocUploadStatus::Uploading));
  const std::string pathB = writeSource("b.bin", 10, 9);
  auto b = uploadRecord("b.bin", fileURL(pathB), 10);
  start(b);
  waitForStatus(b, DocUploadStatus::Finished);
  EXPECT_EQ(statusOf(a), statusValue(DocUploadStatus::Waiting));
  EXPECT_TRUE(corvane().matchesUploadedContent(b->docID().value_or(""), pathB));
}

// An album asset the driver cannot look up fails with the notice, and the
// next waiting upload is asked for.
TEST_F(OldUploadDriverTest, AnAlbumAssetThatCannotBeFoundFails) {
  auto record = uploadRecord("IMG_1.JPG", "assets-library://asset/asset.JPG?id=1&ext=JPG", 10);
  start(record);
  drainUploadQueue();
  EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Failed));
  EXPECT_EQ(notices(), std::vector<std::string>{std::string(UploadParts::kSourceMissingText) + "|哭脸"});
  EXPECT_EQ(corvane().uploadStepCount(Step::PartMinSize), 0u);
  EXPECT_FALSE(TransferViewController::sharedManager()->uploadController()->cellCanNotSelect());
}

// A part's staging file the device will not write (the disk full, the home
// read-only), cut from an album asset (a file's parts go from the file
// itself and are never staged), at the first part or a later one: no part
// goes, the row is paused with what went wrong told (never that the file is
// gone), and its next start goes on with the same upload from the part that
// was not sent and ends the one file whole. A file's upload, with the same
// writes refused from its start, ends whole without a word.
TEST_F(OldUploadDriverTest, AStagingWriteTheDeviceRefusesPausesTheUploadToldWhyAndItsResumeEndsIt) {
  const struct {
    const char* name;
    bool asset;
    int error;
    int atPart;
    std::string_view told;
  } rows[] = {
      {"IMG_0005.MOV", true, ENOSPC, 1, UploadParts::kNoSpaceText},
      {"IMG_0006.MOV", true, EROFS, 1, UploadParts::kStagingWriteFailedText},
      {"IMG_0008.MOV", true, ENOSPC, 2, UploadParts::kNoSpaceText},
      {"full-on-its-way.bin", false, ENOSPC, 1, {}},
  };
  const std::string staging = KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  const std::int64_t size = 2 * kPart + 9;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::size_t noticesBefore = notices().size();
    const std::size_t putsBefore = corvane().uploadPartRequests().size();
    const std::size_t startsBefore = corvane().uploadStepCount(Step::InitMultiUpload);
    std::string path = writeSource(r.name, static_cast<std::size_t>(size));
    auto record = recordOfSource(r.asset, r.name, size, path);
    ASSERT_TRUE(record);
    {
      corvane::test::RefusedStagingWrites refused(corvane(), staging, r.error, r.atPart, [&] { start(record); });
      waitFor([&] {
        const std::int64_t status = statusOf(record);
        return status == statusValue(DocUploadStatus::Paused) || status == statusValue(DocUploadStatus::Failed) ||
               status == statusValue(DocUploadStatus::Finished);
      });
      drainUploadQueue();
    }
    if (r.told.empty()) {
      EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Finished));
      EXPECT_EQ(notices().size(), noticesBefore) << testing::PrintToString(notices());
      EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
      EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, 3u) << "each part went once";
      ns::Clock::advance(1);
      drainUploadQueue();
      resetUploadState();
      continue;
    }
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));
    const auto told = notices();
    ASSERT_EQ(told.size(), noticesBefore + 1);
    EXPECT_EQ(told.back(), std::string(r.told) + "|哭脸");
    EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, static_cast<std::size_t>(r.atPart - 1));
    EXPECT_EQ(record->currentPartIndex().value_or(""), r.atPart == 1 ? "" : "1");
    ASSERT_TRUE(record->uploadid());
    EXPECT_FALSE(TransferViewController::sharedManager()->uploadController()->cellCanNotSelect());

    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    const std::string docid = record->docID().value_or("");
    EXPECT_TRUE(corvane().matchesUploadedContent(docid, path));
    EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, 9}));
    EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, 3u) << "each part went once";
    EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload), startsBefore + 1) << "the one upload went on";
    EXPECT_EQ(notices().size(), noticesBefore + 1);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// An album asset named by its "assets-library" URL is read through its
// representation part by part: the server holds the very bytes of the
// asset's file, and the asset stays in the album.
TEST_F(OldUploadDriverTest, AnAlbumAssetArrivesWithItsBytes) {
  const std::int64_t size = 2 * kPart + 1000;
  const ph::Asset asset = addAlbumVideo(writeSource("IMG_0007.MOV", static_cast<std::size_t>(size), 11));
  ASSERT_FALSE(asset.localIdentifier.empty());
  const std::string url = ph::AssetsLibrary::assetURLOf(asset);
  ASSERT_EQ(url.rfind("assets-library:", 0), 0u);
  auto record = uploadRecord(asset.fileName, url, size);
  start(record);
  waitForStatus(record, DocUploadStatus::Finished);
  const std::string docid = record->docID().value_or("");
  ASSERT_FALSE(docid.empty());
  EXPECT_EQ(partSizesOf(docid), (std::vector<std::uint64_t>{kPart, kPart, 1000}));
  EXPECT_TRUE(corvane().matchesUploadedContent(docid, asset.path));
  EXPECT_TRUE(std::filesystem::exists(asset.path));
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(TransferViewController::sharedManager()->uploadController()->cellCanNotSelect());
}

// An album asset (cut through its representation) or a local file (read
// where it lies) changed after its first part reached the storage
// (rewritten in place, its time put back or not, replaced, grown or
// shrunk): no part of the new version goes or counts, the record fails as
// for a source no longer there, and the server ends no file of two
// versions.
TEST_F(OldUploadDriverTest, ASourceRewrittenBetweenPartsFailsAndNoLaterPartGoes) {
  const std::int64_t size = 2 * kPart + 1000;
  std::vector<std::pair<corvane::test::SourceChangeRow, bool>> rows;
  for (const auto& change : corvane::test::sourceChangeRows())
    for (const bool asset : {true, false}) rows.emplace_back(change, asset);
  for (const auto& [row, asset] : rows) {
    SCOPED_TRACE(std::string(asset ? "album asset, " : "local file, ") + row.name);
    const std::vector<std::string> noticesBefore = notices();
    const std::size_t putsBefore = corvane().uploadPartRequests().size();
    const std::string name = asset ? "IMG_" + std::string(row.name) + ".MOV" : std::string(row.name) + ".bin";
    std::string path = writeSource(name, static_cast<std::size_t>(size), 12);
    auto record = recordOfSource(asset, name, size, path);
    ASSERT_TRUE(record);
    ASSERT_TRUE(corvane::test::changeSourceBetweenParts(corvane(), [&] { start(record); },
                                                        [&] { row.change(path, kPart + 10); }));
    waitFor([&] {
      const std::int64_t status = statusOf(record);
      return status == statusValue(DocUploadStatus::Failed) || status == statusValue(DocUploadStatus::Finished);
    });
    drainUploadQueue();
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Failed));
    std::vector<std::string> expected = noticesBefore;
    expected.push_back(std::string(UploadParts::kSourceMissingText) + "|哭脸");
    EXPECT_EQ(notices(), expected);
    // An asset's part 2 was cut into the staging file before the change,
    // whole of the first version, and never counts; a file's part 2 is read
    // where it lies, so it never goes.
    EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, asset ? 2u : 1u);
    EXPECT_EQ(record->currentPartIndex(), "1");
    const auto upload = corvane().uploadOf(record->docID().value_or(""));
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Open) << "the server ended no file of two versions";
    resetUploadState();
  }
}

// A local file, shared in or the application's own, cut short while its
// transfer reads part 2 of it, at each place of the part: the part's
// request ends at once (the server would wait for the rest of the length
// told, the request for its answer) and the record fails as for a source
// no longer there. The part never counts and the server ends no file of it.
TEST_F(OldUploadDriverTest, ASourceCutShortWhileAPartIsReadFailsAtOnce) {
  const std::int64_t size = 2 * kPart + 1000;
  for (const bool sharedIn : {true, false}) {
    for (const auto& row : corvane::test::kShortReadRows) {
      SCOPED_TRACE(std::string(sharedIn ? "shared in, " : "application's file, ") + row.name);
      const std::vector<std::string> noticesBefore = notices();
      const std::string name = std::string(row.name) + (sharedIn ? "-shared.bin" : ".bin");
      const std::string path = writeSource((sharedIn ? "Inbox/ShareEx/" : "") + name, static_cast<std::size_t>(size));
      auto record = uploadRecord(name, fileURL(path), size);
      const double startedAt = ns::Clock::now();
      {
        corvane::test::SourceCutShortWhileRead cut(corvane(), [&] { start(record); }, [&] { return path; },
                                                   kPart + row.partLeft);
        ASSERT_TRUE(cut.started);
        waitFor([&] {
          const std::int64_t status = statusOf(record);
          return status == statusValue(DocUploadStatus::Failed) || status == statusValue(DocUploadStatus::Finished);
        });
        drainUploadQueue();
        EXPECT_TRUE(cut.cut()) << "the read went as the test let it";
      }
      EXPECT_LT(ns::Clock::now() - startedAt, 1.0) << "no time-out was waited for";
      EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Failed));
      std::vector<std::string> expected = noticesBefore;
      expected.push_back(std::string(UploadParts::kSourceMissingText) + "|哭脸");
      EXPECT_EQ(notices(), expected);
      EXPECT_EQ(record->currentPartIndex(), "1") << "the part cut short was not counted";
      const auto upload = corvane().uploadOf(record->docID().value_or(""));
      ASSERT_TRUE(upload);
      EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Open) << "the server ended no file of it";
      resetUploadState();
    }
  }
}

// Stopped after its first part, by a pause or a kill, and rewritten in place
// meanwhile (the same length, its modification time put back) before it is
// started again: the recorded part is of another version, so the upload
// fails as for a source no longer there, nothing more goes into it and it
// is forgotten; a start by hand uploads the file as it is. Left as it was,
// it goes on at part 2; a record that keeps no version (one of an older
// store) proves nothing and starts again at part 1 in a new upload.
TEST_F(OldUploadDriverTest, ASourceRewrittenWhileItsUploadIsStoppedIsNotResumedOnItsEarlierParts) {
  const std::int64_t size = 2 * kPart + 1000;
  struct Row {
    bool asset;
    bool rewritten;
    bool versionKept = true;
    bool killed = false;
  };
  for (const Row row : {Row{false, false}, Row{false, true}, Row{true, false}, Row{true, true}, Row{false, false, false},
                        Row{false, false, true, true}, Row{false, true, true, true}, Row{true, false, true, true},
                        Row{true, true, true, true}}) {
    SCOPED_TRACE(std::string(row.asset ? "album asset, " : "local file, ") + (row.killed ? "killed, " : "paused, ") +
                 (row.rewritten ? "rewritten" : "kept") + (row.versionKept ? "" : ", no version kept"));
    const std::vector<std::string> noticesBefore = notices();
    const std::string name = std::string(row.asset ? "STOPPED" : "stopped") + (row.killed ? "-killed" : "-paused") +
                             (row.rewritten ? "-rewritten" : "-kept") + (row.versionKept ? "" : "-unproven") +
                             (row.asset ? ".MOV" : ".bin");
    std::string path = writeSource(name, static_cast<std::size_t>(size), 21);
    auto record = recordOfSource(row.asset, name, size, path);
    ASSERT_TRUE(record);
    {
      auto held = corvane().holdUploadPart(2);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      auto task = store().checkUploadTask();
      ASSERT_TRUE(task);
      if (row.killed) {
        // The kill: the process state goes; the record stays as saved.
        store().setIsFirstEnterAPP(true);
        corvane::test::resetUploadStoreState(store());
        held.drop();
        task->cancel();
      } else {
        driver()->pauseUpload();
        held.drop();
      }
      waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    drainUploadQueue();
    if (row.killed) {
      resetUploadState();
    } else {
      ASSERT_EQ(statusOf(record), statusValue(DocUploadStatus::Paused));
    }
    ASSERT_EQ(record->currentPartIndex(), "1");
    const std::string docid = record->docID().value_or("");
    if (row.rewritten) corvane::test::rewriteInPlaceKeepingItsTime(path, kPart + 100);
    ASSERT_TRUE(record->sourceVersion());
    if (!row.versionKept) {
      record->setSourceVersion(std::nullopt);
      context_->save();
    }
    const std::size_t putsBefore = corvane().uploadPartRequests().size();
    const std::size_t opens = corvane().uploadStepCount(Step::InitMultiUpload);
    start(record);
    waitFor([&] {
      const std::int64_t status = statusOf(record);
      return status == statusValue(DocUploadStatus::Failed) || status == statusValue(DocUploadStatus::Finished);
    });
    drainUploadQueue();
    if (!row.rewritten) {
      EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Finished));
      EXPECT_EQ(corvane().uploadPartRequests().size() - putsBefore, row.versionKept ? 2u : 3u)
          << (row.versionKept ? "parts 2 and 3" : "every part again");
      EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload) - opens, row.versionKept ? 0u : 1u);
      EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
      resetUploadState();
      continue;
    }
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Failed));
    std::vector<std::string> expected = noticesBefore;
    expected.push_back(std::string(UploadParts::kSourceMissingText) + "|哭脸");
    EXPECT_EQ(notices(), expected);
    corvane::test::expectTheEarlierVersionLeftOpen(corvane(), putsBefore, docid, record->uploadid());

    resetUploadState();
    start(record);
    waitForStatus(record, DocUploadStatus::Finished);
    EXPECT_TRUE(corvane().matchesUploadedContent(record->docID().value_or(""), path));
    resetUploadState();
  }
}

// An asset the library does not have, one whose file is gone and a lookup
// the user refused all fail the record with the notice; nothing is sent for
// it and the next waiting upload goes out.
TEST_F(OldUploadDriverTest, AnAlbumAssetThatCannotBeReadFailsAndTheNextUploadGoes) {
  const ph::Asset gone = addAlbumVideo(writeSource("gone.MOV", 64, 3));
  std::filesystem::remove(gone.path);
  const ph::Asset kept = addAlbumVideo(writeSource("kept.MOV", 64, 4));
  struct Row {
    const char* what;
    std::string url;
    ph::AuthorizationStatus access;
  };
  const Row rows[] = {
      {"no such asset", "assets-library://asset/asset.MOV?id=00000000-0000-0000-0000-000000000000&ext=MOV",
       ph::AuthorizationStatus::Authorized},
      {"file gone", ph::AssetsLibrary::assetURLOf(gone), ph::AuthorizationStatus::Authorized},
      {"lookup refused", ph::AssetsLibrary::assetURLOf(kept), ph::AuthorizationStatus::Denied},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ph::PhotoLibrary::setAuthorizationStatus(r.access);
    const std::size_t minSizesBefore = corvane().uploadStepCount(Step::PartMinSize);
    std::vector<std::string> expectedNotices = notices();
    expectedNotices.push_back(std::string(UploadParts::kSourceMissingText) + "|哭脸");
    auto asset = uploadRecord("IMG.MOV", r.url, 64);
    const std::string path = writeSource(std::string("next-") + r.what + ".bin", 20, 5);
    auto next = uploadRecord("next.bin", fileURL(path), 20);
    start(asset);
    waitForStatus(next, DocUploadStatus::Finished);
    EXPECT_EQ(statusOf(asset), statusValue(DocUploadStatus::Failed));
    EXPECT_EQ(notices(), expectedNotices);
    // One part-size query: the next upload's.
    EXPECT_EQ(corvane().uploadStepCount(Step::PartMinSize), minSizesBefore + 1);
    EXPECT_TRUE(corvane().matchesUploadedContent(next->docID().value_or(""), path));
    EXPECT_FALSE(TransferViewController::sharedManager()->uploadController()->cellCanNotSelect());
    resetUploadState();
  }
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
}

}  // namespace

namespace {

// An album picture of the device, of these bytes, and its "assets-library"
// URL, as the old album picker hands it over.
std::string addAlbumPicture(const std::string& sourcePath) {
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  std::string id;
  EXPECT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        id = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0, {{ph::AssetResourceType::Photo, sourcePath}});
      },
      nullptr));
  return ph::AssetsLibrary::assetURLOf(library->assetWithLocalIdentifier(id).value_or(ph::Asset{}));
}

// The old album picker's pictures go up one after another, the list's start
// taking up the first and each finish the next: one save writes a
// picture's end, its record finished and its entry in the tree together
// (the entry had a save of its own); the folder is marked once and the
// store holds every entry.
TEST_F(OldUploadDriverTest, APickedPictureEntersTheTreeInTheSaveThatFinishesIt) {
  constexpr int kPictures = 3;
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  std::vector<std::shared_ptr<DocUpload>> records;
  std::vector<std::string> sources;
  for (int i = 0; i < kPictures; ++i) {
    const std::string name = "IMG_00" + std::to_string(i) + ".JPG";
    sources.push_back(writeSource(name, 3000, 30 + i));
    records.push_back(uploadRecord(name, addAlbumPicture(sources.back()), 3000));
  }
  store().setViewShouldUpdateArr({});

  corvane::test::UploadEndSaves ends(context_);
  // As the picker's hand-over starts the list.
  TransferViewController::sharedManager()->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
  for (const auto& record : records) {
    waitForStatus(record, DocUploadStatus::Finished);
    // The start's soon save lands, and the next upload starts half a second on.
    ns::Clock::advance(UploadControl::kRecordSaveDelay + 1);
    drainUploadQueue();
  }
  ends.stop();
  // One save a picture writes its end, where the entry had a save of its own.
  ends.expectOneSaveEach(kPictures);

  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& record = records[i];
    SCOPED_TRACE(record->docName().value_or(""));
    ASSERT_TRUE(record->docID());
    EXPECT_TRUE(corvane().matchesUploadedContent(*record->docID(), sources[i]));
    corvane::test::expectStoredFinishedWithEntry(context_, record);
  }
  EXPECT_EQ(store().viewShouldUpdateArr(), ns::Array{ns::Value(folder_)});
}

}  // namespace
