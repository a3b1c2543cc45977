// The old background session's events on the old server: a download ends
// in the user's cache with its record finished and the old screens told, a
// pause goes on by a byte range, a new revision starts fresh, and a task
// carried over a relaunch is taken up by its record, never doubled.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSession.h"
#include "oldgen/transfer/KMDownloadRequest.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/PauseAtTheEndRows.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;
using corvane::test::TestCorvane;

class OldDownloadSessionTest : public OldDownloadFixture {
 protected:
  void SetUp() override {
    OldDownloadFixture::SetUp();
    // A session an earlier suite of the process made goes, with its tasks.
    forgetSession();
  }
  void TearDown() override {
    OldDownloadFixture::TearDown();
    forgetSession();
  }

  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    return KMData::resumeCacheFilePathOfDownload(d, false).value_or("");
  }
  void waitForStatus(const std::shared_ptr<DocDownload>& d, DocDownloadStatus status) {
    waitFor([&] { return d->status() == statusValue(status) && !store().downloadingTask(); });
    ns::RunLoop::main().drain();
  }
  std::vector<corvane::test::ServerRequest> storageGets(const std::string& docid) {
    return corvane().storageRequests(docid);
  }

  // The download is started and its storage transfer held by the server.
  void startUntilHeld(const std::shared_ptr<DocDownload>& d, corvane::test::TestServer::Hold& hold) {
    start(d);
    // The storage task is made on the main queue once the ticket is in.
    waitFor([&] { return store().downloadingTask() != nullptr; });
    ASSERT_TRUE(hold.waitUntilHeld());
  }

  // The user pauses the running download from the list: it stops with its
  // resume state kept beside the cache file.
  void pauseFromTheList(const std::shared_ptr<DocDownload>& d) {
    auto task = store().downloadingTask();
    ASSERT_TRUE(task);
    store().pauseDownloading();
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    ns::RunLoop::main().drain();
    ASSERT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
    ASSERT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d))));
  }
  void restart(const std::shared_ptr<DocDownload>& d) {
    d->setStatus(statusValue(DocDownloadStatus::Downloading));
    context_->save();
    store().setDocDownload_downloading(nullptr);
    start(d);
  }

  // The process ends: the session object, the store's memory and every
  // transfer in flight go; what the sandbox and the tree's store hold stays.
  void simulateRelaunch() {
    context_->save();
    forgetSession();
    store().setDocDownload_downloading(nullptr);
    store().setDownloadingTask(nullptr);
    store().setProgress(0);
    store().setTotalLenDownloaded(0);
    store().setIsDownloadSavingFlag(false);
  }
  void forgetSession() {
    store().setBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }

  static std::size_t recordsOf(const std::string& docid) {
    return KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_BY_DOCID",
                                                                  ns::Dictionary{{"DOCID", docid}})
        .size();
  }

  std::string finishedNotice() { return store().getLocalizableStringForKey_withTable("下载完成") + "|笑脸"; }
};

TEST_F(OldDownloadSessionTest, PlainAndWatermarkedCopiesFinishInTheCacheAndTheListIsTold) {
  struct Case {
    const char* what;
    bool watermarked;
    const char* name;
    const char* cacheName;
  };
  const Case cases[] = {
      {"a plain copy", false, "Report.docx", "/downloadCache/Report.docx"},
      {"a watermarked copy", true, "Plan.docx", "/downloadCache/Plan.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OrgEntry file = corvane().addDownloadFile(folder_, c.name, 70000);
    if (c.watermarked) {
      corvane().organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
      corvane().setWatermarkedCopy(file.docid, "%PDF-1.4 plan, marked");
    }
    const std::size_t noticesBefore = notices().size();
    auto d = recordOf(file);
    start(d);
    waitForStatus(d, DocDownloadStatus::Finished);

    const std::string cacheFile = cacheFileOf(d);
    EXPECT_TRUE(cacheFile.ends_with(c.cacheName)) << cacheFile;
    if (c.watermarked) {
      EXPECT_EQ(ns::File::readText(cacheFile), corvane().watermarkedCopy(file.docid));
      EXPECT_EQ(corvane().storage().requestsFor(TestCorvane::watermarkStagePath(file.docid)).size(), 1u);
    } else {
      EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFile));
    }
    EXPECT_EQ(mirroredStatusOf(d), statusValue(DocDownloadStatus::Finished));
    EXPECT_EQ(d->progress(), 1.0);
    EXPECT_EQ(d->downloadedSize(), 70000);
    EXPECT_TRUE(d->downloadDate());
    EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile)));
    // The list took the running download and heard the whole file.
    EXPECT_EQ(store().docDownload_downloading(), nullptr);
    EXPECT_EQ(store().isDownloadSavingFlag(), false);
    EXPECT_EQ(TransferViewController::sharedManager()->downloadController()->runningProgress(), 1.0f);
    EXPECT_EQ(OpenFileWithOtherappView::sharedManager()->openProgress(), 1.0f);
    const auto shown = notices();
    ASSERT_EQ(shown.size(), noticesBefore + 1);
    EXPECT_EQ(shown.back(), finishedNotice());
    EXPECT_TRUE(performer().recorded().empty());
  }
}

TEST_F(OldDownloadSessionTest, APausedDownloadGoesOnByAByteRangeToTheSameBytes) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "big.bin", 400000, "rev-1");
  auto d = recordOf(file);
  {
    auto hold = corvane().holdStorage(file.docid, 100000);
    startUntilHeld(d, hold);
    pauseFromTheList(d);
  }
  const std::size_t before = storageGets(file.docid).size();
  restart(d);
  waitForStatus(d, DocDownloadStatus::Finished);

  const auto gets = storageGets(file.docid);
  ASSERT_EQ(gets.size(), before + 1);
  const std::string range = gets.back().header("Range");
  EXPECT_TRUE(range.starts_with("bytes=")) << range;
  EXPECT_NE(range, "bytes=0-");
  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
  EXPECT_LT(corvane().storageBytesServed(file.docid), 400000u + 100000u);
  EXPECT_EQ(vlsp().requestsFor("/file", "osdownload").size(), 2u);
}

// The network's cut reaching a row a pause already set waiting (the pause
// came as the transfer ended, with no transfer left to cancel): nobody else
// has the cut's resume data, which the row keeps, and it goes on from it.
TEST_F(OldDownloadSessionTest, ACutThatReachesARowAlreadyPausedKeepsItsBytesForTheResume) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "cut.bin", 400000, "rev-1");
  auto d = recordOf(file);
  std::shared_ptr<ns::URLSessionTask> task;
  {
    auto hold = corvane().holdStorage(file.docid, 100000);
    startUntilHeld(d, hold);
    task = store().downloadingTask();
    ASSERT_TRUE(task);
    waitFor([&] { return task->countOfBytesReceived() >= 100000; });
    d->setStatus(statusValue(DocDownloadStatus::WaitingForNetwork));
    d->docRelation()->docDetail()->setDownloadStatus(statusValue(DocDownloadStatus::WaitingForNetwork));
    context_->save();
    hold.drop();
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != task; });
    ns::RunLoop::main().drain();
  }
  EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::WaitingForNetwork)) << "as the pause left it";
  ASSERT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)))) << "its bytes are kept";
  const std::int64_t kept = d->downloadedSize().value_or(0);
  EXPECT_EQ(kept, 100000);
  restart(d);
  waitForStatus(d, DocDownloadStatus::Finished);
  EXPECT_EQ(storageGets(file.docid).back().header("Range"), "bytes=" + std::to_string(kept) + "-");
  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
}

// A pause that meets a transfer at its end loses nothing, whichever came
// first: the end that is in wins (the file in the cache, the record
// finished), or the pause keeps the bytes and the row goes on from them;
// neither tells a failure.
TEST_F(OldDownloadSessionTest, APauseAtTheTransfersEndLosesNothing) {
  using corvane::test::PauseMoment;
  constexpr std::size_t kSize = 300000;
  int n = 0;
  for (const auto& row : corvane::test::kPauseAtTheEndRows) {
    for (int round = 0; round < row.rounds; ++round) {
      SCOPED_TRACE(testing::Message() << row.name << ", round " << round);
      const OrgEntry file = corvane().addDownloadFile(folder_, "end" + std::to_string(++n) + ".bin", kSize, "r1");
      auto d = recordOf(file);
      const auto before = corvane::test::temporaryFiles();
      std::shared_ptr<ns::URLSessionTask> task;
      {
        auto lastByte = corvane().holdStorage(file.docid, kSize - 1);
        startUntilHeld(d, lastByte);
        task = store().downloadingTask();
        ASSERT_TRUE(task);
        waitFor([&] { return task->countOfBytesReceived() >= static_cast<std::int64_t>(kSize - 1); });
        ASSERT_TRUE(corvane::test::pauseAtTheEnd(row, lastByte, task, [&] { store().pauseDownloading(); }));
        waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted && !store().downloadingTask(); });
      }
      ns::RunLoop::main().runUntilIdle();
      const auto toldAFailure = [&] {
        for (const auto& text : notices())
          if (text.find("失败") != std::string::npos) return true;
        return false;
      };
      EXPECT_FALSE(toldAFailure()) << testing::PrintToString(notices());
      const std::string cacheFile = cacheFileOf(d);
      if (d->status() == statusValue(DocDownloadStatus::Finished)) {
        EXPECT_NE(row.moment, PauseMoment::LastByteHeld);
        EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFile));
        EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile)));
        EXPECT_EQ(d->downloadedSize(), static_cast<std::int64_t>(kSize));
      } else {
        ASSERT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
        EXPECT_NE(row.moment, PauseMoment::EndIn) << "the end that was in is lost";
        ASSERT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile))) << "its bytes are kept";
        const std::int64_t kept = d->downloadedSize().value_or(0);
        EXPECT_GE(kept, static_cast<std::int64_t>(kSize - 1));
        restart(d);
        waitForStatus(d, DocDownloadStatus::Finished);
        EXPECT_FALSE(toldAFailure()) << testing::PrintToString(notices());
        EXPECT_EQ(storageGets(file.docid).back().header("Range"), "bytes=" + std::to_string(kept) + "-");
        EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
      }
      EXPECT_TRUE(corvane::test::temporaryFilesBesides(before).empty()) << "no partial left behind";
    }
  }
}

// A download that stops on its way leaves its partial data only to a row
// that goes on from it: a row cut by the network keeps it and its resume
// takes the rest byte for byte; a row whose storage went silent until the
// time-out keeps nothing, its partial data gone at once, and it then fetches
// the whole file.
TEST_F(OldDownloadSessionTest, AStoppedDownloadLeavesItsPartialDataOnlyToARowThatGoesOnFromIt) {
  constexpr std::uint64_t kSize = 400000;
  constexpr std::size_t kStopAt = 150000;
  enum class Stop { Cut, TimedOut };
  const struct {
    const char* what;
    Stop stop;
    bool kept;
    const char* told;
  } cases[] = {
      {"cut by the network", Stop::Cut, true, "无法连接服务器"},
      {"the storage silent until the time-out", Stop::TimedOut, false, "您的请求已超时"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = corvane::test::temporaryFiles();
    const OrgEntry file = corvane().addDownloadFile(folder_, "s" + std::to_string(++n) + ".bin", kSize, "r1");
    auto d = recordOf(file);
    const std::size_t shownBefore = performer().recorded().size();
    ns::URLSessionDownloadTaskPtr task;
    if (c.stop == Stop::Cut) {
      corvane().cutStorageAfter(file.docid, kStopAt);
      start(d);
      waitFor([&] { return (task = store().downloadingTask()) != nullptr; });
      waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted && !store().downloadingTask(); });
      corvane().storage().clearFaults();
    } else {
      auto hold = corvane().holdStorage(file.docid, kStopAt);
      startUntilHeld(d, hold);
      task = store().downloadingTask();
      waitFor([&] { return task->countOfBytesReceived() >= static_cast<std::int64_t>(kStopAt); });
      ns::Clock::advance(KMDownloadRequest::kStorageTimeout + 1);
      waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted && !store().downloadingTask(); });
      hold.drop();
    }
    ns::RunLoop::main().drain();
    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
    // Paused by the network, not by the person: told as the network's failure.
    const auto shown = performer().recorded();
    ASSERT_EQ(shown.size(), shownBefore + 1) << testing::PrintToString(shown);
    EXPECT_EQ(shown.back(), "notice:" + store().getLocalizableStringForKey_withTable(c.told) + "|哭脸");
    const auto left = corvane::test::temporaryFilesBesides(before);
    if (c.kept) {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left.begin()->second, kStopAt);
      EXPECT_TRUE(ResumeFile::header(cacheFileOf(d)));
    } else {
      EXPECT_TRUE(left.empty()) << left.begin()->first;
      EXPECT_FALSE(ResumeFile::header(cacheFileOf(d)));
    }

    const std::size_t gets = storageGets(file.docid).size();
    restart(d);
    waitForStatus(d, DocDownloadStatus::Finished);
    EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
    EXPECT_EQ(storageGets(file.docid).back().header("Range"), c.kept ? "bytes=" + std::to_string(kStopAt) + "-" : "");
    EXPECT_EQ(corvane().storageBytesServedSince(file.docid, gets), c.kept ? kSize - kStopAt : kSize);
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(before).empty());
  }
}

// Resume data the store cannot keep for its row (the row deleted meanwhile,
// its resume file not written for want of room) takes its partial file with
// it; kept, the partial file stays for the row's resume.
TEST_F(OldDownloadSessionTest, ResumeDataARowCannotKeepTakesItsPartialFileWithIt) {
  enum class Row { Kept, Deleted, NoRoom };
  int n = 0;
  for (const Row row : {Row::Kept, Row::Deleted, Row::NoRoom}) {
    SCOPED_TRACE(row == Row::Kept ? "kept" : row == Row::Deleted ? "the row deleted" : "no room for the resume file");
    const OrgEntry file = corvane().addDownloadFile(folder_, "k" + std::to_string(++n) + ".bin", 1000, "r1");
    auto d = recordOf(file);
    d->setRev("r1");
    const std::string cacheFile = KMData::resumeCacheFilePathOfDownload(d, true).value_or("");
    ASSERT_FALSE(cacheFile.empty());
    std::filesystem::create_directories(std::filesystem::path(cacheFile).parent_path());
    const std::string partial = ns::Sandbox::temporaryDirectory() + "/download-keep.tmp";
    ASSERT_TRUE(ns::File::writeAtomically(partial, std::string(123, 'p')));
    const ns::Data resume = corvane::test::resumeDataNaming("download-keep.tmp", 123);
    if (row == Row::Deleted) context_->deleteObject(d);
    if (row == Row::NoRoom)
      ns::File::failWritesUnderForTesting(std::filesystem::path(cacheFile).parent_path().string(), ENOSPC);
    KMData::sharedInstance()->keepResumeDataOfDownload(d, resume, "127.0.0.1");
    ns::File::failWritesUnderForTesting(std::nullopt, 0);
    EXPECT_EQ(std::filesystem::exists(partial), row == Row::Kept);
    EXPECT_EQ(ResumeFile::read(cacheFile, ResumeFileHeader{file.docid, "r1", "127.0.0.1"}).has_value(),
              row == Row::Kept);
    std::filesystem::remove(partial);
    ResumeFile::clear(cacheFile);
  }
}

TEST_F(OldDownloadSessionTest, ANewRevisionAfterAPauseStartsFromTheFirstByte) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "plan.bin", 300000, "rev-1");
  auto d = recordOf(file);
  {
    auto hold = corvane().holdStorage(file.docid, 100000);
    startUntilHeld(d, hold);
    pauseFromTheList(d);
  }
  const OrgEntry changed = corvane().changeDownloadFile(file.docid, 250000);
  const std::size_t before = storageGets(file.docid).size();
  restart(d);
  waitForStatus(d, DocDownloadStatus::Finished);

  const auto gets = storageGets(file.docid);
  ASSERT_EQ(gets.size(), before + 1);
  EXPECT_EQ(gets.back().header("Range"), "");
  EXPECT_EQ(d->rev(), changed.rev);
  EXPECT_EQ(d->downloadedSize(), 250000);
  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
}

TEST_F(OldDownloadSessionTest, ATaskCarriedOverARelaunchIsTakenUpByItsRecordAndFinishesOnce) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "carried.bin", 400000);
  auto d = recordOf(file);
  auto hold = corvane().holdStorage(file.docid, 100000);
  startUntilHeld(d, hold);
  const auto taskID = store().downloadingTask()->taskIdentifier();
  const std::size_t recordsBefore = recordsOf(file.docid);

  simulateRelaunch();
  auto session = KMDownloadRequest::init()->getBackgroundSession();
  // Taken up as the session is made.
  ASSERT_TRUE(store().downloadingTask());
  EXPECT_EQ(store().downloadingTask()->taskIdentifier(), taskID);
  EXPECT_EQ(store().docDownload_downloading(), d);
  hold.release();
  waitForStatus(d, DocDownloadStatus::Finished);

  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
  EXPECT_EQ(mirroredStatusOf(d), statusValue(DocDownloadStatus::Finished));
  EXPECT_EQ(ticketsSent(), 1u);
  EXPECT_LE(storageGets(file.docid).size(), 2u);
  // No second record was made for the document.
  EXPECT_EQ(recordsOf(file.docid), recordsBefore);
}

TEST_F(OldDownloadSessionTest, TheLaunchStepLetsATaskTakenUpRunAndStartsNoSecondTransfer) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "launch.bin", 400000);
  auto d = recordOf(file);
  auto hold = corvane().holdStorage(file.docid, 100000);
  startUntilHeld(d, hold);
  const auto taskID = store().downloadingTask()->taskIdentifier();

  simulateRelaunch();
  KMTabBarController::init()->startDownload();
  // The list's step, 0.2 s on, finds the record's task running.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  auto list = TransferViewController::sharedManager()->downloadController();
  EXPECT_EQ(list->loadingDocID(), "");
  ASSERT_TRUE(store().downloadingTask());
  EXPECT_EQ(store().downloadingTask()->taskIdentifier(), taskID);
  EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Downloading));
  hold.release();
  waitForStatus(d, DocDownloadStatus::Finished);

  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
  EXPECT_EQ(ticketsSent(), 1u);
  EXPECT_LE(storageGets(file.docid).size(), 2u);
}

// One bad answer to the ranged request of a resumed download, after a pause
// or a cut: an error keeps the bytes kept for the next start (the record
// paused, the storage's failure told), a whole answer becomes the copy.
TEST_F(OldDownloadSessionTest, OneBadAnswerToAResumeLosesNoBytesAndAWholeAnswerIsTheCopy) {
  constexpr std::uint64_t kSize = 400000;
  constexpr std::size_t kStopAt = 100000;
  enum class Answer { Error, Whole };
  const struct {
    const char* what;
    bool cut;
    Answer answer;
  } cases[] = {
      {"paused, then a 503", false, Answer::Error},
      {"cut, then a 503", true, Answer::Error},
      {"paused, then the whole file", false, Answer::Whole},
      {"cut, then the whole file", true, Answer::Whole},
  };
  const std::string failureNotice =
      store().getLocalizableStringForKey_withTable(DownloadCompletion::kToastSizeWrong) + "|哭脸";
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OrgEntry file = corvane().addDownloadFile(folder_, "b" + std::to_string(++n) + ".bin", kSize, "rev-1");
    const std::string object = TestCorvane::storageObjectPath(file.docid);
    auto d = recordOf(file);
    if (c.cut) {
      corvane().cutStorageAfter(file.docid, kStopAt);
      start(d);
      waitForStatus(d, DocDownloadStatus::Paused);
      corvane().storage().clearFaults();
    } else {
      auto hold = corvane().holdStorage(file.docid, kStopAt);
      startUntilHeld(d, hold);
      pauseFromTheList(d);
    }
    ASSERT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d))));
    const std::string range = "bytes=" + std::to_string(kStopAt) + "-";

    if (c.answer == Answer::Error) {
      corvane().refuseStorage(object, {.status = 503, .times = 1});
    } else {
      corvane().setStorageIgnoresRanges(true);
    }
    const std::size_t noticesBefore = notices().size();
    const std::size_t gets = storageGets(file.docid).size();
    restart(d);
    waitFor([&] { return d->status() != statusValue(DocDownloadStatus::Downloading) && !store().downloadingTask(); });
    ns::RunLoop::main().drain();
    corvane().setStorageIgnoresRanges(false);
    EXPECT_EQ(storageGets(file.docid).back().header("Range"), range);
    if (c.answer == Answer::Whole) {
      EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Finished));
      EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
      EXPECT_EQ(corvane().storageBytesServedSince(file.docid, gets), kSize);
      continue;
    }
    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
    const auto shown = notices();
    ASSERT_EQ(shown.size(), noticesBefore + 1);
    EXPECT_EQ(shown.back(), failureNotice);
    ASSERT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d))));

    const std::size_t getsBefore = storageGets(file.docid).size();
    restart(d);
    waitForStatus(d, DocDownloadStatus::Finished);
    EXPECT_EQ(storageGets(file.docid).back().header("Range"), range);
    EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
    EXPECT_EQ(corvane().storageBytesServedSince(file.docid, getsBefore), kSize - kStopAt);
  }
}

}  // namespace
