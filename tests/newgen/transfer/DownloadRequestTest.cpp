// One document's download as the downloader starts it, against the local
// Corvane: the ticket, the watermark stage and the storage download into
// the cache; failed stages with the probe of the server; the codes that
// stop a stage; a pause while the ticket is out; and a paused download that
// goes on byte for byte, or starts afresh when its document changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/store/ResumeFile.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/newgen/transfer/DownloadOnServerFixture.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/PauseAtTheEndRows.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;
using corvane::test::TestCorvane;
using Stage = TestCorvane::DownloadStage;

class DownloadRequestTest : public DownloadOnServerFixture {
 protected:
  void waitForStatus(const std::shared_ptr<DocDownload>& d, std::int64_t status) {
    ns::RunLoop::main().runUntil([&] { return d->status() == status; });
    ns::RunLoop::main().drain();
  }

  std::size_t ticketsSent() { return corvane_.vlsp().requestsFor("/file", "osdownload").size(); }
  std::size_t probesSent() { return corvane_.korp().requestsFor("/ping").size(); }
  std::size_t storageGets(const std::string& docid) {
    return corvane_.storage().requestsFor(TestCorvane::storageObjectPath(docid)).size();
  }
  // The store's notices so far, from whichever thread told them.
  std::vector<std::string> notices() {
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  void noticeShown(const std::string& text, const std::string&) override {
    std::lock_guard lock(noticeMutex_);
    notices_.push_back(text);
  }
  // A notice says the download failed ("下载失败，文件存储不完整" and its kin).
  bool toldAFailure() {
    for (const auto& text : notices())
      if (text.find("失败") != std::string::npos) return true;
    return false;
  }
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

TEST_F(DownloadRequestTest, APlainCopyArrivesWholeUnderItsNameAndTheTicketsFacts) {
  const OrgEntry file = corvane_.addDownloadFile(folder_, "Report.DOCX", 700000, "rev-3");
  auto record = recordOf(file);
  record->setDocName("report (old name).docx");
  start(record);
  waitForStatus(record, 5);

  const auto ticket = corvane_.vlsp().requestsFor("/file", "osdownload").at(0);
  EXPECT_EQ(ticket.json["docid"].stringValue(), file.docid);
  EXPECT_FALSE(ticket.json.dictionary().contains("savename"));
  EXPECT_EQ(record->docName(), "Report.DOCX");
  EXPECT_EQ(record->dataSize(), 700000);
  EXPECT_EQ(record->rev(), "rev-3");
  EXPECT_EQ(record->docRelation()->docDetail()->rev(), "rev-3");
  EXPECT_EQ(record->cacheType(), 0);
  EXPECT_TRUE(record->cachePath()->ends_with("/downloadCache/Report.DOCX")) << *record->cachePath();
  EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(DownloadRequestTest, AWatermarkedCopyComesThroughItsStageAsPdf) {
  const OrgEntry file = corvane_.addDownloadFile(folder_, "plan.docx", 5000);
  corvane_.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
  corvane_.setWatermarkedCopy(file.docid, "%PDF-1.4 plan, marked");
  auto record = recordOf(file);
  start(record);
  waitForStatus(record, 5);

  EXPECT_EQ(record->cacheType(), 1);
  EXPECT_TRUE(record->cachePath()->ends_with("/downloadCache/plan.pdf")) << *record->cachePath();
  // The first answer's facts stay: the stage's own size is the copy's.
  EXPECT_EQ(record->dataSize(), 5000);
  EXPECT_EQ(ns::File::readText(cacheFileOf(record)), "%PDF-1.4 plan, marked");
  EXPECT_EQ(corvane_.storage().requestsFor(TestCorvane::watermarkStagePath(file.docid)).size(), 1u);
}

TEST_F(DownloadRequestTest, StopCodesGoStraightToTheMappingOthersFirstProbeTheServer) {
  struct Case {
    Stage stage;
    long code;
    bool probes;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {Stage::Ticket, 401033, false, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
      {Stage::Ticket, 404027, false, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
      {Stage::Watermark, 401033, false, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
      {Stage::Watermark, 404027, true, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
      {Stage::Ticket, 403002, true, {notice("无法下载，您的访问权限不足")}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.stage == Stage::Ticket ? " ticket" : " watermark stage"));
    const OrgEntry file = corvane_.addDownloadFile(folder_, "s" + std::to_string(++n) + ".docx", 100);
    if (c.stage == Stage::Watermark)
      corvane_.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    corvane_.failDownloadStage(c.stage, {.errcode = c.code, .errmsg = kServerText, .times = 1});
    performer_->calls.clear();
    const std::size_t probes = probesSent();
    auto record = recordOf(file);
    start(record);
    ns::RunLoop::main().runUntil([&] { return performer_->calls.size() >= c.shown.size(); });
    if (c.probes) {
      // The probe finds the server: the download has failed.
      waitForStatus(record, 6);
      EXPECT_EQ(mirroredStatusOf(record), 6);
    } else {
      ns::RunLoop::main().drain();
      EXPECT_EQ(record->status(), 1);
    }
    EXPECT_EQ(probesSent() - probes, c.probes ? 1u : 0u);
    EXPECT_EQ(performer_->calls, c.shown);
    EXPECT_EQ(storageGets(file.docid), 0u);
    EXPECT_EQ(store_->downloadingTask(), nullptr);
    store_->setIsIPDisabled(false);
    store_->setAccountInvalidFlag(false);
  }
}

TEST_F(DownloadRequestTest, AFailedStageIsPausedOrFailedByTheProbe) {
  struct Case {
    const char* what;
    long code;
    bool probeFails;
    bool offlineForOtherApp;
    std::int64_t status;
    bool probes;
  };
  const Case cases[] = {
      {"the server answers the probe: failed", 500001, false, false, 6, true},
      {"the server does not answer the probe: paused", 500001, true, false, 2, true},
      {"the mapping's waiting state stands against the probe", 503005, false, false, 2, true},
      {"the mapping's failed state stands against the probe", 403205, true, false, 6, true},
      {"no network while opening in another app: paused", 500001, false, true, 2, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OrgEntry file = corvane_.addDownloadFile(folder_, "f" + std::to_string(++n) + ".txt", 100);
    corvane_.failDownloadStage(Stage::Ticket, {.errcode = c.code, .errmsg = kServerText, .times = 1});
    if (c.probeFails) corvane_.korp().failWith("/ping", "", 500);
    auto record = recordOf(file);
    if (c.offlineForOtherApp) {
      world_.otherAppPreviewItem = record->docRelation();
      world_.otherAppIsOpen = true;
    }
    const std::size_t probes = probesSent();
    start(record);
    if (c.offlineForOtherApp) {
      // The answer is on its way when the device loses its network.
      kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
    }
    // The probe's outcome is saved and mirrored; a state the mapping set
    // stays.
    ns::RunLoop::main().runUntil([&] { return mirroredStatusOf(record) == c.status && !record->hasChanges(); });
    ns::RunLoop::main().drain();
    EXPECT_EQ(record->status(), c.status);
    EXPECT_EQ(mirroredStatusOf(record), c.status);
    EXPECT_FALSE(record->hasChanges());
    EXPECT_EQ(probesSent() - probes, c.probes ? 1u : 0u);
    // After the probe the next waiting download is asked for (the store may
    // ask too, as the network changes).
    ns::Clock::advance(0.2);
    ns::RunLoop::main().drain();
    if (c.probes) {
      EXPECT_GE(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), 1u);
    }
    world_.recorded.clear();
    corvane_.korp().clearFaults();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    world_.otherAppPreviewItem = nullptr;
    world_.otherAppIsOpen = false;
  }
}

// A 200 that is no ticket (a storage request without its address, a
// portal's page, an empty object) is a failed stage, told as the bad server
// answer it is: the probe decides the record's state, nothing is fetched.
TEST_F(DownloadRequestTest, AnAnswerWithoutStorageRequestIsAFailedStage) {
  enum class Answer { NoAddress, Page, Empty };
  const struct {
    const char* what;
    Answer answer;
  } cases[] = {
      {"an authrequest without its address", Answer::NoAddress},
      {"a portal's page", Answer::Page},
      {"an empty object", Answer::Empty},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    performer_->calls.clear();
    const OrgEntry file = corvane_.addDownloadFile(folder_, "odd" + std::to_string(++n) + ".txt", 100);
    const Answer answer = c.answer;
    corvane_.vlsp().on("/file", "osdownload",
                       [answer](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         if (answer == Answer::NoAddress)
                           out.json(ns::Dictionary{{"authrequest", ns::Array{"GET"}}, {"size", 100}});
                         else if (answer == Answer::Page)
                           out.portalPage();
                         else
                           out.json(ns::Dictionary{});
                       });
    auto record = recordOf(file);
    const std::size_t probes = probesSent();
    start(record);
    waitForStatus(record, 6);
    EXPECT_EQ(probesSent() - probes, 1u);
    EXPECT_EQ(storageGets(file.docid), 0u);
    EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
    store_->setDocDownload_downloading(nullptr);
  }
}

TEST_F(DownloadRequestTest, PausedWhileTheTicketIsOutNoStorageRequestIsMade) {
  const OrgEntry file = corvane_.addDownloadFile(folder_, "p.txt", 100);
  auto record = recordOf(file);
  {
    auto hold = corvane_.vlsp().hold("/file", "osdownload");
    start(record);
    ASSERT_TRUE(hold.runMainUntilHeld());
    EXPECT_NE(store_->dataTask_download(), nullptr);
    record->setStatus(2);
  }
  ns::RunLoop::main().runUntil([&] { return store_->dataTask_download() == nullptr; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(store_->downloadingTask(), nullptr);
  EXPECT_EQ(storageGets(file.docid), 0u);
  EXPECT_EQ(record->status(), 2);
  // Nothing at all when the record is not downloading to begin with.
  const std::size_t tickets = ticketsSent();
  start(record);
  ns::RunLoop::main().drain();
  EXPECT_EQ(ticketsSent(), tickets);
}

TEST_F(DownloadRequestTest, DeletedWhileTheTicketIsOutNoStorageRequestIsMade) {
  const OrgEntry file = corvane_.addDownloadFile(folder_, "d.txt", 100);
  auto record = recordOf(file);
  {
    auto hold = corvane_.vlsp().hold("/file", "osdownload");
    start(record);
    ASSERT_TRUE(hold.runMainUntilHeld());
    // Still reads as downloading: a deleted record keeps its last values.
    auto context = record->managedObjectContext();
    context->deleteObject(record);
    context->save();
    EXPECT_EQ(record->status(), 1);
  }
  ns::RunLoop::main().runUntil([&] { return store_->dataTask_download() == nullptr; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(store_->downloadingTask(), nullptr);
  EXPECT_EQ(storageGets(file.docid), 0u);
}

TEST_F(DownloadRequestTest, AFailedTicketOfARecordPausedMeanwhileOnlyStartsTheNextDownload) {
  const OrgEntry file = corvane_.addDownloadFile(folder_, "q.txt", 100);
  corvane_.failDownloadStage(Stage::Ticket, {.errcode = 500001, .errmsg = kServerText, .times = 1});
  auto record = recordOf(file);
  const std::size_t probes = probesSent();
  {
    auto hold = corvane_.vlsp().hold("/file", "osdownload");
    start(record);
    ASSERT_TRUE(hold.runMainUntilHeld());
    record->setStatus(2);
  }
  ns::RunLoop::main().runUntil([&] { return store_->dataTask_download() == nullptr; });
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  EXPECT_GE(world_.recorded.count("PXDTransfer.PXDDownloadStartDownload"), 1u);
  EXPECT_EQ(probesSent(), probes);
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(record->status(), 2);
}

TEST_F(DownloadRequestTest, TheCachedCopySurvivesOnlyWhileTheServerAsksForThePlainCopyItIs) {
  struct Case {
    const char* what;
    std::optional<bool> needWatermark;  // nothing: the answer does not say
    std::int64_t recordCacheType;
    bool kept;
  };
  const Case cases[] = {
      {"plain asked, plain held", false, 0, true},
      {"plain asked, watermarked held", false, 1, false},
      {"watermarked asked, plain held", true, 0, false},
      {"watermarked asked, watermarked held", true, 1, false},
      {"not said, plain held", std::nullopt, 0, true},
      {"not said, watermarked held", std::nullopt, 1, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OrgEntry file = corvane_.addDownloadFile(folder_, "k" + std::to_string(++n) + ".pdf", 4000);
    corvane_.organisation().updateEntry(file.docid, [&](OrgEntry& e) { e.needDownloadWatermark = c.needWatermark == true; });
    corvane_.setNeedWatermarkAnswered(c.needWatermark.has_value());
    auto record = recordOf(file);
    record->setCacheType(c.recordCacheType);
    record->setRev(file.rev);
    record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(file.name, file.docid, "downloadCache"));
    context_->save();
    const std::string cacheFile = cacheFileOf(record);
    std::filesystem::create_directories(std::filesystem::path(cacheFile).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("the copy held")));
    ASSERT_TRUE(ResumeFile::write(cacheFile, ResumeFileHeader{file.docid, file.rev, "127.0.0.1"}, ns::Data{1, 2, 3}));
    {
      // The transfer stops after its first byte: the copy held is what the
      // ticket left.
      auto held = corvane_.storage().hold(c.needWatermark == true ? TestCorvane::watermarkedObjectPath(file.docid)
                                                                  : TestCorvane::storageObjectPath(file.docid),
                                          "", 1);
      start(record);
      ASSERT_TRUE(held.runMainUntilHeld());
      ns::RunLoop::main().runUntil([&] {
        auto task = store_->downloadingTask();
        return task && task->countOfBytesReceived() > 0;
      });
      EXPECT_EQ(std::filesystem::exists(cacheFile), c.kept);
      EXPECT_EQ(ResumeFile::header(cacheFile).has_value(), c.kept);
      record->setStatus(2);
      auto task = store_->downloadingTask();
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    ns::RunLoop::main().drain();
    store_->setDownloadingTask(nullptr);
    store_->setDocDownload_downloading(nullptr);
  }
}

TEST_F(DownloadRequestTest, ALongNameSendsItsSaveName) {
  const std::string name = std::string(57, 'b') + ".docx";
  const OrgEntry file = corvane_.addDownloadFile(folder_, name, 10);
  auto record = recordOf(file);
  start(record);
  waitForStatus(record, 5);
  const auto ticket = corvane_.vlsp().requestsFor("/file", "osdownload").at(0);
  EXPECT_EQ(ticket.json["savename"].stringValue(), std::string(57, 'b') + ".d");
}

TEST_F(DownloadRequestTest, TheSynchronousTicketWaitsForItsAnswerAndLeavesTheLiveRequests) {
  const OrgEntry file = corvane_.addDownloadFile(folder_, "sync.txt", 10);
  auto record = recordOf(file);
  auto request = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
  auto isLive = [](const std::shared_ptr<PXDDownloadRequest>& r) {
    for (const auto& live : PXDRequestManager::sharedManager()->requests())
      if (live == r) return true;
    return false;
  };
  // Building the ticket makes a request live.
  auto built = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
  EXPECT_EQ(built->beforeSend().size(), 2u);
  EXPECT_TRUE(isLive(built));
  PXDRequestManager::sharedManager()->removeRequest(built.get());

  const std::size_t tickets = ticketsSent();
  EXPECT_FALSE(request->sendRequestNativeSync());
  EXPECT_EQ(ticketsSent(), tickets + 1);
  EXPECT_FALSE(request->requestLock());
  EXPECT_FALSE(isLive(request));
}

// Resume state damaged on disk (its resume file whole, the resume data in it
// not) is as good as none: the download starts afresh and ends with the
// server's bytes, and nothing ends the process.
TEST_F(DownloadRequestTest, DamagedResumeDataStartsTheDownloadAfresh) {
  struct Case {
    const char* what;
    std::function<std::string(const ns::Dictionary& resume, const std::string& bytes)> damage;
  };
  auto changed = [](const char* key, ns::Value v) {
    return [key, v](const ns::Dictionary& resume, const std::string&) {
      ns::Dictionary d = resume;
      d.set(key, v);
      auto data = ns::PropertyList::dataWithPropertyList_format(ns::Value(d), ns::PropertyListFormat::XML);
      return std::string(data->begin(), data->end());
    };
  };
  const Case cases[] = {
      {"a text holding U+0000",
       [](const ns::Dictionary& resume, const std::string&) {
         std::vector<std::pair<std::string, std::string>> texts;
         for (const auto& [key, value] : resume)
           if (value.isString()) texts.emplace_back(key, value.string());
         texts.front().second += std::string(1, '\0') + "x";
         return corvane::test::binaryPlistOfTexts(texts);
       }},
      {"cut short", [](const ns::Dictionary&, const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
      {"the stored address a number", changed("NSURLSessionDownloadURL", ns::Value(7LL))},
      {"the byte count a text", changed("NSURLSessionResumeBytesReceived", ns::Value("300000"))},
      {"the partial file's name a number", changed("NSURLSessionResumeInfoTempFileName", ns::Value(1LL))},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OrgEntry file = corvane_.addDownloadFile(folder_, "d" + std::to_string(++n) + ".bin", 400'000, "r1");
    auto record = recordOf(file);
    {
      auto hold = corvane_.holdStorage(file.docid, 100'000);
      start(record);
      ASSERT_TRUE(hold.runMainUntilHeld());
      ns::RunLoop::main().runUntil([&] {
        auto task = store_->downloadingTask();
        return task && task->countOfBytesReceived() >= 100'000;
      });
      store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr, false);
      ns::RunLoop::main().runUntil([&] { return record->status() == 2 && store_->downloadingTask() == nullptr; });
    }
    ns::RunLoop::main().drain();
    const std::string cacheFile = cacheFileOf(record);
    auto header = ResumeFile::header(cacheFile);
    ASSERT_TRUE(header);
    auto kept = ResumeFile::read(cacheFile, *header);
    ASSERT_TRUE(kept);
    auto resume = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(kept->data(), kept->size()));
    ASSERT_TRUE(resume && resume->isDictionary());
    const std::string damaged = c.damage(resume->dictionary(), std::string(kept->begin(), kept->end()));
    ASSERT_TRUE(ResumeFile::write(cacheFile, *header, ns::Data(damaged.begin(), damaged.end())));

    const std::size_t gets = storageGets(file.docid);
    record->setStatus(1);
    start(record);
    ns::RunLoop::main().runUntil([&] { return record->status() != 1 && store_->downloadingTask() == nullptr; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(record->status(), 5);
    ASSERT_GT(storageGets(file.docid), gets);
    EXPECT_EQ(corvane_.storage().requestsFor(TestCorvane::storageObjectPath(file.docid)).back().header("Range"), "");
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
  }
}

// A pause of the running row that meets the transfer at its end loses
// nothing, whichever came first: the end that is in wins (the file in the
// cache, the record finished), or the pause keeps the bytes and the row
// goes on from them; neither tells a failure.
TEST_F(DownloadRequestTest, APauseAtTheTransfersEndLosesNothing) {
  using corvane::test::PauseMoment;
  constexpr std::size_t kSize = 300'000;
  int n = 0;
  for (const auto& row : corvane::test::kPauseAtTheEndRows) {
    for (int round = 0; round < row.rounds; ++round) {
      SCOPED_TRACE(testing::Message() << row.name << ", round " << round);
      const OrgEntry file = corvane_.addDownloadFile(folder_, "end" + std::to_string(++n) + ".bin", kSize, "r1");
      auto record = recordOf(file);
      const auto before = corvane::test::temporaryFiles();
      ns::URLSessionTaskPtr task;
      {
        auto lastByte = corvane_.holdStorage(file.docid, kSize - 1);
        start(record);
        ASSERT_TRUE(lastByte.runMainUntilHeld());
        ns::RunLoop::main().runUntil([&] {
          task = store_->downloadingTask();
          return task && task->countOfBytesReceived() >= static_cast<std::int64_t>(kSize - 1);
        });
        ASSERT_TRUE(corvane::test::pauseAtTheEnd(row, lastByte, task, [&] {
          store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr, false);
        }));
        ns::RunLoop::main().runUntil([&] {
          return task->state() == ns::NSURLSessionTaskStateCompleted && store_->downloadingTask() != task;
        });
      }
      ns::RunLoop::main().runUntilIdle();
      EXPECT_FALSE(toldAFailure()) << testing::PrintToString(notices());
      const std::string cacheFile = cacheFileOf(record);
      if (record->status() == 5) {
        EXPECT_NE(row.moment, PauseMoment::LastByteHeld);
        EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFile));
        EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile)));
        EXPECT_EQ(record->downloadedSize(), static_cast<std::int64_t>(kSize));
      } else {
        ASSERT_EQ(record->status(), 2);
        EXPECT_NE(row.moment, PauseMoment::EndIn) << "the end that was in is lost";
        ASSERT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile))) << "its bytes are kept";
        const std::int64_t kept = record->downloadedSize().value_or(0);
        EXPECT_GE(kept, static_cast<std::int64_t>(kSize - 1));
        record->setStatus(1);
        start(record);
        waitForStatus(record, 5);
        EXPECT_FALSE(toldAFailure()) << testing::PrintToString(notices());
        EXPECT_EQ(corvane_.storage().requestsFor(TestCorvane::storageObjectPath(file.docid)).back().header("Range"),
                  "bytes=" + std::to_string(kept) + "-");
        EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
      }
      EXPECT_TRUE(corvane::test::temporaryFilesBesides(before).empty()) << "no partial left behind";
    }
  }
}

// ---- a paused download goes on, or starts afresh

struct GoOnCase {
  const char* what;
  std::function<void(TestCorvane&, const std::string& docid)> change;
  bool resumes;
};

class PausedDownloadGoesOn : public DownloadRequestTest, public testing::WithParamInterface<GoOnCase> {};

TEST_P(PausedDownloadGoesOn, EndsWithTheServersBytes) {
  const GoOnCase& c = GetParam();
  SCOPED_TRACE(c.what);
  const OrgEntry file = corvane_.addDownloadFile(folder_, "big.bin", 2'000'000, "r1");
  auto record = recordOf(file);
  {
    auto hold = corvane_.holdStorage(file.docid, 300'000);
    start(record);
    ASSERT_TRUE(hold.runMainUntilHeld());
    ns::RunLoop::main().runUntil([&] {
      auto task = store_->downloadingTask();
      return task && task->countOfBytesReceived() >= 300'000;
    });
    store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr, false);
    ns::RunLoop::main().runUntil([&] { return record->status() == 2 && store_->downloadingTask() == nullptr; });
  }
  ns::RunLoop::main().drain();
  auto kept = ResumeFile::header(cacheFileOf(record));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->revision, "r1");

  c.change(corvane_, file.docid);
  const std::size_t gets = storageGets(file.docid);
  record->setStatus(1);
  start(record);
  waitForStatus(record, 5);
  ASSERT_GT(storageGets(file.docid), gets);
  const std::string range = corvane_.storage().requestsFor(TestCorvane::storageObjectPath(file.docid)).back().header("Range");
  EXPECT_EQ(!range.empty(), c.resumes) << range;
  EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(record)));
  EXPECT_EQ(record->rev(), c.resumes ? "r1" : record->rev());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PausedDownloadGoesOn,
    testing::Values(GoOnCase{"unchanged: the bytes already in are kept", [](TestCorvane&, const std::string&) {}, true},
                    GoOnCase{"a new revision starts afresh",
                             [](TestCorvane& s, const std::string& docid) { s.setDownloadRevision(docid, "r2"); },
                             false},
                    GoOnCase{"new content starts afresh",
                             [](TestCorvane& s, const std::string& docid) { s.changeDownloadFile(docid, 1'500'000); },
                             false}),
    [](const auto& info) { return std::string(info.index == 0 ? "Unchanged" : info.index == 1 ? "NewRevision" : "NewContent"); });

}  // namespace
