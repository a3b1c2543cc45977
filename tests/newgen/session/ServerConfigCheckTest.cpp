/*
 * Checks how the store turns the server's getconfig answer into its switches, version and saved
 * configuration. A successful check leaves a mark in requestTypeDic, and while that mark is true a
 * further check succeeds without a request; a failed one leaves no mark. The tests set the old
 * values first, run the check to its completion, then compare the store, the server record and the
 * number of requests that reached the test server.
 */
#include <optional>
#include <string>
#include <vector>

#include "tests/newgen/session/SessionFixture.h"

namespace {

struct SwitchCase {
  const char* name;
  // The answer body; nothing: an empty 200 answer.
  std::optional<ns::Dictionary> answer;
  // Also YES before, so false shows that a 0 or a missing entry switched it off.
  bool spreadsheet;
  bool secretMode;  // before: YES
  bool comment;     // before: YES
  // Nothing when the answer names no version: the "1.0" set before must not remain.
  std::optional<std::string> version;
  // True from 5.0.13 on: 5.0.13 and 6.0.10 give true, 5.0.12 and a missing version give false.
  bool newProtocol;
};

class ServerConfigCheckTest : public SessionFixture {
 protected:
  // Runs the main loop until the completion has come. It must not return earlier, because the
  // completion writes into the local result.
  bool check() {
    FlagResult result;
    store().checkChaoGiBiaoGe(result.completion());
    waitFor([&] { return result.done(); });
    return result.value.load();
  }
  // Counts requests at the session's own test server only.
  std::size_t configRequests() { return korp().requestsFor("/auth1", "getconfig").size(); }
  bool marked() { return store().requestTypeDic().get("dirozorododu").boolValue(); }
};

TEST_F(ServerConfigCheckTest, AnswerSetsSwitchesAndMark) {
  const std::vector<SwitchCase> cases = {
      {"all on, the protocol's first version",
       ns::Dictionary{{"extapp", ns::Dictionary{{"enable_dirozorododu", 1}}},
                      {"enable_secret_mode", 1},
                      {"enable_doc_comment", 0},
                      {"server_version", "5.0.13-20170518-5877"}},
       true, true, false, std::string("5.0.13-20170518-5877"), true},
      {"switch 0, other switches missing, older server",
       ns::Dictionary{{"extapp", ns::Dictionary{{"enable_dirozorododu", 0}}}, {"server_version", "5.0.12-20170413-5571"}},
       false, true, true, std::string("5.0.12-20170413-5571"), false},
      {"no extapp, secret 2, no version",
       ns::Dictionary{{"enable_secret_mode", 2}, {"enable_doc_comment", 1}}, false, false, true, std::nullopt, false},
      {"newer server", ns::Dictionary{{"server_version", "6.0.10-20200101-1000"}}, false, true, true,
       std::string("6.0.10-20200101-1000"), true},
      {"empty answer", std::nullopt, false, true, true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) {
      korp().answerJSON("/auth1", "getconfig", ns::Value(*c.answer));
    } else {
      // The handler leaves the response untouched, which makes the answer empty.
      korp().on("/auth1", "getconfig", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse&) {});
    }
    // A mark left by the case before would let the check succeed without asking.
    store().setRequestTypeDic({});
    // The old values differ from most expected ones, so a value the check failed to write shows
    // up.
    store().setEnable_dirozorododuFlag(true);
    store().setIsSecretMode(true);
    store().setEnable_comment(true);
    store().setServerVersion(std::string("1.0"));
    store().setIsNewOpenProtocol(true);
    store().setServerConfigDic(ns::Dictionary{{"before", 1}});
    store().setSIsAvailableNetwork(true);

    EXPECT_TRUE(check());
    EXPECT_TRUE(marked());
    EXPECT_EQ(store().enable_dirozorododuFlag(), c.spreadsheet);
    EXPECT_EQ(store().isSecretMode(), c.secretMode);
    EXPECT_EQ(store().enable_comment(), c.comment);
    EXPECT_EQ(store().serverVersion(), c.version);
    EXPECT_EQ(store().isNewOpenProtocol(), c.newProtocol);
    const std::optional<ns::Dictionary> kept = ns::Dictionary{{"before", 1}};
    // An answer with content replaces the dictionary as a whole, so "before" is gone. The empty
    // answer keeps it, although the switches and the version are still reset.
    EXPECT_EQ(store().serverConfigDic(), c.answer ? c.answer : kept);
  }
}

TEST_F(ServerConfigCheckTest, OncePerSessionUntilSignInClearsTheMark) {
  EXPECT_TRUE(check());
  EXPECT_TRUE(check());
  // The second check was answered from the mark.
  EXPECT_EQ(configRequests(), 1u);

  // An entry that is present but false counts as not asked.
  store().setRequestTypeDic(ns::Dictionary{{"dirozorododu", false}});
  EXPECT_TRUE(check());
  EXPECT_EQ(configRequests(), 2u);
}

TEST_F(ServerConfigCheckTest, FailureChangesNothingAndTheNextCallAsksAgain) {
  korp().answerError("/auth1", "getconfig", 500, 500001, "internal");
  store().setEnable_dirozorododuFlag(true);
  store().setServerVersion(std::string("6.0.1"));
  store().setServerConfigDic(ns::Dictionary{{"kept", 1}});

  // A 500 answer gives false and leaves no mark, which is why the later call asks again.
  EXPECT_FALSE(check());
  EXPECT_FALSE(marked());
  EXPECT_TRUE(store().enable_dirozorododuFlag());
  EXPECT_EQ(store().serverVersion(), std::string("6.0.1"));
  EXPECT_EQ(store().serverConfigDic(), (ns::Dictionary{{"kept", 1}}));

  // Takes away the error answer; the handler then serves the test server's real configuration.
  korp().clearFaults();
  korp().on("/auth1", "getconfig", [this](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.json(ns::Value(server().serverConfig()));
  });
  EXPECT_TRUE(check());
  // The failed request and this one.
  EXPECT_EQ(configRequests(), 2u);
  EXPECT_FALSE(store().enable_dirozorododuFlag());
}

TEST_F(ServerConfigCheckTest, ServerRecordKeepsTheLatestAnswer) {
  insertServerRecord("127.0.0.1");
  EXPECT_TRUE(check());
  ns::RunLoop::main().drain();
  auto record = serverRecord("127.0.0.1");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->serverConfig(), ns::Value(server().serverConfig()));
}

TEST_F(ServerConfigCheckTest, GivenServerIsAskedInPlaceOfTheSessions) {
  // A version of its own, so that serverVersion shows which server answered.
  corvane::test::TestCorvaneOptions other;
  other.serverVersion = "6.0.12-20210101-1";
  corvane::test::TestCorvane handOver(other);
  // The session's own server is elsewhere and is not asked.
  store().setSIpAddress(std::string("127.0.0.9"));
  insertServerRecord("127.0.0.9");
  insertServerRecord("127.0.0.1");

  FlagResult result;
  store().checkChaoGiBiaoGeOnServer(PXDData::ServerAddress{"127.0.0.1", handOver.korp().port(), false},
                                    result.completion());
  waitFor([&] { return result.done(); });
  ns::RunLoop::main().drain();

  EXPECT_TRUE(result.value.load());
  EXPECT_EQ(handOver.korp().requestsFor("/auth1", "getconfig").size(), 1u);
  // The session's test server is still running, so 0 means it was not asked.
  EXPECT_EQ(configRequests(), 0u);
  EXPECT_EQ(store().serverVersion(), std::string("6.0.12-20210101-1"));
  EXPECT_EQ(serverRecord("127.0.0.1")->serverConfig(), ns::Value(handOver.serverConfig()));
  // The answer must be saved under the address that was asked, not under the session's.
  EXPECT_TRUE(serverRecord("127.0.0.9")->serverConfig().isNilOrNull());
}

}  // namespace
