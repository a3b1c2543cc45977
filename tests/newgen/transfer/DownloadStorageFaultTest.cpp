// What a storage answer other than the document, a death of the process
// and a cut transfer leave behind, against the local Corvane and its
// storage service: a refusal never becomes the document, a download whose
// bytes were all on disk finishes after a relaunch, and a partial file no
// record can go on from is removed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadStageRun.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/transfer/DownloadOnServerFixture.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/DownloadBoundRows.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;
using corvane::test::TestCorvane;
namespace fs = std::filesystem;

using corvane::test::temporaryFiles;
using corvane::test::temporaryFilesBesides;

std::string sessionsFolder() { return ns::Sandbox::cachesDirectory() + "/BackgroundSessions"; }

// The platform is done with every background task: none is kept in the
// sandbox any more (a task's record goes after its last event).
bool noTaskKept() {
  std::error_code ec;
  for (const auto& folder : fs::directory_iterator(sessionsFolder(), ec))
    for (const auto& entry : fs::directory_iterator(folder.path(), ec))
      if (entry.path().extension() == ".json") return false;
  return true;
}

// The session's delegate in a process that dies once every byte of its
// download is on disk: what the sandbox holds at that moment is kept, and
// nothing after it happens.
class DiesWithTheBytesOnDisk : public PXDDownloadRequest {
 public:
  void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
      const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionDownloadTaskPtr& task, std::int64_t written,
      std::int64_t total, std::int64_t expected) override {
    if (died) return;
    PXDDownloadRequest::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
        session, task, written, total, expected);
    if (expected <= 0 || total < expected) return;
    dieNow();
  }
  // What the sandbox holds now is kept, and nothing after it happens. The
  // partial files are kept as the very files they are (another name for
  // each), as a dead process leaves them.
  void dieNow() {
    std::error_code ec;
    fs::remove_all(kept, ec);
    fs::create_directories(kept + "/tmp", ec);
    fs::copy(sessionsFolder(), kept + "/sessions", fs::copy_options::recursive, ec);
    for (const auto& [name, size] : temporaryFiles())
      fs::create_hard_link(ns::Sandbox::temporaryDirectory() + "/" + name, kept + "/tmp/" + name, ec);
    died = true;
  }
  void URLSession_downloadTask_didFinishDownloadingToURL(const std::shared_ptr<ns::URLSession>& session,
                                                         const ns::URLSessionDownloadTaskPtr& task,
                                                         const std::string& location) override {
    if (!died) PXDDownloadRequest::URLSession_downloadTask_didFinishDownloadingToURL(session, task, location);
  }
  void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>& session,
                                            const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) override {
    if (!died) PXDDownloadRequest::URLSession_task_didCompleteWithError(session, task, error);
  }

  // What the next run finds: the kept task records and partial files.
  void restoreTheSandbox() const {
    std::error_code ec;
    fs::remove_all(sessionsFolder(), ec);
    fs::copy(kept + "/sessions", sessionsFolder(), fs::copy_options::recursive, ec);
    for (const auto& entry : fs::directory_iterator(kept + "/tmp", ec)) {
      const std::string place = ns::Sandbox::temporaryDirectory() + "/" + entry.path().filename().string();
      fs::remove(place, ec);
      fs::rename(entry.path(), place, ec);
    }
  }

  std::string kept = ns::Sandbox::home() + "/at-death";
  bool died = false;
};

class DownloadStorageFaultTest : public DownloadOnServerFixture {
 protected:
  void TearDown() override {
    DownloadOnServerFixture::TearDown();
    forgetSession();
  }
  void noticeShown(const std::string& text, const std::string&) override {
    std::lock_guard lock(noticesMutex_);
    notices_.push_back(text);
  }

  // Until the record is finished or failed and its task's end has run.
  void waitForTheEnd(const std::shared_ptr<DocDownload>& d) {
    ns::RunLoop::main().runUntil([&] {
      return (d->status() == statusValue(DocDownloadStatus::Finished) ||
              d->status() == statusValue(DocDownloadStatus::Failed)) &&
             !store_->downloadingTask() && noTaskKept();
    });
    ns::RunLoop::main().drain();
  }

  std::size_t storageGets(const std::string& path) { return corvane_.storage().requestsFor(path).size(); }

  std::vector<std::string> notices() {
    std::lock_guard lock(noticesMutex_);
    return notices_;
  }
  std::string noticeOf(const char* key) { return store_->getLocalizableStringForKey_withTable(key); }

  // The process ends: the session object, the store's memory and every
  // transfer in flight go; what the sandbox and the tree's store hold stays.
  void simulateRelaunch() {
    context_->save();
    forgetSession();
    store_->setDocDownload_downloading(nullptr);
    store_->setDownloadingTask(nullptr);
    store_->setProgress(0);
    store_->setTotalLenDownloaded(0);
    store_->setIsDownloadSavingFlag(false);
  }
  void forgetSession() {
    store_->setBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }
  // The main tab interface starts: the session is made again.
  std::shared_ptr<PXDDownloadRequest> launch() {
    auto delegate = PXDDownloadRequest::init();
    delegate->getBackgroundSession();
    return delegate;
  }

  // How a download stops half way before it goes on.
  enum class Halt { Cut, Pause, Kill };
  // Stops the record's download once `bytes` of it are on disk: the
  // connection cut, the user's pause, or the process's death (what the
  // sandbox held then is what the next launch finds, and takes the task up
  // from).
  void haltAt(Halt how, const OrgEntry& file, const std::shared_ptr<DocDownload>& record, std::size_t bytes) {
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    if (how == Halt::Cut) {
      corvane_.cutStorageAfter(file.docid, bytes);
      const std::size_t gets = storageGets(object);
      start(record);
      ns::RunLoop::main().runUntil(
          [&] { return storageGets(object) == gets + 1 && !store_->downloadingTask() && noTaskKept(); });
      corvane_.storage().clearFaults();
      ns::RunLoop::main().drain();
      return;
    }
    std::shared_ptr<DiesWithTheBytesOnDisk> dying;
    if (how == Halt::Kill) {
      forgetSession();
      dying = std::make_shared<DiesWithTheBytesOnDisk>();
      dying->getBackgroundSession();
    }
    auto hold = corvane_.holdStorage(file.docid, bytes);
    start(record);
    ns::RunLoop::main().runUntil([&] {
      auto task = store_->downloadingTask();
      return hold.heldCount() > 0 && task && task->countOfBytesReceived() >= static_cast<std::int64_t>(bytes);
    });
    if (how == Halt::Kill) {
      dying->dieNow();
      auto task = store_->downloadingTask();
      hold.drop();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
      ns::RunLoop::main().drain();
      simulateRelaunch();
      dying->restoreTheSandbox();
      return;
    }
    store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr, false);
    ns::RunLoop::main().runUntil([&] {
      return record->status() == 2 && !store_->downloadingTask() && ResumeFile::header(cacheFileOf(record)) &&
             noTaskKept();
    });
    hold.release();
    ns::RunLoop::main().drain();
  }
  // Goes on after a halt: by the next launch after a kill, by the record's
  // next start otherwise.
  void goOn(Halt how, const std::shared_ptr<DocDownload>& record, std::shared_ptr<PXDDownloadRequest>& launched) {
    if (how == Halt::Kill) {
      launched = launch();
      return;
    }
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    start(record);
  }
  // Until the record's download stopped one way or the other.
  void waitUntilItStops(const std::shared_ptr<DocDownload>& d) {
    ns::RunLoop::main().runUntil([&] {
      return d->status() != statusValue(DocDownloadStatus::Downloading) && !store_->downloadingTask() && noTaskKept();
    });
    ns::RunLoop::main().drain();
  }
  void clearNotices() {
    std::lock_guard lock(noticesMutex_);
    notices_.clear();
  }
  // The road of the download table: the list's record of the entry, each
  // start run until it stops.
  corvane::test::DownloadRoad tableRoad() {
    corvane::test::DownloadRoad road;
    road.record = [&](const OrgEntry& file) { return recordFromEntry(file); };
    road.runToItsEnd = [&](const std::shared_ptr<DocDownload>& record) {
      record->setStatus(statusValue(DocDownloadStatus::Downloading));
      start(record);
      waitUntilItStops(record);
      store_->setDocDownload_downloading(nullptr);
    };
    road.finished = [&](const std::shared_ptr<DocDownload>& record) {
      return record->status() == statusValue(DocDownloadStatus::Finished);
    };
    road.cacheFile = [](const std::shared_ptr<DocDownload>& record) { return cacheFileOf(record); };
    road.toldCount = [&] { return notices().size(); };
    return road;
  }

  std::mutex noticesMutex_;
  std::vector<std::string> notices_;
};

// ---- a refusal of the storage

TEST_F(DownloadStorageFaultTest, AStorageRefusalFailsTheDownloadWhateverItsSizeAndNeverBecomesTheCopy) {
  using Refusal = TestCorvane::StorageRefusal;
  constexpr std::uint64_t kSize = 4000;
  struct Case {
    const char* what;
    bool watermarked;
    Refusal refusal;
    const char* toast;
  };
  const Case cases[] = {
      {"plain copy, 403 with a body of the file's size", false, {.status = 403, .bodyBytes = kSize},
       DownloadCompletion::kToastSizeWrong},
      {"plain copy, 404", false, {.status = 404}, DownloadCompletion::kToastSizeWrong},
      // A 2xx whose body cannot be the file: a portal's page (also one as
      // long as the file), or bytes of another length.
      {"plain copy, 200 with a portal's page", false, {.status = 200, .body = Refusal::Body::PortalPage},
       DownloadCompletion::kToastSizeWrong},
      {"plain copy, 200 with a portal's page of the file's size", false,
       {.status = 200, .body = Refusal::Body::PortalPage, .bodyBytes = kSize}, DownloadCompletion::kToastSizeWrong},
      {"plain copy, 200 with the storage's XML", false, {.status = 200}, DownloadCompletion::kToastSizeWrong},
      {"watermarked copy, 200 with a portal's page", true, {.status = 200, .body = Refusal::Body::PortalPage},
       DownloadCompletion::kToastWatermarkServer},
      {"watermarked copy, 503 with a JSON body", true, {.status = 503, .body = Refusal::Body::Json},
       DownloadCompletion::kToastWatermarkServer},
      {"watermarked copy, 403", true, {.status = 403}, DownloadCompletion::kToastWatermarkServer},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(noticesMutex_);
      notices_.clear();
    }
    const auto before = temporaryFiles();
    const std::string name = "c" + std::to_string(++n) + (c.watermarked ? ".pdf" : ".docx");
    const OrgEntry file = corvane_.addDownloadFile(folder_, name, kSize, "r1");
    corvane_.organisation().updateEntry(file.docid, [&](OrgEntry& e) { e.needDownloadWatermark = c.watermarked; });
    // The copy the user already has.
    auto record = recordOf(file);
    record->setCacheType(c.watermarked ? 1 : 0);
    record->setRev("r1");
    record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(name, file.docid, "downloadCache"));
    context_->save();
    const std::string cacheFile = cacheFileOf(record);
    fs::create_directories(fs::path(cacheFile).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("the copy held")));

    const std::string object =
        c.watermarked ? TestCorvane::watermarkedObjectPath(file.docid) : TestCorvane::storageObjectPath(file.docid);
    corvane_.refuseStorage(object, c.refusal);
    start(record);
    waitForTheEnd(record);

    EXPECT_EQ(storageGets(object), 1u);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Failed));
    EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(c.toast)});
    if (c.watermarked) {
      // A watermarked copy is fetched afresh every time: the old one went
      // with the ticket, and the refusal took no place of it.
      EXPECT_FALSE(fs::exists(cacheFile));
    } else {
      EXPECT_EQ(ns::File::readText(cacheFile), "the copy held");
    }
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    corvane_.clearDownloadFailures();
    store_->setDocDownload_downloading(nullptr);
  }
}

// A 200 whose body stands in place of the watermarked copy (an error object,
// {}, the storage's XML error, a portal's page, nothing): the download
// fails with the failure told, the body goes nowhere and no partial data
// stays; the next start, answered by the copy, ends with it byte for byte.
TEST_F(DownloadStorageFaultTest, ABodyInPlaceOfTheWatermarkedCopyFailsAndTheNextStartTakesTheCopy) {
  using corvane::test::AnswerFault;
  const struct {
    AnswerFault body;
    const char* toast;
  } cases[] = {
      {AnswerFault::ErrcodeWithOK, DownloadCompletion::kToastWatermarkServer},
      {AnswerFault::EmptyObject, DownloadCompletion::kToastWatermarkServer},
      {AnswerFault::XmlError, DownloadCompletion::kToastWatermarkServer},
      {AnswerFault::HtmlPage, DownloadCompletion::kToastWatermarkServer},
      // Nothing at all is a copy too short, whoever made it.
      {AnswerFault::EmptyBody, DownloadCompletion::kToastSizeWrong},
  };
  const auto copyRead = corvane_.storage().routeRow("/objects/*", "");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(corvane::test::answerFaultStem(c.body)));
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "w" + std::to_string(++n) + ".docx", 6000, "r1");
    corvane_.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    auto record = recordOf(file);
    const std::string copy = TestCorvane::watermarkedObjectPath(file.docid);

    corvane_.storage().faultRoute(copyRead, c.body);
    start(record);
    waitForTheEnd(record);
    corvane_.storage().clearFaults();

    EXPECT_EQ(storageGets(copy), 1u);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Failed));
    EXPECT_EQ(record->cacheType(), 1);
    EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(c.toast)});
    const std::string cacheFile = cacheFileOf(record);
    EXPECT_FALSE(fs::exists(cacheFile));
    EXPECT_FALSE(fs::exists(ResumeFile::pathForCacheFile(cacheFile)));
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store_->setDocDownload_downloading(nullptr);

    // Started again, with the copy answered.
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    context_->save();
    start(record);
    waitForTheEnd(record);

    EXPECT_EQ(storageGets(copy), 2u);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_EQ(ns::File::readText(cacheFileOf(record)), corvane_.watermarkedCopy(file.docid));
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store_->setDocDownload_downloading(nullptr);
  }
}

// ---- a relaunch with every byte on disk

TEST_F(DownloadStorageFaultTest, ADownloadWhollyOnDiskWhenTheProcessDiedFinishesOnRelaunch) {
  constexpr std::uint64_t kSize = 300000;
  struct Case {
    const char* what;
    std::size_t extraBytes;  // found on the partial file past the document's end
    bool fresh;
  };
  const Case cases[] = {
      {"the partial file is the whole document: it is the copy", 0, false},
      {"the partial file is longer than the document: fresh", 10, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetSession();
    const auto before = temporaryFiles();
    auto dying = std::make_shared<DiesWithTheBytesOnDisk>();
    dying->getBackgroundSession();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "w" + std::to_string(++n) + ".bin", kSize, "r1");
    auto record = recordOf(file);
    start(record);
    ns::RunLoop::main().runUntil([&] {
      auto task = store_->downloadingTask();
      return dying->died && task && task->state() == ns::NSURLSessionTaskStateCompleted;
    });
    ns::RunLoop::main().drain();
    ASSERT_EQ(record->status(), statusValue(DocDownloadStatus::Downloading));

    simulateRelaunch();
    dying->restoreTheSandbox();
    const auto partials = temporaryFilesBesides(before);
    ASSERT_EQ(partials.size(), 1u);
    ASSERT_EQ(partials.begin()->second, kSize);
    if (c.extraBytes) {
      std::ofstream(ns::Sandbox::temporaryDirectory() + "/" + partials.begin()->first, std::ios::app)
          << std::string(c.extraBytes, 'x');
    }
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    const std::size_t gets = storageGets(object);

    auto relaunched = launch();
    ASSERT_EQ(store_->docDownload_downloading(), record);
    waitForTheEnd(record);

    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    const auto requests = corvane_.storage().requestsFor(object);
    ASSERT_GT(requests.size(), gets);
    EXPECT_EQ(requests[gets].header("Range"), "bytes=" + std::to_string(kSize + c.extraBytes) + "-");
    if (c.fresh) {
      ASSERT_EQ(requests.size(), gets + 2);
      EXPECT_EQ(requests.back().header("Range"), "");
      EXPECT_GE(corvane_.storageBytesServedSince(file.docid, gets), kSize);
    } else {
      EXPECT_EQ(requests.size(), gets + 1);
      EXPECT_LT(corvane_.storageBytesServedSince(file.docid, gets), kSize);
    }
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    EXPECT_TRUE(notices().empty());
  }
}

// ---- partial files

TEST_F(DownloadStorageFaultTest, APartialFileNoRecordClaimsGoesAtTheRecordsNextStartAndAtLaunch) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  enum class Stop { Cut, PauseNearExpiry, Pause };
  enum class Then { NextStart, Launch };
  struct Case {
    const char* what;
    Stop stop;
    Then then;
    bool claimed;  // a paused or cut record's resume state names the partial file
  };
  const Case cases[] = {
      {"cut mid-file, then the record starts again", Stop::Cut, Then::NextStart, true},
      {"cut mid-file, then a launch", Stop::Cut, Then::Launch, true},
      {"paused with an address near its expiry, then a start from the first byte", Stop::PauseNearExpiry,
       Then::NextStart, false},
      {"paused, then a launch: the paused record's partial file stays", Stop::Pause, Then::Launch, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "p" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto record = recordOf(file);
    if (c.stop == Stop::Cut) {
      corvane_.cutStorageAfter(file.docid, kStopAt);
      start(record);
      ns::RunLoop::main().runUntil(
          [&] { return storageGets(object) == 1 && !store_->downloadingTask() && noTaskKept(); });
      corvane_.storage().clearFaults();
      ns::RunLoop::main().drain();
      // The cut record is paused with what it received, and the list is
      // free to start another.
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Paused));
      EXPECT_EQ(record->downloadedSize(), static_cast<std::int64_t>(kStopAt));
      EXPECT_TRUE(ResumeFile::header(cacheFileOf(record)));
      EXPECT_FALSE(store_->docDownload_downloading());
    } else {
      corvane_.setStorageURLLifetime(std::chrono::seconds(c.stop == Stop::PauseNearExpiry ? 8 : 3600));
      auto hold = corvane_.holdStorage(file.docid, kStopAt);
      start(record);
      ASSERT_TRUE(hold.runMainUntilHeld());
      ns::RunLoop::main().runUntil([&] {
        auto task = store_->downloadingTask();
        return task && task->countOfBytesReceived() >= static_cast<std::int64_t>(kStopAt);
      });
      store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr, false);
      ns::RunLoop::main().runUntil([&] {
        return record->status() == 2 && !store_->downloadingTask() && ResumeFile::header(cacheFileOf(record)) &&
               noTaskKept();
      });
      corvane_.setStorageURLLifetime(std::chrono::seconds(3600));
    }
    ns::RunLoop::main().drain();
    // What the stopped transfer left.
    const auto left = temporaryFilesBesides(before);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left.begin()->second, kStopAt);

    if (c.then == Then::Launch) {
      simulateRelaunch();
      auto relaunched = launch();
      EXPECT_EQ(temporaryFilesBesides(before).size(), c.claimed ? 1u : 0u);
    }
    // The record goes on.
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    const std::size_t gets = storageGets(object);
    start(record);
    waitForTheEnd(record);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    ASSERT_GT(storageGets(object), gets);
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range").empty(), !c.claimed);
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// ---- one bad answer to a resume

// One bad answer to the ranged request of a resumed download, after a cut,
// a pause or a kill: an error of the storage, or a portal's page with 200,
// says nothing of the bytes kept (they stay, the record pauses with the
// storage's failure told, and its next start goes on from them); a 200 (a
// storage that ignores ranges, or a file that changed under the same
// revision) is the whole file as it is now and becomes the copy, with
// nothing told; a file that changed with a new revision is fetched whole; a
// 206 of another range than the one asked, or of the rest of an object of
// another total length, starts again from the first byte and finishes, with
// nothing told. A resumed file of another length than
// the new ticket's keeps nothing: the row fails at 0, no resume record names
// what is gone, and its next start fetches the whole file.
TEST_F(DownloadStorageFaultTest, OneBadAnswerToAResumeLeavesTheRowTrueToItsFilesAndItGoesOn) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  enum class Answer { Error, Page, Whole, Changed, OtherRange, WrongTotal, OtherLength };
  const struct {
    const char* what;
    Halt halt;
    Answer answer;
  } cases[] = {
      {"cut, then a 503", Halt::Cut, Answer::Error},
      {"paused, then a 503", Halt::Pause, Answer::Error},
      {"killed, then a 503", Halt::Kill, Answer::Error},
      {"cut, then a portal's page", Halt::Cut, Answer::Page},
      {"paused, then a portal's page", Halt::Pause, Answer::Page},
      {"cut, then the whole file", Halt::Cut, Answer::Whole},
      {"paused, then the whole file", Halt::Pause, Answer::Whole},
      {"paused, then the file changed", Halt::Pause, Answer::Changed},
      {"cut, then another range", Halt::Cut, Answer::OtherRange},
      {"paused, then another range", Halt::Pause, Answer::OtherRange},
      {"killed, then another range", Halt::Kill, Answer::OtherRange},
      // The rest of an object of another length than the bytes were taken
      // from cannot follow them.
      {"cut, then the rest with another total", Halt::Cut, Answer::WrongTotal},
      {"paused, then the rest with another total", Halt::Pause, Answer::WrongTotal},
      {"killed, then the rest with another total", Halt::Kill, Answer::WrongTotal},
      // A relaunch goes on without a new ticket.
      {"cut, then a length not the ticket's", Halt::Cut, Answer::OtherLength},
      {"paused, then a length not the ticket's", Halt::Pause, Answer::OtherLength},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "e" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto record = recordOf(file);
    haltAt(c.halt, file, record, kStopAt);
    const auto left = temporaryFilesBesides(before);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left.begin()->second, kStopAt);
    const std::string range = "bytes=" + std::to_string(kStopAt) + "-";

    switch (c.answer) {
      case Answer::Error: corvane_.refuseStorage(object, {.status = 503, .times = 1}); break;
      case Answer::Page:
        corvane_.refuseStorage(object,
                               {.status = 200, .body = TestCorvane::StorageRefusal::Body::PortalPage, .times = 1});
        break;
      case Answer::Whole: corvane_.setStorageIgnoresRanges(true); break;
      case Answer::Changed: corvane_.changeDownloadFile(file.docid, kSize + 5); break;
      case Answer::OtherRange: corvane_.setStorageAnswersRangesFromStart(true); break;
      case Answer::WrongTotal: corvane_.setStorageAnswersRangesWithWrongTotal(true); break;
      case Answer::OtherLength: corvane_.setTicketSize(file.docid, kSize + 5); break;
    }
    const std::size_t gets = storageGets(object);
    std::shared_ptr<PXDDownloadRequest> launched;
    goOn(c.halt, record, launched);
    waitUntilItStops(record);
    corvane_.setStorageIgnoresRanges(false);
    corvane_.setStorageAnswersRangesFromStart(false);
    corvane_.setStorageAnswersRangesWithWrongTotal(false);
    corvane_.clearTicketSize(file.docid);
    auto requests = corvane_.storage().requestsFor(object);
    const bool startsAgain = c.answer == Answer::OtherRange || c.answer == Answer::WrongTotal;
    ASSERT_EQ(requests.size(), gets + (startsAgain ? 2 : 1));
    EXPECT_EQ(requests[gets].header("Range"), c.answer == Answer::Changed ? "" : range);
    if (c.answer == Answer::Changed || c.answer == Answer::Whole || startsAgain) {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
      EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
      if (c.answer == Answer::Whole) {
        EXPECT_EQ(corvane_.storageBytesServedSince(file.docid, gets), kSize);
      }
      if (startsAgain) {
        EXPECT_EQ(requests.back().header("Range"), "") << "from the first byte";
      }
      EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
      EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
      EXPECT_TRUE(temporaryFilesBesides(before).empty());
      continue;
    }
    EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(DownloadCompletion::kToastSizeWrong)});
    const bool keptBytes = c.answer != Answer::OtherLength;
    if (keptBytes) {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Paused));
      EXPECT_EQ(temporaryFilesBesides(before), left) << "the partial file stays as it was";
      EXPECT_TRUE(ResumeFile::header(cacheFileOf(record)));
      EXPECT_EQ(record->downloadedSize(), std::optional<std::int64_t>(kStopAt));
    } else {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Failed));
      EXPECT_TRUE(temporaryFilesBesides(before).empty()) << "no partial data is left";
      EXPECT_FALSE(ResumeFile::header(cacheFileOf(record))) << "no resume record names what is gone";
      EXPECT_EQ(record->downloadedSize(), std::optional<std::int64_t>(0));
      EXPECT_EQ(record->progress(), std::optional<double>(0));
      EXPECT_FALSE(fs::exists(cacheFileOf(record)));
    }

    clearNotices();
    const std::size_t getsBefore = storageGets(object);
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    start(record);
    waitForTheEnd(record);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    ASSERT_EQ(storageGets(object), getsBefore + 1);
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"), keptBytes ? range : "");
    EXPECT_EQ(corvane_.storageBytesServedSince(file.docid, getsBefore), keptBytes ? kSize - kStopAt : kSize);
    EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// A storage's error document answered with 200 is never the document: not
// without a ticket size (the storage's length would say it is whole), not
// when it is exactly as long as the file. A JSON error body neither. The
// copy the user has stays and nothing of the answer is left.
TEST_F(DownloadStorageFaultTest, AnErrorDocumentAnsweredWith200IsNeverTheDocument) {
  using Refusal = TestCorvane::StorageRefusal;
  constexpr std::uint64_t kSize = 4000;
  const struct {
    const char* what;
    bool ticketSize;
    Refusal refusal;
  } cases[] = {
      {"XML, no ticket size", false, {.status = 200, .body = Refusal::Body::Xml}},
      {"JSON, no ticket size", false, {.status = 200, .body = Refusal::Body::Json}},
      {"XML as long as the file", true, {.status = 200, .body = Refusal::Body::Xml, .bodyBytes = kSize}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearNotices();
    const auto before = temporaryFiles();
    const std::string name = "x" + std::to_string(++n) + ".docx";
    const OrgEntry file = corvane_.addDownloadFile(folder_, name, kSize, "r1");
    if (!c.ticketSize) corvane_.setTicketSize(file.docid, std::nullopt);
    auto record = recordOf(file);
    record->setRev("r1");
    record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(name, file.docid, "downloadCache"));
    context_->save();
    const std::string cacheFile = cacheFileOf(record);
    fs::create_directories(fs::path(cacheFile).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("the copy held")));
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    corvane_.refuseStorage(object, c.refusal);
    start(record);
    waitForTheEnd(record);
    corvane_.clearDownloadFailures();
    corvane_.clearTicketSize(file.docid);
    EXPECT_EQ(storageGets(object), 1u);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Failed));
    EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(DownloadCompletion::kToastSizeWrong)});
    EXPECT_EQ(ns::File::readText(cacheFile), "the copy held");
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store_->setDocDownload_downloading(nullptr);
  }
}

// A resume without a ticket size: a storage error document in place of the
// rest leaves the partial data as it was (the row pauses, its next start
// goes on from it). A whole body in place of the rest is the document when
// it is as long as the record knows the document to be (the first answer
// told its length); when nothing told a length it cannot be checked, so it
// is not taken, and the next start asks for the whole file, whose storage
// length says what it is.
TEST_F(DownloadStorageFaultTest, AResumeWithoutATicketSizeTakesOnlyTheRestAskedFor) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  enum class Answer { ErrorDocument, Whole, WholeOfNoToldLength };
  int n = 0;
  for (const Answer answer : {Answer::ErrorDocument, Answer::Whole, Answer::WholeOfNoToldLength}) {
    SCOPED_TRACE(answer == Answer::Whole                 ? "whole"
                 : answer == Answer::WholeOfNoToldLength ? "whole, no length told before"
                                                         : "error document");
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "r" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    corvane_.setTicketSize(file.docid, std::nullopt);
    auto record = recordOf(file);
    if (answer == Answer::WholeOfNoToldLength) {
      // The first answer tells no length (chunked) and is cut.
      corvane_.setStorageRunsOn(corvane::test::ServerResponse::RunOn{.toldLength = std::nullopt, .cutAfter = kStopAt});
      start(record);
      waitUntilItStops(record);
      corvane_.setStorageRunsOn(std::nullopt);
      ASSERT_FALSE(record->dataSize());
    } else {
      haltAt(Halt::Cut, file, record, kStopAt);
      ASSERT_EQ(record->dataSize(), std::optional<std::int64_t>(kSize));
    }
    const auto left = temporaryFilesBesides(before);
    ASSERT_EQ(left.size(), 1u);
    if (answer == Answer::ErrorDocument) {
      corvane_.refuseStorage(object, {.status = 200, .body = TestCorvane::StorageRefusal::Body::Xml, .times = 1});
    } else {
      corvane_.setStorageIgnoresRanges(true);
    }
    std::shared_ptr<PXDDownloadRequest> launched;
    goOn(Halt::Cut, record, launched);
    waitUntilItStops(record);
    corvane_.setStorageIgnoresRanges(false);
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"), "bytes=" + std::to_string(kStopAt) + "-");
    if (answer == Answer::Whole) {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
      EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
      EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
      EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
      EXPECT_TRUE(temporaryFilesBesides(before).empty());
      corvane_.clearTicketSize(file.docid);
      continue;
    }
    EXPECT_NE(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(DownloadCompletion::kToastSizeWrong)});
    EXPECT_FALSE(fs::exists(cacheFileOf(record))) << "nothing of the answer became the document";
    if (answer == Answer::ErrorDocument) {
      EXPECT_EQ(temporaryFilesBesides(before), left) << "the partial file stays as it was";
      EXPECT_TRUE(ResumeFile::header(cacheFileOf(record)));
    } else {
      EXPECT_TRUE(temporaryFilesBesides(before).empty());
      EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
    }

    clearNotices();
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    start(record);
    waitForTheEnd(record);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"),
              answer == Answer::ErrorDocument ? "bytes=" + std::to_string(kStopAt) + "-" : "");
    EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    corvane_.clearTicketSize(file.docid);
  }
}

// The storage's answer is written no further than the ticket's size: an
// object longer than its ticket says is refused as its answer begins, the
// row failing as for any body of another length with the copy the user has
// kept, and the storage is not read on to its end.
TEST_F(DownloadStorageFaultTest, AnAnswerLongerThanItsTicketSaysIsRefusedBeforeItIsWritten) {
  constexpr std::uint64_t kSize = 32u << 20;
  clearNotices();
  const auto before = temporaryFiles();
  const OrgEntry file = corvane_.addDownloadFile(folder_, "long.docx", kSize, "r1");
  corvane_.setTicketSize(file.docid, 4000);
  auto record = recordOf(file);
  record->setRev("r1");
  record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType("long.docx", file.docid, "downloadCache"));
  context_->save();
  const std::string cacheFile = cacheFileOf(record);
  fs::create_directories(fs::path(cacheFile).parent_path());
  ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("the copy held")));
  const std::string object = TestCorvane::storageObjectPath(file.docid);
  const std::size_t gets = storageGets(object);
  start(record);
  waitForTheEnd(record);
  corvane_.clearTicketSize(file.docid);
  EXPECT_EQ(storageGets(object), gets + 1);
  EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Failed));
  EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(DownloadCompletion::kToastSizeWrong)});
  EXPECT_EQ(ns::File::readText(cacheFile), "the copy held");
  EXPECT_FALSE(ResumeFile::header(cacheFile));
  EXPECT_TRUE(temporaryFilesBesides(before).empty());
  EXPECT_LT(corvane_.storageBytesServedSince(file.docid, gets), kSize / 2) << "the object was read to its end";
  store_->setDocDownload_downloading(nullptr);
}

// A resume without a ticket size answered with a 206 that is not the rest
// (another range, or the rest of an object of another length) starts again
// from the first byte: the whole that comes then answers a whole ask, which
// the storage's length checks, and the row finishes with the file, byte for
// byte, with nothing told and nothing left behind.
TEST_F(DownloadStorageFaultTest, AResumeWithoutATicketSizeThatStartsAgainFinishesWithTheFile) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  enum class Answer { OtherRange, WrongTotal };
  const struct {
    const char* what;
    Halt halt;
    Answer answer;
  } cases[] = {
      {"cut, then another range", Halt::Cut, Answer::OtherRange},
      {"paused, then another range", Halt::Pause, Answer::OtherRange},
      {"killed, then another range", Halt::Kill, Answer::OtherRange},
      {"cut, then the rest with another total", Halt::Cut, Answer::WrongTotal},
      {"paused, then the rest with another total", Halt::Pause, Answer::WrongTotal},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "z" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto record = recordOf(file);
    haltAt(c.halt, file, record, kStopAt);
    ASSERT_EQ(temporaryFilesBesides(before).size(), 1u);
    // The ticket of the start that goes on gives no size.
    corvane_.setTicketSize(file.docid, std::nullopt);
    if (c.answer == Answer::OtherRange)
      corvane_.setStorageAnswersRangesFromStart(true);
    else
      corvane_.setStorageAnswersRangesWithWrongTotal(true);
    const std::size_t gets = storageGets(object);
    std::shared_ptr<PXDDownloadRequest> launched;
    goOn(c.halt, record, launched);
    waitUntilItStops(record);
    corvane_.setStorageAnswersRangesFromStart(false);
    corvane_.setStorageAnswersRangesWithWrongTotal(false);
    corvane_.clearTicketSize(file.docid);
    const auto requests = corvane_.storage().requestsFor(object);
    ASSERT_EQ(requests.size(), gets + 2);
    EXPECT_EQ(requests[gets].header("Range"), "bytes=" + std::to_string(kStopAt) + "-");
    EXPECT_EQ(requests.back().header("Range"), "") << "from the first byte";
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// A disk that fills while the file comes in is told as such: the row pauses
// with the device's no-room text and keeps its bytes, and its next start,
// with room again, goes on from them to the whole file. A disk that takes
// no byte (read-only) is told as a file that could not be stored, not as a
// cache the system took back. The copy the user has stays.
TEST_F(DownloadStorageFaultTest, AWriteThatFailsIsToldForWhatItIsAndNothingCompleteIsLost) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::int64_t kFullAt = 700'000;
  const struct {
    const char* what;
    int error;
    std::int64_t after;
    const char* toast;
  } cases[] = {
      {"the disk fills", ENOSPC, kFullAt, DownloadCompletion::kToastNoSpace},
      {"the disk is full from the first byte", ENOSPC, 0, DownloadCompletion::kToastNoSpace},
      {"the disk is read-only", EROFS, 0, DownloadCompletion::kToastSizeWrong},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "w" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto record = recordOf(file);
    ns::URLSession::failDownloadWritesForTesting(c.error, c.after);
    start(record);
    waitUntilItStops(record);
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(c.toast)});
    EXPECT_FALSE(fs::exists(cacheFileOf(record)));
    const std::size_t getsBefore = storageGets(object);
    // The bytes the disk took before it filled.
    const std::int64_t kept = record->downloadedSize().value_or(0);
    if (c.after > 0) {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Paused));
      EXPECT_TRUE(ResumeFile::header(cacheFileOf(record)));
      EXPECT_GT(kept, 0);
      EXPECT_LE(kept, kFullAt);
      const auto left = temporaryFilesBesides(before);
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(static_cast<std::int64_t>(left.begin()->second), kept) << "the row counts what its partial holds";
    }

    clearNotices();
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    start(record);
    waitForTheEnd(record);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"),
              c.after > 0 ? "bytes=" + std::to_string(kept) + "-" : "");
    EXPECT_EQ(corvane_.storageBytesServedSince(file.docid, getsBefore),
              c.after > 0 ? kSize - static_cast<std::uint64_t>(kept) : kSize);
    EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// A download that stops on its way leaves its partial data only to a row
// that goes on from it: a row cut by the network keeps it (counted with the
// cache, and its resume takes the rest, byte for byte); a row whose storage
// went silent until the time-out keeps nothing, and its partial data is gone
// at once, not at the next start; it then fetches the whole file.
TEST_F(DownloadStorageFaultTest, AStoppedDownloadLeavesItsPartialDataOnlyToARowThatGoesOnFromIt) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  enum class Stop { Cut, TimedOut };
  const struct {
    const char* what;
    Stop stop;
    bool kept;
    const char* told;
  } cases[] = {
      {"cut by the network", Stop::Cut, true, "无法连接服务器"},
      {"the storage silent until the time-out", Stop::TimedOut, false, "无法连接服务器"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "s" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto record = recordOf(file);
    auto performer = std::make_shared<RecordingPerformer>();
    PXDRequestTableCheck::setPerformer(performer);
    if (c.stop == Stop::Cut) {
      haltAt(Halt::Cut, file, record, kStopAt);
    } else {
      auto hold = corvane_.holdStorage(file.docid, kStopAt);
      start(record);
      ns::RunLoop::main().runUntil([&] {
        auto task = store_->downloadingTask();
        return hold.heldCount() > 0 && task && task->countOfBytesReceived() >= static_cast<std::int64_t>(kStopAt);
      });
      ns::Clock::advance(301);
      waitUntilItStops(record);
      hold.drop();
    }
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Paused));
    // Paused by the network, not by the person: told as the network's failure.
    PXDRequestTableCheck::setPerformer(nullptr);
    EXPECT_EQ(performer->calls, std::vector<std::string>{"notice:" + noticeOf(c.told) + "|哭脸"});
    const std::string cacheFolder = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
    const auto left = temporaryFilesBesides(before);
    if (c.kept) {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left.begin()->second, kStopAt);
      EXPECT_EQ(DownloadStageRun::keptPartialBytesUnder(cacheFolder), static_cast<std::int64_t>(kStopAt));
    } else {
      EXPECT_TRUE(left.empty()) << left.begin()->first;
      EXPECT_EQ(DownloadStageRun::keptPartialBytesUnder(cacheFolder), 0);
    }

    const std::size_t gets = storageGets(object);
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    start(record);
    waitForTheEnd(record);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"),
              c.kept ? "bytes=" + std::to_string(kStopAt) + "-" : "");
    EXPECT_EQ(corvane_.storageBytesServedSince(file.docid, gets), c.kept ? kSize - kStopAt : kSize);
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// A pause whose resume state the device cannot keep (a full disk refuses
// its file) drops the partial data with it: the row counts none of the bytes
// it no longer holds, and its next start takes the whole file from the first
// byte.
TEST_F(DownloadStorageFaultTest, APauseThatCannotKeepItsResumeStateCountsNothingAndStartsAgainWhole) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  const auto before = temporaryFiles();
  const OrgEntry file = corvane_.addDownloadFile(folder_, "nokeep.bin", kSize, "r1");
  const std::string object = TestCorvane::storageObjectPath(file.docid);
  auto record = recordOf(file);
  {
    auto hold = corvane_.holdStorage(file.docid, kStopAt);
    start(record);
    ns::RunLoop::main().runUntil([&] {
      auto task = store_->downloadingTask();
      return hold.heldCount() > 0 && task && task->countOfBytesReceived() >= static_cast<std::int64_t>(kStopAt);
    });
    // Where the resume state would go, the device takes nothing.
    const std::string resumePath = ResumeFile::pathForCacheFile(cacheFileOf(record));
    ASSERT_TRUE(fs::create_directories(resumePath));
    store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr, false);
    ns::RunLoop::main().runUntil(
        [&] { return record->status() == 2 && !store_->downloadingTask() && noTaskKept(); });
    hold.release();
    ns::RunLoop::main().drain();
    fs::remove_all(resumePath);
  }
  EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Paused));
  EXPECT_TRUE(temporaryFilesBesides(before).empty()) << "no partial data is left for a state not kept";
  EXPECT_EQ(record->downloadedSize().value_or(-1), 0) << "the row counts what it holds";
  EXPECT_EQ(record->progress().value_or(-1), 0.0);

  const std::size_t gets = storageGets(object);
  record->setStatus(statusValue(DocDownloadStatus::Downloading));
  start(record);
  waitForTheEnd(record);
  EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
  EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
  EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"), "");
  EXPECT_EQ(corvane_.storageBytesServedSince(file.docid, gets), kSize);
}

// A row cleared after a pause or a cut takes its copy, its resume state and
// the partial data that state names with it, at once: what the cache counts
// is what is left, and nothing waits in the temporary folder for the next
// launch.
TEST_F(DownloadStorageFaultTest, AClearedRowTakesItsPartialDataAndResumeStateWithItAtOnce) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  int n = 0;
  for (const Halt halt : {Halt::Cut, Halt::Pause}) {
    SCOPED_TRACE(halt == Halt::Cut ? "cut" : "paused");
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "c" + std::to_string(++n) + ".bin", kSize, "r1");
    auto record = recordOf(file);
    haltAt(halt, file, record, kStopAt);
    ASSERT_EQ(temporaryFilesBesides(before).size(), 1u);
    const std::string cacheFolder = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
    const std::uint64_t keptBefore = PXDData::fileSizeForDir(cacheFolder);
    ASSERT_EQ(DownloadStageRun::keptPartialBytesUnder(cacheFolder), static_cast<std::int64_t>(kStopAt));

    // What every clearing of a row (its swipe, the multi-select) does to
    // the row's copy.
    PXDData::deleteFileIfPathIsExist(record->cachePath());
    EXPECT_TRUE(temporaryFilesBesides(before).empty()) << "the partial data went with the row";
    EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
    EXPECT_EQ(DownloadStageRun::keptPartialBytesUnder(cacheFolder), 0);
    EXPECT_LE(PXDData::fileSizeForDir(cacheFolder), keptBefore);
  }
}

// The partial data of a row paused or cut on its way is part of what the
// cache holds: it is counted with the cache, and clearing the cache removes
// it with the row's resume state.
TEST_F(DownloadStorageFaultTest, APausedRowsPartialDataIsCountedWithTheCacheAndClearedWithIt) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  int n = 0;
  for (const Halt halt : {Halt::Cut, Halt::Pause}) {
    SCOPED_TRACE(halt == Halt::Cut ? "cut" : "paused");
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "k" + std::to_string(++n) + ".bin", kSize, "r1");
    auto record = recordOf(file);
    haltAt(halt, file, record, kStopAt);
    ASSERT_EQ(temporaryFilesBesides(before).size(), 1u);
    const std::string cacheFolder = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
    EXPECT_EQ(DownloadStageRun::keptPartialBytesUnder(cacheFolder), static_cast<std::int64_t>(kStopAt));

    PXDData::sharedInstance()->clearCache();
    ns::Clock::advance(1);
    ns::RunLoop::main().runUntil([&] { return !store_->isClearCacheFlag(); });
    ns::RunLoop::main().drain();
    EXPECT_TRUE(temporaryFilesBesides(before).empty()) << "the partial data went with the cache";
    EXPECT_EQ(DownloadStageRun::keptPartialBytesUnder(cacheFolder), 0);
    EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
  }
}

// The partial data of a paused or cut row went (the system reclaimed the
// temporary folder): its next start downloads the whole file instead of
// failing, the row counting from 0.
TEST_F(DownloadStorageFaultTest, ARowWhosePartialDataWentStartsFromTheFirstByte) {
  constexpr std::uint64_t kSize = 2'000'000;
  constexpr std::size_t kStopAt = 700'000;
  int n = 0;
  for (const Halt halt : {Halt::Cut, Halt::Pause}) {
    SCOPED_TRACE(halt == Halt::Cut ? "cut" : "paused");
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "g" + std::to_string(++n) + ".bin", kSize, "r1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto record = recordOf(file);
    haltAt(halt, file, record, kStopAt);
    const auto left = temporaryFilesBesides(before);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(ResumeFile::header(cacheFileOf(record)));
    ASSERT_EQ(record->downloadedSize(), std::optional<std::int64_t>(kStopAt));
    fs::remove(ns::Sandbox::temporaryDirectory() + "/" + left.begin()->first);

    const std::size_t gets = storageGets(object);
    record->setStatus(statusValue(DocDownloadStatus::Downloading));
    start(record);
    ns::RunLoop::main().runUntil([&] { return storageGets(object) > gets; });
    EXPECT_EQ(record->downloadedSize(), std::optional<std::int64_t>(0)) << "the row counts from 0";
    waitForTheEnd(record);
    EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
    ASSERT_EQ(storageGets(object), gets + 1);
    EXPECT_EQ(corvane_.storage().requestsFor(object).back().header("Range"), "");
    EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    EXPECT_FALSE(ResumeFile::header(cacheFileOf(record)));
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// A ticket without a size leaves the size the record has from its entry:
// that size judges the storage's file, which fails as one of the wrong size
// when it is another (a listing older than the file), and is the document
// when it agrees.
TEST_F(DownloadStorageFaultTest, ATicketWithoutASizeLeavesTheRecordsOwnToJudgeTheFile) {
  constexpr std::uint64_t kSize = 300'000;
  int n = 0;
  for (const std::int64_t listed : {static_cast<std::int64_t>(kSize) + 77, static_cast<std::int64_t>(kSize)}) {
    const bool agrees = listed == static_cast<std::int64_t>(kSize);
    SCOPED_TRACE(agrees ? "the entry's size agrees" : "the entry's size is another");
    clearNotices();
    const auto before = temporaryFiles();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "nosize" + std::to_string(++n) + ".bin", kSize, "r1");
    corvane_.setTicketSize(file.docid, std::nullopt);
    auto record = recordOf(file);
    record->setDataSize(listed);
    context_->save();
    start(record);
    waitForTheEnd(record);
    corvane_.clearTicketSize(file.docid);
    EXPECT_EQ(record->dataSize(), std::optional<std::int64_t>(listed));
    if (agrees) {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Finished));
      EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
      EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    } else {
      EXPECT_EQ(record->status(), statusValue(DocDownloadStatus::Failed));
      EXPECT_EQ(notices(), std::vector<std::string>{noticeOf(DownloadCompletion::kToastSizeWrong)});
      EXPECT_FALSE(fs::exists(cacheFileOf(record))) << "the file of another size was kept";
    }
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store_->setDocDownload_downloading(nullptr);
  }
}

}  // namespace

// ---- what a download writes

// The download table on the new road: a cut row's resume answered by a
// storage that ignores its Range (the whole again, bytes without end with no
// length or with one of 2 GiB) or answered right, for a plain document, a
// watermarked copy and a ticket without a size.
TEST_F(DownloadStorageFaultTest, AResumeIsReadNoFurtherThanItsDocumentWhateverItsStorageAnswers) {
  corvane::test::expectResumesBoundedByTheirDocument(corvane_, folder_, tableRoad());
}

// The same kinds' first answer running on past what the program knows of
// them (bytes without end, a longer whole) or answered right.
TEST_F(DownloadStorageFaultTest, AFirstAnswerIsKeptOnlyWithinWhatIsKnownOfItsDocument) {
  corvane::test::expectFirstAnswersBoundedByWhatIsKnown(corvane_, folder_, tableRoad());
}
