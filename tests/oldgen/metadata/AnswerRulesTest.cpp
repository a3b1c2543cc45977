// What the old lock, watermark, message and quota requests make of the old
// local Corvane's answers: the lock holder, the folder lock query's answer
// (a server without the query locks nothing), the watermark check's sends,
// the unread messages the old store counts and the listed ones newest
// first, and the quota's totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "common/errors/KMRequestExceptions.h"
#include "common/request/AnswerReading.h"
#include "common/request/MetadataCalls.h"
#include "common/store/UnreadMessages.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "oldgen/requests/metadata/KMCheckWaterMarkRequest.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "oldgen/requests/metadata/KMGetMessageRequest.h"
#include "oldgen/requests/metadata/KMQuotaRequest.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "tests/oldgen/metadata/OldMetadataFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class OldMetadataAnswers : public OldMetadataFixture {
 protected:
  std::string bobId() { return corvane().organisation().userByAccount("bob")->id; }
  // The KORP call answers with this status and body from now on.
  void answerKorp(const std::string& resource, const std::string& method, int status, std::string text) {
    korp().on(resource, method, [status, text = std::move(text)](const ServerRequest&, ServerResponse& out) {
      out.jsonText(text, status);
    });
  }
  static std::string coded(long code) {
    return "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"}";
  }
  Lines shown() {
    ns::RunLoop::main().drain();
    return performer().recorded();
  }
};

TEST_F(OldMetadataAnswers, TheLockHolderIsNamedAndEveryFailureGivesNothing) {
  const std::string notes = docid("Alice/notes.txt");
  corvane().organisation().setLockHolder(notes, bobId());
  auto request = KMGetFileLockerRequest::initWithGNS(notes);
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("lockername").stringValue(), "Bob");
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(isLive(request.get()));

  // A missing file: the check tells the server's text.
  auto missing = KMGetFileLockerRequest::initWithGNS(notes + "0");
  EXPECT_FALSE(missing->sendRequestNativeSyncResult());
  const Lines told = shown();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("alert:提示|", 0), 0u) << told[0];
  EXPECT_FALSE(isLive(missing.get()));

  // A 200 that is no JSON names nobody and tells nothing.
  performer().calls.clear();
  answerKorp("/autolock", "getlockinfo", 200, "<html>ok</html>");
  EXPECT_FALSE(KMGetFileLockerRequest::initWithGNS(notes)->sendRequestNativeSyncResult());
  EXPECT_TRUE(shown().empty());

  // Only a 200 names the holder: a state under 201 names nobody.
  answerKorp("/autolock", "getlockinfo", 201, R"({"islocked":true,"lockername":"Bob"})");
  EXPECT_FALSE(KMGetFileLockerRequest::initWithGNS(notes)->sendRequestNativeSyncResult());
}

// The rename, copy and delete checks ask for the holder from inside their
// run's completion, on its session's queue: the wait ends with the answer.
TEST_F(OldMetadataAnswers, TheLockHolderIsAskedFromInsideAnotherRunsCompletion) {
  const std::string notes = docid("Alice/notes.txt");
  corvane().organisation().setLockHolder(notes, bobId());
  auto outer = KMGetMessageRequest::initWithStamp(0);
  std::atomic<bool> done{false};
  std::atomic<bool> onMain{true};
  std::optional<ns::Dictionary> holder;
  outer->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *outer->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [&](std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr) {
        onMain = ns::isMainThread();
        holder = KMGetFileLockerRequest::initWithGNS(notes)->sendRequestNativeSyncResult();
        done = true;
      });
  waitFor([&] { return done.load(); });
  EXPECT_FALSE(onMain.load());
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->get("lockername").stringValue(), "Bob");
}

TEST_F(OldMetadataAnswers, TheFolderLockQueryAnswersAndAServerWithoutItLocksNothing) {
  const std::string documents = docid("Alice/Documents");
  auto ask = [&] { return KMGetFolderLockerRequest::initWithGNS(documents)->sendRequestNativeSyncResult(); };

  auto unlocked = ask();
  ASSERT_TRUE(unlocked);
  EXPECT_FALSE(unlocked->get("islocked").boolValue());
  corvane().organisation().setLockHolder(docid("Alice/Documents/readme.txt"), bobId());
  auto locked = ask();
  ASSERT_TRUE(locked);
  EXPECT_TRUE(locked->get("islocked").boolValue());
  EXPECT_TRUE(shown().empty());

  const ns::Dictionary notLocked{{"islocked", 0}};
  corvane().addLockAndTagResources({.folderLockQuerySupported = false});
  EXPECT_EQ(ask(), notLocked);
  answerKorp("/autolock", "getdirlockinfo", 400, coded(400003));
  EXPECT_EQ(ask(), notLocked);
  answerKorp("/autolock", "getdirlockinfo", 400, "{\"errcode\":\"501002\",\"errmsg\":\"x\"}");
  EXPECT_EQ(ask(), notLocked);
  EXPECT_TRUE(shown().empty()) << "no check for a server without the query";

  const struct {
    const char* name;
    int status;
    std::string body;
    Lines shown;
  } failures[] = {
      {"a refused right", 403, coded(403002), {alert(kServerText)}},
      {"a page that is no JSON", 502, "<html>bad gateway</html>", {toast("无法连接服务器")}},
      // A move or delete waits on it: a 200 without a lock state is told.
      {"an empty 200", 200, "", {toast(KMData::kAnsweredFailureText)}},
      {"a 200 naming no lock state", 200, "{}", {toast(KMData::kAnsweredFailureText)}},
      {"a refusal under 200", 200, coded(403002), {alert(kServerText)}},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    performer().calls.clear();
    answerKorp("/autolock", "getdirlockinfo", f.status, f.body);
    auto request = KMGetFolderLockerRequest::initWithGNS(documents);
    EXPECT_FALSE(request->sendRequestNativeSyncResult());
    EXPECT_EQ(shown(), f.shown);
    EXPECT_FALSE(isLive(request.get()));
  }
}

TEST_F(OldMetadataAnswers, OfflineTheFolderLockQueryGivesNothingAtOnceAfterTheRunnersToast) {
  store().setSIsAvailableNetwork(false);
  const std::size_t asked = korp().requestsFor("/autolock", "getdirlockinfo").size();
  auto request = KMGetFolderLockerRequest::initWithGNS(docid("Alice/Documents"));
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_EQ(korp().requestsFor("/autolock", "getdirlockinfo").size(), asked);
  EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_TRUE(shown().empty()) << "the check adds nothing to the runner's toast";
}

TEST_F(OldMetadataAnswers, TheWatermarkCheckLeavesTheListOnSuccessAndTellsAMissingFolder) {
  auto request =
      KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(docid("Alice/notes.txt"), "checkWaterMark", nullptr);
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->contains("watermarktype"));
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_TRUE(shown().empty());

  auto missing = KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(std::nullopt, "checkWaterMark", nullptr);
  EXPECT_FALSE(missing->sendRequestNativeSyncResult());
  EXPECT_EQ(shown(), Lines{toast("文件所在目录文件已不存在")});

  // An empty 200 gives nothing, and the request still leaves the list.
  vlsp().on("/dir", "checkwatermark", [](const ServerRequest&, ServerResponse& out) { out.jsonText("", 200); });
  auto empty = KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(docid("Alice/notes.txt"), "open", nullptr);
  EXPECT_FALSE(empty->sendRequestNativeSyncResult());
  EXPECT_FALSE(isLive(empty.get()));

  // Only a 200 is the check's answer: the same object under 201 goes to the
  // check, which tells it, and gives nothing.
  performer().calls.clear();
  vlsp().on("/dir", "checkwatermark",
            [](const ServerRequest&, ServerResponse& out) { out.jsonText(R"({"watermarktype":1})", 201); });
  auto created = KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(docid("Alice/notes.txt"), "open", nullptr);
  EXPECT_FALSE(created->sendRequestNativeSyncResult());
  EXPECT_FALSE(shown().empty());
}

// The connection road gives nothing back, also after a 200; without an
// internet connection it throws before anything is sent.
TEST_F(OldMetadataAnswers, TheConnectionRoadsGiveNothingAndThrowOffline) {
  const std::string notes = docid("Alice/notes.txt");
  auto watermark = KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(notes, std::nullopt, nullptr);
  EXPECT_FALSE(watermark->sendRequest());
  EXPECT_EQ(vlsp().requestsFor("/dir", "checkwatermark").size(), 1u);
  EXPECT_FALSE(isLive(watermark.get()));
  EXPECT_FALSE(KMQuotaRequest::init()->sendRequest());
  ASSERT_EQ(korp().requestsFor("/quota", "getuserquota").size(), 1u);
  EXPECT_TRUE(korp().requestsFor("/quota", "getuserquota")[0].body.empty());

  // A refusal on that road is the connection's own to tell; nothing leaves.
  vlsp().on("/dir", "checkwatermark",
            [](const ServerRequest&, ServerResponse& out) { out.error(404, 404006, kServerText); });
  auto refused = KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(notes, std::nullopt, nullptr);
  std::optional<ns::Value> given;
  EXPECT_NO_THROW(given = refused->sendRequest());
  EXPECT_FALSE(given);
  EXPECT_FALSE(isLive(refused.get()));

  kit::Reachability::setDeviceNetwork(Net::None);
  EXPECT_THROW(KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(notes, std::nullopt, nullptr)->sendRequest(),
               KMConnectionFailedException);
  EXPECT_THROW(KMQuotaRequest::init()->sendRequest(), KMConnectionFailedException);
  EXPECT_EQ(vlsp().requestsFor("/dir", "checkwatermark").size(), 2u);
  EXPECT_EQ(korp().requestsFor("/quota", "getuserquota").size(), 1u);
}

// On the connection road a 200 is read as every answer is: a body that is
// no JSON is a failure the connection's check tells, as a cut connection
// is; a JSON answer tells nothing.
TEST_F(OldMetadataAnswers, TheWatermarkConnectionRoadTellsAnAnswerItCannotRead) {
  const struct {
    const char* name;
    std::optional<std::string> body;  // nothing: the connection is cut
    bool told;
  } cases[] = {
      {"a sign-in page", "<!DOCTYPE html><html><body>Sign in to the network</body></html>", true},
      {"a cut JSON text", "{\"watermarktype\": ", true},
      {"the connection cut", std::nullopt, true},
      {"the answer", "{\"watermarktype\": 0}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    store().setSIsAvailableNetwork(true);
    vlsp().clearFaults();
    if (c.body)
      vlsp().on("/dir", "checkwatermark",
                [body = *c.body](const ServerRequest&, ServerResponse& out) { out.jsonText(body, 200); });
    else
      vlsp().dropConnections("/dir", "checkwatermark");
    auto request =
        KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(docid("Alice/notes.txt"), std::nullopt, nullptr);
    std::optional<ns::Value> given;
    EXPECT_NO_THROW(given = request->sendRequest());
    EXPECT_FALSE(given);
    EXPECT_EQ(!shown().empty(), c.told) << testing::PrintToString(shown());
    EXPECT_FALSE(isLive(request.get()));
  }
}

// The kinds the old generation lists (below 5, or 28), newest first, and
// the unread ones the old store counts.
TEST_F(OldMetadataAnswers, TheOldStoreCountsTheListedUnreadMessages) {
  auto& org = corvane().organisation();
  const struct {
    int type;
    bool isRead;
    std::int64_t time;
  } seeds[] = {{0, false, 10}, {4, false, 50}, {28, false, 30}, {5, false, 60}, {27, false, 70},
               {29, false, 80}, {1, true, 40}};
  for (const auto& s : seeds) {
    corvane::test::OrgMessage m;
    m.type = s.type;
    m.isRead = s.isRead;
    m.time = s.time;
    org.addMessage(aliceId(), m);
  }
  store().setMsgNotReadNumber(99);
  store().setRequestIsFinishForMyView(false);
  store().checkMessageNumberNotRead();
  waitFor([&] { return store().requestIsFinishForMyView(); });
  EXPECT_EQ(store().msgNotReadNumber(), 3u);

  auto request = KMGetMessageRequest::initWithStamp(std::nullopt);
  RequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  auto answer = RequestAnswer::dictionary(outcome.data);
  ASSERT_TRUE(answer);
  std::vector<std::int64_t> times;
  for (const ns::Value& m : messagesNewestFirst(listedMessages(answer->get("msgs").array())))
    times.push_back(m.dictionary().get("time").integerValue());
  EXPECT_EQ(times, (std::vector<std::int64_t>{50, 40, 30, 10}));
}

// The sums over the server's quota entries, 200 and 201 alike; a failed
// load, a refusal under 200 and an answer that lists no quota give nothing.
TEST_F(OldMetadataAnswers, TheQuotaTotals) {
  auto load = [&] {
    auto request = KMQuotaRequest::init();
    return MetadataCalls::readQuota(KMTransferAnswers::table(),
                                    request->sendRequestAndWait(*request->sendRequestNativeSync()));
  };
  auto totals = load();
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->quota, 300);
  EXPECT_EQ(totals->used, 30);

  const struct {
    const char* name;
    int status;
    std::string body;
    std::optional<std::pair<std::int64_t, std::int64_t>> totals;
  } cases[] = {
      {"created", 201, R"({"quotainfos":[{"quota":5,"used":1},{"quota":7,"used":2}]})", std::pair{12, 3}},
      {"without used", 200, R"({"quotainfos":[{"quota":100,"used":10},{"quota":200}]})", std::pair{300, 10}},
      {"no entries", 200, R"({"quotainfos":[]})", std::pair{0, 0}},
      {"refused", 401, coded(401001), std::nullopt},
      {"refused under 200", 200, coded(401001), std::nullopt},
      {"no list", 200, "{}", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerKorp("/quota", "getuserquota", c.status, c.body);
    auto got = load();
    ASSERT_EQ(got.has_value(), c.totals.has_value());
    if (got) {
      EXPECT_EQ(got->quota, c.totals->first);
      EXPECT_EQ(got->used, c.totals->second);
    }
  }
}

}  // namespace
