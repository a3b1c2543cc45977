// The old thumbnail, entry-views and attribute requests against the old
// local Corvane: each send form's call as the server sees it, what each
// hands back (bytes, a built request, a JSON object) on success and failure,
// what is told, and when the request leaves the live list.
#include <gtest/gtest.h>

#include "oldgen/requests/entries/KMEntryGetViewsRequest.h"
#include "oldgen/requests/entries/KMGetCategoryAttributeRequest.h"
#include "oldgen/requests/entries/KMThumbnailRequest.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// Adds the entry resources and a signed-in alice to the base fixture. The session goes into the
// process-wide store, so the previous user and token are kept and put back.
class OldDetailRequests : public OldRequestFixture {
 protected:
  void SetUp() override {
    // Must come first: the base creates the server and fetches the store that the lines below use.
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    previousUser_ = store().sUserId();
    previousToken_ = store().sTokenId();
    // The id and the token have to belong to the same account, since the requests send both and
    // expectCall compares both with the store.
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
    // A path that names no entry is recorded as a failure and gives an empty id, so the test goes
    // on without dereferencing null.
    return e ? e->docid : std::string();
  }
  static bool isLive(const KMBaseRequest* request) {
    // Compares addresses, so the caller must still hold the request: the address of a freed one
    // could belong to another.
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
  static std::string text(const std::optional<ns::Data>& data) {
    // Keeps absent data apart from data of zero length, which gives an empty string.
    return data ? std::string(data->begin(), data->end()) : std::string("(nothing)");
  }
  // The call as the server saw it: the path, the session in the query on
  // the old server, a POST.
  void expectCall(const ServerRequest& seen, const std::string& path) {
    EXPECT_EQ(seen.httpMethod, "POST");
    EXPECT_EQ(seen.path, "/" + KMBaseRequest::openapiVersion() + path);
    // A store without a user or token compares as "-", so an empty query value cannot pass for a
    // session.
    EXPECT_EQ(seen.queryValue("userid"), store().sUserId().value_or("-"));
    EXPECT_EQ(seen.queryValue("tokenid"), store().sTokenId().value_or("-"));
  }

 private:
  std::optional<std::string> previousUser_, previousToken_;
};

TEST_F(OldDetailRequests, BothThumbnailFormsSendTheSixtyPixelBoxAndAnswerThePicture) {
  const std::string team = docid("Alice/Photos/team.jpg");
  const std::string picture = corvane().organisation().entry(team)->content.bytes();
  // The first form hands back a connection whose collected data is read, the second hands back the
  // bytes themselves. Wrapping both in one signature lets the same checks run on each.
  const struct {
    const char* name;
    std::function<std::optional<ns::Data>(KMThumbnailRequest&)> send;
  } forms[] = {
      {"connection", [](KMThumbnailRequest& r) { return r.sendRequest()->data(); }},
      {"synchronous", [](KMThumbnailRequest& r) { return r.sendRequestNativeSyncResult(); }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    auto request = KMThumbnailRequest::initWithGNS(team);
    EXPECT_EQ(request->gns(), team);
    // The local server answers the entry's stored bytes unscaled, so the box size can only be
    // checked in the body sent, not in the picture received.
    EXPECT_EQ(text(form.send(*request)), picture);
    EXPECT_FALSE(isLive(request.get()));
    auto seen = vlsp().lastRequest();
    ASSERT_TRUE(seen);
    expectCall(*seen, "/file");
    EXPECT_EQ(seen->apiMethod(), "thumbnail");
    EXPECT_EQ(seen->json, ns::Value(ns::Dictionary{{"docid", team}, {"height", 60}, {"width", 60}}));
    // Keys sorted, numbers as numbers.
    EXPECT_LT(seen->body.find("\"docid\""), seen->body.find("\"height\""));
    EXPECT_LT(seen->body.find("\"height\""), seen->body.find("\"width\""));
    // Searched in the raw text: the number 60 must occur, and a quoted "60" must not.
    EXPECT_NE(seen->body.find("60"), std::string::npos);
    EXPECT_EQ(seen->body.find("\"60\""), std::string::npos);
  }
  // The connection form's request keeps the builder's time-out.
  auto request = KMThumbnailRequest::initWithGNS(team);
  request->sendRequest();
  // The finished connection stays reachable from the request, which is how the time-out it was
  // sent with can be read.
  ASSERT_TRUE(request->connection());
  EXPECT_EQ(request->connection()->originalRequest().timeoutInterval(), 3);
}

// A text file has no thumbnail, so the server answers an error. Both forms return that error's
// body as if it were picture data, so having bytes does not mean having a picture.
TEST_F(OldDetailRequests, AThumbnailsErrorAnswerComesBackAsBytesToldOnlyOverTheConnection) {
  const std::string notes = docid("Alice/notes.txt");
  auto overConnection = KMThumbnailRequest::initWithGNS(notes);
  std::optional<ns::Data> answer = overConnection->sendRequest()->data();
  EXPECT_NE(text(answer).find("404006"), std::string::npos);
  // The base's chunk check told it as it arrived.
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{"alert:提示|上传失败，目标文件夹不存在|确定"});
  EXPECT_FALSE(isLive(overConnection.get()));

  // Forgets the alert of the connection form, so the empty list below speaks for the synchronous
  // form alone.
  performer().calls.clear();
  auto synchronous = KMThumbnailRequest::initWithGNS(notes);
  EXPECT_NE(text(synchronous->sendRequestNativeSyncResult()).find("404006"), std::string::npos);
  EXPECT_TRUE(performer().recorded().empty());
  EXPECT_FALSE(isLive(synchronous.get()));
}

TEST_F(OldDetailRequests, OfflineTheConnectionFormThrowsBeforeSendingAndTheSynchronousFormAnswersNothing) {
  const std::string team = docid("Alice/Photos/team.jpg");
  // Switched off only now, after the set-up has signed in and the id is known. The base tear-down
  // restores the network.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto overConnection = KMThumbnailRequest::initWithGNS(team);
  // The throw skips the step that takes the request off the live list, so it stays there until the
  // tear-down cancels everything.
  EXPECT_THROW(overConnection->sendRequest(), KMConnectionFailedException);
  // afterSend did not run.
  EXPECT_TRUE(isLive(overConnection.get()));
  EXPECT_FALSE(overConnection->connection());

  auto synchronous = KMThumbnailRequest::initWithGNS(team);
  // Here the failure becomes an absent result instead of an exception, and the request still
  // leaves the list.
  EXPECT_FALSE(synchronous->sendRequestNativeSyncResult());
  EXPECT_FALSE(isLive(synchronous.get()));
  EXPECT_TRUE(vlsp().requestsFor("/file", "thumbnail").empty());
  EXPECT_TRUE(performer().recorded().empty());
}

// This request class only builds. The caller gets a URL request to run, and the live list keeps
// the sender meanwhile.
TEST_F(OldDetailRequests, TheEntryViewsAreABodilessPostOnTheAccessControlPortBuiltAndStillListed) {
  auto request = std::make_shared<KMEntryGetViewsRequest>();
  ns::Array built = request->beforeSend();
  ASSERT_EQ(built.size(), 1u);
  // Taken off the list so that the isLive check below can only be met by sendRequestNativeSync
  // listing it itself.
  KMRequestManager::sharedManager()->removeRequest(request.get());
  std::optional<ns::URLRequest> views = request->sendRequestNativeSync();
  ASSERT_TRUE(views);
  // The built request must use the very URL that beforeSend returned as its single element.
  EXPECT_EQ(views->URLString(), built.at(0).stringValue());
  EXPECT_EQ(views->HTTPMethod(), "POST");
  EXPECT_FALSE(views->HTTPBody());
  EXPECT_EQ(views->timeoutInterval(), 3);
  EXPECT_TRUE(isLive(request.get()));
  // Proves that building sends nothing. The second server is asked about this resource alone,
  // because other calls, such as pings, go to that port too.
  EXPECT_TRUE(vlsp().requests().empty() && korp().requestsFor("/entrydoc").empty());

  // Run by a caller, the server's row takes it and answers the views.
  RequestOutcome outcome = request->sendRequestAndWait(*views);
  ASSERT_EQ(outcome.statusCode(), 200);
  // Read from the KORP server, which shows that the built URL carried that server's port and not
  // the file service's.
  auto seen = korp().lastRequest();
  ASSERT_TRUE(seen);
  expectCall(*seen, "/entrydoc");
  EXPECT_EQ(seen->apiMethod(), "getviews");
  EXPECT_TRUE(seen->body.empty());
  EXPECT_NE(text(outcome.data).find("\"views\""), std::string::npos);
}

TEST_F(OldDetailRequests, AFoldersAttributesComeBackAsTheAnswersObjectWhateverItSays) {
  const std::string documents = docid("Alice/Documents");
  // Starts with an id that is replaced before sending. The docid checked in the body below shows
  // that the setter's value is the one sent.
  auto request = KMGetCategoryAttributeRequest::initWithGNS("gns://elsewhere");
  request->setGns(documents);
  EXPECT_EQ(request->gns(), documents);
  std::optional<ns::Value> attributes = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(attributes && attributes->isDictionary());
  EXPECT_TRUE(attributes->dictionary().contains("creator"));
  EXPECT_TRUE(attributes->dictionary().contains("tags"));
  EXPECT_FALSE(isLive(request.get()));
  auto seen = vlsp().lastRequest();
  ASSERT_TRUE(seen);
  expectCall(*seen, "/dir");
  EXPECT_EQ(seen->apiMethod(), "attribute");
  EXPECT_EQ(seen->json, ns::Value(ns::Dictionary{{"docid", documents}}));

  // An error answer is the caller's to read; what is no JSON, or nothing, is nothing.
  const struct {
    // Each row replaces the server's answer for the same call. The 401 row expects an object
    // although the status is an error, while the 502 page and the empty 200 expect nothing.
    const char* name;
    std::function<void(ServerResponse&)> answer;
    std::optional<std::string> expected;
  } cases[] = {
      {"401 with errcode", [](ServerResponse& out) { out.error(401, 401001, "会话已过期"); },
       R"({"errcode":401001,"errmsg":"会话已过期"})"},
      {"not JSON", [](ServerResponse& out) { out.text("<html>gateway</html>", "text/html", 502); }, std::nullopt},
      {"empty", [](ServerResponse& out) { out.text("", "application/json", 200); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler keeps a reference to the table row, which works because the table lives until
    // the test ends.
    vlsp().on("/dir", "attribute", [&c](const ServerRequest&, ServerResponse& out) { c.answer(out); });
    auto failing = KMGetCategoryAttributeRequest::initWithGNS(documents);
    std::optional<ns::Value> result = failing->sendRequestNativeSyncResult();
    // What counts here is whether a value is expected. The fields themselves are compared one by
    // one, so key order and spacing in the answer do not matter.
    if (c.expected) {
      ASSERT_TRUE(result);
      EXPECT_EQ((*result)["errcode"], ns::Value(401001));
      EXPECT_EQ((*result)["errmsg"], ns::Value("会话已过期"));
    } else {
      EXPECT_FALSE(result);
    }
    EXPECT_FALSE(isLive(failing.get()));
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  // Offline gives the same absent result as an unreadable answer, so a caller cannot tell the two
  // apart by it.
  auto offline = KMGetCategoryAttributeRequest::initWithGNS(documents);
  EXPECT_FALSE(offline->sendRequestNativeSyncResult());
  EXPECT_FALSE(isLive(offline.get()));
  // Covers the whole test: neither the 401, the unreadable answers nor the offline send told the
  // user anything.
  EXPECT_TRUE(performer().recorded().empty());
}

}  // namespace
