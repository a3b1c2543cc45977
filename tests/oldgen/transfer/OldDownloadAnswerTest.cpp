// The old download against an old local Corvane whose storage is answered
// by something in front of it: a 2xx whose body cannot be the file (a
// portal's page, one as long as the file, bytes of another length) at the
// start or at a resume. What the download list shows, what the cache holds
// and where the next start goes on from.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "platform/foundation/Sandbox.h"
#include "tests/oldgen/transfer/OldTransferHubFixture.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/DownloadBoundRows.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;
using corvane::test::TestCorvane;
using Refusal = TestCorvane::StorageRefusal;
namespace fs = std::filesystem;

using corvane::test::temporaryFiles;
using corvane::test::temporaryFilesBesides;

class OldDownloadAnswerTest : public OldTransferHubFixture {
 protected:
  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    return KMData::resumeCacheFilePathOfDownload(d, false).value_or("");
  }
  // The copy the user already has of the file.
  std::string holdCopy(const std::shared_ptr<DocDownload>& d, const OrgEntry& file) {
    d->setCachePath(KMData::creatFileCachePathFromFileName_docID_cacheType(file.name, file.docid, "downloadCache"));
    context_->save();
    const std::string path = cacheFileOf(d);
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(ns::File::writeAtomically(path, std::string_view("the copy held")));
    return path;
  }
  // Until the record stopped downloading and its task's end has run.
  void waitUntilItStops(const std::shared_ptr<DocDownload>& d) {
    waitFor([&] { return d->status() != statusValue(DocDownloadStatus::Downloading) && !store().downloadingTask(); });
    ns::RunLoop::main().drain();
  }
  // The status text of the record's running row; nothing when the list
  // shows it among the finished rows.
  std::optional<std::string> rowText(const std::string& name) {
    list()->refreshDataView();
    ui::Automation::settle();
    auto table = list()->tableView();
    for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
      for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
        auto cell = std::dynamic_pointer_cast<yvCategoryCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, section)));
        if (!cell || cell->mainTextLabel()->text() != name) continue;
        if (section == 1) return std::nullopt;
        return cell->subTextLable()->text();
      }
    return std::string();
  }
  std::shared_ptr<DownloadViewController> list() const { return hub_->downloadController(); }
  // The notices the user saw since the counts given: the store's, then the
  // requests' own.
  std::vector<std::string> toldSince(std::size_t storeNotices, std::size_t performed) {
    const auto shown = notices();
    std::vector<std::string> told(shown.begin() + static_cast<std::ptrdiff_t>(storeNotices), shown.end());
    const auto recorded = performer().recorded();
    for (std::size_t i = performed; i < recorded.size(); ++i)
      if (recorded[i].starts_with("notice:")) told.push_back(recorded[i].substr(7));
    return told;
  }
  std::string noticeOf(const char* key) { return store().getLocalizableStringForKey_withTable(key) + "|哭脸"; }
  // The row's download paused by the user once `stopAt` bytes are in.
  void pauseAt(const OrgEntry& file, const std::shared_ptr<DocDownload>& d, std::size_t stopAt) {
    auto hold = corvane().holdStorage(file.docid, stopAt);
    start(d);
    waitFor([&] {
      auto task = store().downloadingTask();
      return task && hold.heldCount() > 0 && task->countOfBytesReceived() >= static_cast<std::int64_t>(stopAt);
    });
    auto task = store().downloadingTask();
    store().pauseDownloading();
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    ns::RunLoop::main().drain();
  }
  // The road of the download table: the list's record of the entry, each
  // start run until it stops.
  corvane::test::DownloadRoad tableRoad() {
    corvane::test::DownloadRoad road;
    road.record = [&](const OrgEntry& file) { return recordFromEntry(file); };
    road.runToItsEnd = [&](const std::shared_ptr<DocDownload>& d) {
      d->setStatus(statusValue(DocDownloadStatus::Downloading));
      context_->save();
      start(d);
      waitUntilItStops(d);
    };
    road.finished = [&](const std::shared_ptr<DocDownload>& d) {
      return d->status() == statusValue(DocDownloadStatus::Finished);
    };
    road.cacheFile = [](const std::shared_ptr<DocDownload>& d) { return cacheFileOf(d); };
    // Failures come with the crying face; a download's end with the smile.
    road.toldCount = [&] {
      const auto told = toldSince(0, 0);
      return static_cast<std::size_t>(
          std::count_if(told.begin(), told.end(), [](const std::string& t) { return t.ends_with("|哭脸"); }));
    };
    return road;
  }
  void waitUntilFinished(const std::shared_ptr<DocDownload>& d) {
    waitFor([&] { return d->status() == statusValue(DocDownloadStatus::Finished) && !store().downloadingTask(); });
    ns::RunLoop::main().drain();
  }
};

// The start: the record fails with the failure told (the storage's, or for
// a ticket that is no ticket the failed connection's), the copy the user has
// stays as it was and no page or partial data is left anywhere.
TEST_F(OldDownloadAnswerTest, ABodyThatCannotBeTheFileFailsTheStartAndKeepsTheCopy) {
  constexpr std::uint64_t kSize = 5000;
  const struct {
    const char* what;
    std::optional<Refusal> refusal;  // of the storage; none: the ticket is a page
    const char* notice;
    bool ticketSize = true;
  } cases[] = {
      {"a portal's page", Refusal{.status = 200, .body = Refusal::Body::PortalPage}, DownloadCompletion::kToastSizeWrong},
      {"a portal's page as long as the file",
       Refusal{.status = 200, .body = Refusal::Body::PortalPage, .bodyBytes = kSize}, DownloadCompletion::kToastSizeWrong},
      {"the storage's XML with 200", Refusal{.status = 200}, DownloadCompletion::kToastSizeWrong},
      // An error document is no document, whatever its length says.
      {"the storage's XML with 200, no ticket size", Refusal{.status = 200}, DownloadCompletion::kToastSizeWrong, false},
      {"a JSON error with 200, no ticket size", Refusal{.status = 200, .body = Refusal::Body::Json},
       DownloadCompletion::kToastSizeWrong, false},
      {"the storage's XML with 200 as long as the file", Refusal{.status = 200, .bodyBytes = kSize},
       DownloadCompletion::kToastSizeWrong},
      {"a portal's page for the ticket", std::nullopt, "无法连接服务器"},
  };
  showHub();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = temporaryFiles();
    const std::size_t noticesBefore = notices().size();
    const std::size_t performedBefore = performer().recorded().size();
    const OrgEntry file = corvane().addDownloadFile(folder_, "s" + std::to_string(++n) + ".docx", kSize, "r1");
    auto d = recordOf(file);
    const std::string copy = holdCopy(d, file);
    if (c.refusal)
      corvane().refuseStorage(TestCorvane::storageObjectPath(file.docid), *c.refusal);
    else
      corvane().answerDownloadStageWithPage(TestCorvane::DownloadStage::Ticket);
    if (!c.ticketSize) corvane().setTicketSize(file.docid, std::nullopt);
    start(d);
    waitUntilItStops(d);
    corvane().clearDownloadFailures();
    corvane().clearTicketSize(file.docid);

    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Failed));
    EXPECT_EQ(rowText(file.name), "下载失败");
    EXPECT_EQ(toldSince(noticesBefore, performedBefore), std::vector<std::string>{noticeOf(c.notice)});
    EXPECT_EQ(ns::File::readText(copy), "the copy held");
    EXPECT_FALSE(fs::exists(ResumeFile::pathForCacheFile(copy)));
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store().setDocDownload_downloading(nullptr);
  }
}

// A 200 whose body stands in place of the watermarked copy (an error object,
// {}, the storage's XML error, a portal's page, nothing): the row fails with
// the failure told, the body goes nowhere and no partial data stays; the
// next start, answered by the copy, ends with it byte for byte.
TEST_F(OldDownloadAnswerTest, ABodyInPlaceOfTheWatermarkedCopyFailsAndTheNextStartTakesTheCopy) {
  using corvane::test::AnswerFault;
  const struct {
    AnswerFault body;
    const char* notice;
  } cases[] = {
      {AnswerFault::ErrcodeWithOK, DownloadCompletion::kToastWatermarkServer},
      {AnswerFault::EmptyObject, DownloadCompletion::kToastWatermarkServer},
      {AnswerFault::XmlError, DownloadCompletion::kToastWatermarkServer},
      {AnswerFault::HtmlPage, DownloadCompletion::kToastWatermarkServer},
      // Nothing at all is a copy too short, whoever made it.
      {AnswerFault::EmptyBody, DownloadCompletion::kToastSizeWrong},
  };
  showHub();
  const auto copyRead = corvane().storage().routeRow("/objects/*", "");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(corvane::test::answerFaultStem(c.body)));
    const auto before = temporaryFiles();
    const OrgEntry file = corvane().addDownloadFile(folder_, "w" + std::to_string(++n) + ".docx", 6000, "r1");
    corvane().organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    const std::string copy = TestCorvane::watermarkedObjectPath(file.docid);
    auto d = recordOf(file);
    std::size_t noticesBefore = notices().size();
    std::size_t performedBefore = performer().recorded().size();

    corvane().storage().faultRoute(copyRead, c.body);
    start(d);
    waitUntilItStops(d);
    corvane().storage().clearFaults();

    EXPECT_EQ(corvane().storage().requestsFor(copy).size(), 1u);
    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Failed));
    EXPECT_EQ(d->cacheType(), 1);
    EXPECT_EQ(rowText(file.name), "下载失败");
    EXPECT_EQ(toldSince(noticesBefore, performedBefore), std::vector<std::string>{noticeOf(c.notice)});
    EXPECT_FALSE(fs::exists(cacheFileOf(d)));
    EXPECT_FALSE(fs::exists(ResumeFile::pathForCacheFile(cacheFileOf(d))));
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store().setDocDownload_downloading(nullptr);

    // Started again, with the copy answered.
    noticesBefore = notices().size();
    performedBefore = performer().recorded().size();
    d->setStatus(statusValue(DocDownloadStatus::Downloading));
    context_->save();
    start(d);
    waitUntilFinished(d);

    EXPECT_EQ(corvane().storage().requestsFor(copy).size(), 2u);
    EXPECT_EQ(ns::File::readText(cacheFileOf(d)), corvane().watermarkedCopy(file.docid));
    EXPECT_EQ(rowText(file.name), std::nullopt) << "among the finished rows";
    EXPECT_EQ(toldSince(noticesBefore, performedBefore),
              std::vector<std::string>{store().getLocalizableStringForKey_withTable("下载完成") + "|笑脸"});
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    store().setDocDownload_downloading(nullptr);
  }
}

// A resume answered by a portal's page: the row pauses with the storage's
// failure told, the bytes kept and their resume state stay as they were,
// and the next start goes on from them to the whole file.
TEST_F(OldDownloadAnswerTest, APageAnsweringAResumePausesTheRowAndKeepsItsBytes) {
  constexpr std::uint64_t kSize = 400000;
  constexpr std::size_t kStopAt = 100000;
  showHub();
  const auto before = temporaryFiles();
  const OrgEntry file = corvane().addDownloadFile(folder_, "resumed.bin", kSize, "r1");
  auto d = recordOf(file);
  pauseAt(file, d, kStopAt);
  ASSERT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
  const auto left = temporaryFilesBesides(before);
  ASSERT_EQ(left.size(), 1u);
  const std::string range = "bytes=" + std::to_string(left.begin()->second) + "-";

  const std::size_t noticesBefore = notices().size();
  const std::size_t gets = corvane().storageRequests(file.docid).size();
  corvane().refuseStorage(TestCorvane::storageObjectPath(file.docid),
                          {.status = 200, .body = Refusal::Body::PortalPage, .times = 1});
  d->setStatus(statusValue(DocDownloadStatus::Downloading));
  context_->save();
  start(d);
  waitUntilItStops(d);

  ASSERT_EQ(corvane().storageRequests(file.docid).size(), gets + 1);
  EXPECT_EQ(corvane().storageRequests(file.docid).back().header("Range"), range);
  EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
  EXPECT_EQ(rowText(file.name), "已暂停");
  const auto shown = notices();
  ASSERT_EQ(shown.size(), noticesBefore + 1);
  EXPECT_EQ(shown.back(), noticeOf(DownloadCompletion::kToastSizeWrong));
  EXPECT_EQ(temporaryFilesBesides(before), left) << "the partial file stays as it was";
  EXPECT_TRUE(ResumeFile::header(cacheFileOf(d)));
  EXPECT_FALSE(fs::exists(cacheFileOf(d))) << "no page at the cache path";

  const std::size_t getsBefore = corvane().storageRequests(file.docid).size();
  d->setStatus(statusValue(DocDownloadStatus::Downloading));
  context_->save();
  start(d);
  waitUntilFinished(d);
  EXPECT_EQ(corvane().storageRequests(file.docid).back().header("Range"), range);
  EXPECT_LT(corvane().storageBytesServedSince(file.docid, getsBefore), kSize);
  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
  EXPECT_EQ(rowText(file.name), std::nullopt) << "among the finished rows";
  EXPECT_TRUE(temporaryFilesBesides(before).empty());
}

// A paused row whose resume is refused stays true to its files, and every
// start of it goes on, "全部开始" too: a 206 of another range than the one
// asked, or of the rest of an object of another total length, starts again
// from the first byte and finishes (also when the ticket gives no size: the
// whole then answers a whole ask); a resumed file of
// another length than the ticket's keeps nothing (the row fails at 0, no
// resume record left) and the next start fetches it whole; a row whose
// partial data went starts from the first byte.
TEST_F(OldDownloadAnswerTest, ARefusedResumeLeavesARowThatEveryStartTakesOn) {
  constexpr std::uint64_t kSize = 400000;
  constexpr std::size_t kStopAt = 100000;
  enum class Refused { OtherRange, WrongTotal, OtherLength, PartialGone };
  enum class Then { Start, StartAll };
  const struct {
    const char* what;
    Refused refused;
    Then then;
    bool ticketSize = true;  // the ticket of the start that goes on gives one
  } cases[] = {
      {"another range, started", Refused::OtherRange, Then::Start},
      {"another range, all started", Refused::OtherRange, Then::StartAll},
      {"another range, no ticket size", Refused::OtherRange, Then::Start, false},
      // The rest of an object of another length than the bytes were taken
      // from cannot follow them.
      {"the rest with another total, started", Refused::WrongTotal, Then::Start},
      {"the rest with another total, no ticket size", Refused::WrongTotal, Then::Start, false},
      {"a length not the ticket's, started", Refused::OtherLength, Then::Start},
      {"the partial data gone, started", Refused::PartialGone, Then::Start},
      {"the partial data gone, all started", Refused::PartialGone, Then::StartAll},
  };
  showHub();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = temporaryFiles();
    const OrgEntry file = corvane().addDownloadFile(folder_, "refused" + std::to_string(++n) + ".bin", kSize, "r1");
    auto d = recordOf(file);
    pauseAt(file, d, kStopAt);
    ASSERT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
    ASSERT_EQ(rowText(file.name), "已暂停");
    const auto left = temporaryFilesBesides(before);
    ASSERT_EQ(left.size(), 1u);
    const std::string range = "bytes=" + std::to_string(left.begin()->second) + "-";
    if (c.refused == Refused::OtherRange) corvane().setStorageAnswersRangesFromStart(true);
    if (c.refused == Refused::WrongTotal) corvane().setStorageAnswersRangesWithWrongTotal(true);
    if (c.refused == Refused::OtherLength) corvane().setTicketSize(file.docid, kSize + 5);
    if (!c.ticketSize) corvane().setTicketSize(file.docid, std::nullopt);
    if (c.refused == Refused::PartialGone) fs::remove(ns::Sandbox::temporaryDirectory() + "/" + left.begin()->first);
    const std::size_t noticesBefore = notices().size();
    const std::size_t gets = corvane().storageRequests(file.docid).size();
    if (c.then == Then::StartAll) {
      ui::Automation::tap(ui::ViewQuery::text("全部开始"));
      ns::Clock::advance(1);
    } else {
      d->setStatus(statusValue(DocDownloadStatus::Downloading));
      context_->save();
      start(d);
    }
    waitFor([&] { return corvane().storageRequests(file.docid).size() > gets; });
    waitUntilItStops(d);
    corvane().setStorageAnswersRangesFromStart(false);
    corvane().setStorageAnswersRangesWithWrongTotal(false);
    corvane().clearTicketSize(file.docid);
    const auto requests = corvane().storageRequests(file.docid);
    if (c.refused != Refused::PartialGone) {
      EXPECT_EQ(requests.at(gets).header("Range"), range);
    }
    EXPECT_TRUE(temporaryFilesBesides(before).empty()) << "no partial data is left";
    EXPECT_FALSE(ResumeFile::header(cacheFileOf(d))) << "no resume record names what is gone";
    if (c.refused == Refused::OtherLength) {
      EXPECT_EQ(requests.size(), gets + 1);
      EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Failed));
      EXPECT_EQ(rowText(file.name), "下载失败");
      EXPECT_EQ(d->downloadedSize(), std::optional<std::int64_t>(0));
      d->setStatus(statusValue(DocDownloadStatus::Downloading));
      context_->save();
      start(d);
      waitUntilFinished(d);
      EXPECT_EQ(corvane().storageRequests(file.docid).size(), gets + 2);
    }
    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_EQ(corvane().storageRequests(file.docid).back().header("Range"), "") << "the whole file, from its first byte";
    EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
    EXPECT_EQ(rowText(file.name), std::nullopt) << "among the finished rows";
    // A refusal is told as the storage's failure; a download that went on
    // from the first byte tells only that it is done.
    const auto shown = notices();
    std::vector<std::string> told(shown.begin() + static_cast<std::ptrdiff_t>(noticesBefore), shown.end());
    std::vector<std::string> expected;
    if (c.refused == Refused::OtherLength) expected.push_back(noticeOf(DownloadCompletion::kToastSizeWrong));
    expected.push_back(store().getLocalizableStringForKey_withTable("下载完成") + "|笑脸");
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
  }
}

// A pause whose resume state the device cannot keep (a full disk refuses its
// file) drops the partial data with it: the row counts none of the bytes it
// no longer holds, and its next start takes the whole file again.
TEST_F(OldDownloadAnswerTest, APauseThatCannotKeepItsResumeStateCountsNothingAndStartsAgainWhole) {
  constexpr std::uint64_t kSize = 400000;
  constexpr std::size_t kStopAt = 100000;
  showHub();
  const auto before = temporaryFiles();
  const OrgEntry file = corvane().addDownloadFile(folder_, "nokeep.bin", kSize, "r1");
  auto d = recordOf(file);
  {
    auto hold = corvane().holdStorage(file.docid, kStopAt);
    start(d);
    waitFor([&] {
      auto task = store().downloadingTask();
      return task && hold.heldCount() > 0 && task->countOfBytesReceived() >= static_cast<std::int64_t>(kStopAt);
    });
    // Where the resume state would go, the device takes nothing.
    const std::string resumePath = ResumeFile::pathForCacheFile(cacheFileOf(d));
    ASSERT_TRUE(fs::create_directories(resumePath));
    auto task = store().downloadingTask();
    store().pauseDownloading();
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    ns::RunLoop::main().drain();
    hold.release();
    fs::remove_all(resumePath);
  }
  ASSERT_EQ(d->status(), statusValue(DocDownloadStatus::Paused));
  EXPECT_TRUE(temporaryFilesBesides(before).empty()) << "no partial data is left for a state not kept";
  EXPECT_EQ(d->downloadedSize().value_or(-1), 0) << "the row counts what it holds";
  EXPECT_EQ(d->progress().value_or(-1), 0.0);

  const std::size_t gets = corvane().storageRequests(file.docid).size();
  d->setStatus(statusValue(DocDownloadStatus::Downloading));
  context_->save();
  start(d);
  waitUntilFinished(d);
  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, cacheFileOf(d)));
  ASSERT_EQ(corvane().storageRequests(file.docid).size(), gets + 1);
  EXPECT_EQ(corvane().storageRequests(file.docid).back().header("Range"), "");
}

}  // namespace

namespace {

// The download table on the old road: a cut row's resume answered by a
// storage that ignores its Range (the whole again, bytes without end with no
// length or with one of 2 GiB) or answered right, for a plain document, a
// watermarked copy and a ticket without a size.
TEST_F(OldDownloadAnswerTest, AResumeIsReadNoFurtherThanItsDocumentWhateverItsStorageAnswers) {
  showHub();
  corvane::test::expectResumesBoundedByTheirDocument(corvane(), folder_, tableRoad());
}

// The same kinds' first answer running on past what the program knows of
// them (bytes without end, a longer whole) or answered right.
TEST_F(OldDownloadAnswerTest, AFirstAnswerIsKeptOnlyWithinWhatIsKnownOfItsDocument) {
  showHub();
  corvane::test::expectFirstAnswersBoundedByWhatIsKnown(corvane(), folder_, tableRoad());
}

}  // namespace
