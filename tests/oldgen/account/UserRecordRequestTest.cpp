// The old user-record request against the old local Corvane: its builders
// and sends on the wire, the record it hands on and writes into the old
// store, and what its check tells by the caller's tag.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/KMRequestExceptions.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "platform/foundation/URLSessionTask.h"
#include "tests/oldgen/session/OldSignInFixture.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using Lines = std::vector<std::string>;

class OldUserRecord : public OldSignInFixture {
 protected:
  void SetUp() override {
    OldSignInFixture::SetUp();
    corvane().addPermissionAndMessageResources();
    token_ = corvane().organisation().signIn(user_.id);
    store().setSUserId(user_.id);
    store().setSTokenId(token_);
    store().setSPName(std::nullopt);
    store().setSPAccount(std::nullopt);
    store().setUserMessage(std::nullopt);
  }
  void TearDown() override {
    store().setUserMessage(std::nullopt);
    OldSignInFixture::TearDown();
  }

  // The record, or nothing, of each of the three sends.
  enum class Send { Sync, SyncNew, Async };
  std::optional<ns::Dictionary> send(Send how, const std::shared_ptr<KMGetUserAccountMessageRequest>& request) {
    switch (how) {
      case Send::Sync:
        return request->sendRequestNativeSyncResult();
      case Send::SyncNew:
        return request->sendRequestNativeSyncNew();
      case Send::Async: {
        std::atomic<int> calls{0};
        std::optional<ns::Value> answer;
        request->sendAsyncRequestWithCompletion([&](std::optional<ns::Value> a) {
          answer = std::move(a);
          calls.fetch_add(1);
        });
        waitFor([&] { return calls.load() > 0; });
        ns::RunLoop::main().drain();
        EXPECT_EQ(calls.load(), 1) << "the completion runs once";
        if (!answer) return std::nullopt;
        return answer->dictionary();
      }
    }
    return std::nullopt;
  }

  std::string token_;
};

TEST_F(OldUserRecord, TheInitialisersKeepTheirIdsAndFlag) {
  EXPECT_TRUE(KMGetUserAccountMessageRequest::init()->isNeedNotice());
  EXPECT_FALSE(KMGetUserAccountMessageRequest::initWithIsNeedNotice(false)->isNeedNotice());
  auto own = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID("u-own", "t-own");
  EXPECT_FALSE(own->isNeedNotice());
  EXPECT_EQ(own->userid(), "u-own");
  EXPECT_EQ(own->tokenid(), "t-own");
  EXPECT_FALSE(KMGetUserAccountMessageRequest::init()->userid());
}

TEST_F(OldUserRecord, EachFormSendsABodilessPostWithItsIdsAndTimeOut) {
  const std::string otherToken = corvane().organisation().signIn(user_.id);
  struct Row {
    const char* name;
    Send how;
    // Which ids travel: the object's own or the stored session's.
    bool ownIds;
  };
  const Row rows[] = {
      {"sendRequestNativeSync", Send::Sync, false},
      {"sendRequestNativeSyncNew", Send::SyncNew, true},
      {"sendAsyncRequestWithCompletion", Send::Async, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    korp().clearRequests();
    // The object carries other valid ids than the session's.
    auto request = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(user_.id, otherToken);
    auto record = send(row.how, request);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("account").stringValue(), kAccount);
    auto sent = korp().requestsFor("/user", "get");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].httpMethod, "POST");
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_FALSE(sent[0].hasHeader("X-Request-MAC"));
    EXPECT_EQ(sent[0].queryValue("userid"), user_.id);
    EXPECT_EQ(sent[0].queryValue("tokenid"), row.ownIds ? otherToken : token_);
    ASSERT_TRUE(request->task());
    EXPECT_DOUBLE_EQ(request->task()->originalRequest()->timeoutInterval(), 7);
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty()) << "it never joins the live list";
  }

  auto own = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID("u-own", "t-own");
  ns::URLRequest built = own->getMutableURLRequtest();
  EXPECT_DOUBLE_EQ(built.timeoutInterval(), 15);
  EXPECT_NE(built.URLString().find("tokenid=" + token_), std::string::npos) << "the built form: the session's ids";
  EXPECT_NE(own->beforeSendParams().at(0).stringValue().find("tokenid=t-own"), std::string::npos);
  EXPECT_NE(own->beforeSend().at(0).stringValue().find("userid=" + user_.id), std::string::npos);
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
}

TEST_F(OldUserRecord, ARecordWithANameRefreshesTheStoredNameAndAccount) {
  struct Row {
    const char* name;
    const char* answer;
    std::optional<std::string> storedName;
    std::optional<std::string> storedAccount;
  };
  const Row rows[] = {
      {"name and account", R"({"name":"Neu","account":"neu.acc","mail":"n@x"})", "Neu", "neu.acc"},
      {"a name without an account", R"({"name":"Neu"})", "Neu", std::nullopt},
      {"no name", R"({"account":"neu.acc"})", "Before", "before.acc"},
  };
  for (Send how : {Send::Sync, Send::SyncNew, Send::Async}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      store().setSPName(std::string("Before"));
      store().setSPAccount(std::string("before.acc"));
      korp().on("/user", "get", [&row](const ServerRequest&, ServerResponse& out) { out.jsonText(row.answer); });
      auto request = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(user_.id, token_);
      auto record = send(how, request);
      ASSERT_TRUE(record);
      EXPECT_EQ(store().sPName(), row.storedName);
      EXPECT_EQ(store().sPAccount(), row.storedAccount);
    }
  }
}

// A 200 carrying the server's error object is its refusal: no record, and
// its code's row tells it with every send. A 200 that is no record gives
// nothing and tells nothing.
TEST_F(OldUserRecord, AnErrcodeUnder200IsToldByItsRowABodyThatIsNoRecordGivesNothingSilently) {
  const struct {
    const char* answer;
    Lines told;
  } cases[] = {
      {R"({"errcode":403047,"errmsg":"账号异常","causemsg":"bad"})", {"alert:提示|账号异常|好"}},
      {"", {}},
      {"not json", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    korp().on("/user", "get", [answer = c.answer](const ServerRequest&, ServerResponse& out) { out.jsonText(answer); });
    for (Send how : {Send::Sync, Send::SyncNew, Send::Async}) {
      performer().calls.clear();
      EXPECT_FALSE(send(how, KMGetUserAccountMessageRequest::init()));
      ns::RunLoop::main().drain();
      EXPECT_EQ(performer().recorded(), c.told);
    }
    EXPECT_FALSE(store().sPName());
  }
}

// Only a 200 brings the record: a record under 201 is kept by no form of
// the send.
TEST_F(OldUserRecord, ARecordUnder201IsNoRecord) {
  korp().on("/user", "get", [](const ServerRequest&, ServerResponse& out) {
    out.json(ns::Value(ns::Dictionary{{"name", "New Name"}, {"account", "new"}}), 201);
  });
  for (Send how : {Send::Sync, Send::SyncNew, Send::Async}) {
    EXPECT_FALSE(send(how, KMGetUserAccountMessageRequest::init()));
    ns::RunLoop::main().drain();
  }
  EXPECT_FALSE(store().sPName());
}

TEST_F(OldUserRecord, AFailedFetchIsToldByTheCallersTag) {
  korp().on("/user", "get", [](const ServerRequest&, ServerResponse& out) {
    out.error(500, 500001, "internal");
  });
  struct Row {
    const char* name;
    std::optional<std::string> flag;
    bool storedRecord;
    Lines calls;
  };
  const Row rows[] = {
      {"userMessage", "userMessage", true, {"notice:无法连接服务器|哭脸"}},
      {"userMessageController without a record", "userMessageController", false, {"notice:无法连接服务器|哭脸"}},
      {"userMessageController with a record", "userMessageController", true, {}},
      {"no tag", std::nullopt, false, {}},
  };
  for (Send how : {Send::Sync, Send::SyncNew, Send::Async}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      performer().calls.clear();
      store().setUserMessage(row.storedRecord ? std::optional(ns::Dictionary{{"name", "Kept"}}) : std::nullopt);
      auto request = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(user_.id, token_);
      request->setRequestFlag(row.flag);
      EXPECT_FALSE(send(how, request));
      ns::RunLoop::main().drain();
      EXPECT_EQ(performer().recorded(), row.calls);
    }
  }
  // A refused session is told whatever the tag, with its sign-out first.
  performer().calls.clear();
  auto refused = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(user_.id, "not-a-token");
  korp().on("/user", "get", [](const ServerRequest&, ServerResponse& out) { out.error(401, 401001, "invalid token"); });
  EXPECT_FALSE(refused->sendRequestNativeSyncNew());
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer().recorded(), (Lines{"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}));
}

TEST_F(OldUserRecord, OfflineEveryFormAnswersNothingAtOnceWithTheBasesNoticeOnly) {
  for (Send how : {Send::Sync, Send::SyncNew, Send::Async}) {
    store().setSIsAvailableNetwork(false);
    auto request = KMGetUserAccountMessageRequest::init();
    request->setRequestFlag(std::string("userMessage"));
    EXPECT_FALSE(send(how, request));
    // The offline answer probes the server, which marks the network up again.
    urltest::pollUntil([&] { return store().sIsAvailableNetwork(); });
  }
  EXPECT_TRUE(korp().requestsFor("/user", "get").empty());
  EXPECT_EQ(notices(), (Lines{"无法连接服务器|哭脸", "无法连接服务器|哭脸", "无法连接服务器|哭脸"}));
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldUserRecord, AfterSendRaisesTheProductionErrorForAnErrcode) {
  auto request = KMGetUserAccountMessageRequest::init();
  const std::string text = R"({"errcode":403171,"causemsg":"frozen"})";
  try {
    request->afterSend(ns::Data(text.begin(), text.end()));
    ADD_FAILURE() << "no error raised";
  } catch (const ns::Exception& e) {
    EXPECT_EQ(errorClassOf(e), ErrorClass::KMRequestProductionException);
    EXPECT_EQ(e.name(), "yvRequestProductionException");
    EXPECT_EQ(e.reason(), "frozen");
  }
  const std::string record = R"({"name":"N"})";
  auto parsed = request->afterSend(ns::Data(record.begin(), record.end()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["name"].stringValue(), "N");
}

}  // namespace
