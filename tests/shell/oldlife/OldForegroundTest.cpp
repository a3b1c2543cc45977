// The old generation's work 1.5 s after a return to the foreground: the
// album check, and the download the background interrupted, handed on with
// its resume state once the server answers the probe. Also the sign-out
// that keeps the local data: the running download stops in state 7 with its
// resume state kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/store/ResumeFile.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"
#include "tests/shell/oldlife/OldLifeFixture.h"

namespace {

// The tests drive the return to the foreground on the virtual clock and look at what is left
// behind: backup records, probes at the server, the state of a real download task and the files
// beside its cache file. The download tests share one helper, which stalls a transfer at the local
// server and enters it in the store as the running download. It needs a launched, signed-in
// application, so it comes after the launch in each test. Work that crosses the network is awaited
// by polling, while delays are stepped through exactly.
constexpr std::size_t kContentSize = 200000;
// 5000 of 200000 bytes is 0.025, the progress the helper gives the store and the resumed case
// expects back in the record.
constexpr std::int64_t kReceived = 5000;

class OldForegroundTest : public OldLifeFixture {
 protected:
  // Counts the stored records through a fetch, so a record shows up here whichever part of the
  // application inserted it.
  static std::size_t backupRecords() {
    auto context = store()->coreDataOperator()->managedObjectContext();
    return context->countForFetchRequest_error(cd::FetchRequest(DocPhotoAutoUpload::kEntityName));
  }
  static std::size_t probes(corvane::test::TestCorvane& server) { return server.korp().requestsFor("/ping").size(); }

  // A download record of the old store in state 1 and a task on the local
  // server that has received part of the file; the store's download fields
  // name both.
  std::shared_ptr<DocDownload> startInterruptedDownload() {
    server_.vlsp().putFile("/files/big.bin", std::string(kContentSize, 'x'));
    // The hold has to stand before the task starts. Without it the small file could arrive whole,
    // and there would be no running download left to interrupt.
    held_ = std::make_unique<corvane::test::TestServer::Hold>(server_.vlsp().hold("/files/big.bin", "", kReceived));
    auto record = insert<DocDownload>();
    record->setDocID("gns://A/B");
    record->setDocName("big.bin");
    record->setRev("r1");
    record->setStatus(1);
    record->setDataSize(static_cast<std::int64_t>(kContentSize));
    record->setCachePath(KMData::creatFileCachePathFromFileName_docID_cacheType("big.bin", "gns://A/B", "downloadCache"));
    store()->coreDataOperator()->managedObjectContext()->save();
    cacheFile_ = cacheFileOf(record);
    // A known text in the cache file makes a wrong write visible: resume bytes put there instead
    // of beside it would replace the text.
    EXPECT_TRUE(ns::File::writeAtomically(cacheFile_, std::string_view("the user's earlier copy")));
    task_ = ns::URLSession::sharedSession()->downloadTaskWithRequest(
        ns::URLRequest(server_.vlsp().urlForPath("/files/big.bin")));
    task_->resume();
    // Real bytes have to arrive before the store is told of them, or the task might have nothing
    // to resume from when it is stopped.
    ns::RunLoop::main().runUntil([&] { return task_->countOfBytesReceived() >= kReceived; });
    // The record, the task and the two counters describe the same transfer. The tests later
    // compare the record with these values, not with figures read from the task.
    store()->setDocDownload_downloading(record);
    store()->setDownloadingTask(task_);
    store()->setProgress(0.025f);
    store()->setTotalLenDownloaded(kReceived);
    return record;
  }
  // The task is cancelled while the server still holds it back; releasing the hold first would let
  // the rest of the file flow. The base class settles last, when no transfer of this test is left
  // running.
  void TearDown() override {
    if (task_) task_->cancel();
    held_.reset();
    OldLifeFixture::TearDown();
  }

  // Gives a plain file system path, as the file checks need one. A file URL is reduced to its
  // path, any other text is used as it stands, and a missing value becomes an empty string.
  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    auto url = KMData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 1);
    auto parsed = ns::URL::URLWithString(url.value_or(""));
    return parsed && parsed->isFileURL() ? parsed->path() : url.value_or("");
  }

  std::unique_ptr<corvane::test::TestServer::Hold> held_;
  ns::URLSessionDownloadTaskPtr task_;
  std::string cacheFile_;
};

TEST_F(OldForegroundTest, TheAlbumIsCheckedOneAndAHalfSecondsAfterTheReturn) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // Whatever the launch has scheduled within two seconds comes due here, before the records are
  // counted.
  ns::Clock::advance(2);
  settle();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  store()->setIsAutoSavePhotoOpen(true);
  // Paused: the scan's record stays queued and nothing is sent.
  KMAutoSaveObjectUploader::shareManger()->setIsCanceled(true);
  ns::ErrorPtr error;
  ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
      [](ph::ChangeRequest& r) {
        r.creationRequestForAssetFromImage(ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {6, 6}));
      },
      &error));
  // Counted after the picture is added but before the trip, so the one extra record at the end can
  // be put down to the return.
  const std::size_t before = backupRecords();

  app().enterBackground();
  settle();
  ns::Clock::advance(30);
  app().enterForeground();
  ns::RunLoop::main().drain();
  // 1.4 s and then 0.1 s enclose the delay from both sides: work that came early fails the first
  // check, work that came late the second.
  ns::Clock::advance(1.4);
  EXPECT_EQ(backupRecords(), before) << "not before 1.5 s";
  ns::Clock::advance(0.1);
  // The asset library answers on the main queue.
  ns::RunLoop::main().drain();
  EXPECT_EQ(backupRecords(), before + 1) << "the new picture waits for its backup";
}

struct ResumeCase {
  const char* what;
  int probeStatus;
  bool resumed;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.what; }

class InterruptedDownload : public OldForegroundTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(InterruptedDownload, GoesOnWithItsResumeStateOnceTheServerAnswersTheProbe) {
  const ResumeCase& c = GetParam();
  // The failure is set up before the launch, so no probe can get a good answer first.
  if (c.probeStatus != 200) server_.korp().failWith("/ping", "", c.probeStatus);
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // Two rounds, so that work which the first round only schedules or queues can still run before
  // the download starts.
  for (int i = 0; i < 2; ++i) {
    ns::Clock::advance(2);
    ns::RunLoop::main().drain();
  }
  auto record = startInterruptedDownload();
  ASSERT_EQ(TransferViewController::sharedManager()->downloadController()->isFileDownloading(), record);
  // From here the probe count starts at zero, and the one probe awaited below belongs to the
  // return.
  server_.korp().clearRequests();

  app().enterBackground();
  ns::RunLoop::main().drain();
  ns::Clock::advance(20);
  app().enterForeground();
  ns::RunLoop::main().drain();
  ns::Clock::advance(1.4);
  EXPECT_EQ(probes(server_), 0u) << "not before 1.5 s";
  ns::Clock::advance(0.1);
  ASSERT_TRUE(pollUntil([&] { return probes(server_) == 1; }, 0.05));
  const std::string resumeFile = ResumeFile::pathForCacheFile(cacheFile_);
  // The header names the document, the revision and the server. The first two must equal what the
  // helper gave the record, and the host is the loopback address the task loads from.
  const ResumeFileHeader header{"gns://A/B", "r1", "127.0.0.1"};
  if (c.resumed) {
    // The resume state is produced asynchronously, so its file is awaited first; the record and
    // the task are looked at once it can be read.
    ASSERT_TRUE(pollUntil([&] { return ResumeFile::read(cacheFile_, header).has_value(); }, 0.05));
    EXPECT_FALSE(ResumeFile::read(cacheFile_, header)->empty());
    EXPECT_EQ(record->status(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(record->progress().value_or(-1)), 0.025f);
    EXPECT_EQ(record->downloadedSize(), kReceived);
    EXPECT_NE(task_->state(), ns::NSURLSessionTaskStateRunning) << "the task gave up its state";
  } else {
    // The probe's answer has come and its completion has run: only the held
    // download is still in flight.
    ASSERT_TRUE(pollUntil([] { return ns::ActivityToken::liveCount() == 1; }, 0.05));
    ns::RunLoop::main().drain();
    EXPECT_EQ(task_->state(), ns::NSURLSessionTaskStateRunning) << "the task is left alone";
    // Checked by existence and not by reading, so that a file with another header would be noticed
    // too.
    EXPECT_FALSE(std::filesystem::exists(resumeFile));
  }
  EXPECT_EQ(ns::File::readText(cacheFile_).value_or(""), "the user's earlier copy") << "resume bytes never go into the copy";
}

INSTANTIATE_TEST_SUITE_P(Probe, InterruptedDownload,
                         testing::Values(ResumeCase{"the server answers", 200, true},
                                         ResumeCase{"the server fails", 500, false}),
                         [](const auto& info) { return std::string(info.param.resumed ? "Answered" : "Failed"); });

TEST_F(OldForegroundTest, TheSignOutThatKeepsTheDataStopsTheDownloadInStateSevenWithItsResumeState) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  ns::Clock::advance(2);
  settle();
  auto record = startInterruptedDownload();
  store()->handleWithLogoutWithoutClearCache();
  // The sign-out has not run yet when the call returns, which is why everything below waits for
  // the resume file first.
  EXPECT_TRUE(store()->sFlagIsLogin()) << "queued on the main queue";
  ASSERT_TRUE(pollUntil(
      [&] { return ResumeFile::read(cacheFile_, ResumeFileHeader{"gns://A/B", "r1", "127.0.0.1"}).has_value(); },
      0.05));
  // State 7 sets this stop apart from the interrupted download above, whose record stays in state
  // 1.
  EXPECT_EQ(record->status(), 7);
  EXPECT_EQ(record->downloadedSize(), kReceived);
  EXPECT_FALSE(store()->sFlagIsLogin());
  EXPECT_TRUE(store()->accountInvalidFlag());
  EXPECT_TRUE(delegate->LoginController());
  EXPECT_EQ(ns::File::readText(cacheFile_).value_or(""), "the user's earlier copy");
  EXPECT_FALSE(store()->coreDataOperator()->managedObjectContext()->hasChanges()) << "saved";
}

}  // namespace
