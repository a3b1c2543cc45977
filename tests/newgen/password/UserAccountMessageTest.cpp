// The user record against the local server in its five forms: what each form
// sends and hands back, what the record writes into the store, a status-200
// answer that carries "errcode" as a failure that arrives exactly once, and
// which notices each requestFlag shows.
#include <gtest/gtest.h>

#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "tests/newgen/password/PasswordFixture.h"

namespace {

using passwordtest::PasswordFixture;
using passwordtest::Shown;

// Adds a signed-in "alice" to the password fixture. The server issues the token, the shared
// request manager carries it, and the store starts without a name, account or record, so a value
// found there later was written by the request under test.
class UserAccountMessageTest : public PasswordFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the server and the store that the lines below
    // use.
    PasswordFixture::SetUp();
    server().addPermissionAndMessageResources();
    alice_ = *server().organisation().userByAccount("alice");
    token_ = server().signIn("alice");
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(alice_.id);
    manager->setTokenID(token_);
    store().setSFlagIsLogin(true);
    store().setSPName(std::nullopt);
    store().setSPAccount(std::nullopt);
    store().setUserMessage(std::nullopt);
  }
  void TearDown() override {
    // The manager is shared by the whole process, so ids left in it would travel with the requests
    // of later tests.
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(std::nullopt);
    manager->setTokenID(std::nullopt);
    store().setServerVersion(std::nullopt);
    PasswordFixture::TearDown();
  }

  // Shared between the completion and the waiting test. The record is written before the counter
  // is raised, so whoever sees calls above 0 also sees the finished record.
  struct Result {
    std::atomic<int> calls{0};
    std::optional<ns::Value> record;
  };
  // Sends the asynchronous form and waits for its completion. The completion shares ownership of
  // the result, so a late second call still writes to live memory.
  std::shared_ptr<Result> fetchAsync(const std::shared_ptr<PXDGetUserAccountMessageRequest>& request) {
    auto result = std::make_shared<Result>();
    request->sendAsyncRequestWithCompletion([result](std::optional<ns::Value> record) {
      result->record = std::move(record);
      result->calls.fetch_add(1);
    });
    ns::RunLoop::main().runUntil([result] { return result->calls.load() > 0; });
    // Once the first call has arrived, the queue is run dry so that a second one would raise the
    // counter to 2. The tests compare with exactly 1 for that reason.
    ns::RunLoop::main().drain();
    return result;
  }
  // Sets the answer for the user record. The body and status are captured by value because the
  // handler runs after this function has returned.
  void answerUser(const ns::Value& body, int status = 200) {
    korp().on("/user", "get", [body, status](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.json(body, status);
    });
  }

  corvane::test::OrgUser alice_;
  std::string token_;
};

TEST_F(UserAccountMessageTest, EachSendingFormFetchesTheRecordAndWritesNameAndAccount) {
  struct Case {
    const char* form;
    std::function<std::optional<ns::Dictionary>()> send;
  };
  std::vector<Case> cases = {
      {"async", [this] {
         auto result = fetchAsync(PXDGetUserAccountMessageRequest::init());
         EXPECT_EQ(result->calls.load(), 1);
         return result->record ? std::optional(result->record->dictionary()) : std::nullopt;
       }},
      {"sync", [] { return PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult(); }},
      {"explicit ids", [this] {
         // The manager holds no session: the object's own ids are sent.
         PXDRequestManager::sharedManager()->setTokenID(std::string("stale"));
         // The manager's token is spoiled for this call only. If this form took the manager's
         // token instead of its own, the "tokenid" check below would see "stale".
         auto record = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(alice_.id, token_)
                           ->sendRequestNativeSyncNew();
         PXDRequestManager::sharedManager()->setTokenID(token_);
         return record;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Emptied before each form, since otherwise the name and account written by the form before
    // would satisfy the checks.
    store().setSPName(std::nullopt);
    store().setSPAccount(std::nullopt);
    // With the earlier requests gone, lastRequest() can only be one that this form sent.
    korp().clearRequests();
    auto record = c.send();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("name").stringValue(), alice_.name);
    EXPECT_EQ(store().sPName(), alice_.name);
    EXPECT_EQ(store().sPAccount(), "alice");
    auto in = korp().lastRequest();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->httpMethod, "POST");
    EXPECT_EQ(in->queryValue("tokenid"), token_);
    EXPECT_TRUE(in->body.empty());
  }
}

TEST_F(UserAccountMessageTest, TheBuiltRequestAndTheURLs) {
  auto request = PXDGetUserAccountMessageRequest::init();
  auto built = request->getMutableURLRequtest();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->timeoutInterval(), 15);
  EXPECT_EQ(built->HTTPMethod(), "POST");
  EXPECT_FALSE(built->HTTPBody());
  // Building the request must not send it.
  EXPECT_EQ(korp().requestCount(), 0u);

  // Servers before 6.0.7 get the user id too; later ones only the token.
  store().setServerVersion(std::string("6.0.5"));
  const std::string old = request->beforeSend().at(0).stringValue();
  EXPECT_NE(old.find("userid=" + alice_.id), std::string::npos) << old;
  EXPECT_NE(old.find("tokenid=" + token_), std::string::npos) << old;
  // The parts of the version have to be compared as numbers. As text "6.0.10" sorts before
  // "6.0.7", because "1" comes before "7", and the user id would wrongly be added.
  store().setServerVersion(std::string("6.0.10"));
  const std::string current = request->beforeSend().at(0).stringValue();
  EXPECT_EQ(current.find("userid"), std::string::npos) << current;
  EXPECT_NE(current.find("method=get"), std::string::npos) << current;

  auto own = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID("u-9", "t-9");
  // An object with ids of its own is silent about failures, while one from init() reports them.
  EXPECT_FALSE(own->isNeedNotice());
  EXPECT_TRUE(PXDGetUserAccountMessageRequest::init()->isNeedNotice());
  EXPECT_NE(own->beforeSendParams().at(0).stringValue().find("tokenid=t-9"), std::string::npos);
}

TEST_F(UserAccountMessageTest, ARecordWithoutNameLeavesTheStoreAndOneWithoutAccountClearsIt) {
  store().setSPName(std::string("Kept"));
  store().setSPAccount(std::string("kept"));
  // The name decides whether anything is written: without it even the account "other" is ignored,
  // and both stored values stay.
  answerUser(ns::Value(ns::Dictionary{{"account", "other"}}));
  auto record = PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult();
  ASSERT_TRUE(record);
  EXPECT_EQ(store().sPName(), "Kept");
  EXPECT_EQ(store().sPAccount(), "kept");

  answerUser(ns::Value(ns::Dictionary{{"name", "New Name"}}));
  record = PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult();
  ASSERT_TRUE(record);
  EXPECT_EQ(store().sPName(), "New Name");
  // With a name present both values are written, so a missing account empties the stored one
  // instead of leaving "kept" beside the new name.
  EXPECT_FALSE(store().sPAccount());
}

// Only a 200 brings the record: a record under 201 is a failure, kept by no
// form of the send.
TEST_F(UserAccountMessageTest, ARecordUnder201IsNoRecord) {
  answerUser(ns::Value(ns::Dictionary{{"name", "New Name"}, {"account", "new"}}), 201);
  store().setSPName(std::string("Kept"));
  auto async = PXDGetUserAccountMessageRequest::init();
  auto result = fetchAsync(async);
  // The completion still runs for a failure, once and without a record, so a caller waiting for it
  // is not left hanging.
  EXPECT_EQ(result->calls.load(), 1);
  EXPECT_FALSE(result->record);
  EXPECT_FALSE(PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult());
  EXPECT_FALSE(PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(alice_.id, token_)->sendRequestNativeSyncNew());
  EXPECT_EQ(store().sPName(), "Kept");
}

TEST_F(UserAccountMessageTest, AStatus200AnswerWithAnErrcodeIsAFailureThatArrivesOnce) {
  answerUser(ns::Value(ns::Dictionary{{"errcode", 401036}, {"errmsg", "network changed"}, {"causemsg", "c"}}));
  store().setSPName(std::string("Kept"));

  auto async = PXDGetUserAccountMessageRequest::init();
  auto result = fetchAsync(async);
  EXPECT_EQ(result->calls.load(), 1);
  EXPECT_FALSE(result->record);
  // A finished request has to leave the manager's list even when its answer was a failure.
  EXPECT_FALSE(inLiveList(async.get()));
  EXPECT_EQ(store().sPName(), "Kept");
  // The failure is told like any other answer with that code.
  Shown s = shown();
  EXPECT_EQ(s.message, "您所在的网络环境已改变，请重新登录");
  // The fixture replaced the sign-out's action with an empty one, so the kind is recorded while
  // the session set up above stays usable for the sends that follow.
  EXPECT_EQ(performer_->recordedSignOuts(), std::vector<SignOutKind>{SignOutKind::LogoutWithoutClearCache});
  // Nothing more arrives later.
  ns::RunLoop::main().drain();
  EXPECT_EQ(result->calls.load(), 1);

  // Closes the alert and forgets the sign-out, so that what is seen next can only come from the
  // synchronous form.
  clearShown();
  performer_->clearRecordedSignOuts();
  EXPECT_FALSE(PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult());
  EXPECT_EQ(shown().message, "您所在的网络环境已改变，请重新登录");

  // The explicit form reports nothing.
  clearShown();
  performer_->clearRecordedSignOuts();
  EXPECT_FALSE(PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(alice_.id, token_)->sendRequestNativeSyncNew());
  EXPECT_TRUE(shown().title.empty());
  EXPECT_TRUE(performer_->recordedSignOuts().empty());
}

TEST_F(UserAccountMessageTest, WhichNoticesEachRequestFlagShows) {
  // Without a flag, or with one such as "download", failures stay quiet. "userMessage" shows them
  // whether or not a record is stored; "userMessageController" shows them only while no record is
  // stored, when there is nothing older to display.
  struct Case {
    std::optional<std::string> flag;
    bool storedRecord;
    bool shows;
  } flags[] = {
      {std::nullopt, false, false},
      {std::string("userMessage"), false, true},
      {std::string("userMessage"), true, true},
      {std::string("userMessageController"), false, true},
      {std::string("userMessageController"), true, false},
      {std::string("download"), false, false},
  };
  // The notice is written as text, "|" and image name, the way the fixture's presenter joins them.
  struct Failure {
    const char* name;
    std::function<void()> arrange;
    std::string notice;
  } failures[] = {
      {"server failure", [this] { korp().answerError("/user", "get", 500, 500001, "internal"); }, "无法连接服务器|哭脸"},
      {"page without code", [this] { korp().failWith("/user", "get", 502, ns::Value("bad gateway")); },
       "无法连接服务器|哭脸"},
      {"connection dropped", [this] { korp().dropConnections("/user", "get"); }, "无法连接服务器|哭脸"},
  };
  // Three failures with six flag rows make 18 rounds, so each round puts back all the state it
  // depends on.
  for (const Failure& f : failures) {
    for (const Case& c : flags) {
      SCOPED_TRACE(std::string(f.name) + " / " + c.flag.value_or("no flag") + (c.storedRecord ? " / stored" : ""));
      clearShown();
      // The fault of the round before is removed before the next is arranged; a leftover one could
      // answer in its place.
      korp().clearFaults();
      f.arrange();
      store().setSIsAvailableNetwork(true);
      store().setUserMessage(c.storedRecord ? std::optional(ns::Dictionary{{"name", "x"}}) : std::nullopt);
      auto request = PXDGetUserAccountMessageRequest::init();
      request->setRequestFlag(c.flag);
      EXPECT_FALSE(request->sendRequestNativeSyncResult());
      Shown s = shown();
      EXPECT_TRUE(s.title.empty());
      // The whole list is compared, so a notice shown twice fails as well as a missing one.
      EXPECT_EQ(s.notices, c.shows ? std::vector<std::string>{f.notice} : std::vector<std::string>{});
    }
  }
  korp().clearFaults();
}

TEST_F(UserAccountMessageTest, SignedOutAnExpiredSessionOrABannedClientShowsAndEndsNothing) {
  std::vector<std::string> log;
  ns::setLogSink([&log](const std::string& line) { log.push_back(line); });
  // The code is sent under HTTP status 401. An empty message means that no alert may appear, and
  // the log holds just the "isNotLogin" lines expected.
  struct Case {
    long code;
    bool signedIn;
    std::vector<SignOutKind> signOuts;
    std::string message;
    std::vector<std::string> log;
  } cases[] = {
      {401001, false, {}, "", {"isNotLogin"}},
      {401001, true, {SignOutKind::IPDisabled}, "账户已失效或过期,请重新登录", {}},
      {401033, false, {}, "", {}},
      {401033, true, {SignOutKind::LogoutWithoutClearCache}, "管理员已禁止此类客户端登录", {}},
      {401012, true, {}, "server says", {}},
      {401017, true, {}, "server says", {}},
  };
  // Signed out, 401001 leaves one log line and 401033 not even that. Signed in, both show the
  // client's own text and sign out, each with its own kind. 401012 and 401017 pass the server's
  // text on and keep the session.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.signedIn ? " signed in" : " signed out"));
    clearShown();
    // Cleared after clearShown(), because running the main queue there may still log lines that
    // belong to the case before.
    log.clear();
    performer_->clearRecordedSignOuts();
    store().setSFlagIsLogin(c.signedIn);
    korp().answerError("/user", "get", 401, c.code, "server says");
    EXPECT_FALSE(PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult());
    // Read before shown() runs the main queue, so the sign-out must be on record by the time the
    // synchronous send returns.
    EXPECT_EQ(performer_->recordedSignOuts(), c.signOuts);
    Shown s = shown();
    EXPECT_EQ(s.message, c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(s.buttons, std::vector<std::string>{"好"});
    }
    EXPECT_TRUE(s.notices.empty());
    // Other log lines are allowed and filtered out; only the number of "isNotLogin" lines counts.
    std::vector<std::string> isNotLogin;
    for (const auto& line : log)
      if (line == "isNotLogin") isNotLogin.push_back(line);
    EXPECT_EQ(isNotLogin, c.log);
  }
  // The sink refers to the local log and must not outlive it.
  ns::setLogSink(nullptr);
}

}  // namespace
