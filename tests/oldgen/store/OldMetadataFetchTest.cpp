// The old store's object-information fetch against the local Corvane: the
// request as the old server expects it, the answer parsed, every failure
// nothing (reported unless the flag is "InsertNewFile", after the wait), and
// the wait on the main queue ended by the 7-second time-out.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/foundation/Clock.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

class OldMetadataFetchTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    previousUser_ = store().sUserId();
    previousToken_ = store().sTokenId();
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
  }
  void TearDown() override {
    store().setSUserId(previousUser_);
    store().setSTokenId(previousToken_);
    OldRequestFixture::TearDown();
  }
  std::string docid(const std::string& namePath) {
    auto e = corvane().organisation().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  // What reached the user: alerts and notices.
  std::vector<std::string> told() {
    std::vector<std::string> out;
    for (const auto& call : performer().recorded())
      if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0) out.push_back(call);
    return out;
  }
  static std::string queryValue(const corvane::test::ServerRequest& r, const std::string& key) {
    for (const auto& [k, v] : r.query)
      if (k == key) return v;
    return "";
  }

 private:
  std::optional<std::string> previousUser_, previousToken_;
};

TEST_F(OldMetadataFetchTest, TheAnswerIsTheEntrysObjectInformationAndFailuresAreNothing) {
  const std::string id = docid("Alice/Documents/readme.txt");
  auto answer = KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string("open"),
                                                                             std::string("readme.txt"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("name"), ns::Value("readme.txt"));
  EXPECT_EQ(answer->get("rev"), ns::Value(corvane().organisation().entry(id)->rev));
  EXPECT_TRUE(told().empty());
  auto sent = vlsp().requestsFor("/file", "metadata");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  EXPECT_EQ(sent[0].json["docid"], ns::Value(id));
  EXPECT_EQ(queryValue(sent[0], "userid"), store().sUserId().value_or(""));

  struct Case {
    const char* flag;
    bool reported;
  };
  // The base mapping alerts a missing file for this flag; "InsertNewFile"
  // is never reported.
  for (const Case& c : {Case{"InsertNewFile", false}, Case{"downloadForSaveImage", true}}) {
    SCOPED_TRACE(c.flag);
    const std::size_t before = told().size();
    vlsp().answerError("/file", "metadata", 404, 404006, "file not found");
    EXPECT_FALSE(KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string(c.flag),
                                                                              std::string("readme.txt")));
    EXPECT_EQ(told().size() > before, c.reported);
  }

  // A 200 answer that is no JSON object (no body either) gives nothing and
  // is told as the server's failure; so is the server's error object under
  // 200, by its errcode, and a 201: never metadata, and told but for
  // "InsertNewFile".
  const struct {
    const char* name;
    int status;
    const char* body;
    const char* text;  // a part of what is told; nullptr: any
  } answers[] = {
      {"an array", 200, "[1,2]", KMData::kAnsweredFailureText},
      {"no body", 200, "", KMData::kAnsweredFailureText},
      {"a page", 200, "<html><body>Sign in to the network</body></html>", KMData::kAnsweredFailureText},
      {"the server's error object", 200, R"({"errcode":404006,"errmsg":"file not found"})", nullptr},
      {"an object under 201", 201, R"({"name":"readme.txt","rev":"r1","size":4})", nullptr},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.name);
    vlsp().on("/file", "metadata", [a](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.status = a.status;
      out.body = a.body;
    });
    for (const Case& c : {Case{"InsertNewFile", false}, Case{"open", true}}) {
      SCOPED_TRACE(c.flag);
      const std::size_t before = told().size();
      EXPECT_FALSE(
          KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string(c.flag), std::nullopt));
      const auto now = told();
      ASSERT_EQ(now.size(), before + (c.reported ? 1 : 0)) << testing::PrintToString(now);
      if (c.reported && a.text) EXPECT_NE(now.back().find(a.text), std::string::npos) << now.back();
    }
  }

  // While the server is marked unreachable the call returns at once and
  // nothing is asked of the server.
  vlsp().clearRequests();
  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string("InsertNewFile"),
                                                                            std::nullopt));
  EXPECT_TRUE(vlsp().requestsFor("/file", "metadata").empty());
  store().setSIsAvailableNetwork(true);
}

TEST_F(OldMetadataFetchTest, AnUnansweredFetchEndsAtItsSevenSecondTimeOutAndIsReportedAfterTheWait) {
  const std::string id = docid("Alice/Documents/readme.txt");
  auto hold = vlsp().hold("/file", "metadata");
  std::mutex m;
  std::condition_variable cv;
  bool returned = false;
  // Time moves once both the task's time-out and the wait are scheduled,
  // and stops just past 7 seconds until the fetch has returned; only when it
  // does not return there does time go on, so that it ends.
  const std::size_t scheduled = ns::Clock::pendingCount() + 2;
  const double start = ns::Clock::now();
  bool returnedAtSeven = false;
  std::thread ticker([&] {
    while (ns::Clock::pendingCount() < scheduled) std::this_thread::yield();
    EXPECT_TRUE(hold.waitUntilHeld(1, std::chrono::seconds(60)));
    while (ns::Clock::now() < start + 7.1) ns::Clock::advance(0.05);
    std::unique_lock lock(m);
    returnedAtSeven = cv.wait_for(lock, std::chrono::seconds(30), [&] { return returned; });
    while (!returned) {
      lock.unlock();
      ns::Clock::advance(0.5);
      std::this_thread::yield();
      lock.lock();
    }
  });
  auto answer = KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string("open"),
                                                                             std::string("readme.txt"));
  const auto reported = told();
  {
    std::lock_guard lock(m);
    returned = true;
  }
  cv.notify_all();
  ticker.join();
  hold.release();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(returnedAtSeven) << "the fetch outlived its 7 seconds";
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("您的请求已超时"), std::string::npos) << reported[0];
}

}  // namespace
