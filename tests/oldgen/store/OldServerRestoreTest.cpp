// The old store's server address and account come from the server store: a
// settings file's "ip" (and, signed in, "account") is recorded there when no
// record has it, otherwise the newest server and its newest account come
// back. An old save never writes the older layout's keys.
#include <gtest/gtest.h>

#include <cmath>

#include "common/model/UniversalMessageEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TreeFetch.h"
#include "oldgen/request/KMRequestManager.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Date.h"
#include "tests/oldgen/store/OldSettingsFixture.h"

namespace {

// The tests write a settings file, let initDataFromFile read it, and then check the store, the
// request manager and the server rows together. An address in the file is recorded as a row;
// without one, the saved times choose the server and then its account. The helpers work in the
// store's own context and insert without saving, so tests that add rows save before reading. Rows
// stay between reads within a test, which the repeated reads rely on.
class OldServerRestoreTest : public OldSettingsFixture {
 protected:
  std::shared_ptr<cd::ManagedObjectContext> context() {
    return store()->universalCoreDataOperator()->universalManagedObjectContext();
  }
  // The time is a plain number picked by the test, so the order of servers can differ from the
  // order of insertion.
  std::shared_ptr<ServerMessage> addServer(const std::string& ip, std::int64_t time) {
    auto server = std::dynamic_pointer_cast<ServerMessage>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                      context()));
    server->setServerIP(ip);
    server->setSaveIPTime(time);
    return server;
  }
  void addAccount(const std::shared_ptr<ServerMessage>& server, const std::string& name, std::int64_t time) {
    auto account = std::dynamic_pointer_cast<Account>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Account::kEntityName, context()));
    account->setAccountName(name);
    account->setSaveAccountTime(time);
    account->setParentServerMessage(server);
  }
  // Fetched anew at each call, so rows that initDataFromFile added in between are seen.
  std::vector<std::shared_ptr<ServerMessage>> servers() {
    std::vector<std::shared_ptr<ServerMessage>> all;
    for (const auto& r : TreeFetch::runTemplate(context(), "FETCH_SERVERMESSAGE_ALL", std::nullopt))
      all.push_back(std::dynamic_pointer_cast<ServerMessage>(r));
    return all;
  }
  // Seconds since 1970, as the sign-in records its servers and accounts.
  static std::int64_t nowInWholeSeconds() {
    // The fraction is dropped to match the recorded times. With a start of 100.7, a row stamped
    // 100 would otherwise seem older than the read that made it.
    return static_cast<std::int64_t>(std::trunc(ns::Date::date().timeIntervalSince1970()));
  }
};

TEST_F(OldServerRestoreTest, AnOlderFilesAddressAndAccountAreRecordedWhenMissing) {
  struct Case {
    const char* what;
    bool signedIn;
    bool withAccount;
    // The address is recorded in each case; the account needs both its key and a signed-in flag.
    bool accountRecorded;
  } cases[] = {
      {"address only", true, false, false},
      {"address and account, signed in", true, true, true},
      {"address and account, signed out", false, true, false},
  };
  auto s = store();
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh address for each case, because rows of earlier cases are still there and the record
    // must be missing at the first read.
    const std::string ip = "192.0.2." + std::to_string(++serial);
    const std::string name = "user-" + std::to_string(serial);
    ns::Dictionary file{{"ip", ip}, {"bIsLogin", c.signedIn}};
    if (c.withAccount) file.set("account", name);
    writeSettings(file);
    // The clock is read on both sides of the call, so the recorded time is held to a range, not to
    // one exact second.
    const std::int64_t before = nowInWholeSeconds();
    s->initDataFromFile();
    const std::int64_t after = nowInWholeSeconds();

    EXPECT_EQ(s->sIpAddress(), ip);
    EXPECT_EQ(KMRequestManager::sharedManager()->ipAddress(), ip);
    // Signed out, the store has no account even though the file names one.
    EXPECT_EQ(s->sAccount(), c.accountRecorded ? std::optional<std::string>(name) : std::nullopt);
    std::shared_ptr<ServerMessage> recorded;
    for (const auto& server : servers())
      if (server->serverIP() == ip) recorded = server;
    ASSERT_TRUE(recorded);
    // The time is optional, so it must be known to be present before it is dereferenced below.
    ASSERT_TRUE(recorded->saveIPTime());
    EXPECT_GE(*recorded->saveIPTime(), before);
    EXPECT_LE(*recorded->saveIPTime(), after);
    const auto accounts = recorded->childrenAccounts();
    ASSERT_EQ(accounts.size(), c.accountRecorded ? 1u : 0u);
    if (c.accountRecorded) {
      EXPECT_EQ(accounts.front()->accountName(), name);
      ASSERT_TRUE(accounts.front()->saveAccountTime());
      EXPECT_GE(*accounts.front()->saveAccountTime(), before);
      EXPECT_LE(*accounts.front()->saveAccountTime(), after);
    }

    // Read again: the record is found, not made twice; a save leaves the
    // older layout's keys out.
    s->initDataFromFile();
    std::size_t withThisAddress = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a duplicate would give 2.
    for (const auto& server : servers()) withThisAddress += server->serverIP() == ip;
    EXPECT_EQ(withThisAddress, 1u);
    ASSERT_TRUE(s->saveDataToFile());
    const ns::Dictionary saved = readSettings();
    EXPECT_FALSE(saved.contains("ip"));
    EXPECT_FALSE(saved.contains("account"));
  }
  // Three addresses were read twice each and still give three rows.
  EXPECT_EQ(servers().size(), 3u);
}

TEST_F(OldServerRestoreTest, WithoutAnAddressTheNewestServerAndItsNewestAccountComeBack) {
  auto s = store();
  auto older = addServer("192.0.2.1", 100);
  // Its time, 900, is later than that of the other accounts, but it belongs to the older server.
  // It must not be chosen: the server is settled first, then the account within it.
  addAccount(older, "old-user", 900);
  auto newer = addServer("192.0.2.2", 200);
  newer->setServerConfig(ns::Dictionary{{"server_version", "5.2.1"}, {"sslport", 443}});
  addAccount(newer, "first", 300);
  addAccount(newer, "latest", 500);
  addAccount(newer, "middle", 400);
  addServer("192.0.2.0", 50);
  ASSERT_TRUE(context()->save());

  // Signed in but with no "ip", so the address has to come from the rows.
  writeSettings(ns::Dictionary{{"bIsLogin", true}});
  s->initDataFromFile();
  EXPECT_EQ(s->sIpAddress(), "192.0.2.2");
  EXPECT_EQ(KMRequestManager::sharedManager()->ipAddress(), "192.0.2.2");
  EXPECT_EQ(s->sAccount(), "latest");
  ASSERT_TRUE(s->serverConfigDic());
  // The configuration kept on the chosen server row comes back with it, and the version is read
  // from there.
  EXPECT_EQ(s->serverConfigDic()->get("sslport"), ns::Value(443));
  EXPECT_EQ(s->serverVersion(), "5.2.1");
  EXPECT_EQ(servers().size(), 3u);  // nothing made

  // A newer server without accounts gives no account.
  addServer("192.0.2.3", 300);
  ASSERT_TRUE(context()->save());
  s->initDataFromFile();
  EXPECT_EQ(s->sIpAddress(), "192.0.2.3");
  EXPECT_EQ(s->sAccount(), std::nullopt);
}

TEST_F(OldServerRestoreTest, TheServerAnOlderFileNamedIsTheNewestAtTheNextLaunch) {
  // A server the user signed in to yesterday.
  addServer("198.51.100.9", nowInWholeSeconds() - 86400);
  ASSERT_TRUE(context()->save());
  writeSettings(ns::Dictionary{{"ip", "192.0.2.50"}});
  auto s = store();
  s->initDataFromFile();
  ASSERT_TRUE(s->saveDataToFile());  // the older layout's key is gone now
  // The file no longer has an address, so this read must choose among the rows. The one recorded
  // by the first read carries today's time and beats yesterday's.
  s->initDataFromFile();
  EXPECT_EQ(s->sIpAddress(), "192.0.2.50");
}

}  // namespace
