#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/store/ServerAccountRecords.h"
#include "common/store/TableClearing.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "tests/newgen/session/SessionFixture.h"

namespace {

struct StoredAccount {
  std::string name;
  std::int64_t time;
};

struct CapCase {
  const char* name;
  std::vector<StoredAccount> stored;
  std::optional<std::string> signingIn;
  // Names left, sorted, and the time of the one signing in.
  std::vector<std::string> expected;
};

class AccountRecordsTest : public SessionFixture {
 protected:
  std::shared_ptr<cd::ManagedObjectContext> context() {
    return store().universalCoreDataOperator()->universalManagedObjectContext();
  }
  bool record(const std::string& ip, const std::optional<std::string>& account, std::int64_t now) {
    auto op = store().universalCoreDataOperator();
    return ServerAccountRecords::recordSignIn(
        context(),
        [op](std::string_view name, const ns::Dictionary& variables) {
          return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, name, variables);
        },
        ip, account, now);
  }
  std::vector<std::shared_ptr<Account>> accountsOf(const std::string& ip) {
    std::vector<std::shared_ptr<Account>> accounts;
    for (const auto& r : PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
             "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", ip}}))
      if (auto a = std::dynamic_pointer_cast<Account>(r)) accounts.push_back(a);
    return accounts;
  }
  std::vector<std::string> namesOf(const std::string& ip) {
    std::vector<std::string> names;
    for (const auto& a : accountsOf(ip)) names.push_back(a->accountName().value_or("?"));
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(AccountRecordsTest, AtMostFiveAccountsPerServerTheOldestGivesWay) {
  const std::vector<StoredAccount> five = {{"a", 50}, {"b", 10}, {"c", 40}, {"d", 30}, {"e", 20}};
  const std::vector<CapCase> cases = {
      {"a sixth account pushes out the oldest", five, std::string("f"), {"a", "c", "d", "e", "f"}},
      {"a stored account only gets the time", five, std::string("b"), {"a", "b", "c", "d", "e"}},
      {"below the cap nothing goes", {{"a", 5}, {"b", 6}}, std::string("c"), {"a", "b", "c"}},
      {"an empty name is not recorded", five, std::string(""), {"a", "b", "c", "d", "e"}},
      {"no name is not recorded", {{"a", 5}}, std::nullopt, {"a"}},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ip = "127.0.0." + std::to_string(++round);
    for (const auto& s : c.stored) ASSERT_TRUE(record(ip, s.name, s.time));
    ASSERT_TRUE(record(ip, c.signingIn, 100));
    EXPECT_EQ(namesOf(ip), c.expected);
    if (c.signingIn && !c.signingIn->empty()) {
      for (const auto& a : accountsOf(ip)) {
        if (a->accountName() == c.signingIn) {
          EXPECT_EQ(a->saveAccountTime(), 100);
        }
      }
    }
    auto server = serverRecord(ip);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->childrenAccounts().size(), c.expected.size());
  }
}

TEST_F(AccountRecordsTest, ServerRecordIsMadeOnceAndKeepsItsTime) {
  ASSERT_TRUE(record("127.0.0.7", std::string("a"), 11));
  ASSERT_TRUE(record("127.0.0.7", std::string("b"), 22));
  auto servers = PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt);
  EXPECT_EQ(servers.size(), 1u);
  EXPECT_EQ(serverRecord("127.0.0.7")->saveIPTime(), 11);
  EXPECT_EQ(namesOf("127.0.0.7"), (std::vector<std::string>{"a", "b"}));
}

class ListEntriesTest : public SessionFixture {
 protected:
  std::string file(const std::string& name) {
    const std::string path = ns::Sandbox::documentsDirectory() + "/" + name;
    ns::File::writeAtomically(path, std::string_view("x"));
    return path;
  }
  static bool exists(const std::string& path) { return ns::FileManager::defaultManager()->fileExistsAtPath(path); }
  static ns::Value entry(const std::string& docid, const ns::Value& saveID) {
    ns::Dictionary d{{"docid", docid}};
    if (!saveID.isNil()) d.set("SaveID", saveID);
    return ns::Value(d);
  }
};

TEST_F(ListEntriesTest, SavedFilesOfEntriesNoLongerListedAreDeleted) {
  const std::string kept = file("kept.bin");
  const std::string gone = file("gone.bin");
  const std::string other = file("other.bin");
  const ns::Array fresh = {entry("gns://A", {}), entry("gns://C", {})};
  const ns::Array cached = {entry("gns://A", "file://" + kept), entry("gns://B", "file://" + gone),
                            entry("gns://D", "http://127.0.0.1" + other), entry("gns://E", 7)};
  TableClearing::clearDeletedFileCache(fresh, cached);
  EXPECT_TRUE(exists(kept));
  EXPECT_FALSE(exists(gone));
  // Not a local file's address: nothing of ours is named.
  EXPECT_TRUE(exists(other));
}

TEST_F(ListEntriesTest, FreshEntriesTakeTheSavedFileOfTheirCachedTwin) {
  const ns::Array cached = {entry("gns://A", "file:///tmp/a.bin"), entry("gns://A", "file:///tmp/second.bin"),
                            entry("gns://B", {}), entry("gns://C", "not a url"), entry("gns://D", "file://")};
  ns::Array fresh = {entry("gns://A", {}), entry("gns://B", "file:///tmp/own.bin"), entry("gns://C", {}),
                     entry("gns://D", {}), entry("gns://Z", {})};
  TableClearing::loadSaveID(fresh, cached);
  EXPECT_EQ(fresh[0].dictionary().get("SaveID"), ns::Value("file:///tmp/a.bin"));
  EXPECT_EQ(fresh[1].dictionary().get("SaveID"), ns::Value("file:///tmp/own.bin"));
  EXPECT_TRUE(fresh[2].dictionary().get("SaveID").isNil());
  EXPECT_TRUE(fresh[3].dictionary().get("SaveID").isNil());
  EXPECT_TRUE(fresh[4].dictionary().get("SaveID").isNil());
}

}  // namespace
