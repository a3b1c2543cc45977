// The old download request on the old server: the ticket and its facts,
// the watermark stage, the storage task on the old background session with
// the old time-outs, failed stages and the codes that stop them, a pause
// while the ticket is out, and a name no length limit stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/transfer/DownloadCompletion.h"
#include "oldgen/request/KMRequestManager.h"
#include "platform/foundation/URLResponse.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;
using corvane::test::TestCorvane;
using Stage = TestCorvane::DownloadStage;

// Drives a single request from its ticket to its storage task. The numeric statuses are compared
// as stored: 1 while it runs, 2 paused, 5 finished, 6 failed.
class OldDownloadRequestTest : public OldDownloadFixture {
 protected:
  // The status can change before the work queued behind it has run, so the main loop is drained
  // once the value is there.
  void waitForStatus(const std::shared_ptr<DocDownload>& d, std::int64_t status) {
    waitFor([&] { return d->status() == status; });
    ns::RunLoop::main().drain();
  }
  // Counts the storage requests for one object, which tells a fetch of the plain file from one of
  // the marked copy, and shows when neither was made.
  std::size_t storageGets(const std::string& path) { return corvane().storage().requestsFor(path).size(); }
};

TEST_F(OldDownloadRequestTest, APlainCopyIsFetchedWholeOnTheOldSessionWithTheTicketsFacts) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "Report.DOCX", 70000, "rev-3");
  auto record = recordOf(file);
  // A name unlike the server's, so the later check proves that the record takes its name from the
  // ticket.
  record->setDocName("report (old name).docx");
  auto request = start(record);
  // The request is kept so that its facts can be read, and its absence from the manager's list
  // checked, after the task has ended.
  auto task = finishedStorageTask();

  const auto ticket = vlsp().requestsFor("/file", "osdownload").at(0);
  EXPECT_EQ(ticket.json["docid"].stringValue(), file.docid);
  // A short name goes without this field; the test with 300 units below shows it being sent.
  EXPECT_FALSE(ticket.json.dictionary().contains("savename"));
  EXPECT_EQ(record->docName(), "Report.DOCX");
  EXPECT_EQ(record->dataSize(), 70000);
  EXPECT_EQ(record->rev(), "rev-3");
  EXPECT_EQ(record->docRelation()->docDetail()->rev(), "rev-3");
  EXPECT_EQ(record->cacheType(), 0);
  EXPECT_TRUE(record->cachePath()->ends_with("/downloadCache/Report.DOCX")) << *record->cachePath();
  EXPECT_EQ(request->nodeDic().get("rev").stringValue(), "rev-3");

  // The old session's task, claimed by the record, with the old time-out.
  EXPECT_EQ(store().backgroundSession(), request->getBackgroundSession());
  EXPECT_EQ(task->taskDescription(), DownloadTaskClaim::descriptionForDocID(file.docid));
  EXPECT_EQ(task->originalRequest()->timeoutInterval(), KMDownloadRequest::kStorageTimeout);
  auto answer = ns::asHTTPURLResponse(task->response());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->statusCode(), 200);
  EXPECT_EQ(task->countOfBytesReceived(), 70000);
  EXPECT_EQ(storageGets(TestCorvane::storageObjectPath(file.docid)), 1u);
  // The session's end took the finished download off the store.
  EXPECT_EQ(store().docDownload_downloading(), nullptr);
  EXPECT_EQ(record->status(), 5);
  EXPECT_EQ(store().dataTask_download(), nullptr);
  for (const auto& live : KMRequestManager::sharedManager()->requests()) EXPECT_NE(live.get(), request.get());
  EXPECT_TRUE(performer().recorded().empty());
}

// The marked copy replaces the plain one: one request to the watermark stage, one fetch of the
// marked object and none of the original. The cache type becomes 1 and plan.docx is stored as
// plan.pdf.
TEST_F(OldDownloadRequestTest, AWatermarkedCopyGoesThroughOneWatermarkRequestAsPdf) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "plan.docx", 5000);
  corvane().organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
  corvane().setWatermarkedCopy(file.docid, "%PDF-1.4 plan, marked");
  auto record = recordOf(file);
  auto request = start(record);
  auto task = finishedStorageTask();

  EXPECT_TRUE(request->isNeedDownloadWaterMark());
  EXPECT_EQ(record->cacheType(), 1);
  EXPECT_TRUE(record->cachePath()->ends_with("/downloadCache/plan.pdf")) << *record->cachePath();
  // The size on the record is still the original's 5000 from the ticket, while the task receives
  // the 21 bytes of the marked copy.
  EXPECT_EQ(record->dataSize(), 5000);
  EXPECT_EQ(corvane().storage().requestsFor(TestCorvane::watermarkStagePath(file.docid)).size(), 1u);
  EXPECT_EQ(storageGets(TestCorvane::watermarkedObjectPath(file.docid)), 1u);
  EXPECT_EQ(storageGets(TestCorvane::storageObjectPath(file.docid)), 0u);
  EXPECT_EQ(task->countOfBytesReceived(), static_cast<std::int64_t>(std::string("%PDF-1.4 plan, marked").size()));
}

// Whether a code stops at once depends on the stage as well: 404027 goes straight to its message
// at the ticket but is probed first at the watermark stage. A probed failure ends at status 6,
// while one that is not probed leaves the record at 1.
TEST_F(OldDownloadRequestTest, StopCodesGoStraightToTheOldMappingOthersFirstProbeTheServer) {
  // The stage that fails and its code, whether a probe is expected first, and everything the user
  // is shown, in order.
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
    const OrgEntry file = corvane().addDownloadFile(folder_, "s" + std::to_string(++n) + ".docx", 100);
    // Only an entry that needs a watermark gets to that stage, so the flag has to be set for its
    // failure to be met.
    if (c.stage == Stage::Watermark)
      corvane().organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    // Fails once only, so the prepared error is used up by its own case.
    corvane().failDownloadStage(c.stage, {.errcode = c.code, .errmsg = kServerText, .times = 1});
    {
      // The recorded calls are emptied under their lock, so that the comparison below sees this
      // case alone.
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    const std::size_t probes = probesSent();
    auto record = recordOf(file);
    start(record);
    // Waits for at least the expected number of calls. The exact comparison further down then also
    // catches one too many.
    waitFor([&] { return performer().recorded().size() >= c.shown.size(); });
    if (c.probes) {
      // The probe finds the server: the download has failed.
      waitForStatus(record, 6);
      EXPECT_EQ(mirroredStatusOf(record), 6);
    } else {
      ns::RunLoop::main().drain();
      EXPECT_EQ(record->status(), 1);
    }
    EXPECT_EQ(probesSent() - probes, c.probes ? 1u : 0u);
    EXPECT_EQ(performer().recorded(), c.shown);
    EXPECT_EQ(storageGets(TestCorvane::storageObjectPath(file.docid)), 0u);
    EXPECT_EQ(store().downloadingTask(), nullptr);
    // Both flags are put back, so the outcome of one stop code cannot affect how the next case
    // starts.
    store().setIsIPDisabled(false);
    store().setAccountInvalidFlag(false);
  }
}

// The pause is set while the server holds the ticket's answer and is in place before the answer is
// let go. The request has to look at the status again when the ticket arrives, and end there.
TEST_F(OldDownloadRequestTest, PausedWhileTheTicketIsOutNoStorageRequestIsMade) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "held.docx", 100);
  auto record = recordOf(file);
  auto hold = vlsp().hold("/file", "osdownload");
  start(record);
  hold.waitUntilHeld();
  record->setStatus(2);
  hold.release();
  // The store lets go of the data task once the ticket is dealt with. Checking for storage
  // requests any earlier would prove nothing.
  waitFor([&] { return store().dataTask_download() == nullptr; });
  ns::RunLoop::main().drain();

  EXPECT_EQ(storageGets(TestCorvane::storageObjectPath(file.docid)), 0u);
  EXPECT_EQ(store().downloadingTask(), nullptr);
  EXPECT_EQ(record->status(), 2);
}

TEST_F(OldDownloadRequestTest, ANameOfThreeHundredUnitsIsFetchedWithItsSaveName) {
  // The old client limits neither the cache path nor the name.
  const std::string name = std::string(296, 'n') + ".txt";
  const OrgEntry file = corvane().addDownloadFile(folder_, name, 2000);
  auto record = recordOf(file);
  start(record);
  auto task = finishedStorageTask();

  const auto ticket = vlsp().requestsFor("/file", "osdownload").at(0);
  // The ticket carries a shortened name of 59 units for the save, while the file itself is still
  // fetched whole.
  EXPECT_EQ(ticket.json["savename"].stringValue().size(), 59u);
  EXPECT_EQ(task->countOfBytesReceived(), 2000);
  EXPECT_EQ(record->status(), 5);
  EXPECT_TRUE(corvane().matchesHostedContent(file.docid, KMData::resumeCacheFilePathOfDownload(record, false).value_or("")));
  EXPECT_EQ(notices(), std::vector<std::string>{store().getLocalizableStringForKey_withTable("下载完成") + "|笑脸"});
}

}  // namespace
