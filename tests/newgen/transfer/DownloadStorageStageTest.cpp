// The storage stage of a download against a local storage service: the
// cache file's limits, its extension, and the resume state kept beside it,
// which serves only the same document, revision and storage host and is
// never read from the cache file itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/helpers/NSString+KivelaLength.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadSteps.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/TestServer.h"
#include "tests/newgen/transfer/DownloadCacheFile.h"

namespace {

using corvane::test::TestServer;

class DownloadStorageStageTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticesMutex_);
      notices_.push_back(text + "|" + image);
    });
  }
  void TearDown() override {
    store_->setNoticePresenter(nullptr);
    DownloadFixture::TearDown();
  }

  std::vector<std::string> notices() {
    std::lock_guard lock(noticesMutex_);
    return notices_;
  }

  // Starts the storage stage of the record with this storage URL, as a
  // ticket answer for a plain copy would.
  static std::shared_ptr<PXDDownloadRequest> startStorage(const std::shared_ptr<DocDownload>& record,
                                                          const std::string& url) {
    auto request = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
    request->sendRequest_download_isPOST_headFields_body(url, 1, ns::Dictionary{}, std::nullopt);
    return request;
  }


  // The Range header of the storage service's last GET of the path ("" for
  // a request from the first byte); waits for it.
  static std::string rangeOfNextGet(TestServer& server, const std::string& path, std::size_t before) {
    ns::RunLoop::main().runUntil([&] { return server.requestsFor(path).size() > before; });
    return server.requestsFor(path).back().header("Range");
  }

  // The platform's resume state of a transfer of the path stopped after its
  // first 5000 bytes, as a pause gets it.
  static std::optional<ns::Data> pausedTransferState(TestServer& server, const std::string& path,
                                                     const std::string& url) {
    std::optional<ns::Data> state;
    auto hold = server.hold(path, "", 5000);
    auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(ns::URLRequest(url));
    task->resume();
    ns::RunLoop::main().runUntil([&] { return task->countOfBytesReceived() >= 5000; });
    bool done = false;
    task->cancelByProducingResumeData([&](std::optional<ns::Data> data) {
      state = std::move(data);
      done = true;
    });
    ns::RunLoop::main().runUntil([&] { return done; });
    return state;
  }

  // Ends the record's storage task for good: the record stops downloading
  // first, so no later completion takes the task up again.
  void stopStorageTask(const std::shared_ptr<DocDownload>& record) {
    auto task = store_->downloadingTask();
    record->setStatus(statusValue(DocDownloadStatus::Paused));
    if (!task) return;
    task->cancel();
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    ns::RunLoop::main().drain();
    store_->setDownloadingTask(nullptr);
    store_->setDocDownload_downloading(nullptr);
  }

  std::mutex noticesMutex_;
  std::vector<std::string> notices_;
};

TEST_F(DownloadStorageStageTest, CachePathAndNameLimits) {
  TestServer server;
  server.putFile("/files/doc", std::string(1000, 'd'));
  // The absolute root every relative cache path is joined to.
  const std::string root = PXDData::getAbsolutePathWithRelativePath("");
  const std::uint64_t rootCount = charactorNumber(root + "/");

  // A relative path of folders of at most 200 units whose whole absolute
  // path counts `count` (an ideograph in the last folder counts 3).
  auto relativePathCounting = [&](std::uint64_t count, bool withIdeograph) {
    std::string relative;
    std::uint64_t left = count - rootCount - charactorNumber("f.txt");
    if (withIdeograph) {
      relative += "\xE6\x96\x87/";
      left -= 4;
    }
    while (left > 0) {
      std::uint64_t part = std::min<std::uint64_t>(left - 1, 200);
      if (left - part - 1 == 1) part -= 1;  // no empty folder name
      relative += std::string(part, 'p') + "/";
      left -= part + 1;
    }
    return relative + "f.txt";
  };

  struct Case {
    const char* what;
    std::uint64_t pathCount;
    bool ideograph;
    std::size_t nameUnits;
    std::optional<std::string> failure;
  };
  const Case cases[] = {
      {"a path of 1016 counted bytes starts", 1016, false, 5, std::nullopt},
      {"a path of 1017 counted bytes fails", 1017, false, 5, std::string(DownloadSteps::kPathTooLongText)},
      {"an ideograph counts three", 1017, true, 5, std::string(DownloadSteps::kPathTooLongText)},
      {"a name of 255 units starts", 300, false, 255, std::nullopt},
      {"a name of 256 units fails", 300, false, 256, std::string(DownloadSteps::kNameTooLongText)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string relative = relativePathCounting(c.pathCount, c.ideograph);
    ASSERT_EQ(charactorNumber(PXDData::getAbsolutePathWithRelativePath(relative)), c.pathCount);
    const std::string name = std::string(c.nameUnits - 4, 'n') + ".txt";
    auto record = download("gns://L/" + std::to_string(++n), name);
    record->setCachePath(relative);
    // The name's extension is the path's: nothing is rewritten.
    context_->save();
    {
      std::lock_guard lock(noticesMutex_);
      notices_.clear();
    }
    world_.recorded.clear();
    const std::size_t before = server.requestsFor("/files/doc").size();
    startStorage(record, server.urlForPath("/files/doc"));
    ns::RunLoop::main().drain();
    if (c.failure) {
      EXPECT_EQ(notices(), std::vector<std::string>{*c.failure + "|哭脸"});
      EXPECT_EQ(record->status(), 6);
      EXPECT_EQ(store_->downloadingTask(), nullptr);
      EXPECT_EQ(store_->docDownload_downloading(), nullptr);
      ns::Clock::advance(0.2);
      ns::RunLoop::main().runUntil([&] { return world_.recorded.count("PXDTransfer.PXDDownloadStartDownload") > 0; });
      EXPECT_EQ(server.requestsFor("/files/doc").size(), before);
    } else {
      EXPECT_TRUE(notices().empty());
      EXPECT_EQ(record->status(), 1);
      ASSERT_NE(store_->downloadingTask(), nullptr);
      EXPECT_EQ(DownloadTaskClaim::docIDOfDescription(store_->downloadingTask()->taskDescription()), record->docID());
      EXPECT_EQ(store_->docDownload_downloading(), record);
      EXPECT_EQ(rangeOfNextGet(server, "/files/doc", before), "");
      stopStorageTask(record);
    }
  }
}

// The storage request writes no more than the download is known to hold:
// the ticket's size, else the size the record has from its entry; for a
// watermarked copy, the length its watermark answer gives with the margin,
// else nothing (the URL loading's own bound).
TEST_F(DownloadStorageStageTest, TheStorageAnswerIsBoundedByWhatIsKnownOfTheDownload) {
  TestServer server;
  server.putFile("/files/doc", std::string(1000, 'd'));
  constexpr std::int64_t kMargin = DownloadSteps::kCopyLengthMargin;
  const struct {
    const char* what;
    std::optional<std::int64_t> recordSize;
    bool watermarkAnswer;
    std::optional<std::int64_t> answerSize;
    std::int64_t bound;
  } cases[] = {
      {"the ticket's size", 77, false, 4000, 4000},
      {"a ticket without a size: the record's", 4000, false, std::nullopt, 4000},
      {"no size known", std::nullopt, false, std::nullopt, 0},
      {"a small copy: its length and the margin", 4000, true, 2052, 2052 + kMargin},
      {"a large copy: twice its length", 4000, true, 10 * kMargin, 20 * kMargin},
      {"a copy of no told length", 4000, true, std::nullopt, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = download("gns://L/bound" + std::to_string(++n), "doc.txt");
    record->setDataSize(c.recordSize);
    record->setCacheType(c.watermarkAnswer ? 1 : 0);
    context_->save();
    auto request = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
    request->setIsNeedDownloadWaterMark(c.watermarkAnswer);
    const ns::Array storage{ns::Value("GET"), ns::Value(server.urlForPath("/files/doc"))};
    ns::Dictionary answer{{"authrequest", ns::Value(storage)}, {"need_watermark", c.watermarkAnswer ? 1 : 0}};
    if (c.answerSize) answer.set("size", static_cast<long long>(*c.answerSize));
    request->sendAuthDownloadRequest(answer);
    ASSERT_NE(store_->downloadingTask(), nullptr);
    EXPECT_EQ(store_->downloadingTask()->originalRequest()->answerLengthLimit(), c.bound);
    stopStorageTask(record);
  }
}

TEST_F(DownloadStorageStageTest, CacheFileExtensionFollowsTheCopyKind) {
  TestServer server;
  server.putFile("/files/doc", "content");
  struct Case {
    const char* name;
    std::int64_t cacheType;
    const char* endsWith;
  };
  const Case cases[] = {
      {"r.docx", 1, "/downloadCache/r.pdf"},
      {"Report.DOCX", 0, "/downloadCache/Report.DOCX"},
      {"notes.md", 0, "/downloadCache/notes.md"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = download("gns://E/" + std::to_string(++n), c.name);
    record->setCacheType(c.cacheType);
    context_->save();
    auto request = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
    // A watermarked copy comes from its own stage: the storage stage is its
    // second answer.
    request->setIsNeedDownloadWaterMark(c.cacheType == 1);
    request->sendRequest_download_isPOST_headFields_body(server.urlForPath("/files/doc"), 1, ns::Dictionary{},
                                                         std::nullopt);
    ns::RunLoop::main().drain();
    ASSERT_TRUE(record->cachePath());
    EXPECT_TRUE(record->cachePath()->ends_with(c.endsWith)) << *record->cachePath();
    EXPECT_TRUE(record->hasChanges() == false);
    stopStorageTask(record);
  }
}

TEST_F(DownloadStorageStageTest, ResumeStateServesOnlyTheSameDocumentRevisionAndHost) {
  TestServer server;
  const std::string content(300000, 'r');
  server.putFile("/files/big.bin", content);
  struct Case {
    const char* what;
    std::string headerRevision;
    std::string headerHost;
    bool resumes;
  };
  const Case cases[] = {
      {"the same document, revision and host resume", "r1", "127.0.0.1", true},
      {"another revision starts fresh", "r0", "127.0.0.1", false},
      {"another storage host starts fresh", "r1", "127.0.0.2", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = download("gns://R/" + std::to_string(++n), "big.bin");
    record->setRev("r1");
    record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType("big.bin", *record->docID(),
                                                                                "downloadCache"));
    context_->save();
    const std::string cacheFile = downloadCacheFileOf(record);
    // The user's earlier copy stays where it is and is never read as state.
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("earlier copy")));

    const auto state = pausedTransferState(server, "/files/big.bin", server.urlForPath("/files/big.bin"));
    ASSERT_TRUE(state && !state->empty());
    ASSERT_TRUE(ResumeFile::write(cacheFile, ResumeFileHeader{*record->docID(), c.headerRevision, c.headerHost}, *state));

    const std::size_t before = server.requestsFor("/files/big.bin").size();
    startStorage(record, server.urlForPath("/files/big.bin"));
    const std::string range = rangeOfNextGet(server, "/files/big.bin", before);
    if (c.resumes) {
      EXPECT_TRUE(range.starts_with("bytes=")) << range;
      EXPECT_NE(range, "bytes=0-");
    } else {
      EXPECT_EQ(range, "");
      // State that does not match is gone.
      EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile)));
    }
    EXPECT_EQ(ns::File::readText(cacheFile), "earlier copy");
    stopStorageTask(record);
  }
}

TEST_F(DownloadStorageStageTest, AStoredURLNearItsExpiryStartsFresh) {
  TestServer server;
  const std::string content(300000, 'x');
  server.putFile("/files/exp.bin", content);
  struct Case {
    const char* what;
    std::int64_t expiresIn;
    bool resumes;
  };
  const Case cases[] = {
      {"a minute left: the stored URL goes on", 60, true},
      {"nine seconds left: fresh", 9, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expires = std::to_string(DownloadSteps::nowForResumeCheck() + c.expiresIn);
    const std::string storedURL = server.urlForPath("/files/exp.bin") + "?Expires=" + expires + "&Signature=a";
    const std::string newURL = server.urlForPath("/files/exp.bin") + "?Expires=" + expires + "0&Signature=b";
    auto record = download("gns://X/" + std::to_string(++n), "exp.bin");
    record->setRev("r1");
    record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType("exp.bin", *record->docID(),
                                                                                "downloadCache"));
    context_->save();
    const auto state = pausedTransferState(server, "/files/exp.bin", storedURL);
    ASSERT_TRUE(state && !state->empty());
    ASSERT_TRUE(ResumeFile::write(downloadCacheFileOf(record), ResumeFileHeader{*record->docID(), "r1", "127.0.0.1"}, *state));

    const std::size_t before = server.requestsFor("/files/exp.bin").size();
    startStorage(record, newURL);
    const std::string range = rangeOfNextGet(server, "/files/exp.bin", before);
    EXPECT_EQ(!range.empty(), c.resumes) << range;
    // A resumed task goes on with the stored URL.
    EXPECT_EQ(server.requestsFor("/files/exp.bin").back().queryValue("Signature"), c.resumes ? "a" : "b");
    stopStorageTask(record);
  }
}

}  // namespace
