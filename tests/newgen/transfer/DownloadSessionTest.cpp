// The background download session's side: progress to the screens, the
// finished file moved into the cache, stray and failed tasks, the end of
// every task settling its record, the background-events handler, and tasks
// carried over a relaunch. Storage files come from a local server over real
// HTTP; a storage task is started here as the storage stage starts it (named
// after its document, set as the store's running task). The screens are
// recording router targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadErrorTable.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/SessionConnections.h"
#include "tests/support/TestServer.h"
#include "tests/newgen/transfer/DownloadCacheFile.h"

namespace {

using corvane::test::TestServer;

// The bytes come from a generator with a fixed seed, so equal length and seed give the same
// content on each run, and a test can compare a whole file with what it served. The content is
// binary and can hold zero bytes; the string is built with its length first and must not pass
// through a C string.
std::string downloadSessionBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

// Reads in binary so that sizes and bytes compare exactly. A file that cannot be opened gives an
// empty string and no error; a missing cache file therefore shows up as a content or size mismatch
// in the test that reads it.
std::string sessionFileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The document ID of the parent that record() gives its entries. It is also the value expected in
// the store's list of folders to refresh once a download has finished with no list showing the
// folder.
constexpr const char* kSessionFolderID = "gns://LIB/F";
// The key under which the recording router target counts a start of the next download; TaskEnd
// compares that count with 1 or 0.
constexpr const char* kSessionStartDownload = "PXDTransfer.PXDDownloadStartDownload";

// Gives a test a fresh background session with the request object under test as its delegate.
// Tests go one of two ways: they let a real transfer from the local server drive the delegate, or
// they make a task that is not started and call the delegate's methods by hand through write() or
// directly. The store outlives a single session object, so its running-download fields are put
// back by hand around each test.
class DownloadSessionTest : public DownloadFixture {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp and taken back as the last step of TearDown, so the whole life
    // of the fixture runs with the resources in place.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    // What earlier suites of the process left scheduled goes before the
    // targets record.
    runOneSecond();
    DownloadFixture::SetUp();
    store_->setNoticePresenter([this](const std::string& text, const std::string&) { notices_.push_back(text); });
    resetRunningDownload();
    folder_ = insert<DocRelation>();
    folder_->setDocID(std::string(kSessionFolderID));
    // A session an earlier suite of the process made goes, with its tasks.
    endEveryTask();
    // Has to follow endEveryTask(), which reaches the old tasks through the store's session and
    // returns at once when there is none. The other way round, transfers left by an earlier suite
    // would stay in flight.
    forgetSession();
    // The session is made last, after the old one is forgotten. With a session still in the store,
    // getBackgroundSession() would hand that one back with its earlier delegate, and the callbacks
    // would miss the object under test.
    delegate_ = PXDDownloadRequest::init();
    session_ = delegate_->getBackgroundSession();
  }

  void TearDown() override {
    // Same order as in SetUp: tasks are ended while the store still knows their session. The
    // cancels can schedule work on the main queue, which is why a second of the clock is run
    // before the base fixture takes the targets down.
    endEveryTask();
    forgetSession();
    // Whatever the ends of the tasks scheduled runs while the targets record.
    runOneSecond();
    resetRunningDownload();
    // The presenter set in SetUp captures this fixture and writes to its notices. It is taken away
    // before the fixture goes, so that no later notice writes into a dead object.
    store_->setNoticePresenter(nullptr);
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // Puts back what one download leaves in the store. The refresh count matters as much as the
  // task: it runs on across downloads, so without the reset the "every fifth write" of a test
  // would depend on how many writes came before it.
  void resetRunningDownload() {
    store_->setDocDownload_downloading(nullptr);
    store_->setDownloadingTask(nullptr);
    store_->setProgress(0);
    store_->setTotalLenDownloaded(0);
    store_->setTotalLenth(0);
    store_->setDownloadRefreshCount(0);
    store_->setIsDownloadSavingFlag(false);
    store_->setAccountInvalidFlag(false);
    store_->setIsClearCacheFlag(false);
    store_->setIsCommonOpen(false);
    store_->setViewShouldUpdateArr({});
  }

  // The process ends: the session object, the store's memory and every
  // transfer in flight go; what the sandbox and the tree's store hold stays.
  void simulateRelaunch() {
    // Saved first, so status changes a test made without saving survive the relaunch; the test of
    // the paused record relies on this. The context itself lives on, which is why tests may
    // compare record pointers from before and after the relaunch.
    context_->save();
    forgetSession();
    resetRunningDownload();
  }
  void forgetSession() {
    // Both steps are needed: the store would otherwise go on handing out the old session object,
    // and the platform side would keep its transfers running. The sandbox's session folder is left
    // as it is, because that is where a relaunched session finds its tasks.
    store_->setBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }

  // Turns the asynchronous task query into a plain call by running the main run loop until the
  // answer is in. Data and upload tasks are ignored, since these tests make download tasks.
  std::vector<ns::URLSessionDownloadTaskPtr> downloadTasks(const ns::URLSessionPtr& session) {
    bool got = false;
    std::vector<ns::URLSessionDownloadTaskPtr> out;
    session->getTasksWithCompletionHandler(
        [&](std::vector<ns::URLSessionDataTaskPtr>, std::vector<ns::URLSessionUploadTaskPtr>,
            std::vector<ns::URLSessionDownloadTaskPtr> downloads) {
          out = std::move(downloads);
          got = true;
        });
    // The handler writes into two locals by reference, so the method must not return before it has
    // run.
    ns::RunLoop::main().runUntil([&] { return got; });
    return out;
  }

  // Cancels what the store's session still runs, waits for the ends, then deletes the session
  // folder in the caches directory. With no session in the store it does nothing, and the folder
  // stays as well.
  void endEveryTask() {
    auto session = store_->backgroundSession();
    if (!session) return;
    auto tasks = downloadTasks(session);
    for (const auto& t : tasks) t->cancel();
    // A cancel takes effect through the run loop, not at once. Waiting for the completed state
    // lets the delegate callbacks arrive while the store and the fixture are still there.
    ns::RunLoop::main().runUntil([&] {
      for (const auto& t : tasks)
        if (t->state() != ns::NSURLSessionTaskStateCompleted) return false;
      return true;
    });
    // Deleted after the tasks have ended, so that they cannot write to it again. Left behind, the
    // folder would bring old tasks back into the next session made. The error code is taken and
    // ignored because the folder may not exist.
    std::error_code ec;
    std::filesystem::remove_all(ns::Sandbox::cachesDirectory() + "/BackgroundSessions", ec);
  }

  // A download record of an entry in the test folder, saved.
  std::shared_ptr<DocDownload> record(const std::string& docID, std::int64_t size,
                                      std::int64_t status = statusValue(DocDownloadStatus::Downloading),
                                      std::int64_t cacheType = 0) {
    auto d = download(docID, "report.bin", status);
    // This revision is part of the header that resume files are written and read with in these
    // tests. A record with another revision would not match the "r1" headers used there.
    d->setRev("r1");
    d->setDataSize(size);
    d->setCacheType(cacheType);
    // The path is derived from the document ID as well as the file name. All records share the
    // name "report.bin", so it is the ID that keeps their cache files apart.
    d->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType("report.bin", docID, "downloadCache"));
    // The parent is what ties a finished download to the folder that is to be refreshed; the size
    // is set on the entry's detail too, so that record and detail agree before the test starts.
    d->docRelation()->setParent(folder_);
    d->docRelation()->docDetail()->setDataSize(size);
    context_->save();
    return d;
  }


  // A storage task as the storage stage makes it: named after its document,
  // the store's running task for the record.
  ns::URLSessionDownloadTaskPtr storageTask(const std::shared_ptr<DocDownload>& d, const std::string& url,
                                            bool start = true) {
    // Taken from the store's session rather than from session_, so the helper also works after a
    // test has forgotten the first session and made another.
    auto task = store_->backgroundSession()->downloadTaskWithRequest(ns::URLRequest(url));
    // The description is the one mark on the task that says which document it belongs to. A
    // session made after a relaunch uses it to find the record; a task without one is cancelled,
    // as the stray and carried-over tests show.
    task->setTaskDescription(DownloadTaskClaim::descriptionForDocID(*d->docID()));
    store_->setDocDownload_downloading(d);
    store_->setDownloadingTask(task);
    // Tests that pass false use an address on port 1 and call the delegate by hand. Such a task
    // sends nothing, so no callback of its own can mix with the ones the test makes.
    if (start) task->resume();
    return task;
  }

  // Feeds one progress callback to the delegate. The bytes of the single step are given as 1
  // whatever the totals say, because the expectations in these tests rest on the two totals alone.
  void write(const std::shared_ptr<ns::URLSessionDownloadTask>& task, std::int64_t written, std::int64_t expected) {
    delegate_->URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
        store_->backgroundSession(), task, 1, written, expected);
  }

  // Until the record has the status and the task's end has run its course
  // (notices are shown from the main queue).
  void waitForStatus(const std::shared_ptr<DocDownload>& d, DocDownloadStatus status) {
    // Waits for both the status and the release of the store's running task. The status alone
    // could be reached before the task's end is settled, and the checks that follow would then see
    // half of it. The drain afterwards lets queued notices reach the presenter, so that their
    // absence means something.
    ns::RunLoop::main().runUntil([&] { return d->status() == statusValue(status) && !store_->downloadingTask(); });
    ns::RunLoop::main().drain();
  }

  // Runs the main queue for a second of the clock: a next download would
  // have been started 0.2 s after the step.
  void runOneSecond() {
    // The test clock is moved forward instead of sleeping; the drain then runs what has come due.
    ns::Clock::advance(1.0);
    ns::RunLoop::main().drain();
  }

  std::string noticeOf(const char* key) { return store_->getLocalizableStringForKey_withTable(key); }

  std::shared_ptr<DocRelation> folder_;
  // The delegate of the session made in SetUp, and the object whose delegate methods tests call
  // directly. Relaunch tests make their own and leave this one aside.
  std::shared_ptr<PXDDownloadRequest> delegate_;
  // The session made in SetUp. After simulateRelaunch() or forgetSession() it is no longer the
  // store's session, so helpers ask the store instead.
  ns::URLSessionPtr session_;
  // Notice texts in the order shown. Tests compare the whole list, so an extra notice fails them
  // just as a missing one does.
  std::vector<std::string> notices_;
};

// ---- the session

// Of its settings, what the session does on the wire is tested there: the
// one connection per host by what the server sees.
TEST_F(DownloadSessionTest, OneSessionPerProcessWithTheDownloadSettings) {
  // A second request object gets the session the first one made, and that session keeps reporting
  // to the first. If the second call replaced the delegate, a running download would lose the
  // object that follows it.
  auto other = PXDDownloadRequest::init();
  EXPECT_EQ(other->getBackgroundSession(), session_);
  EXPECT_EQ(session_->delegate(), std::static_pointer_cast<ns::URLSessionDelegate>(delegate_));
  const auto& c = session_->configuration();
  // The identifier is also the key under which the app files the background-events handler; the
  // tests further down use the same string.
  EXPECT_EQ(c.identifier(), "com.talvio.PXDbackgroundsessiondownload");
  EXPECT_EQ(c.timeoutIntervalForRequest(), 300);
  EXPECT_TRUE(c.sessionSendsLaunchEvents());
  EXPECT_TRUE(c.allowsCellularAccess());
  EXPECT_FALSE(c.isDiscretionary());
  // Callbacks arrive on the main queue. That is why these tests see nothing happen until they run
  // the main run loop, and why a test may change a record between a task's start and its first
  // callback.
  EXPECT_EQ(session_->delegateQueue(), std::static_pointer_cast<ns::Executor>(ns::DispatchQueue::main()));
  corvane::test::expectOneConnectionPerHost(session_);
}

// ---- progress

TEST_F(DownloadSessionTest, ProgressFollowsTheBytesAndMarksTheDownloadNearlySavedAbove95Percent) {
  struct Row {
    const char* what;
    std::int64_t written, expected, recordSize;
    float progress;
    std::int64_t totalLenth;
    bool saving;
  };
  // The mark needs more than 0.95: 950 of 1000 leaves it down, 951 raises it. When the task cannot
  // tell its size, the record's is used: 400 of 800 gives 0.5, and 760 of 800 lands on 0.95 again,
  // still down. In the last row 500 is measured against the task's 2000, giving 0.25; against the
  // record's 800 it would be 0.625.
  const Row rows[] = {
      {"0.95 exactly", 950, 1000, 1000, 0.95f, 1000, false},
      {"0.951", 951, 1000, 1000, 0.951f, 1000, true},
      {"all of it", 1000, 1000, 1000, 1.0f, 1000, true},
      {"unknown expected size: the record's", 400, ns::NSURLSessionTransferSizeUnknown, 800, 0.5f, 800, false},
      {"zero expected size: the record's", 760, 0, 800, 0.95f, 800, false},
      {"task's size wins over the record's", 500, 2000, 800, 0.25f, 2000, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The row before may have raised the saving mark or left a total. "All of it" ends with the
    // mark up and the next row expects it down, so each row needs a clean start.
    resetRunningDownload();
    auto d = record("gns://LIB/F/progress", row.recordSize);
    auto task = storageTask(d, "http://127.0.0.1:1/never-sent", false);
    write(task, row.written, row.expected);
    EXPECT_FLOAT_EQ(store_->progress(), row.progress);
    EXPECT_EQ(store_->totalLenDownloaded(), row.written);
    EXPECT_EQ(store_->totalLenth(), row.totalLenth);
    EXPECT_EQ(store_->isDownloadSavingFlag(), row.saving);
  }
}

TEST_F(DownloadSessionTest, EveryFifthWriteReachesTheScreensAndTheCountRunsOnAcrossDownloads) {
  auto open = std::make_shared<ui::ViewController>();
  // The screen set here is what the progress report to the detail screen has to carry under "crl";
  // the check below compares the pointers.
  world_.transferScreen->openScreen = open;
  auto first = record("gns://LIB/F/one", 1000);
  auto firstTask = storageTask(first, "http://127.0.0.1:1/never-sent", false);
  // Three writes bring the count to 3, short of the fifth, so nothing may have reached the screen
  // yet. The next task goes on from 3 and does not start over.
  for (int i = 1; i <= 3; ++i) write(firstTask, i * 10, 1000);
  EXPECT_TRUE(world_.transferScreen->progressCalls.empty());

  auto second = record("gns://LIB/F/two", 1000);
  auto secondTask = storageTask(second, "http://127.0.0.1:1/never-sent", false);
  for (int i = 1; i <= 8; ++i) write(secondTask, i * 100, 1000);

  // The 5th and the 10th callbacks: the second download's 2nd and 7th.
  const auto& calls = world_.transferScreen->progressCalls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FLOAT_EQ(calls[0].progress, 0.2f);
  EXPECT_EQ(calls[0].downloadedLen, 200);
  EXPECT_FLOAT_EQ(calls[1].progress, 0.7f);
  EXPECT_EQ(calls[1].downloadedLen, 700);
  // Three writes and eight make eleven. The count starts again after the fifth and after the
  // tenth, which leaves 1.
  EXPECT_EQ(store_->downloadRefreshCount(), 1u);
  EXPECT_EQ(world_.recorded.count("DocumentOpenModule.PXDOpenFileWithOtherappViewSetOpenProgress"), 2u);
  EXPECT_EQ(world_.recorded.count("DocumentOpenModule.ProgressUpdated_PXDPhoneNewDetailViewController"), 2u);
  const ns::Value& params = world_.lastParams["DocumentOpenModule.ProgressUpdated_PXDPhoneNewDetailViewController"];
  EXPECT_EQ(params["crl"].object(), std::static_pointer_cast<ns::Object>(open));
  EXPECT_FLOAT_EQ(params["progress"].floatValue(), 0.7f);
  // The last write stood at 800 of 1000, yet this is 0.7: the open progress moves with the reports
  // to the screens and not with each write.
  EXPECT_FLOAT_EQ(store_->openProgress(), 0.7f);
}

// ---- stray and failed tasks

TEST_F(DownloadSessionTest, AStrayTaskIsCancelledWithoutTouchingTheRunningDownload) {
  TestServer server;
  server.putFile("/files/stray.bin", downloadSessionBytes(200000, 3));
  // The answer is held back partway, so the task cannot finish by itself. Its end can then come
  // just from the delegate's cancel.
  auto hold = server.hold("/files/stray.bin", "", 4000);
  auto running = record("gns://LIB/F/running", 1000);
  auto runningTask = storageTask(running, "http://127.0.0.1:1/never-sent", false);
  // A marker value. Had the stray task's bytes been counted, the progress would have been
  // overwritten with the stray's own share.
  store_->setProgress(0.3f);

  // This task has no description and is not the store's running task, which makes it a stray. It
  // is resumed here because its own progress callback has to reach the delegate for the cancel to
  // happen.
  auto stray = store_->backgroundSession()->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/stray.bin")));
  stray->resume();
  ns::RunLoop::main().runUntil([&] { return stray->state() == ns::NSURLSessionTaskStateCompleted; });
  ASSERT_TRUE(stray->error());
  // -999 is the platform's code for a cancelled request, which tells the cancel apart from a
  // transfer that broke.
  EXPECT_EQ(stray->error()->code(), -999);
  EXPECT_EQ(stray->priority(), 0.0f);
  EXPECT_FLOAT_EQ(store_->progress(), 0.3f);
  EXPECT_EQ(store_->downloadingTask(), runningTask);
  EXPECT_EQ(store_->docDownload_downloading(), running);
  EXPECT_EQ(running->status(), statusValue(DocDownloadStatus::Downloading));
  EXPECT_TRUE(world_.transferScreen->progressCalls.empty());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DownloadSessionTest, TheTaskOfAFailedRecordIsCancelledSilently) {
  TestServer server;
  server.putFile("/files/failed.bin", downloadSessionBytes(200000, 4));
  auto hold = server.hold("/files/failed.bin", "", 4000);
  auto d = record("gns://LIB/F/failed", 200000);
  auto task = storageTask(d, server.urlForPath("/files/failed.bin"));
  // Set after the task has started but before the main loop runs. Callbacks come on the main
  // queue, so the first one already finds the record failed.
  d->setStatus(statusValue(DocDownloadStatus::Failed));
  ns::RunLoop::main().runUntil([&] { return !store_->downloadingTask(); });
  // A notice would be shown from the main queue. Without this drain, the check that there was none
  // could pass too early.
  ns::RunLoop::main().drain();
  ASSERT_TRUE(task->error());
  EXPECT_EQ(task->error()->code(), -999);
  EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Failed));
  EXPECT_FLOAT_EQ(store_->progress(), 0.0f);
  EXPECT_TRUE(notices_.empty());
  EXPECT_FALSE(store_->downloadingTask());
}

// ---- the finished file

TEST_F(DownloadSessionTest, TheFinishedFileReplacesTheCacheFileAndTheRecordIsFinished) {
  TestServer server;
  const std::string content = downloadSessionBytes(300000, 5);
  server.putFile("/files/report.bin", content);
  auto d = record("gns://LIB/F/report", static_cast<std::int64_t>(content.size()));
  const std::string cacheFile = downloadCacheFileOf(d);
  // An older copy and a resume file are put in place first, so that the test can tell replacing
  // from creating: the old text must be gone and the resume file removed, or a later start could
  // go on from a partial state of a file that is already whole.
  ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("an older copy")));
  ASSERT_TRUE(ResumeFile::write(cacheFile, ResumeFileHeader{"gns://LIB/F/report", "r1", "127.0.0.1"}, ns::Data{1, 2}));

  storageTask(d, server.urlForPath("/files/report.bin"));
  waitForStatus(d, DocDownloadStatus::Finished);

  EXPECT_EQ(sessionFileContents(cacheFile), content);
  EXPECT_FALSE(ResumeFile::header(cacheFile));
  EXPECT_EQ(mirroredStatusOf(d), statusValue(DocDownloadStatus::Finished));
  // The record's own figures are settled at the end too, since the last progress report it had may
  // have been well short of the full size.
  EXPECT_EQ(d->progress(), 1.0);
  EXPECT_EQ(d->downloadedSize(), static_cast<std::int64_t>(content.size()));
  EXPECT_TRUE(d->downloadDate());
  EXPECT_TRUE(delegate_->isDownloadFinish());
  EXPECT_FALSE(store_->docDownload_downloading());
  EXPECT_FALSE(store_->downloadingTask());
  EXPECT_FALSE(store_->isDownloadSavingFlag());
  EXPECT_EQ(world_.transferScreen->finishedDocIDs, std::vector<std::string>{"gns://LIB/F/report"});
  ASSERT_FALSE(world_.transferScreen->progressCalls.empty());
  EXPECT_FLOAT_EQ(world_.transferScreen->progressCalls.back().progress, 1.0f);
  // One alert for the finished download, however many progress reports came before it.
  EXPECT_EQ(world_.transferScreen->completeAlerts, 1u);
  // No list shows the folder: it is refreshed when next shown, once.
  EXPECT_EQ(store_->viewShouldUpdateArr(), ns::Array{ns::Value(std::string(kSessionFolderID))});
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DownloadSessionTest, FinishedDocumentsOfOneFolderQueueItOnce) {
  TestServer server;
  server.putFile("/files/a.bin", "alpha");
  server.putFile("/files/b.bin", "bravo!");
  // The record sizes, 5 and 6, are the lengths of "alpha" and "bravo!". A plain copy of another
  // size would be refused and the test would wait for a status that does not come.
  auto a = record("gns://LIB/F/a", 5);
  storageTask(a, server.urlForPath("/files/a.bin"));
  waitForStatus(a, DocDownloadStatus::Finished);
  auto b = record("gns://LIB/F/b", 6);
  storageTask(b, server.urlForPath("/files/b.bin"));
  waitForStatus(b, DocDownloadStatus::Finished);
  // The second document finds its folder queued already, so the list still holds one entry.
  EXPECT_EQ(store_->viewShouldUpdateArr(), ns::Array{ns::Value(std::string(kSessionFolderID))});
}

// A watermarked copy is rendered by the server, its size unknown ahead: any
// copy that exists and is not empty is taken; a plain copy must be whole.
TEST_F(DownloadSessionTest, AWatermarkedCopyCountsWhenItExistsAndIsNotEmpty) {
  struct Row {
    const char* what;
    std::size_t served;
    std::int64_t cacheType;
    bool hasCachePath;
    DocDownloadStatus status;
  };
  // The record says 1000 bytes in these rows. The same 700 bytes pass for cache type 1 and fail
  // for cache type 0, while an empty copy or a missing cache path fails even for type 1.
  const Row rows[] = {
      {"watermarked, another size", 700, 1, true, DocDownloadStatus::Finished},
      {"watermarked, empty", 0, 1, true, DocDownloadStatus::Failed},
      {"watermarked, no file", 700, 1, false, DocDownloadStatus::Failed},
      {"plain, whole", 1000, 0, true, DocDownloadStatus::Finished},
      {"plain, short", 700, 0, true, DocDownloadStatus::Failed},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TestServer server;
    notices_.clear();
    const std::string served = downloadSessionBytes(row.served, 9);
    // The content is captured by value, so the handler holds its own copy for as long as the
    // server may call it.
    server.onPath("/files/w.bin", "", [served](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.bytes(served);
    });
    // Each row gets its own document ID and with it its own cache file. With a shared one, a file
    // left by a finished row could count as the copy of a row that must fail.
    auto d = record("gns://LIB/F/w" + std::to_string(n++), 1000, statusValue(DocDownloadStatus::Downloading),
                    row.cacheType);
    // With no cache path the finished file has no place to go, so the copy counts as missing
    // although the server sent 700 bytes.
    if (!row.hasCachePath) d->setCachePath(std::nullopt);
    storageTask(d, server.urlForPath("/files/w.bin"));
    waitForStatus(d, row.status);
    EXPECT_FALSE(store_->docDownload_downloading());
    if (row.status == DocDownloadStatus::Failed) {
      // The failure is told once and with the text for a wrong size, also when the copy is empty
      // or missing.
      EXPECT_EQ(notices_, std::vector<std::string>{noticeOf(DownloadCompletion::kToastSizeWrong)});
    } else {
      EXPECT_EQ(sessionFileContents(downloadCacheFileOf(d)).size(), row.served);
      EXPECT_TRUE(notices_.empty());
    }
  }
}

// ---- resume data a row cannot keep

// Resume data the store cannot keep for its row (the row deleted meanwhile,
// its resume file not written for want of room) takes its partial file with
// it; kept, the partial file stays for the row's resume.
TEST_F(DownloadSessionTest, ResumeDataARowCannotKeepTakesItsPartialFileWithIt) {
  enum class Row { Kept, Deleted, NoRoom };
  int n = 0;
  for (const Row row : {Row::Kept, Row::Deleted, Row::NoRoom}) {
    SCOPED_TRACE(row == Row::Kept ? "kept" : row == Row::Deleted ? "the row deleted" : "no room for the resume file");
    const std::string docID = "gns://LIB/F/keep" + std::to_string(++n);
    auto d = record(docID, 1000);
    // Worked out before the row may be deleted below, because the checks at the end of the loop
    // still need the path.
    const std::string cacheFile = downloadCacheFileOf(d);
    std::filesystem::create_directories(std::filesystem::path(cacheFile).parent_path());
    const std::string partial = ns::Sandbox::temporaryDirectory() + "/download-keep.tmp";
    ASSERT_TRUE(ns::File::writeAtomically(partial, downloadSessionBytes(123, 8)));
    const ns::Data resume = corvane::test::resumeDataNaming("download-keep.tmp", 123);
    if (row == Row::Deleted) context_->deleteObject(d);
    // The fault covers the cache file's folder and not the temporary folder. The partial file can
    // therefore still be removed, and its removal is the store's doing.
    if (row == Row::NoRoom)
      ns::File::failWritesUnderForTesting(std::filesystem::path(cacheFile).parent_path().string(), ENOSPC);
    store_->keepResumeDataOfDownload(d, resume, "127.0.0.1");
    // The fault is lifted before the checks, and so that the next row and later tests can write
    // again.
    ns::File::failWritesUnderForTesting(std::nullopt, 0);
    // Partial file and resume file stand or fall together: a partial that no resume file names
    // could not be gone on with and would just take up room.
    EXPECT_EQ(std::filesystem::exists(partial), row == Row::Kept);
    EXPECT_EQ(ResumeFile::read(cacheFile, ResumeFileHeader{docID, "r1", "127.0.0.1"}).has_value(), row == Row::Kept);
    // The rows share the name of the partial file, so the one kept by the first row is cleared
    // away by hand.
    std::filesystem::remove(partial);
    ResumeFile::clear(cacheFile);
  }
}

// ---- the end of a task: one row per way it can go

struct EndCase {
  // One way a task can end, with what must follow. The defaults describe a current task of a
  // downloading record, a whole cache file, no error, and a record left just as it was; a row
  // names just what differs from that. A new row therefore has to state its status even in the
  // plain case of a finished download.
  const char* what;
  bool accountInvalid = false;
  bool runningRecord = true;    // else the list's running record
  // Which task the store holds when the end arrives: the ended one, another one (the ended task is
  // stale), or none (the task comes from an earlier run of the program).
  enum Task { Current, OtherCurrent, NoneCurrent } task = Current;
  // Null means the task ended without an error; the code is then not used.
  const char* domain = nullptr;  // no error
  long code = 0;
  bool resumeData = false;
  // The record's size is 1000, so the default is a whole file, while 999 is already a wrong size
  // for a plain copy.
  std::int64_t cacheBytes = 1000;  // -1: no file
  std::int64_t cacheType = 0;
  bool overlayHolds = false;
  std::int64_t startStatus = 1;  // of the record (and its detail) before the end
  // expected
  std::int64_t status = 1;
  // Kept apart from the record's status because the two can part: after a wrong size the record
  // goes to 6 while its detail stays at 1.
  std::int64_t detailStatus = 1;
  bool runningAfter = true;  // the running record is still the record
  bool nextStarted = false;
  // The key of the notice expected from the store's presenter. Null demands that no notice was
  // shown there, which also holds for rows whose message comes through the error mapping.
  const char* toast = nullptr;
  bool listTold = false;  // the download list took the finished file
  bool mappedToast = false;  // the download's error mapping told the user
  // The record's resume file named the partial before the end (a row that
  // went on from it).
  bool rowNamedPartial = false;
  // The partial file the resume data names is still there: a row goes on
  // from it, or a road of its own (a sign-out, a cancel) took the data.
  bool partialKept = false;
  // Lets the test framework print a row by its name when it fails, in place of the raw bytes of
  // the struct.
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }
};

// Adds nothing but the parameter: each row runs in its own fixture with a fresh session.
class TaskEnd : public DownloadSessionTest, public testing::WithParamInterface<EndCase> {};

// Sets up the store as the row describes, calls the delegate's completion method once by hand,
// runs a second of the clock, and then checks record, store, notices, files and the start of the
// next download. No bytes travel, so the outcome depends on the row alone.
TEST_P(TaskEnd, SettlesTheRecord) {
  const EndCase& c = GetParam();
  auto d = record("gns://LIB/F/end", 1000, c.startStatus, c.cacheType);
  // Makes the record and the task current first; the lines after it take back the parts that the
  // row wants otherwise. For this reason the overrides must stay below this call.
  auto task = storageTask(d, "http://127.0.0.1:1/never-sent", false);
  if (!c.runningRecord) {
    store_->setDocDownload_downloading(nullptr);
    // With the store's running record cleared, the delegate has to get the record from the
    // download list. The recording world answers with this one.
    world_.downloadInFlight = d;
  }
  if (c.task == EndCase::OtherCurrent)
    store_->setDownloadingTask(store_->backgroundSession()->downloadTaskWithURL("http://127.0.0.1:1/other"));
  if (c.task == EndCase::NoneCurrent) store_->setDownloadingTask(nullptr);
  store_->setAccountInvalidFlag(c.accountInvalid);
  // Makes the overlay screen hold the document. The same error then ends differently: -1004 pauses
  // the record (2) and starts no next download, where without the overlay it fails (6) and the
  // next one starts.
  if (c.overlayHolds) {
    world_.otherAppPreviewItem = d->docRelation();
    world_.otherAppIsOpen = true;
  }
  const std::string cacheFile = downloadCacheFileOf(d);
  // Every row names the same record: none starts with the resume file a row
  // before it left in the process's home.
  ResumeFile::clear(cacheFile);
  if (c.cacheBytes >= 0) {
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile, downloadSessionBytes(static_cast<std::size_t>(c.cacheBytes), 2)));
  }

  // Resume data as the platform hands it over, naming a partial file of 123 bytes.
  const std::string tempName = "CFNetworkDownload_end.tmp";
  ns::Data resume;
  if (c.resumeData) {
    ASSERT_TRUE(ns::File::writeAtomically(ns::Sandbox::temporaryDirectory() + "/" + tempName,
                                          downloadSessionBytes(123, 8)));
    resume = corvane::test::resumeDataNaming(tempName, 123);
  }
  if (c.rowNamedPartial) {
    ASSERT_TRUE(ResumeFile::write(cacheFile, ResumeFileHeader{"gns://LIB/F/end", "r1", "127.0.0.1"}, resume));
  }
  ns::ErrorPtr error;
  if (c.domain) {
    ns::Dictionary info;
    // The resume data travels inside the error, under the platform's key, which is where the
    // delegate has to look for it.
    if (c.resumeData) info.set(ns::NSURLSessionDownloadTaskResumeData, ns::Value(resume));
    error = ns::Error::errorWithDomain_code_userInfo(c.domain, c.code, info);
  }
  // Raised beforehand so that the check below proves the end of the task lowers it, in the rows
  // that change nothing else as well.
  store_->setIsDownloadSavingFlag(true);
  delegate_->URLSession_task_didCompleteWithError(store_->backgroundSession(), task, error);
  // Runs shown notices and gives a delayed start of the next download time to be recorded. Without
  // it, the rows that expect no start would pass for the wrong reason.
  runOneSecond();

  EXPECT_EQ(d->status(), c.status);
  EXPECT_EQ(mirroredStatusOf(d), c.detailStatus);
  EXPECT_EQ(store_->docDownload_downloading() == d, c.runningAfter);
  EXPECT_EQ(world_.recorded.count(kSessionStartDownload), c.nextStarted ? 1u : 0u);
  EXPECT_EQ(notices_, c.toast ? std::vector<std::string>{noticeOf(c.toast)} : std::vector<std::string>{});
  // The download's error mapping tells the user through the error checks.
  std::vector<std::string> mapped;
  for (const auto& call : performer_->calls)
    if (call.rfind("notice:", 0) == 0) mapped.push_back(call);
  if (c.mappedToast) {
    // The expected text is worked out with the same mapping and the machine's present
    // reachability, so the test does not depend on whether the machine running it is online.
    auto key = DownloadErrors::networkMessageKey(
        0, error, kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(), false, false);
    ASSERT_TRUE(key);
    ASSERT_EQ(mapped.size(), 1u);
    // The recorded call carries more after a bar, so the comparison stops at the first one and
    // covers the message text alone.
    EXPECT_EQ(mapped[0].substr(0, mapped[0].find('|')), "notice:" + noticeOf(key->c_str()));
  } else {
    EXPECT_TRUE(mapped.empty());
  }
  EXPECT_EQ(world_.transferScreen->finishedDocIDs.size(), c.listTold ? 1u : 0u);
  EXPECT_FALSE(store_->isDownloadSavingFlag());
  if (c.resumeData) {
    // At once, not at the next start.
    EXPECT_EQ(std::filesystem::exists(ns::Sandbox::temporaryDirectory() + "/" + tempName), c.partialKept);
    std::filesystem::remove(ns::Sandbox::temporaryDirectory() + "/" + tempName);
  }
  if (c.task == EndCase::Current && !c.accountInvalid) {
    EXPECT_FALSE(store_->downloadingTask());
  }
  if (c.task == EndCase::Current && c.resumeData && c.partialKept && c.status == statusValue(DocDownloadStatus::Paused) &&
      c.domain && std::string_view(c.domain) == "NSURLErrorDomain" && c.code == -1005) {
    // A cut download keeps what the platform handed over for its next start.
    EXPECT_EQ(ResumeFile::read(cacheFile, ResumeFileHeader{"gns://LIB/F/end", "r1", "127.0.0.1"}), resume);
  }
  if (c.task == EndCase::NoneCurrent && c.resumeData) {
    // The earlier run's resume state goes to the record's resume file; the
    // cache file keeps the copy it had.
    EXPECT_EQ(ResumeFile::read(cacheFile, ResumeFileHeader{"gns://LIB/F/end", "r1", "127.0.0.1"}), resume);
    // The copy on disk keeps its full size although 123 bytes were resumed: the partial state must
    // not be written over a usable file.
    EXPECT_EQ(sessionFileContents(cacheFile).size(), static_cast<std::size_t>(c.cacheBytes));
    EXPECT_EQ(d->downloadedSize(), 123);
    // 123 of 1000 bytes. The ratio is formed in float and then widened, because 0.123f as a double
    // differs from the double 0.123 by more than this comparison allows.
    EXPECT_DOUBLE_EQ(d->progress().value_or(-1), static_cast<double>(123.0f / 1000.0f));
  }
}

constexpr const char* kSessionURLDomain = "NSURLErrorDomain";

// The rows fix how the error decides the outcome. Timed out (-1001) and cut (-1005) pause the
// record and start the next download; another network error fails it with a notice; a cancel
// (-999) or a domain that is not a network one leaves the record alone. Resume data outlives the
// cut but not the timeout: both end at 2, yet the partial file stays in the first case and goes in
// the second. An invalid account still settles a whole file as finished, while a short one stays
// as it was.
INSTANTIATE_TEST_SUITE_P(
    Ways, TaskEnd,
    testing::Values(
        EndCase{.what = "account invalid, file whole", .accountInvalid = true, .status = 5, .detailStatus = 5},
        EndCase{.what = "account invalid, file short", .accountInvalid = true, .cacheBytes = 10},
        EndCase{.what = "stale task", .task = EndCase::OtherCurrent, .domain = kSessionURLDomain, .code = -1004},
        EndCase{.what = "earlier run, resume data kept", .runningRecord = false, .task = EndCase::NoneCurrent,
                .domain = kSessionURLDomain, .code = -1005, .resumeData = true, .runningAfter = false,
                .partialKept = true},
        EndCase{.what = "earlier run, error without resume data", .runningRecord = false,
                .task = EndCase::NoneCurrent, .domain = kSessionURLDomain, .code = -1005, .status = 2, .detailStatus = 2,
                .runningAfter = false},
        EndCase{.what = "earlier run, cancelled by the program", .runningRecord = false,
                .task = EndCase::NoneCurrent, .domain = kSessionURLDomain, .code = -999, .runningAfter = false},
        EndCase{.what = "finished with a running record", .status = 5, .detailStatus = 5, .runningAfter = false,
                .listTold = true},
        EndCase{.what = "finished, the list's record", .runningRecord = false, .status = 5, .detailStatus = 5,
                .runningAfter = false, .nextStarted = true},
        EndCase{.what = "finished, size wrong", .cacheBytes = 999, .status = 6, .runningAfter = false,
                .nextStarted = true, .toast = DownloadCompletion::kToastSizeWrong},
        EndCase{.what = "overlay download failed", .domain = kSessionURLDomain, .code = -1004, .overlayHolds = true, .status = 2,
                .detailStatus = 2},
        EndCase{.what = "timed out", .domain = kSessionURLDomain, .code = -1001, .status = 2, .detailStatus = 2,
                .runningAfter = false, .nextStarted = true, .mappedToast = true},
        EndCase{.what = "cut with resume data", .domain = kSessionURLDomain, .code = -1005, .resumeData = true,
                .status = 2, .detailStatus = 2, .runningAfter = false, .nextStarted = true, .mappedToast = true,
                .partialKept = true},
        // Paused by a pause that found no transfer to cancel: the cut's data
        // is nobody else's, and the row goes on from it.
        EndCase{.what = "error with resume data, paused already", .domain = kSessionURLDomain, .code = -1005,
                .resumeData = true, .startStatus = 2, .status = 2, .detailStatus = 2, .partialKept = true},
        EndCase{.what = "error with resume data, paused already, its row going on from the partial",
                .domain = kSessionURLDomain, .code = -1005, .resumeData = true, .startStatus = 2, .status = 2,
                .detailStatus = 2, .rowNamedPartial = true, .partialKept = true},
        EndCase{.what = "timed out with resume data", .domain = kSessionURLDomain, .code = -1001, .resumeData = true,
                .status = 2, .detailStatus = 2, .runningAfter = false, .nextStarted = true, .mappedToast = true},
        EndCase{.what = "overlay download cut with resume data", .domain = kSessionURLDomain, .code = -1005,
                .resumeData = true, .overlayHolds = true, .status = 2, .detailStatus = 2},
        EndCase{.what = "stale task with resume data", .task = EndCase::OtherCurrent, .domain = kSessionURLDomain,
                .code = -1005, .resumeData = true},
        EndCase{.what = "another domain with resume data", .domain = "NSCocoaErrorDomain", .code = 4,
                .resumeData = true},
        EndCase{.what = "account invalid, cut with resume data", .accountInvalid = true, .domain = kSessionURLDomain,
                .code = -1005, .resumeData = true, .cacheBytes = 10, .partialKept = true},
        EndCase{.what = "cancelled by the program with resume data", .domain = kSessionURLDomain, .code = -999,
                .resumeData = true, .partialKept = true},
        EndCase{.what = "other network error", .domain = kSessionURLDomain, .code = -1004, .status = 6, .runningAfter = false,
                .nextStarted = true, .toast = DownloadCompletion::kToastCacheReclaimed},
        EndCase{.what = "other network error, watermarked", .domain = "NSPOSIXErrorDomain", .code = 54,
                .cacheType = 1, .status = 6, .runningAfter = false, .nextStarted = true,
                .toast = DownloadCompletion::kToastWatermarkServer},
        EndCase{.what = "another domain", .domain = "NSCocoaErrorDomain", .code = 4},
        EndCase{.what = "cancelled by the program", .domain = kSessionURLDomain, .code = -999}));

// ---- download marks in the lists

struct MarksDocumentList : ui::ViewController, PXDDocumentListScreen {
  // The folder the list answers with; empty means it shows none.
  std::optional<std::string> shown;
  // True lets a single row be reloaded in place. False says the list will refresh anyway, and then
  // the folder is expected in the queue and no row is reloaded.
  bool notRefresh = true;
  std::vector<std::string> reloaded;
  std::optional<std::string> parentDocID() const override { return shown; }
  bool isNotRefresh() const override { return notRefresh; }
  void reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>& d) override {
    // The row arrives as a plain managed object, so the ID is read by key.
    reloaded.push_back(d->valueForKey("docID").stringValue());
  }
};
// Has no behaviour of its own; its class is what counts, since the delegate has to recognise it
// when it lies on top of the document list.
struct MarksSearchScreen : ui::ViewController {};
struct MarksFavorites : ui::ViewController, PXDFavoriteMarksScreen {
  // Counts the calls, so a test can tell one update from none or from two.
  int updates = 0;
  void updateDownStatusInFavoriteView() override { ++updates; }
};

// The document module answers which class the search screen is.
class MarksDocumentModule : public kit::RouterTarget {
 public:
  // Answers the router with the class itself and not an instance, so the screen on top of the
  // stack can be compared with it by type.
  MarksDocumentModule() {
    addAction("Action_PXDCategorySearchViewControllerType", [](const ns::Value&) {
      return ns::Value(std::static_pointer_cast<ns::Object>(
          kit::ClassToken::of<MarksSearchScreen>("PXDCategorySearchViewController")));
    });
  }
};

TEST_F(DownloadSessionTest, AFinishedDownloadReloadsItsRowInTheListShowingItsFolderElseQueuesTheFolder) {
  // The router is shared by the whole process, so this registration is taken back at the end of
  // the test; otherwise later tests would get this module's answer.
  kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule",
                                                    [] { return std::make_shared<MarksDocumentModule>(); });
  struct Row {
    const char* what;
    bool searchOnTop;
    std::optional<std::string> shown;
    bool notRefresh;
    std::int64_t selectedTab;
    bool favorite;
    bool reloaded;
    int favoriteUpdates;
  };
  // The row is reloaded when the first tab is selected, its list shows the folder and does not
  // refresh by itself; a search screen on top does not change that. In the other rows the folder
  // is queued. With the second tab selected the favourites are updated as well, but just for a
  // document marked as a favourite.
  const Row rows[] = {
      {"the list shows the folder", false, std::string(kSessionFolderID), true, 0, false, true, 0},
      {"the search screen is over it", true, std::string(kSessionFolderID), true, 0, false, true, 0},
      {"the list refreshes anyway", false, std::string(kSessionFolderID), false, 0, false, false, 0},
      {"the list shows another folder", false, std::string("gns://LIB/OTHER"), true, 0, false, false, 0},
      {"another tab: its top screen, the favourites", false, std::string(kSessionFolderID), true, 1, true, false, 1},
      {"another tab, not a favourite", false, std::string(kSessionFolderID), true, 1, false, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A folder queued by the row before would otherwise make the next check of the queue pass or
    // fail by accident.
    store_->setViewShouldUpdateArr({});
    auto list = std::make_shared<MarksDocumentList>();
    list->shown = row.shown;
    list->notRefresh = row.notRefresh;
    auto favorites = std::make_shared<MarksFavorites>();
    std::vector<std::shared_ptr<ui::ViewController>> stack{list};
    if (row.searchOnTop) stack.push_back(std::make_shared<MarksSearchScreen>());
    auto documents = std::make_shared<ui::NavigationController>();
    documents->setViewControllers(stack);
    auto tabs = std::make_shared<ui::TabBarController>();
    // Tab 0 is the document list and tab 1 the favourites, which is what the selected tab of a row
    // refers to.
    tabs->setViewControllers({documents, ui::NavigationController::initWithRootViewController(favorites)});
    tabs->setSelectedIndex(row.selectedTab);
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tabs});
    targets_->services().split = split;

    auto d = record("gns://LIB/F/marked", 10);
    d->docRelation()->docDetail()->setIsFavorite(row.favorite);
    // Called directly with no transfer, so the marks are tested apart from the way a download
    // ends.
    delegate_->updateDownloadFlagInTableView(d);

    EXPECT_EQ(list->reloaded.size(), row.reloaded ? 1u : 0u);
    // A row reloaded in place and a queued folder exclude each other: doing both would refresh the
    // same list twice, and doing neither would leave it with an old mark.
    const ns::Array queued = row.reloaded ? ns::Array{} : ns::Array{ns::Value(std::string(kSessionFolderID))};
    EXPECT_EQ(store_->viewShouldUpdateArr(), queued);
    EXPECT_EQ(favorites->updates, row.favoriteUpdates);
  }
  // The services outlive the loop, so the screens built here are taken out of them before the test
  // ends.
  targets_->services().split = nullptr;
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
}

// ---- background events

TEST_F(DownloadSessionTest, BackgroundEventsCallTheHandlerFiledUnderTheSessionOnce) {
  int ours = 0, theirs = 0;
  targets_->services().backgroundHandlers["com.talvio.PXDbackgroundsessiondownload"] = [&] { ++ours; };
  targets_->services().backgroundHandlers["com.talvio.other"] = [&] { ++theirs; };
  delegate_->URLSessionDidFinishEventsForBackgroundURLSession(session_);
  // The second call shows that the handler is used up by the first. The platform expects such a
  // handler to be called once for its batch of events, and the one filed under another session
  // must stay where it is.
  delegate_->URLSessionDidFinishEventsForBackgroundURLSession(session_);
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(theirs, 0);
  EXPECT_EQ(targets_->services().backgroundHandlers.count("com.talvio.other"), 1u);
}

// ---- a relaunch

TEST_F(DownloadSessionTest, ATaskCarriedOverARelaunchIsTakenUpByItsRecordAndFinishesItOnce) {
  TestServer server;
  const std::string content = downloadSessionBytes(400000, 11);
  server.putFile("/files/big.bin", content);
  std::atomic<int> answers{0};
  server.observeAnswers([&](const corvane::test::ServerRequest& r, const corvane::test::ServerResponse&) {
    if (r.target.find("/files/big.bin") != std::string::npos) ++answers;
  });
  auto hold = server.hold("/files/big.bin", "", 100000);
  auto d = record("gns://LIB/F/big", static_cast<std::int64_t>(content.size()));
  auto task = storageTask(d, server.urlForPath("/files/big.bin"));
  // Kept because the task object does not outlive the relaunch; the identifier is what shows that
  // the session took up the same task and did not start a new one.
  const auto taskID = task->taskIdentifier();
  // Makes sure the process "ends" in the middle of a transfer. Without the wait the relaunch could
  // come before the request was sent, which is a different case.
  ASSERT_TRUE(hold.waitUntilHeld(1));

  simulateRelaunch();
  int handlerCalls = 0;
  // Filed after the relaunch, as the system hands it to the new process, and before the session is
  // made that will report to it.
  targets_->services().backgroundHandlers["com.talvio.PXDbackgroundsessiondownload"] = [&] { ++handlerCalls; };
  auto relaunched = PXDDownloadRequest::init();
  auto session = relaunched->getBackgroundSession();
  // Taken up as the session is made: a start of the record right after it
  // finds its task running.
  ASSERT_TRUE(store_->downloadingTask());
  EXPECT_EQ(store_->downloadingTask()->taskIdentifier(), taskID);
  EXPECT_EQ(store_->docDownload_downloading(), d);
  EXPECT_EQ(downloadTasks(session).size(), 1u);
  // Released after the checks above, so that the download cannot finish while they still look at a
  // running task.
  hold.release();
  waitForStatus(d, DocDownloadStatus::Finished);
  ns::RunLoop::main().runUntil([&] { return handlerCalls > 0; });

  EXPECT_EQ(sessionFileContents(downloadCacheFileOf(d)), content);
  EXPECT_EQ(mirroredStatusOf(d), statusValue(DocDownloadStatus::Finished));
  EXPECT_FALSE(store_->docDownload_downloading());
  // An ended task must also leave the session, or the next launch would take it up again for a
  // record that is finished.
  EXPECT_TRUE(downloadTasks(session).empty());
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_TRUE(notices_.empty());
  // The request of the first run and the one the carried-over task went on with.
  EXPECT_LE(answers.load(), 2);
}

// A download cut by a kill goes on at each launch: the session made at the
// launch takes the task up for its record, which stays downloading, and the
// tenth run finishes it once.
TEST_F(DownloadSessionTest, ADownloadCutByKillsGoesOnAtEachLaunchAndFinishesOnce) {
  TestServer server;
  const std::string content = downloadSessionBytes(300000, 5);
  server.putFile("/files/again.bin", content);
  // Not released until after the tenth launch. The download therefore cannot finish in between,
  // and each launch meets an unfinished task.
  auto hold = server.hold("/files/again.bin", "", 100000);
  auto d = record("gns://LIB/F/again", static_cast<std::int64_t>(content.size()));
  storageTask(d, server.urlForPath("/files/again.bin"));
  ASSERT_TRUE(hold.waitUntilHeld(1));
  ns::URLSessionPtr session;
  for (std::size_t launch = 1; launch <= 10; ++launch) {
    SCOPED_TRACE(launch);
    simulateRelaunch();
    session = PXDDownloadRequest::init()->getBackgroundSession();
    ASSERT_TRUE(store_->downloadingTask());
    // The test resumes nothing after the first start, so a running state here means the session
    // set the task going again by itself.
    EXPECT_EQ(store_->downloadingTask()->state(), ns::NSURLSessionTaskStateRunning);
    EXPECT_EQ(store_->docDownload_downloading(), d);
    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Downloading));
  }
  hold.release();
  waitForStatus(d, DocDownloadStatus::Finished);
  EXPECT_EQ(sessionFileContents(downloadCacheFileOf(d)), content);
  EXPECT_TRUE(downloadTasks(session).empty());
  EXPECT_TRUE(notices_.empty());
}

// The process dies after the finished file was moved into the cache and
// before the task's end was settled: the sandbox still holds the task, which
// the next run takes up again for its record.
class DiesAfterTheMove : public PXDDownloadRequest {
 public:
  void URLSession_downloadTask_didFinishDownloadingToURL(const std::shared_ptr<ns::URLSession>& session,
                                                         const ns::URLSessionDownloadTaskPtr& task,
                                                         const std::string& location) override {
    // The base method runs first, so that the file is already in the cache when the session folder
    // is copied. Copied earlier, the snapshot would show a death before the move.
    PXDDownloadRequest::URLSession_downloadTask_didFinishDownloadingToURL(session, task, location);
    // What the sandbox holds at the moment of death.
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
    std::filesystem::copy(ns::Sandbox::cachesDirectory() + "/BackgroundSessions", kept,
                          std::filesystem::copy_options::recursive, ec);
    died = true;
  }
  void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>& session,
                                            const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) override {
    // Once the snapshot is taken the end of the task is swallowed, which leaves the record
    // downloading as a real death would. Ends that arrive before that go through as usual.
    if (!died) PXDDownloadRequest::URLSession_task_didCompleteWithError(session, task, error);
  }
  // Lies in the temporary folder, outside the session folder it copies, so the relaunch can put it
  // back after that folder has been cleared.
  std::string kept = ns::Sandbox::temporaryDirectory() + "/sessions-at-death";
  bool died = false;
};

TEST_F(DownloadSessionTest, ARelaunchBetweenTheMoveAndTheSaveEndsWithOneFinishedRecordAndTheSameBytes) {
  TestServer server;
  const std::string content = downloadSessionBytes(250000, 13);
  server.putFile("/files/late.bin", content);
  std::atomic<int> gets{0};
  server.observeAnswers([&](const corvane::test::ServerRequest& r, const corvane::test::ServerResponse&) {
    if (r.target.find("/files/late.bin") != std::string::npos) ++gets;
  });
  // The session from SetUp has to go first: while it exists, the call below would return it with
  // its own delegate, and the dying object would receive nothing.
  forgetSession();
  auto dying = std::make_shared<DiesAfterTheMove>();
  dying->getBackgroundSession();
  auto d = record("gns://LIB/F/late", static_cast<std::int64_t>(content.size()));
  auto task = storageTask(d, server.urlForPath("/files/late.bin"));
  // Both conditions are needed: the snapshot must have been taken, and the task must be over, so
  // that it changes nothing more after the folder is put back.
  ns::RunLoop::main().runUntil([&] { return dying->died && task->state() == ns::NSURLSessionTaskStateCompleted; });
  ns::RunLoop::main().drain();
  // Confirms the starting point: file moved, record not settled. If the end had got through, the
  // rest of the test would prove nothing.
  ASSERT_EQ(d->status(), statusValue(DocDownloadStatus::Downloading));

  simulateRelaunch();
  const std::string sessions = ns::Sandbox::cachesDirectory() + "/BackgroundSessions";
  std::error_code ec;
  // The process did not really die, so the session folder has moved on since the snapshot. It is
  // replaced as a whole, and before the new session is made, because that session reads its tasks
  // from there.
  std::filesystem::remove_all(sessions, ec);
  std::filesystem::copy(dying->kept, sessions, std::filesystem::copy_options::recursive, ec);
  // The copy made inside the delegate ignores its errors. A snapshot that was not taken shows up
  // here, since copying from a missing folder reports an error.
  ASSERT_FALSE(ec);
  auto relaunched = PXDDownloadRequest::init();
  auto session = relaunched->getBackgroundSession();
  ASSERT_TRUE(store_->downloadingTask());
  EXPECT_EQ(store_->downloadingTask()->taskIdentifier(), task->taskIdentifier());
  EXPECT_EQ(store_->docDownload_downloading(), d);
  waitForStatus(d, DocDownloadStatus::Finished);

  EXPECT_EQ(sessionFileContents(downloadCacheFileOf(d)), content);
  EXPECT_EQ(mirroredStatusOf(d), statusValue(DocDownloadStatus::Finished));
  // Counts the records for the document in the store: taking the task up again must settle the one
  // that exists and not add a second.
  EXPECT_EQ(PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_BY_DOCID",
                                                                    ns::Dictionary{{"DOCID", std::string("gns://LIB/F/late")}})
                .size(),
            1u);
  EXPECT_TRUE(downloadTasks(session).empty());
  // One request in the first run and one by the task that was taken up: the restored task fetches
  // the file again, and the same bytes replace the copy already moved.
  EXPECT_EQ(gets.load(), 2);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DownloadSessionTest, ACarriedOverTaskNoRecordClaimsIsCancelled) {
  // Lists the plain files of the temporary folder by name. The order of a directory listing is not
  // fixed, hence the sort before two lists are compared.
  const auto temporaryFiles = [] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ns::Sandbox::temporaryDirectory(), ec))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // Taken before the server and the tasks exist, so that a partial file left by either task shows
  // up as a difference at the end.
  const auto filesBefore = temporaryFiles();
  TestServer server;
  server.putFile("/files/gone.bin", downloadSessionBytes(200000, 12));
  auto hold = server.hold("/files/gone.bin", "", 4000);
  // One task's record was paused meanwhile, the other names no document.
  auto paused = record("gns://LIB/F/paused", 200000);
  auto claimed = storageTask(paused, server.urlForPath("/files/gone.bin"));
  auto unnamed = store_->backgroundSession()->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/gone.bin")));
  unnamed->resume();
  // The session's one connection to the host carries one; the other waits its turn.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // Record and detail are both set, as a pause would leave them. Neither is saved here;
  // simulateRelaunch() saves the context before the session goes.
  paused->setStatus(statusValue(DocDownloadStatus::Paused));
  paused->docRelation()->docDetail()->setDownloadStatus(statusValue(DocDownloadStatus::Paused));

  simulateRelaunch();
  auto relaunched = PXDDownloadRequest::init();
  auto session = relaunched->getBackgroundSession();
  hold.release();
  // The condition asks the session anew each time, because the cancels complete through the run
  // loop and a list taken once would not shrink.
  ns::RunLoop::main().runUntil([&] { return downloadTasks(session).empty(); });
  EXPECT_FALSE(store_->downloadingTask());
  EXPECT_FALSE(store_->docDownload_downloading());
  EXPECT_EQ(paused->status(), statusValue(DocDownloadStatus::Paused));
  // The server was released, so a task that had been allowed to go on could have delivered the
  // file. That there is none shows the cancel took hold.
  EXPECT_FALSE(std::filesystem::exists(downloadCacheFileOf(paused)));
  EXPECT_TRUE(notices_.empty());
  // Their resume data is dropped, and the partial files with it.
  ns::RunLoop::main().drain();
  EXPECT_EQ(temporaryFiles(), filesBefore);
}

}  // namespace
