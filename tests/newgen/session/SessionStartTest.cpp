/*
 * Runs whole sign-ins against a local test server and checks what they do to accounts, stored
 * data, settings and the upload in flight. A sign-in first checks the server configuration; if
 * that fails, the store stays as it was. The user id in the settings file decides the rest:
 * another user's data is cleared before the main screen comes, the same user's data is kept. An
 * upload restart follows later on ns::Clock, and the token refresh is a request of its own, so
 * tests step the clock or wait for them.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/store/ServerAccountRecords.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/PropertyList.h"
#include "tests/newgen/session/SessionStateFixture.h"

namespace {

class SessionStartTest : public SessionStateFixture {
 protected:
  // The base set-up has to come first, as it starts the server used here. The token comes from a
  // real sign-in at that server, so refreshtoken accepts it.
  void SetUp() override {
    SessionStateFixture::SetUp();
    addSessionResources(server());
    aliceId_ = server().organisation().userByAccount("alice")->id;
    aliceToken_ = server().signIn("alice");
  }

  ns::Dictionary signInAnswer() const { return ns::Dictionary{{"userid", aliceId_}, {"tokenid", aliceToken_}}; }

  // Signs in and waits until the completion came.
  bool signIn(const ns::Dictionary& dic, bool useHttps = false, bool certified = false) {
    // Empty until the completion came, which keeps a false result apart from no result yet. The
    // completion writes into this local, so the wait must not end before it.
    std::optional<bool> result;
    PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(dic, useHttps, certified,
                                                                             [&](bool ok) { result = ok; });
    waitFor([&] { return result.has_value(); });
    // Lets follow-up work queued on the main loop finish before the caller looks.
    ns::RunLoop::main().drain();
    return *result;
  }

  // Each pair is an account name and its sign-in time; the cap later drops the account with the
  // smallest time.
  void recordAccounts(const std::string& ip, const std::vector<std::pair<std::string, std::int64_t>>& accounts) {
    auto op = store().universalCoreDataOperator();
    for (const auto& [name, time] : accounts)
      ServerAccountRecords::recordSignIn(
          op->universalManagedObjectContext(),
          [op](std::string_view n, const ns::Dictionary& v) {
            return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, n, v);
          },
          ip, name, time);
  }
  // Sorted by name, so that comparisons do not depend on the order of the fetch. An account
  // without a name shows as "?".
  std::vector<std::string> accountNames(const std::string& ip) {
    std::vector<std::string> names;
    for (const auto& r : PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
             "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", ip}}))
      names.push_back(std::dynamic_pointer_cast<Account>(r)->accountName().value_or("?"));
    std::sort(names.begin(), names.end());
    return names;
  }
  // Makes userid the previous user for the next sign-in by saving it to the settings file. A
  // failed ASSERT here leaves only this helper, and the calling test goes on.
  void writeSettingsUser(const std::string& userid) {
    store().setSUserId(userid);
    ASSERT_TRUE(store().saveDataToFile());
  }

  std::string aliceId_;
  std::string aliceToken_;
};

TEST_F(SessionStartTest, NewUserSignsInThroughCapClearingAndMainScreen) {
  // Five accounts are stored and alice is the sixth, so "a" with time 10 has to go.
  recordAccounts("127.0.0.1", {{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}, {"e", 50}});
  // The settings file names the previous user, "u1".
  store().setSAccount(std::string("alice"));
  // The lock password and the Wi-Fi setting are given values that a change of user must reset.
  PXDGXLockPassword::saveLockPassword(std::string("0124"));
  store().setSWifiOnly(false);
  store().setSFlagIsLogin(false);
  std::map<std::string, std::size_t> atMainScreen;
  // Counts the rows at the moment the main screen is shown; a count after the sign-in could not
  // tell whether the clearing came before it. An empty map would pass the loop below, so the
  // position of "app.presentMain" is checked as well.
  targets_->services().onPresentMain = [&] { atMainScreen = tableCounts(); };

  ASSERT_TRUE(signIn(ns::Dictionary{{"userid", aliceId_}, {"tokenid", aliceToken_}, {"authorizedBackURL", "app://back"}}));

  // The account cap: the oldest of five gave way.
  EXPECT_EQ(accountNames("127.0.0.1"), (std::vector<std::string>{"alice", "b", "c", "d", "e"}));
  // The previous user's data went before the main screen came.
  for (const auto& [table, count] : atMainScreen) EXPECT_EQ(count, table == "DocRecycle" ? 1u : 0u) << table;
  EXPECT_FALSE(exists(cacheFile_));
  EXPECT_FALSE(PXDGXLockPassword::loadLockPassword());
  EXPECT_TRUE(store().sWifiOnly());
  const int destroyed = world_.recorded.indexOf("PXDTransfer.PXDTransferDestorySingleton");
  const int shown = world_.recorded.indexOf("app.presentMain");
  EXPECT_GE(destroyed, 0);
  // Also fails when the main screen never came, since -1 is not greater than a valid position.
  EXPECT_GT(shown, destroyed);
  const auto all = world_.recorded.get();
  // Searches only from the main screen on, so an earlier refresh does not count. The max keeps the
  // start inside the list when the position is -1.
  EXPECT_NE(std::find(all.begin() + std::max(shown, 0), all.end(), "PXDTransfer.PXDDownloadRefreshDataView"), all.end());
  // The session and the settings file.
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_FALSE(store().isIPDisabled());
  EXPECT_EQ(store().sUserId(), aliceId_);
  EXPECT_EQ(store().sTokenId(), aliceToken_);
  EXPECT_EQ(store().authorizedBackURL(), std::string("app://back"));
  // Reads the file itself, as the store's values alone would not show that they were saved.
  auto file = ns::dictionaryWithContentsOfFile(settingsPath());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->get("userid").stringValue(), aliceId_);
  EXPECT_TRUE(file->get("bIsLogin").boolValue());
  // The token refresh went with the new session's ids.
  ASSERT_TRUE(korp().waitForRequests(2));
  // The sign-in can complete before the refresh request arrives.
  waitFor([&] { return !korp().requestsFor("/auth1", "refreshtoken").empty(); });
  const auto refresh = korp().requestsFor("/auth1", "refreshtoken").front();
  EXPECT_EQ(refresh.json["tokenid"].stringValue(), aliceToken_);
  EXPECT_EQ(refresh.json["userid"].stringValue(), aliceId_);
  EXPECT_EQ(refresh.json["expirestype"].integerValue(), 2);
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
}

TEST_F(SessionStartTest, SameUserKeepsDataAndAStoredAccountOnlyGetsItsTime) {
  // Here alice is already one of the five, so no sixth account is added and "a" stays despite its
  // low time.
  recordAccounts("127.0.0.1", {{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}, {"alice", 50}});
  store().setSAccount(std::string("alice"));
  // The file names the same user who signs in, which is what keeps the data.
  writeSettingsUser(aliceId_);
  PXDGXLockPassword::saveLockPassword(std::string("0124"));
  store().setSWifiOnly(false);

  ASSERT_TRUE(signIn(signInAnswer()));

  EXPECT_EQ(accountNames("127.0.0.1"), (std::vector<std::string>{"a", "alice", "b", "c", "d"}));
  for (const auto& [table, count] : tableCounts()) EXPECT_EQ(count, 1u) << table;
  EXPECT_TRUE(exists(cacheFile_));
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::string("0124"));
  EXPECT_FALSE(store().sWifiOnly());
  EXPECT_EQ(world_.recorded.indexOf("PXDTransfer.PXDTransferDestorySingleton"), -1);
  // This sign-in keeps the password, so the test has to remove it itself.
  PXDGXLockPassword::saveLockPassword(std::nullopt);
}

TEST_F(SessionStartTest, UploadInFlightRestartsByNetworkState) {
  struct Case {
    const char* name;
    ns::NetworkKind network;
    bool wifiOnly;
    std::int64_t status;  // the record's state afterwards
    bool started;
  };
  // Each round starts at status 3. Without a network the record ends at 11, on cellular with Wi-Fi
  // only at 10; in the other two cases it stays 3 and one start is sent.
  const std::vector<Case> cases = {
      {"no network", ns::NetworkKind::None, true, 11, false},
      {"cellular, Wi-Fi only", ns::NetworkKind::Cellular, true, 10, false},
      {"cellular allowed", ns::NetworkKind::Cellular, false, 3, true},
      {"Wi-Fi", ns::NetworkKind::WiFi, true, 3, true},
  };
  store().setSAccount(std::string("alice"));
  // With another user in the file, the sign-in would clear the upload this test watches.
  writeSettingsUser(aliceId_);
  world_.transferScreen->rows = 1;
  world_.uploadInFlight = upload_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before may have left the device without a network, and the sign-in itself needs
    // the same start in each round.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    upload_->setStatus(3);
    world_.recorded.clear();
    ASSERT_TRUE(signIn(signInAnswer()));
    // The engine's answer, and the Wi-Fi setting, as they are when the restart looks.
    store().setSWifiOnly(c.wifiOnly);
    kit::Reachability::setDeviceNetwork(c.network);
    // Brackets the delay: at 1.4 seconds the upload has not been asked for, at 1.6 it has.
    ns::Clock::advance(1.4);
    EXPECT_EQ(world_.recorded.indexOf("PXDUpload.PXDUploadGetIsUploading"), -1);
    ns::Clock::advance(0.2);
    ns::RunLoop::main().drain();
    EXPECT_GE(world_.recorded.indexOf("PXDUpload.PXDUploadGetIsUploading"), 0);
    EXPECT_EQ(upload_->status(), c.status);
    EXPECT_EQ(world_.recorded.count("PXDUpload.PXDUploadStartUploadWithDocUpload"), c.started ? 1u : 0u);
  }
  // The network kind is set for the whole process, not for this fixture.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

TEST_F(SessionStartTest, EmptyUploadListSchedulesNoRestart) {
  writeSettingsUser(aliceId_);
  world_.transferScreen->rows = 0;
  world_.uploadInFlight = upload_;
  ASSERT_TRUE(signIn(signInAnswer()));
  // Well past the 1.6 seconds by which a scheduled restart would have run.
  ns::Clock::advance(5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(world_.recorded.indexOf("PXDUpload.PXDUploadGetIsUploading"), -1);
}

TEST_F(SessionStartTest, HandOverServerIsAdoptedOnlyWhenItsCheckSucceeds) {
  corvane::test::TestCorvane handOver;
  addSessionResources(handOver);
  const std::string token = handOver.signIn("alice");
  const std::string userId = handOver.organisation().userByAccount("alice")->id;
  // One port is given as text and the other as a number; the sign-in has to take both.
  const ns::Dictionary dic{{"userid", userId},
                           {"tokenid", token},
                           {"ip", "127.0.0.1"},
                           {"korpport", std::to_string(handOver.korp().port())},
                           {"vlspport", handOver.vlsp().port()}};
  // The session's own server is at another address.
  store().setSIpAddress(std::string("127.0.0.9"));
  store().setSAccount(std::string("alice"));
  // Same user as in the sign-in, so no clearing mixes with the change of server.
  writeSettingsUser(userId);
  // Kept to show that the failed attempt leaves the ports alone.
  const std::int64_t oldKorp = store().sPortKORP();
  const std::int64_t oldVlsp = store().sPortVLSPFORMAT();

  handOver.korp().answerError("/auth1", "getconfig", 500, 500001, "internal");
  store().setSFlagIsLogin(false);
  // Puts bIsLogin false into the file, so that the check below would notice a failed sign-in
  // writing it.
  ASSERT_TRUE(store().saveDataToFile());
  EXPECT_FALSE(signIn(dic));
  EXPECT_EQ(handOver.korp().requestsFor("/auth1", "getconfig").size(), 1u);
  EXPECT_EQ(store().sIpAddress(), std::string("127.0.0.9"));
  EXPECT_EQ(store().sPortKORP(), oldKorp);
  EXPECT_EQ(store().sPortVLSPFORMAT(), oldVlsp);
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_FALSE(serverRecord("127.0.0.1"));
  EXPECT_FALSE(ns::dictionaryWithContentsOfFile(settingsPath())->get("bIsLogin").boolValue());
  EXPECT_EQ(world_.recorded.indexOf("app.presentMain"), -1);

  handOver.korp().on("/auth1", "getconfig", [&handOver](const corvane::test::ServerRequest&,
                                                        corvane::test::ServerResponse& out) {
    out.json(ns::Value(handOver.serverConfig()));
  });
  handOver.korp().clearFaults();
  // The same dictionary as before; only the server's answer to getconfig has changed.
  EXPECT_TRUE(signIn(dic));
  EXPECT_EQ(store().sIpAddress(), std::string("127.0.0.1"));
  EXPECT_EQ(store().sPortKORP(), handOver.korp().port());
  EXPECT_EQ(store().sPortVLSPFORMAT(), handOver.vlsp().port());
  EXPECT_EQ(accountNames("127.0.0.1"), (std::vector<std::string>{"alice"}));
  EXPECT_FALSE(serverRecord("127.0.0.9"));
  auto file = ns::dictionaryWithContentsOfFile(settingsPath());
  // The new ports must reach the settings file too, not just the store.
  EXPECT_EQ(file->get("korp").integerValue(), handOver.korp().port());
  EXPECT_EQ(file->get("vlspformat").integerValue(), handOver.vlsp().port());
  // The session's own server was never asked.
  EXPECT_TRUE(korp().requestsFor("/auth1", "getconfig").empty());
  // The hand-over server is a local and ends with this test, so the refresh sent to it is awaited
  // first.
  waitFor([&] { return !handOver.korp().requestsFor("/auth1", "refreshtoken").empty(); });
}

TEST_F(SessionStartTest, FailedCheckLeavesTheSignedOutStoreAsItWas) {
  korp().answerError("/auth1", "getconfig", 500, 500001, "internal");
  // A different user in the file: had the check succeeded, this sign-in would have cleared the
  // tables.
  writeSettingsUser("someone-else");
  store().setSFlagIsLogin(false);
  // Set after the save, so the file and the store hold different ids and the check below reads the
  // store's own.
  store().setSUserId(std::string("before"));
  EXPECT_FALSE(signIn(signInAnswer()));
  EXPECT_EQ(store().sUserId(), std::string("before"));
  EXPECT_FALSE(store().sFlagIsLogin());
  for (const auto& [table, count] : tableCounts()) EXPECT_EQ(count, 1u) << table;
  EXPECT_TRUE(korp().requestsFor("/auth1", "refreshtoken").empty());
  // Neither a screen nor an application service was called, so the failure came before any visible
  // step.
  EXPECT_TRUE(world_.recorded.get().empty());
}

}  // namespace
