// The data store's configuration copy: fetched once per session, kept in
// the server's record, read back at start-up, and left alone by an answer
// that names an error.
#include <string>
#include <vector>

#include "common/request/PXDServerConfigRecord.h"
#include "newgen/store/PXDUserPathManager.h"
#include "tests/newgen/config/ConfigFixture.h"

namespace {

// Follows the server's configuration through the data store: the fetch, the values derived from
// it, the copy kept in the server's record and the reading back at start-up. A mark in
// requestTypeDic says that the session already has its configuration, and while it is set the
// store answers without asking the server. Tests that need a new fetch therefore empty that
// dictionary first. Values are compared through the store's own getters, as the rest of the
// program sees them.
class ServerConfigStoreTest : public ConfigFixture {
 protected:
  // Turns the store's asynchronous check into a plain result. The main loop is drained after the
  // first completion so that a second one waiting there would be counted and fail the test.
  bool check() {
    FlagResult result;
    store().checkChaoGiBiaoGe(result.completion());
    waitFor([&] { return result.done(); });
    ns::RunLoop::main().drain();
    EXPECT_EQ(result.calls.load(), 1);
    return result.value.load();
  }
  std::size_t configRequests() { return korp().requestsFor("/auth1", "getconfig").size(); }
  bool marked() { return store().requestTypeDic().get("dirozorododu").boolValue(); }

  // What an answer must not touch.
  struct Kept {
    std::optional<ns::Dictionary> config;
    std::optional<std::string> version;
    bool spreadsheet, secret, comment, newProtocol;
  };
  // The values are placed by position, and the last four are all bool, so two of them in the wrong
  // order would still compile. Keep this list in the order of Kept's fields.
  Kept kept() {
    return {store().serverConfigDic(), store().serverVersion(), store().enable_dirozorododuFlag(),
            store().isSecretMode(), store().enable_comment(), store().isNewOpenProtocol()};
  }
  void expectKept(const Kept& k) {
    EXPECT_EQ(store().serverConfigDic(), k.config);
    EXPECT_EQ(store().serverVersion(), k.version);
    EXPECT_EQ(store().enable_dirozorododuFlag(), k.spreadsheet);
    EXPECT_EQ(store().isSecretMode(), k.secret);
    EXPECT_EQ(store().enable_comment(), k.comment);
    EXPECT_EQ(store().isNewOpenProtocol(), k.newProtocol);
  }
};

TEST_F(ServerConfigStoreTest, FetchedOncePerSessionAndAgainAfterTheNextSignIn) {
  EXPECT_TRUE(check());
  // Answered from the mark: the result is true again, but the server has seen just one request.
  EXPECT_TRUE(check());
  EXPECT_EQ(configRequests(), 1u);

  // The next sign-in clears the mark before its own fetch.
  signInAlice();
  // Empty until the callback comes, which keeps "not finished" apart from "failed". The callback
  // writes to this local by reference, so the test waits for it before going on.
  std::optional<bool> signedIn;
  PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      ns::Dictionary{{"userid", aliceId_}, {"tokenid", aliceToken_}}, false, false, [&](bool ok) { signedIn = ok; });
  waitFor([&] { return signedIn.has_value(); });
  EXPECT_TRUE(*signedIn);
  EXPECT_EQ(configRequests(), 2u);
  EXPECT_TRUE(check());
  // The sign-in's own fetch has set the mark again, so the check after it adds no third request.
  EXPECT_EQ(configRequests(), 2u);
}

TEST_F(ServerConfigStoreTest, AnErrorAnswerWithStatus200IsAFailureThatKeepsEverything) {
  struct Case {
    long long code;
    bool signedIn;
    std::vector<std::string> checked;
  };
  const std::vector<Case> cases = {
      {401001, false, {"network:1", "IPDisabled"}},
      {500001, true, {"network:1", "notice:无法连接服务器|哭脸"}},
      {401004, true, {"network:1", "InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}},
  };
  // Gives the store a record it could write to; the empty configuration expected in each row would
  // prove nothing without one.
  insertServerRecord("127.0.0.1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"errcode", c.code}, {"errmsg", "m"}}));
    // With the mark still set, check() would return true without sending, and the error answer
    // would never be met.
    store().setRequestTypeDic({});
    // The stored values are put in place before the snapshot and do not come from the answer, so a
    // store that took the error for a configuration would lose the "kept" entry.
    store().setServerConfigDic(ns::Dictionary{{"kept", 1}});
    store().setServerVersion(std::string("6.0.1"));
    store().setEnable_dirozorododuFlag(true);
    store().setIsSecretMode(true);
    store().setEnable_comment(false);
    store().setIsNewOpenProtocol(true);
    performer_->signedIn = c.signedIn;
    performer_->clear();
    const Kept before = kept();

    EXPECT_FALSE(check());
    // The mark stays unset after a failure, which is what lets the next call ask again.
    EXPECT_FALSE(marked());
    expectKept(before);
    EXPECT_EQ(performer_->calls(), c.checked);
    EXPECT_TRUE(serverRecord("127.0.0.1")->serverConfig().isNilOrNull());
  }
  // The next call asks again and takes a real answer.
  korp().on("/auth1", "getconfig", [this](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.json(ns::Value(server().serverConfig()));
  });
  EXPECT_TRUE(check());
  EXPECT_EQ(store().serverConfigDic(), server().serverConfig());
  // A real answer reaches both places, the store's memory and the server's record from which
  // start-up reads.
  EXPECT_EQ(serverRecord("127.0.0.1")->serverConfig(), ns::Value(server().serverConfig()));
}

TEST_F(ServerConfigStoreTest, TheServersVersionDecidesTheProtocolAndTheUserIdOfLaterQueries) {
  struct Case {
    const char* version;
    bool newProtocol;
    bool userIdDropped;
  };
  // The two abilities start at different versions, and 5.2.1 lies between them: it has the new
  // protocol but still sends the user id. 5.0.12 has neither.
  const std::vector<Case> cases = {
      {"6.0.7", true, true},
      {"7.1", true, true},
      {"5.2.1", true, false},
      {"5.0.12-20170413-5571", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"server_version", c.version}}));
    store().setRequestTypeDic({});
    EXPECT_TRUE(check());
    EXPECT_EQ(store().serverVersion(), std::string(c.version));
    EXPECT_EQ(store().isNewOpenProtocol(), c.newProtocol);
    EXPECT_EQ(PXDServerConfigRecord::isNewServer(store().serverVersion()), c.userIdDropped);
    // The request layer builds later queries by the stored version.
    auto builder = std::make_shared<PXDBaseRequest>();
    const std::string url = builder->requestStringWithRequestMethod_port_params_isNew(
        "/v1/file", 9124, ns::Dictionary{{"method", "list"}, {"userid", "u"}, {"tokenid", "t"}}, true);
    // "userid" is passed in for every row, so its absence from the URL can only come from the
    // stored version.
    EXPECT_EQ(url.find("userid=") != std::string::npos, !c.userIdDropped) << url;
  }
}

TEST_F(ServerConfigStoreTest, StartUpTakesTheCachedConfigurationOfTheCurrentServer) {
  const ns::Dictionary cached{{"server_version", "6.0.9-20200101-1"}, {"enable_doc_comment", 1}};
  auto record = insertServerRecord("127.0.0.1");
  auto context = store().universalCoreDataOperator()->universalManagedObjectContext();
  // The change and the save run on the context's own queue, and the call waits for them, so the
  // record is complete before start-up reads it.
  context->performBlockAndWait([&] {
    record->setServerConfig(ns::Value(cached));
    ASSERT_TRUE(context->save());
  });
  // Empties the copies in memory, so what is found afterwards must have come from the saved
  // record.
  store().setServerConfigDic(std::nullopt);
  store().setServerVersion(std::nullopt);

  store().initDataFromFile();

  EXPECT_EQ(store().serverConfigDic(), cached);
  EXPECT_EQ(store().serverVersion(), std::string("6.0.9-20200101-1"));
  EXPECT_EQ(store().sIpAddress(), std::string("127.0.0.1"));
}

}  // namespace
