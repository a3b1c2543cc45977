// The server address and the account come back from the server store: the
// most recent server and its most recent account, or, for a settings file
// of the older layout, the records its "ip" and "account" name (made when
// missing).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/model/UniversalMessageEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "tests/newgen/settings/SettingsFixture.h"

namespace {

class ServerStoreRestoreTest : public SettingsFixture {
 protected:
  // Asked anew on each call, since the store can hand out a new operator, as the last test shows.
  std::shared_ptr<cd::ManagedObjectContext> context() {
    return store()->universalCoreDataOperator()->universalManagedObjectContext();
  }
  // Only inserts the record; it stays an unsaved change until the test saves the context, and the
  // older-layout test counts on that.
  std::shared_ptr<ServerMessage> addServer(const std::string& ip, std::int64_t time) {
    auto server = std::dynamic_pointer_cast<ServerMessage>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                      context()));
    server->setServerIP(ip);
    server->setSaveIPTime(time);
    return server;
  }
  std::shared_ptr<Account> addAccount(const std::shared_ptr<ServerMessage>& server, const std::string& name,
                                      std::int64_t time) {
    auto account = std::dynamic_pointer_cast<Account>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Account::kEntityName, context()));
    account->setAccountName(name);
    account->setSaveAccountTime(time);
    account->setParentServerMessage(server);
    return account;
  }
  std::vector<std::shared_ptr<ServerMessage>> servers() {
    std::vector<std::shared_ptr<ServerMessage>> all;
    for (const auto& r : PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL",
                                                                                          std::nullopt))
      all.push_back(std::dynamic_pointer_cast<ServerMessage>(r));
    return all;
  }
  std::vector<std::shared_ptr<cd::ManagedObject>> accountsNamed(const std::string& name) {
    return PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_ACCOUNT_BY_ACCOUNTNAME",
                                                                            ns::Dictionary{{"ACCOUNTNAME", name}});
  }
};

// The server is chosen first, by its address time (200 over 100), and then the account within that
// server (500 over 300 and 400). old-user has the highest account time of all, 900, but hangs on
// the older server, so a search across all accounts would give the wrong answer.
TEST_F(ServerStoreRestoreTest, TheMostRecentServerAndItsMostRecentAccountComeBack) {
  auto s = store();
  EXPECT_EQ(s->sIpAddress(), std::nullopt);  // nothing stored yet

  auto older = addServer("192.0.2.1", 100);
  addAccount(older, "old-user", 900);
  auto newer = addServer("192.0.2.2", 200);
  newer->setServerConfig(ns::Dictionary{{"server_version", "6.0.7"}, {"sslport", 443}});
  addAccount(newer, "first", 300);
  addAccount(newer, "latest", 500);
  addAccount(newer, "middle", 400);
  ASSERT_TRUE(context()->save());

  writeSettings(ns::Dictionary{{"bIsLogin", true}});
  s->initDataFromFile();
  EXPECT_EQ(s->sIpAddress(), "192.0.2.2");
  EXPECT_EQ(PXDRequestManager::sharedManager()->ipAddress(), "192.0.2.2");
  EXPECT_EQ(s->sAccount(), "latest");
  ASSERT_TRUE(s->serverConfigDic());
  EXPECT_EQ(s->serverConfigDic()->get("sslport"), ns::Value(443));
  EXPECT_EQ(s->serverVersion(), "6.0.7");

  // A server without accounts gives no account.
  addServer("192.0.2.3", 300);
  ASSERT_TRUE(context()->save());
  s->initDataFromFile();
  EXPECT_EQ(s->sIpAddress(), "192.0.2.3");
  // The account of the previous read must not linger: the new server, stamped 300, is now the most
  // recent and has none.
  EXPECT_EQ(s->sAccount(), std::nullopt);
}

// An older file names the server and account itself. The read looks them up, makes what is
// missing, links the account to the server and saves. When signed out it records the server but no
// account, though the file still names alice.
TEST_F(ServerStoreRestoreTest, AnOlderLayoutsServerAndAccountAreRecordedAndLinked) {
  struct Case {
    const char* name;
    bool signedIn;
    bool serverStored, accountStored;
    std::optional<std::string> expectedAccount;
  } cases[] = {
      {"signed in, nothing stored", true, false, false, "alice"},
      {"signed in, both stored", true, true, true, "alice"},
      {"signed in, only the server stored", true, true, false, "alice"},
      {"signed out: no account record", false, false, false, std::nullopt},
  };
  ns::Clock::advance(1234.75);
  // Seconds since 1970, as the sign-in stamps its records.
  const std::int64_t now = static_cast<std::int64_t>(std::trunc(ns::Date::date().timeIntervalSince1970()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A store of its own for each case.
    for (const auto& server : servers()) context()->deleteObject(server);
    // Accounts are deleted on their own, so the reset does not depend on what deleting a server
    // does to them.
    for (const auto& account : accountsNamed("alice")) context()->deleteObject(account);
    if (c.serverStored) {
      auto server = addServer("198.51.100.7", 42);
      if (c.accountStored) addAccount(server, "alice", 43);
    }
    ASSERT_TRUE(context()->save());
    // Unsaved work in the context is dropped first.
    addServer("203.0.113.99", 1);

    writeSettings(ns::Dictionary{{"ip", "198.51.100.7"}, {"account", "alice"}, {"bIsLogin", c.signedIn}});
    auto s = store();
    s->initDataFromFile();
    EXPECT_EQ(s->sIpAddress(), "198.51.100.7");
    EXPECT_EQ(s->sAccount(), c.expectedAccount);

    auto all = servers();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->serverIP(), "198.51.100.7");
    // A stored record keeps its own stamp, 42; a new one gets the current second. That comparison
    // needs the clock to stay within the second taken before the loop.
    EXPECT_EQ(all[0]->saveIPTime(), c.serverStored ? 42 : now);
    auto accounts = all[0]->childrenAccounts();
    if (c.expectedAccount) {
      ASSERT_EQ(accounts.size(), 1u);
      EXPECT_EQ(accounts[0]->accountName(), "alice");
      EXPECT_EQ(accounts[0]->saveAccountTime(), c.accountStored ? 43 : now);
      EXPECT_EQ(accounts[0]->parentServerMessage(), all[0]);
    } else {
      EXPECT_TRUE(accounts.empty());
      EXPECT_TRUE(accountsNamed("alice").empty());
    }
    EXPECT_FALSE(context()->hasChanges());  // saved

    // The next save ends the older layout; the store alone brings them back.
    ASSERT_TRUE(s->saveDataToFile());
    // The server is in the store now, so the save drops both keys, even when signed out and no
    // account was recorded.
    EXPECT_FALSE(readSettings().contains("ip"));
    EXPECT_FALSE(readSettings().contains("account"));
    s->setSIpAddress(std::nullopt);
    s->initDataFromFile();
    EXPECT_EQ(s->sIpAddress(), "198.51.100.7");
    EXPECT_EQ(s->sAccount(), c.expectedAccount);
  }
}

TEST_F(ServerStoreRestoreTest, AnEmptyOlderAddressIsNoAddress) {
  auto server = addServer("192.0.2.8", 10);
  ASSERT_TRUE(context()->save());
  writeSettings(ns::Dictionary{{"ip", ""}, {"account", "bob"}, {"bIsLogin", true}});
  auto s = store();
  s->initDataFromFile();
  EXPECT_EQ(s->sIpAddress(), "192.0.2.8");
  EXPECT_EQ(servers().size(), 1u);
  EXPECT_TRUE(accountsNamed("bob").empty());
}

TEST_F(ServerStoreRestoreTest, AServerTheStoreCannotKeepStaysInTheFile) {
  // Something the store cannot open stands where its file goes.
  std::filesystem::create_directories(ns::Sandbox::documentsDirectory() + "/" +
                                      PXDCoreDataOperator::kUniversalMessageStoreName + "/in-the-way");
  // Must be written before store(): no explicit read follows, so the checks rely on the one the
  // store does by itself.
  writeSettings(ns::Dictionary{{"ip", "198.51.100.9"}, {"account", "carol"}, {"bIsLogin", true}});
  auto s = store();
  // If the store opens after all, the condition under test does not exist, so the test is skipped
  // rather than failed.
  if (s->universalCoreDataOperator()->universalPersistentStoreCoordinator()->persistentStore())
    GTEST_SKIP() << "the store opened in spite of the folder";
  EXPECT_EQ(s->sIpAddress(), "198.51.100.9");
  EXPECT_EQ(s->sAccount(), "carol");
  ASSERT_TRUE(s->saveDataToFile());
  // Without a server store the file is the only place left, so a save must keep the two keys it
  // would otherwise drop.
  EXPECT_EQ(readSettings().get("ip"), ns::Value("198.51.100.9"));
  EXPECT_EQ(readSettings().get("account"), ns::Value("carol"));
}

TEST_F(ServerStoreRestoreTest, AnOperatorIsKeptWhileItsFileStaysOrTheUserIsSignedIn) {
  struct Store {
    const char* file;
    std::shared_ptr<PXDCoreDataOperator> (PXDData::*get)();
  } stores[] = {{PXDCoreDataOperator::kFolderStructStoreName, &PXDData::coreDataOperator},
                {PXDCoreDataOperator::kUniversalMessageStoreName, &PXDData::universalCoreDataOperator}};
  struct Case {
    // Of the four combinations only signed out with the file removed gives a new operator. A
    // signed-in user keeps the operator even when its file is gone.
    bool signedIn, fileRemoved, kept;
  } cases[] = {{false, false, true}, {false, true, false}, {true, false, true}, {true, true, true}};
  auto s = store();
  for (const Store& st : stores) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(st.file) + (c.signedIn ? " signed in" : " signed out") +
                   (c.fileRemoved ? ", file removed" : ""));
      // Undoes the sign-in of the case before, so the first operator is always fetched signed out.
      s->setSFlagIsLogin(false);
      auto first = (*s.*st.get)();
      first->persistentStoreCoordinator();  // opens the tree store
      // Both coordinators are touched because the loop does not tell the two kinds of operator
      // apart; the file must exist before it can be removed.
      first->universalPersistentStoreCoordinator();
      const std::string path = ns::Sandbox::documentsDirectory() + "/" + st.file;
      ASSERT_TRUE(std::filesystem::exists(path));
      s->setSFlagIsLogin(c.signedIn);
      if (c.fileRemoved) std::filesystem::remove(path);
      auto second = (*s.*st.get)();
      EXPECT_EQ(second == first, c.kept);
      // Once its store is open again, the new one is kept.
      second->persistentStoreCoordinator();
      second->universalPersistentStoreCoordinator();
      EXPECT_EQ((*s.*st.get)(), second);
    }
  }
}

}  // namespace
